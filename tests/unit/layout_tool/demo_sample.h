#pragma once
// The demo shop's sample replies (`demo_shop.py --print-sample`, built into the layout tool),
// read once, for the tests that draw the demo's pages.

#include <gtest/gtest.h>

#include <string>

#include "preview_command.h"
#include "preview_scenes.h"

inline const PreviewSample& DemoSample() {
  static const PreviewSample sample = [] {
    PreviewSample read;
    std::string error;
    EXPECT_TRUE(ReadPreviewSample(DemoShopSample(), read, error)) << error;
    return read;
  }();
  return sample;
}
