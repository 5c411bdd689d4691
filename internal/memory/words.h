// Unaligned loads of machine words from byte strings, for the code that
// tests or hashes eight or four bytes per step.
#ifndef RELEASEDIFF_INTERNAL_MEMORY_WORDS_H_
#define RELEASEDIFF_INTERNAL_MEMORY_WORDS_H_

#include <bit>
#include <cstdint>
#include <cstring>

namespace memory {

// Word-at-a-time scans find the first matching byte as the lowest set bit
// of the loaded word, which holds only when the first byte in memory lands
// in the low bits.
static_assert(std::endian::native == std::endian::little,
              "word loads expect a little-endian machine");

// The eight bytes at `p`, the first in the low bits.
inline std::uint64_t Load64(const char* p) {
  std::uint64_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

// The four bytes at `p`, the first in the low bits.
inline std::uint32_t Load32(const char* p) {
  std::uint32_t v;
  std::memcpy(&v, p, sizeof v);
  return v;
}

}  // namespace memory

#endif  // RELEASEDIFF_INTERNAL_MEMORY_WORDS_H_
