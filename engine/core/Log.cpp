/*
 * Sends each message to the sinks that are switched on, then calls the subscribers before
 * returning. The typed methods all go through Write, which also keeps the captured entries that
 * the query methods search. A delivery counter shared with Unsubscribe decides when removed
 * subscribers may leave the list.
 */
#include "engine/core/Log.h"

#include <algorithm>
#include <cstdio>

namespace engine {

const char* LogTypeName(LogType type) {
  switch (type) {
    case LogType::Info: return "info";
    case LogType::Warning: return "warning";
    case LogType::Error: return "error";
    case LogType::Assert: return "assert";
    case LogType::Exception: return "exception";
  }
  return "info";
}

Log::Log() = default;
Log::~Log() = default;

void Log::Info(std::string_view text) { Write(LogType::Info, text); }
void Log::Warning(std::string_view text) { Write(LogType::Warning, text); }
void Log::Error(std::string_view text) { Write(LogType::Error, text); }
void Log::Assert(std::string_view text) { Write(LogType::Assert, text); }
void Log::Exception(std::string_view text, std::string_view stack) { Write(LogType::Exception, text, stack); }

void Log::Write(LogType type, std::string_view text, std::string_view stack) {
  std::string t(text);
  std::string s(stack);
  if (console_) {
    if (type == LogType::Info)
      std::fprintf(stderr, "%s\n", t.c_str());
    else
      std::fprintf(stderr, "[%s] %s\n", LogTypeName(type), t.c_str());
  }
  if (file_) {
    *file_ << '[' << LogTypeName(type) << "] " << t << '\n';
    if (!s.empty()) *file_ << s << '\n';
    // Flushing after each message keeps the file current even if the program ends abruptly.
    file_->flush();
  }
  if (capture_) captured_.push_back({t, s, type});
  if (recentLimit_ > 0) {
    if (recent_.size() >= recentLimit_) recent_.pop_front();
    recent_.push_back('[' + std::string(LogTypeName(type)) + "] " + t);
  }

  // A counter rather than a flag, because a listener that logs re-enters Write; only the outermost
  // delivery may erase, as the outer loops still index the vector.
  ++delivering_;
  // Index loop: a subscriber may subscribe others during delivery; those join from the next message.
  size_t n = subscribers_.size();
  for (size_t i = 0; i < n && i < subscribers_.size(); ++i) {
    if (subscribers_[i].removed) continue;
    // Copy: the vector may reallocate if the listener subscribes.
    Listener fn = subscribers_[i].fn;
    fn(t, s, type);
  }
  --delivering_;
  if (delivering_ == 0) {
    std::erase_if(subscribers_, [](const Subscriber& sub) { return sub.removed; });
  }
}

int Log::Subscribe(Listener listener) {
  int id = nextId_++;
  subscribers_.push_back({id, std::move(listener)});
  return id;
}

// During a delivery the entry is only marked, since erasing it would shift the indices Write is
// looping over. An unknown id changes nothing.
void Log::Unsubscribe(int id) {
  for (auto& sub : subscribers_)
    if (sub.id == id) sub.removed = true;
  if (delivering_ == 0) std::erase_if(subscribers_, [](const Subscriber& sub) { return sub.removed; });
}

// Appends to an existing file. The new stream replaces the current one only once it has opened, so
// a failed call leaves the old file sink working.
bool Log::OpenFile(const std::string& path) {
  auto f = std::make_unique<std::ofstream>(path, std::ios::out | std::ios::app);
  if (!*f) return false;
  file_ = std::move(f);
  return true;
}

void Log::KeepRecent(size_t lines) {
  recentLimit_ = lines;
  while (recent_.size() > recentLimit_) recent_.pop_front();
}

std::vector<std::string> Log::CapturedTexts() const {
  std::vector<std::string> out;
  for (const auto& e : captured_) out.push_back(e.text);
  return out;
}

std::vector<std::string> Log::CapturedTexts(LogType type) const {
  std::vector<std::string> out;
  for (const auto& e : captured_)
    if (e.type == type) out.push_back(e.text);
  return out;
}

bool Log::Contains(std::string_view text) const { return CountContaining(text) > 0; }

// Counts captured entries, not occurrences, so it stays 0 unless capture was on when the messages
// were written.
int Log::CountContaining(std::string_view text) const {
  return static_cast<int>(std::count_if(captured_.begin(), captured_.end(), [&](const LogEntry& e) {
    return e.text.find(text) != std::string::npos;
  }));
}

}  // namespace engine
