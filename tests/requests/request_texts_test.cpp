// The three request texts as they land in the message file, against the golden messages in
// tests/requests/golden (code page 437 bytes), and the request texts that would fool the host's
// reading of the message base, refused.
#include "requests/request_texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/update_file.h"
#include "requests/message_journal.h"
#include "requests/send_request.h"
#include "requests/tagline.h"
#include "support/host_files.h"
#include "support/temp_dir.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;
using test::NodeLine;
using test::RaisedBy;

const std::string kEarlier = "\x18SOM6\r\nmessage 47\r\n";  // the last whole message, slot 6

// Gives the bytes of a whole expected message, from its start line to its last line end, so a test
// with it also pins the CRs, the slot digit and every code page 437 byte.
std::string Golden(const std::string& name) {
  return test::ReadBytes(std::filesystem::path(TELVO_REQUESTS_DATA) / "golden" / name);
}

std::string Data(const std::string& name) {
  return (std::filesystem::path(TELVO_REQUESTS_DATA) / name).string();
}

// The board name comes from node-list columns 41 to 61, which hold only 21 characters, so longer
// names come from a sysop.bbs of 418 lines.
void SetBoardName(const HostFiles& host, const std::string& boardName) {
  std::vector<std::string> lines(417, "KEY=VALUE");
  lines.push_back("BOARDNAME=\"" + boardName + "\"");
  host.dir.Write("sysop.bbs", test::DosLines(lines));
}

TEST(StandardText, BoxForBoardNamesOfEveryLength) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "standard_board0.mes"},
      {"Night Owl", "standard_board9.mes"},
      {"The Thirty-Eight Character Board Name!", "standard_board38.mes"},
      {"The Forty-Five Character Board Name Goes Past", "standard_board45.mes"},
  };
  for (const auto& [board, golden] : cases) {
    HostFiles host;
    test::FrozenClock clock(2026, 12, 21, 13, 45);
    SetBoardName(host, board);
    host.WriteNodeList({NodeLine("123/456", "Night Owl", "Jane Doe")});  // target not listed
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(run.boardName, board);
    EXPECT_EQ(host.MessageBytes("00005.MES"), Golden(golden)) << golden;
  }
}

TEST(StandardText, GreetsTheReceiversFirstName) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("standard_john.mes"));
}

TEST(StandardText, GreetingNames) {
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"Systems Admin", "  G'day Systems,\r\n"},  // only "System" itself becomes Sysop
      {"System", "  G'day Sysop,\r\n"},
      {"Cher", "  G'day Cher,\r\n"},
  };
  for (const auto& [sysop, greeting] : cases) {
    HostFiles host;
    host.WriteNodeList({NodeLine("123/045", "Harbour Lights", sysop)});
    RunContext run = MakeRun(host);
    RequestWriter writer;
    test::SendNow(writer, run, "123/045", "");
    EXPECT_EQ(host.MessageBytes("00005.MES").substr(9, greeting.size()), greeting) << sysop;
  }
}

TEST(BoxLine, CentresInThirtyEightColumns) {
  // 38 - 9 = 29 spare columns are split into 14 on the left and 15 on the right: an odd column
  // goes to the right.
  EXPECT_EQ(BoxLine("Night Owl"),
            " \xB3" + std::string(14, ' ') + "Night Owl" + std::string(15, ' ') + "\xB3\xB0\xB0");
  EXPECT_EQ(BoxLine(""), " \xB3" + std::string(38, ' ') + "\xB3\xB0\xB0");
  EXPECT_EQ(BoxLine(std::string(38, 'x')), " \xB3" + std::string(38, 'x') + "\xB3\xB0\xB0");
  // The 7 characters beyond 38 are dropped, so the right border stays in its column.
  EXPECT_EQ(BoxLine(std::string(45, 'y')), BoxLine(std::string(38, 'y')));
  for (const std::string& line : StandardBox("Night Owl")) EXPECT_EQ(line.size(), 75u);
}

TEST(PickedText, CopiesTheFileWithDosLineEnds) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kText;
  test::SendNow(writer, run, "123/045", Data("picked_source.txt"));
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

TEST(PickedText, EmptyFileGivesOnlyTheFrame) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("empty.txt", "");
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kText;
  test::SendNow(writer, run, "123/045", host.host() + "/empty.txt");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked_empty.mes"));
}

TEST(OwnText, CopiesTelvoMsgFromTheOwnDirectory) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("OWN/telvo.msg", test::ReadBytes(Data("picked_source.txt")));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

