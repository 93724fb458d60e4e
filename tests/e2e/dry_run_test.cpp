// --dry-run on build/telvo as a user runs it, beside the same real run on a second copy of the
// sample host: the dry run changes and creates nothing, ends with the real run's status and
// error report, and what it shows (converted back to code page 437) is every number, file, record
// field and byte of text the real run writes.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

#include "e2e/e2e_host.h"
#include "requests/message_journal.h"

namespace telvo::test {
namespace {

// One request as the dry run shows it, its texts back in code page 437.
struct Shown {
  std::string requestLine;
  std::map<std::string, std::string> fields;  // "Message number" -> "48", "Sender" -> ...
  std::string messageFile;                    // path
  bool created = false;
  long long appendAt = 0;
  std::string controlFile;
  long recordIndex = 0;
  std::string repair;  // the "Would cut back ..." line, or empty
  std::string text;    // the lines with CR LF, as they would be appended
  std::string end;     // "End of text: ..."
};

std::string Cp437(const std::string& utf8, const fs::path& scratch) {
  WriteBytes(scratch / "dry.utf8", utf8);
  const std::string command =
      "/usr/bin/python3 '" TELVO_SOURCE_DIR "/tests/e2e/utf8_to_cp437.py' <'" +
      (scratch / "dry.utf8").string() + "' >'" + (scratch / "dry.cp437").string() + "'";
  EXPECT_EQ(std::system(command.c_str()), 0) << "not convertible to code page 437";
  return ReadBytes(scratch / "dry.cp437");
}

// The text between "prefix" and " (" at the end of a line of the form "prefix VALUE (NOTE)".
std::string Between(const std::string& line, const std::string& prefix, std::string& note) {
  const std::size_t open = line.rfind(" (");
  note = line.substr(open + 2, line.size() - open - 3);
  return line.substr(prefix.size(), open - prefix.size());
}

std::vector<Shown> ParseDryRun(const std::string& cp437) {
  std::vector<Shown> shown;
  std::size_t start = 0;
  bool inText = false;
  for (std::size_t end; (end = cp437.find('\n', start)) != std::string::npos; start = end + 1) {
    const std::string line = cp437.substr(start, end - start);
    if (!line.starts_with("  ")) {
      if (line.starts_with("Sender ")) {
        shown.emplace_back();
        shown.back().requestLine = line;
      }
      continue;  // the plain lines a run without a screen prints
    }
    EXPECT_FALSE(shown.empty()) << line;
    if (shown.empty()) continue;
    Shown& s = shown.back();
    std::string note;
    if (inText && line.starts_with("  |")) {
      s.text += (line == "  |" ? std::string() : line.substr(4)) + "\r\n";
    } else if (inText) {
      s.end = line.substr(2);
      inText = false;
    } else if (line == "  Text:") {
      inText = true;
    } else if (line.starts_with("  Would cut back")) {
      s.repair = line.substr(2);
    } else if (line.starts_with("  Message file: ")) {
      s.messageFile = Between(line, "  Message file: ", note);
      s.created = note == "created";
      if (!s.created) s.appendAt = std::stoll(note.substr(std::string("appended at byte ").size()));
    } else if (line.starts_with("  Control file: ")) {
      s.controlFile = Between(line, "  Control file: ", note);
      s.recordIndex = std::stol(note.substr(std::string("record ").size()));
    } else {
      const std::size_t colon = line.find(": ");
      s.fields[line.substr(2, colon - 2)] = line.substr(colon + 2);
    }
  }
  return shown;
}

std::string Field(const std::string& record, std::size_t offset, std::size_t width) {
  const std::string field = record.substr(offset, width);
  return field.substr(0, field.find('\0'));
}

int Int16(const std::string& record, std::size_t offset) {
  return static_cast<std::int16_t>(static_cast<std::uint8_t>(record[offset]) |
                                   (static_cast<std::uint8_t>(record[offset + 1]) << 8));
}

std::string Replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
  return text;
}

// A dry run on one copy of the sample host and the real run on another.
struct Pair {
  SampleHost dryHost;
  SampleHost realHost;
  std::map<std::string, std::string> dryBefore;
  std::map<std::string, std::string> realBefore;
  RunResult dry;
  RunResult real;

