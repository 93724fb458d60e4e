// Test support for the screen toolkit: a power-on screen, pauses off, and small readers of video
// memory in the toolkit's 1-based rows and columns.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "platform/pause.h"
#include "platform/video.h"

namespace telvo::test {

class ScreenTest : public ::testing::Test {
 public:
  void SetUp() override {
    ResetVideo();
    pauseSettings.enabled = false;
    pauseSettings.asked.clear();
  }
  void TearDown() override { pauseSettings.enabled = true; }

  // The characters of count cells from (row, column), 1-based, in screen order.
  static std::string Chars(int row, int column, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
      int at = (row - 1) * kScreenColumns + (column - 1) + i;
      out += static_cast<char>(ReadCell(at / kScreenColumns, at % kScreenColumns).ch);
    }
    return out;
  }
  static int Attr(int row, int column) { return ReadCell(row - 1, column - 1).attr; }
  static int Char(int row, int column) { return ReadCell(row - 1, column - 1).ch; }
  // Fills the whole screen with one character and attribute.
  static void Paint(std::uint8_t ch, std::uint8_t attr) {
    FillCells(0, 0, kScreenCells, {ch, attr});
  }
};

}  // namespace telvo::test
