/*
 * Saves a bug report as a directory holding the input recording, the recent log, the run report
 * and, if the caller supplies a way to take one, a screenshot. The three texts pass through Scrub,
 * which replaces the player names and service keys gathered by BugReportSecrets. Scrub cannot
 * reach into an image, so HideNameOnScreen swaps the name in the text labels instead.
 * WriteBugBundle does not call it: the caller does so before the picture is taken, then runs the
 * returned function to put the labels back.
 */
#include "BugBundle.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>

#include "engine/core/Engine.h"
#include "engine/core/Preferences.h"
#include "engine/ui/TextLabel.h"
#include "game/match/LevelManager.h"
#include "integration/bootstrap/IntegrationSettings.h"
#include "integration/bootstrap/IntegrationSubsystem.h"

namespace gridiron {

namespace {

constexpr const char* DEFAULT_NAME = "Player";
// In bytes. A two-letter name would also match inside unrelated words and garble the files.
constexpr size_t SHORTEST_SECRET = 3;

std::string Timestamp() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm utc{};
  gmtime_r(&now, &utc);
  char text[32];
  std::strftime(text, sizeof text, "%Y%m%d-%H%M%S", &utc);
  return text;
}

// A file that cannot be opened leaves the stream failed, so that returns false as well.
bool WriteText(const std::filesystem::path& path, const std::string& text) {
  std::ofstream f(path, std::ios::binary | std::ios::trunc);
  f << text;
  return static_cast<bool>(f);
}

}  // namespace

// The name in use and the saved one are both added, as they can differ; when they agree the list
// holds it twice. The length test also drops keys that are not set.
std::vector<std::string> BugReportSecrets(engine::Engine& engine) {
  std::vector<std::string> out;
  auto add = [&](const std::string& s) {
    if (s.size() >= SHORTEST_SECRET && s != DEFAULT_NAME) out.push_back(s);
  };
  add(game::LevelManager::playerName);
  add(engine.Prefs().GetString("Name"));
  using Qel::Client::Integration::Runtime::Subsystem::IntegrationSubsystem;
  if (IntegrationSubsystem* integration = IntegrationSubsystem::Instance())
    if (const auto* settings = integration->Settings()) {
      add(settings->appMetricaApiKey);
      add(settings->appsFlyerDevKey);
      add(settings->maxSdkKey);
    }
  return out;
}

std::string Scrub(std::string text, const std::vector<std::string>& secrets) {
  static const std::string HIDDEN = "(hidden)";
  for (const std::string& secret : secrets) {
    // An empty string matches at every position, so the loop below would insert the placeholder
    // without end.
    if (secret.empty()) continue;
    for (size_t at = text.find(secret); at != std::string::npos; at = text.find(secret, at + HIDDEN.size()))
      text.replace(at, secret.size(), HIDDEN);
  }
  return text;
}

// Returns the directory's path, or an empty string on failure. After a failed write the directory
// stays, with whatever was written before it.
std::string WriteBugBundle(engine::Engine& engine, const std::string& recording,
                           const std::function<bool(const std::string& path)>& saveScreenshot) {
  engine::Log& log = engine.GetLog();
  const std::string& dataDir = engine.Config().dataDir;
  if (dataDir.empty()) {
    log.Error("Bug report: the run has no data dir to write it into");
    return {};
  }
  std::filesystem::path base = std::filesystem::path(dataDir) / "bugs";
  std::string stamp = Timestamp();
  // If the stamp is taken, the loop tries the suffix -2, then -3, until a name is free.
  std::filesystem::path dir = base / stamp;
  // Two reports in one second each get a directory.
  for (int n = 2; std::filesystem::exists(dir); ++n) dir = base / (stamp + "-" + std::to_string(n));
  std::error_code ec;
  // Also creates the "bugs" parent for the first report; with an error code, failure is logged
  // below instead of thrown.
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    log.Error("Bug report: cannot create " + dir.string() + ": " + ec.message());
    return {};
  }

  const std::vector<std::string> secrets = BugReportSecrets(engine);
  std::string lines;
  for (const std::string& line : log.Recent()) lines += line + '\n';
  // The chain stops at the first file that fails, and the screenshot is then not attempted.
  bool ok = WriteText(dir / "recording.jsonl", Scrub(recording, secrets)) &&
            WriteText(dir / "log.txt", Scrub(lines, secrets)) &&
            WriteText(dir / "report.json", Scrub(engine.Stats().Report().dump(2) + '\n', secrets));
  if (ok && saveScreenshot) ok = saveScreenshot((dir / "screenshot.png").string());
  if (!ok) {
    log.Error("Bug report: cannot write all of " + dir.string());
    return {};
  }
  log.Info("Bug report: " + dir.string());
  return dir.string();
}

// The returned function may be called in any case: it does nothing when there was no name to hide.
std::function<void()> HideNameOnScreen(engine::Engine& engine) {
  const std::string name = game::LevelManager::playerName;
  if (name.size() < SHORTEST_SECRET || name == DEFAULT_NAME) return [] {};
  std::vector<std::pair<engine::Handle<engine::TextLabel>, std::string>> shown;
  for (engine::TextLabel* label : engine.FindAll<engine::TextLabel>()) {
    std::string text = label->Text();
    if (text.find(name) == std::string::npos) continue;
    // The original text is kept before the replacement, for labels that contain the name only.
    shown.emplace_back(label, text);
    for (size_t at = text.find(name); at != std::string::npos; at = text.find(name, at + 1))
      text.replace(at, name.size(), DEFAULT_NAME);
    label->SetText(text);
  }
  return [shown] {
    // A label may be gone by now, so it is looked up through its handle and skipped if missing.
    for (const auto& [handle, text] : shown)
      if (engine::TextLabel* label = handle.Get()) label->SetText(text);
  };
}

}  // namespace gridiron
