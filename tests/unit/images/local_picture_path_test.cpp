#include "images/local_picture_path.h"

#include <gtest/gtest.h>

#include <string>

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

// A relative name is looked for beside the program, never in the folder it was started from.
TEST(ImagesLocalPicturePath, NamesResolveUnderTheProgramsFolder) {
  const struct {
    const char* folder;
    const char* path;
    const char* file;  // null: nothing is opened
  } cases[] = {
      {"C:\\Shop", "a.png", "C:\\Shop\\a.png"},
      {"C:\\Shop", "qrcode_runtime", "C:\\Shop\\qrcode_runtime"},
      {"C:\\Shop", "pictures\\a.png", "C:\\Shop\\pictures\\a.png"},
      {"C:\\Shop", "pictures/a.png", "C:\\Shop\\pictures/a.png"},
      {"C:\\Shop", ".\\a.png", "C:\\Shop\\.\\a.png"},
      {"C:\\Shop", "../pictures/a.png", "C:\\Shop\\../pictures/a.png"},
      {"C:\\Shop\\", "a.png", "C:\\Shop\\a.png"},
      {"C:\\", "a.png", "C:\\a.png"},
      {"C:\\Shop", "C:\\pictures\\a.png", "C:\\pictures\\a.png"},
      {"C:\\Shop", "d:/pictures/a.png", "d:/pictures/a.png"},
      {"C:\\Shop", "\\pictures\\a.png", "C:\\pictures\\a.png"},  // the root of the program's drive
      {"D:\\Apps\\Shop", "/pictures/a.png", "D:/pictures/a.png"},
      {"\\\\server\\apps\\Shop", "a.png", "\\\\server\\apps\\Shop\\a.png"},
      {"\\\\server\\apps\\Shop", "\\a.png", "\\\\server\\apps\\a.png"},
      {"\\\\server\\apps", "\\a.png", "\\\\server\\apps\\a.png"},
      {"\\\\server", "\\a.png", nullptr},
      {"C:\\Shop", "C:a.png", nullptr},  // the current folder of drive C
      {"C:\\Shop", "d:pictures\\a.png", nullptr},
      {"C:\\Shop", "C:", nullptr},
      {"", "a.png", nullptr},  // the program's folder unknown
      {"", "\\a.png", nullptr},
      {"", "C:\\pictures\\a.png", "C:\\pictures\\a.png"},
      {"C:\\Shop", "", nullptr},
      {"C:\\Shop", "\\\\server\\share\\a.png", nullptr},
      {"C:\\Shop", "//server/share/a.png", nullptr},
      {"C:\\Shop", "\\\\?\\C:\\a.png", nullptr},
      {"C:\\Shop", "\\??\\C:\\a.png", nullptr},
      {"C:\\Shop", "nul.png", nullptr},
      {"C:\\Shop", "pictures/COM1", nullptr},
      {"C:\\Shop", "C:\\pictures\\aux.png", nullptr},
  };
  for (const auto& c : cases) {
    std::string file = "left over";
    const bool opened = ResolvePicturePath(c.folder, c.path, &file);
    EXPECT_EQ(opened, c.file != nullptr) << c.folder << " + " << c.path;
    if (opened && c.file) {
      EXPECT_EQ(file, c.file) << c.folder << " + " << c.path;
    }
  }
}

}  // namespace
