// A byte buffer that keeps zero bytes after its data, so that a scanner can
// read a little past the end without bounds checks.
#ifndef RELEASEDIFF_INTERNAL_MEMORY_PADDED_BUFFER_H_
#define RELEASEDIFF_INTERNAL_MEMORY_PADDED_BUFFER_H_

#include <cstddef>
#include <string_view>

namespace memory {

// The data, its size, and kPadding zero bytes right after the data, which
// every operation restores before it returns. Growing never clears the new
// data bytes: the caller writes them, so a file read into the buffer is not
// cleared first. The allocation only grows, so one buffer can be reused.
// Growing says whether it got the memory; a buffer that could not grow is
// left as it was.
class PaddedBuffer {
 public:
  static constexpr std::size_t kPadding = 64;

  PaddedBuffer() = default;
  // A copy of `data`, for tests and tools; like a standard container it
  // throws std::bad_alloc when the memory cannot be had.
  explicit PaddedBuffer(std::string_view data);

  PaddedBuffer(PaddedBuffer&& other) noexcept;
  PaddedBuffer& operator=(PaddedBuffer&& other) noexcept;
  PaddedBuffer(const PaddedBuffer&) = delete;
  PaddedBuffer& operator=(const PaddedBuffer&) = delete;
  ~PaddedBuffer();

  // The data; callers write only inside [Data(), Data() + Size()), so the
  // padding stays zero.
  char* Data() { return begin(); }
  const char* Data() const { return begin(); }
  std::size_t Size() const { return size; }
  // The data bytes the allocation has room for.
  std::size_t Capacity() const { return capacity; }
  std::string_view View() const { return {begin(), size}; }

  // Makes room for `count` data bytes without a later allocation; false
  // when the memory cannot be had.
  [[nodiscard]] bool Reserve(std::size_t count);

  // Sets the size to `count`. The data below both sizes is kept; the bytes
  // added by growing are left for the caller to write. False, with the
  // buffer unchanged, when growing needs memory that cannot be had;
  // shrinking always succeeds.
  [[nodiscard]] bool Resize(std::size_t count);

  // Sets the size to 0, keeping the allocation.
  void Clear();

 private:
  char* begin() const;
  void release();

  char* storage = nullptr;  // capacity + kPadding bytes, or none
  std::size_t size = 0;
  std::size_t capacity = 0;
  bool mapped = false;  // storage is a mapping of its own
};

}  // namespace memory

#endif  // RELEASEDIFF_INTERNAL_MEMORY_PADDED_BUFFER_H_
