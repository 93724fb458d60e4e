// What is wrong with a GTMDIR.BBS that names no usable message area, said in words that fit the
// mistake: the line that should name it and what it lacks, beside the form it must have.
#pragma once

#include <string>

namespace telvo {

// The form of a GTMDIR.BBS line that names a message area, as the error shows it.
inline constexpr const char* kMessageAreaForm = "01~C:\\GT\\MSGS,Main area";

// Why the GTMDIR.BBS read by lines (each as ReadMessageAreaLine gives it) names no usable area:
// it is empty or blank; the first line that yields a directory yields an empty one; or no line
// yields one, and the first line that is not empty shows why (a blank first, a byte-order mark, no
// "~" after the number, nothing after the directory). Ends with the form a line must have.
std::string NoMessageAreaAdvice(const std::string& gtmdirDosPath);

// Raises the error of a GTMDIR.BBS (at its DOS path) that exists and names no usable message area:
// "No message area found" naming the file, status 65, and NoMessageAreaAdvice as a second report.
// A missing or unreadable file raises its own error (66).
[[noreturn]] void RaiseNoMessageArea(const std::string& gtmdirDosPath);

}  // namespace telvo
