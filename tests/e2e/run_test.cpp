// build/telvo end to end, as a user runs it: on a fresh copy of the sample host, with the date set
// by faketime, standard output a file (so no screen: one plain line per notice, error line and
// request, and no escape byte). Every case checks the exit status, the transcript and standard
// error line by line, and every file of the host and the program's directory byte for byte. The
// notices of a run that goes on as told where that is probably not what was meant are rows here
// too: the run, its files and its status as without them, and the notice on standard error.
#include <gtest/gtest.h>

#include <functional>

#include "e2e/e2e_host.h"

namespace telvo::test {
namespace {

enum class Body { kOwn, kReq1, kReq1OrReq2, kStandard };

struct Request {
  std::string address;   // as the command line or list file gives it, after upper-casing
  std::string receiver;  // as the node list names the target's sysop
  Body body = Body::kOwn;
  // The notice lines after the request's line, on standard error and in the transcript.
  std::vector<std::string> notices = {};
};

// The notice of a target spelled as the node list spells addresses but not in it.
std::string TargetNotice(const std::string& target) {
  return "telvo: notice: target " + target +
         " is not in NODELIST.BBS, so the request goes to System Operator";
}

// The notice of a target spelled otherwise: with the spelling the node list would need, or
// (spelling empty) as no address at all.
std::string MisspeltTargetNotice(const std::string& target, const std::string& spelling) {
  return "telvo: notice: target " + target +
         " matches no line of NODELIST.BBS, so the request goes to System Operator; " +
         (spelling.empty()
              ? "it is no address: the node list spells one as net/node, three "
                "digits each side of the slash (as in 700/012)"
              : "the node list spells it with three digits each side of the slash: " + spelling);
}

// The notice of an own address that matches no node-list line, from schedule.bbs lines that the
// request writer does not read (lookalike: what they would be, "" when none is).
std::string OwnAddressNotice(const std::string& address, const std::string& sender,
                             const std::string& faults, const std::string& needed) {
  return "telvo: notice: own address " + address + " (NET= and NODE= in schedule.bbs)" +
         " matches no line of NODELIST.BBS, so " +
         (sender.empty() ? "the sender is left empty" : "the sender's name is not taken from it") +
         "; " + faults + "; schedule.bbs must hold the lines " + needed +
         " (capitals, no blanks, three digits each, as the node list's columns 1 to 7 spell the "
         "own address)";
}

// The notice of a first word that is no day word.
std::string DayWordNotice(const std::string& word) {
  return "telvo: notice: " + word +
         " is no day word, so its day never comes; the day words are NOW, 1 to 31, SUN MON TUE "
         "WED THU FRI SAT\n";
}

// The notice of a request text that reads as UTF-8 ({root}: the sample's drive C:).
std::string Utf8Notice(const std::string& relative) {
  const std::string path = "{root}/" + relative;
  return "telvo: notice: request text " + path +
         " reads as UTF-8, but the host shows code page 437; convert it: iconv -f UTF-8 -t CP437 " +
         path + " > " + path + ".cp437";
}

// A request to a target the node list does not hold.
Request ToUnknown(const std::string& target, Body body = Body::kOwn) {
  return {target, "System Operator", body, {TargetNotice(target)}};
}

// A request to a target spelled otherwise than the node list spells addresses.
Request ToMisspelt(const std::string& target, const std::string& spelling) {
  return {target, "System Operator", Body::kOwn, {MisspeltTargetNotice(target, spelling)}};
}

// A request text in UTF-8, as a Linux editor writes it.
const std::string kUtf8Text =
    "Gr\xC3\xBC\xC3\x9F"
    "e \xE2\x80\x93 a list of echos, please\r\n";

struct Day {
  std::string faketime;  // local time
  std::string recordDate;
  int weekday;  // 1 = Sunday
  int year;
};

const Day kMonday{"2026-12-07 10:00:00", "12-07-26", 2, 2026};
const Day kThursday10th{"2026-12-10 10:00:00", "12-10-26", 5, 2026};

struct E2eCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(SampleHost&)> setup = nullptr;
  EnvChanges env = {};
  Day day = kMonday;
  int status = 0;
  std::vector<std::string> notices = {};  // transcript lines before the requests
  std::vector<Request> requests = {};
  std::string err = "";        // "{root}" stands for the sample's drive C: directory
  std::string errBefore = "";  // standard error's lines before the requests' notices
  std::string sender = "Mara Quill";
  std::string boardName = "Quiet Harbour BBS";  // in the built-in request's box
  std::vector<std::string> created = {};        // files the run adds besides the message base
};

void PrintTo(const E2eCase& c, std::ostream* os) { *os << c.name; }

const std::string kMondayNotice = "Today is MONDAY, Nothing done";
const std::vector<std::string> kOmbpathLines = {
    "The OMBPATH Evironment variable is not SET",
    "Place 'SET OMBPATH=drive:\\path' in your AUTOEXEC.BAT file"};
const std::vector<std::string> kGtpathLines = {
    "The GTPATH Evironment variable is not SET",
    "Place 'SET GTPATH=drive:\\path' in your AUTOEXEC.BAT file"};
// Standard error names the missing variable as well.
const char* const kOmbpathErr =
    "telvo: Environment variable not set: OMBPATH (set it to TELVO's own directory)\n";
const char* const kGtpathErr =
    "telvo: Environment variable not set: GTPATH (set it to the host package's directory)\n";

std::vector<std::string> Words(const std::string& text) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while ((at = text.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t end = text.find(' ', at);
    words.push_back(text.substr(at, end - at));
    at = end == std::string::npos ? text.size() : end;
  }
  return words;
}

std::vector<std::string> SixteenTargets() {
  std::vector<std::string> targets;
  for (int i = 1; i <= 16; ++i)
    targets.push_back("900/" + std::string(i < 10 ? "00" : "0") + std::to_string(i));
  return targets;
}

std::vector<Request> ToSysops(const std::vector<std::string>& targets, std::size_t count,
                              Body body) {
  std::vector<Request> requests;
  for (std::size_t i = 0; i < count; ++i) requests.push_back(ToUnknown(targets[i], body));
  return requests;
}

void WriteOneList(SampleHost& host) { host.Write("TELVO/ONE.LST", "C:\\TELVO\\REQ1.TXT\r\n"); }

void NoOwnText(SampleHost& host) { host.Remove("TELVO/telvo.msg"); }

// sysop.bbs of count lines with a BOARDNAME= line; the own board's node-list name with * + -;
// schedule lines that only start-up reads ("NET 123", not "NET=123"), so the names the request
// writer uses are those start-up found.
void StartUpIdentity(SampleHost& host, int count) {
  std::vector<std::string> lines = {"BOARDNAME=\"Night Owl\""};
  while (static_cast<int>(lines.size()) < count)
    lines.push_back("SETTING=" + std::to_string(lines.size()));
  host.Write("GT/sysop.bbs", CrLfLines(lines));
  host.Write("GT/schedule.bbs", CrLfLines({"NET 123", "NODE 001"}));
  std::string nodeList = ReadBytes(host.gt() / "NODELIST.BBS");
  const std::string own = "Quiet Harbour BBS    ";
  nodeList.replace(nodeList.find(own), own.size(), "+Quiet-Harbour BBS+  ");
  host.Write("GT/NODELIST.BBS", nodeList);
  NoOwnText(host);
}

std::vector<E2eCase> Cases() {
  // Start-up's schedule lines "NET 123" and "NODE 001", which the request writer does not read.
  const std::string kStartUpOwnNotice = OwnAddressNotice(
      "/", "Mara Quill",
      "schedule.bbs has no line that begins NET= (line 1, NET 123, would be one written "
      "NET=123); schedule.bbs has no line that begins NODE= (line 2, NODE 001, would be one "
      "written NODE=001)",
      "NET=123 and NODE=001");
  const std::string kNodeOneNotice =
      "telvo: notice: own address 123/1 (NET=123 and NODE=1 in schedule.bbs) matches no line of "
      "NODELIST.BBS, so the sender is left empty; its line 2 reads NODE=1, not NODE=001; "
      "schedule.bbs must hold the lines NET=123 and NODE=001 (capitals, no blanks, three digits "
      "each, as the node list's columns 1 to 7 spell the own address)";
  const std::vector<std::string> sixteen = SixteenTargets();
  std::vector<std::string> nowSixteen = {"NOW"};
  nowSixteen.insert(nowSixteen.end(), sixteen.begin(), sixteen.end());
  std::vector<std::string> textSixteen = {"NOW", "/T:ONE.LST"};
  textSixteen.insert(textSixteen.end(), sixteen.begin(), sixteen.end());
  const std::vector<Request> boards = {{"123/045", "Ben Okafor"},
                                       {"234/567", "Cyril Ambler"},
                                       {"345/077", "Wynne Carrow"},
                                       ToUnknown("456/999")};
  auto withBody = [](std::vector<Request> requests, Body body) {
    for (Request& r : requests) r.body = body;
    return requests;
  };
  return {
      // Run modes.
      {.name = "PlainNow",
       .args = {"NOW", "123/045", "234/567"},
       .requests = {{"123/045", "Ben Okafor"}, {"234/567", "Cyril Ambler"}}},
      {.name = "PlainBuiltInText",
       .args = {"NOW", "123/045", "456/999"},
       .setup = NoOwnText,
       .requests = {{"123/045", "Ben Okafor", Body::kStandard},
                    ToUnknown("456/999", Body::kStandard)}},
      {.name = "TextMode",
       .args = {"NOW", "/T:ONE.LST", "123/045", "234/567"},
       .setup = WriteOneList,
       .requests = {{"123/045", "Ben Okafor", Body::kReq1},
                    {"234/567", "Cyril Ambler", Body::kReq1}}},
      {.name = "TextModeTwoEntryList",
       .args = {"NOW", "/T:TEXTS.LST", "123/045", "234/567", "345/077"},
       .requests = withBody({boards[0], boards[1], boards[2]}, Body::kReq1OrReq2)},
      {.name = "ListMode", .args = {"NOW", "/N:BOARDS.LST"}, .requests = boards},
      {.name = "ListModeIgnoresTextInWord3",
       .args = {"NOW", "/N:BOARDS.LST", "/T:ONE.LST"},
       .setup = WriteOneList,
       .requests = boards,
       .errBefore = "telvo: notice: /T:ONE.LST after /N:BOARDS.LST is not used, so the requests "
                    "carry telvo.msg or the built-in text; a text list goes before the list file: "
                    "/T:ONE.LST /N:BOARDS.LST\n"},
      {.name = "TextAndListMode",
       .args = {"NOW", "/T:ONE.LST", "/N:BOARDS.LST"},
       .setup = WriteOneList,
       .requests = withBody(boards, Body::kReq1)},
      {.name = "LowerCaseSwitchesAndNames",
       .args = {"now", "/t:one.lst", "/n:boards.lst"},
       .setup = [](SampleHost& host) { host.Write("TELVO/one.lst", "C:\\TELVO\\REQ1.TXT\r\n"); },
       .requests = withBody(boards, Body::kReq1)},
      {.name = "ListLinesWithLeadingBlanks",
       .args = {"NOW", "/N:LEAD.LST"},
       .setup =
           [](SampleHost& host) { host.Write("TELVO/LEAD.LST", " 123/045\r\n  234/567\n\r\n"); },
       .requests = {{" 123/045", "Ben Okafor"}, {"  234/567", "Cyril Ambler"}}},
      {.name = "LowerCaseListLine",
       .args = {"NOW", "/N:LOWER.LST"},
       .setup = [](SampleHost& host) { host.Write("TELVO/LOWER.LST", "123/045x\r\n"); },
       .requests = {ToMisspelt("123/045X", "")}},
      {.name = "SixteenAfterNow",
       .args = nowSixteen,
       .requests = ToSysops(sixteen, 14, Body::kOwn),
       .errBefore = "telvo: notice: 900/015 900/016 after the 15th word are not used: at most 15 "
                    "words count (a list file names up to 25 targets)\n"},
      {.name = "SixteenAfterText",
       .args = textSixteen,
       .setup = WriteOneList,
       .requests = ToSysops(sixteen, 13, Body::kReq1),
       .errBefore = "telvo: notice: 900/014 900/015 900/016 after the 15th word are not used: at "
                    "most 15 words count (a list file names up to 25 targets)\n"},
      {.name = "ListOfMoreThan25Lines",
       .args = {"NOW", "/N:LONG.LST"},
       .setup =
           [](SampleHost& host) {
             std::vector<std::string> lines(23, "");
             for (const char* line : {"123/045", "234/567", "345/077", "", "456/124"})
               lines.push_back(line);
             host.Write("TELVO/LONG.LST", CrLfLines(lines));
           },
       // The blank line after line 25 would not have been a target: it is not counted.
       .notices = {"2 lines after line 25 of the list file not used"},
       .requests = {{"123/045", "Ben Okafor"}, {"234/567", "Cyril Ambler"}},
       .err = "telvo: 2 lines after line 25 not used (a list file holds at most 25 targets): "
              "{root}/TELVO/LONG.LST\n"},
      {.name = "TextListOfMoreThan1000Lines",
       .args = {"NOW", "/T:BIG.LST", "123/045", "234/567", "345/077", "456/999"},
       .setup =
           [](SampleHost& host) {
             std::string text;
             for (int i = 0; i < 1000; ++i) text += "C:\\TELVO\\REQ1.TXT\r\n";
             for (int i = 0; i < 50000; ++i) text += "C:\\TELVO\\NOPE.TXT\r\n";
             host.Write("TELVO/BIG.LST", text);
           },
       .requests = withBody(boards, Body::kReq1)},
      // Day words on Monday the 7th.
      {.name = "Monday", .args = {"MON", "123/045"}, .requests = {{"123/045", "Ben Okafor"}}},
      {.name = "MondayLowerCase",
       .args = {"mon", "123/045"},
       .requests = {{"123/045", "Ben Okafor"}}},
      {.name = "MondaySpelledOut",
       .args = {"MONDAY", "123/045"},
       .notices = {kMondayNotice},
       .err = DayWordNotice("MONDAY")},
      {.name = "OtherWeekday", .args = {"THU", "123/045"}, .notices = {kMondayNotice}},
      {.name = "Seventh", .args = {"7", "123/045"}, .requests = {{"123/045", "Ben Okafor"}}},
      {.name = "SeventhWithLeadingZero",
       .args = {"07", "123/045"},
       .notices = {kMondayNotice},
       .err = DayWordNotice("07")},
      {.name = "Eighth",
       .args = {"8", "123/045"},
       .notices = {"Today is not the 8th Nothing done"}},
      {.name = "ThirtyFirst",
       .args = {"31", "123/045"},
       .notices = {"Today is not the 31st Nothing done"}},
      {.name = "ThirtySecond",
       .args = {"32", "123/045"},
       .notices = {kMondayNotice},
       .err = DayWordNotice("32")},
      {.name = "Zero",
       .args = {"0", "123/045"},
       .notices = {kMondayNotice},
       .err = DayWordNotice("0")},
      {.name = "HelpAsDayWord",
       .args = {"help", "123/045"},
       .notices = {kMondayNotice},
       .err = DayWordNotice("HELP")},
      {.name = "EmptyCommandLine",
       .args = {},
       .notices = {kMondayNotice},
       .err = "telvo: notice: nothing is done without a day word; telvo --help shows the usage\n"},
      {.name = "TenthOnThe10th",
       .args = {"10", "123/045"},
       .day = kThursday10th,
       .requests = {{"123/045", "Ben Okafor"}}},
      // Start-up: the board's identity by the 417/418 rule, shown in the built-in request.
      {.name = "SysopFile417Lines",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { StartUpIdentity(host, 417); },
       .requests = {{"123/045", "Ben Okafor", Body::kStandard, {kStartUpOwnNotice}}},
       .boardName = "QuietHarbour BBS"},
      {.name = "SysopFile418Lines",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { StartUpIdentity(host, 418); },
       .requests = {{"123/045", "Ben Okafor", Body::kStandard, {kStartUpOwnNotice}}},
       .boardName = "Night Owl"},
      // Notices: the run goes on as told, and says what was probably meant.
      {.name = "OwnAddressNotSpelledAsTheNodeList",
       .args = {"NOW", "123/045", "234/567"},
       .setup =
           [](SampleHost& host) {
             host.Write("GT/schedule.bbs", CrLfLines({"NET=123", "NODE=1"}));
           },
       // Once a run, after the first request.
       .requests = {{"123/045", "Ben Okafor", Body::kOwn, {kNodeOneNotice}},
                    {"234/567", "Cyril Ambler"}},
       .sender = ""},
      {.name = "TargetsNotInTheNodeList",
       .args = {"NOW", "123/45", "12/045", "123/045", "123/45"},
       // Each target once a run.
       .requests = {ToMisspelt("123/45", "123/045"),
                    ToMisspelt("12/045", "012/045"),
                    {"123/045", "Ben Okafor"},
                    {"123/45", "System Operator"}}},
      {.name = "TargetsNotInTheNodeListFromAListFile",
       .args = {"NOW", "/N:TYPO.LST"},
       .setup = [](SampleHost& host) { host.Write("TELVO/TYPO.LST", "700/12\r\n799/999\r\n"); },
       .requests = {ToMisspelt("700/12", "700/012"), ToUnknown("799/999")}},
      {.name = "OwnTextInUtf8",
       .args = {"NOW", "123/045", "234/567"},
       .setup = [](SampleHost& host) { host.Write("TELVO/telvo.msg", kUtf8Text); },
       // Once a run for each file.
       .requests = {{"123/045", "Ben Okafor", Body::kOwn, {Utf8Notice("TELVO/telvo.msg")}},
                    {"234/567", "Cyril Ambler"}}},
      {.name = "PickedTextInUtf8",
       .args = {"NOW", "/T:ONE.LST", "123/045"},
       .setup =
           [](SampleHost& host) {
             WriteOneList(host);
             host.Write("TELVO/REQ1.TXT", kUtf8Text);
           },
       .requests = {{"123/045", "Ben Okafor", Body::kReq1, {Utf8Notice("TELVO/REQ1.TXT")}}}},
      {.name = "OwnTextInCodePage437",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             host.Write("TELVO/telvo.msg",
                        "Gr\x81\xE1"
                        "e \xB3\r\n");
           },
       .requests = {{"123/045", "Ben Okafor"}}},
      // Environment.
      {.name = "MissingOmbpath",
       .args = {"NOW", "123/045"},
       .env = {{"OMBPATH", std::nullopt}},
       .status = 78,
       .notices = kOmbpathLines,
       .err = kOmbpathErr},
      {.name = "EmptyOmbpath",
       .args = {"NOW", "123/045"},
       .env = {{"OMBPATH", ""}},
       .status = 78,
       .notices = kOmbpathLines,
       .err = kOmbpathErr},
      {.name = "MissingGtpath",
       .args = {"NOW", "123/045"},
       .env = {{"GTPATH", std::nullopt}},
       .status = 78,
       .notices = kGtpathLines,
       .err = kGtpathErr},
      {.name = "MissingBoth",
       .args = {"NOW", "123/045"},
       .env = {{"OMBPATH", std::nullopt}, {"GTPATH", std::nullopt}},
       .status = 78,
       .notices = kOmbpathLines,
       .err = kOmbpathErr},
      // Missing files.
      {.name = "MissingSchedule",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { host.Remove("GT/schedule.bbs"); },
       .status = 66,
       .err = "telvo: File not found: {root}/GT/schedule.bbs\n"},
      {.name = "MissingNodeList",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { host.Remove("GT/NODELIST.BBS"); },
       .status = 66,
       .err = "telvo: File not found: {root}/GT/NODELIST.BBS\n"},
      {.name = "MissingHostDirectory",
       .args = {"NOW", "123/045"},
       .env = {{"GTPATH", std::nullopt}},  // replaced below by a directory that does not exist
       .status = 66,
       .err = "telvo: Path not found: {root}/NOWHERE/schedule.bbs\n"},
      {.name = "MissingListFile",
       .args = {"NOW", "/N:NOPE.LST"},
       .status = 66,
       .err = "telvo: File not found: {root}/TELVO/NOPE.LST\n"},
      {.name = "DriveNotMapped",
       .args = {"NOW", "123/045"},
       .env = {{"TELVO_DRIVE_C", std::nullopt}},
       .status = 66,
       .err =
           "telvo: Path not found: C:\\GT\\MAIN\\GTMSGS (drive not mapped: set TELVO_DRIVE_C)\n"},
      {.name = "ControlCharacterInTheMessageAreaPath",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             host.Write("GT/GTMDIR.BBS", CrLfLines({"01~C:\\GT\\MA\x1B[2JIN, Main"}));
           },
       .status = 66,
       .err = "telvo: Path not found: {root}/GT/MA\u2190[2JIN/GTMSGS\n"},
      {.name = "MissingTextListIsCreated",
       .args = {"NOW", "/T:NEW.LST", "123/045"},
       .status = 66,
       .err = "telvo: notice: the text list {root}/TELVO/NEW.LST did not exist and was just "
              "created empty; name an existing list after /T:, or write into this one the "
              "request-text files to pick from, one a line\n"
              "telvo: File not found: (an empty name picked from {root}/TELVO/NEW.LST)\n",
       .created = {"TELVO/NEW.LST"}},
  };
}

