#include "engine/core/PreferenceCache.h"

namespace engine {

int PreferenceCache::GetInt(const std::string& key, int defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const int* v = std::get_if<int>(&it->second);
  return v ? *v : defaultValue;
}

std::string PreferenceCache::GetString(const std::string& key, const std::string& defaultValue) const {
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  const std::string* v = std::get_if<std::string>(&it->second);
  return v ? *v : defaultValue;
}

void PreferenceCache::Set(const std::string& key, PreferenceValue value) {
  // Writing the value a key already holds is no change: a save of every skin state after each
  // toggle would otherwise rewrite all of them on every flush.
  auto it = values_.find(key);
  if (it != values_.end() && it->second == value) return;
  values_[key] = std::move(value);
  changed_.insert(key);
}

void PreferenceCache::Delete(const std::string& key) {
  // A key absent here is absent from the persistent copy too, or already among the changes.
  if (values_.erase(key) != 0) changed_.insert(key);
}

void PreferenceCache::DeleteAll() {
  values_.clear();
  changed_.clear();
  clearedAll_ = true;
}

void PreferenceCache::MarkFlushed() {
  changed_.clear();
  clearedAll_ = false;
}

}  // namespace engine
