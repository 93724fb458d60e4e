// CRC-64 (the polynomial of ECMA-182, reflected, as xz and .xz files use it): the guard that
// tells a whole roll-back journal from one a power cut left half-written.
#pragma once

#include <cstdint>
#include <string_view>

namespace telvo {

// The CRC-64/XZ of bytes, continued from crc (0 to start): Crc64(b, Crc64(a)) == Crc64(a + b).
// Crc64("123456789") is 0x995DC9BBDF1939FA.
std::uint64_t Crc64(std::string_view bytes, std::uint64_t crc = 0);

}  // namespace telvo
