// Small DOS and string services: the pause, word splitting, character removal.
#pragma once

#include <string>

namespace telvo {

// Pauses about ms milliseconds (on the steady clock; see platform/pause.h).
void DELAY(int ms);

// Takes the first blank-delimited word off the front of text, keeping text's length.
std::string NEXTWORD(std::string& text);

// Removes from text every character of set; count gets the number of characters left, which are
// the first count characters of text (text keeps its length).
void STRIPCHR(std::string& text, const std::string& set, int& count);

}  // namespace telvo
