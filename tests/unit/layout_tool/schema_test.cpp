// The layout schema and reference: their printed copies in docs/ are what the tool prints now; a
// standard validator (Debian's python3-jsonschema) accepts the demo layout; and of the lint's own
// fault layouts it refuses exactly those whose fault a schema can express, at the lint's place.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/json.h"
#include "layout/layout_reader.h"
#include "layout_lint.h"
#include "layout_reference.h"
#include "layout_schema.h"
#include "layout_tool/lint_cases.h"
#include "stamp/stamp_fixture.h"

namespace {

using stamp_test::Quote;
using stamp_test::RunCommand;
using stamp_test::ScratchFolder;

struct PrintedCopy {
  const char* path;
  std::string (*print)();
  const char* command;
};

const PrintedCopy kCopies[] = {
    {"docs/layout.schema.json", LayoutSchemaText, "schema"},
    {"docs/layout-reference.md", LayoutReferenceText, "reference"},
};

TEST(LayoutDocs, ThePrintedCopiesAreWhatTheToolPrints) {
  for (const PrintedCopy& copy : kCopies) {
    EXPECT_TRUE(ReadSource(copy.path) == copy.print())
        << copy.path << " differs from `shopfront-layout " << copy.command << "`; print it again with\n"
        << "  build/native/shopfront-layout " << copy.command << " > " << copy.path;
  }
}

void WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

// The instance paths of the validator's errors, one list a document.
std::vector<std::vector<std::string>> Validate(const std::vector<std::string>& documents) {
  ScratchFolder folder;
  WriteText(folder / "schema.json", LayoutSchemaText());
  std::string command =
      "/usr/bin/python3 " +
      Quote(std::string(SHOPFRONT_SOURCE_DIR) + "/tests/unit/layout_tool/validate_layouts.py") + " " +
      Quote(folder / "schema.json");
  for (size_t i = 0; i < documents.size(); ++i) {
    const std::filesystem::path file = folder / ("layout" + std::to_string(i) + ".json");
    WriteText(file, documents[i]);
    command += " " + Quote(file);
  }
  const stamp_test::CommandResult result = RunCommand(command);
  EXPECT_EQ(result.exit_code, 0) << result.output;
  std::vector<std::vector<std::string>> errors;
  std::istringstream lines(result.output);
  for (std::string line; std::getline(lines, line);) {
    JsonDoc list = ParseJson(line);
    std::vector<std::string>& paths = errors.emplace_back();
    for (const cJSON* item = list ? list->child : nullptr; item; item = item->next)
      paths.emplace_back(item->valuestring);
  }
  EXPECT_EQ(errors.size(), documents.size()) << result.output;
  errors.resize(documents.size());
  return errors;
}

std::string Joined(const std::vector<std::string>& paths) {
  std::string text;
  for (const std::string& path : paths) text += " " + (path.empty() ? std::string("(root)") : path);
  return text;
}

TEST(LayoutSchema, AStandardValidatorAcceptsTheDemoLayoutAndTheCleanTestLayout) {
  const std::string demo = ReadSource("tools/demo-shop/layout.json");
  ASSERT_NE(demo.find("\"$schema\": \"../../docs/layout.schema.json\""), std::string::npos);
  const auto errors = Validate({demo, Document("home", kFiller)});
  EXPECT_TRUE(errors[0].empty()) << "demo layout:" << Joined(errors[0]);
  EXPECT_TRUE(errors[1].empty()) << "filler layout:" << Joined(errors[1]);
}

// The examples of the reference, each in a layout of its own (a modal on the scan page).
std::vector<std::string> ReferenceExamples() {
  std::vector<std::string> documents;
  const std::string reference = LayoutReferenceText();
  for (size_t at = reference.find("```json\n"); at != std::string::npos;
       at = reference.find("```json\n", at)) {
    at += 8;
    const std::string block = reference.substr(at, reference.find("```", at) - at);
    const bool modal = block.find("\"discount_modal\"") != std::string::npos;
    documents.push_back(Document(modal ? "scan" : "home", block));
  }
  return documents;
}

TEST(LayoutSchema, TheReferencesExamplesAreValid) {
  const std::vector<std::string> examples = ReferenceExamples();
  ASSERT_GT(examples.size(), 40u);
  const auto errors = Validate(examples);
  for (size_t i = 0; i < examples.size(); ++i)
    EXPECT_TRUE(errors[i].empty()) << examples[i] << Joined(errors[i]);
}

// The validator places an unknown member at its object, any other fault at the value itself.
bool FoundAt(const std::vector<std::string>& paths, const std::string& pointer) {
  const std::string parent = pointer.substr(0, pointer.rfind('/'));
  for (const std::string& path : paths) {
    if (path == pointer || path == parent) return true;
  }
  return false;
}

TEST(LayoutSchema, RefusesTheLintFaultsASchemaCanExpressAndOnlyThose) {
  std::vector<std::string> documents;
  for (const FaultCase& fault : kCases) documents.push_back(Document(fault.page, fault.blocks));
  const auto errors = Validate(documents);
  for (size_t i = 0; i < documents.size(); ++i) {
    const FaultCase& fault = kCases[i];
    const LintResult lint = LintText(documents[i]);
    ASSERT_EQ(lint.findings.size(), 1u) << fault.name;
    ASSERT_EQ(lint.findings[0].pointer, fault.pointer) << fault.name;
    if (fault.schema_finds) {
      EXPECT_TRUE(FoundAt(errors[i], fault.pointer))
          << fault.name << ": the schema's errors are at" << Joined(errors[i]);
    } else {
      EXPECT_TRUE(errors[i].empty()) << fault.name << " is the lint's alone, yet the schema refuses"
                                     << Joined(errors[i]);
    }
  }
}

TEST(LayoutSchema, TheProgramReadsALayoutThatNamesItsSchemaAsOneThatDoesNot) {
  const std::string demo = ReadSource("tools/demo-shop/layout.json");
  std::string without = demo;
  const size_t at = without.find("\"$schema\"");
  ASSERT_NE(at, std::string::npos);
  without.erase(at, without.find('\n', at) + 1 - at);
  const LayoutDocument named = ParseLayoutDocument(demo, {"A"}, "http://s");
  const LayoutDocument plain = ParseLayoutDocument(without, {"A"}, "http://s");
  for (const auto& [a, b] :
       {std::pair{&named.home, &plain.home}, {&named.scan, &plain.scan}, {&named.order, &plain.order}}) {
    ASSERT_EQ(a->blocks.size(), b->blocks.size());
    EXPECT_FALSE(a->blocks.empty());
    for (size_t i = 0; i < a->blocks.size(); ++i) {
      EXPECT_EQ(a->blocks[i].type, b->blocks[i].type);
      EXPECT_EQ(a->blocks[i].x, b->blocks[i].x);
      EXPECT_EQ(a->blocks[i].content, b->blocks[i].content);
    }
    EXPECT_EQ(a->modals.size(), b->modals.size());
  }
}

}  // namespace
