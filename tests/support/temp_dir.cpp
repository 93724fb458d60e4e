// Test support: temporary directories and file helpers.
#include "support/temp_dir.h"

#include <stdlib.h>

#include <fstream>
#include <iterator>
#include <stdexcept>

namespace telvo::test {

// Gives a test its own directory on the real disk and whole-file byte access to it. The
// constructor makes the directory, Write fills it, and the destructor removes the tree; a failed
// creation, open or write is thrown as std::runtime_error.
TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "telvo-test-XXXXXX").string();
  // mkdtemp replaces the six X's in place, so it needs a writable buffer, and path_ can be set
  // only afterwards.
  if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  // With an error code, remove_all reports instead of throwing; an exception leaving a destructor
  // would end the program.
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::Write(const std::string& relative, const std::string& bytes) const {
  std::filesystem::path file = path_ / relative;
  std::filesystem::create_directories(file.parent_path());
  WriteBytes(file, bytes);
  return file;
}

std::string ReadBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(const std::filesystem::path& file, const std::string& bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace telvo::test
