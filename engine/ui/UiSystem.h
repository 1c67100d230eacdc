#pragma once

// The UI module: layout, pointer routing, drawing and the immediate-mode labels.
//
// Per frame:
// - input snapshot: rectangles are brought up to date when a rectangle with children, the
//   hierarchy or the screen size changed since the last layout (activation places nothing:
//   inactive rectangles are laid out too), then a press is hit-tested:
//   the topmost pointer target under the pointer, in draw order (hierarchy order, later on
//   top), skipping anything under a panel group that does not block input or
//   clipped away by a scroll view. The press belongs to the nearest enabled control on that
//   target's object or above it. While held, a press under a scroll view may become a drag; a
//   press on a slider drags the slider instead.
// - UI events: the text typed since the last frame goes to the text entry that has the focus;
//   a press elsewhere ends its focus; then a release on the control the press began on clicks
//   it (buttons fire, toggles flip, a text entry takes the focus), if it is still interactive
//   then; a slider under a press takes the pointer's place. The platform's text input is
//   asked for while an entry has the focus.
// - render: the draw list is built (world-space widgets, then each screen-overlay root) and
//   submitted to the renderer when there is one. Headless, nothing is drawn; all state and
//   routing still work, and BuildDrawList() makes the list on demand.
// - immediate-mode GUI pass: GuiLabel() records labels, which are drawn over everything at the
//   end of the pass.
//
// The font is loaded on first use from UiConfig::fontPath, else <asset root>/fonts/, else the
// system's copy. Without a font, text lays out empty and draws nothing.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Handle.h"
#include "engine/core/Signal.h"
#include "engine/render/UiDrawList.h"
#include "engine/ui/TextLayout.h"
#include "engine/ui/UiTypes.h"

namespace engine {

class Button;
class Control;
class Font;
class ScrollView;
class Slider;
class TextEntry;
class TextLabel;
class Toggle;
class UiPainter;
class UiRoot;
class UiRect;
struct UiAffine;

struct UiConfig {
  std::string fontPath;        // empty: <asset root>/fonts/, or the system's copy
  bool systemFallback = true;  // try the system's copy when fontPath is missing
};

class UiSystem : public EngineModule {
 public:
  static constexpr const char* FONT_FILE = "fonts/DejaVuSans-Bold.ttf";
  static constexpr const char* SYSTEM_FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  explicit UiSystem(Engine& engine, UiConfig config = {});
  ~UiSystem() override;
  UiSystem(const UiSystem&) = delete;
  UiSystem& operator=(const UiSystem&) = delete;

  // --- pointer routing ---
  // The topmost pointer target at a screen point (pixels, bottom-left origin), or nullptr.
  SceneObject* HitTest(Vector2 screenPoint) const;
  // The control a press at that point would go to (it may not be interactive), or nullptr.
  Control* ControlAt(Vector2 screenPoint) const;
  // The control the current press began on; nullptr when the pointer is up or the press
  // became a drag.
  Control* PressedControl() const;
  // True when the press in progress started over a pointer target.
  bool PointerOverUi() const { return pressOverUi_; }

  // A control is clicked (a release on it, or Click()), just before it acts: for listeners of
  // every click, such as the tap sound. SetToggleByUser and slider drags are not clicks.
  Signal<Control&> OnClicked;

  // --- test helpers: both go through the interactable and blocks-input rules, at once ---
  // Fires the button's callbacks if it is interactive; false (nothing fired) otherwise.
  bool Click(Button& button);
  // Asks the toggle for `on` as a tap would. False if it is not interactive, or its group does
  // not let the user switch it off.
  bool SetToggleByUser(Toggle& toggle, bool on);
  // Moves the slider to `value` as a drag would, notifying on a change. False if it is not
  // interactive.
  bool SetSliderByUser(Slider& slider, float value);

  // --- text entry ---
  TextEntry* FocusedEntry() const { return focus_.Get(); }
  // Gives the entry the focus at once, ending another's without a submit; nullptr ends any.
  void Focus(TextEntry* entry);
  // Test helper: focuses the entry as a tap would. False if it is not interactive.
  bool FocusByUser(TextEntry& entry);

  // --- immediate-mode GUI ---
  struct GuiLabelRecord {
    GuiRect rect;
    std::string text;
    float fontSize;
    Color color;
    TextAlignment alignment;
  };
  // Valid inside scripts' GUI hooks. rect: pixels, origin top-left, y down; fontSize in pixels.
  void GuiLabel(GuiRect rect, std::string_view text, float fontSize, Color color,
                TextAlignment alignment = TextAlignment::UpperLeft);
  // The labels of the last GUI pass (kept until the next one begins).
  const std::vector<GuiLabelRecord>& GuiLabels() const { return guiLabels_; }

