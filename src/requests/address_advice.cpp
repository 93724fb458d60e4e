// The advice of the node-list look-ups: target, own address and blank name columns.
#include "requests/address_advice.h"

#include <optional>

#include "platform/files/text_file.h"
#include "requests/host_lookups.h"
#include "util/text_rules.h"

namespace telvo {
namespace {

const std::string kByteOrderMark = "\xEF\xBB\xBF";
const std::string kNodeList = std::string(kNodeListName).substr(1);  // "NODELIST.BBS"

bool Digits(const std::string& text, std::size_t most) {
  return !text.empty() && text.size() <= most &&
         text.find_first_not_of("0123456789") == std::string::npos;
}

std::string Padded(const std::string& digits) {
  return std::string(3 - digits.size(), '0') + digits;
}

std::string WithoutMark(const std::string& text) {
  return text.starts_with(kByteOrderMark) ? text.substr(kByteOrderMark.size()) : text;
}

const char* const kMarkWords =
    "a byte-order mark (<U+FEFF>, saved by an editor that writes UTF-8 with one)";

// A schedule.bbs line for key ("NET" or "NODE") as the request writer reads it (it begins with
// key and "="), or one that would be it but for case, blanks, a missing "=" or a byte-order mark.
struct ScheduleLine {
  long number = 0;    // 0: none
  std::string text;   // as the file holds it
  std::string value;  // what follows "=", blanks left out
};

struct ScheduleLines {
  ScheduleLine exact;      // the last line the request writer takes
  ScheduleLine lookalike;  // the first line it does not take, but would written otherwise
};

// The key=value form of a line whose byte-order mark and blanks are left out and whose letters
// are in capitals: what the line would be, written as the request writer reads it.
std::string Normalised(const std::string& line) {
  std::string text;
  for (char c : UpperAtoZ(WithoutMark(line))) {
    if (c != ' ' && c != '\t') text += c;
  }
  return text;
}

// A line whose normal form (Normalised) is key ("NET" or "NODE") followed by "=" or a digit would
// be a line of key; its value is what follows key and "=".
bool LooksLikeKey(const std::string& normal, const std::string& key, std::string& value) {
  if (!normal.starts_with(key) || normal.size() == key.size()) return false;
  const char next = normal[key.size()];
  if (next != '=' && (next < '0' || next > '9')) return false;
  value = normal.substr(key.size() + (next == '=' ? 1 : 0));
  return true;
}

void ReadScheduleLines(const std::string& hostDir, ScheduleLines& net, ScheduleLines& node) {
  LineReader schedule(hostDir + kScheduleName, kHostFileLimit);
  std::string line;
  for (long number = 1; schedule.ReadLine(line, 80); ++number) {
    const std::string normal = Normalised(line);
    for (auto [key, lines] : {std::pair{"NET", &net}, std::pair{"NODE", &node}}) {
      std::string value;
      if (!LooksLikeKey(normal, key, value)) continue;
      const ScheduleLine found{number, line, value};
      if (line.starts_with(std::string(key) + "=")) {
        lines->exact = found;
      } else if (lines->lookalike.number == 0) {
        lines->lookalike = found;
      }
    }
  }
}

// The value the key's line must hold: the digits it or its look-alike gives, padded, or "nnn".
std::string NeededValue(const ScheduleLines& lines) {
  for (const ScheduleLine* line : {&lines.exact, &lines.lookalike}) {
    if (line->number != 0 && Digits(line->value, 3)) return Padded(line->value);
  }
  return "nnn";
}

// What is wrong with the key's lines, or empty when its line gives three digits.
std::string ScheduleFault(const std::string& key, const ScheduleLines& lines) {
  const std::string needed = key + "=" + NeededValue(lines);
  if (lines.exact.number == 0) {
    std::string fault = "schedule.bbs has no line that begins " + key + "=";
    if (lines.lookalike.number != 0) {
      fault += " (line " + std::to_string(lines.lookalike.number) + ", " +
               TrimBlanks(lines.lookalike.text) + ", would be one written " + needed +
               (lines.lookalike.text.starts_with(kByteOrderMark) ? ", without its byte-order mark"
                                                                 : "") +
               ")";
    }
    return fault;
  }
  const std::string given = lines.exact.text.substr(key.size() + 1);
  if (given.size() >= 3 && Digits(given.substr(0, 3), 3)) return "";
  return "its line " + std::to_string(lines.exact.number) + " reads " + lines.exact.text +
         ", not " + needed;
}

bool Blank(const std::string& text) { return TrimBlanks(text).empty(); }

}  // namespace

bool SpelledAsNodeList(const std::string& address) {
  return address.size() == 7 && address[3] == '/' && Digits(address.substr(0, 3), 3) &&
         Digits(address.substr(4), 3);
}

std::string NodeListSpelling(const std::string& address) {
  const std::string text = TrimBlanks(WithoutMark(address));
  const std::size_t slash = text.find('/');
  if (slash == std::string::npos) return "";
  const std::string net = text.substr(0, slash);
  const std::string node = text.substr(slash + 1);
  if (!Digits(net, 3) || !Digits(node, 3)) return "";
  return Padded(net) + "/" + Padded(node);
}

std::string TargetNotice(const std::string& target) {
  const std::string goes = ", so the request goes to System Operator";
  if (target.empty()) {
    return "an empty target (a list line of blanks) names no board" + goes +
           "; a list line names one address (123/045)";
  }
  if (SpelledAsNodeList(target)) return "target " + target + " is not in " + kNodeList + goes;
  const std::string spelling = NodeListSpelling(target);
  std::string notice = "target " + target + " matches no line of " + kNodeList + goes;
  if (spelling.empty()) {
    return notice +
           "; it is no address: the node list spells one as net/node, three digits each side of "
           "the slash (as in 700/012)";
  }
  if (target.starts_with(kByteOrderMark)) {
    notice += std::string("; it begins with ") + kMarkWords;
    if (WithoutMark(target) == spelling) return notice + ", and without it reads " + spelling;
  }
  return notice + "; the node list spells it with three digits each side of the slash: " + spelling;
}

std::string OwnAddressNotice(const RunContext& run, bool senderEmpty) {
  const std::string& own = run.ownAddress;
  const std::string so =
      senderEmpty ? ", so the sender is left empty" : ", so the sender's name is not taken from it";
  ScheduleLines net;
  ScheduleLines node;
  ReadScheduleLines(run.hostDir, net, node);
  const std::string from =
      net.exact.number != 0 && node.exact.number != 0
          ? " (" + net.exact.text + " and " + node.exact.text + " in schedule.bbs)"
          : " (NET= and NODE= in schedule.bbs)";
  if (SpelledAsNodeList(own)) return "own address " + own + from + " is not in " + kNodeList + so;
  std::string faults;
  for (const std::string& fault : {ScheduleFault("NET", net), ScheduleFault("NODE", node)}) {
    if (!fault.empty()) faults += (faults.empty() ? "" : "; ") + fault;
  }
  return "own address " + own + from + " matches no line of " + kNodeList + so +
         (faults.empty() ? "" : "; " + faults) +
         "; schedule.bbs must hold the lines NET=" + NeededValue(net) +
         " and NODE=" + NeededValue(node) +
         " (capitals, no blanks, three digits each, as the node list's columns 1 to 7 spell the "
         "own address)";
}

std::string BlankNameNotice(const std::string& address, const std::string& line, bool own,
                            bool boardBlank) {
  if (!Blank(LineColumns(line, 62, 80))) return "";
  std::string notice = "the node-list line of " + std::string(own ? "own address " : "target ") +
                       address + " is blank in columns 62 to 80" +
                       (boardBlank ? " and 41 to 61, where the sysop's and the board's names are"
                                   : ", where the sysop's name is") +
                       " read, so " +
                       (own ? "the sender is left empty" : "the request goes to System Operator");
  if (line.find('\t') != std::string::npos) {
    notice +=
        "; its columns are separated by tabs, but the node list's columns are fixed, filled "
        "with blanks (1 to 7 the address, 41 to 61 the board, 62 to 80 the sysop)";
  }
  return notice;
}

std::vector<std::string> LookUpNotices(RunContext& run, const std::string& target,
                                       const MessageFields& fields) {
  std::vector<std::string> notices;
  std::string line;
  if (!FirstNodeLine(run.hostFiles, run.hostDir, run.ownAddress, line)) {
    notices.push_back(OwnAddressNotice(run, fields.sender.empty()));
  } else if (fields.sender.empty()) {
    const bool boardBlank = run.boardName.empty() && Blank(LineColumns(line, 41, 61));
    if (std::string notice = BlankNameNotice(run.ownAddress, line, true, boardBlank);
        !notice.empty()) {
      notices.push_back(notice);
    }
  }
  if (!FirstNodeLine(run.hostFiles, run.hostDir, target, line)) {
    notices.push_back(TargetNotice(target));
  } else if (ReceiverName(run.hostFiles, run.hostDir, target).empty()) {
    // The last line of the target names the receiver.
    if (std::string notice = BlankNameNotice(target, line, false, false); !notice.empty()) {
      notices.push_back(notice);
    }
  }
  return notices;
}

}  // namespace telvo
