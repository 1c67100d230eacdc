#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/Control.h"
#include "engine/ui/Font.h"
#include "engine/ui/ImageWidget.h"
#include "engine/ui/PanelGroup.h"
#include "engine/ui/ScrollView.h"
#include "engine/ui/Slider.h"
#include "engine/ui/TextEntry.h"
#include "engine/ui/TextExtents.h"
#include "engine/ui/TextLabel.h"
#include "engine/ui/Toggle.h"
#include "engine/ui/UiPainter.h"
#include "engine/ui/UiRect.h"
#include "engine/ui/UiRoot.h"

namespace engine {

namespace {

// What the panel groups and scroll views above an object add up to.
struct WalkState {
  float alpha = 1.0f;
  bool blocksInput = true;
  bool clipped = false;
  ScreenRect clip;
};

// Something that catches the pointer, in draw order.
struct Target {
  SceneObject* object;
  UiRect* rect;
  bool clipped;
  ScreenRect clip;
};

// Twice the signed area spanned by two axes: near zero means nothing visible, negative means
// mirrored.
float Cross(Vector2 a, Vector2 b) { return a.x * b.y - a.y * b.x; }

// Depth-first over the active part of a screen tree, in draw order.
template <class Visit>
void Walk(SceneObject& obj, WalkState st, const Visit& visit) {
  if (!obj.ActiveInHierarchy()) return;
  if (obj.HasKind<PanelGroup>())
    for (const auto& c : obj.Components())
      if (auto* g = SceneObject::As<PanelGroup>(c.get()); g && g->Enabled()) {
        // Nested groups multiply: 0.5 inside 0.5 gives 0.25. The object's own group counts for its
        // own widgets too, because this runs before the visit.
        st.alpha *= g->Alpha();
        // Once a group lets input through, no group below it can turn blocking back on.
        st.blocksInput = st.blocksInput && g->BlocksInput();
      }
  // Visited before the clip is narrowed, so a scroll view's own background is cut only by the
  // views above it. Its children get the intersection of all the clips.
  visit(obj, st);
  if (auto* sv = obj.GetComponent<ScrollView>(); sv && sv->Enabled() && sv->Clips()) {
    ScreenRect r = sv->Rect().ScreenBounds();
    st.clip = st.clipped ? st.clip.Intersect(r) : r;
    st.clipped = true;
  }
  for (const auto& child : obj.Children()) Walk(*child, st, visit);
}

// Rectangle-local (origin bottom-left) to screen pixels for a screen-overlay rectangle (in
// agreement with its object already).
UiAffine ScreenAffine(const UiRect& rect) {
  Vector2 mn = rect.LocalMin();
  const SceneObject& o = rect.Object();
  Vector3 p0 = o.TransformPoint({mn.x, mn.y, 0.0f});
  Vector3 px = o.TransformPoint({mn.x + 1.0f, mn.y, 0.0f});
  Vector3 py = o.TransformPoint({mn.x, mn.y + 1.0f, 0.0f});
  return {{p0.x, p0.y}, {px.x - p0.x, px.y - p0.y}, {py.x - p0.x, py.y - p0.y}};
}

// Starts at the object itself, so a press on a label inside a button reaches the button. Disabled
// controls are passed over in favour of one further up.
Control* NearestControl(SceneObject* obj) {
  for (SceneObject* o = obj; o; o = o->Parent())
    if (o->HasKind<Control>())
      for (const auto& c : o->Components())
        if (auto* ctl = SceneObject::As<Control>(c.get()); ctl && ctl->Enabled()) return ctl;
  return nullptr;
}

ScrollView* NearestScrollView(SceneObject* obj) {
  for (SceneObject* o = obj; o; o = o->Parent())
    if (auto* sv = o->GetComponent<ScrollView>(); sv && sv->Enabled()) return sv;
  return nullptr;
}

}  // namespace

UiSystem::UiSystem(Engine& engine, UiConfig config) : engine_(engine), config_(std::move(config)) {
  if (Renderer* renderer = engine_.Module<Renderer>()) {
    coverQuerySet_ = true;
    renderer->SetUiCoverQuery([this] { return CoversScreen(); });
  }
}

UiSystem::~UiSystem() {
  // At engine shutdown the renderer is no longer listed (and never asks again); otherwise it
  // must not keep asking a module that is gone.
  if (Renderer* renderer = engine_.Module<Renderer>(); renderer && coverQuerySet_)
    renderer->SetUiCoverQuery(nullptr);
}

// --- font and text ---------------------------------------------------------------------------

Font* UiSystem::GetFont() {
  // The attempt is made once, whether it succeeds or not. A failed load returns nullptr from then
  // on, without touching the disk or logging again.
  if (fontTried_) return font_.get();
  fontTried_ = true;
  namespace fs = std::filesystem;
  Log& log = engine_.GetLog();
  std::string preferred = config_.fontPath;
  // An explicit path in the configuration wins over the asset directory.
  if (preferred.empty() && !engine_.Config().assetDir.empty())
    preferred = engine_.Config().assetDir + "/" + FONT_FILE;
  std::vector<std::string> tried;
  std::error_code ec;
  if (!preferred.empty()) {
    tried.push_back(preferred);
    // The error_code overload reports a file system failure as "does not exist" instead of
    // throwing.
    if (fs::exists(preferred, ec)) font_ = Font::Load(preferred, log);
  }
  // Skipped when the preferred path is the system font already, which has just been tried.
  if (!font_ && config_.systemFallback && preferred != SYSTEM_FONT) {
    tried.push_back(SYSTEM_FONT);
    if (fs::exists(SYSTEM_FONT, ec)) {
      font_ = Font::Load(SYSTEM_FONT, log);
      if (font_ && !preferred.empty())
        log.Warning("UI: font " + preferred + " not found; using " + SYSTEM_FONT);
    }
  }
  if (!font_) {
    std::string list;
    for (const auto& t : tried) list += (list.empty() ? "" : ", ") + t;
    log.Error("UI: no usable font (tried " + (list.empty() ? std::string("nothing") : list) +
              "); text will not be drawn");
  }
  return font_.get();
}

TextLayout UiSystem::LayoutOf(const TextLabel& label) {
  // Size() does not sync by itself; this also brings the object's pose up to date.
  label.Rect().Sync();
  return LayoutIn(label, label.Rect().Size());
}

TextLayout UiSystem::LayoutIn(const TextLabel& label, Vector2 size) {
  TextLayoutParams p{label.FontSize(), size, label.Alignment(), label.Wrap(), label.LineSpacing()};
  // Empty text needs no glyphs, so a scene with only blank labels never triggers the font load.
  return TextLayout::Build(label.Text().empty() ? nullptr : GetFont(), label.Text(), p);
}

// --- layout and routing ----------------------------------------------------------------------

std::vector<UiRoot*> UiSystem::ScreenRoots() const {
  std::vector<UiRoot*> roots;
  for (Component* c : engine_.ComponentsOf<UiRoot>()) {
    auto* root = static_cast<UiRoot*>(c);
    if (!root->Enabled() || root->IsMarkedForDestruction() || !root->Object().ActiveInHierarchy()) continue;
    // A root inside another root's tree is drawn as part of that tree.
    SceneObject* parent = root->Object().Parent();
    // The search starts at the parent, so a root does not find itself. A disabled outer root
    // counts too: an inner root does not start a tree of its own.
    if (parent && parent->GetComponentInParents<UiRoot>()) continue;
    roots.push_back(root);
  }
  return roots;
}

void UiSystem::Layout() {
  layoutDirty_ = false;
  ++layoutCount_;
  const Input& in = engine_.GetInput();
  layoutWidth_ = in.ScreenWidth();
  layoutHeight_ = in.ScreenHeight();
  // Top-down, so every rectangle's parent is already in agreement with its object.
  auto syncTree = [](auto& self, SceneObject& obj) -> void {
    if (auto* rect = obj.GetComponent<UiRect>()) rect->SyncSelf();
    for (const auto& child : obj.Children()) self(self, *child);
  };
  const std::vector<Component*>& roots = engine_.ComponentsOf<UiRoot>();
  for (size_t i = 0; i < roots.size(); ++i)
    if (!roots[i]->IsMarkedForDestruction()) syncTree(syncTree, roots[i]->Object());
}

bool UiSystem::LayoutStale() const {
  const Input& in = engine_.GetInput();
  return layoutDirty_ || in.ScreenWidth() != layoutWidth_ || in.ScreenHeight() != layoutHeight_;
}

namespace {
// Gives the targets back to front, as they are painted. Being enabled is enough for a control: one
// that is not interactive still covers what lies under it.
std::vector<Target> CollectTargets(const std::vector<UiRoot*>& roots) {
  std::vector<Target> targets;
  for (UiRoot* root : roots)
    Walk(root->Object(), WalkState{}, [&](SceneObject& obj, const WalkState& st) {
      // Only this object is skipped; the walk goes on below it.
      if (!st.blocksInput) return;
      if (!obj.HasKind<Widget>() && !obj.HasKind<Control>()) return;
      for (const auto& c : obj.Components()) {
        bool target = false;
        if (auto* w = SceneObject::As<Widget>(c.get())) target = w->Enabled() && w->PointerTarget();
        if (auto* ctl = SceneObject::As<Control>(c.get())) target = target || ctl->Enabled();
        if (target) {
          // Widgets and controls of one object share its rectangle: one target is enough.
          targets.push_back({&obj, obj.GetComponent<UiRect>(), st.clipped, st.clip});
          break;
        }
      }
    });
  return targets;
}
}  // namespace

SceneObject* UiSystem::HitTest(Vector2 p) const {
  std::vector<Target> targets = CollectTargets(ScreenRoots());
  // Backwards through the draw order, so the topmost target wins.
  for (auto it = targets.rbegin(); it != targets.rend(); ++it) {
    // The part of a target scrolled out of its view is not painted and must not catch the pointer.
    if (it->clipped && !it->clip.Contains(p.x, p.y)) continue;
    if (it->rect && it->rect->ContainsScreenPoint(p)) return it->object;
  }
  return nullptr;
}

Control* UiSystem::ControlAt(Vector2 p) const { return NearestControl(HitTest(p)); }

Control* UiSystem::PressedControl() const {
  // Nothing counts as pressed once the press has turned into a scroll, so a button under the
  // finger lets go as soon as the content moves.
  if (!pressActive_) return nullptr;
  if (ScrollView* sv = pressScroll_.Get(); sv && sv->Dragging()) return nullptr;
  return pressed_.Get();
}

// Records where the press landed and who owns it; nothing is delivered to a control yet. The owner
// stays fixed until the release, wherever the pointer goes.
void UiSystem::Press(Vector2 p) {
  SceneObject* hit = HitTest(p);
  pressActive_ = true;
  pressOverUi_ = hit != nullptr;
  pressed_ = NearestControl(hit);
  pressScroll_ = NearestScrollView(hit);
  pressPosition_ = p;
  dragFrom_ = p;
  // Pressing anything else, empty space included, ends text entry. It is left to OnUiEvents so
  // that text typed in this frame still reaches the old field.
  if (focus_ && pressed_.Get() != focus_.Get()) blurPending_ = true;
  sliderDrag_ = dynamic_cast<Slider*>(pressed_.Get());
  if (sliderDrag_) {
    // A slider's drag is horizontal and its own: a scroll view around it does not move.
    pressScroll_.Reset();
    // The press alone already moves the slider, without waiting for a drag.
    sliderPending_ = sliderDrag_;
    sliderPoint_ = p;
  }
}

void UiSystem::Drag(Vector2 p) {
  if (Slider* s = sliderDrag_.Get()) {
    sliderPending_ = s;
    // Only the newest point is kept, so several moves before OnUiEvents result in one change of
    // value.
    sliderPoint_ = p;
    return;
  }
  ScrollView* sv = pressScroll_.Get();
  if (!sv || !sv->IsInteractive()) return;
  // Only vertical travel counts, and the flag stays set until release, so moving back inside the
  // threshold does not make it a tap again. With a threshold of 10, a press at 500 ignores 505; at
  // 512 the drag starts and moves the content by 12, and a next position of 520 moves it by 8.
  if (!sv->dragging_ && std::fabs(p.y - pressPosition_.y) > sv->DragThreshold()) sv->dragging_ = true;
  if (!sv->dragging_) return;
  // From the last position, so the content stays under the finger from the press point on.
  sv->DragBy(p.y - dragFrom_.y);
  dragFrom_ = p;
}

// A click needs the release to land on the control that was pressed, with no scroll in between.
// Sliders get their final position instead of a click.
void UiSystem::Release(Vector2 p) {
  // A release without a press of ours, such as after a scene unload, is ignored.
  if (!pressActive_) return;
  pressActive_ = false;
  pressOverUi_ = false;
  bool dragged = false;
  if (ScrollView* sv = pressScroll_.Get()) {
    dragged = sv->dragging_;
    sv->dragging_ = false;
  }
  Control* c = pressed_.Get();
  if (Slider* s = sliderDrag_.Get()) {
    sliderPending_ = s;
    sliderPoint_ = p;
  } else if (!dragged && c && ControlAt(p) == c) {
    clicks_.push_back(c);
  }
  pressed_.Reset();
  pressScroll_.Reset();
  sliderDrag_.Reset();
}

void UiSystem::OnInputSnapshot() {
  // Rectangles keep themselves in agreement on every read; the walk is only needed when a
  // rectangle, the hierarchy or the screen changed, so that objects read straight (and the
  // hit test below) see the new layout.
  if (LayoutStale()) Layout();
  const Input& in = engine_.GetInput();
  bool pressed = in.PointerPressedThisFrame();
  bool released = in.PointerReleasedThisFrame();
  bool held = in.PointerHeld();
  // Held at the end is what tells this from a quick tap, where the press came first and the branch
  // below handles both.
  if (pressed && released && held) {
    // Released, then pressed again, between two snapshots: the old press ends where the
    // pointer was last seen.
    Release(lastPointer_);
    Press(in.PressPosition());
  } else {
    // The order matters for a tap that starts and ends in one snapshot: press, then drag to the
    // final position so a fast swipe still scrolls, then release.
    if (pressed) Press(in.PressPosition());
    if (pressActive_) Drag(in.PointerPosition());
    if (released) Release(in.PointerPosition());
  }
  lastPointer_ = in.PointerPosition();
}

// The order is fixed: text goes to the field that had focus, then that field is submitted if a
// press left it, then the slider moves, then clicks run. A click handler can therefore read the
// finished text and the new slider value.
void UiSystem::OnUiEvents() {
  DeliverText();
  if (blurPending_) {
    blurPending_ = false;
    EndFocus(true);
  }
  // Checked again at delivery, since the slider may have stopped being interactive since the
  // press.
  if (Slider* s = sliderPending_.Get(); s && s->IsInteractive()) s->Set(s->ValueAt(sliderPoint_), true);
  sliderPending_.Reset();
  // Moved out first, because a handler can change the queue, for instance by unloading the scene,
  // while this loop is running.
  auto clicks = std::move(clicks_);
  clicks_.clear();
  for (auto& h : clicks)
    if (Control* c = h.Get(); c && c->IsInteractive()) {
      OnClicked.Raise(*c);
      c->OnPointerClick();
    }
  // A field that is no longer interactive loses focus without submitting.
  if (TextEntry* f = focus_.Get(); f && !f->IsInteractive()) EndFocus(false);
  if (TextEntry* f = focus_.Get()) f->PlaceCaret(*this, true, engine_.GetTime().UnscaledTimeSinceStart());
  engine_.GetInput().SetTextInputWanted(focus_.Get() != nullptr);
}

void UiSystem::DeliverText() {
  for (const TextEvent& ev : engine_.GetInput().TextEvents()) {
    // Looked up for each event, since Enter, Escape or a handler can end the focus midway; the
    // events left over are then dropped.
    TextEntry* f = focus_.Get();
    if (!f || !f->IsInteractive()) return;
    switch (ev.key) {
      case Key::None: f->Type(ev.text); break;
      case Key::Backspace: f->Backspace(); break;
      case Key::Enter: EndFocus(true); break;
      case Key::Escape:
        engine_.GetInput().TakeBack();
        // Puts back the text the field had when it gained focus, and reports a change only if
        // there is something to undo. Escape never submits.
        if (f->Text() != f->atFocus_) {
          f->Write(f->atFocus_);
          f->Changed();
        }
        EndFocus(false);
        break;
    }
  }
}

void UiSystem::Focus(TextEntry* entry) {
  // Focusing the same field again must not reset atFocus_, or Escape would restore half-edited
  // text.
  if (entry == focus_.Get()) return;
  // Moving the focus from code does not submit the old field; a press elsewhere does, through
  // blurPending_.
  EndFocus(false);
  if (!entry) return;
  focus_ = entry;
  entry->atFocus_ = entry->Text();
  entry->focusTime_ = engine_.GetTime().UnscaledTimeSinceStart();
  entry->PlaceCaret(*this, true, entry->focusTime_);
  engine_.GetInput().SetTextInputWanted(true);
}

bool UiSystem::FocusByUser(TextEntry& entry) {
  if (!entry.IsInteractive()) return false;
  Focus(&entry);
  return true;
}

void UiSystem::EndFocus(bool submit) {
  TextEntry* f = focus_.Get();
  // Focus and the text input request are dropped before Submit runs, so a submit handler that
  // focuses another field keeps that focus.
  focus_.Reset();
  engine_.GetInput().SetTextInputWanted(false);
  if (!f) return;
  f->PlaceCaret(*this, false, 0.0);
  if (submit) f->Submit();
}

// Drops everything that refers to the old scene without calling into it: focus is reset directly,
// not through EndFocus, so no field submits during the unload.
void UiSystem::OnSceneUnloaded() {
  layoutDirty_ = true;
  pressActive_ = false;
  pressOverUi_ = false;
  pressed_.Reset();
  pressScroll_.Reset();
  sliderDrag_.Reset();
  sliderPending_.Reset();
  clicks_.clear();
  focus_.Reset();
  blurPending_ = false;
  engine_.GetInput().SetTextInputWanted(false);
}

// Follows the same steps as a pointer click, with OnClicked raised before the button's own
// handler, but runs at once and without a hit test: a button that is covered or off screen can be
// clicked too.
bool UiSystem::Click(Button& button) {
  if (!button.IsInteractive()) return false;
  OnClicked.Raise(button);
  static_cast<Control&>(button).OnPointerClick();
  return true;
}

bool UiSystem::SetToggleByUser(Toggle& toggle, bool on) {
  if (!toggle.IsInteractive()) return false;
  return toggle.UserSet(on);
}

// Uses the same Set call as a drag, but skips the pending slot and takes effect at once.
bool UiSystem::SetSliderByUser(Slider& slider, float value) {
  if (!slider.IsInteractive()) return false;
  slider.Set(value, true);
  return true;
}

// --- immediate-mode GUI ----------------------------------------------------------------------

void UiSystem::GuiLabel(GuiRect rect, std::string_view text, float fontSize, Color color,
                        TextAlignment alignment) {
  if (!inGui_) {
    // Warns once, not on every frame that repeats the call.
    if (!warnedGuiOutside_) {
      warnedGuiOutside_ = true;
      engine_.GetLog().Warning("UI: GuiLabel is only valid in a script's GUI hook; label \"" +
                               std::string(text) + "\" ignored");
    }
    return;
  }
  // The text is copied, because the caller's view need not outlive the call and drawing happens
  // later.
  guiLabels_.push_back({rect, std::string(text), fontSize, color, alignment});
}

void UiSystem::OnGuiBegin() {
  inGui_ = true;
  guiLabels_.clear();
}

// Submits only the labels of this pass. They are kept until the next OnGuiBegin, so BuildDrawList
// can still include them.
void UiSystem::OnGuiEnd() {
  inGui_ = false;
  Renderer* renderer = engine_.Module<Renderer>();
  if (!renderer || guiLabels_.empty()) return;
  BuildGuiList();
  renderer->SubmitUi(guiList_);
}

void UiSystem::BuildGuiList() {
  guiList_.Clear();
  if (guiLabels_.empty()) return;
  Font* font = GetFont();
  UiPainter painter(guiList_);
  float screenHeight = static_cast<float>(engine_.GetInput().ScreenHeight());
  for (const GuiLabelRecord& g : guiLabels_) {
    TextLayoutParams p{g.fontSize, {g.rect.w, g.rect.h}, g.alignment, true, 1.0f};
    TextLayout layout = TextLayout::Build(font, g.text, p);
    // Label rectangles measure y downwards from the top of the screen, while the painter wants the
    // bottom-left corner measured upwards. On a screen 1920 high, y 100 and height 40 give 1780.
    UiAffine a{{g.rect.x, screenHeight - g.rect.y - g.rect.h}, {1.0f, 0.0f}, {0.0f, 1.0f}};
    painter.TextRun(font, layout, g.fontSize, a, UiPainter::Clamped(g.color, 1.0f));
  }
}

// --- drawing ---------------------------------------------------------------------------------

void UiSystem::DrawWorldWidgets(UiPainter& painter) {
  Camera* camera = FindMainCamera(engine_);
  if (!camera) return;
  struct Item {
    Widget* widget;
    UiAffine affine;
    float depth;
  };
  std::vector<Item> items;
  for (Component* c : engine_.ComponentsOf<Widget>()) {
    auto* w = static_cast<Widget*>(c);
    if (!w->Enabled() || !w->ShownByControl() || w->IsMarkedForDestruction()) continue;
    const SceneObject& o = w->Object();
    if (!o.ActiveInHierarchy()) continue;
    UiRect& rect = w->Rect();
    if (rect.UnderRoot()) continue;  // a screen-overlay widget
    rect.Sync();
    Vector3 p = o.Position();
    Vector3 sp = camera->WorldToScreenPoint(p);
    // A pivot at or before the near plane has no usable projection.
    if (sp.z <= camera->nearClip) continue;
    // The map below is linear, taken at the pivot: for a widget reaching to or behind the near
    // plane (a yard number on the ground beside the camera) it blows the pivot's nearness up
    // over the whole rectangle and paints it across the screen. Such a widget is cut by the
    // near plane anyway: leave it out.
    bool crossesNearPlane = false;
    for (const Vector3& corner : rect.WorldCorners())
      if (camera->WorldToScreenPoint(corner).z <= camera->nearClip) crossesNearPlane = true;
    if (crossesNearPlane) continue;
    // Project small steps along the rectangle's axes: the local map around the pivot.
    Vector3 lossy = o.LossyScale();
    float worldPerUnit = std::max(std::fabs(lossy.x), std::fabs(lossy.y));
    // Steps about 0.01 world units whatever the scale: at 0.02 world units per rectangle unit the
    // step is 0.5. Dividing by the step below turns the result back into pixels per unit. Very
    // small scales use a whole unit, which also avoids dividing by zero.
    float step = worldPerUnit > 0.01f ? 0.01f / worldPerUnit : 1.0f;
    Vector3 sx = camera->WorldToScreenPoint(o.TransformPoint({step, 0.0f, 0.0f}));
    Vector3 sy = camera->WorldToScreenPoint(o.TransformPoint({0.0f, step, 0.0f}));
    Vector2 ax{(sx.x - sp.x) / step, (sx.y - sp.y) / step};
    Vector2 ay{(sy.x - sp.x) / step, (sy.y - sp.y) / step};
    // Seen from behind, the text would read mirrored: flip it about the pivot.
    float turn = Cross(ax, ay);
    if (std::fabs(turn) < 1e-8f) continue;  // edge-on or scaled to nothing
    if (turn < 0.0f) ax = ax * -1.0f;
    Vector2 mn = rect.LocalMin();
    // Computed after the flip, so that the pivot itself stays at its projected point and the
    // rectangle turns around it.
    UiAffine a{{sp.x + ax.x * mn.x + ay.x * mn.y, sp.y + ax.y * mn.x + ay.y * mn.y}, ax, ay};
    if (auto* label = dynamic_cast<TextLabel*>(w); label && label->KeepOnScreen()) KeepInside(*label, a);
    items.push_back({w, a, sp.z});
  }
  // Far ones first, so nearer labels draw over them.
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& l, const Item& r) { return l.depth > r.depth; });
  painter.SetClip(nullptr);
  for (const Item& item : items) {
    // World widgets are not reached by the tree walk, so the group alpha is looked up for each
    // one.
    float alpha = PanelGroup::For(item.widget->Object()).alpha;
    if (auto* image = SceneObject::As<ImageWidget>(item.widget))
      painter.Image(*image, item.affine, image->Rect().Size(), alpha);
    else if (auto* label = SceneObject::As<TextLabel>(item.widget))
      painter.Text(*label, GetFont(), LayoutOf(*label), item.affine, alpha);
  }
}

