#pragma once
// Writes a PE image again with a new set of resources. When the resource section is the
// last one in the file, and neither the headers nor another section's raw data reach into its
// bytes, it is replaced where it stands; otherwise the new resources go into a
// new section at the end and the data directory points there (the old section stays, renamed,
// because code and relocations may sit after it in memory). Everything else keeps its bytes:
// sections, overlay data after them (moved behind the new section), the COFF symbol table
// and debug data found in the overlay (their file offsets follow the move). The size of the
// image, the size of initialised data and the header checksum are set anew.

#include <optional>
#include <string>
#include <vector>

#include "base/byte_order.h"
#include "stamp/pe_image.h"
#include "stamp/resource_tree.h"

// Name the replaced resource section gets when the new one is appended.
inline constexpr char kOldResourceSectionName[] = ".oldrsrc";

struct ResourceWriteOptions {
  // A signature no longer matches once the resources change: refused unless this is set,
  // and then the certificate table is removed.
  bool strip_signature = false;
};

// True when the image carries a certificate table (an Authenticode signature).
bool HasSignature(const PeImage& image);

// The file with `entries` as its resources, or nothing with a one-line reason. `file` is
// taken by value and becomes the output: move it in, with spare capacity for the new section,
// to build the output without copying the template.
std::optional<Bytes> WriteResources(Bytes file, const PeImage& image,
                                    const std::vector<ResourceEntry>& entries,
                                    const ResourceWriteOptions& options, std::string& error);
