// What every fuzz target takes from its input: the line reader's buffer size and the file's
// bytes, and a file to write them to in a temporary directory that is removed at exit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace telvo::fuzz {

// The bytes of the input as a string.
std::string InputBytes(const std::uint8_t* bytes, std::size_t size);

// Takes the first byte of data (when there is one) as a buffer size of 1 to 16 bytes, so that
// line ends, NULs and Ctrl-Z fall at the reader's refills; 1 for empty data.
std::size_t TakeBufferSize(std::string& data);

// Takes the first byte of data (when there is one); 0 for empty data.
unsigned char TakeByte(std::string& data);

// The target's temporary directory (made on first use, removed with its files at exit).
const std::string& FuzzDirectory();

// Writes data to the file name in FuzzDirectory(), replacing it; gives its Linux path. Aborts
// when the file cannot be written.
std::string WriteFuzzFile(const std::string& name, const std::string& data);

}  // namespace telvo::fuzz