// Measures the text lines, not the rectangle, so empty margins may leave the screen.
void UiSystem::KeepInside(const TextLabel& label, UiAffine& a) {
  ScreenRect text = UnionOf(LineRects(GetFont(), LayoutOf(label), label.FontSize(), a));
  if (text.Empty()) return;
  auto shift = [](float lo, float hi, float limit) {
    // Wider than the screen: centred on it.
    if (hi - lo > limit) return (limit - lo - hi) * 0.5f;
    // With a limit of 1080, text from -30 to 200 moves by 30, text from 900 to 1100 moves by -20,
    // and text already inside stays put.
    return lo < 0.0f ? -lo : (hi > limit ? limit - hi : 0.0f);
  };
  const Input& in = engine_.GetInput();
  a.origin.x += shift(text.xMin, text.xMax, static_cast<float>(in.ScreenWidth()));
  a.origin.y += shift(text.yMin, text.yMax, static_cast<float>(in.ScreenHeight()));
}

void UiSystem::DrawScreenRoot(UiRoot& root, UiPainter& painter) {
  Walk(root.Object(), WalkState{}, [&](SceneObject& obj, const WalkState& st) {
    // Top-down: catching up here keeps the world poses of everything below right.
    UiRect* rect = obj.GetComponent<UiRect>();
    if (rect) rect->SyncSelf();
    // A fully transparent object is synced all the same, and the walk continues below it.
    if (st.alpha <= 0.0f || !rect || !obj.HasKind<Widget>()) return;
    painter.SetClip(st.clipped ? &st.clip : nullptr);
    bool placed = false;
    UiAffine a{};
    Vector2 size;
    for (const auto& c : obj.Components()) {
      auto* w = SceneObject::As<Widget>(c.get());
      if (!w || !w->Enabled() || !w->ShownByControl()) continue;
      // The map and size are worked out at the first visible widget and shared by the others on
      // the object, so objects with nothing to show cost no transforms.
      if (!placed) {
        placed = true;
        a = ScreenAffine(*rect);
        size = rect->Size();
      }
      if (std::fabs(Cross(a.ax, a.ay)) < 1e-8f) return;  // scaled to nothing (a popup's start)
      if (auto* image = SceneObject::As<ImageWidget>(w))
        painter.Image(*image, a, size, st.alpha);
      else if (auto* label = SceneObject::As<TextLabel>(w); label && !label->Text().empty())
        painter.Text(*label, GetFont(), LayoutIn(*label, size), a, st.alpha);
    }
  });
}

