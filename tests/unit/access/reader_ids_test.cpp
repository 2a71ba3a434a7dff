// A reader knows each object by an id from what it is: the same object keeps its id from frame to
// frame wherever it moves in the tree, and an object that went is never named by an id again, so
// a reader holding it is refused rather than handed whatever lies there now.

#include "gfx/reader_ids.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "fakes/fake_popup_host.h"
#include "purchase/flow_fixture.h"
#include "purchase/toast.h"
#include "widgets/dropdown.h"

namespace flow_test {
namespace {

AccessibleObject Readable(const std::string& owner, AccessRole role) {
  AccessibleObject object;
  object.owner = owner;
  object.role = role;
  return object;
}

std::vector<int32_t> IdsOf(const AccessibleTree& tree) {
  std::vector<int32_t> ids;
  for (const AccessibleObject& object : tree.objects) ids.push_back(object.id);
  return ids;
}

TEST(ReaderIdTable, AKeyKeepsItsIdWhileEveryFrameHasItAndAGoneIdNeverComesBack) {
  const AccessibleObject box = Readable("version", AccessRole::kComboBox);
  const AccessibleObject row = Readable("version", AccessRole::kListItem);
  const AccessibleObject phone = Readable("phone", AccessRole::kEditableText);
  const AccessibleObject buy = Readable("buy", AccessRole::kPushButton);
  const AccessibleTree closed{{box, phone, buy}};
  const AccessibleTree open{{box, row, row, phone, buy}};
  const AccessibleTree without_buy{{box, phone}};
  const struct {
    const char* frame;
    AccessibleTree tree;
    int32_t page;
    std::vector<int32_t> ids;
  } frames[] = {
      {"first", closed, 0, {1, 2, 3}},
      {"the list's rows before the field and the button", open, 0, {1, 4, 5, 2, 3}},
      {"the list closed", closed, 0, {1, 2, 3}},
      {"opened again: its rows are new", open, 0, {1, 6, 7, 2, 3}},
      {"the button gone", without_buy, 0, {1, 2}},
      {"the button back: a new one", closed, 0, {1, 2, 8}},
      {"another page under the same keys", closed, 1, {9, 10, 11}},
  };
  ReaderIds ids;
  for (const auto& f : frames) {
    AccessibleTree tree = f.tree;
    AssignReaderIds(ids, tree, f.page);
    EXPECT_EQ(IdsOf(tree), f.ids) << f.frame;
  }
}

TEST(ReaderIdTable, ACountThatRunsOutStartsAgainPastTheIdsStillHeld) {
  ReaderIds ids;
  AccessibleTree tree{{Readable("phone", AccessRole::kEditableText)}};
  AssignReaderIds(ids, tree, 0);
  ASSERT_EQ(tree.objects[0].id, 1);
  ids.next = 0x7fffffff;
  tree.objects.push_back(Readable("buy", AccessRole::kPushButton));
  tree.objects.push_back(Readable("help", AccessRole::kPushButton));
  AssignReaderIds(ids, tree, 0);
  EXPECT_EQ(IdsOf(tree), (std::vector<int32_t>{1, 0x7fffffff, 2})) << "positive, and never the phone's";
}

// The default home page (version list, phone field, buy button) drawn as the window draws it.
class ReaderIdsTest : public FlowTest {
 protected:
  void SetUp() override {
    FlowTest::SetUp();
    context.popups = &host;
    session.layout.home.blocks[0].options = {"月度版", "年度版", "终身版"};
  }

  const AccessibleTree& Tree() const { return context.hits.accessible_tree; }

  std::vector<int32_t> IdsOfRole(AccessRole role) const {
    std::vector<int32_t> ids;
    for (const AccessibleObject& object : Tree().objects) {
      if (object.role == role) ids.push_back(object.id);
    }
    return ids;
  }

  int32_t OnlyIdOf(AccessRole role) const {
    const std::vector<int32_t> ids = IdsOfRole(role);
    EXPECT_EQ(ids.size(), 1u) << static_cast<int>(role);
    return ids.empty() ? 0 : ids[0];
  }

  bool Gone(int32_t id) const { return ObjectWithId(Tree(), id) < 0; }

  FakePopupHost host;
};

TEST_F(ReaderIdsTest, TheButtonKeepsItsIdWhileTheListOpensBeforeItAndTheRowsGoWithTheList) {
  DrawFrame();
  const int32_t buy = OnlyIdOf(AccessRole::kPushButton);
  const int32_t place = ObjectWithId(Tree(), buy);
  ASSERT_GE(place, 0);

  SetDropdownOpen(widgets, "version", true);
  DrawFrame();
  const std::vector<int32_t> rows = IdsOfRole(AccessRole::kListItem);
  ASSERT_EQ(rows.size(), 3u);
  const int32_t moved = ObjectWithId(Tree(), buy);
  ASSERT_GE(moved, 0) << "the button a reader holds is still there";
  EXPECT_EQ(moved, place + 3) << "behind the three rows";
  EXPECT_EQ(Tree().objects[static_cast<size_t>(moved)].name, "购买");
  EXPECT_EQ(std::count(rows.begin(), rows.end(), buy), 0);

  SetDropdownOpen(widgets, "version", false);
  DrawFrame();
  for (int32_t row : rows) EXPECT_TRUE(Gone(row)) << row;
  EXPECT_EQ(ObjectWithId(Tree(), buy), place);

  SetDropdownOpen(widgets, "version", true);
  DrawFrame();
  for (int32_t row : IdsOfRole(AccessRole::kListItem)) {
    EXPECT_EQ(std::count(rows.begin(), rows.end(), row), 0)
        << "a row of the list before, now gone, is not this one";
  }
}

TEST_F(ReaderIdsTest, AToastHasItsOwnIdUntilItEndsAndTheNextToastIsAnother) {
  DrawFrame();
  const std::vector<int32_t> page = IdsOf(Tree());
  ShowToast(session, "请输入正确的 11 位手机号", clock_now);
  DrawFrame();
  const int32_t toast = OnlyIdOf(AccessRole::kAlert);
  EXPECT_EQ(std::count(page.begin(), page.end(), toast), 0);
  for (int32_t id : page) EXPECT_FALSE(Gone(id)) << id;

  clock_now += kToastDurationMs + 1;
  DrawFrame();
  EXPECT_TRUE(Gone(toast));
  EXPECT_EQ(IdsOf(Tree()), page);

  ShowToast(session, "请输入正确的 11 位手机号", clock_now);
  DrawFrame();
  EXPECT_NE(OnlyIdOf(AccessRole::kAlert), toast) << "the toast that ended is not the one that shows";
}

TEST_F(ReaderIdsTest, ANewPageHasNoneOfThePageBeforeAndItsOwnComeBackNew) {
  DrawFrame();
  const std::vector<int32_t> home = IdsOf(Tree());
  ReachScanPage("A1");
  DrawFrame();
  ASSERT_EQ(context.hits.page, Page::kScan);
  for (int32_t id : home) EXPECT_TRUE(Gone(id)) << id;
  const std::vector<int32_t> scan = IdsOf(Tree());
  ASSERT_FALSE(scan.empty());

  Click(kBackX, kBackY);
  DrawFrame();
  ASSERT_EQ(context.hits.page, Page::kHome);
  for (int32_t id : IdsOf(Tree())) {
    EXPECT_GT(id, 0);
    EXPECT_EQ(std::count(home.begin(), home.end(), id) + std::count(scan.begin(), scan.end(), id), 0) << id;
  }
}

}  // namespace
}  // namespace flow_test
