// Array allocations of a huge page or more on huge pages: linked into the
// floor, so that the parser library's buffers are faulted in as the tool's.
//
// The parser takes its tape, its string buffer and its structural indexes
// with new[], about 13 bytes of them for each byte of its capacity, and
// touches them in 4 KiB pages from the heap: on a 30 MB file some 30,000
// page faults. Here each large block is a mapping of its own marked for
// huge pages (memory::MapHugePages, as the tool's tables), 2 MiB a fault.
// Every block carries a header with the size of its mapping, or 0 for a
// block from the heap, so that delete[] knows which it was.
#include <cstddef>
#include <cstdlib>
#include <new>

#include "internal/memory/huge_pages.h"

namespace {

constexpr std::size_t kHeader = 64;  // keeps the heap's alignment

void* Allocate(std::size_t n) noexcept {
  if (n > static_cast<std::size_t>(-1) - memory::kHugePage) return nullptr;
  const std::size_t bytes = n + kHeader;
  void* base = bytes >= memory::kHugePage ? memory::MapHugePages(bytes)
                                          : std::malloc(bytes);
  if (base == nullptr) return nullptr;
  *static_cast<std::size_t*>(base) = bytes >= memory::kHugePage ? bytes : 0;
  return static_cast<char*>(base) + kHeader;
}

void Release(void* p) noexcept {
  if (p == nullptr) return;
  char* base = static_cast<char*>(p) - kHeader;
  const std::size_t mapped = *reinterpret_cast<std::size_t*>(base);
  if (mapped != 0) {
    memory::UnmapHugePages(base, mapped);
  } else {
    std::free(base);
  }
}

}  // namespace

void* operator new[](std::size_t n) {
  if (void* p = Allocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t n, const std::nothrow_t& /*tag*/) noexcept {
  return Allocate(n);
}
void operator delete[](void* p) noexcept { Release(p); }
void operator delete[](void* p, std::size_t /*n*/) noexcept { Release(p); }
void operator delete[](void* p, const std::nothrow_t& /*tag*/) noexcept {
  Release(p);
}
