#pragma once
// The preview's index.html: the lint findings in a panel at the top, every scene's pictures side
// by side with the findings of its page beside them, and the blocks those findings name outlined
// over the pictures. The page looks at preview-state.js (written after each drawing) every
// second: it shows a picture again when its version changed, and loads itself again when the
// findings or the scenes did. Both work from file://, where a page may not fetch().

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
  std::string version;  // ContentHash of the file's bytes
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

// What the page shows besides the pictures' bytes: the findings, the scenes, their pictures'
// names and sizes. The page reloads itself when it changes.
std::string PreviewPageKey(const LintResult& lint, const std::vector<PreviewEntry>& entries);

// The whole page. `file` is the layout file as given on the command line; `failure`, when not
// empty, says why no scene was drawn (the program would stop at start-up).
std::string PreviewIndexHtml(const std::string& file, const LintResult& lint, const std::vector<PreviewEntry>& entries,
                             const std::string& failure = "");

// preview-state.js: previewState({"page": PreviewPageKey, "pictures": {file: version}}).
std::string PreviewStateScript(const LintResult& lint, const std::vector<PreviewEntry>& entries);
