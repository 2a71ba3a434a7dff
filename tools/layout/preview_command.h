#pragma once
// `shopfront-layout preview FILE --out DIR [--config REPLY.json] [--watch]`: lints FILE, then
// draws every scene of it (preview_scenes.h) at 96 and 144 dpi through the build's canvas into
// DIR as SCENE-96dpi.png and SCENE-144dpi.png, and writes DIR/index.html and
// DIR/preview-state.js (the pictures' versions, which the open page looks at). With --watch it
// keeps running and draws again each time FILE is saved.
//
// The product, prices, orders and card come from the demo shop's sample, unless --config
// gives a shop's product reply (then only the orders are the sample's), or FILE is a whole
// product reply itself. Prints one line per picture drawn with the time it took.
//
// Exit code: 0 every scene drawn; 1 a scene could not be drawn, or the program would stop at
// start-up with this product; 2 a file cannot be read or written, the command line is wrong,
// or the build cannot draw.

#include <ostream>
#include <string>
#include <vector>

// `args` starts with "preview".
int RunPreview(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// The sample of the demo shop (demo_shop.py --print-sample), taken at build time.
const char* DemoShopSample();
