// What a request needs from the host's files: the target's sysop in the node list, the message
// area in GTMDIR.BBS, the own address in SCHEDULE.BBS and the own board in sysop.bbs and the
// node list. Start-up's readings of the own address and board stand beside the request writer's:
// each pair follows two rules on purpose. Every look-up streams its file, so a node list of any
// size takes little memory.
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

#include "requests/host_cache.h"

namespace telvo {

// Each host file is named with one spelling everywhere, so that a directory holding two names
// that differ only in case (nodelist.bbs and NODELIST.BBS) gives every look-up the same file.
inline constexpr const char* kNodeListName = "\\NODELIST.BBS";
inline constexpr const char* kScheduleName = "\\schedule.bbs";
inline constexpr const char* kSysopName = "\\sysop.bbs";
inline constexpr const char* kMessageAreasName = "\\GTMDIR.BBS";

// The largest node list read: a node list of every board of every network is a few megabytes,
// and a million boards (82 MB) still fit, so only an input that never ends reaches it.
inline constexpr off_t kNodeListLimit = 256 * 1024 * 1024;

// The largest schedule.bbs, sysop.bbs or GTMDIR.BBS read: these hold a few hundred lines.
inline constexpr off_t kHostFileLimit = 16 * 1024 * 1024;

// The message area a GTMDIR.BBS line names, when it names one: the line's first character is
// not a blank, after its first two characters and any blanks comes "~", and the directory runs
// from there to the first blank or comma.
[[nodiscard]] bool MessageAreaOfLine(const std::string& line, std::string& directory);

class LineReader;

// Reads the next GTMDIR.BBS line for MessageAreaOfLine: as much of its head as decides the answer
// (the whole line when it is shorter), so that a comment of any length after an area or on a line
// that names none is read; a line still undecided past kLineLimit bytes raises "Line too long".
// False at the end of the file.
[[nodiscard]] bool ReadMessageAreaLine(LineReader& areas, std::string& head);

// sysop.bbs with at least this many lines names the board itself (BOARDNAME=); with fewer, the
// node list's columns 41 to 61 do.
inline constexpr long kSysopLinesForBoardName = 418;

// The look-ups of a run, each answered from what the run keeps of the host files (cache) while
// those are unchanged. The node list is read once for every address the run has announced
// (AnnounceNodeAddresses) and the one asked for, and again only when it changes or an address
// nobody announced is asked for. While nothing is announced and no receiver asked for, a pass for
// first lines only (FirstNodeLine, the own board) stops at the first line of the last address it
// finds; a receiver asked for after it reads the list again. A node-list line is the one of an
// address when its first seven characters equal the address.

// Adds addresses (trimmed as the request writer trims its target) to those the next pass over the
// node list collects, their first and last lines.
void AnnounceNodeAddresses(HostFileCache& cache, const std::vector<std::string>& addresses);

// Columns 62 to 80, trimmed, of the last node-list line of address; empty when there is none.
std::string ReceiverName(HostFileCache& cache, const std::string& hostDir,
                         const std::string& address);

// The first node-list line (its first 80 columns) of address; false, and found untouched, when
// there is none.
[[nodiscard]] bool FirstNodeLine(HostFileCache& cache, const std::string& hostDir,
                                 const std::string& address, std::string& found);

// Sets messageDir to the area of the first GTMDIR.BBS line that names one; else leaves it.
void FindMessageArea(HostFileCache& cache, const std::string& hostDir, std::string& messageDir);

// Two readings of the own address from the schedule file, and below two of the own board. Each
// pair differs on purpose: start-up's values stand only until the first request replaces them
// with the request writer's, which the messages carry, so merging a pair changes the messages.

// Start-up's schedule rule: the rest of the last line that begins "NET", from its 5th character,
// "/", the rest of the last line that begins "NODE", from its 6th ("NETWORK=LOCAL" is a NET
// line). Agrees with ScheduleAddressThreeChars on lines NET=nnn and NODE=nnn alone.
std::string ScheduleAddressRestOfLine(HostFileCache& cache, const std::string& hostDir);

// The request writer's schedule rule: characters 5 to 7 of the last line that begins "NET=", "/",
// characters 6 to 8 of the last that begins "NODE=": "123/56" from NET=1234 and NODE=56.
std::string ScheduleAddressThreeChars(HostFileCache& cache, const std::string& hostDir);

// Start-up's own-board rule. Fewer than kSysopLinesForBoardName lines in sysop.bbs: boardName is
// columns 41 to 61 of the first node-list line of ownAddress with every "*", "+" and "-" removed,
// sysopName its columns 62 to 80 with trailing blanks removed (leading ones kept). More: boardName
// from the last sysop.bbs line that holds BOARDNAME=, from column 12, blanks and double quotes
// removed; sysopName trimmed at both ends. A name that no line gives keeps its value.
void ReadOwnBoardStripped(HostFileCache& cache, const std::string& hostDir,
                          const std::string& ownAddress, std::string& boardName,
                          std::string& sysopName);

// The request writer's own-board rule: as ReadOwnBoardStripped, but both names are only trimmed
// at both ends; the node list's board name keeps its "*", "+" and "-".
void ReadOwnBoardAsListed(HostFileCache& cache, const std::string& hostDir,
                          const std::string& ownAddress, std::string& boardName,
                          std::string& sysopName);

}  // namespace telvo
