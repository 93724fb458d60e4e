// What a request needs from the host's files: the target's sysop in the node list, the message
// area in GTMDIR.BBS, the own address in SCHEDULE.BBS and the own board in sysop.bbs and the
// node list. Every look-up streams its file, so a node list of any size takes little memory.
#pragma once

#include <sys/types.h>

#include <string>

#include "run/run_context.h"

namespace telvo {

// Each host file is named with one spelling everywhere, so that a directory holding two names
// that differ only in case (nodelist.bbs and NODELIST.BBS) gives every look-up the same file.
inline constexpr const char* kNodeListName = "\\NODELIST.BBS";
inline constexpr const char* kScheduleName = "\\schedule.bbs";

// The largest node list read: a node list of every board of every network is a few megabytes,
// and a million boards (82 MB) still fit, so only an input that never ends reaches it.
inline constexpr off_t kNodeListLimit = 256 * 1024 * 1024;

// The largest schedule.bbs, sysop.bbs or GTMDIR.BBS read: these hold a few hundred lines.
inline constexpr off_t kHostFileLimit = 16 * 1024 * 1024;

// Whether the node-list line is the one of address: its first seven characters equal address.
bool NodeLineMatches(const std::string& line, const std::string& address);

// Columns 62 to 80, trimmed, of the last node-list line of address; empty when there is none.
std::string ReceiverName(const std::string& hostDir, const std::string& address);

// The message area a GTMDIR.BBS line names, when it names one: the line's first character is
// not a blank, after its first two characters and any blanks comes "~", and the directory runs
// from there to the first blank or comma.
bool MessageAreaOfLine(const std::string& line, std::string& directory);

// Sets messageDir to the area of the first GTMDIR.BBS line that names one; else leaves it.
void FindMessageArea(const std::string& hostDir, std::string& messageDir);

// The own address from the NET= and NODE= lines of SCHEDULE.BBS: "123/56" from NET=1234 and
// NODE=56 (three characters of each at most; the last line of each kind wins).
std::string ScheduleAddress(const std::string& hostDir);

// The first node-list line (its first 80 columns) of address; false when there is none.
bool FirstNodeLine(const std::string& hostDir, const std::string& address, std::string& found);

// The board name of the last sysop.bbs line that holds BOARDNAME=: from column 12, blanks and
// double quotes removed. False, and name untouched, when no line holds the key.
bool SysopBoardName(const std::string& hostDir, std::string& name);

// Re-reads the own board's name and sysop from sysop.bbs (418 lines or more: its last
// BOARDNAME= line) and the first node-list line of run.ownAddress; a name that no line gives
// keeps its value.
void ReadOwnBoard(RunContext& run);

}  // namespace telvo
