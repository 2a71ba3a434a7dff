// Stamping the shipped (win32) template with 2 MB of product pictures, against copying the
// same bytes the same careful way (read the inputs, write a temporary file, flush it to disk,
// rename). Both go through files in one scratch folder, so the difference is the stamping
// itself: parsing the PE image, rebuilding the resource section, the checksum.
// BM_StampHundredProducts stamps 100 products in one process; its items_per_second is the
// number of stamps per second.

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "file_io.h"
#include "stamp_cli.h"

#ifndef SHOPFRONT_SOURCE_DIR
#error "SHOPFRONT_SOURCE_DIR must name the source tree"
#endif

namespace fs = std::filesystem;

namespace {

struct StampInputs {
  fs::path folder;
  fs::path template_path = fs::path(SHOPFRONT_SOURCE_DIR) / "build" / "win32" / "shopfront.exe";
  fs::path product_png;
  fs::path poster;
  bool ready = false;

  StampInputs() {
    if (!fs::exists(template_path)) return;
    folder = fs::temp_directory_path() / "shopfront-stamp-bench";
    fs::create_directories(folder);
    std::mt19937 random(7);  // pictures that do not compress, as real ones
    auto write = [&](const std::string& name, Bytes header) {
      header.resize(1 << 20);
      for (size_t i = 16; i < header.size(); ++i) header[i] = static_cast<uint8_t>(random());
      const fs::path path = folder / name;
      std::string error;
      WriteFileAtomically(path, header, path.parent_path(), error);
      return path;
    };
    product_png = write("product.png", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'});
    poster = write("poster.jpg", {0xFF, 0xD8, 0xFF, 0xE0});
    ready = true;
  }

  std::vector<std::string> Args(const std::string& output, int product_id) const {
    return {"--template",    template_path.string(),
            "--output",      (folder / output).string(),
            "--product-id",  std::to_string(product_id),
            "--product-png", product_png.string(),
            "--poster",      poster.string()};
  }
};

const StampInputs& Inputs() {
  static const StampInputs inputs;
  return inputs;
}

bool Stamp(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  return RunStampCommand(args, out, err) == 0;
}

void BM_StampWin32Template(benchmark::State& state) {
  const StampInputs& in = Inputs();
  if (!in.ready) return state.SkipWithError("build the win32 preset first: the template is missing");
  for (auto _ : state) {
    if (!Stamp(in.Args("stamped.exe", 519))) return state.SkipWithError("stamping failed");
  }
  state.SetBytesProcessed(
      static_cast<int64_t>(state.iterations() * fs::file_size(in.folder / "stamped.exe")));
}
BENCHMARK(BM_StampWin32Template)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same bytes in (template and pictures) and out (the size of a stamped program).
void BM_CopySameBytes(benchmark::State& state) {
  const StampInputs& in = Inputs();
  if (!in.ready || !Stamp(in.Args("reference.exe", 519))) return state.SkipWithError("no template to copy");
  const uint64_t output_size = fs::file_size(in.folder / "reference.exe");
  for (auto _ : state) {
    std::string error;
    Bytes all;
    for (const fs::path& input : {in.template_path, in.product_png, in.poster}) {
      const std::optional<Bytes> bytes = ReadWholeFile(input, 1u << 30, "1 GB", error);
      all.insert(all.end(), bytes->begin(), bytes->end());
    }
    all.resize(output_size);
    if (!WriteFileAtomically(in.folder / "copied.exe", all, in.template_path, error)) {
      return state.SkipWithError(error.c_str());
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * output_size));
}
BENCHMARK(BM_CopySameBytes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_StampHundredProducts(benchmark::State& state) {
  const StampInputs& in = Inputs();
  if (!in.ready) return state.SkipWithError("build the win32 preset first: the template is missing");
  for (auto _ : state) {
    for (int id = 1; id <= 100; ++id) {
      if (!Stamp(in.Args("product-" + std::to_string(id % 4) + ".exe", id)))
        return state.SkipWithError("stamping failed");
    }
  }
  state.SetItemsProcessed(state.iterations() * 100);
}
BENCHMARK(BM_StampHundredProducts)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(3);

}  // namespace
