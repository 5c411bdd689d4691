#include "internal/memory/huge_pages.h"

#include <sys/mman.h>

#include <limits>

namespace memory {

std::size_t HugePageRound(std::size_t bytes) {
  if (bytes > std::numeric_limits<std::size_t>::max() - (kHugePage - 1)) {
    return 0;
  }
  return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

void* MapHugePages(std::size_t bytes) {
  const std::size_t size = HugePageRound(bytes);
  // Zero means either no bytes or too many to round; both end in nullptr.
  if (size == 0) return nullptr;
  void* p = mmap(nullptr, size, PROT_READ | PROT_WRITE,
                 MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  // mmap reports failure as MAP_FAILED, which is not null, while callers test for nullptr.
  if (p == MAP_FAILED) return nullptr;
#if defined(MADV_HUGEPAGE)
  // Only advice: a kernel without huge pages for such mappings, or with
  // none free, backs them with small ones.
  madvise(p, size, MADV_HUGEPAGE);
#endif
  return p;
}

void UnmapHugePages(void* p, std::size_t bytes) {
  if (p != nullptr) munmap(p, HugePageRound(bytes));
}

}  // namespace memory
