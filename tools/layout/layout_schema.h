#pragma once
// `shopfront-layout schema`: a JSON Schema (draft 2020-12) of the layout document, printed from
// the one table of block kinds (layout/block_kind.h) and the one table of layout fields
// (layout/layout_fields.h), so that an operator's editor completes and checks what the program
// reads. docs/layout.schema.json is its printed copy.

#include <string>

std::string LayoutSchemaText();
