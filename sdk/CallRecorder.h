#pragma once

// The audit trail of an SDK stand-in: every call the program made of the SDK and every
// notification the SDK raised, one JSON object per line, appended to a file in the data dir:
//
//   {"time":2.017,"frame":121,"kind":"call","name":"SetHasUserConsent",
//    "args":[{"name":"hasUserConsent","type":"bool","value":false}]}
//
// "time" is unscaled seconds since start (milliseconds), "frame" the engine's frame count; the
// arguments come in the order of the call, each with its type. Maps keep their order:
//   {"name":"parameters","type":"map","value":[{"key":"ab_group","type":"string","value":""}]}
//
// An empty data dir writes no file. Tests may also keep the lines in memory.

#include <deque>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "sdk/EventParams.h"

namespace engine {
class Engine;
}

namespace sdk {

using Json = nlohmann::ordered_json;

Json Arg(std::string_view name, std::string_view value);
Json Arg(std::string_view name, const std::string& value);
Json Arg(std::string_view name, const char* value);
Json Arg(std::string_view name, int value);
Json Arg(std::string_view name, float value);
Json Arg(std::string_view name, double value);
Json Arg(std::string_view name, bool value);
Json Arg(std::string_view name, const EventParams& value);
Json Arg(std::string_view name, const StringParams& value);
// A value of an enumeration, written by its name.
Json EnumArg(std::string_view name, std::string_view valueName);
// A record of named fields, each an Arg(); only the fields given appear.
Json RecordArg(std::string_view name, std::string_view typeName, std::vector<Json> fields);

class CallRecorder {
 public:
  enum class Kind { Call, Notification };

  // relativePath is below the engine's data dir, e.g. "ads/ads.jsonl".
  CallRecorder(engine::Engine& engine, std::string relativePath);
  ~CallRecorder();
  CallRecorder(const CallRecorder&) = delete;
  CallRecorder& operator=(const CallRecorder&) = delete;

  void Call(std::string_view name, std::vector<Json> args = {});
  void Notification(std::string_view name, std::vector<Json> args = {});

  // Empty when the data dir is empty.
  const std::string& FilePath() const { return path_; }

  void SetKeepInMemory(bool on) { keep_ = on; }
  const std::vector<Json>& Lines() const { return lines_; }
  // The names of the kept lines, optionally of one kind only.
  std::vector<std::string> Names(std::optional<Kind> kind = std::nullopt) const;
  // The kept lines with this name.
  std::vector<Json> Find(std::string_view name) const;
  void Clear() { lines_.clear(); }

  // The last `lines` lines in memory, whatever else is on, for a live view of the calls (the
  // developer inspector); 0, the default, keeps none. Lowering the count drops the oldest.
  void KeepRecent(size_t lines);
  const std::deque<Json>& Recent() const { return recent_; }

 private:
  void Write(Kind kind, std::string_view name, std::vector<Json> args);

  engine::Engine& engine_;
  std::string path_;
  std::unique_ptr<std::ofstream> file_;
  bool failed_ = false;
  bool keep_ = false;
  std::vector<Json> lines_;
  size_t recentLimit_ = 0;
  std::deque<Json> recent_;
};

}  // namespace sdk
