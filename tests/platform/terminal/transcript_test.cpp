// The lines of a run without a screen: code page 437 as UTF-8 with control characters replaced,
// standard output where there is no terminal, and texts that mix UTF-8 paths with code page 437
// bytes from host files.
#include "platform/terminal/transcript.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "platform/terminal/cp437.h"
#include "platform/terminal/held_stderr.h"
#include "platform/terminal/presenter.h"
#include "platform/terminal/screen_presence.h"

namespace telvo {
namespace {

TEST(PrintableText, KeepsUtf8AndMapsEverythingElseToGlyphs) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           Case{"plain /srv/gt/NODELIST.BBS", "plain /srv/gt/NODELIST.BBS"},
           Case{"/home/jos\xC3\xA9/gt", "/home/jos\xC3\xA9/gt"},  // é in UTF-8 stays
           Case{"a\x1B[2J", "a\xE2\x86\x90[2J"},                  // ESC shows as ←
           Case{"\x7F", "\xE2\x8C\x82"},                          // DEL shows as ⌂
           Case{"\x9B"
                "2J",
                "\xC2\xA2"
                "2J"},                                // a lone 9B is CP437 ¢
           Case{"\xC2\x9B", "\xE2\x94\xAC\xC2\xA2"},  // UTF-8 CSI (C1): ┬¢
           Case{"\x82", "\xC3\xA9"},                  // CP437 é
           Case{"\xE2\x82", "\xCE\x93\xC3\xA9"},      // cut sequence: Γé
           Case{"\xC0\xAF", "\xE2\x94\x94\xC2\xBB"},  // overlong: └»
           Case{std::string(1, '\0'), " "},           // NUL shows as a blank
       }) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
  }
}

TEST(PrintableText, InvisibleAndBidirectionalCharactersShowAsEscapes) {
  struct Case {
    std::string text;
    std::string shown;
  };
  for (const Case& c : {
           Case{"/srv/\xE2\x80\xAEtxt.exe", "/srv/<U+202E>txt.exe"},  // right-to-left override
           Case{"a\xE2\x80\x8B"
                "b",
                "a<U+200B>b"},                                            // zero-width space
           Case{"\xE2\x81\xA6x\xE2\x81\xA9", "<U+2066>x<U+2069>"},        // isolates
           Case{"\xEF\xBB\xBFname", "<U+FEFF>name"},                      // byte-order mark
           Case{"line\xE2\x80\xA8sep", "line<U+2028>sep"},                // line separator
           Case{"\xF3\xA0\x80\x81", "<U+E0001>"},                         // a tag character
           Case{"caf\xC3\xA9 \xE2\x94\x80", "caf\xC3\xA9 \xE2\x94\x80"},  // visible: kept
       }) {
    EXPECT_EQ(PrintableText(c.text), c.shown) << c.text;
  }
}

TEST(PrintableReport, ShortensAVeryLongPathInTheMiddle) {
  const std::string path = "/srv/" + std::string(100000, 'd') + "/NODELIST.BBS";
  const std::string report = PrintableReport("File not found", path);
  EXPECT_EQ(report.size(), std::string("File not found: ").size() + kReportPathLimit);
  EXPECT_TRUE(report.starts_with("File not found: /srv/ddd")) << report.substr(0, 40);
  EXPECT_TRUE(report.ends_with("ddd/NODELIST.BBS")) << report;
  EXPECT_NE(report.find("..."), std::string::npos);
  // A path that fits, and characters of several bytes, which are never cut apart.
  EXPECT_EQ(PrintableReport("Disk full", "/srv/gt"), "Disk full: /srv/gt");
  EXPECT_EQ(PrintableReport("Stopped by signal 15", ""), "Stopped by signal 15");
  std::string accents;
  for (int i = 0; i < 300; ++i) accents += "\xC3\xA9";  // é
  EXPECT_EQ(ShortenedInMiddle(accents, 11),
            "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9...\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9");
}

TEST(Transcript, PlainLinesReplaceControlCharacters) {
  EXPECT_EQ(Cp437ToUtf8Line("TELVO v1.05"), "TELVO v1.05");
  EXPECT_EQ(Cp437ToUtf8Line(std::string("\x1b[31m\x00\x7f\xff\xc9\xcd\xbb", 11)),
            "\u2190[31m \u2302\u00a0\u2554\u2550\u2557");
  EXPECT_EQ(Cp437ToUtf8Line("\r\n\t\x07"), "\u266a\u25d9\u25cb\u2022");
  EXPECT_EQ(Cp437Glyph(0x01), U'\u263A');
  EXPECT_EQ(Cp437Glyph(0xB0), U'\u2591');
  EXPECT_EQ(Cp437Glyph(0xE1), U'\u00DF');
}

TEST(Transcript, WithoutATerminalThereIsNoScreenAndLinesGoToStdout) {
  // The test's standard output is a pipe or a file under ctest; make sure of it.
  int pipeFds[2];
  ASSERT_EQ(pipe(pipeFds), 0);
  int savedOut = dup(STDOUT_FILENO);
  int savedErr = dup(STDERR_FILENO);
  dup2(pipeFds[1], STDOUT_FILENO);
  dup2(pipeFds[1], STDERR_FILENO);
  bool started = StartPresenter();
  bool present = ScreenPresent();
  TranscriptLine(std::string("Node \x1b[2J", 9));
  ReportLine("telvo: File not found: /x");
  StopPresenter();
  dup2(savedOut, STDOUT_FILENO);
  dup2(savedErr, STDERR_FILENO);
  close(savedOut);
  close(savedErr);
  close(pipeFds[1]);
  std::string got;
  char buf[256];
  for (ssize_t n; (n = read(pipeFds[0], buf, sizeof buf)) > 0;)
    got.append(buf, static_cast<std::size_t>(n));
  close(pipeFds[0]);
  EXPECT_FALSE(started);
  EXPECT_FALSE(present);
  EXPECT_EQ(got, "Node \u2190[2J\ntelvo: File not found: /x\n");
}

}  // namespace
}  // namespace telvo
