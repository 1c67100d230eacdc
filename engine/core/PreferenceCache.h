#pragma once

// The in-memory side of a preferences store: the current values and what changed since the last
// flush. Both stores keep one; the durable store writes the changes out on flush.

#include <map>
#include <set>
#include <string>
#include <variant>

#include "engine/core/Preferences.h"

namespace engine {

class PreferenceCache {
 public:
  int GetInt(const std::string& key, int defaultValue) const;
  std::string GetString(const std::string& key, const std::string& defaultValue) const;
  bool HasKey(const std::string& key) const { return values_.count(key) != 0; }
  void Set(const std::string& key, PreferenceValue value);
  void Delete(const std::string& key);
  void DeleteAll();

  // Loads a value as if it had been flushed before: not a change.
  void Load(const std::string& key, PreferenceValue value) { values_[key] = std::move(value); }

  const std::map<std::string, PreferenceValue>& Values() const { return values_; }
  // Keys set or deleted since the last MarkFlushed(). A key set and then deleted is listed once;
  // a key set to the value it already holds is not listed.
  const std::set<std::string>& ChangedKeys() const { return changed_; }
  // True when DeleteAll() ran since the last MarkFlushed(): the persistent copy must be cleared
  // before the changed keys are written.
  bool ClearedAll() const { return clearedAll_; }
  bool HasChanges() const { return clearedAll_ || !changed_.empty(); }
  void MarkFlushed();

 private:
  std::map<std::string, PreferenceValue> values_;
  std::set<std::string> changed_;
  bool clearedAll_ = false;
};

}  // namespace engine
