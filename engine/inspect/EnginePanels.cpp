/*
 * Draws three inspector tabs with ImGui: the scene tree with a detail pane, stacked bars of phase
 * times, and a table of preferences. AddEnginePanels hands the host closures that share ownership
 * of the panel state, so that state lives as long as the closures. Scene and preference data are
 * read afresh at each draw; only the selection and the frame history carry over between frames.
 * The host runs its open-frame hooks before it draws a tab, so the graph already holds the sample
 * taken in the same call. The closures refer to the engine without owning it, so it must outlive
 * them.
 */
#include "engine/inspect/EnginePanels.h"

#include <cxxabi.h>
#include <imgui.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <typeinfo>

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/inspect/InspectorHost.h"

namespace engine {

namespace {

std::string TypeName(const Component& c) {
  const char* mangled = typeid(c).name();
  int status = 0;
  // __cxa_demangle returns a malloc'd buffer, so the deleter has to be std::free and not delete.
  std::unique_ptr<char, void (*)(void*)> text(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                              std::free);
  // Falls back to the mangled name when demangling fails. The returned string copies the
  // characters before the buffer is freed.
  return status == 0 && text ? text.get() : mangled;
}

// --- scene -------------------------------------------------------------------------------------

struct ScenePanel {
  Engine& engine;
  // Draw tests Get() for null before using it, so a selection that no longer resolves falls back
  // to the first root.
  Handle<SceneObject> selected;

  // Draws obj and, while its node is open, its children by recursion. The object's address serves
  // as the ImGui ID, so siblings with equal names keep separate open states.
  void Node(SceneObject& obj) {
    ImGuiTreeNodeFlags flags = ImGuiTreeNodeFlags_OpenOnArrow | ImGuiTreeNodeFlags_SpanAvailWidth;
    if (obj.ChildCount() == 0) flags |= ImGuiTreeNodeFlags_Leaf;
    if (selected.Get() == &obj) flags |= ImGuiTreeNodeFlags_Selected;
    // The pop below tests the same condition to keep ImGui's style stack balanced, and comes
    // before the children so that each picks its own colour.
    if (!obj.ActiveInHierarchy()) ImGui::PushStyleColor(ImGuiCol_Text, ImVec4(0.55f, 0.55f, 0.55f, 1.0f));
    bool open = ImGui::TreeNodeEx(&obj, flags, "%s", obj.Name().c_str());
    if (!obj.ActiveInHierarchy()) ImGui::PopStyleColor();
    // IsItemClicked refers to the last item drawn, so this must run before any child is. A click
    // that only toggles the arrow leaves the selection alone.
    if (ImGui::IsItemClicked() && !ImGui::IsItemToggledOpen()) selected = &obj;
    // TreeNodeEx pushes an ID only when it returns true, so TreePop belongs inside this branch.
    if (open) {
      for (const auto& child : obj.Children()) Node(*child);
      ImGui::TreePop();
    }
  }

  void Details(SceneObject& obj) {
    ImGui::Text("%s", obj.Name().c_str());
    ImGui::Text("active: self %s, in hierarchy %s", obj.ActiveSelf() ? "yes" : "no",
                obj.ActiveInHierarchy() ? "yes" : "no");
    ImGui::Text("layer %d   tag \"%s\"%s", obj.Layer(), obj.Tag().c_str(),
                obj.IsPersistent() ? "   persistent" : "");
    Vector3 p = obj.Position();
    ImGui::Text("position %.2f %.2f %.2f", static_cast<double>(p.x), static_cast<double>(p.y),
                static_cast<double>(p.z));
    ImGui::Separator();
    ImGui::Text("components (%zu)", obj.Components().size());
    for (const auto& c : obj.Components())
      ImGui::BulletText("%s%s", TypeName(*c).c_str(), c->Enabled() ? "" : "  (disabled)");
  }

