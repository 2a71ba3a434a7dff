/*
 * Puts a product's id, pictures and icon into the resources of a template program and gives back
 * the bytes of the new file. The template is parsed and its resources are read into a list, the
 * stamp is applied to that list, and the list is written back over the template. Each picture goes
 * through a slot, which fixes the resource name and stored form it gets.
 */
#include "product_stamp.h"

#include <algorithm>

#include "icon_group.h"

namespace {

// The text name wins; the numeric id counts only when the text is empty, as for the service icon.
ResourceName SlotName(const PictureSlot& slot) {
  return slot.resource_name.empty() ? ResourceName::Id(slot.resource_id)
                                    : ResourceName::Text(std::string(slot.resource_name));
}

// A slot for one of the program's embedded pictures: its resource and stored form are the
// ones the program reads by that table name.
PictureSlot EmbeddedSlot(const char* option, std::string_view table_name, unsigned kinds) {
  // The table name must have a row, since the result is dereferenced directly.
  const EmbeddedPictureRow& row = *FindEmbeddedPictureRow(table_name);
  return PictureSlot{option, row.resource_name, 0, row.form, kinds};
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
  // The language is settled before the erase, while the old entry can still be found. If the name
  // exists in several languages, the first one found is kept for the single new entry.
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

// Built once, on the first call, so pointers to the slots stay valid for later use in a
// ProductStamp.
const std::vector<PictureSlot>& PictureSlots() {
  static const std::vector<PictureSlot> slots = {
      EmbeddedSlot("--product-png", "png", kPng),
      EmbeddedSlot("--poster", "poster_1", kPng | kJpeg),
      EmbeddedSlot("--loading", "loading_gif", kAnimatedWebp),
      EmbeddedSlot("--pm-wechat", "pm_wechat", kPng),
      EmbeddedSlot("--pm-alipay", "pm_alipay", kPng),
      EmbeddedSlot("--success-mark", "dui_png", kPng),
      {"--service-icon", {}, static_cast<uint16_t>(kServiceIconResourceId), StoredForm::kPlain, kPng},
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
  // The length is taken before the insert, so it leaves out its own four bytes. It is stored low
  // byte first: a picture of 1000 bytes begins E8 03 00 00.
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
  // Without an icon in the stamp the template's icon group stays as it is. The language is looked
  // up before ReplaceIconGroup removes the old group it comes from.
  if (stamp.icon) ReplaceIconGroup(entries, kProductIconGroupId, *stamp.icon, IconGroupLanguage(entries));
}

std::optional<Bytes> StampTemplate(Bytes template_file, ProductStamp stamp,
                                   const ResourceWriteOptions& options, std::string& error) {
  const std::optional<PeImage> image = ReadPeImage(template_file, error);
  if (!image) return std::nullopt;
  // Checked before any resource is read, so a signed template is refused unless the caller has
  // agreed to lose the signature.
  if (HasSignature(*image) && !options.strip_signature) {
    error =
        "carries an Authenticode signature that stamping would break (pass --strip-signature, then sign the "
        "output)";
    return std::nullopt;
  }
  std::optional<std::vector<ResourceEntry>> entries = ReadResources(template_file, *image, error);
  if (!entries) return std::nullopt;
  ApplyProductStamp(*entries, std::move(stamp));
  // The template's bytes are given up only here, because the earlier steps still read them.
  return WriteResources(std::move(template_file), *image, *entries, options, error);
}
