#pragma once
// Which picture names from the layout may be opened as files. Only local paths qualify: a
// drive-letter path (C:\x.png, C:/x.png) or a relative one. A network path (\\server\share,
// //server/share) would make Windows connect to that server and offer the user's credentials,
// and a device path (\\?\..., \\.\..., \??\..., CON, COM1, ...) opens devices rather than
// files, so both count as missing pictures.

#include <string_view>

bool IsLocalPicturePath(std::string_view path);