TEST(OwnText, ListModeWithoutARequestTextUsesTelvoMsg) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("OWN/TELVO.MSG", test::ReadBytes(Data("picked_source.txt")));
  RunContext run = MakeRun(host);
  RequestWriter writer;
  run.mode = RunMode::kList;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), Golden("picked.mes"));
}

// What the reading rules make of a text, written the way the copy writes it: each line (CR LF,
// CR, or a LF alone ends it; NULs dropped; Ctrl-Z ends the text) followed by CR LF.
std::string AsDosLines(const std::string& text) {
  std::string out;
  bool inLine = false;
  for (std::size_t at = 0; at < text.size() && text[at] != '\x1A'; ++at) {
    const char c = text[at];
    if (c == '\r' || c == '\n') {
      out += "\r\n";
      inLine = false;
      // The LF of a CR LF, NULs between them dropped, belongs to the CR.
      if (c == '\r') {
        std::size_t next = at + 1;
        while (next < text.size() && text[next] == '\0') ++next;
        if (next < text.size() && text[next] == '\n') at = next;
      }
    } else if (c != '\0') {
      out += c;
      inLine = true;
    }
  }
  if (inLine) out += "\r\n";
  return out;
}

struct Copied {
  std::string text;  // what the message file receives
  bool readsAsUtf8 = false;
};

// Copies source through a journal, as a real request does, into a new file; what it holds.
Copied CopyThroughJournal(const std::string& source) {
  test::TempDir dir;
  const std::string sourcePath = dir.Write("source.txt", source).string();
  JournalWriter journal(dir.str() + "/TELVO.JNL");
  journal.BeginMessage(JournalPlan{});
  MessageSink sink;
  sink.file = &journal;
  LineReader reader(sourcePath);
  Copied copied;
  copied.readsAsUtf8 = WriteCopiedText(reader, sink, "\x18SOM7", "1.05", 2026);
  journal.EndMessage();
  journal.Finish();
  UpdateFile file(dir.str() + "/00005.MES", Access::kCreate);
  journal.CopyTextTo(0, file);
  file.Close();
  copied.text = test::ReadBytes(dir.path() / "00005.MES");
  return copied;
}

// Texts longer than one piece (64 KiB) are gathered and written in runs of lines: what lands is
// still exactly the text's lines, wherever lines, line ends and runs fall.
TEST(CopiedText, LongTextsLandLineForLine) {
  std::string shortLines;
  for (int i = 0; shortLines.size() < 300000; ++i) {
    shortLines += "line " + std::to_string(i) + (i % 7 == 0 ? "\n" : i % 11 == 0 ? "\r" : "\r\n");
    if (i % 13 == 0) shortLines += '\0';
  }
  const std::string piece(65536, 'p');
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"short lines of every ending", shortLines},
      {"a line of a piece", piece + "\r\nnext\r\n"},
      {"a line a byte short of a piece", piece.substr(1) + "\r\nnext"},
      {"a line a byte past a piece", piece + "q\rnext\n"},
      {"a line of three pieces and more, NULs in it",
       piece + '\0' + piece + "\r\0\nafter\r\n" + piece + piece + "x"},
      {"short lines then a long one", shortLines + piece + piece + "\r\n" + shortLines},
      {"a Ctrl-Z past the first runs", shortLines + "\x1A" + "never copied\r\n"},
      {"the last line without its end", shortLines + "the end"},
  };
  const std::string closing = "\r\n.GL\r\n\r\n" + Tagline("1.05", 2026) + "\r\n";
  for (const auto& c : cases) {
    const Copied copied = CopyThroughJournal(c.text);
    EXPECT_TRUE(copied.text == "\x18SOM7\r\n" + AsDosLines(c.text) + closing) << c.name;
    EXPECT_FALSE(copied.readsAsUtf8) << c.name;
  }
}

