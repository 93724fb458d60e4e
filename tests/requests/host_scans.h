// Test oracles for the run's host-file look-ups (requests/host_lookups.h): each question answered
// by reading its file afresh from the start, line by line, with nothing kept between questions.
#pragma once

#include <string>

namespace telvo::test {

// Whether the node-list line is the one of address: its first seven characters equal address.
bool NodeLineMatches(const std::string& line, const std::string& address);

// Columns 62 to 80, trimmed, of the last node-list line of address in hostDir's node list; empty
// when there is none.
std::string ReceiverNameByScan(const std::string& hostDir, const std::string& address);

// The first node-list line (its first 80 columns) of address; false, and found untouched, when
// there is none.
bool FirstNodeLineByScan(const std::string& hostDir, const std::string& address,
                         std::string& found);

// Sets messageDir to the area of the first GTMDIR.BBS line that names one; else leaves it.
void FindMessageAreaByScan(const std::string& hostDir, std::string& messageDir);

// Start-up's schedule rule (ScheduleAddressRestOfLine): the rest of the last "NET" line from its
// 5th character, "/", the rest of the last "NODE" line from its 6th. A NET or NODE line longer
// than kLineLimit raises "Line too long"; any other line may be of any length.
std::string ScheduleAddressRestOfLineByScan(const std::string& hostDir);

// The request writer's schedule rule (ScheduleAddressThreeChars): characters 5 to 7 of the last
// "NET=" line, "/", characters 6 to 8 of the last "NODE=" line.
std::string ScheduleAddressThreeCharsByScan(const std::string& hostDir);

}  // namespace telvo::test
