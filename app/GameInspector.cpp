/*
 * Draws the game's inspector tabs from live state and registers them with the host.
 * AddGameInspector adds the match tab, the engine's own tabs, the analytics tab and the ads tab as
 * callbacks, which read the current values when they are run. Two things are gathered in between
 * for them: the calls each recorder keeps, and the latest advert refusal, which a log subscription
 * copies into a string shared with the ads panel. The callbacks hold the engine and the recorders
 * without owning them, so both must outlive the panels.
 */
#include "GameInspector.h"

#include <imgui.h>

#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/inspect/EnginePanels.h"
#include "engine/inspect/InspectorHost.h"
#include "game/match/LevelManager.h"
#include "integration/ads/AdsService.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/bootstrap/IntegrationSubsystem.h"
#include "sdk/DesktopSdks.h"

namespace gridiron {

namespace {

using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;
using Json = sdk::Json;

constexpr size_t CALLS_KEPT = 200;  // per stand-in
constexpr const char* NAME_KEY = "Name";

// An argument that holds a key: the SDK keys never show.
bool IsSecretArgument(const std::string& name) {
  // The length test comes first because size() - 3 would wrap around on a shorter name. "DevKey"
  // and plain "Key" match by their ending, "key" only as the whole name.
  return name.size() >= 3 && (name.compare(name.size() - 3, 3, "Key") == 0 || name == "key");
}

// Declared ahead because ArgsText and ValueText call each other for nested arguments.
std::string ValueText(const Json& arg);

// Gives "a=1, b={c=2}", or an empty string when there are no arguments. Nested lists come back
// through here, so a key inside one is hidden as well.
std::string ArgsText(const Json& args) {
  std::string out;
  for (const Json& a : args) {
    if (!out.empty()) out += ", ";
    // Uses "name" as the label, then "key" when there is no "name", then nothing, so entries
    // labelled either way can be shown.
    std::string name = a.value("name", a.value("key", std::string()));
    out += name + "=" + (IsSecretArgument(name) ? std::string("(hidden)") : ValueText(a));
  }
  return out;
}

std::string ValueText(const Json& arg) {
  // Each argument must have a "value" field: arg is const, so looking up a missing one cannot add
  // it.
  const Json& v = arg["value"];
  if (v.is_array()) return "{" + ArgsText(v) + "}";
  // Taken as it is, since dump() would put quotes around a string.
  if (v.is_string()) return v.get<std::string>();
  return v.dump();
}

void DrawMatch(engine::Engine& engine) {
  using game::LevelManager;
  const char* states[] = {"playing", "scored", "lost"};
  const int s = LevelManager::gameState;
  // EndTable may be called only when BeginTable returned true, hence the early return.
  if (!ImGui::BeginTable("match", 2, ImGuiTableFlags_RowBg | ImGuiTableFlags_BordersInnerV)) return;
  auto row = [](const char* name, const std::string& value) {
    ImGui::TableNextRow();
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(name);
    ImGui::TableNextColumn();
    ImGui::TextUnformatted(value.c_str());
  };
  // Only 0 to 2 index the names: state 1 shows as "1 (scored)", while a value such as 5 shows as
  // the bare number instead of reading past the array.
  row("gameState", std::to_string(s) + (s >= 0 && s <= 2 ? std::string(" (") + states[s] + ")" : ""));
  row("inGame", LevelManager::inGame ? "true" : "false");
  row("score", std::to_string(LevelManager::yourScore) + " : " + std::to_string(LevelManager::enemyScore));
  row("tied", LevelManager::tied ? "true" : "false");
  row("timeLeft", std::to_string(LevelManager::timeLeft));
  row("Level", std::to_string(LevelManager::Level));
  row("round", std::to_string(LevelManager::round));
  row("difficulty", std::to_string(LevelManager::difficulty));
  row("startDistance", std::to_string(LevelManager::startDistance));
  row("curEnemyName", LevelManager::curEnemyName);
  // A fixed text: the name itself is not read here.
  row("playerName", "(hidden)");
  row("Gold", std::to_string(LevelManager::Gold));
  row("winStreak", std::to_string(LevelManager::winStreak));
  row("rewardedCount", std::to_string(LevelManager::rewardedCount));
  row("frame", std::to_string(engine.GetTime().FrameCount()));
  row("time (scaled)", std::to_string(engine.GetTime().TimeSinceStart()) + " s, scale " +
                           std::to_string(engine.GetTime().TimeScale()));
  ImGui::EndTable();
}

void DrawCalls(const char* title, const sdk::CallRecorder& recorder) {
  // A closed header returns before PushID, which keeps the push and the pop in balance.
  if (!ImGui::CollapsingHeader(title, ImGuiTreeNodeFlags_DefaultOpen)) return;
  // The title sets the ID scope, so equal widgets under two recorders do not clash.
  ImGui::PushID(title);
  const auto& lines = recorder.Recent();
  if (lines.empty()) ImGui::TextDisabled("no calls yet");
  // Newest first.
  for (auto it = lines.rbegin(); it != lines.rend(); ++it) {
    const Json& l = *it;
    const bool call = l.value("kind", std::string()) == "call";
    // Calls are blue with "->", the other kinds green with "<-". A line without a frame or a name
    // shows 0 or an empty text.
    ImGui::TextColored(call ? ImVec4(0.6f, 0.85f, 1.0f, 1.0f) : ImVec4(0.7f, 1.0f, 0.6f, 1.0f), "%6lld %s %s",
                       static_cast<long long>(l.value("frame", int64_t{0})), call ? "->" : "<-",
                       l.value("name", std::string()).c_str());
    std::string args = ArgsText(l["args"]);
    if (!args.empty()) {
      // Only when there is text to follow; otherwise the next entry would be drawn on this row.
      ImGui::SameLine();
      ImGui::TextWrapped("%s", args.c_str());
    }
  }
  ImGui::PopID();
}

// State of the ads tab. ads may be null, which Draw reports. The refusal is shared with the log
// subscription, so the string lives as long as either of them holds it.
struct AdsPanel {
  engine::Engine& engine;
  std::shared_ptr<sdk::DesktopAdMediation> ads;
  std::shared_ptr<std::string> refusal = std::make_shared<std::string>();

