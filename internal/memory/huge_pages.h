// Memory for large blocks that live long: mappings of their own, sized in
// whole huge pages and marked for the kernel to back with huge pages.
#ifndef RELEASEDIFF_INTERNAL_MEMORY_HUGE_PAGES_H_
#define RELEASEDIFF_INTERNAL_MEMORY_HUGE_PAGES_H_

#include <cstddef>
#include <memory>
#include <new>
#include <vector>

namespace memory {

// The size of a huge page on x86-64 and on arm64 with 4 KiB pages. The
// kernel backs a block of a mapping with one only when the block lies
// wholly inside the mapping, 2 MiB-aligned; Linux gives a mapping whose
// length is a multiple of it such an address (from 6.7 on).
inline constexpr std::size_t kHugePage = std::size_t{1} << 21;

// `bytes` rounded up to whole huge pages; 0 for 0 and when that does not
// fit in a size_t.
std::size_t HugePageRound(std::size_t bytes);

// A fresh mapping of HugePageRound(bytes) bytes, marked for huge pages, or
// nullptr when it cannot be had.
void* MapHugePages(std::size_t bytes);

// Releases what MapHugePages(bytes) gave, with the same `bytes`.
void UnmapHugePages(void* p, std::size_t bytes);

// A standard allocator that takes blocks of a huge page or more from
// MapHugePages and smaller ones from the heap. A block from a mapping of
// its own is faulted in a huge page at a time rather than 4 KiB at a time,
// and goes back to the system when it is freed instead of staying in the
// heap. Failure throws std::bad_alloc, as the standard allocator does.
// As the allocator of the per-package tables, which keep their memory from
// package to package but fault it in as they first grow, it halves the page
// faults of a -summary run on dense30.
// The member names are those the standard's allocator requirements fix.
// NOLINTBEGIN(readability-identifier-naming)
template <class T>
struct HugePageAllocator {
  using value_type = T;

  HugePageAllocator() = default;
  template <class U>
  HugePageAllocator(const HugePageAllocator<U>& /*other*/) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    if (n * sizeof(T) < kHugePage) return std::allocator<T>().allocate(n);
    void* p = MapHugePages(n * sizeof(T));
    if (p == nullptr) throw std::bad_alloc();
    return static_cast<T*>(p);
  }

  void deallocate(T* p, std::size_t n) noexcept {
    if (n * sizeof(T) < kHugePage) {
      std::allocator<T>().deallocate(p, n);
    } else {
      UnmapHugePages(p, n * sizeof(T));
    }
  }

  template <class U>
  bool operator==(const HugePageAllocator<U>& /*other*/) const noexcept {
    return true;
  }
};
// NOLINTEND(readability-identifier-naming)

// A vector whose large blocks come from MapHugePages.
template <class T>
using HugePageVector = std::vector<T, HugePageAllocator<T>>;

}  // namespace memory

#endif  // RELEASEDIFF_INTERNAL_MEMORY_HUGE_PAGES_H_