// The order is the layering: world widgets first, then each screen tree over them.
void UiSystem::BuildWidgetList() {
  list_.Clear();
  UiPainter painter(list_);
  DrawWorldWidgets(painter);
  for (UiRoot* root : ScreenRoots()) DrawScreenRoot(*root, painter);
}

// Builds both lists without submitting either, and works without a renderer.
void UiSystem::BuildDrawList() {
  BuildWidgetList();
  BuildGuiList();
}

bool UiSystem::CoversScreen() {
  const Input& in = engine_.GetInput();
  const float w = static_cast<float>(in.ScreenWidth()), h = static_cast<float>(in.ScreenHeight());
  if (w <= 0.0f || h <= 0.0f) return false;
  // The centres of the corner pixels: a parallelogram holding those four holds every pixel
  // centre, and the rasteriser fills exactly the pixels whose centres a triangle holds.
  const Vector2 corners[4] = {{0.5f, 0.5f}, {w - 0.5f, 0.5f}, {0.5f, h - 0.5f}, {w - 0.5f, h - 0.5f}};
  bool covered = false;
  for (UiRoot* root : ScreenRoots())
    Walk(root->Object(), WalkState{}, [&](SceneObject& obj, const WalkState& st) {
      UiRect* rect = obj.GetComponent<UiRect>();
      if (rect) rect->SyncSelf();  // top-down, as in drawing
      if (covered || !rect || st.clipped || st.alpha < 1.0f || !obj.HasKind<ImageWidget>()) return;
      for (const auto& c : obj.Components()) {
        auto* image = SceneObject::As<ImageWidget>(c.get());
        if (!image || !image->Enabled() || !image->ShownByControl() || image->GetSprite()) continue;
        if (UiPainter::Clamped(image->GetColor(), st.alpha).a < 1.0f) continue;
        if (image->GetFillMethod() != FillMethod::None && image->FillAmount() < 1.0f) continue;
        UiAffine a = ScreenAffine(*rect);
        Vector2 size = rect->Size();
        float det = Cross(a.ax, a.ay);
        if (std::fabs(det) < 1e-8f) continue;
        bool all = true;
        for (Vector2 p : corners) {
          // The point in the rectangle's own units.
          Vector2 d{p.x - a.origin.x, p.y - a.origin.y};
          float u = Cross(d, a.ay) / det, v = Cross(a.ax, d) / det;
          all = all && u > 0.0f && u < size.x && v > 0.0f && v < size.y;
        }
        covered = covered || all;
      }
    });
  return covered;
}

void UiSystem::OnRender() {
  Renderer* renderer = engine_.Module<Renderer>();
  if (!renderer) return;
  if (!coverQuerySet_) {
    // A renderer added after this module: it asks from the next frame on.
    coverQuerySet_ = true;
    renderer->SetUiCoverQuery([this] { return CoversScreen(); });
  }
  BuildWidgetList();
  if (!list_.Empty()) renderer->SubmitUi(list_);
}

}  // namespace engine
