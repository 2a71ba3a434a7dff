#include "preview_index.h"

#include <algorithm>
#include <cstdio>
#include <iterator>

#include "content_hash.h"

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

// `where`: HTML put at the end of the item (the findings panel's link to the scene).
void AppendFinding(std::string& html, const LintFinding& finding, const std::string& where = "") {
  html += "<li class=\"" + std::string(SeverityName(finding.severity)) + "\">" + std::to_string(finding.line) + ":" +
          std::to_string(finding.column) + " <b>" + SeverityName(finding.severity) + "</b> " +
          Escaped(finding.message) + " <code>" + Escaped(finding.pointer) + "</code>" + where + "</li>\n";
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
  const int32_t height = picture.height * 96 / picture.dpi;
  html += "<figure><div class=\"shot\" style=\"width:" + std::to_string(width) + "px;height:" +
          std::to_string(height) + "px\"><img src=\"" + Escaped(picture.file) + "\" width=\"" + std::to_string(width) +
          "\" height=\"" + std::to_string(height) + "\" alt=\"\" data-picture=\"" + Escaped(picture.file) +
          "\" data-version=\"" + Escaped(picture.version) + "\" onload=\"shown(this)\" onerror=\"shown(this)\">";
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

bool InAnyPage(const LintFinding& finding) {
  return std::any_of(std::begin(kPages), std::end(kPages),
                     [&](Page page) { return InPage(finding.pointer, PagePointer(page)); });
}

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
    "li.error b{color:#c00}li.warning b{color:#b70}.none{color:#080}.failed{color:#c00}"
    "#findings{border:1px solid #ccc;background:#fafafa;padding:12px 16px;margin:0 0 32px}"
    "#findings ul.findings{max-width:none}#pictures{font-size:12px;color:#555;margin:8px 0 0}";

// In the head: each picture reports its loaded width (0 when it failed) and the count of loaded
// ones goes into #pictures, so that a test reading the page's DOM sees what the browser showed.
constexpr char kHeadScript[] =
    "function shown(img){img.dataset.loadedWidth=img.naturalWidth;"
    "var all=document.querySelectorAll('img[data-picture]'),n=0;"
    "all.forEach(function(i){if(i.dataset.loadedWidth>0)n++;});"
    "var p=document.getElementById('pictures');if(p)p.textContent=n+' of '+all.length+' pictures loaded';}";

// At the end of the body: preview-state.js is loaded again every second as a new script element
// (file:// pages may not fetch()); a changed picture is loaded again under a new query, and a
// change of the findings or the scenes loads the page again.
constexpr char kBodyScript[] =
    "window.previewState=function(state){"
    "if(state.page!==document.body.dataset.page){location.reload();return;}"
    "document.querySelectorAll('img[data-picture]').forEach(function(img){"
    "var version=state.pictures[img.dataset.picture];"
    "if(version&&version!==img.dataset.version){img.dataset.version=version;"
    "img.src=img.dataset.picture+'?v='+version;}});};"
    "setInterval(function(){var old=document.getElementById('state');if(old)old.remove();"
    "var script=document.createElement('script');script.id='state';"
    "script.src='preview-state.js?t='+Date.now();document.head.appendChild(script);},1000);";

// The scene a finding is listed with, or null for one of no page.
const PreviewEntry* SceneOfFinding(const LintResult& lint, const std::vector<PreviewEntry>& entries,
                                   const LintFinding& finding) {
  for (const PreviewEntry& entry : entries) {
    const std::vector<const LintFinding*> findings = SceneFindings(lint, entry.scene);
    if (std::find(findings.begin(), findings.end(), &finding) != findings.end()) return &entry;
  }
  return nullptr;
}

// Every finding at the top of the page, each with a link to the scene it is listed with.
void AppendFindingsPanel(std::string& html, const LintResult& lint, const std::vector<PreviewEntry>& entries) {
  html += "<section id=\"findings\"><h2>" + std::to_string(lint.errors) + " errors, " +
          std::to_string(lint.warnings) + " warnings</h2>\n";
  if (lint.findings.empty()) html += "<p class=\"none\">The lint finds nothing.</p>\n";
  html += "<ul class=\"findings\">\n";
  for (const LintFinding& finding : lint.findings) {
    const PreviewEntry* entry = SceneOfFinding(lint, entries, finding);
    if (entry) {
      AppendFinding(html, finding, " · <a href=\"#" + Escaped(entry->scene.name) + "\">" + Escaped(entry->scene.name) + "</a>");
    } else {
      AppendFinding(html, finding, InAnyPage(finding) ? "" : " · Whole file");
    }
  }
  html += "</ul>\n<p id=\"pictures\"></p></section>\n";
}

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

std::string PreviewPageKey(const LintResult& lint, const std::vector<PreviewEntry>& entries) {
  std::string shown = FindingsAsJson("", lint);
  for (const PreviewEntry& entry : entries) {
    shown += "\n" + entry.scene.name + "\n" + entry.error;
    for (const PreviewPicture& picture : entry.pictures) {
      shown += "\n" + picture.file + " " + std::to_string(picture.width) + "x" + std::to_string(picture.height);
    }
  }
  return ContentHash(shown);
}

std::string PreviewIndexHtml(const std::string& file, const LintResult& lint, const std::vector<PreviewEntry>& entries,
                             const std::string& failure) {
  std::string html =
      "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + Escaped(file) +
      " · shopfront-layout preview</title>\n<style>" + kStyle + "</style>\n<script>" + kHeadScript +
      "</script>\n</head>\n<body data-page=\"" + PreviewPageKey(lint, entries) + "\">\n<h1>" + Escaped(file) +
      "</h1>\n<p>" + std::to_string(lint.errors) + " errors, " + std::to_string(lint.warnings) + " warnings; " +
      std::to_string(entries.size()) + " scenes.</p>\n";
  AppendFindingsPanel(html, lint, entries);
  if (!failure.empty()) html += "<p class=\"failed\">Nothing drawn: " + Escaped(failure) + "</p>\n";

  for (const PreviewEntry& entry : entries) {
    const std::vector<const LintFinding*> findings = SceneFindings(lint, entry.scene);
    const std::vector<const LintedBlock*> outlined = OutlinedBlocks(lint, entry.scene, findings);
    html += "<section id=\"" + Escaped(entry.scene.name) + "\"><h2>" + Escaped(entry.scene.title) + " <small>" +
            Escaped(entry.scene.name) + "</small></h2>\n<div class=\"row\">\n";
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
  html += "<script>" + std::string(kBodyScript) + "</script>\n</body>\n</html>\n";
  return html;
}

std::string PreviewStateScript(const LintResult& lint, const std::vector<PreviewEntry>& entries) {
  // File names are the scenes' own (letters, digits, "-", "_"), so they need no escaping in JSON.
  std::string script = "previewState({\"page\":\"" + PreviewPageKey(lint, entries) + "\",\"pictures\":{";
  const char* comma = "";
  for (const PreviewEntry& entry : entries) {
    for (const PreviewPicture& picture : entry.pictures) {
      script += comma + std::string("\"") + picture.file + "\":\"" + picture.version + "\"";
      comma = ",";
    }
  }
  return script + "}});\n";
}
