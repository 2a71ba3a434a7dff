#pragma once
// What a screen reader reads of one frame: one object per thing the buyer reads or acts on,
// recorded by the code that draws it, beside the frame's click targets. The window hands the
// last frame's objects to the system's accessibility interface; nothing here is Windows'.

#include <cstdint>
#include <string>
#include <vector>

#include "gfx/draw_types.h"

enum class AccessRole : uint8_t {
  kStaticText,    // a text as drawn; a table row with its cells
  kPushButton,    // every kind of button, the copy and download buttons, the modal's buttons
  kEditableText,  // the phone field
  kComboBox,      // a dropdown box; its open list's rows lie under it
  kListItem,      // a row of an open list
  kRadioButton,   // a payment option
  kGraphic,       // the QR code
  kLink,          // the download link
  kDialog,        // the discount modal; while it shows, it is all there is
  kAlert,         // the toast message
};

// States, as a set of bits.
enum AccessState : uint32_t {
  kAccessFocusable = 1u << 0,
  kAccessFocused = 1u << 1,
  kAccessChecked = 1u << 2,     // the chosen payment option
  kAccessSelectable = 1u << 3,  // a list row
  kAccessSelected = 1u << 4,    // the chosen row
  kAccessExpanded = 1u << 5,    // a dropdown with its list open
  kAccessCollapsed = 1u << 6,   // a dropdown with its list closed
  kAccessReadOnly = 1u << 7,    // a text that can be read and copied but not edited
  kAccessOffscreen = 1u << 8,   // a list row scrolled out of the list's view
};

struct AccessibleObject {
  AccessRole role = AccessRole::kStaticText;
  std::string name;   // UTF-8
  std::string value;  // UTF-8; empty: none
  uint32_t states = 0;
  RectF rect;  // in DIPs of the main window's client area, as drawn
  // The click target (index into the frame's targets) that its default action clicks; -1 none.
  int32_t target = -1;
  // The object it lies in (index into the same list): a list row's dropdown, a dialog's parts.
  // -1: the window itself.
  int32_t parent = -1;
  // A list row: the option it stands for. -1 for every other object.
  int32_t option = -1;
  // What recorded it: its block's key, the dialog, the toast message (see gfx/reader_ids.h).
  std::string owner;
  // The id a reader knows it by while it exists (gfx/reader_ids.h); 0 until the frame is done.
  int32_t id = 0;

  friend bool operator==(const AccessibleObject&, const AccessibleObject&) = default;
};

struct AccessibleTree {
  std::vector<AccessibleObject> objects;  // in drawing order; a parent before its children

  friend bool operator==(const AccessibleTree&, const AccessibleTree&) = default;
};

// The object with the keyboard focus (kAccessFocused); -1 when none.
inline int32_t FocusedObject(const AccessibleTree& tree) {
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    if (tree.objects[i].states & kAccessFocused) return static_cast<int32_t>(i);
  }
  return -1;
}

// The object that reader id `id` names now; -1 when the tree has none: it has gone.
inline int32_t ObjectWithId(const AccessibleTree& tree, int32_t id) {
  for (size_t i = 0; i < tree.objects.size(); ++i) {
    if (id > 0 && tree.objects[i].id == id) return static_cast<int32_t>(i);
  }
  return -1;
}
