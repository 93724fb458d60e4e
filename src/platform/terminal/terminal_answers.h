// The terminal's answers to the presenter's cursor-position questions. After a frame the presenter
// asks where the cursor is (ESC [ 6 n); the terminal answers (ESC [ row ; column R) only once it
// has shown every byte before the question, so the answer tells when the frame is on the screen.
// Everything else the terminal sends is a typed key, which the run does not read: it is dropped.
#pragma once

#include <string>
#include <string_view>

namespace telvo {

// What is kept between two reads of the terminal: the start of an answer not yet complete.
struct TerminalAnswers {
  std::string partial;
};

// Takes bytes the terminal sent; returns how many complete cursor-position reports they finish. A
// report split over two reads counts once, on the read that ends it; other bytes are dropped.
int CountCursorReports(TerminalAnswers& answers, std::string_view bytes);

}  // namespace telvo
