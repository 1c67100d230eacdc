/*
 * Types into a text entry the way a player would and checks what it keeps, when it has the focus
 * and what it reports. Taps, text and keys go through the engine's input and take effect as the
 * engine steps; the fixture records value changes and submits separately, because some endings
 * keep the text without submitting it. The label is where the text lives, and the caret follows
 * its end. Limits and filtering work on whole UTF-8 code points, not bytes.
 */
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/TextEntry.h"

#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A name box: an entry with its label and caret, a button beside it, and a record of every
// value change and submit.
struct EntryScene {
  UiScene s;
  TextEntry* entry;
  TextLabel* label;
  ImageWidget* caret;
  int clicks = 0;
  std::vector<std::string> changes, submits;

  EntryScene() {
    SceneObject* box = s.Rect("NameBox", nullptr, {0.5f, 0.5f}, {0, 200}, {700, 120});
    box->AddComponent<ImageWidget>();
    entry = box->AddComponent<TextEntry>();
    SceneObject* text = s.Stretched("Text", box);
    label = text->AddComponent<TextLabel>();
    label->SetAlignment(TextAlignment::MiddleLeft);
    label->SetFontSize(60);
    SceneObject* c = s.Rect("Caret", text, {0, 0}, {0, 0}, {6, 70});
    caret = c->AddComponent<ImageWidget>();
    caret->SetPointerTarget(false);
    entry->SetLabel(label);
    entry->SetCaret(caret);
    // The expected texts in the limit and filter tests rest on this 12.
    entry->SetMaxLength(12);
    entry->AddOnValueChanged([this](const std::string& t) { changes.push_back(t); });
    entry->AddOnSubmit([this](const std::string& t) { submits.push_back(t); });
    s.MakeButton("Other", nullptr, {0.5f, 0.5f}, {0, -300}, {300, 120}, &clicks);
    s.engine.Step();
  }
  Input& In() { return s.engine.GetInput(); }
  // The text is queued first and handed over by the step, so one call makes at most one value
  // change however many letters it holds.
  void Type(const std::string& text) {
    In().TypeText(text);
    s.engine.Step();
  }
  // Inside this struct the method's name hides the enum of the same name, hence the qualified
  // parameter type.
  void Key(engine::Key k) {
    In().PressKey(k);
    s.engine.Step();
  }
  void FocusByTap() { s.Tap(entry->Rect().ScreenCenter()); }
};

using Texts = std::vector<std::string>;

TEST(TextEntry, ATapFocusesItAndTypedTextGoesInUntilEnter) {
  EntryScene t;
  // Text that arrives without focus is dropped, not held back: after the tap the entry starts
  // empty and ends as "Anna".
  t.Type("lost");
  EXPECT_EQ(t.entry->Text(), "") << "no focus, no text";
  EXPECT_FALSE(t.In().TextInputWanted());
  t.FocusByTap();
  EXPECT_TRUE(t.entry->Focused());
  EXPECT_TRUE(t.In().TextInputWanted()) << "the platform's keyboard is asked for";
  t.Type("Ann");
  t.Type("a");
  EXPECT_EQ(t.label->Text(), "Anna") << "the label holds the text";
  t.Key(Key::Enter);
  EXPECT_FALSE(t.entry->Focused());
  EXPECT_FALSE(t.In().TextInputWanted());
  EXPECT_EQ(t.submits, (Texts{"Anna"}));
  EXPECT_EQ(t.changes, (Texts{"Ann", "Anna"}));
  t.Type("x");
  EXPECT_EQ(t.entry->Text(), "Anna");
}

TEST(TextEntry, TheLimitCountsCodePointsAndNeverSplitsOne) {
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"abcdefghijklm", "abcdefghijkl"},
      {"abcdefghijk\xC3\xA9\xC3\xA9", "abcdefghijk\xC3\xA9"},  // 11 letters and one whole e-acute
      {"\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3"
       "\xA9",
       "\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9\xC3\xA9"},
      {"abcdefghijk\xF0\x9F\x98\x80!", "abcdefghijk\xF0\x9F\x98\x80"},  // a four-byte character is one
  };
  // Each typed text holds at least 13 code points, and the kept one exactly 12. In the second case
  // 11 letters and one two-byte character fill the limit at 13 bytes; in the last the four-byte
  // character takes the twelfth place and the "!" is left out.
  for (const Case& c : cases) {
    EntryScene t;
    t.FocusByTap();
    t.Type(c.typed);
    EXPECT_EQ(t.entry->Text(), c.kept) << c.typed;
    EXPECT_EQ(TextEntry::Length(t.entry->Text()), 12);
  }
}

TEST(TextEntry, WhatDoesNotPrintOrIsNotUtf8StaysOut) {
  // Several literals are split before the "b" because a hex escape swallows every hex digit that
  // follows: "\x7Fb" would be read as one escape. The "b" also checks that a broken sequence is
  // dropped without taking the next good character with it.
  struct Case {
    const char* typed;
    const char* kept;
  } cases[] = {
      {"a\tb\nc\rd", "abcd"},
      {"a\x7F"
       "b",
       "ab"},
      {"a\xC2\x85"
       "b",
       "ab"},  // a C1 control (next line)
      {"a\xE2\x80\x8B"
       "b",
       "ab"},  // zero-width space
      {"a\xE2\x80\xAE"
       "b",
       "ab"},  // right-to-left override
      {"a\xC3"
       "b",
       "ab"},  // a lead byte without its continuation
      {"a\xE2\x82"
       "b",
       "ab"},  // cut short
      {"a\xC0\xAF"
       "b",
       "ab"},  // overlong
      {"a\xED\xA0\x80"
       "b",
       "ab"},  // a surrogate
      {"a\xF4\x90\x80\x80"
       "b",
       "ab"},  // past U+10FFFF
      {"a\x80"
       "b",
       "ab"},                                                    // a stray continuation byte
      {"J\xC3\xB6rg \xE2\x82\xAC", "J\xC3\xB6rg \xE2\x82\xAC"},  // letters and signs do print
  };
  for (const Case& c : cases) {
    EntryScene t;
    t.FocusByTap();
    t.Type(c.typed);
    EXPECT_EQ(t.entry->Text(), c.kept) << c.typed;
  }
}

