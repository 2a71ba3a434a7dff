#include "shop/phone_cooldown.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

const std::string kPhone = "13800138000";

struct CooldownCase {
  const char* name;
  Tick blocked_at;
  uint32_t asked_after;  // ms after the block, on the wrapping tick
  bool cooling;
};

class PhoneCooldownTableTest : public ::testing::TestWithParam<CooldownCase> {};

TEST_P(PhoneCooldownTableTest, BlockedForOneMinute) {
  const CooldownCase& c = GetParam();
  PhoneCooldowns cooldowns;
  BlockPhone(cooldowns, kPhone, c.blocked_at);
  EXPECT_EQ(PhoneCoolingDown(cooldowns, kPhone, c.blocked_at + c.asked_after), c.cooling);
  // An expired entry goes with the look-up that finds it expired; a live one stays.
  EXPECT_EQ(cooldowns.until.count(kPhone), c.cooling ? 1u : 0u);
}

INSTANTIATE_TEST_SUITE_P(
    PhoneCooldown, PhoneCooldownTableTest,
    ::testing::Values(CooldownCase{"AtTheBlock", 5000, 0, true},
                      CooldownCase{"LastMillisecond", 5000, 59999, true},
                      CooldownCase{"ExactlyOneMinute", 5000, 60000, false},
                      CooldownCase{"LongAfter", 5000, 3600000, false},
                      // The expiry has wrapped past zero while the tick has not yet.
                      CooldownCase{"BeforeTheTickWraps", 0xFFFFFFFFu - 1000, 500, true},
                      CooldownCase{"AcrossTheWrap", 0xFFFFFFFFu - 1000, 30000, true},
                      CooldownCase{"ExpiredAcrossTheWrap", 0xFFFFFFFFu - 1000, 60000, false},
                      CooldownCase{"BlockedAtTheTopTick", 0xFFFFFFFFu, 59999, true},
                      // The caller read its tick a moment before a task made the block.
                      CooldownCase{"AskedJustBeforeTheBlock", 5000, 0xFFFFFFFFu - 15, true}),
    [](const ::testing::TestParamInfo<CooldownCase>& info) { return std::string(info.param.name); });

TEST(PhoneCooldownTest, LaterBlockReplacesTheEarlierExpiry) {
  PhoneCooldowns cooldowns;
  BlockPhone(cooldowns, kPhone, 1000);
  BlockPhone(cooldowns, kPhone, 31000);
  ASSERT_EQ(cooldowns.until.size(), 1u);
  EXPECT_EQ(cooldowns.until[kPhone], 91000u);
  EXPECT_TRUE(PhoneCoolingDown(cooldowns, kPhone, 61000));
  EXPECT_TRUE(PhoneCoolingDown(cooldowns, kPhone, 90999));
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, kPhone, 91000));
}

TEST(PhoneCooldownTest, EntryIsRemovedOnlyByTheFirstLookUpAfterExpiry) {
  PhoneCooldowns cooldowns;
  BlockPhone(cooldowns, kPhone, 1000);
  // Nobody asks while it runs out: the entry stays.
  EXPECT_EQ(cooldowns.until.size(), 1u);
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, kPhone, 70000));
  EXPECT_TRUE(cooldowns.until.empty());
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, kPhone, 70001));
}

TEST(PhoneCooldownTest, NumbersAreComparedByTheirExactBytes) {
  PhoneCooldowns cooldowns;
  BlockPhone(cooldowns, kPhone, 1000);
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, "13800138001", 1000));
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, kPhone + " ", 1000));
  EXPECT_TRUE(PhoneCoolingDown(cooldowns, kPhone, 1000));
  // Looking up other numbers removed nothing.
  EXPECT_EQ(cooldowns.until.size(), 1u);
}

TEST(PhoneCooldownTest, EmptyNumberIsNeverBlocked) {
  PhoneCooldowns cooldowns;
  BlockPhone(cooldowns, "", 1000);
  EXPECT_TRUE(cooldowns.until.empty());
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, "", 1000));
  // Even an entry under the empty key (which BlockPhone never makes) is not reported.
  cooldowns.until[""] = 61000;
  EXPECT_FALSE(PhoneCoolingDown(cooldowns, "", 1000));
}

}  // namespace