  Pair(const std::vector<std::string>& args, const std::function<void(SampleHost&)>& setup,
       const EnvChanges& env) {
    for (SampleHost* host : {&dryHost, &realHost}) {
      if (setup) setup(*host);
    }
    dryBefore = Snapshot(dryHost.drive.path());
    realBefore = Snapshot(realHost.drive.path());
    std::vector<std::string> dryArgs = {"--dry-run"};
    dryArgs.insert(dryArgs.end(), args.begin(), args.end());
    dry = RunProgram(TELVO_BINARY, dryArgs, Env(dryHost, env), dryHost.scratch.path());
    real = RunProgram(TELVO_BINARY, args, Env(realHost, env), realHost.scratch.path());
  }
  static EnvChanges Env(const SampleHost& host, const EnvChanges& changes) {
    EnvChanges env = host.Environment("2026-12-07 10:00:00");  // a Monday
    for (const auto& [name, value] : changes) env[name] = value;
    return env;
  }
  // A text of the dry run with its host's paths as the real run's host has them.
  std::string AsReal(const std::string& text) const {
    return Replaced(text, dryHost.root(), realHost.root());
  }
};

std::string TextList(const std::vector<std::string>& names) { return CrLfLines(names); }

struct AgreementCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(SampleHost&)> setup = nullptr;
  std::size_t requests = 0;
};

void PrintTo(const AgreementCase& c, std::ostream* os) { *os << c.name; }

const std::string kLeftover = "\x18SOM7\r\nHalf a message, its run killed before the rec";

// What a run killed halfway through message 48's text leaves: its journal, and the part of the
// text that reached the message file.
void LeaveAnUnfinishedMessage(SampleHost& host) {
  const fs::path file = host.area() / "GTMSGS" / "00005.MES";
  const std::string before = ReadBytes(file);
  JournalPlan plan;
  plan.number = 48;
  plan.messageFileName = "00005.MES";
  plan.controlLength = static_cast<off_t>(fs::file_size(host.area() / "MESSAGE.CTL"));
  plan.messageLength = static_cast<off_t>(before.size());
  plan.appendAt = plan.messageLength;
  JournalWriter journal((host.area() / kJournalName).string());
  journal.BeginMessage(plan);
  journal.Write(kLeftover + "ord was written\r\n");
  journal.EndMessage();
  journal.Finish();
  WriteBytes(file, before + kLeftover);
}

std::vector<AgreementCase> AgreementCases() {
  const auto oneText = [](SampleHost& host) {
    host.Write("TELVO/ONE.LST", TextList({"C:\\TELVO\\REQ1.TXT"}));
  };
  return {
      {.name = "PlainOwnText", .args = {"NOW", "123/045", "234/567"}, .requests = 2},
      {.name = "PlainBuiltInTextAndUnknownTarget",
       .args = {"NOW", "123/045", "999/999"},
       .setup = [](SampleHost& host) { host.Remove("TELVO/telvo.msg"); },
       .requests = 2},
      {.name = "TextMode",
       .args = {"NOW", "/T:ONE.LST", "123/045", "234/567"},
       .setup = oneText,
       .requests = 2},
      // Four targets from message 48 on: the fourth, 51, opens a new message file.
      {.name = "ListMode", .args = {"NOW", "/N:BOARDS.LST"}, .requests = 4},
      {.name = "TextAndListMode",
       .args = {"NOW", "/T:ONE.LST", "/N:BOARDS.LST"},
       .setup = oneText,
       .requests = 4},
      {.name = "ControlCharactersAndALongLine",
       .args = {"NOW", "/T:ODD.LST", "123/045"},
       .setup =
           [](SampleHost& host) {
             host.Write("TELVO/ODD.LST", TextList({"C:\\TELVO\\ODD.TXT"}));
             std::string odd = "\x1B[2J\x01\x7F\xFF\xE1 \xB0\xDB  \r\n\r\n";
             for (int i = 0; i < 200000; ++i) odd += static_cast<char>('a' + i % 26);
             host.Write("TELVO/ODD.TXT", odd + "\r\nlast line without its end");
           },
       .requests = 1},
      {.name = "RepairOfAnUnfinishedMessage",
       .args = {"NOW", "123/045", "234/567"},
       .setup = LeaveAnUnfinishedMessage,
       .requests = 2},
      {.name = "MessageFileEndingInCtrlZ",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             const fs::path file = host.area() / "GTMSGS" / "00005.MES";
             WriteBytes(file, ReadBytes(file) + "\x1A");
           },
       .requests = 1},
  };
}