TEST(TextEntry, BackspaceTakesOffAWholeCharacter) {
  EntryScene t;
  t.FocusByTap();
  // The last two characters are four and two bytes long; each has to go with a single key press.
  t.Type("Zo\xC3\xAB\xF0\x9F\x98\x80");
  t.Key(Key::Backspace);
  EXPECT_EQ(t.entry->Text(), "Zo\xC3\xAB");
  t.Key(Key::Backspace);
  EXPECT_EQ(t.entry->Text(), "Zo");
  // All four presses are handled in one step. Two remove "Zo" and the other two find the text
  // empty and do nothing.
  for (int i = 0; i < 4; ++i) t.In().PressKey(Key::Backspace);
  t.s.engine.Step();
  EXPECT_EQ(t.entry->Text(), "");
  // A script may have put a stray byte into the label: it goes by itself.
  t.label->SetText("ab\xC3");
  t.Key(Key::Backspace);
  EXPECT_EQ(t.entry->Text(), "ab");
}

TEST(TextEntry, EscapeGivesUpAndAPressElsewhereConfirms) {
  EntryScene t;
  t.entry->SetText("Player");
  t.FocusByTap();
  t.Type("One");
  // Escape brings back the text from when the focus was gained, so the "One" added to "Player" is
  // gone.
  t.Key(Key::Escape);
  EXPECT_EQ(t.entry->Text(), "Player");
  EXPECT_FALSE(t.entry->Focused());
  EXPECT_TRUE(t.submits.empty());

  t.FocusByTap();
  t.Key(Key::Backspace);
  // The press lands outside the entry, so it ends the focus with a submit and then still counts as
  // a click on the button.
  t.s.Tap(t.s.engine.FindObject("Other")->GetComponent<UiRect>()->ScreenCenter());
  EXPECT_EQ(t.submits, (Texts{"Playe"})) << "what was typed is kept when the player presses on";
  EXPECT_EQ(t.clicks, 1) << "and the press still does its own work";
  EXPECT_FALSE(t.entry->Focused());
}

TEST(TextEntry, HiddenWhileFocusedItLosesTheFocusWithoutASubmit) {
  EntryScene t;
  t.FocusByTap();
  t.Type("Sam");
  t.entry->Object().SetActive(false);
  // The loss of focus is checked after a step. Unlike Escape, hiding keeps what was typed; unlike
  // Enter, it submits nothing.
  t.s.engine.Step();
  EXPECT_FALSE(t.entry->Focused());
  EXPECT_FALSE(t.In().TextInputWanted());
  EXPECT_TRUE(t.submits.empty());
  EXPECT_EQ(t.entry->Text(), "Sam");
}

TEST(TextEntry, TheCaretShowsAtTheEndOfTheTextOnlyWithTheFocus) {
  EntryScene t;
  EXPECT_FALSE(t.caret->ShownByControl());
  t.FocusByTap();
  EXPECT_TRUE(t.caret->ShownByControl());
  float empty = t.caret->Rect().ScreenCenter().x;
  t.Type("W");
  float one = t.caret->Rect().ScreenCenter().x;
  // Typing adds to the "W" already there, so the text is now "WW ", three characters ending in a
  // space.
  t.Type("W ");
  float three = t.caret->Rect().ScreenCenter().x;
  EXPECT_GT(one, empty);
  EXPECT_GT(three, one) << "a typed space moves it too";
  EXPECT_LT(three, t.entry->Rect().ScreenBounds().xMax);
  // The 40 steps must end in a dark phase of the blink; a change to the blink timing may need
  // another number here.
  t.s.engine.Step(40);  // blinking: off for a while
  EXPECT_FALSE(t.caret->ShownByControl());
  t.Key(Key::Enter);
  t.s.engine.Step(40);
  EXPECT_FALSE(t.caret->ShownByControl());
}

TEST(TextEntry, AFilterOfItsOwnAndSetTextKeepTheSameRules) {
  EntryScene t;
  t.entry->SetFilter([](uint32_t cp) { return cp >= '0' && cp <= '9'; });
  // The filter runs before the limit, so refused letters use up no room. The text has 15 digits,
  // and the first 12 are kept.
  t.entry->SetText("a1b2c3456789012345");
  EXPECT_EQ(t.entry->Text(), "123456789012");
  EXPECT_TRUE(t.changes.empty()) << "a script's write is not a change by the player";
  // Type returns false when nothing goes in: the filter refuses the letter, and the text is
  // already full.
  EXPECT_FALSE(t.entry->Type("x"));
}

TEST(TextEntry, AFailingHandlerIsLoggedWithoutTheText) {
  EntryScene t;
  // The exception must not leave the engine's step, or the Enter below would end the test. The log
  // entry names the object that holds the entry, while the player's text stays out of it.
  t.entry->AddOnSubmit([](const std::string&) { throw std::runtime_error("handler broke"); });
  t.FocusByTap();
  t.Type("Secretive");
  t.Key(Key::Enter);
  EXPECT_EQ(t.submits, (Texts{"Secretive"})) << "the other handlers still run";
  EXPECT_TRUE(t.s.engine.GetLog().Contains("submit of text entry \"NameBox\""));
  EXPECT_FALSE(t.s.engine.GetLog().Contains("Secretive"));
}

}  // namespace
