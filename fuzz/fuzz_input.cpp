// The fuzz targets' input split and their temporary directory, removed when the process ends.
#include "fuzz_input.h"

#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <set>

namespace telvo::fuzz {
namespace {

// The directory and the names written in it; its destructor removes them at exit.
struct TempDirectory {
  std::string path;
  std::set<std::string> files;
  TempDirectory() {
    char name[] = "/tmp/telvo-fuzz-XXXXXX";
    // mkdtemp writes the chosen name over the X's in place, so name is a writable array and not a
    // pointer to the literal.
    if (mkdtemp(name) == nullptr) abort();
    path = name;
  }
  ~TempDirectory() {
    // The files go first, since rmdir removes only an empty directory.
    for (const std::string& file : files) unlink((path + "/" + file).c_str());
    rmdir(path.c_str());
  }
  TempDirectory(const TempDirectory&) = delete;
  TempDirectory& operator=(const TempDirectory&) = delete;
};

TempDirectory& Directory() {
  // Made on the first call and destroyed at normal exit; abort skips destructors, so after a
  // failed check the directory and its last input stay on disk.
  static TempDirectory directory;
  return directory;
}

}  // namespace

std::string InputBytes(const std::uint8_t* bytes, std::size_t size) {
  return size == 0 ? std::string() : std::string(reinterpret_cast<const char*>(bytes), size);
}

unsigned char TakeByte(std::string& data) {
  if (data.empty()) return 0;
  const auto byte = static_cast<unsigned char>(data[0]);
  data.erase(0, 1);
  return byte;
}

// A first byte of 47 gives 47 % 16 + 1 = 16, and 32 gives 1.
std::size_t TakeBufferSize(std::string& data) { return TakeByte(data) % 16 + 1; }

const std::string& FuzzDirectory() { return Directory().path; }

std::string WriteFuzzFile(const std::string& name, const std::string& data) {
  TempDirectory& directory = Directory();
  directory.files.insert(name);
  const std::string path = directory.path + "/" + name;
  FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) abort();
  const bool written = std::fwrite(data.data(), 1, data.size(), out) == data.size();
  // fclose flushes the buffered bytes, so its result counts too; it is tested first so that it
  // runs even after a short write.
  if (std::fclose(out) != 0 || !written) abort();
  return path;
}

}  // namespace telvo::fuzz
