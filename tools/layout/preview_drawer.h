#pragma once
// The preview's drawing into one folder: the scenes' pictures, index.html and preview-state.js.

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "preview_canvas.h"
#include "preview_index.h"

struct PreviewRequest {
  std::string file;         // as given: the index names it, relative pictures are looked for beside it
  std::string out_dir;      // UTF-8
  std::string config_name;  // --config as given, for messages
  std::optional<std::string> config;  // its bytes
};

// Draws one layout's preview into one folder, again for each version of the file. A picture is
// drawn again only when what it is drawn from changed: its page of the layout (with the home
// page, where every scene starts), the rest of the reply, or the pictures beside the layout.
// The files of a picture, the index and the state script are each replaced whole (written
// beside, then renamed), so that an open page never reads half of one.
class PreviewDrawer {
 public:
  explicit PreviewDrawer(PreviewCanvas& canvas) : canvas_(canvas) {}

  // `text` is FILE's bytes. Returns the exit code.
  int Draw(const PreviewRequest& request, const std::string& text, std::ostream& out, std::ostream& err);

 private:
  struct Drawn {
    std::string input;  // ContentHash of what it was drawn from
    PreviewPicture picture;
  };
  PreviewCanvas& canvas_;
  std::map<std::string, Drawn> drawn_;  // by file name
};
