#include <gtest/gtest.h>

#include <mutex>
#include <string>

#include "flow_fixture.h"
#include "purchase/submit_purchase.h"
#include "session/purchase_paths.h"

namespace flow_test {
namespace {

using UiSubmit = FlowTest;

TEST(UiPhoneNumber, Validation) {
  const struct {
    const char* phone;
    bool valid;
  } cases[] = {
      {"13800138000", true},
      {"19912345678", true},
      {"13000000000", true},
      {"10800138000", false},
      {"11800138000", false},
      {"12800138000", false},  // second digit 0 to 2
      {"1380013800", false},
      {"138001380001", false},  // ten, twelve digits
      {"23800138000", false},
      {"1380013800a", false},
      {"138 0013800", false},
      {"+8613800138", false},
      {"１３８００１３８０００", false},  // full-width digits
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(IsValidPhoneNumber(c.phone), c.valid) << c.phone;
}

TEST(UiSubmitDuration, LoadingPhaseOfTheFirstProgressBlock) {
  // Each case's block comes first, followed by a progress bar of 4 s that only counts when the
  // first block is not a progress block.
  const struct {
    const char* type;
    const char* render_as;
    int32_t duration;
    uint32_t ms;
  } cases[] = {
      {"loading_check", "", 2, 2000}, {"loading_bar", "", 3, 3000}, {"loading_box", "", 0, 0},
      {"progress_bar", "", 8, 8000},  {"加载提示", "", 1, 1000},    {"加载条", "", 9, 8000},
      {"box", "progress", 5, 5000},   {"progress_bar", "", -3, 0},  {"loading_text", "", 5, 4000},
      {"text", "", 5, 4000},
  };
  for (const auto& c : cases) {
    LayoutPage home;
    LayoutBlock block;
    block.type = c.type;
    block.render_as = c.render_as;
    block.duration = c.duration;
    home.blocks.push_back(block);
    LayoutBlock later;
    later.type = "progress_bar";
    later.duration = 4;
    home.blocks.push_back(later);
    EXPECT_EQ(LookupProgressDuration(home), c.ms) << c.type;
  }
  EXPECT_EQ(LookupProgressDuration(LayoutPage{}), 0u);
}

TEST_F(UiSubmit, ValidNumberStartsTheLookup) {
  hold_tasks = true;
  shop.lookup.Publish(shop.lookup.Begin(), OrderLookup{true, "OLD"});  // left from an earlier lookup
  Submit("13912345678");
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  EXPECT_EQ(session.submit_state_since, clock_now);
  EXPECT_EQ(session.phone, "13912345678");
  EXPECT_EQ(session.last_submit_at, clock_now);
  EXPECT_FLOAT_EQ(session.lookup_progress, 0.0f);
  EXPECT_FALSE(shop.lookup.Peek());
  EXPECT_EQ(held.size(), 1u);
}

TEST_F(UiSubmit, InvalidNumberShowsTheErrorAndStartsNothing) {
  Submit("12800138000");
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
  EXPECT_EQ(session.submit_state_since, clock_now);
  EXPECT_EQ(session.phone, "");
  EXPECT_TRUE(transport.Exchanges().empty());
  // An invalid number does not use up the debounce: a corrected one goes through at once.
  TickAt(clock_now + 1500);
  Submit("13800138000");
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
}

TEST_F(UiSubmit, SecondSubmitWithinThreeSecondsIsIgnoredSilently) {
  Reply("check_order", LookupReply(false));
  hold_tasks = true;
  const Tick first = clock_now;
  Submit("13800138000");
  ASSERT_EQ(session.submit_state(), SubmitState::kLookingUp);
  // Straight into SubmitPurchase, as the button's state gate would stop a click in state 1.
  ReachSubmit(session, SubmitState::kIdle);
  clock_now = first + 2999;
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  EXPECT_EQ(session.last_submit_at, first);
  EXPECT_EQ(held.size(), 1u);
  EXPECT_EQ(session.toast_message, "");
  clock_now = first + 3000;
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  EXPECT_EQ(held.size(), 2u);
}

TEST_F(UiSubmit, NumberOnCoolDownIsRefusedForSixtySeconds) {
  const Tick blocked_at = clock_now;
  BlockPhone(shop.cooldowns, "13800138000", blocked_at);
  Submit("13800138000");
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
  EXPECT_TRUE(transport.Exchanges().empty());
  EXPECT_EQ(session.toast_message, "网络错误，请稍后再试");
  hold_tasks = true;
  TickAt(blocked_at + 50000);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  Submit("13800138000");
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
  EXPECT_TRUE(held.empty());
  TickAt(blocked_at + 60000);
  EXPECT_EQ(session.submit_state(), SubmitState::kIdle);
  Submit("13800138000");
  EXPECT_EQ(session.submit_state(), SubmitState::kLookingUp);
  EXPECT_EQ(held.size(), 1u);
}

TEST_F(UiSubmit, ChosenVersionIsTaken) {
  const struct {
    int32_t selected;
    int32_t index;
    int32_t id;
    const char* name;
    const char* price;
  } cases[] = {{1, 1, 12, "Pro", "29.90"}, {-4, 0, 11, "Basic", "19.90"}, {7, 2, 13, "Max", "39.90"}};
  for (const auto& c : cases) {
    widgets.dropdowns["version"].selected = c.selected;
    widgets.inputs["phone"].text = "1380013800";  // invalid: the version is taken all the same
    SubmitPurchase(ui, clock_now);
    EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
    EXPECT_EQ(session.selected_version_index, c.index) << c.selected;
    EXPECT_EQ(session.selected_version_id, c.id);
    EXPECT_EQ(session.selected_version_name, c.name);
    EXPECT_EQ(session.selected_version_price, c.price);
  }
}

TEST_F(UiSubmit, WithoutVersionsOrDropdownTheSelectionStays) {
  session.selected_version_index = 1;
  session.selected_version_id = 12;
  widgets.dropdowns["version"].selected = 2;
  widgets.inputs["phone"].text = "1380013800";
  session.layout.home.blocks.erase(session.layout.home.blocks.begin());  // no dropdown
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.selected_version_id, 12);

  UseDefaultLayout();
  session.config.versions.clear();
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.selected_version_id, 12);
  EXPECT_EQ(session.selected_version_index, 1);
}

TEST_F(UiSubmit, PhoneFieldIsFoundByIdOrType) {
  hold_tasks = true;
  // An input named by its type when it has no id, a phone field by the type alone.
  session.layout.home.blocks[1].id = "";
  session.layout.home.blocks[1].type = "phone_input";
  widgets.inputs["phone_input"].text = "13700000000";
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.phone, "13700000000");

  // A text input that is not a phone field gives no number.
  session.layout.home.blocks[1].type = "text_input";
  session.layout.home.blocks[1].id = "name";
  widgets.inputs["name"].text = "13600000000";
  clock_now += 5000;
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
}

TEST_F(UiSubmit, WithoutWidgetsTheErrorShows) {
  ui.widgets = nullptr;
  SubmitPurchase(ui, clock_now);
  EXPECT_EQ(session.submit_state(), SubmitState::kShowingError);
  EXPECT_TRUE(transport.Exchanges().empty());
}

}  // namespace
}  // namespace flow_test