class DryRunAgreement : public ::testing::TestWithParam<AgreementCase> {};

TEST_P(DryRunAgreement, EveryNumberFileAndByte) {
  const AgreementCase& c = GetParam();
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  const Pair run(c.args, c.setup, {});

  EXPECT_EQ(run.dry.status, 0) << run.dry.err;
  EXPECT_EQ(run.real.status, run.dry.status) << run.real.err;
  EXPECT_TRUE(PlainText(run.dry.out));
  EXPECT_EQ(Snapshot(run.dryHost.drive.path()), run.dryBefore) << "the dry run changed the host";

  const std::vector<Shown> shown = ParseDryRun(Cp437(run.dry.out, run.dryHost.scratch.path()));
  ASSERT_EQ(shown.size(), c.requests) << run.dry.out;
  const auto after = Snapshot(run.realHost.drive.path());
  const std::string control = "GT/MAIN/MESSAGE.CTL";
  const std::string& records = after.at(control);
  ASSERT_EQ(records.size(), run.realBefore.at(control).size() + 128 * c.requests);

  // The real run's plain line of each request is the dry run's with its verb.
  std::vector<std::string> realLines;
  std::map<std::string, std::string> expectedFiles = run.realBefore;
  expectedFiles[control] = records;
  EXPECT_EQ(records.substr(0, run.realBefore.at(control).size()), run.realBefore.at(control));
  for (std::size_t i = 0; i < shown.size(); ++i) {
    const Shown& s = shown[i];
    SCOPED_TRACE("request " + std::to_string(i + 1));
    const long index = static_cast<long>(run.realBefore.at(control).size() / 128 + i + 1);
    EXPECT_EQ(s.recordIndex, index);
    EXPECT_EQ(run.AsReal(s.controlFile), (run.realHost.area() / "MESSAGE.CTL").string());
    const std::string record = records.substr(static_cast<std::size_t>(index - 1) * 128, 128);
    const int number = Int16(record, 1);
    EXPECT_EQ(s.fields.at("Message number"), std::to_string(number));
    EXPECT_EQ(s.fields.at("Sender"), Field(record, 3, 31));
    EXPECT_EQ(s.fields.at("Receiver"), Field(record, 34, 31));
    EXPECT_EQ(s.fields.at("Subject"), Field(record, 65, 31));
    EXPECT_EQ(s.fields.at("Date"), Field(record, 96, 9));
    EXPECT_EQ(s.fields.at("Time"), Field(record, 107, 6));
    EXPECT_EQ(std::stoi(s.fields.at("Weekday")), record[113]);
    EXPECT_EQ(s.fields.at("Weekday"), "2 (Monday)");
    EXPECT_EQ(s.fields.at("Net"), std::to_string(Int16(record, 105)));
    EXPECT_EQ(s.fields.at("Node"), std::to_string(Int16(record, 116)));
    EXPECT_EQ(s.fields.at("Start of message"), "\x18SOM" + std::to_string((number - 1) % 10));
    EXPECT_TRUE(s.text.starts_with(s.fields.at("Start of message") + "\r\n"));
    EXPECT_EQ(s.end,
              "End of text: " + std::to_string(std::count(s.text.begin(), s.text.end(), '\n')) +
                  " lines, " + std::to_string(s.text.size()) + " bytes");

    // The text goes where the dry run says, and the file holds nothing else after it.
    const std::string file = fs::relative(run.AsReal(s.messageFile), run.realHost.root()).string();
    EXPECT_EQ(file, "GT/MAIN/GTMSGS/" + MessageFileName(number));
    const bool existed = expectedFiles.count(file) > 0;
    EXPECT_EQ(s.created, !existed) << file;
    std::string& bytes = expectedFiles[file];
    bytes = bytes.substr(0, static_cast<std::size_t>(s.appendAt)) + s.text;
    std::string line = s.requestLine;
    realLines.push_back(line.replace(line.find("Would write"), 11, "Writing"));
  }
  expectedFiles.erase("GT/MAIN/TELVO.JNL");  // a journal left behind is gone once rolled back
  EXPECT_EQ(after, expectedFiles);
  std::string out;
  for (const std::string& line : realLines) out += line + "\n";
  // The real run's repair line is the one plain line it prints besides its requests.
  std::string realOut;
  std::string realErr = run.real.err;
  std::size_t from = 0;
  for (std::size_t end; (end = run.real.out.find('\n', from)) != std::string::npos;
       from = end + 1) {
    const std::string line = run.real.out.substr(from, end - from);
    if (!line.starts_with("Cut back unfinished") && !line.starts_with("telvo: notice: ")) {
      realOut += line + "\n";
    }
  }
  EXPECT_EQ(Cp437(realOut, run.realHost.scratch.path()), out);
  if (c.name == "RepairOfAnUnfinishedMessage") {
    // What the dry run says it would cut is what the real run cut.
    EXPECT_EQ("telvo: " + Replaced(shown[0].repair, "Would cut back", "Cut back") + ": " +
                  run.AsReal(shown[0].messageFile) + "\n",
              run.real.err);
    EXPECT_EQ(shown[0].repair, "Would cut back an unfinished message #48 (" +
                                   std::to_string(kLeftover.size()) + " bytes from offset " +
                                   std::to_string(shown[0].appendAt) +
                                   ", left by a run that ended before its message was whole)");
    EXPECT_EQ(shown[1].repair, "");
    realErr.clear();
  }
  // Besides that, both print the same notices (a target the node list does not hold), and
  // nothing else.
  EXPECT_EQ(run.AsReal(run.dry.err), realErr);
  std::string rest = realErr;
  for (std::size_t at; (at = rest.find("telvo: notice: ")) != std::string::npos;) {
    rest.erase(at, rest.find('\n', at) + 1 - at);
  }
  EXPECT_EQ(rest, "");
}

