#pragma once
// The program's own RCDATA resources for the picture stores: by name for the embedded table,
// by id for the customer-service icon (101). Resource data is mapped with the module, so the
// views stay valid for the whole process.

#include <cstdint>
#include <string_view>

#include "images/embedded_pictures.h"

struct HINSTANCE__;

class ModuleResourceReader final : public ResourceReader {
 public:
  // The executable itself by default.
  ModuleResourceReader();
  explicit ModuleResourceReader(HINSTANCE__* module);

  std::string_view Find(std::string_view name) override;
  std::string_view FindById(int32_t id) override;

 private:
  HINSTANCE__* module_ = nullptr;
};
