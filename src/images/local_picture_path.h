#pragma once
// Which picture names from the layout may be opened as files, and which file each opens. Only
// local paths qualify: a drive-letter path (C:\x.png, C:/x.png) or a relative one. A network
// path (\\server\share, //server/share) would make Windows connect to that server and offer the
// user's credentials, and a device path (\\?\..., \\.\..., \??\..., CON, COM1, ...) opens
// devices rather than files, so both count as missing pictures.

#include <string>
#include <string_view>

bool IsLocalPicturePath(std::string_view path);

// The file that the picture name `path` opens, written to `file`; false when none may be
// opened. A drive-letter path stands as it is. Every other name is looked for under the
// program's own folder and never under the current one, which is wherever the buyer happened to
// start the program from (a downloads folder, say): a relative name (x.png, pics\x.png,
// ..\x.png) under `program_folder`, a name from a root (\x.png) under that folder's root (its
// drive, or \\server\share). Nothing is opened for a name that IsLocalPicturePath refuses, for
// one relative to a drive's current folder (C:x.png), or for any but a drive-letter path while
// the program's folder is unknown (empty).
bool ResolvePicturePath(std::string_view program_folder, std::string_view path, std::string* file);
