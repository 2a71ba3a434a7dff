#pragma once
// The preview's index.html: every scene's pictures side by side, the lint findings of its page
// beside them, and the blocks those findings name outlined over the pictures.

#include <cstdint>
#include <string>
#include <vector>

#include "layout_lint.h"
#include "preview_scenes.h"

struct PreviewPicture {
  int32_t dpi = 96;
  std::string file;  // relative to the index
  int32_t width = 0;  // pixels
  int32_t height = 0;
  double milliseconds = 0;  // setting the scene up, drawing it and writing the file
};

struct PreviewEntry {
  PreviewScene scene;
  std::vector<PreviewPicture> pictures;
  std::string error;  // why the scene could not be drawn; empty when it was
};

// The findings shown with a scene: those inside its page, except those of a discount modal,
// which go with that modal's own scene.
std::vector<const LintFinding*> SceneFindings(const LintResult& lint, const PreviewScene& scene);

// The blocks those findings point into (a block is named by its pointer or one below it).
std::vector<const LintedBlock*> OutlinedBlocks(const LintResult& lint, const PreviewScene& scene,
                                               const std::vector<const LintFinding*>& findings);

// The whole page. `file` is the layout file as given on the command line.
std::string PreviewIndexHtml(const std::string& file, const LintResult& lint, const std::vector<PreviewEntry>& entries);
