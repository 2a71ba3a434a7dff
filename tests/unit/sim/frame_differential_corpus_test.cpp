// The frame differential over random layouts made from the fuzz corpus's (blocks moved,
// resized, hidden, restacked, and blocks of every kind added over them), each in one of the
// preview's scenes, driven from a seed through random steps: ticks (some late), the pointer,
// clicks, digits, keys, the wheel, toasts and close requests.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "layout_tool/demo_sample.h"
#include "purchase/page_flow.h"
#include "purchase/tick.h"
#include "purchase/toast.h"
#include "sim/differential_run.h"
#include "widgets/key_codes.h"

namespace frame_differential_test {
namespace {

// The layout documents of the fuzz corpus (a product reply among them stands for its layout).
std::vector<std::string> CorpusLayoutFiles() {
  std::vector<std::string> files;
  for (const char* folder : {"layout", "layout_tool"}) {
    const std::filesystem::path path =
        std::filesystem::path(SHOPFRONT_SOURCE_DIR) / "tests/fuzz/corpus" / folder;
    for (const auto& entry : std::filesystem::directory_iterator(path)) {
      if (entry.path().extension() == ".json") files.push_back(entry.path().string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

std::string FileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The kinds a random block takes: every type the kind table reads that draws or moves.
const char* const kBlockTypes[] = {"text",
                                   "image",
                                   "border",
                                   "background",
                                   "table",
                                   "button",
                                   "dropdown",
                                   "toast",
                                   "progress_bar",
                                   "version_dropdown",
                                   "phone_input",
                                   "submit_button",
                                   "service_button",
                                   "toast_phone_error",
                                   "loading_box",
                                   "loading_text",
                                   "version_price_text",
                                   "payment_method_text",
                                   "order_no_text",
                                   "phone_text",
                                   "qrcode_image",
                                   "payment_method_icon",
                                   "loading_gif",
                                   "info_table",
                                   "download_button",
                                   "copy_card_button",
                                   "card_content_text"};

int32_t Between(std::mt19937& random, int32_t low, int32_t high) {
  return std::uniform_int_distribution<int32_t>(low, high)(random);
}

bool Chance(std::mt19937& random, int percent) { return Between(random, 1, 100) <= percent; }

// A block of a random kind somewhere over the window, over or under the others.
LayoutBlock RandomBlock(std::mt19937& random, int serial) {
  LayoutBlock block = flow_test::Block(
      kBlockTypes[Between(random, 0, std::size(kBlockTypes) - 1)], "random_" + std::to_string(serial),
      Between(random, -20, 860), Between(random, -20, 540), Between(random, 0, 320), Between(random, 0, 240));
  block.content = Chance(random, 50) ? "随机文字 " + std::to_string(serial) : "";
  block.size = Between(random, 8, 40);
  block.z_index = Between(random, -2, 3);
  block.radius = Between(random, 0, 20);
  block.bg = Chance(random, 50) ? "#3366cc" : "";
  const int32_t options = Chance(random, 40) ? Between(random, 0, 14) : 0;
  for (int32_t i = 0; i < options; ++i) block.options.push_back("选项 " + std::to_string(i));
  return block;
}

// Moves, resizes, hides, restacks some blocks of each page and adds a few of random kinds.
void Shake(LayoutDocument& document, std::mt19937& random) {
  int serial = 0;
  for (LayoutPage* page : {&document.home, &document.scan, &document.order}) {
    for (LayoutBlock& block : page->blocks) {
      if (Chance(random, 30)) {
        block.x += Between(random, -60, 60);
        block.y += Between(random, -60, 60);
      }
      if (Chance(random, 20)) {
        block.w = std::max(0, block.w + Between(random, -40, 80));
        block.h = std::max(0, block.h + Between(random, -30, 60));
      }
      if (Chance(random, 8)) block.visible = !block.visible;
      if (Chance(random, 15)) block.z_index = Between(random, -2, 3);
    }
    for (int added = Between(random, 0, 4); added > 0; --added)
      page->blocks.push_back(RandomBlock(random, ++serial));
  }
}

class CorpusLayouts : public DifferentialRun, public ::testing::WithParamInterface<uint32_t> {
 protected:
  void SetUp() override {
    DifferentialRun::SetUp();
    clock_now = kPreviewNow;  // the scenes' clocks are set from it
    start = clock_now;
  }

  // The shop the scene was set up with gives way to the scripted one.
  void UseScriptedShop() {
    shop.product = &session;
    shop.transport = &transport;
    shop.pictures = &pictures;
    shop.tick = &flow_test::FlowTest::FakeTick;
    shop.start_thread = [](std::function<void()> body) { body(); };
    ScriptUnpaidPurchase();
  }

  // A layout of the corpus, shaken, in one of its preview scenes.
  void SetUpProgram(std::mt19937& random) {
    const std::vector<std::string> files = CorpusLayoutFiles();
    ASSERT_FALSE(files.empty());
    const std::string& file =
        files[static_cast<size_t>(Between(random, 0, static_cast<int32_t>(files.size()) - 1))];
    const std::string text = FileText(file);
    std::string reply;
    std::string error;
    SessionState probe;
    if (LoadPreviewProduct(text, probe, error)) {
      reply = text;
    } else {
      ASSERT_TRUE(ReplyWithLayout(DemoSample().product_reply, text, reply, error)) << error;
      ASSERT_TRUE(LoadPreviewProduct(reply, probe, error)) << error;
    }
    const std::vector<PreviewScene> scenes = PreviewScenes(probe);
    const PreviewScene& scene =
        scenes[static_cast<size_t>(Between(random, 0, static_cast<int32_t>(scenes.size()) - 1))];
    described = std::filesystem::path(file).filename().string() + ", scene " + scene.name;
    void* const main_window = session.main_window;
    if (!SetUpScene(DemoSample(), reply, scene, session, shop, widgets, error)) {
      described += " (" + error + ": the home page)";
      ASSERT_TRUE(LoadPreviewProduct(reply, session, error)) << error;
    }
    session.main_window = main_window;
    UseScriptedShop();
    Shake(session.layout, random);
    // Codes that live 3 to 40 s, so that runs see them expire; the scene's code too.
    session.config.qr_expire_wechat_s = Between(random, 3, 40);
    session.config.qr_expire_alipay_s = Between(random, 3, 40);
    session.qr_lifetime_ms = QrLifetimeMs(session.config, session.pay_channel);
  }

  // One random step: time, the pointer, a click, keys, the wheel, a toast, a close request.
  void RandomStep(std::mt19937& random) {
    const int pick = Between(random, 1, 100);
    if (pick <= 55) {
      Run(16);
    } else if (pick <= 62) {
      const Tick late = static_cast<Tick>(Between(random, 17, 6000));  // a suspended laptop, a slow tick
      clock_now += late;
      window->Timer(clock_now);
      Step("tick " + std::to_string(late) + " ms late");
    } else if (pick <= 72) {
      const PointF at = RandomPlace(random);
      window->MovePointer(at);
      Step("pointer to " + std::to_string(static_cast<int>(at.x)) + "," +
           std::to_string(static_cast<int>(at.y)));
    } else if (pick <= 82) {
      Click(RandomPlace(random));
    } else if (pick <= 88) {
      const char digit = static_cast<char>('0' + Between(random, 0, 9));
      Type(std::string(1, digit));
    } else if (pick <= 92) {
      const uint32_t keys[] = {kKeyTab, kKeyBackspace, kKeyLeft, kKeyReturn, kKeyEscape, kKeySpace};
      Key(keys[Between(random, 0, static_cast<int32_t>(std::size(keys)) - 1)]);
    } else if (pick <= 95) {
      const int32_t delta = Between(random, -360, 360);
      Message("wheel " + std::to_string(delta), [&] { AddWheel(widgets, delta); });
    } else if (pick <= 98) {
      ShowToast(session, "提示 " + std::to_string(pick), clock_now);
      Run(16);
    } else {
      const CloseRequestDecision decision = RequestClose(session, CloseRequestPath::kSysCommand, clock_now);
      if (decision == CloseRequestDecision::kOffer) window->Invalidate();
      Step("close request");
    }
  }

  // Anywhere over the window, or a target's centre half the time.
  PointF RandomPlace(std::mt19937& random) {
    const std::vector<ClickTarget>& targets = context.hits.targets;
    if (!targets.empty() && Chance(random, 50)) {
      const ClickTarget& target =
          targets[static_cast<size_t>(Between(random, 0, static_cast<int32_t>(targets.size()) - 1))];
      return PointF{std::floor((target.rect.left + target.rect.right) / 2),
                    std::floor((target.rect.top + target.rect.bottom) / 2)};
    }
    return PointF{static_cast<float>(Between(random, 0, 883)), static_cast<float>(Between(random, 0, 560))};
  }

  std::string described;
};

// Each seed's run: at most this many steps, a few seconds for all the seeds together.
constexpr int kStepsPerSeed = 400;

TEST_P(CorpusLayouts, EveryChangeIsDrawnAndHeard) {
  std::mt19937 random(GetParam());
  SetUpProgram(random);
  for (int i = 0; i < kStepsPerSeed && findings.empty(); ++i) RandomStep(random);
  EXPECT_TRUE(findings.empty()) << "seed " << GetParam() << ", " << described << ": " << Report();
}

// Seeds 1 to 100, and the seeds that found faults beyond them: a dialog taking the focus in the
// frame that was its last left the focus drawn on a list or a field under its veil.
std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds;
  for (uint32_t seed = 1; seed <= 100; ++seed) seeds.push_back(seed);
  for (uint32_t seed : {1015u, 1199u, 1951u}) seeds.push_back(seed);
  return seeds;
}

INSTANTIATE_TEST_SUITE_P(Seeds, CorpusLayouts, ::testing::ValuesIn(Seeds()));

}  // namespace
}  // namespace frame_differential_test
