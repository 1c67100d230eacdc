#pragma once

// The engine log: information / warning / error / exception messages, a notification that
// subscribers receive synchronously for every message, and sinks (console, file, capture).

#include <cstdint>
#include <deque>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class LogType { Info, Warning, Error, Assert, Exception };

const char* LogTypeName(LogType type);

struct LogEntry {
  std::string text;
  std::string stack;  // may be empty (headless builds have no stack traces)
  LogType type = LogType::Info;
};

class Log {
 public:
  using Listener = std::function<void(const std::string& text, const std::string& stack, LogType type)>;

  Log();
  ~Log();
  Log(const Log&) = delete;
  Log& operator=(const Log&) = delete;

  void Info(std::string_view text);
  void Warning(std::string_view text);
  void Error(std::string_view text);
  void Assert(std::string_view text);
  void Exception(std::string_view text, std::string_view stack = {});
  void Write(LogType type, std::string_view text, std::string_view stack = {});

  // Subscribers are called in subscription order. Unsubscribing (any subscriber, itself
  // included) during a delivery is safe: a removed subscriber gets no further messages.
  int Subscribe(Listener listener);
  void Unsubscribe(int id);

  // Sinks. The console sink writes to stderr; off by default in tests.
  void SetConsole(bool on) { console_ = on; }
  bool OpenFile(const std::string& path);
  // Capture keeps every entry for tests to inspect.
  void SetCapture(bool on) { capture_ = on; }
  const std::vector<LogEntry>& Captured() const { return captured_; }
  void ClearCaptured() { captured_.clear(); }
  // Captured lines of one type, or all lines when type is omitted (text only).
  std::vector<std::string> CapturedTexts() const;
  std::vector<std::string> CapturedTexts(LogType type) const;
  bool Contains(std::string_view text) const;
  int CountContaining(std::string_view text) const;

  // The last `lines` messages, kept as the file sink writes them ("[type] text"), for a bug
  // report; 0 (the default) keeps none. Lowering the count drops the oldest at once.
  void KeepRecent(size_t lines);
  const std::deque<std::string>& Recent() const { return recent_; }

 private:
  struct Subscriber {
    int id;
    Listener fn;
    bool removed = false;
  };
  std::vector<Subscriber> subscribers_;
  int nextId_ = 1;
  int delivering_ = 0;
  bool console_ = false;
  bool capture_ = false;
  std::vector<LogEntry> captured_;
  std::unique_ptr<std::ofstream> file_;
  size_t recentLimit_ = 0;
  std::deque<std::string> recent_;
};

}  // namespace engine
