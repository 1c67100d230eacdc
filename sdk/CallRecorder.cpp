/*
 * Records SDK calls and notifications as JSON objects, one per line of a file, and can also keep
 * them in memory. Callers describe arguments with Arg, EnumArg or RecordArg, which share one name,
 * type and value shape, and pass them to Call or Notification; both end in Write. Write stamps the
 * record with time and frame, appends it to the file, then feeds the recent window and the full
 * list. These two stores are independent, and Names and Find look only at the full list.
 */
#include "sdk/CallRecorder.h"

#include <cmath>
#include <filesystem>
#include <system_error>

#include "engine/core/Engine.h"
#include "engine/core/Format.h"

namespace sdk {

namespace {
Json Typed(std::string_view name, const char* type, Json value) {
  Json j;
  j["name"] = std::string(name);
  j["type"] = type;
  j["value"] = std::move(value);
  return j;
}

// A float goes through its shortest text form so that 4.99f is written 4.99, not the double
// nearest to the float (4.989999771118164).
Json FloatJson(float v) {
  // JSON has no form for NaN or infinity, so such a value is stored as text.
  if (!std::isfinite(v)) return Json(engine::ToText(v));
  return Json(std::stod(engine::ToText(v)));
}

Json ValueJson(const EventValue& v) {
  // The case numbers follow the order of the variant's alternatives. If that order changes,
  // std::get meets the wrong alternative and throws, so change both together.
  switch (v.index()) {
    case 0: return Json(std::get<std::string>(v));
    case 1: return Json(std::get<int>(v));
    case 2: return FloatJson(std::get<float>(v));
    default: return Json(std::get<bool>(v));
  }
}
}  // namespace

Json Arg(std::string_view name, std::string_view value) { return Typed(name, "string", std::string(value)); }
Json Arg(std::string_view name, const std::string& value) { return Typed(name, "string", value); }
// This overload must exist: without it a string literal would pick the bool overload, because
// pointer to bool is a built-in conversion and beats the ones to string types. A null pointer is
// recorded as empty text.
Json Arg(std::string_view name, const char* value) { return Typed(name, "string", value ? value : ""); }
Json Arg(std::string_view name, int value) { return Typed(name, "int", value); }
Json Arg(std::string_view name, float value) { return Typed(name, "float", FloatJson(value)); }
Json Arg(std::string_view name, double value) { return Typed(name, "double", value); }
Json Arg(std::string_view name, bool value) { return Typed(name, "bool", value); }

// Entries go into an array, not an object, so each value can carry its own type and the
// container's iteration order is kept.
Json Arg(std::string_view name, const EventParams& value) {
  Json entries = Json::array();
  for (const auto& [key, v] : value) {
    Json e;
    e["key"] = key;
    e["type"] = EventValueType(v);
    e["value"] = ValueJson(v);
    entries.push_back(std::move(e));
  }
  return Typed(name, "map", std::move(entries));
}

Json Arg(std::string_view name, const StringParams& value) {
  Json entries = Json::array();
  for (const auto& [key, v] : value) {
    Json e;
    e["key"] = key;
    e["type"] = "string";
    e["value"] = v;
    entries.push_back(std::move(e));
  }
  return Typed(name, "string_map", std::move(entries));
}

Json EnumArg(std::string_view name, std::string_view valueName) {
  return Typed(name, "enum", std::string(valueName));
}

// The fields are themselves results of Arg and its relatives, so records can nest. The type name
// is copied into a string first because a string_view need not end in a null character.
Json RecordArg(std::string_view name, std::string_view typeName, std::vector<Json> fields) {
  Json value = Json::array();
  for (auto& f : fields) value.push_back(std::move(f));
  return Typed(name, std::string(typeName).c_str(), std::move(value));
}

// With no data directory path_ stays empty, which turns off the file but not the in-memory stores.
CallRecorder::CallRecorder(engine::Engine& engine, std::string relativePath) : engine_(engine) {
  const std::string& dir = engine.Config().dataDir;
  if (!dir.empty()) path_ = (std::filesystem::path(dir) / relativePath).string();
}

CallRecorder::~CallRecorder() = default;

void CallRecorder::Call(std::string_view name, std::vector<Json> args) {
  Write(Kind::Call, name, std::move(args));
}

void CallRecorder::Notification(std::string_view name, std::vector<Json> args) {
  Write(Kind::Notification, name, std::move(args));
}

void CallRecorder::Write(Kind kind, std::string_view name, std::vector<Json> args) {
  Json line;
  double t = engine_.GetTime().UnscaledTimeSinceStart();
  // Rounded to whole milliseconds: 12.34567 becomes 12.346.
  line["time"] = std::round(t * 1000.0) / 1000.0;
  line["frame"] = engine_.GetTime().FrameCount();
  line["kind"] = kind == Kind::Call ? "call" : "notification";
  line["name"] = std::string(name);
  Json list = Json::array();
  for (auto& a : args) list.push_back(std::move(a));
  line["args"] = std::move(list);

  if (!path_.empty() && !failed_) {
    // The file is opened with the first record, so a recorder that is never used creates none.
    if (!file_) {
      namespace fs = std::filesystem;
      // The error_code overloads keep these steps from throwing; a folder that could not be made
      // shows up as a failed open below.
      std::error_code ec;
      const fs::path folder = fs::path(path_).parent_path();
      fs::create_directories(folder, ec);
      // The records hold ids and keys of the player's device: readable by the user alone.
      fs::permissions(folder, fs::perms::owner_all, fs::perm_options::replace, ec);
      // Append mode keeps the lines already in the file.
      file_ = std::make_unique<std::ofstream>(path_, std::ios::out | std::ios::app);
      if (*file_)
        fs::permissions(path_, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::replace, ec);
      if (!*file_) {
        // Stays set, so the error is logged once and later records do not try the file again.
        failed_ = true;
        file_.reset();
        engine_.GetLog().Error("SDK call record " + path_ +
                               ": cannot open the file for writing; calls are not recorded");
      }
    }
    if (file_) {
      // Text from assets or settings may hold bad UTF-8: written as U+FFFD rather than thrown.
      *file_ << line.dump(-1, ' ', false, Json::error_handler_t::replace) << '\n';
      // Flushed per line: the trail must survive a crash, and the volume is small.
      file_->flush();
    }
  }
  // The zero test matters: with a limit of 0 the size check would hold for an empty queue and pop
  // from it. With a limit of 2, a third record pushes out the first.
  if (recentLimit_ > 0) {
    if (recent_.size() >= recentLimit_) recent_.pop_front();
    recent_.push_back(line);
  }
  // The last use of the record, so it can be moved; the recent window above had to take a copy.
  if (keep_) lines_.push_back(std::move(line));
}

// Lowering the limit discards the oldest records at once: five held and a limit of 2 leaves the
// last two. Zero empties the window and turns it off.
void CallRecorder::KeepRecent(size_t lines) {
  recentLimit_ = lines;
  while (recent_.size() > recentLimit_) recent_.pop_front();
}

// Names come in recording order with repeats kept; without a kind, calls and notifications are
// mixed.
std::vector<std::string> CallRecorder::Names(std::optional<Kind> kind) const {
  std::vector<std::string> out;
  for (const auto& l : lines_) {
    if (kind && l["kind"] != (*kind == Kind::Call ? "call" : "notification")) continue;
    out.push_back(l["name"].get<std::string>());
  }
  return out;
}

// Matches the exact name in both kinds and returns copies, so the result stays valid as more
// records arrive.
std::vector<Json> CallRecorder::Find(std::string_view name) const {
  std::vector<Json> out;
  for (const auto& l : lines_)
    if (l["name"] == name) out.push_back(l);
  return out;
}

}  // namespace sdk
