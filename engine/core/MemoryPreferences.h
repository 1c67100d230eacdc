#pragma once

// Preferences store for tests: nothing leaves memory. It can be preloaded with a saved state,
// and it shows what the code under test wrote and when it flushed.

#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/core/PreferenceCache.h"
#include "engine/core/Preferences.h"

namespace engine {

class MemoryPreferences : public Preferences {
 public:
  MemoryPreferences() = default;

  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;
  std::map<std::string, PreferenceValue> AllValues() const override { return cache_.Values(); }

  // A saved state, as if flushed by an earlier run: neither a write nor a flush.
  void Preload(const std::string& key, int value);
  void Preload(const std::string& key, const std::string& value);
  void Preload(const std::string& key, const char* value) { Preload(key, std::string(value)); }

  int FlushCount() const { return flushCount_; }
  // Keys given a value by SetInt/SetString since the last flush, sorted, each once.
  std::vector<std::string> KeysWrittenSinceFlush() const;
  // Keys removed by DeleteKey since the last flush (DeleteAll is DeletedAllSinceFlush()).
  std::vector<std::string> KeysDeletedSinceFlush() const;
  bool DeletedAllSinceFlush() const { return cache_.ClearedAll(); }
  bool IsInt(const std::string& key) const;
  bool IsString(const std::string& key) const;
  const std::map<std::string, PreferenceValue>& Values() const { return cache_.Values(); }
  // Every key in order, one a line: `Gold = 120` for an int, `Name = "Ann"` for a string.
  std::string Dump() const;

  // What a crash would do: everything since the last flush (or the preload) is lost.
  void DiscardUnflushed();

 private:
  PreferenceCache cache_;
  std::map<std::string, PreferenceValue> persisted_;
  std::set<std::string> written_;
  std::set<std::string> deleted_;
  int flushCount_ = 0;
};

}  // namespace engine
