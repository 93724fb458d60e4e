// telvo --check on build/telvo as a sysop runs it, on copies of the sample host: the lines it
// prints for a whole base and for damaged ones, the areas it takes from GTMDIR.BBS or the command
// line, the errors of missing inputs and their statuses, plain output on a terminal, and that it
// leaves every byte of the host as it was.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <functional>

#include "e2e/e2e_host.h"
#include "platform/files/record_file.h"
#include "requests/message_journal.h"
#include "run/program_options.h"

namespace telvo::test {
namespace {

// The environment of a check: the host's directory and drive C:, and no OMBPATH.
EnvChanges CheckEnvironment(const SampleHost& host) {
  return {
      {"GTPATH", host.gt().string()}, {"TELVO_DRIVE_C", host.root()}, {"OMBPATH", std::nullopt}};
}

std::string Main(const SampleHost& host) { return host.area().string(); }
std::string Control(const SampleHost& host) { return Main(host) + "/MESSAGE.CTL"; }
// A .MES file covers ten message numbers, one for each slot digit: file n, slot s holds message (n
// - 1) * 10 + s + 1. 00005.MES therefore covers 41 to 50, and message 48 is its slot 7, which the
// cases below rely on.
std::string Mes5(const SampleHost& host) { return Main(host) + "/GTMSGS/00005.MES"; }
std::string Journal(const SampleHost& host) { return Main(host) + "/TELVO.JNL"; }

// The expected line for the untouched main area. The 47 is the record count of the sample host, so
// a change to the sample has to be carried into this line, the offsets 845 and 6016 and the
// journal plan.
std::string WholeMain(const SampleHost& host) {
  return "Message area 01 (" + Main(host) + "): 47 records, whole\n";
}
// The seed record counts as a record although no text belongs to it, hence "1 record" for an area
// without messages.
std::string WholeLocal(const SampleHost& host) {
  return "Message area 02 (" + host.gt().string() + "/LOCAL): 1 record, whole\n";
}

// The second area of the sample's GTMDIR.BBS, C:\GT\LOCAL, as an empty base: the seed record
// alone and an empty GTMSGS.
void AddLocalArea(const SampleHost& host) {
  // One record is 128 bytes. All zeros is accepted here, where it is the first and only record;
  // the same bytes as record 48 are a disagreement (see RecordOfZeros).
  host.Write("GT/LOCAL/MESSAGE.CTL", std::string(128, '\0'));
  fs::create_directories(host.gt() / "LOCAL" / "GTMSGS");
}

// A whole journal of a run that was entering message 48, and the first bytes of its text in
// 00005.MES: what a run killed while it copied the text leaves.
void LeaveJournalOf48(const SampleHost& host) {
  // The text is 15 bytes: 7 for the start-of-message line with its line end, 6 for "Hello," and 2
  // for the last line end. Slot 7 in file 5 makes it message 48.
  const std::string text = "\x18SOM7\r\nHello,\r\n";
  JournalPlan plan;
  plan.number = 48;
  plan.messageFileName = "00005.MES";
  // The control file still has its 47 records, so the run is shown as stopped before record 48 was
  // added.
  plan.controlLength = 47 * kRecordSize;
  // The message number sits at offset 1 of a record, low byte first; 48 fits in the low byte.
  plan.record[1] = 48;
  // The size has to be read before the partial text is appended below, because the journal
  // describes the file as it was before message 48. Text goes at the old end, so appendAt equals
  // that length.
  plan.messageLength = static_cast<off_t>(fs::file_size(Mes5(host)));
  plan.appendAt = plan.messageLength;
  JournalWriter journal(Journal(host));
  journal.BeginMessage(plan);
  journal.Write(text);
  journal.EndMessage();
  journal.Finish();
  // Nine of the 15 bytes arrive: the whole start-of-message line and "He". They match the
  // beginning of the journalled text, which is why the check can report that the files agree with
  // the journal.
  WriteBytes(Mes5(host), ReadBytes(Mes5(host)) + text.substr(0, 9));
}

// One run of the check and everything expected of it. The members are functions of the host
// because its paths are known only once a test has made its copy. Cases set them with designated
// initializers, which must follow the order of declaration here. A case that sets prepare replaces
// AddLocalArea and has to call it itself if it needs area 02; args has no default, so each case
// must supply it.
struct CheckCase {
  std::string name;
  std::function<void(const SampleHost&)> prepare = AddLocalArea;
  std::function<std::vector<std::string>(const SampleHost&)> args;
  // Changes the environment after CheckEnvironment has filled it in, so a case states only what
  // differs.
  std::function<void(const SampleHost&, EnvChanges&)> environment = [](const SampleHost&,
                                                                       EnvChanges&) {};
  // In the cases below 0 goes with a whole base, with or without notes, 65 with any disagreement,
  // 66 with an input that cannot be found and 78 with GTPATH not set.
  int status = 0;
  std::function<std::string(const SampleHost&)> out = [](const SampleHost&) { return ""; };
  std::function<std::string(const SampleHost&)> err = [](const SampleHost&) { return ""; };
};

// GoogleTest finds this by argument-dependent lookup and names the case in its messages; without
// it a failure would dump the raw bytes of the struct.
void PrintTo(const CheckCase& c, std::ostream* os) { *os << c.name; }

std::vector<CheckCase> Cases() {
  return {
      {.name = "EveryAreaOfGtmdir",
       .args = [](const SampleHost&) { return std::vector<std::string>{"--check"}; },
       .out =
           [](const SampleHost& host) {
             return WholeMain(host) + WholeLocal(host) + "Checked 2 message areas: whole\n";
           }},
      {.name = "AreaByNumber",
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "02"};
           },
       .out =
           [](const SampleHost& host) {
             return WholeLocal(host) + "Checked 1 message area: whole\n";
           }},
      {.name = "AreaByDosPathWithoutGtpath",
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "C:\\gt\\main"};
           },
       .environment = [](const SampleHost&, EnvChanges& env) { env["GTPATH"] = std::nullopt; },
       .out =
           [](const SampleHost& host) {
             // No area number appears, since the area was given as a path and GTPATH is unset. The
             // lower-case DOS path is reported in the spelling the directory has on disk.
             return "Message area " + Main(host) + ": 47 records, whole\n" +
                    "Checked 1 message area: whole\n";
           }},
      {.name = "EachDirectoryOnce",
       .args =
           [](const SampleHost& host) {
             // Three spellings of one directory: its number, its Linux path and its DOS path. It
             // is checked and counted once, and the line carries the number because that spelling
             // came first.
             return std::vector<std::string>{"--check", "01", Main(host), "C:\\GT\\MAIN"};
           },
       .out =
           [](const SampleHost& host) {
             return WholeMain(host) + "Checked 1 message area: whole\n";
           }},
      {.name = "OptionsBeforeAndDoubleDash",  // --quiet: the findings only (here none)
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--quiet", "--check", "--", "01"};
           },
       .out = [](const SampleHost&) { return std::string(); }},
      {.name = "AreaOfGtmdirNotThere",
       .prepare = [](const SampleHost& host) { fs::remove_all(host.gt() / "LOCAL"); },
       .args = [](const SampleHost&) { return std::vector<std::string>{"--check"}; },
       .status = 65,
       .out =
           [](const SampleHost& host) {
             // A directory that GTMDIR.BBS lists but the disk lacks is a finding, status 65, and
             // the other area is still checked. A missing directory named on the command line is
             // an input error instead (NoSuchDirectory, status 66).
             return WholeMain(host) + host.gt().string() +
                    "/LOCAL at offset 0: no such directory\n" + "Message area 02 (" +
                    host.gt().string() + "/LOCAL): 0 records, 1 disagreement\n" +
                    "Checked 2 message areas: 1 disagreement\n";
           }},
      {.name = "RecordOfZeros",
       .prepare =
           [](const SampleHost& host) {
             AddLocalArea(host);
             WriteBytes(Control(host), ReadBytes(Control(host)) + std::string(128, '\0'));
           },
       .args = [](const SampleHost&) { return std::vector<std::string>{"--check"}; },
       .status = 65,
       .out =
           [](const SampleHost& host) {
             // The 47 good records fill 47 * 128 = 6016 bytes, so the added one starts at offset
             // 6016. It is counted in the 48 records although it is faulty.
             return Control(host) + " at offset 6016: record 48 is all zeros: no message number\n" +
                    "Message area 01 (" + Main(host) + "): 48 records, 1 disagreement\n" +
                    WholeLocal(host) + "Checked 2 message areas: 1 disagreement\n";
           }},
      {.name = "TextWithoutRecordAndFifo",
       .prepare =
           [](const SampleHost& host) {
             WriteBytes(Mes5(host), ReadBytes(Mes5(host)) + "\x18SOM7\r\nleft\r\n");
             // Opening a FIFO for reading normally blocks until a writer comes, so a check that
             // opened this one could hang. ASSERT_EQ is allowed here because prepare returns void.
             ASSERT_EQ(mkfifo((Main(host) + "/GTMSGS/00006.MES").c_str(), 0600), 0);
           },
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "01"};
           },
       .status = 65,
       .out =
           [](const SampleHost& host) {
             // The file was 845 bytes long before the text was appended, so that is the offset of
             // the stray message. Each finding counts by itself, and the area line gives the sum.
             return Mes5(host) +
                    " at offset 845: the text of message 48 (slot 7) has no record in "
                    "MESSAGE.CTL\n" +
                    Main(host) +
                    "/GTMSGS/00006.MES at offset 0: not a regular file (never opened)\n" +
                    "Message area 01 (" + Main(host) + "): 47 records, 2 disagreements\n" +
                    "Checked 1 message area: 2 disagreements\n";
           }},
      {.name = "JournalLeftBehind",
       .prepare = LeaveJournalOf48,
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "01"};
           },
       .status = 65,
       .out =
           [](const SampleHost& host) {
             // The killed run gives two findings, the journal first and then the partial text that
             // has no record. The check only announces the rollback; the files stay as they are,
             // which the snapshot comparison confirms.
             return Journal(host) +
                    " at offset 0: left by a run that died entering message 48; the files agree "
                    "with it: the next run rolls message 48 back\n" +
                    Mes5(host) +
                    " at offset 845: the text of message 48 (slot 7) has no record in "
                    "MESSAGE.CTL\n" +
                    "Message area 01 (" + Main(host) + "): 47 records, 2 disagreements\n" +
                    "Checked 1 message area: 2 disagreements\n";
           }},
      {.name = "HalfWrittenJournalIsANote",
       .prepare = [](const SampleHost& host) { WriteBytes(Journal(host), "TELVOJNL\x01"); },
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "01"};
           },
       .out =
           [](const SampleHost& host) {
             // The 9 bytes are the eight letters and the byte 01. A note is counted apart from
             // disagreements, so the area is still whole and the status stays 0.
             return Journal(host) +
                    " at offset 0: note: 9 bytes of a journal that was never completely "
                    "written; the next run ignores it\n" +
                    "Message area 01 (" + Main(host) + "): 47 records, whole, 1 note\n" +
                    "Checked 1 message area: whole, 1 note\n";
           }},
      {.name = "EmptiedJournalBetweenMessagesSaysNothing",
       .prepare =
           [](const SampleHost& host) {
             WriteBytes(Journal(host), std::string(8, '\0') + "\x01\0\0\0" + std::string(400, 'x'));
           },
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "01"};
           },
       .out =
           [](const SampleHost& host) {
             return "Message area 01 (" + Main(host) + "): 47 records, whole\n" +
                    "Checked 1 message area: whole\n";
           }},
      {.name = "ControlCharactersOfAPathAsGlyphs",
       .prepare =
           [](const SampleHost& host) {
             // The 129 bytes are one whole seed record and one byte more, so the stray byte is
             // reported at offset 128. The directory name holds the escape sequence that clears a
             // terminal's screen.
             host.Write("GT/A\x1b[2J/MESSAGE.CTL", std::string(128, '\0') + "x");
             fs::create_directories(host.gt() / "A\x1b[2J" / "GTMSGS");
           },
       .args =
           [](const SampleHost& host) {
             return std::vector<std::string>{"--check", host.gt().string() + "/A\x1b[2J"};
           },
       .status = 65,
       .out =
           [](const SampleHost& host) {
             // The bytes E2 86 90 are the UTF-8 form of the left arrow, the code page 437 glyph
             // for 1B hex. Printed raw, the path would act on the sysop's terminal instead of
             // being shown.
             const std::string shown = host.gt().string() + "/A\xE2\x86\x90[2J";
             return shown +
                    "/MESSAGE.CTL at offset 128: a part of a record, 1 byte: the file's 129 bytes "
                    "are not a whole number of 128-byte records\n" +
                    "Message area " + shown + ": 1 record, 1 disagreement\n" +
                    "Checked 1 message area: 1 disagreement\n";
           }},
      {.name = "GtpathMissing",
       .args = [](const SampleHost&) { return std::vector<std::string>{"--check"}; },
       .environment = [](const SampleHost&, EnvChanges& env) { env["GTPATH"] = std::nullopt; },
       .status = 78,
       .err =
           [](const SampleHost&) {
             return std::string(
                 "telvo: Environment variable not set: GTPATH (set it to the host package's "
                 "directory)\n");
           }},
      {.name = "GtpathMissingForAnAreaNumber",
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "01"};
           },
       .environment = [](const SampleHost&, EnvChanges& env) { env["GTPATH"] = ""; },
       .status = 78,
       .err =
           [](const SampleHost&) {
             // An area number can only be looked up through GTMDIR.BBS, so it needs GTPATH just as
             // a check of every area does; a path does not.
             return std::string(
                 "telvo: Environment variable not set: GTPATH (set it to the host package's "
                 "directory)\n");
           }},
      {.name = "GtmdirMissing",
       .prepare = [](const SampleHost& host) { host.Remove("GT/GTMDIR.BBS"); },
       .args = [](const SampleHost&) { return std::vector<std::string>{"--check"}; },
       .status = 66,
       .err =
           [](const SampleHost& host) {
             return "telvo: File not found: " + host.gt().string() + "/GTMDIR.BBS\n";
           }},
      {.name = "NoSuchAreaNumber",
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "07"};
           },
       .status = 66,
       .err =
           [](const SampleHost& host) {
             return "telvo: No message area 07: " + host.gt().string() + "/GTMDIR.BBS\n";
           }},
      {.name = "NoSuchDirectory",
       .args =
           [](const SampleHost& host) {
             // The valid area 01 comes first, yet the case keeps the default of empty standard
             // output: the arguments are all resolved before any area is reported.
             return std::vector<std::string>{"--check", "01", host.gt().string() + "/NOPE"};
           },
       .status = 66,
       .err =
           [](const SampleHost& host) {
             return "telvo: Path not found: " + host.gt().string() + "/NOPE\n";
           }},
      {.name = "DriveNotMapped",
       .args =
           [](const SampleHost&) {
             return std::vector<std::string>{"--check", "D:\\GT"};
           },
       .status = 66,
       .err =
           [](const SampleHost&) {
             // CheckEnvironment maps drive C only. The message keeps the DOS path as typed, since
             // there is no directory to translate it to, and names the variable that would map the
             // drive.
             return std::string(
                 "telvo: Path not found: D:\\GT (drive not mapped: set TELVO_DRIVE_D)\n");
           }},
      {.name = "HelpAfterCheck",
       .args =
           [](const SampleHost&) {
             // Help wins although --check comes before it, and no area is checked. The expected
             // text comes from the program's own HelpText(), so rewording the help needs no change
             // here.
             return std::vector<std::string>{"--check", "--help"};
           },
       .out = [](const SampleHost&) { return HelpText(); }},
  };
}

