/*
 * Builds the index page as one HTML string out of lint results and drawn pictures. Findings are
 * matched to scenes by comparing JSON pointers: first by page, then by the discount modal they lie
 * in, if any. The findings chosen for a scene decide which blocks are outlined over its pictures
 * and in which colour, so SceneFindings has to run before OutlinedBlocks. Both return pointers
 * into the LintResult, which must outlive them and stay unchanged.
 */
#include "preview_index.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

namespace {

// The character after the base has to be a slash, so that an index is not taken for a longer one:
// "/home/blocks/1/x" lies below "/home/blocks/1", but "/home/blocks/12" does not.
bool IsAtOrBelow(const std::string& pointer, const std::string& base) {
  return pointer == base || (pointer.size() > base.size() && pointer.compare(0, base.size(), base) == 0 &&
                             pointer[base.size()] == '/');
}

// Only A to Z change; the bytes of UTF-8 characters pass through untouched.
std::string LowerAscii(std::string text) {
  for (char& c : text) c = (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
  return text;
}

// Whether a finding's pointer lies in the page; page members are found without regard to case.
bool InPage(const std::string& pointer, const std::string& page) { return IsAtOrBelow(LowerAscii(pointer), page); }

// Gives the first modal that holds the pointer, or null when the finding lies outside every modal.
const LintedModal* ModalOf(const LintResult& lint, const std::string& pointer) {
  for (const LintedModal& modal : lint.modals) {
    if (IsAtOrBelow(pointer, modal.pointer)) return &modal;
  }
  return nullptr;
}

// Quotes are replaced too, because the result is also placed inside double-quoted attributes such
// as src and title.
std::string Escaped(const std::string& text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      case '\'': out += "&#39;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string Fixed(double value, int decimals) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.*f", decimals, value);
  return buffer;
}

const char* SeverityName(FindingSeverity severity) {
  return severity == FindingSeverity::kError ? "error" : "warning";
}

// The severity name doubles as the CSS class, so it has to match the "li.error" and "li.warning"
// rules of kStyle. Message and pointer can carry text of the layout file and are therefore
// escaped.
void AppendFinding(std::string& html, const LintFinding& finding) {
  html += "<li class=\"" + std::string(SeverityName(finding.severity)) + "\">" + std::to_string(finding.line) + ":" +
          std::to_string(finding.column) + " <b>" + SeverityName(finding.severity) + "</b> " +
          Escaped(finding.message) + " <code>" + Escaped(finding.pointer) + "</code></li>\n";
}

// The worst severity among the findings that name the block.
FindingSeverity WorstFor(const LintedBlock& block, const std::vector<const LintFinding*>& findings) {
  for (const LintFinding* finding : findings) {
    if (finding->severity == FindingSeverity::kError && IsAtOrBelow(finding->pointer, block.pointer)) {
      return FindingSeverity::kError;
    }
  }
  // Also the answer when no finding names the block, though OutlinedBlocks passes on only blocks
  // that one does.
  return FindingSeverity::kWarning;
}

void AppendPicture(std::string& html, const PreviewPicture& picture, const std::vector<const LintedBlock*>& outlined,
                   const std::vector<const LintFinding*>& findings) {
  // Shown one CSS pixel to the DIP, so that the outlines (in DIPs) fit every resolution.
  const int32_t width = picture.width * 96 / picture.dpi;
  // A picture 1200 pixels high at 144 dpi is shown 1200 * 96 / 144 = 800 CSS pixels high. The
  // division is in integers, so 1201 pixels also give 800.
  const int32_t height = picture.height * 96 / picture.dpi;
  html += "<figure><div class=\"shot\" style=\"width:" + std::to_string(width) + "px;height:" +
          std::to_string(height) + "px\"><img src=\"" + Escaped(picture.file) + "\" width=\"" + std::to_string(width) +
          "\" height=\"" + std::to_string(height) + "\" alt=\"\">";
  // Outlines are placed relative to the "shot" box around the image, so they have to be written
  // before that box is closed. A block with zero or negative width or height is drawn as 1 pixel,
  // which keeps its finding visible.
  for (const LintedBlock* block : outlined) {
    html += "<div class=\"outline " + std::string(SeverityName(WorstFor(*block, findings))) + "\" style=\"left:" +
            std::to_string(block->x) + "px;top:" + std::to_string(block->y) + "px;width:" +
            std::to_string(std::max(block->w, 1)) + "px;height:" + std::to_string(std::max(block->h, 1)) +
            "px\" title=\"" + Escaped(block->pointer) + "\"></div>";
  }
  html += "</div><figcaption><a href=\"" + Escaped(picture.file) + "\">" + Escaped(picture.file) + "</a> · " +
          std::to_string(picture.dpi) + " dpi · " + std::to_string(picture.width) + "×" +
          std::to_string(picture.height) + " · " + Fixed(picture.milliseconds, 0) + " ms</figcaption></figure>\n";
}

// A finding outside all of these pages is listed once under "Whole file"; a page missing here
// would have its findings listed there as well.
constexpr Page kPages[] = {Page::kHome, Page::kScan, Page::kOrder};

// The class names are the ones written by AppendFinding, AppendPicture and PreviewIndexHtml;
// renaming one means changing both sides.
constexpr char kStyle[] =
    "body{font-family:sans-serif;margin:24px;color:#222}"
    "section{margin:0 0 40px}h2{font-size:18px;margin:0 0 8px}"
    ".row{display:flex;gap:24px;align-items:flex-start;flex-wrap:wrap}"
    "figure{margin:0}.shot{position:relative;border:1px solid #999}.shot img{display:block}"
    ".outline{position:absolute;box-sizing:border-box;border:2px solid}"
    ".outline.error{border-color:#e00;background:rgba(238,0,0,.08)}"
    ".outline.warning{border-color:#e90;background:rgba(238,153,0,.08)}"
    "figcaption{font-size:12px;color:#555;margin-top:4px}"
    "ul.findings{font-size:13px;max-width:520px;padding-left:18px;margin:0}"
    "li.error b{color:#c00}li.warning b{color:#b70}.none{color:#080}.failed{color:#c00}";

}  // namespace

