// CRC-64/XZ, table-driven, one byte at a time.
#include "util/crc64.h"

#include <array>

namespace telvo {
namespace {

// Computes the checksum from a 256-entry table built at compile time, taking bytes in at the low
// end because the polynomial is reflected.
constexpr std::uint64_t kReflectedPolynomial = 0xC96C5795D7870F42ULL;

constexpr std::array<std::uint64_t, 256> MakeTable() {
  std::array<std::uint64_t, 256> table{};
  for (std::uint64_t i = 0; i < 256; ++i) {
    std::uint64_t value = i;
    for (int bit = 0; bit < 8; ++bit) {
      value = (value & 1) != 0 ? (value >> 1) ^ kReflectedPolynomial : value >> 1;
    }
    table[i] = value;
  }
  return table;
}

constexpr std::array<std::uint64_t, 256> kTable = MakeTable();

}  // namespace

std::uint64_t Crc64(std::string_view bytes, std::uint64_t crc) {
  // Undoes the inversion that ended the previous call, so a result can be passed back in to
  // continue; 0 becomes all ones.
  crc = ~crc;
  for (const char c : bytes) {
    crc = kTable[(crc ^ static_cast<unsigned char>(c)) & 0xFF] ^ (crc >> 8);
  }
  return ~crc;
}

}  // namespace telvo
