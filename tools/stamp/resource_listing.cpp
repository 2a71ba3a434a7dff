/*
 * Turns the bytes of an executable into a listing of its resources and prints that listing as a
 * table or as JSON. ListResources parses the image first, because reading the resources needs the
 * result, and then fills one ResourceRow per entry. The two formatters work from those rows alone
 * and never see the file. Rows for the product id and for length-prefixed pictures also carry a
 * verdict from IsProductIdRecord or ReadStoredPicture, which the formatters put into words or JSON
 * fields.
 */
#include "resource_listing.h"

#include <cstdio>
#include <string_view>

#include "app/product_identity.h"
#include "images/embedded_pictures.h"
#include "product_stamp.h"
#include "stamp/pe_resource_writer.h"
#include "stamp/resource_tree.h"

namespace {

// Null for a number without a name here, such as 7, makes ListResources fall back to the entry's
// own display form.
const char* KnownTypeName(uint16_t id) {
  switch (id) {
    case 1:
      return "CURSOR";
    case 2:
      return "BITMAP";
    case 3:
      return "ICON";
    case 4:
      return "MENU";
    case 5:
      return "DIALOG";
    case 6:
      return "STRING";
    case 9:
      return "ACCELERATOR";
    case 10:
      return "RCDATA";
    case 11:
      return "MESSAGETABLE";
    case 12:
      return "GROUP_CURSOR";
    case 14:
      return "GROUP_ICON";
    case 16:
      return "VERSION";
    case 24:
      return "MANIFEST";
    default:
      return nullptr;
  }
}

// Rows stored in another form are skipped, so such pictures are listed without a prefix verdict.
// The result points into kEmbeddedPictures and is not owned by the caller.
const EmbeddedPictureRow* PrefixedRow(const std::string& name) {
  for (const EmbeddedPictureRow& row : kEmbeddedPictures) {
    if (row.form == StoredForm::kLengthPrefixed && row.resource_name == name) return &row;
  }
  return nullptr;
}

std::string JsonString(std::string_view text) {
  std::string out = "\"";
  for (const char c : text) {
    // Where char is signed, bytes from 0x80 up are negative and would pass the control character
    // test below; as unsigned they are copied unchanged, which keeps UTF-8 text intact.
    const auto u = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (u < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", u);
      out += escaped;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Details(const ResourceRow& row) {
  if (row.is_product_id) {
    return row.product_id ? "product id " + std::to_string(*row.product_id)
                          : "invalid id record (the program runs as product code 6)";
  }
  if (row.is_length_prefixed) {
    return row.prefix_valid ? "length prefix valid, picture of " + std::to_string(row.picture_size) + " bytes"
                            : "length prefix invalid (the program shows a placeholder)";
  }
  return "";
}

}  // namespace

std::optional<ResourceListing> ListResources(const Bytes& file, std::string& error) {
  const std::optional<PeImage> image = ReadPeImage(file, error);
  if (!image) return std::nullopt;
  const std::optional<std::vector<ResourceEntry>> entries = ReadResources(file, *image, error);
  if (!entries) return std::nullopt;
  ResourceListing listing;
  listing.format = image->pe32_plus ? "PE32+" : "PE32";
  listing.signed_image = HasSignature(*image);
  for (const ResourceEntry& e : *entries) {
    ResourceRow row;
    row.type_is_id = e.type.is_id;
    row.type_id = e.type.id;
    const char* known = e.type.is_id ? KnownTypeName(e.type.id) : nullptr;
    row.type = known != nullptr ? known : e.type.Display();
    row.name = e.name.Display();
    row.name_is_id = e.name.is_id;
    row.language = e.language;
    row.size = static_cast<uint32_t>(e.data.size());
    // Both special cases need RCDATA with a string name; a resource whose name is a number gets no
    // verdict, even if its decimal text matched.
    const bool rcdata = e.type == ResourceName::Id(kResourceTypeRcData) && !e.name.is_id;
    if (rcdata && row.name == kProductIdResourceName) {
      row.is_product_id = true;
      // A record that fails the test leaves product_id empty while is_product_id is set; the
      // formatters show that pair as an invalid record or as null.
      if (IsProductIdRecord(e.data.data(), e.data.size())) {
        row.product_id = ProductIdFromResource(e.data.data(), e.data.size());
      }
    } else if (const EmbeddedPictureRow* prefixed = rcdata ? PrefixedRow(row.name) : nullptr) {
      row.is_length_prefixed = true;
      const std::string_view stored(reinterpret_cast<const char*>(e.data.data()), e.data.size());
      const std::string_view picture = ReadStoredPicture(stored, prefixed->form);
      // An empty result counts as an invalid prefix, and picture_size is then 0.
      row.prefix_valid = !picture.empty();
      row.picture_size = static_cast<uint32_t>(picture.size());
    }
    listing.rows.push_back(std::move(row));
  }
  return listing;
}

std::string FormatListingText(const std::string& file_name, const ResourceListing& listing) {
  std::string out = file_name + ": " + listing.format + ", " + std::to_string(listing.rows.size()) +
                    " resources, " + (listing.signed_image ? "signed" : "not signed") + "\n";
  char line[512];
  std::snprintf(line, sizeof line, "%-18s %-16s %6s %10s  %s\n", "TYPE", "NAME", "LANG", "SIZE", "DETAILS");
  out += line;
  for (const ResourceRow& row : listing.rows) {
    // A known number shows both forms, as in "RCDATA (10)"; when the type text is already the
    // number, it is not repeated in brackets.
    const std::string type = row.type_is_id && row.type != std::to_string(row.type_id)
                                 ? row.type + " (" + std::to_string(row.type_id) + ")"
                                 : row.type;
    std::snprintf(line, sizeof line, "%-18s %-16s %6u %10u  ", type.c_str(), row.name.c_str(),
                  unsigned{row.language}, unsigned{row.size});
    // A row without details ends in the two spaces of the format, which the loop below removes; it
    // stops at the latest at the previous line's newline.
    out += line + Details(row);
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += "\n";
  }
  return out;
}

std::string FormatListingJson(const std::string& file_name, const ResourceListing& listing) {
  std::string out = "{\"file\": " + JsonString(file_name) + ", \"format\": " + JsonString(listing.format) +
                    ", \"signed\": " + (listing.signed_image ? "true" : "false") + ", \"resources\": [";
  for (size_t i = 0; i < listing.rows.size(); ++i) {
    const ResourceRow& row = listing.rows[i];
    out += i == 0 ? "\n  {" : ",\n  {";
    out += "\"type\": " + (row.type_is_id ? std::to_string(row.type_id) : JsonString(row.type));
    // Type 10 gives "type": 10 and "type_name": "RCDATA"; a number without a known name gives
    // "type" alone.
    if (row.type_is_id && row.type != std::to_string(row.type_id))
      out += ", \"type_name\": " + JsonString(row.type);
    out += ", \"name\": " + (row.name_is_id ? row.name : JsonString(row.name));
    out += ", \"language\": " + std::to_string(row.language) + ", \"size\": " + std::to_string(row.size);
    if (row.is_product_id)
      out += ", \"product_id\": " + (row.product_id ? std::to_string(*row.product_id) : "null");
    if (row.is_length_prefixed) {
      out += std::string(", \"prefix_valid\": ") + (row.prefix_valid ? "true" : "false");
      if (row.prefix_valid) out += ", \"picture_size\": " + std::to_string(row.picture_size);
    }
    out += "}";
  }
  // Without rows the array closes on the same line, as "[]"; otherwise the bracket goes on a line
  // of its own after the last object.
  return out + (listing.rows.empty() ? "]}\n" : "\n]}\n");
}
