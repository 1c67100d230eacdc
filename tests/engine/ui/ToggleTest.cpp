/*
 * Checks how toggles in a group switch each other, whom they notify and in what order, and which
 * changes a user may make that a script may not be held to. Each test builds a row of three
 * toggles whose handlers append to a shared log, acts on them by script, by tap or through
 * SetToggleByUser, then compares the log or the string of states. A log entry holds the states at
 * the moment of the call, so it shows what a handler sees as well as the order of calls.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// Three shop-like toggles in one group; every notification is logged as "<name>:<0|1>", with
// the other toggles' states at that moment.
struct ToggleRow {
  UiScene s;
  ToggleGroup* group;
  std::vector<Toggle*> toggles;
  std::vector<std::string> log;

  // Handlers are added before a toggle joins the group, so a change caused by joining would be
  // logged too. With join false the toggles stay outside until the test adds them.
  explicit ToggleRow(bool allowAllOff = false, bool join = true) {
    SceneObject* list = s.Stretched("List", nullptr);
    group = list->AddComponent<ToggleGroup>();
    group->SetAllowAllOff(allowAllOff);
    const char* names[] = {"A", "B", "C"};
    for (int i = 0; i < 3; ++i) {
      // The toggles stand at heights 300, 0 and -300 and are 100 tall, so they don't overlap and a
      // tap on one centre can't hit another.
      SceneObject* o = s.Rect(names[i], list, {0.5f, 0.5f}, {0, 300.0f - 300.0f * i}, {200, 100});
      o->AddComponent<ImageWidget>();
      Toggle* t = o->AddComponent<Toggle>();
      std::string name = names[i];
      // The handler keeps a pointer to this row, so the row must stay at its address while its
      // toggles can still notify.
      t->AddOnValueChanged(
          [this, name](bool on) { log.push_back(name + ":" + (on ? "1" : "0") + " " + States()); });
      toggles.push_back(t);
      if (join) t->SetGroup(group);
    }
  }
  // Gives one digit per toggle in list order. It dereferences every stored pointer, so a destroyed
  // toggle has to be taken out of the list before a handler runs again.
  std::string States() const {
    std::string out;
    for (Toggle* t : toggles) out += t->IsOn() ? '1' : '0';
    return out;
  }
  Vector2 Centre(int i) const { return toggles[static_cast<size_t>(i)]->Rect().ScreenCenter(); }
};

using Calls = std::vector<std::string>;

}  // namespace

// Both flags have their final values before the first handler runs, so no handler sees two toggles
// on or none.
TEST(ToggleGroupRules, SwitchingOneOnSwitchesTheOtherOffAndNotifiesItFirst) {
  ToggleRow r;
  r.toggles[0]->SetIsOn(true);
  EXPECT_EQ(r.log, (Calls{"A:1 100"}));
  r.log.clear();

  r.toggles[2]->SetIsOn(true);
  // C is already on when A hears that it went off; then C is told.
  EXPECT_EQ(r.log, (Calls{"A:0 001", "C:1 001"}));
  EXPECT_EQ(r.group->FirstOn(), r.toggles[2]);
}

TEST(ToggleGroupRules, ProgrammaticWritesNotifyOnlyOnChange) {
  ToggleRow r;
  // B is already off, so this write is silent, as is the second write to A below. Three writes
  // leave a single entry.
  r.toggles[1]->SetIsOn(false);
  r.toggles[0]->SetIsOn(true);
  r.toggles[0]->SetIsOn(true);
  EXPECT_EQ(r.log, (Calls{"A:1 100"}));
  r.toggles[0]->SetIsOn(false);  // a script may leave the group with none on...
  EXPECT_EQ(r.log.back(), "A:0 000");
  r.s.engine.Step(3);
  EXPECT_FALSE(r.group->AnyOn()) << "...and nothing switches one on by itself";
}

TEST(ToggleGroupRules, WithoutNotifyTheGroupRuleStillHolds) {
  ToggleRow r;
  r.toggles[0]->SetIsOn(true);
  r.log.clear();
  // The silence covers A as well: it goes off through the group rule, yet its handler isn't
  // called.
  r.toggles[1]->SetIsOnWithoutNotify(true);
  EXPECT_TRUE(r.log.empty());
  EXPECT_EQ(r.States(), "010");
}

TEST(ToggleGroupRules, UserTapsFollowTheAllOffSetting) {
  struct Case {
    bool allowAllOff;
    const char* statesAfterTappingTheOnToggle;
    Calls log;
  };
  // Tapping the toggle that is on changes nothing and logs nothing when one must stay on;
  // otherwise it goes off like any other.
  const Case cases[] = {{false, "100", {}}, {true, "000", {"A:0 000"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.allowAllOff ? "all off allowed" : "one must stay on");
    ToggleRow r(c.allowAllOff);
    r.toggles[0]->SetIsOn(true);
    r.log.clear();
    r.s.Tap(r.Centre(0));
    EXPECT_EQ(r.States(), c.statesAfterTappingTheOnToggle);
    EXPECT_EQ(r.log, c.log);
    // Tapping another one always moves the choice, in the same order as a script's write.
    r.log.clear();
    r.s.Tap(r.Centre(1));
    EXPECT_EQ(r.States(), "010");
    // With all off allowed, the first tap has already switched A off, so only B has a change to
    // report.
    const Calls expected = c.allowAllOff ? Calls{"B:1 010"} : Calls{"A:0 010", "B:1 010"};
    EXPECT_EQ(r.log, expected);
  }
}

TEST(ToggleGroupRules, SetToggleByUserGoesThroughTheInputRules) {
  ToggleRow r;
  EXPECT_TRUE(r.s.ui->SetToggleByUser(*r.toggles[0], true));
  EXPECT_EQ(r.States(), "100");
  // The same write through SetIsOn(false) would succeed; the rule against leaving none on binds
  // user input only.
  EXPECT_FALSE(r.s.ui->SetToggleByUser(*r.toggles[0], false)) << "the last on toggle of the group";
  r.toggles[1]->SetInteractable(false);
  EXPECT_FALSE(r.s.ui->SetToggleByUser(*r.toggles[1], true));
  r.toggles[1]->SetInteractable(true);
  // B can be used again by itself, so this refusal comes from the panel group on its parent.
  r.toggles[1]->Object().Parent()->AddComponent<PanelGroup>()->SetBlocksInput(false);
  EXPECT_FALSE(r.s.ui->SetToggleByUser(*r.toggles[1], true));
  EXPECT_EQ(r.States(), "100");
}

TEST(ToggleGroupRules, JoiningWhileOnSwitchesTheGroupsOnToggleOff) {
  ToggleRow r(false, false);
  r.toggles[0]->SetGroup(r.group);
  r.toggles[0]->SetIsOn(true);
  r.toggles[1]->SetGroup(r.group);  // off: nothing happens
  r.toggles[2]->SetIsOn(true);      // not yet in the group: A stays on
  EXPECT_EQ(r.States(), "101");
  r.log.clear();
  // The newcomer wins: C keeps its state and hears nothing, while A, on until now, is switched off
  // and told.
  r.toggles[2]->SetGroup(r.group);
  EXPECT_EQ(r.log, (Calls{"A:0 001"}));
  EXPECT_EQ(r.group->Toggles().size(), 3u);
}

TEST(ToggleGroupRules, DestroyedMembersLeaveTheGroup) {
  ToggleRow r;
  r.toggles[0]->SetIsOn(true);
  r.s.engine.Destroy(&r.toggles[0]->Object());
  r.s.engine.Step();
  // The list still holds the pointer to the destroyed A, which States would follow at the next
  // notification. After the erase index 0 is B, and the states are two digits long.
  r.toggles.erase(r.toggles.begin());
  EXPECT_EQ(r.group->Toggles().size(), 2u);
  r.log.clear();
  r.toggles[0]->SetIsOn(true);
  EXPECT_EQ(r.log, (Calls{"B:1 10"}));
}

TEST(ToggleGroupRules, CheckmarkIsShownOnlyWhileOnAndOnlyItIsHidden) {
  ToggleRow r;
  SceneObject* mark = r.s.Rect("Checkmark", &r.toggles[0]->Object(), {0.5f, 0.5f}, {0, 0}, {40, 40});
  auto* markImage = mark->AddComponent<ImageWidget>();
  // The caption is a child of the mark, which shows that hiding the mark's image doesn't hide what
  // lies below it.
  SceneObject* caption = r.s.Rect("Text", mark, {0.5f, 0.5f}, {0, 0}, {200, 40});
  auto* text = caption->AddComponent<TextLabel>();
  text->SetText("Unequiped");
  r.toggles[0]->SetCheckmark(markImage);
  // Assigning the mark to a toggle that is off hides it at once, without waiting for a change.
  EXPECT_FALSE(markImage->ShownByControl());
  r.toggles[0]->SetIsOn(true);
  EXPECT_TRUE(markImage->ShownByControl());
  EXPECT_TRUE(markImage->Enabled()) << "the script-visible enabled flag is not touched";
  r.toggles[1]->SetIsOn(true);
  EXPECT_FALSE(markImage->ShownByControl());
  EXPECT_TRUE(text->ShownByControl());
}
