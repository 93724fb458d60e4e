// A large node list for the memory test and the benchmark: lines lines of 80 columns with CR LF,
// the own board 123/456 first and the target 123/045 (John Smith) last, written in big blocks.
#pragma once

#include <cstdio>
#include <stdexcept>
#include <string>

namespace telvo::test {

inline std::string BigNodeListLine(const std::string& address, const std::string& sysop) {
  std::string line = address + " 1200 Sydney NSW 61-2-555-0100";
  line.resize(40, ' ');
  line += "Some Board";
  line.resize(61, ' ');
  line += sysop;
  line.resize(80, ' ');
  return line + "\r\n";
}

inline void WriteBigNodeList(const std::string& path, long lines) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (out == nullptr) throw std::runtime_error("cannot create " + path);
  const std::string first = BigNodeListLine("123/456", "Jane Doe");
  const std::string filler = BigNodeListLine("999/999", "Someone Else");
  const std::string last = BigNodeListLine("123/045", "John Smith");
  std::string block;
  for (int i = 0; i < 4096; ++i) block += filler;
  std::fwrite(first.data(), 1, first.size(), out);
  long left = lines - 2;
  for (; left >= 4096; left -= 4096) std::fwrite(block.data(), 1, block.size(), out);
  for (; left > 0; --left) std::fwrite(filler.data(), 1, filler.size(), out);
  std::fwrite(last.data(), 1, last.size(), out);
  if (std::fclose(out) != 0) throw std::runtime_error("cannot write " + path);
}

}  // namespace telvo::test
