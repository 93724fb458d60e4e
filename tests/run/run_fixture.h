// Test support for the run control in-process: frozen time, pauses off, a power-on screen (the
// seams are reset around every test), environment variables set for a scope, and DOS text and
// node-list lines; screen_reader.h reads video memory.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/time/local_time.h"
#include "platform/time/pause.h"
#include "support/host_files.h"
#include "support/screen_reader.h"
#include "support/temp_dir.h"
#include "support/video_controls.h"

namespace telvo::test {

// Sets (or, with nullopt, unsets) an environment variable until the end of the scope.
class ScopedEnv {
 public:
  ScopedEnv(std::string name, const std::optional<std::string>& value) : name_(std::move(name)) {
    if (const char* old = getenv(name_.c_str())) old_ = old;
    if (value) {
      setenv(name_.c_str(), value->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_.c_str(), old_->c_str(), 1);
    } else {
      unsetenv(name_.c_str());
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  std::string name_;
  std::optional<std::string> old_;
};

class RunTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetVideo();
    pauseSettings.enabled = false;
    Freeze(2026, 12, 7);  // a Monday
  }

  static void Freeze(int year, int month, int day, int hour = 10, int minute = 0) {
    frozenTime.frozen = true;
    frozenTime.at = LocalTime{year, month, day, hour, minute, 0, 0.0};
  }
};

// A node-list line: address in columns 1-7, other data to 40, board 41-61, sysop 62-80.
inline std::string NodeListLine(const std::string& address, const std::string& board,
                                const std::string& sysop) {
  return Padded(address, 7) + Padded(" Port Wendle 555-0100 9600", 33) + Padded(board, 21) +
         Padded(sysop, 19);
}

}  // namespace telvo::test