class CheckTest : public ::testing::TestWithParam<CheckCase> {};

// Each case gets its own copy of the host, so damage done by one cannot reach another.
TEST_P(CheckTest, LinesStatusAndHostUnchanged) {
  const CheckCase& c = GetParam();
  SampleHost host;
  c.prepare(host);
  EnvChanges env = CheckEnvironment(host);
  c.environment(host, env);
  // Taken after prepare, so the damage a case does on purpose is part of the starting state and
  // only changes made by the run can show up as a difference.
  const auto before = Snapshot(host.drive.path());

  const RunResult result = RunProgram(TELVO_BINARY, c.args(host), env, host.scratch.path());

  EXPECT_EQ(result.status, c.status) << result.err;
  EXPECT_EQ(result.out, c.out(host));
  EXPECT_EQ(result.err, c.err(host));
  EXPECT_EQ(Snapshot(host.drive.path()), before);
}

INSTANTIATE_TEST_SUITE_P(Check, CheckTest, ::testing::ValuesIn(Cases()),
                         [](const ::testing::TestParamInfo<CheckCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores here and
                           // needs each name to be unique. A test is then called, for instance,
                           // Check/CheckTest.LinesStatusAndHostUnchanged/RecordOfZeros.
                           return param.param.name;
                         });

