// The words and exit statuses that system errors map to.
#include "platform/process/run_error.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>

#include "support/raised_by.h"

namespace telvo {
namespace {

using test::RaisedBy;

TEST(RunErrorWords, SystemErrorsMapToWordsAndStatuses) {
  struct Case {
    int err;
    // The same errno can map differently by direction: EACCES gives status 73 when writing and 66
    // when reading, while EIO keeps status 74 and changes its words instead.
    bool forWriting;
    const char* words;
    int status;
  };
  // ELOOP is listed in both directions because its status stays 66 even for writing, unlike the
  // access errors above it.
  for (Case c :
       {Case{ENOENT, false, "File not found", 66}, Case{ENOTDIR, false, "Path not found", 66},
        Case{EACCES, true, "File access denied", 73}, Case{EACCES, false, "File access denied", 66},
        Case{EPERM, true, "File access denied", 73}, Case{EPERM, false, "File access denied", 66},
        Case{EISDIR, true, "File access denied", 73}, Case{EISDIR, false, "File access denied", 66},
        Case{ENOSPC, true, "Disk full", 74}, Case{EFBIG, true, "File too large", 74},
        Case{EIO, true, "Disk write error", 74}, Case{EIO, false, "Disk read error", 74},
        Case{ELOOP, true, "Too many levels of symbolic links", 66},
        Case{ELOOP, false, "Too many levels of symbolic links", 66}}) {
    const RunError e = RaisedBy([&] { RaiseErrno(c.err, "/x", c.forWriting); });
    EXPECT_EQ(e.words, c.words) << c.err;
    EXPECT_EQ(e.status, c.status) << c.err << " forWriting " << c.forWriting;
    // The path follows the words after a colon, so ENOENT on /x reads "File not found: /x". Both
    // sides are std::string, so the text is compared, not pointers.
    EXPECT_EQ(std::string(e.what()), std::string(c.words) + ": /x");
  }
}

TEST(RunErrorWords, ARefusedBaseSaysWhatAndPointsToTheCheck) {
  const RunError e =
      RaisedBy([] { RaiseRefusedBase("00005.MES has 2 hard links", "/a/00005.MES"); });
  EXPECT_EQ(e.status, 65);
  // The hint about the check sits between the reason and the path, so the path still ends the
  // message.
  EXPECT_EQ(std::string(e.what()),
            "Message base refused: 00005.MES has 2 hard links (telvo --check reports the whole "
            "base): /a/00005.MES");
}

}  // namespace
}  // namespace telvo
