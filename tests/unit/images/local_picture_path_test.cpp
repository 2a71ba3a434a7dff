/*
 * Checks the rule that decides from the text of a path alone whether it names a local file.
 * Relative and drive paths pass, while network paths, device namespaces and reserved device names
 * don't.
 */
#include "images/local_picture_path.h"

#include <gtest/gtest.h>

namespace {

// A reserved name counts in the last path part, in any case, after a drive letter and before an
// extension or trailing space. It must match whole: "console.png" and "com10.png" are ordinary
// files.
TEST(ImagesLocalPicturePath, OnlyLocalFilesAreOpened) {
  const struct {
    const char* path;
    bool local;
  } cases[] = {
      {"C:\\pictures\\a.png", true},
      {"C:/pictures/a.png", true},
      {"d:\\a.png", true},
      {"C:a.png", true},  // relative to drive C's current folder
      {"a.png", true},
      {"pictures\\a.png", true},
      {"../pictures/a.png", true},
      {"\\pictures\\a.png", true},  // root of the current drive
      {"/pictures/a.png", true},
      {"console.png", true},
      {"com10.png", true},
      {"nullable\\a.png", true},
      {"", false},
      {"\\\\server\\share\\a.png", false},
      {"//server/share/a.png", false},
      {"\\/server/share/a.png", false},
      {"/\\server\\share\\a.png", false},
      {"\\\\?\\C:\\a.png", false},
      {"\\\\?\\UNC\\server\\share\\a.png", false},
      {"\\\\.\\PhysicalDrive0", false},
      {"//./pipe/name", false},
      {"\\??\\UNC\\server\\share\\a.png", false},
      {"CON", false},
      {"nul.png", false},
      {"C:\\pictures\\aux.png", false},
      {"pictures/COM1", false},
      {"lpt9.jpg", false},
      {"Con .png", false},
      {"C:con", false},
      {"CONIN$", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsLocalPicturePath(c.path), c.local) << c.path;
}

}  // namespace
