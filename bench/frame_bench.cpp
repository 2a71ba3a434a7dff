// One frame of the demo shop's home, scan and order pages, composed on a surface that draws
// nothing: the frame's own cost (page copy, rules, templates, block pass, painters' geometry)
// without Direct2D. Heap allocations are counted by replacing the global allocation functions
// of this binary; the counter "allocs/frame" is their number per composed frame.

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include "frame/compose_frame.h"
#include "frame/page_rules.h"
#include "gfx/recording_surface.h"
#include "images/embedded_pictures.h"
#include "images/picture_decoder.h"
#include "layout/layout_reader.h"
#include "layout/page_preparation.h"
#include "shop/order_info.h"
#include "widgets/widget_state.h"

#ifndef SHOPFRONT_SOURCE_DIR
#error "SHOPFRONT_SOURCE_DIR must name the source tree"
#endif

namespace {

std::atomic<uint64_t> allocations{0};

void* Allocate(std::size_t size) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  return std::malloc(size == 0 ? 1 : size);
}

}  // namespace

// The replaced functions pair malloc with free; GCC sees a "new" freed by free() where it
// inlines them into this file's own new-expressions.
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"

void* operator new(std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new[](std::size_t size) {
  if (void* p = Allocate(size)) return p;
  throw std::bad_alloc();
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return Allocate(size); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

namespace {

// Every picture decodes to a small opaque square, so every embedded picture is cached after
// the first frame, as in the program.
class SquareDecoder : public PictureDecoder {
 public:
  std::optional<DecodedPicture> Decode(std::string_view) override { return Square(); }
  std::optional<DecodedPicture> DecodeFile(const std::string&) override { return Square(); }

 private:
  static DecodedPicture Square() { return DecodedPicture{8, 8, std::vector<uint8_t>(8 * 8 * 4, 0xFF)}; }
};

// The still pictures of the program's resources; the loading animation is left out, so the
// scan page turns the vector spinner.
class StillResources : public ResourceReader {
 public:
  std::string_view Find(std::string_view name) override {
    if (name == "LOADING_GIF") return {};
    if (name == "PRODUCT_PNG" || name == "POSTER_1") return std::string_view(kPrefixed, 5);
    return "x";
  }
  std::string_view FindById(int32_t) override { return "x"; }

 private:
  static constexpr char kPrefixed[] = {1, 0, 0, 0, 'x'};  // length 1, then the byte
};

std::string ReadDemoLayout() {
  std::ifstream file(std::string(SHOPFRONT_SOURCE_DIR) + "/tools/demo-shop/layout.json", std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

// The demo product at a moment of each page: the first discount accepted on the scan page
// with its QR code up, and a delivered card order on the order page.
struct DemoFrame {
  SessionState session;
  NullSurface surface;
  SquareDecoder decoder;
  StillResources resources;
  OrderInfoSlot order_info;
  RenderContext context;

  explicit DemoFrame(Page page) {
    ProductConfig& config = session.config;
    config.product_name = "演示软件";
    config.service_content = "客服在线时间 9:00-18:00";
    config.install_guide = "下载后解压，运行 setup.exe 按提示安装";
    config.exe_home_poster_title = "演示软件 专业版";
    config.exe_home_poster_subtitle = "一次购买，终身使用";
    config.exe_home_poster_desc = "这是演示商店的示例产品，用于开发与测试。";
    config.discount_amount_1 = 10;
    config.discount_amount_2 = 14.9;
    config.version_names = {"月度版", "年度版", "终身版"};
    config.service_url = "http://127.0.0.1:18080/service";
    session.layout = ParseLayoutDocument(ReadDemoLayout(), config.version_names, config.service_url);
    PreparePages(session.layout, PosterTexts{config.exe_home_poster_title, config.exe_home_poster_subtitle,
                                             config.exe_home_poster_desc});

    // The page as a buyer reaches it: the scan page with its code shown, the order page of an
    // order the lookup found.
    if (page == Page::kScan) {
      MovePurchase(session, {PurchaseMove::kStartLookup, PurchaseMove::kFindNoOrder, PurchaseMove::kEnterScan,
                             PurchaseMove::kOrderCreated});
    }
    if (page == Page::kOrder) MovePurchase(session, {PurchaseMove::kStartLookup, PurchaseMove::kOpenFoundOrder});
    session.selected_version_name = "年度版";
    session.selected_version_price = "99.00";
    session.phone = "13800138000";
    session.order_no = "SO20240101123456";
    session.order_discount_level = 1;
    session.qrcode_url = "weixin://wxpay/bizpayurl?pr=demo";
    session.qr_matrix_size = 29;
    for (int i = 0; i < 29 * 29; ++i) session.qr_matrix.push_back((i * 7 + i / 29) % 3 == 0 ? '1' : '0');
    order_info.slot.Locked([](TaskSlot<OrderInfoResult>::State& state) {
      OrderDetails& details = state.result.emplace().details;
      details.loaded = true;
      details.is_card_order = true;
      details.card_content = "DEMO-CARD-0001-ABCD";
      details.version_name = "年度版";
      details.amount = "89.00";
    });
    context.order_info = &order_info;

    context.surface = &surface;
    context.services.decoder = &decoder;
    context.services.resources = &resources;
  }
  ~DemoFrame() { ReleaseRenderContext(context); }
};

void ComposeDemoPage(benchmark::State& state, Page page) {
  DemoFrame frame(page);
  const size_t blocks = StoredPage(frame.session.layout, page).blocks.size();
  if (blocks == 0) {
    state.SkipWithError("the demo layout could not be read");
    return;
  }
  Tick now = 1;
  const PointF cursor{450, 300};
  ComposeFrame(frame.context, frame.session, now, cursor);  // pictures decode on the first frame
  const uint64_t before = allocations.load(std::memory_order_relaxed);
  for (auto _ : state) {
    now += 16;
    ComposeFrame(frame.context, frame.session, now, cursor);
    EndFrame(frame.context.widgets);
  }
  const uint64_t counted = allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
  state.counters["blocks"] = static_cast<double>(blocks);
}

// The frames the scan page asks for while only its spinner turns: each redraws the spinner's
// square and passes the other blocks over without drawing them.
void BM_ComposeFrame_DemoScanSpinnerTurn(benchmark::State& state) {
  DemoFrame frame(Page::kScan);
  Tick now = 1;
  const PointF cursor{450, 300};
  ComposeFrame(frame.context, frame.session, now, cursor);
  EndFrame(frame.context.widgets);
  const uint64_t before = allocations.load(std::memory_order_relaxed);
  int64_t partial = 0;
  for (auto _ : state) {
    now += kSpinnerFrameMs;
    const FrameRegion region = PlanFrame(frame.context, frame.session, now, cursor, FrameRegion{});
    partial += region.whole ? 0 : 1;
    ComposeFrame(frame.context, frame.session, now, cursor, region);
    EndFrame(frame.context.widgets);
  }
  if (partial != state.iterations()) state.SkipWithError("a frame of the spinner's turn was whole");
  const uint64_t counted = allocations.load(std::memory_order_relaxed) - before;
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(counted), benchmark::Counter::kAvgIterations);
}

void BM_ComposeFrame_DemoHome(benchmark::State& state) { ComposeDemoPage(state, Page::kHome); }
void BM_ComposeFrame_DemoScan(benchmark::State& state) { ComposeDemoPage(state, Page::kScan); }
void BM_ComposeFrame_DemoOrder(benchmark::State& state) { ComposeDemoPage(state, Page::kOrder); }

}  // namespace

BENCHMARK(BM_ComposeFrame_DemoHome);
BENCHMARK(BM_ComposeFrame_DemoScan);
BENCHMARK(BM_ComposeFrame_DemoOrder);
BENCHMARK(BM_ComposeFrame_DemoScanSpinnerTurn);