INSTANTIATE_TEST_SUITE_P(Modes, DryRunAgreement, ::testing::ValuesIn(AgreementCases()),
                         [](const ::testing::TestParamInfo<AgreementCase>& param) {
                           return param.param.name;
                         });

struct ErrorCase {
  std::string name;
  std::vector<std::string> args;
  std::function<void(SampleHost&)> setup = nullptr;
  EnvChanges env = {};
  int status = 0;
  std::string errStart;    // how the report on standard error begins
  bool sameOutput = true;  // no request is shown before the end, so the plain lines agree
  // Lines on standard error before that report that only the dry run, or only the real run,
  // prints ({root}: its host's drive C:); the rest of standard error agrees.
  std::string dryErrFirst = {};
  std::string realErrFirst = {};
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.name; }

// Sets the message number of the control file's last record.
void LastNumber(SampleHost& host, int number) {
  const fs::path file = host.area() / "MESSAGE.CTL";
  std::string bytes = ReadBytes(file);
  bytes.replace(bytes.size() - 127, 2, Little16(number));
  WriteBytes(file, bytes);
}

std::vector<ErrorCase> ErrorCases() {
  return {
      {.name = "MissingOmbpath",
       .args = {"NOW", "123/045"},
       .env = {{"OMBPATH", std::nullopt}},
       .status = 78,
       .errStart = "telvo: Environment variable not set: OMBPATH"},
      {.name = "MissingGtpath",
       .args = {"NOW", "123/045"},
       .env = {{"GTPATH", std::nullopt}},
       .status = 78,
       .errStart = "telvo: Environment variable not set: GTPATH"},
      {.name = "NotToday", .args = {"TUE", "123/045"}, .status = 0, .errStart = ""},
      {.name = "MissingNodeList",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { host.Remove("GT/NODELIST.BBS"); },
       .status = 66,
       .errStart = "telvo: File not found: "},
      {.name = "MissingListFile",
       .args = {"NOW", "/N:NOPE.LST"},
       .status = 66,
       .errStart = "telvo: File not found: "},
      {.name = "MissingTextList",
       .args = {"NOW", "/T:NEW.LST", "123/045"},
       .status = 66,
       .errStart = "telvo: File not found: (an empty name picked from ",
       .dryErrFirst = "telvo: notice: the text list {root}/TELVO/NEW.LST does not exist; the real "
                      "run creates it empty, and a request picks an empty name from it\n",
       .realErrFirst = "telvo: notice: the text list {root}/TELVO/NEW.LST did not exist and was "
                       "just created empty; name an existing list after /T:, or write into this "
                       "one the request-text files to pick from, one a line\n"},
      {.name = "TextListInAMissingDirectory",
       .args = {"NOW", "/T:NO\\NEW.LST", "123/045"},
       .status = 66,
       .errStart = "telvo: Path not found: "},
      {.name = "MissingRequestText",
       .args = {"NOW", "/T:GONE.LST", "123/045"},
       .setup = [](SampleHost& host) { host.Write("TELVO/GONE.LST", "C:\\TELVO\\GONE.TXT\r\n"); },
       .status = 66,
       .errStart = "telvo: File not found: ",
       .dryErrFirst = "telvo: dry run: {root}/TELVO/GONE.LST line 1 names no readable file: File "
                      "not found: {root}/TELVO/GONE.TXT\n"
                      "telvo: dry run: 1 of 1 line of {root}/TELVO/GONE.LST names no readable "
                      "file; the real run picks a line at random for each request, so this dry "
                      "run picks line 1 and ends as the real run would with it\n"},
      {.name = "DamagedControlFile",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             const fs::path file = host.area() / "MESSAGE.CTL";
             WriteBytes(file, ReadBytes(file) + "\x01\x02\x03");
           },
       .status = 65,
       .errStart = "telvo: Control file length is not a multiple of 128 bytes: "},
      {.name = "EmptyControlFile",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { WriteBytes(host.area() / "MESSAGE.CTL", ""); },
       .status = 65,
       .errStart = "telvo: Bad record number (MESSAGE.CTL holds no record: a message area's "
                   "control file starts with one; head -c 128 /dev/zero > MESSAGE.CTL makes one "
                   "for a new area): "},
      {.name = "MissingControlFile",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { host.Remove("GT/MAIN/MESSAGE.CTL"); },
       .status = 65,
       .errStart = "telvo: Bad record number (MESSAGE.CTL is missing: a message area's control "
                   "file starts with one record; head -c 128 /dev/zero > MESSAGE.CTL makes one "
                   "for a new area): "},
      {.name = "MissingMessageDirectory",
       .args = {"NOW", "123/045"},
       .setup = [](SampleHost& host) { host.Remove("GT/MAIN/GTMSGS"); },
       .status = 66,
       .errStart = "telvo: Path not found: "},
      {.name = "AJournalTheFilesDisagreeWith",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             LeaveAnUnfinishedMessage(host);
             const fs::path file = host.area() / "GTMSGS" / "00005.MES";
             WriteBytes(file, ReadBytes(file) + "\x18SOM8\r\nwritten by someone else\r\n");
           },
       .status = 65,
       .errStart = "telvo: Journal of an unfinished message disagrees with the base: 00005.MES"},
      {.name = "ARecordOfZeros",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             const fs::path file = host.area() / "MESSAGE.CTL";
             WriteBytes(file, ReadBytes(file) + std::string(128, '\0'));
           },
       .status = 65,
       .errStart = "telvo: Message base refused: the last record of MESSAGE.CTL holds message 0"},
      {.name = "MessageFileIsADirectory",
       .args = {"NOW", "123/045"},
       .setup =
           [](SampleHost& host) {
             host.Remove("GT/MAIN/GTMSGS/00005.MES");
             fs::create_directory(host.area() / "GTMSGS" / "00005.MES");
           },
       .status = 65,
       .errStart = "telvo: Message base refused: 00005.MES is not a regular file"},
      // The second message would take number 32767 + 1: the real run writes the first and stops.
      {.name = "BaseFullAtTheSecondRequest",
       .args = {"NOW", "123/045", "234/567"},
       .setup = [](SampleHost& host) { LastNumber(host, 32766); },
       .status = 65,
       .errStart = "telvo: Message base full: message number 32767 reached: ",
       .sameOutput = false},
  };
}