  void Draw() {
    ImGui::Text("scene %d, %d objects, load %d", engine.ActiveScene(), engine.ObjectCount(),
                engine.LoadCount());
    std::vector<SceneObject*> roots = engine.Roots();
    // Something to look at from the start: the first root, until the user picks.
    if (!selected.Get() && !roots.empty()) selected = roots.front();
    const float width = ImGui::GetContentRegionAvail().x;
    // ImGui wants EndChild whatever BeginChild returned, so the result is ignored. The tree goes
    // first so that a click in it changes the details in the same frame.
    ImGui::BeginChild("tree", ImVec2(width * 0.5f, 0.0f), true);
    for (SceneObject* root : roots) Node(*root);
    ImGui::EndChild();
    ImGui::SameLine();
    ImGui::BeginChild("details", ImVec2(0.0f, 0.0f), true);
    if (SceneObject* obj = selected.Get())
      Details(*obj);
    else
      ImGui::TextDisabled("select an object");
    ImGui::EndChild();
  }
};

// --- frame time --------------------------------------------------------------------------------

struct FramePanel {
  static constexpr int HISTORY = 240;  // frames
  // In the order of FramePhase.
  static constexpr std::array<const char*, FrameStats::PHASES> NAMES = {"physics",   "scripts", "sequences",
                                                                        "animation", "ui",      "render"};
  static constexpr std::array<ImU32, FrameStats::PHASES> COLOURS = {
      IM_COL32(90, 170, 250, 255),  IM_COL32(250, 200, 70, 255),  IM_COL32(200, 160, 250, 255),
      IM_COL32(120, 220, 120, 255), IM_COL32(230, 110, 200, 255), IM_COL32(240, 110, 80, 255)};
  // Missing initialisers in the array would become nullptr, so checking the last entry catches a
  // list that is too short.
  static_assert(NAMES[FrameStats::PHASES - 1] != nullptr, "a frame phase without a name");
  Engine& engine;
  std::vector<std::array<float, FrameStats::PHASES>> samples;  // milliseconds, a ring
  // Slot to overwrite next, which is also the oldest sample once the ring is full; it stays 0
  // while the ring fills.
  size_t next = 0;

  void Sample() {
    std::array<float, FrameStats::PHASES> ms{};
    const auto& now = engine.Stats().CurrentFrame();
    for (int i = 0; i < FrameStats::PHASES; ++i) ms[i] = static_cast<float>(now[i] * 1000.0);
    if (samples.size() < HISTORY) {
      samples.push_back(ms);
    } else {
      samples[next] = ms;
      // After slot 239 is overwritten this wraps to 0.
      next = (next + 1) % HISTORY;
    }
  }

