#include "internal/memory/padded_buffer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <utility>

#include "internal/memory/huge_pages.h"

namespace memory {
namespace {

// The kPadding bytes after the data, which a scanner may read.
std::string paddingOf(const PaddedBuffer& b) {
  return std::string(b.Data() + b.Size(), PaddedBuffer::kPadding);
}

const std::string kZeros(PaddedBuffer::kPadding, '\0');

TEST(PaddedBufferTest, CopyHoldsTheDataAndZerosAfterIt) {
  for (const std::size_t n : {0, 1, 15, 16, 63, 64, 65, 1000}) {
    std::string data(n, 'x');
    if (n > 0) data.back() = 'y';
    const PaddedBuffer b(data);
    EXPECT_EQ(b.Size(), n);
    EXPECT_EQ(b.View(), data);
    EXPECT_EQ(paddingOf(b), kZeros) << n;
  }
}

TEST(PaddedBufferTest, ResizeKeepsTheDataBelowAndZerosAfterTheNewEnd) {
  PaddedBuffer b("abc");
  ASSERT_TRUE(b.Resize(200));
  EXPECT_EQ(b.View().substr(0, 3), "abc");
  EXPECT_EQ(paddingOf(b), kZeros);
  std::memset(b.Data(), 'z', b.Size());
  // Shrinking turns former data into padding, which must read as zero.
  ASSERT_TRUE(b.Resize(10));
  EXPECT_EQ(b.View(), std::string(10, 'z'));
  EXPECT_EQ(paddingOf(b), kZeros);
  ASSERT_TRUE(b.Resize(0));
  EXPECT_EQ(paddingOf(b), kZeros);
}

// A buffer reused for one file after another must not allocate again while
// the files fit.
TEST(PaddedBufferTest, ResizeWithinTheReservedRoomKeepsTheAllocation) {
  PaddedBuffer b;
  ASSERT_TRUE(b.Reserve(4096));
  const char* const data = b.Data();
  for (const std::size_t n : {4096, 1, 0, 2000, 4096}) {
    ASSERT_TRUE(b.Resize(n));
    EXPECT_EQ(b.Data(), data) << n;
    EXPECT_EQ(paddingOf(b), kZeros) << n;
  }
  ASSERT_TRUE(b.Reserve(10));  // never shrinks
  ASSERT_TRUE(b.Resize(4096));
  EXPECT_EQ(b.Data(), data);
}

TEST(PaddedBufferTest, DataStartsOnAPageBoundary) {
  for (const std::size_t n : {1, 4096, 1 << 20}) {
    PaddedBuffer b;
    ASSERT_TRUE(b.Resize(n));
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b.Data()) % 4096, 0u) << n;
  }
}

// Small buffers and large ones are allocated differently, and a large one
// grows in place of its pages; the data must survive every kind of growth.
TEST(PaddedBufferTest, GrowingKeepsTheData) {
  PaddedBuffer b("start");
  std::string want = "start";
  for (const std::size_t n : {100, 1 << 17, 1 << 19, 1 << 22, 3 << 22}) {
    const std::size_t old = b.Size();
    ASSERT_TRUE(b.Resize(n));
    want.resize(n);
    for (std::size_t i = old; i < n; ++i) {
      want[i] = b.Data()[i] = static_cast<char>('a' + i % 26);
    }
    ASSERT_TRUE(b.View() == want) << n;
    EXPECT_EQ(paddingOf(b), kZeros) << n;
  }
  const PaddedBuffer moved(std::move(b));
  EXPECT_TRUE(moved.View() == want);
}

// Large buffers are mappings of whole huge pages, which the kernel fills 2
// MiB per fault; small ones keep their size, as a huge page would count
// whole in the resident memory of a run on small files.
TEST(PaddedBufferTest, LargeBuffersAreWholeHugePages) {
  struct sizeCase {
    std::size_t Size;
    bool Huge;
  };
  for (const sizeCase& c : {sizeCase{1000, false},
                            {(1 << 18) - 100, false},
                            {1 << 18, true},
                            {3 << 20, true}}) {
    PaddedBuffer b;
    ASSERT_TRUE(b.Resize(c.Size));
    const std::size_t room = b.Capacity() + PaddedBuffer::kPadding;
    if (c.Huge) {
      EXPECT_EQ(room % kHugePage, 0u) << c.Size;
      EXPECT_LT(room - kHugePage, c.Size + PaddedBuffer::kPadding) << c.Size;
    } else {
      EXPECT_EQ(b.Capacity(), c.Size);
    }
    EXPECT_EQ(paddingOf(b), kZeros) << c.Size;
  }
}

TEST(PaddedBufferTest, ReserveKeepsTheData) {
  PaddedBuffer b("0123456789");
  ASSERT_TRUE(b.Reserve(1 << 16));
  EXPECT_EQ(b.View(), "0123456789");
  EXPECT_EQ(paddingOf(b), kZeros);
}

// Growth the memory cannot be had for is refused as a value, whichever way
// the buffer is allocated, and leaves data and padding as they were.
TEST(PaddedBufferTest, GrowthThatCannotBeHadLeavesTheBuffer) {
  constexpr std::size_t kTooMuch = std::size_t{1} << 60;
  for (const std::size_t n : {10, 1 << 19}) {
    PaddedBuffer b(std::string(n, 'd'));
    const char* const data = b.Data();
    EXPECT_FALSE(b.Resize(kTooMuch)) << n;
    EXPECT_FALSE(b.Reserve(kTooMuch)) << n;
    EXPECT_FALSE(b.Resize(~std::size_t{0})) << n;
    EXPECT_EQ(b.Data(), data) << n;
    EXPECT_TRUE(b.View() == std::string(n, 'd')) << n;
    EXPECT_EQ(paddingOf(b), kZeros) << n;
    EXPECT_TRUE(b.Resize(n + 1)) << n;  // and it still grows within reach
  }
}

TEST(PaddedBufferTest, EmptyAndMovedFromBuffersStillShowPadding) {
  const PaddedBuffer empty;
  EXPECT_EQ(empty.Size(), 0u);
  EXPECT_EQ(paddingOf(empty), kZeros);

  PaddedBuffer from("moved data");
  const char* const data = from.Data();
  PaddedBuffer to(std::move(from));
  EXPECT_EQ(to.Data(), data);  // the bytes themselves do not move
  EXPECT_EQ(to.View(), "moved data");
  EXPECT_EQ(from.Size(), 0u);
  EXPECT_EQ(paddingOf(from), kZeros);

  PaddedBuffer assigned("old");
  assigned = std::move(to);
  EXPECT_EQ(assigned.View(), "moved data");
  EXPECT_EQ(paddingOf(assigned), kZeros);
  EXPECT_EQ(to.Size(), 0u);
  EXPECT_EQ(paddingOf(to), kZeros);
}

}  // namespace
}  // namespace memory
