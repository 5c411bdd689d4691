#include "internal/memory/padded_buffer.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>
#include <utility>

#include "internal/memory/huge_pages.h"

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace memory {

namespace {

// What a buffer without an allocation shows: no data and its padding. It is
// never written, since such a buffer has no data bytes to write.
constexpr char kNoData[PaddedBuffer::kPadding] = {};

// Page-aligned: the kernel copies file data into a buffer that starts on a
// page boundary faster than into one that starts 16 bytes past it, as
// malloc's large blocks do. A quarter less system time, 5% less wall time
// on L; tested by PaddedBufferTest.DataStartsOnAPageBoundary.
constexpr std::align_val_t kAlignment{4096};

#if defined(__linux__)
// Large buffers are mappings of their own, which grow by moving their pages
// rather than copying them into fresh ones: a buffer that grows from file
// to file is faulted in once, up to its largest size, not once for every
// size it passes through; tested by PaddedBufferTest.GrowingKeepsTheData.
// The mappings are whole huge pages (MapHugePages), which the kernel fills
// 2 MiB per fault instead of 4 KiB, for at most 2 MiB more resident memory
// a buffer; tested by PaddedBufferTest.LargeBuffersAreWholeHugePages.
constexpr std::size_t kMapFrom = std::size_t{1} << 18;
#endif

}  // namespace

PaddedBuffer::PaddedBuffer(std::string_view data) {
  if (!Resize(data.size())) throw std::bad_alloc();
  if (!data.empty()) std::memcpy(storage, data.data(), data.size());
}

PaddedBuffer::PaddedBuffer(PaddedBuffer&& other) noexcept
    : storage(std::exchange(other.storage, nullptr)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)),
      mapped(std::exchange(other.mapped, false)) {}

PaddedBuffer& PaddedBuffer::operator=(PaddedBuffer&& other) noexcept {
  if (this != &other) {
    release();
    storage = std::exchange(other.storage, nullptr);
    size = std::exchange(other.size, 0);
    capacity = std::exchange(other.capacity, 0);
    mapped = std::exchange(other.mapped, false);
  }
  return *this;
}

PaddedBuffer::~PaddedBuffer() { release(); }

void PaddedBuffer::release() {
  if (storage == nullptr) return;
#if defined(__linux__)
  if (mapped) {
    UnmapHugePages(storage, capacity + kPadding);
    storage = nullptr;
    return;
  }
#endif
  ::operator delete[](storage, kAlignment);
  storage = nullptr;
}

char* PaddedBuffer::begin() const {
  return storage != nullptr ? storage : const_cast<char*>(kNoData);
}

bool PaddedBuffer::Reserve(std::size_t count) {
  if (count <= capacity) return true;
  // A count near the top of size_t would wrap once padded.
  if (count > std::numeric_limits<std::size_t>::max() / 2) return false;
  char* grown = nullptr;
  std::size_t room = count;
#if defined(__linux__)
  if (count + kPadding >= kMapFrom) {
    const std::size_t bytes = HugePageRound(count + kPadding);
    // A mapping keeps its advice as it moves and grows; a failed mremap
    // keeps the old one.
    void* p = mapped
                  ? mremap(storage, capacity + kPadding, bytes, MREMAP_MAYMOVE)
                  : MapHugePages(bytes);
    if (p == MAP_FAILED || p == nullptr) return false;
    grown = static_cast<char*>(p);
    room = bytes - kPadding;
    if (mapped) {
      storage = nullptr;  // moved
    } else if (size > 0) {
      std::memcpy(grown, storage, size);
    }
    release();
    storage = grown;
    mapped = true;
    capacity = room;
    std::memset(storage + size, 0, kPadding);
    return true;
  }
#endif
  // Uninitialised on purpose: the file is read over it (clearing every
  // buffer as it grows is 14% more instructions on M). Tested by
  // DecodeCacheTest.DataEndsAtTheBufferSizeWhateverLayBeyond.
  grown = static_cast<char*>(
      ::operator new[](count + kPadding, kAlignment, std::nothrow));
  if (grown == nullptr) return false;
  if (size > 0) std::memcpy(grown, storage, size);
  std::memset(grown + size, 0, kPadding);
  release();
  storage = grown;
  capacity = room;
  return true;
}

bool PaddedBuffer::Resize(std::size_t count) {
  if (count > capacity && !Reserve(std::max(count, capacity * 2)) &&
      !Reserve(count)) {
    return false;
  }
  size = count;
  if (storage != nullptr) std::memset(storage + size, 0, kPadding);
  return true;
}

void PaddedBuffer::Clear() {
  size = 0;
  if (storage != nullptr) std::memset(storage, 0, kPadding);
}

}  // namespace memory
