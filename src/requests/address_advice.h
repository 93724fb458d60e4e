// The notices of a request's look-ups in the node list, in words that fit the mistake: an address
// spelled as the node list spells its addresses (three digits each side of the slash) but absent
// from it is said to be absent; one spelled otherwise is shown as it would need to be spelled
// (700/12 as 700/012, a byte-order mark named and left out); the own address names the
// schedule.bbs lines it came from and, when they are missing or malformed, what the file must
// hold; a line found whose name columns are blank names those columns.
#pragma once

#include <string>
#include <vector>

#include "requests/message_base.h"
#include "requests/run_context.h"

namespace telvo {

// Whether address is spelled as the node list's columns 1 to 7 spell an address: three digits,
// "/", three digits.
[[nodiscard]] bool SpelledAsNodeList(const std::string& address);

// The spelling the node list would need for address: a leading byte-order mark and blanks left
// out, then net and node of one to three digits each, padded to three ("700/12" gives "700/012").
// Empty when address is no net/node of digits (or has more than three of them on a side).
std::string NodeListSpelling(const std::string& address);

// The notice of a target (trimmed, as looked up) that matches no node-list line.
std::string TargetNotice(const std::string& target);

// The notice of an own address (run.ownAddress, from schedule.bbs in run.hostDir) that matches no
// node-list line; senderEmpty tells whether the sender is left empty. Reads schedule.bbs again
// for the lines that would have given the address.
std::string OwnAddressNotice(const RunContext& run, bool senderEmpty);

// The notice of a node-list line found for address whose name columns are blank: the sysop's
// (62 to 80) always, the board's (41 to 61) too when boardBlank; whose is "own" or "target".
// Empty when line's sysop columns hold a name.
std::string BlankNameNotice(const std::string& address, const std::string& line, bool own,
                            bool boardBlank);

// The notices of the look-ups of one request to target (trimmed) with fields as prepared: the own
// address or the target matching no node-list line, or a line found with blank name columns.
// Answered from the run's pass over the node list, which collected both.
std::vector<std::string> LookUpNotices(RunContext& run, const std::string& target,
                                       const MessageFields& fields);

}  // namespace telvo