// A text reads as UTF-8 when all of it is well-formed UTF-8 with a character beyond ASCII; a
// character split between the pieces of a long line still counts, one cut by a line's end does
// not, and one bad byte after any stretch of ASCII spoils it.
TEST(CopiedText, ReadsAsUtf8WhereverItsCharactersFall) {
  const std::string piece(65536, 'a');
  const std::string e = "\xC3\xA9";  // é
  struct Case {
    std::string name;
    std::string text;
    bool utf8;
  };
  std::vector<Case> cases = {
      {"ASCII only", "plain text\r\nof two lines\r\n", false},
      {"code page 437 box characters", "\xDA\xC4\xBF\r\n\xB3 box \xB3\r\n", false},
      {"an e acute", "caf" + e + "\r\n", true},
      {"split between two pieces", piece.substr(1) + e + "\r\n", true},
      {"four bytes split between pieces", piece.substr(2) + "\xF0\x9F\x98\x80" + "\r\n", true},
      {"cut by a line's end", "caf\xC3\r\n\xA9\r\n", false},
      {"cut by the text's end", "caf\xC3", false},
      {"a bad byte after long ASCII", e + "\r\n" + piece + piece + "\x80\r\n", false},
      {"a bad byte after many short lines", e + std::string(20000, '\n') + "\xFF", false},
      {"an overlong form", "\xC0\xAF\r\n", false},
  };
  // Beyond ASCII at every place of an eight-byte word and its neighbours.
  for (std::size_t at = 0; at < 18; ++at) {
    cases.push_back({"e acute at " + std::to_string(at),
                     std::string(at, 'x') + e + std::string(17 - at, 'y'), true});
    cases.push_back({"a lone continuation byte at " + std::to_string(at),
                     e + std::string(at, 'x') + "\x80" + std::string(17 - at, 'y'), false});
  }
  // Stretches of characters beyond ASCII of every length against the eight-byte words, whole or
  // with their last character cut short by the ASCII after them.
  for (std::size_t count = 1; count <= 12; ++count) {
    std::string stretch;
    for (std::size_t i = 0; i < count; ++i) stretch += "\xD0\xAF";  // Cyrillic Ya
    cases.push_back({std::to_string(count) + " characters", "ab" + stretch + "cd", true});
    cases.push_back({std::to_string(count) + " characters, the last cut short",
                     "ab" + stretch + "\xD0" + "cd", false});
  }
  for (const Case& c : cases) {
    const Copied copied = CopyThroughJournal(c.text);
    EXPECT_EQ(copied.readsAsUtf8, c.utf8) << c.name;
  }
}

std::string WithSlot(std::string message, char slot) {
  // The digit is the fifth byte, after 0x18, S, O and M. The message is taken by value, so the
  // caller's golden stays unchanged for further comparisons.
  message[4] = slot;
  return message;
}

TEST(MessageFile, TwoRequestsInOneRunAppendToTheSameFile) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  const std::string earlier = "\x18SOM0\r\nan earlier message\r\n";
  host.dir.Write("MAIN/GTMSGS/00005.MES", earlier);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  test::SendNow(writer, run, "123/045", "");
  const std::string john = Golden("standard_john.mes");
  EXPECT_EQ(host.MessageBytes("00005.MES"), earlier + john + WithSlot(john, '8'));
}

TEST(MessageFile, AppendingOverwritesACtrlZAtTheEnd) {
  HostFiles host;
  test::FrozenClock clock(2026, 12, 21, 13, 45);
  host.dir.Write("MAIN/GTMSGS/00005.MES", "old\r\n\x1A");
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  EXPECT_EQ(host.MessageBytes("00005.MES"), "old\r\n" + Golden("standard_john.mes"));
}

// A request text must not open a message of its own: the host would take that line for the
// start of another message, and the repair for a leftover.
TEST(RequestTextSafety, RefusedTextsLeaveTheBaseUntouched) {
  struct Case {
    const char* name;
    std::string text;  // written to picked.txt; "<message file>" names 00005.MES itself
    std::string words;
  };
  const Case cases[] = {
      {"forged start of message", "Dear Sysop,\r\n\x18SOM3\r\nmore\r\n",
       "Request text holds a start-of-message line"},
      {"forged at the very start", "\x18SOMx", "Request text holds a start-of-message line"},
      {"forged past the first runs of lines", std::string(100000, '\n') + "\x18SOM2\r\n",
       "Request text holds a start-of-message line"},
      {"forged with a NUL, which is dropped", std::string("\x18S") + '\0' + "OM1\r\n",
       "Request text holds a start-of-message line"},
      {"the message file itself", "<message file>",
       "Request text is the message file being written"},
  };
  for (const Case& c : cases) {
    HostFiles host;
    const std::string messageFile = (host.messages() / "00005.MES").string();
    test::WriteBytes(messageFile, kEarlier);
    std::string picked = messageFile;
    if (c.text != "<message file>") picked = host.dir.Write("picked.txt", c.text).string();
    const std::string control = host.ControlBytes();
    RunContext run = MakeRun(host);
    RequestWriter writer;
    run.mode = RunMode::kText;
    const RunError error = RaisedBy([&] { test::SendNow(writer, run, "123/045", picked); });
    EXPECT_EQ(error.words, c.words) << c.name;
    EXPECT_EQ(error.status, kExitDataErr) << c.name;
    EXPECT_EQ(host.ControlBytes(), control) << c.name;
    EXPECT_EQ(host.MessageBytes("00005.MES"), kEarlier) << c.name;
  }
}

}  // namespace
}  // namespace telvo