class DryRunErrors : public ::testing::TestWithParam<ErrorCase> {};

TEST_P(DryRunErrors, SameStatusAndWordsAndNothingWritten) {
  const ErrorCase& c = GetParam();
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  const Pair run(c.args, c.setup, c.env);

  EXPECT_EQ(run.dry.status, c.status) << run.dry.err;
  EXPECT_EQ(run.real.status, c.status) << run.real.err;
  const std::string dryFirst = Replaced(c.dryErrFirst, "{root}", run.dryHost.root());
  const std::string realFirst = Replaced(c.realErrFirst, "{root}", run.realHost.root());
  ASSERT_TRUE(run.dry.err.starts_with(dryFirst)) << run.dry.err;
  ASSERT_TRUE(run.real.err.starts_with(realFirst)) << run.real.err;
  const std::string realRest = run.real.err.substr(realFirst.size());
  EXPECT_TRUE(realRest.starts_with(c.errStart)) << run.real.err;
  EXPECT_EQ(run.AsReal(run.dry.err.substr(dryFirst.size())), realRest);
  if (c.sameOutput) {
    EXPECT_EQ(run.dry.out, run.real.out);
  }
  EXPECT_TRUE(PlainText(run.dry.out)) << run.dry.out;
  EXPECT_EQ(Snapshot(run.dryHost.drive.path()), run.dryBefore) << "the dry run changed the host";
}

