#pragma once
// `shopfront-layout reference`: the operators' reference of the layout document in Markdown,
// printed from the same tables as the schema (every block type with its page, fields, defaults
// and an example; the templates; the discount modal). docs/layout-reference.md is its copy.

#include <string>

std::string LayoutReferenceText();
