// The tagline that ends every request, with its year range from the system date.
#include "requests/tagline.h"

#include <gtest/gtest.h>

#include <string>

#include "requests/send_request.h"
#include "support/host_files.h"

namespace telvo {
namespace {

using test::HostFiles;
using test::MakeRun;

TEST(Tagline, YearRangeFollowsTheSystemDate) {
  EXPECT_EQ(YearRange(2001), "1994-2001");
  EXPECT_EQ(Tagline("1.05\xE1", 2026), " * TELVO v1.05\xE1 * (C) 1994-2026 Orrin Telvane");
  HostFiles host;
  test::FrozenClock clock(2001, 6, 1, 9, 0);
  RunContext run = MakeRun(host);
  RequestWriter writer;
  test::SendNow(writer, run, "123/045", "");
  const std::string message = host.MessageBytes("00005.MES");
  EXPECT_TRUE(message.ends_with("(C) 1994-2001 Orrin Telvane\r\n")) << message;
}

}  // namespace
}  // namespace telvo
