// CRC-64/XZ through liblzma, the library of xz itself, which computes it many bytes at a time.
#include "util/crc64.h"

#include <lzma.h>

namespace telvo {

std::uint64_t Crc64(std::string_view bytes, std::uint64_t crc) {
  // lzma_crc64 continues from the CRC of the bytes before, as Crc64 does: 0 starts.
  return lzma_crc64(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size(), crc);
}

}  // namespace telvo
