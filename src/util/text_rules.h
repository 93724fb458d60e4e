// The text rules every part of the program shares: upper-casing of a to z, trimming of blanks
// (20 hex only, never tabs), fixed columns of a line, the decimal value of a digit text and the
// centring column of a line.
#pragma once

#include <cstddef>
#include <string>

namespace telvo {

// Letters a to z become A to Z; every other character stays.
std::string UpperAtoZ(std::string text);

// Leading and trailing blanks (20 hex only, never tabs) removed.
std::string TrimBlanks(const std::string& text);
// Trailing blanks removed; leading ones stay.
std::string TrimTrailingBlanks(const std::string& text);

// Every character of set removed (STRIPCHR, cut to its count), then the blanks at both ends.
std::string StripAndTrim(std::string text, const std::string& set);

// Columns first to last (from 1, inclusive) of a line; only what the line holds of them.
std::string LineColumns(const std::string& line, std::size_t first, std::size_t last);

// The decimal value of the leading digits of text (0 when it begins with none).
int DigitValue(const std::string& text);

// The first column of a line of the given length centred on the column: centre - length div 2.
int CentredColumn(const std::string& text, int centre);

// A path as one word of a shell line: as it is when it holds only characters no shell treats
// specially, else in single quotes (a quote inside as '\'').
std::string ShellWord(const std::string& path);

}  // namespace telvo