  void Draw() {
    if (samples.empty()) return;
    std::array<float, FrameStats::PHASES> mean{}, last{};
    // Starting at 1 ms keeps the divisions by peak away from zero and stops very short frames from
    // filling the graph.
    float peak = 1.0f;
    for (size_t n = 0; n < samples.size(); ++n) {
      float total = 0.0f;
      for (int i = 0; i < FrameStats::PHASES; ++i) {
        mean[i] += samples[n][i] / static_cast<float>(samples.size());
        total += samples[n][i];
      }
      peak = std::max(peak, total);
    }
    // The newest sample sits just before next. With 10 samples and next 0 this gives index 9; with
    // a full ring and next 5 it gives 4.
    last = samples[(next + samples.size() - 1) % samples.size()];
    ImGui::Text("main-thread ms per frame, last %zu frames (graph to %.1f ms)", samples.size(),
                static_cast<double>(peak));
    for (int i = 0; i < FrameStats::PHASES; ++i) {
      ImGui::ColorButton(NAMES[i], ImGui::ColorConvertU32ToFloat4(COLOURS[i]),
                         ImGuiColorEditFlags_NoTooltip | ImGuiColorEditFlags_NoDragDrop, ImVec2(12, 12));
      ImGui::SameLine();
      ImGui::Text("%-9s now %6.2f   mean %6.2f", NAMES[i], static_cast<double>(last[i]),
                  static_cast<double>(mean[i]));
    }
    // Stacked bars, oldest on the left.
    ImDrawList* dl = ImGui::GetWindowDrawList();
    ImVec2 origin = ImGui::GetCursorScreenPos();
    ImVec2 size(ImGui::GetContentRegionAvail().x, std::max(60.0f, ImGui::GetContentRegionAvail().y - 4.0f));
    dl->AddRectFilled(origin, ImVec2(origin.x + size.x, origin.y + size.y), IM_COL32(20, 20, 24, 255));
    // A slot is 1/240 of the width even while the ring fills, so a short history covers only the
    // left part.
    const float barW = size.x / HISTORY;
    for (size_t n = 0; n < samples.size(); ++n) {
      const auto& s = samples[(next + n) % samples.size()];
      float x = origin.x + static_cast<float>(n) * barW;
      float y = origin.y + size.y;
      for (int i = 0; i < FrameStats::PHASES; ++i) {
        // With a peak of 20 ms and a height of 200, a 4 ms phase becomes 40 units tall.
        float h = s[i] / peak * size.y;
        if (h <= 0.0f) continue;
        dl->AddRectFilled(ImVec2(x, y - h), ImVec2(x + std::max(barW, 1.0f), y), COLOURS[i]);
        // Screen y grows downwards, so the next phase is stacked on top by subtracting.
        y -= h;
      }
    }
    // 16.7 ms: one frame at 60 per second.
    if (peak > 16.7f) {
      // Drawn only when the line falls inside the graph; at a peak of 33.4 ms it lies halfway up.
      float y = origin.y + size.y - 16.7f / peak * size.y;
      dl->AddLine(ImVec2(origin.x, y), ImVec2(origin.x + size.x, y), IM_COL32(255, 255, 255, 120));
    }
    // Draw list calls don't move the layout cursor, so this reserves the space the graph covers.
    ImGui::Dummy(size);
  }
};

// --- preferences -------------------------------------------------------------------------------

void DrawPreferences(Engine& engine, const EnginePanelOptions& options) {
  auto values = engine.Prefs().AllValues();
  ImGui::Text("%zu keys", values.size());
  if (!ImGui::BeginTable("prefs", 3,
                         ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV | ImGuiTableFlags_ScrollY))
    return;
  ImGui::TableSetupColumn("key");
  ImGui::TableSetupColumn("type", ImGuiTableColumnFlags_WidthFixed);
  ImGui::TableSetupColumn("value");
  ImGui::TableHeadersRow();
  for (const auto& [key, value] : values) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    // Unformatted, so a percent sign in a key is not read as a format specifier.
    ImGui::TextUnformatted(key.c_str());
    ImGui::TableNextColumn();
    // Whatever is not an int is treated as a string; a further variant alternative would make
    // std::get below throw.
    const int* i = std::get_if<int>(&value);
    ImGui::TextUnformatted(i ? "int" : "string");
    ImGui::TableNextColumn();
    if (options.hiddenPreference && options.hiddenPreference(key))
      ImGui::TextDisabled("(hidden)");
    else if (i)
      ImGui::Text("%d", *i);
    else
      ImGui::TextUnformatted(std::get<std::string>(value).c_str());
  }
  ImGui::EndTable();
}

}  // namespace

void AddEnginePanels(InspectorHost& host, Engine& engine, EnginePanelOptions options) {
  auto scene = std::make_shared<ScenePanel>(ScenePanel{engine, {}});
  host.AddPanel("Scene", [scene] { scene->Draw(); });
  auto frame = std::make_shared<FramePanel>(FramePanel{engine, {}, 0});
  // Sampling from the hook keeps the history going while another tab shows. Nothing is sampled
  // while the inspector is closed, so neighbouring bars can span a gap.
  host.AddOpenFrameHook([frame] { frame->Sample(); });
  host.AddPanel("Frame", [frame] { frame->Draw(); });
  host.AddPanel("Prefs", [&engine, options] { DrawPreferences(engine, options); });
}

}  // namespace engine
