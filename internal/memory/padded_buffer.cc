#include "internal/memory/padded_buffer.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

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

}  // namespace

void PaddedBuffer::alignedDelete::operator()(char* p) const {
  ::operator delete[](p, kAlignment);
}

PaddedBuffer::PaddedBuffer(std::string_view data) {
  Resize(data.size());
  if (!data.empty()) std::memcpy(storage.get(), data.data(), data.size());
}

PaddedBuffer::PaddedBuffer(PaddedBuffer&& other) noexcept
    : storage(std::move(other.storage)),
      size(std::exchange(other.size, 0)),
      capacity(std::exchange(other.capacity, 0)) {}

PaddedBuffer& PaddedBuffer::operator=(PaddedBuffer&& other) noexcept {
  storage = std::move(other.storage);
  size = std::exchange(other.size, 0);
  capacity = std::exchange(other.capacity, 0);
  return *this;
}

char* PaddedBuffer::begin() const {
  return storage ? storage.get() : const_cast<char*>(kNoData);
}

void PaddedBuffer::Reserve(std::size_t count) {
  if (count <= capacity) return;
  // Uninitialised on purpose: clearing a large file's buffer before reading
  // into it once cost a tenth of the run.
  std::unique_ptr<char[], alignedDelete> grown(
      static_cast<char*>(::operator new[](count + kPadding, kAlignment)));
  if (size > 0) std::memcpy(grown.get(), storage.get(), size);
  std::memset(grown.get() + size, 0, kPadding);
  storage = std::move(grown);
  capacity = count;
}

void PaddedBuffer::Resize(std::size_t count) {
  if (count > capacity) Reserve(std::max(count, capacity * 2));
  size = count;
  if (storage) std::memset(storage.get() + size, 0, kPadding);
}

}  // namespace memory