std::vector<const LintFinding*> SceneFindings(const LintResult& lint, const PreviewScene& scene) {
  const std::string page = PagePointer(scene.page);
  // Stays null for every scene that is not a discount modal, and also when lint knows no modal
  // with the scene's id on this page.
  const LintedModal* own = nullptr;
  if (scene.state == SceneState::kDiscount) {
    for (const LintedModal& modal : lint.modals) {
      if (modal.page == page && modal.id == scene.subject) own = &modal;
    }
  }
  std::vector<const LintFinding*> found;
  for (const LintFinding& finding : lint.findings) {
    if (!InPage(finding.pointer, page)) continue;
    const LintedModal* modal = ModalOf(lint, finding.pointer);
    // A finding inside a modal is kept only if that modal is the scene's own; a finding outside
    // all modals is kept only if the scene has none. So a plain scan scene drops modal findings,
    // and a modal scene drops those of the page behind it.
    if (modal ? modal == own : own == nullptr) found.push_back(&finding);
  }
  return found;
}

std::vector<const LintedBlock*> OutlinedBlocks(const LintResult& lint, const PreviewScene& scene,
                                               const std::vector<const LintFinding*>& findings) {
  const std::string page = PagePointer(scene.page);
  std::vector<const LintedBlock*> outlined;
  for (const LintedBlock& block : lint.blocks) {
    if (block.page != page) continue;
    // One finding can outline several blocks when they are nested, since it lies below each of
    // them.
    const bool named = std::any_of(findings.begin(), findings.end(), [&](const LintFinding* finding) {
      return IsAtOrBelow(finding->pointer, block.pointer);
    });
    if (named) outlined.push_back(&block);
  }
  return outlined;
}

// Sections follow the order of the entries. A finding of the home page is repeated under each home
// scene, because every scene selects its findings afresh.
std::string PreviewIndexHtml(const std::string& file, const LintResult& lint, const std::vector<PreviewEntry>& entries) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(file) +
      " · shopfront-layout preview</title>\n<style>" + kStyle + "</style>\n</head>\n<body>\n<h1>" + Escaped(file) +
      "</h1>\n<p>" + std::to_string(lint.errors) + " errors, " + std::to_string(lint.warnings) + " warnings; " +
      std::to_string(entries.size()) + " scenes.</p>\n";

  // What belongs to no page: the reply's configuration and the document as a whole.
  std::vector<const LintFinding*> general;
  for (const LintFinding& finding : lint.findings) {
    const bool in_a_page = std::any_of(std::begin(kPages), std::end(kPages),
                                       [&](Page page) { return InPage(finding.pointer, PagePointer(page)); });
    if (!in_a_page) general.push_back(&finding);
  }
  if (!general.empty()) {
    html += "<section><h2>Whole file</h2><ul class=\"findings\">\n";
    for (const LintFinding* finding : general) AppendFinding(html, *finding);
    html += "</ul></section>\n";
  }

  for (const PreviewEntry& entry : entries) {
    const std::vector<const LintFinding*> findings = SceneFindings(lint, entry.scene);
    const std::vector<const LintedBlock*> outlined = OutlinedBlocks(lint, entry.scene, findings);
    // The scene name serves as the section's anchor, which relies on PreviewScenes handing out
    // unique names.
    html += "<section id=\"" + Escaped(entry.scene.name) + "\"><h2>" + Escaped(entry.scene.title) + " <small>" +
            Escaped(entry.scene.name) + "</small></h2>\n<div class=\"row\">\n";
    // An error does not rule out pictures: a scene that failed at its second resolution shows the
    // message and the first picture.
    if (!entry.error.empty()) html += "<p class=\"failed\">Not drawn: " + Escaped(entry.error) + "</p>\n";
    for (const PreviewPicture& picture : entry.pictures) AppendPicture(html, picture, outlined, findings);
    if (findings.empty()) {
      html += "<p class=\"none\">No findings on this page.</p>\n";
    } else {
      html += "<ul class=\"findings\">\n";
      for (const LintFinding* finding : findings) AppendFinding(html, *finding);
      html += "</ul>\n";
    }
    html += "</div></section>\n";
  }
  html += "</body>\n</html>\n";
  return html;
}
