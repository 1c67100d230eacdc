/*
 * Checks text measuring, line breaking, alignment and label drawing against the loaded UI font.
 * Most tests share a fixture that takes the font from a test scene. They compare layouts with
 * widths and heights asked of that same font, so few pixel values are fixed here. The label tests
 * go one stage further: they set up a TextLabel, build the draw list and count its indices or read
 * its vertices. The last two tests make their own scene with an unusable font path and look at the
 * log and the empty output.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/ui/Font.h"
#include "engine/ui/TextLayout.h"

#include "DrawGeometry.h"
#include "UiTestScene.h"

using namespace engine;
using namespace uitest;

namespace {

// A fresh scene is made for each test. The fatal assertion in SetUp keeps a test body from running
// with a null font, which the helpers below dereference or pass on without checking.
struct FontTest : ::testing::Test {
  UiScene s;
  Font* font = nullptr;
  void SetUp() override {
    font = s.ui->GetFont();
    ASSERT_NE(font, nullptr) << "the UI font should load from " << FontPath();
  }
  // Returns only the text of each laid-out line. The box height stays at 500, so cases vary by
  // width and wrapping alone. The default size matches that of W, which lets a width from W serve
  // directly as a wrapping limit.
  std::vector<std::string> Lines(std::string_view text, float width, bool wrap = true, float size = 40.0f) {
    TextLayoutParams p{size, {width, 500.0f}, TextAlignment::UpperLeft, wrap, 1.0f};
    std::vector<std::string> out;
    TextLayout layout = TextLayout::Build(font, text, p);
    for (const auto& line : layout.Lines()) out.push_back(line.text);
    return out;
  }
  float W(std::string_view text, float size = 40.0f) const { return font->MeasureWidth(text, size); }
};

using LineTexts = std::vector<std::string>;

}  // namespace

TEST_F(FontTest, MeasuresScaleLinearlyAndBoldGlyphsDiffer) {
  EXPECT_GT(W("W"), W("i"));
  EXPECT_NEAR(W("TOUCHDOWN!", 80.0f), 2.0f * W("TOUCHDOWN!", 40.0f), 1e-3f);
  // The width of a pair is not just the sum of its glyphs: kerning between the two is added, and
  // it is looked up by slot rather than by character.
  EXPECT_NEAR(W("AB"), W("A") + W("B") + font->Kerning(Font::Slot('A'), Font::Slot('B'), 40.0f), 1e-4f);
  // DejaVu Sans Bold: an em of 40 puts the ascender near 37 px and the descender near -9 px.
  EXPECT_NEAR(font->Ascent(40.0f), 37.1f, 1.0f);
  // Descent is negative, measured upwards from the baseline. The alignment formulas further down
  // depend on this sign.
  EXPECT_NEAR(font->Descent(40.0f), -9.4f, 1.0f);
  EXPECT_EQ(W(""), 0.0f);
}

TEST_F(FontTest, LinesBreakAtSpacesNewlinesAndInsideOverlongWords) {
  struct Case {
    const char* name;
    std::string text;
    float width;
    bool wrap;
    LineTexts lines;
  };
  // Wrapping limits are built from measured widths, so a limit one pixel above or below the text
  // stays meaningful whatever the glyph widths are.
  const float greatJob = W("GREAT JOB");
  // The limit is inclusive: text exactly as wide as the box stays on one line. A word breaks
  // inside only when it can't fit a line by itself, so UNBELIEVABLE splits after the eight letters
  // that fit, while GREAT JOB splits at its space.
  const Case cases[] = {
      {"fits", "GREAT JOB", greatJob + 1, true, {"GREAT JOB"}},
      {"fits exactly", "GREAT JOB", greatJob, true, {"GREAT JOB"}},
      {"one pixel short", "GREAT JOB", greatJob - 1, true, {"GREAT", "JOB"}},
      {"spaces at the break are dropped", "GREAT   JOB", W("GREAT") + 2, true, {"GREAT", "JOB"}},
      {"three lines", "YOU ROCK YOU RULE", W("YOU ROCK") + 1, true, {"YOU ROCK", "YOU RULE"}},
      {"newline always breaks", "0 : 1\nTIE", 10000, true, {"0 : 1", "TIE"}},
      {"carriage returns vanish", "A\r\nB", 10000, true, {"A", "B"}},
      {"empty lines are kept", "A\n\nB", 10000, true, {"A", "", "B"}},
      {"no wrapping overflows", "GREAT JOB", W("GREAT"), false, {"GREAT JOB"}},
      {"overlong word breaks between letters", "UNBELIEVABLE", W("UNBELIEV") + 1, true, {"UNBELIEV", "ABLE"}},
      {"empty text is one empty line", "", 100, true, {""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Lines(c.text, c.width, c.wrap), c.lines);
  }
}

TEST_F(FontTest, AlignmentPlacesTheBlockNineWays) {
  const float width = 400, height = 200, size = 40;
  const float w = W("OMG", size);
  const float ascent = font->Ascent(size), descent = font->Descent(size);
  const float xs[3] = {0, (width - w) / 2, width - w};
  // y grows upwards from the bottom of the box. With an ascent near 37.1 and a descent near -9.4
  // in a box 200 high, the baselines are about 162.9 for the top row, 86.2 for the middle and 9.4
  // for the bottom.
  const float baselines[3] = {height - ascent, (height + ascent - descent) / 2 - ascent, -descent};
  // The cast relies on the enumerators running row by row from the upper left. For example, 5
  // gives column 5 % 3 = 2 and row 5 / 3 = 1, the right end of the middle row.
  for (int a = 0; a < 9; ++a) {
    SCOPED_TRACE(a);
    TextLayoutParams p{size, {width, height}, static_cast<TextAlignment>(a), true, 1.0f};
    TextLayout layout = TextLayout::Build(font, "OMG", p);
    ASSERT_EQ(layout.Lines().size(), 1u);
    EXPECT_NEAR(layout.Lines()[0].x, xs[a % 3], 1e-3f);
    EXPECT_NEAR(layout.Lines()[0].baseline, baselines[a / 3], 1e-3f);
    ASSERT_EQ(layout.Glyphs().size(), 3u);
    EXPECT_NEAR(layout.Glyphs()[0].x, xs[a % 3], 1e-3f);
  }
  // Two lines centred: the block (ascender of the first to descender of the last) is centred.
  TextLayoutParams p{size, {width, height}, TextAlignment::MiddleCenter, true, 1.0f};
  TextLayout two = TextLayout::Build(font, "A\nB", p);
  float top = two.Lines()[0].baseline + ascent;
  float bottom = two.Lines()[1].baseline + descent;
  // Top and bottom lie equally far from the box's edges exactly when their sum equals the height.
  // The next check ties their difference to the reported block size.
  EXPECT_NEAR(top + bottom, height, 1e-3f);
  EXPECT_NEAR(top - bottom, two.BlockSize().y, 1e-3f);
}

TEST_F(FontTest, UnsupportedCharactersShowAsQuestionMarks) {
  TextLayoutParams p{40.0f, {1000.0f, 100.0f}, TextAlignment::UpperLeft, false, 1.0f};
  TextLayout layout = TextLayout::Build(font, "Caf\xC3\xA9 \xE2\x82\xAC", p);  // "Café €"
  // The bytes are UTF-8, so the two-byte and three-byte sequences must each give one glyph. Four
  // letters and the currency sign make five; the space adds none.
  ASSERT_EQ(layout.Glyphs().size(), 5u);
  EXPECT_EQ(layout.Glyphs()[3].slot, Font::Slot('?'));
  EXPECT_EQ(layout.Glyphs()[4].slot, Font::Slot('?'));
  // The no-break space shares the slot of the ordinary space instead of falling back to a question
  // mark.
  EXPECT_EQ(Font::Slot(0xA0), Font::Slot(' '));
}

// The atlas follows the size in screen pixels, font size times UI scale, not the font size alone.
// Size 120 at scale 0.5 is 60 pixels on screen and so lands in the same class as size 60 at scale
// 1.
TEST_F(FontTest, LabelsDrawFromAnAtlasChosenBySizeOnScreen) {
  SceneObject* o = s.Rect("Score", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 200});
  auto* label = o->AddComponent<TextLabel>();
  label->SetText("TD 21");
  label->SetAlignment(TextAlignment::MiddleCenter);
  struct Case {
    float fontSize, uiScale;
    int sizeClass;
  };
  for (const Case& c : {Case{20, 1, 0}, Case{60, 1, 1}, Case{120, 1, 2}, Case{120, 0.5f, 1}}) {
    SCOPED_TRACE(c.fontSize);
    s.engine.GetInput().SetScreenSize(static_cast<int>(1080 * c.uiScale), static_cast<int>(1920 * c.uiScale));
    // The step after the resize lets the layout take up the new scale before the draw list is
    // built.
    s.engine.Step();
    label->SetFontSize(c.fontSize);
    s.ui->BuildDrawList();
    const UiDrawList& list = s.ui->DrawList();
    ASSERT_EQ(list.cmds.size(), 1u);
    EXPECT_TRUE(list.cmds[0].alphaOnlyTexture);
    ASSERT_NE(list.cmds[0].texture, nullptr);
    EXPECT_EQ(list.cmds[0].indexCount, 4u * 6u) << "four glyphs, no quad for the spaces";
    const Font::Atlas* atlas = font->AtlasFor(c.fontSize * c.uiScale);
    ASSERT_NE(atlas, nullptr);
    EXPECT_EQ(Font::SizeClassFor(c.fontSize * c.uiScale), c.sizeClass);
    EXPECT_EQ(list.cmds[0].texture, &atlas->sprite);
    // The text is centred on the screen.
    Extent e = Measure(list);
    // Glyph quads need not sit evenly about the middle of the line's width, so the tolerance is 5%
    // of the on-screen size: 3 pixels for 60.
    EXPECT_NEAR((e.bounds.xMin + e.bounds.xMax) / 2, 540 * c.uiScale, 0.05f * c.fontSize * c.uiScale);
  }
}

TEST_F(FontTest, OutlineAndShadowAddCopiesUnderTheText) {
  SceneObject* o = s.Rect("Praise", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 200});
  auto* label = o->AddComponent<TextLabel>();
  label->SetText("WOW");
  label->SetColor({1, 1, 1, 0.5f});
  struct Case {
    TextEffect effect;
    int copies;
  };
  for (const Case& c :
       {Case{TextEffect::None, 1}, Case{TextEffect::Shadow, 2}, Case{TextEffect::Outline, 9}}) {
    label->SetEffect(c.effect, {0, 0, 0, 1}, 4);
    s.ui->BuildDrawList();
    const UiDrawList& list = s.ui->DrawList();
    // Each copy has three glyphs of six indices, so the totals are 18 plain, 36 with a shadow and
    // 162 with an outline, which is eight rim copies plus the text.
    EXPECT_EQ(list.indices.size(), static_cast<size_t>(c.copies) * 3 * 6);
    // The rim comes first and fades with the text; the text itself is last and white.
    EXPECT_FLOAT_EQ(list.vertices.front().a, 0.5f);
    // Without an effect the first vertex already belongs to the white text; otherwise it belongs
    // to a black copy beneath it.
    EXPECT_FLOAT_EQ(list.vertices.front().r, c.copies > 1 ? 0.0f : 1.0f);
    EXPECT_FLOAT_EQ(list.vertices.back().r, 1.0f);
  }
}

TEST(FontMissing, OneLogLineThenTextIsEmptyButStateWorks) {
  UiScene s(1080, 1920, UiConfig{"/nonexistent/fonts/DejaVuSans-Bold.ttf", false});
  SceneObject* o = s.Rect("Label", nullptr, {0.5f, 0.5f}, {0, 0}, {600, 200});
  auto* label = o->AddComponent<TextLabel>();
  label->SetText("TAP THE BALL TO SCORE");
  s.engine.Step(3);
  s.ui->BuildDrawList();
  // Building twice, after several steps, shows that the missing font is reported once and not
  // again on each frame or build.
  s.ui->BuildDrawList();
  EXPECT_TRUE(s.ui->DrawList().Empty());
  EXPECT_TRUE(s.ui->LayoutOf(*label).Glyphs().empty());
  EXPECT_EQ(label->Text(), "TAP THE BALL TO SCORE");
  auto errors = s.engine.GetLog().CapturedTexts(LogType::Error);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("/nonexistent/fonts/DejaVuSans-Bold.ttf"), std::string::npos);
}

TEST(FontMissing, AFileThatIsNotAFontIsNamedInTheLog) {
  std::string path = ::testing::TempDir() + "not-a-font.ttf";
  {
    // The inner block limits the handle to the writing; the file is closed, and its text flushed,
    // before the scene tries to load it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("this is not a TrueType file, just some text that is long enough", f);
    std::fclose(f);
  }
  UiScene s(1080, 1920, UiConfig{path, false});
  EXPECT_EQ(s.ui->GetFont(), nullptr);
  EXPECT_GE(s.engine.GetLog().CountContaining(path), 1);
}