INSTANTIATE_TEST_SUITE_P(Ends, DryRunErrors, ::testing::ValuesIn(ErrorCases()),
                         [](const ::testing::TestParamInfo<ErrorCase>& param) {
                           return param.param.name;
                         });

// The dry run as a pre-flight of a text list: it checks every line a pick can take (the first
// 1000), reports each that names no readable file, and ends with the status and report of the
// worst pick, which the real run also ends with when it picks that line (shown here with a list
// that holds only that line, so that the real run's pick is sure). Lines past the first 1000 are
// never picked, so never reported.
struct PreFlightCase {
  std::string name;
  std::vector<std::string> lines;  // of TELVO/TEXTS.LST
  std::vector<long> bad = {};      // the lines reported, from 1
  long picked = 0;                 // the line the dry run picks; 0: none reported, status 0
  int status = 0;
};

void PrintTo(const PreFlightCase& c, std::ostream* os) { *os << c.name; }

class DryRunPreFlight : public ::testing::TestWithParam<PreFlightCase> {};

TEST_P(DryRunPreFlight, ReportsEveryBadLineAndEndsWithTheWorstPick) {
  const PreFlightCase& c = GetParam();
  ASSERT_FALSE(FaketimeLibrary().empty()) << "libfaketimeMT.so.1 not found";
  const std::vector<std::string> args = {"NOW", "/T:TEXTS.LST", "123/045", "234/567", "345/077"};
  // Several dry runs: none may end otherwise, whatever the clock seeds.
  for (int attempt = 0; attempt < 5; ++attempt) {
    SampleHost dryHost;
    dryHost.Write("TELVO/TEXTS.LST", TextList(c.lines));
    const auto before = Snapshot(dryHost.drive.path());
    std::vector<std::string> dryArgs = {"--dry-run"};
    dryArgs.insert(dryArgs.end(), args.begin(), args.end());
    const RunResult dry =
        RunProgram(TELVO_BINARY, dryArgs, Pair::Env(dryHost, {}), dryHost.scratch.path());
    EXPECT_EQ(Snapshot(dryHost.drive.path()), before) << "the dry run changed the host";
    EXPECT_EQ(dry.status, c.status) << dry.err;
    const std::string list = dryHost.root() + "/TELVO/TEXTS.LST";
    std::size_t at = 0;
    for (const long number : c.bad) {
      const std::string start = "telvo: dry run: " + list + " line " + std::to_string(number) +
                                " names no readable file: ";
      ASSERT_EQ(dry.err.compare(at, start.size(), start), 0) << dry.err;
      at = dry.err.find('\n', at) + 1;
    }
    if (c.picked == 0) {
      EXPECT_EQ(dry.err, "");
      continue;
    }
    const std::string lines = std::to_string(std::min<std::size_t>(c.lines.size(), 1000));
    const std::string summary =
        "telvo: dry run: " + std::to_string(c.bad.size()) + " of " + lines + " lines of " + list +
        (c.bad.size() == 1 ? " names" : " name") +
        " no readable file; the real run picks a line at random for each request, so this dry "
        "run picks line " +
        std::to_string(c.picked) + " and ends as the real run would with it\n";
    ASSERT_EQ(dry.err.compare(at, summary.size(), summary), 0) << dry.err;
    const std::string report = dry.err.substr(at + summary.size());

    // The real run that picks that line ends alike, with nothing written.
    SampleHost realHost;
    realHost.Write("TELVO/TEXTS.LST", TextList({c.lines[static_cast<std::size_t>(c.picked - 1)]}));
    const auto realBefore = Snapshot(realHost.drive.path());
    const RunResult real =
        RunProgram(TELVO_BINARY, args, Pair::Env(realHost, {}), realHost.scratch.path());
    EXPECT_EQ(real.status, c.status) << real.err;
    EXPECT_EQ(Replaced(report, dryHost.root(), realHost.root()), real.err);
    EXPECT_EQ(Snapshot(realHost.drive.path()), realBefore);
  }
}

