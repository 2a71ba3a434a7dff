/*
 * Looks up RCDATA blocks in one module, by ASCII name or by number, and returns views straight
 * onto the mapped data. Both lookups check their key and end in ReadRcData; a bad key, an absent
 * resource and an empty one all give the same empty view.
 */
#include "platform/win32/resource_pictures.h"

#include <windows.h>

#include <string>

namespace {

std::string_view ReadRcData(HMODULE module, const wchar_t* name) {
  HRSRC found = FindResourceW(module, name, RT_RCDATA);
  if (!found) return {};
  const DWORD size = SizeofResource(module, found);
  if (size == 0) return {};
  HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  if (!bytes) return {};
  return std::string_view(static_cast<const char*>(bytes), size);
}

}  // namespace

ModuleResourceReader::ModuleResourceReader() : module_(GetModuleHandleW(nullptr)) {}

ModuleResourceReader::ModuleResourceReader(HINSTANCE__* module) : module_(module) {}

std::string_view ModuleResourceReader::Find(std::string_view name) {
  // Resource names are plain ASCII; anything else names no resource of ours.
  std::wstring wide;
  for (const char c : name) {
    const auto code = static_cast<unsigned char>(c);
    // A zero would end the C string early and match a shorter name.
    if (code == 0 || code > 0x7E) return {};
    wide.push_back(static_cast<wchar_t>(code));
  }
  if (wide.empty()) return {};
  return ReadRcData(module_, wide.c_str());
}

std::string_view ModuleResourceReader::FindById(int32_t id) {
  // MAKEINTRESOURCEW keeps the low 16 bits: without this check 65637 would find resource 101.
  if (id < 1 || id > 0xFFFF) return {};
  return ReadRcData(module_, MAKEINTRESOURCEW(id));
}