// On a terminal the check prints its plain lines and takes no screen: no escape sequence.
TEST(CheckRun, OnATerminalPrintsPlainLines) {
  SampleHost host;
  // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test process.
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  ASSERT_GE(master, 0);
  ASSERT_EQ(grantpt(master), 0);
  // The slave side cannot be opened until the master has been unlocked, so this has to come before
  // the run.
  ASSERT_EQ(unlockpt(master), 0);
  // ptsname returns a static buffer that a later call may overwrite; the string keeps a copy.
  const std::string slave = ptsname(master);

  const RunResult result = RunProgram(TELVO_BINARY, {"--check", "01"}, CheckEnvironment(host),
                                      host.scratch.path(), slave);

  // The output has to be read before the master is closed, as closing it discards whatever is
  // still waiting.
  const std::string shown = DrainTerminal(master);
  close(master);
  EXPECT_EQ(result.status, 0) << result.err;
  // The terminal turns each line feed into CR LF on output. Comparing the entire text also rules
  // out any escape sequence before, between or after the lines.
  EXPECT_EQ(shown, "Message area 01 (" + Main(host) + "): 47 records, whole\r\n" +
                       "Checked 1 message area: whole\r\n");
}

// A message file, control file or journal that is a FIFO is reported without ever being opened:
// strace shows no open of any of them.
TEST(CheckRun, NeverOpensAFifo) {
  const char* const strace = "/usr/bin/strace";
  if (access(strace, X_OK) != 0) GTEST_SKIP() << "strace is not installed";
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "sanitizer runtimes do not run under ptrace";
#endif
  SampleHost host;
  const std::string fifo = Main(host) + "/GTMSGS/00006.MES";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(Journal(host).c_str(), 0600), 0);
  const std::string local = host.gt().string() + "/LOCAL/MESSAGE.CTL";
  fs::create_directories(host.gt() / "LOCAL" / "GTMSGS");
  // mkfifo fails when the name already exists, so a control file of the sample has to go first;
  // removing one that is not there is no error.
  fs::remove(local);
  ASSERT_EQ(mkfifo(local.c_str(), 0600), 0);
  const std::string log = host.scratch.str() + "/strace.log";

  const RunResult result =
      RunProgram(strace,
                 {"-f", "--seccomp-bpf", "-qq", "-e", "trace=open,openat,openat2", "-o", log,
                  TELVO_BINARY, "--check"},
                 CheckEnvironment(host), host.scratch.path());

  EXPECT_EQ(result.status, 65) << result.err;
  const std::string opens = ReadBytes(log);
  // Without this check an empty or failed trace would pass the loop below, which only looks for
  // names that must be absent.
  EXPECT_NE(opens.find("00005.MES"), std::string::npos) << opens;  // the trace sees the opens
  for (const std::string& name : {fifo, Journal(host), local}) {
    EXPECT_EQ(opens.find(name), std::string::npos) << name;
  }
}

// Lines that cannot be written end the check with the output error, as every output does.
TEST(CheckRun, OutputOnAFullDiskIsAnOutputError) {
  // Writes to /dev/full fail with "no space left on device", which stands in for a full disk. The
  // output error decides the status, whatever the check found in the areas.
  SampleHost host;
  const RunResult result = RunProgram(TELVO_BINARY, {"--check"}, CheckEnvironment(host),
                                      host.scratch.path(), "/dev/full");
  EXPECT_EQ(result.status, 74);
  EXPECT_EQ(result.err, "telvo: Disk full: standard output\n");
}

}  // namespace
}  // namespace telvo::test