std::vector<PreFlightCase> PreFlightCases() {
  const std::string good = "C:\\TELVO\\REQ1.TXT";
  std::vector<std::string> thousand(1000, good);
  thousand.push_back("C:\\TELVO\\PAST.TXT");  // line 1001: never picked
  return {
      {.name = "EveryLineReads", .lines = {good, good}},
      {.name = "OneOfTwoMissing",
       .lines = {good, "C:\\TELVO\\GONE.TXT"},
       .bad = {2},
       .picked = 2,
       .status = 66},
      {.name = "AnEmptyLineAndAMissingFile",
       .lines = {good, "", good, "C:\\TELVO\\GONE.TXT"},
       .bad = {2, 4},
       .picked = 2,
       .status = 66},
      {.name = "ALineTooLongAndAMissingFile",
       .lines = {std::string(70000, 'x'), good, "C:\\NO\\WHERE.TXT"},
       .bad = {1, 3},
       .picked = 3,
       .status = 66},
      {.name = "ALineTooLong",
       .lines = {good, std::string(70000, 'x')},
       .bad = {2},
       .picked = 2,
       .status = 65},
      {.name = "ADirectory", .lines = {"C:\\TELVO", good}, .bad = {1}, .picked = 1, .status = 66},
      {.name = "PastTheFirstThousand", .lines = thousand},
  };
}

INSTANTIATE_TEST_SUITE_P(TextLists, DryRunPreFlight, ::testing::ValuesIn(PreFlightCases()),
                         [](const ::testing::TestParamInfo<PreFlightCase>& param) {
                           return param.param.name;
                         });

}  // namespace
}  // namespace telvo::test