  void Draw() {
    namespace Ads = Qel::Client::Integration::Runtime::Ads;
    IntegrationSubsystem* integration = IntegrationSubsystem::Instance();
    const auto* settings = integration ? integration->Settings() : nullptr;
    if (!ads || !settings) {
      ImGui::TextDisabled("no ad mediation in this run");
      return;
    }
    const sdk::SimulatedAdNetwork& net = ads->Network();
    ImGui::Text("network %s, muted %s", net.Initialized() ? "initialised" : "not initialised",
                ads->Muted() ? "yes" : "no");
    // unit refers to strings inside the settings, which is enough because the table is rebuilt on
    // each Draw.
    struct Format {
      const char* name;
      sdk::AdFormat format;
      const std::string& unit;
    } formats[] = {{"interstitial", sdk::AdFormat::Interstitial, settings->InterstitialAdUnitId},
                   {"rewarded", sdk::AdFormat::Rewarded, settings->RewardedAdUnitId},
                   {"banner", sdk::AdFormat::Banner, settings->BannerAdUnitId}};
    for (const Format& f : formats) {
      const bool ready = net.IsReady(f.format, f.unit);
      ImGui::TextColored(ready ? ImVec4(0.5f, 1.0f, 0.5f, 1.0f) : ImVec4(1.0f, 0.6f, 0.4f, 1.0f), "%-13s %s",
                         f.name, ready ? "ready" : "not ready");
    }
    if (const auto& on = ads->OnScreen())
      ImGui::Text("on screen: %s, %.1f s left", sdk::AdFormatName(on->format), ads->Remaining());
    for (const std::string& banner : ads->VisibleBanners()) ImGui::Text("banner shown: %s", banner.c_str());

    ImGui::Separator();
    // The service's interstitial clock runs on scaled game time.
    const float now = engine.GetTime().TimeSinceStart();
    const float interval = static_cast<float>(settings->interstitialDelay());
    const float first = static_cast<float>(settings->firstInterstitialDelay());
    // The cast gives null for a missing service or one of another type, and the clock is then left
    // out of the tab.
    if (const auto* service = dynamic_cast<const Ads::AdsService*>(integration->AdsService())) {
      const float last = service->LastInterstitialTime();
      // A last time of 0 or less counts as none shown. With first 60 and now 45, 15 s are left.
      // With interval 90, last 100 and now 150, 50 s have passed and 40 are left. max keeps the
      // wait from going below 0 once the time is up.
      const float wait = last <= 0.0f ? std::max(0.0f, first - now) : std::max(0.0f, interval - (now - last));
      ImGui::Text("interstitial: every %.0f s, the first after %.0f s", static_cast<double>(interval),
                  static_cast<double>(first));
      // Adding 0.99 before the cast rounds up: 14.2 s shows as 15 and exactly 14 stays 14. The
      // temporary string lasts until the Text call ends, so its c_str() is still good there.
      if (last > 0.0f)
        ImGui::Text("last shown %.1f s ago; %s", static_cast<double>(now - last),
                    wait > 0.0f
                        ? ("next allowed in " + std::to_string(static_cast<int>(wait + 0.99f)) + " s").c_str()
                        : "the next is allowed");
      else
        ImGui::Text(
            "none shown yet; %s",
            wait > 0.0f
                ? ("the first allowed in " + std::to_string(static_cast<int>(wait + 0.99f)) + " s").c_str()
                : "the first is allowed");
    }
    ImGui::Separator();
    ImGui::TextUnformatted("last refusal:");
    if (refusal->empty())
      ImGui::TextDisabled("none yet");
    else
      ImGui::TextWrapped("%s", refusal->c_str());
  }
};

}  // namespace

void AddGameInspector(engine::InspectorHost& host, engine::Engine& engine, const sdk::DesktopSdks& sdks) {
  engine::EnginePanelOptions options;
  // The name is also a stored preference, so the engine's panels are told which key to hide.
  options.hiddenPreference = [](const std::string& key) { return key == NAME_KEY; };
  host.AddPanel("Match", [&engine] { DrawMatch(engine); });
  engine::AddEnginePanels(host, engine, options);

  // Lists only the SDKs this run has. The pointers are plain ones into the SDK objects.
  std::vector<std::pair<const char*, sdk::CallRecorder*>> recorders;
  if (sdks.appMetrica) recorders.emplace_back("AppMetrica", &sdks.appMetrica->Recorder());
  if (sdks.appsFlyer) recorders.emplace_back("AppsFlyer", &sdks.appsFlyer->Recorder());
  if (sdks.ads) recorders.emplace_back("Ad mediation", &sdks.ads->Recorder());
  for (auto& [title, recorder] : recorders) recorder->KeepRecent(CALLS_KEPT);
  // Captures the list by value, since the local one is gone when the panel draws.
  host.AddPanel("Analytics", [recorders] {
    for (const auto& [title, recorder] : recorders) DrawCalls(title, *recorder);
  });

  // Held by a shared_ptr so that copies of the callback draw the same panel.
  auto ads = std::make_shared<AdsPanel>(AdsPanel{engine, sdks.ads});
  // The service says why it refused in its log lines; the newest is the one shown.
  engine.GetLog().Subscribe(
      [refusal = ads->refusal](const std::string& text, const std::string&, engine::LogType) {
        // rfind from position 0 can match only at the start, so a line that merely quotes the
        // prefix further on is passed over.
        if (text.rfind("[ADS] -> Fail", 0) == 0) *refusal = text;
      });
  host.AddPanel("Ads", [ads] { ads->Draw(); });
}

}  // namespace gridiron
