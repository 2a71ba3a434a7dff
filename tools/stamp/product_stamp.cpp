#include "product_stamp.h"

#include <algorithm>

#include "icon_group.h"

namespace {

ResourceName SlotName(const PictureSlot& slot) {
  return slot.resource_name != nullptr ? ResourceName::Text(slot.resource_name)
                                       : ResourceName::Id(slot.resource_id);
}

StoredForm FormOf(const char* resource_name) {
  for (const EmbeddedPictureRow& row : kEmbeddedPictures) {
    if (row.resource_name == resource_name) return row.form;
  }
  return StoredForm::kPlain;
}

// New resources take the language the template's own pictures use, so that the program's
// lookup in the module's default language finds them beside the others.
uint16_t DefaultLanguage(const std::vector<ResourceEntry>& entries) {
  for (const ResourceEntry& e : entries) {
    if (e.type == ResourceName::Id(kResourceTypeRcData)) return e.language;
  }
  return entries.empty() ? 0 : entries.front().language;
}

// One resource of this type and name, holding `data`, whatever languages it had before.
void SetResource(std::vector<ResourceEntry>& entries, const ResourceName& type, const ResourceName& name,
                 Bytes data) {
  uint16_t language = DefaultLanguage(entries);
  auto same = [&](const ResourceEntry& e) { return e.type == type && e.name == name; };
  auto found = std::find_if(entries.begin(), entries.end(), same);
  if (found != entries.end()) language = found->language;
  entries.erase(std::remove_if(entries.begin(), entries.end(), same), entries.end());
  entries.push_back(ResourceEntry{type, name, language, 0, std::move(data)});
}

uint16_t IconGroupLanguage(const std::vector<ResourceEntry>& entries) {
  for (const ResourceEntry& e : entries) {
    if (e.type == ResourceName::Id(kResourceTypeGroupIcon) &&
        e.name == ResourceName::Id(kProductIconGroupId)) {
      return e.language;
    }
  }
  return DefaultLanguage(entries);
}

}  // namespace

const std::vector<PictureSlot>& PictureSlots() {
  static const std::vector<PictureSlot> slots = {
      {"--product-png", "PRODUCT_PNG", 0, FormOf("PRODUCT_PNG"), kPng},
      {"--poster", "POSTER_1", 0, FormOf("POSTER_1"), kPng | kJpeg},
      {"--loading", "LOADING_GIF", 0, FormOf("LOADING_GIF"), kAnimatedWebp},
      {"--pm-wechat", "PM_WECHAT", 0, FormOf("PM_WECHAT"), kPng},
      {"--pm-alipay", "PM_ALIPAY", 0, FormOf("PM_ALIPAY"), kPng},
      {"--success-mark", "DUI_PNG", 0, FormOf("DUI_PNG"), kPng},
      {"--service-icon", nullptr, static_cast<uint16_t>(kServiceIconResourceId), StoredForm::kPlain, kPng},
  };
  return slots;
}

Bytes ProductIdRecord(int32_t product_id) {
  Bytes record = {'Z', 'E', 'P', 'I'};
  AppendU32(record, static_cast<uint32_t>(product_id));
  return record;
}

Bytes StoredPictureBytes(Bytes picture, StoredForm form) {
  if (form == StoredForm::kPlain) return picture;
  const auto size = static_cast<uint32_t>(picture.size());
  picture.insert(picture.begin(), {static_cast<uint8_t>(size), static_cast<uint8_t>(size >> 8),
                                   static_cast<uint8_t>(size >> 16), static_cast<uint8_t>(size >> 24)});
  return picture;
}

void ApplyProductStamp(std::vector<ResourceEntry>& entries, ProductStamp stamp) {
  const ResourceName rcdata = ResourceName::Id(kResourceTypeRcData);
  SetResource(entries, rcdata, ResourceName::Text(kProductIdResourceName), ProductIdRecord(stamp.product_id));
  for (auto& [slot, picture] : stamp.pictures) {
    SetResource(entries, rcdata, SlotName(*slot), StoredPictureBytes(std::move(picture), slot->form));
  }
  if (stamp.icon) ReplaceIconGroup(entries, kProductIconGroupId, *stamp.icon, IconGroupLanguage(entries));
}

std::optional<Bytes> StampTemplate(Bytes template_file, ProductStamp stamp,
                                   const ResourceWriteOptions& options, std::string& error) {
  const std::optional<PeImage> image = ReadPeImage(template_file, error);
  if (!image) return std::nullopt;
  if (HasSignature(*image) && !options.strip_signature) {
    error =
        "carries an Authenticode signature that stamping would break (pass --strip-signature, then sign the "
        "output)";
    return std::nullopt;
  }
  std::optional<std::vector<ResourceEntry>> entries = ReadResources(template_file, *image, error);
  if (!entries) return std::nullopt;
  ApplyProductStamp(*entries, std::move(stamp));
  return WriteResources(std::move(template_file), *image, *entries, options, error);
}
