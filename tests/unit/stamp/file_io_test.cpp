// Whole-file reads whose size, with the room asked for behind it, does not fit memory: refused
// with a reason instead of wrapping around (a 32-bit host) or throwing out of the tool.

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

#include "file_io.h"
#include "stamp/stamp_fixture.h"

using namespace stamp_test;

TEST(StampFileIoTest, RoomThatDoesNotFitMemoryIsRefusedWithAReason) {
  constexpr size_t kMost = std::numeric_limits<size_t>::max();
  const struct {
    const char* name;
    size_t spare;
  } cases[] = {
      {"size and room wrap around", kMost - 4},
      {"room past what a buffer can hold", kMost / 2},
  };
  ScratchFolder folder;
  WriteBytes(folder / "ten.bin", Bytes(10, 7));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string error;
    EXPECT_FALSE(ReadWholeFile(folder / "ten.bin", 100, "100 bytes", error, c.spare));
    EXPECT_EQ(error, "is too large to read into memory");
  }
  std::string error;
  const std::optional<Bytes> read = ReadWholeFile(folder / "ten.bin", 100, "100 bytes", error, 1 << 20);
  ASSERT_TRUE(read) << error;
  EXPECT_EQ(*read, Bytes(10, 7));
}