class EndToEnd : public ::testing::TestWithParam<E2eCase> {
 public:
  void SetUp() override {
    ASSERT_FALSE(FaketimeLibrary().empty())
        << "libfaketimeMT.so.1 not found: apt-get install faketime, or set TELVO_FAKETIME_LIB";
  }
};

std::string Substitute(std::string text, const std::string& root) {
  for (std::size_t at; (at = text.find("{root}")) != std::string::npos;) text.replace(at, 6, root);
  return text;
}

TEST_P(EndToEnd, FilesAndTranscript) {
  const E2eCase& c = GetParam();
  SampleHost host;
  if (c.setup) c.setup(host);
  EnvChanges env = host.Environment(c.day.faketime);
  for (const auto& [name, value] : c.env) env[name] = value;
  if (c.name == "MissingHostDirectory") env["GTPATH"] = host.root() + "/NOWHERE";
  const auto before = Snapshot(host.drive.path());

  const RunResult result = RunProgram(TELVO_BINARY, c.args, env, host.scratch.path());

  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_TRUE(PlainText(result.out)) << result.out;
  EXPECT_TRUE(PlainText(result.err)) << result.err;

  // What the files should hold: the message base grows by one record and one text per request.
  auto expected = before;
  std::vector<std::string> transcript = c.notices;
  const auto after = Snapshot(host.drive.path());
  // The request texts as the run found them (a case may have written its own).
  const std::string own = before.count("TELVO/telvo.msg") ? before.at("TELVO/telvo.msg") : "";
  const std::string req1 = before.count("TELVO/REQ1.TXT") ? before.at("TELVO/REQ1.TXT") : "";
  const std::string req2 =
      ReadBytes(fs::path(TELVO_SOURCE_DIR) / "examples/drive_c/TELVO/REQ2.TXT");
  int number = 47;
  std::string requestNotices;
  for (const Request& r : c.requests) {
    ++number;
    const std::string key = r.address.substr(r.address.find_first_not_of(' '));
    expected["GT/MAIN/MESSAGE.CTL"] += RequestRecord(number, c.sender, r.receiver, c.day.recordDate,
                                                     r.address, "10:00", c.day.weekday);
    const std::string file = "GT/MAIN/GTMSGS/" + MessageFileName(number);
    std::string body;
    switch (r.body) {
      case Body::kOwn:
        body = own;
        break;
      case Body::kReq1:
        body = req1;
        break;
      case Body::kStandard:
        body = StandardBody(Words(r.receiver)[0], c.boardName);
        break;
      case Body::kReq1OrReq2: {
        // Either text may be picked: take the one the file holds at this place.
        const std::string& actual = after.count(file) ? after.at(file) : std::string();
        const std::size_t at = expected[file].size();
        body = actual.compare(at, MessageText(number, req2, c.day.year).size(),
                              MessageText(number, req2, c.day.year)) == 0
                   ? req2
                   : req1;
        break;
      }
    }
    expected[file] += MessageText(number, body, c.day.year);
    for (const std::string& line : RequestLines(number, c.sender, r.receiver, r.address))
      transcript.push_back(line);
    for (const std::string& notice : r.notices) {
      transcript.push_back(Substitute(notice, host.root()));
      requestNotices += Substitute(notice, host.root()) + "\n";
    }
  }
  // The notices of the requests come as they are given, before the run's closing lines.
  EXPECT_EQ(result.err,
            Substitute(c.errBefore, host.root()) + requestNotices + Substitute(c.err, host.root()));
  for (const std::string& name : c.created) expected.emplace(name, "");

  std::string transcriptText;
  for (const std::string& line : transcript) transcriptText += line + "\n";
  EXPECT_EQ(result.out, transcriptText);
  EXPECT_EQ(after.size(), expected.size());
  for (const auto& [name, bytes] : expected) {
    ASSERT_TRUE(after.count(name)) << name << " missing";
    EXPECT_EQ(after.at(name), bytes) << name << " differs";
  }
  for (const auto& [name, bytes] : after)
    EXPECT_TRUE(expected.count(name)) << name << " not expected";
}

INSTANTIATE_TEST_SUITE_P(Cases, EndToEnd, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<E2eCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace telvo::test
