#include "internal/memory/padded_buffer.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace memory {

namespace {

// What a buffer without an allocation shows: no data and its padding. It is
// never written, since such a buffer has no data bytes to write.
constexpr char kNoData[PaddedBuffer::kPadding] = {};

}  // namespace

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
  auto grown = std::make_unique_for_overwrite<char[]>(count + kPadding);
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
