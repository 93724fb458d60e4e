// Test support for the screen toolkit: a power-on screen and pauses off for each test (the seams
// are reset around every test); screen_reader.h reads video memory.
#pragma once

#include <gtest/gtest.h>

#include "platform/time/pause.h"
#include "support/screen_reader.h"
#include "support/video_controls.h"

namespace telvo::test {

class ScreenTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetVideo();
    pauseSettings.enabled = false;
  }
};

}  // namespace telvo::test