  // --- text ---
  // The UI font, loading it on first use; nullptr if it could not be loaded (logged once).
  Font* GetFont();
  // How a label lays out in its rectangle now.
  TextLayout LayoutOf(const TextLabel& label);

  // --- drawing ---
  // Builds this frame's list of widgets (the immediate-mode labels are a separate list).
  void BuildDrawList();
  const UiDrawList& DrawList() const { return list_; }
  const UiDrawList& GuiDrawList() const { return guiList_; }

  // True when an image of one plain, fully opaque colour covers every pixel of the screen now:
  // a screen-overlay image without a sprite or a partial fill, at full alpha through its panel
  // groups, not clipped by a scroll view. Nothing drawn before it in the frame can show, so the
  // renderer (which asks before its cameras draw) leaves the 3D view out. Brings the rectangles
  // it walks up to date, as drawing does.
  bool CoversScreen();

  // Every rectangle of every screen root brought up to date, top-down.
  void Layout();
  // A rectangle with children or the hierarchy changed: the next input snapshot lays out again
  // (the screen size is watched by the module itself).
  void InvalidateLayout() { layoutDirty_ = true; }
  // Layouts run so far (each walks every rectangle).
  int64_t LayoutCount() const { return layoutCount_; }

  // --- the screen's safe area ---
  // Pixels at the top and bottom of the screen that a notch, a camera cut-out or the system's
  // bars cover; 0 until the platform (or the command line) says otherwise. SafeArea components
  // keep their rectangles clear of them.
  void SetSafeArea(float topPixels, float bottomPixels) {
    safeTop_ = topPixels > 0.0f ? topPixels : 0.0f;
    safeBottom_ = bottomPixels > 0.0f ? bottomPixels : 0.0f;
  }
  float SafeTop() const { return safeTop_; }
  float SafeBottom() const { return safeBottom_; }

  // --- module hooks ---
  void OnInputSnapshot() override;
  void OnUiEvents() override;
  void OnRender() override;
  void OnGuiBegin() override;
  void OnGuiEnd() override;
  void OnSceneUnloaded() override;

 private:
  std::vector<UiRoot*> ScreenRoots() const;
  bool LayoutStale() const;
  void Press(Vector2 p);
  void Drag(Vector2 p);
  void Release(Vector2 p);
  void DrawWorldWidgets(UiPainter& painter);
  void DrawScreenRoot(UiRoot& root, UiPainter& painter);
  void KeepInside(const TextLabel& label, UiAffine& a);
  void BuildWidgetList();
  TextLayout LayoutIn(const TextLabel& label, Vector2 size);
  void BuildGuiList();
  void DeliverText();
  void EndFocus(bool submit);

  Engine& engine_;
  UiConfig config_;
  std::unique_ptr<Font> font_;
  bool fontTried_ = false;

  Handle<Control> pressed_;
  Handle<ScrollView> pressScroll_;
  bool pressActive_ = false;
  bool pressOverUi_ = false;
  Vector2 pressPosition_;
  Vector2 dragFrom_;                     // where the drag last moved the content from
  Vector2 lastPointer_;                  // the pointer at the last snapshot
  std::vector<Handle<Control>> clicks_;  // released this frame, delivered in the UI events phase
  Handle<Slider> sliderDrag_;            // the slider the press in progress began on
  Handle<Slider> sliderPending_;         // a slider to move to sliderPoint_ in the UI events phase
  Vector2 sliderPoint_;
  Handle<TextEntry> focus_;
  bool blurPending_ = false;  // a press elsewhere ends the focus in the UI events phase

  bool layoutDirty_ = true;
  int64_t layoutCount_ = 0;
  int layoutWidth_ = -1;  // the screen the last layout was for
  int layoutHeight_ = -1;

  bool inGui_ = false;
  bool warnedGuiOutside_ = false;
  std::vector<GuiLabelRecord> guiLabels_;

  bool coverQuerySet_ = false;  // the renderer asks CoversScreen before drawing its cameras

  UiDrawList list_;
  UiDrawList guiList_;
  float safeTop_ = 0.0f;
  float safeBottom_ = 0.0f;
};

}  // namespace engine
