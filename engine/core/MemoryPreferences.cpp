/*
 * Keeps preferences in memory as three things that move together: the live cache that answers
 * reads, the last flushed snapshot, and the key names touched since that flush. Setters and
 * deletes update the cache and move the key between the two name sets. Flush copies the cache over
 * the snapshot, and DiscardUnflushed copies the snapshot back.
 */
#include "engine/core/MemoryPreferences.h"

namespace engine {

int MemoryPreferences::GetInt(const std::string& key, int defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}

void MemoryPreferences::SetInt(const std::string& key, int value) {
  cache_.Set(key, value);
  // Unlike the cache's own change list, this also notes a write that repeats the stored value.
  // Dropping the key from the deleted set keeps it in one set only.
  written_.insert(key);
  deleted_.erase(key);
}

std::string MemoryPreferences::GetString(const std::string& key, const std::string& defaultValue) const {
  return cache_.GetString(key, defaultValue);
}

void MemoryPreferences::SetString(const std::string& key, const std::string& value) {
  cache_.Set(key, value);
  written_.insert(key);
  deleted_.erase(key);
}

bool MemoryPreferences::HasKey(const std::string& key) const { return cache_.HasKey(key); }

void MemoryPreferences::DeleteKey(const std::string& key) {
  // Deleting an absent key leaves no trace, so it is not reported as deleted.
  if (!cache_.HasKey(key)) return;
  cache_.Delete(key);
  written_.erase(key);
  deleted_.insert(key);
}

void MemoryPreferences::DeleteAll() {
  cache_.DeleteAll();
  written_.clear();
  // Single names are dropped because the cache's cleared flag now reports the wipe; the snapshot
  // stays until Flush.
  deleted_.clear();
}

bool MemoryPreferences::Flush() {
  ++flushCount_;
  persisted_ = cache_.Values();
  cache_.MarkFlushed();
  written_.clear();
  deleted_.clear();
  return true;
}

void MemoryPreferences::Preload(const std::string& key, int value) {
  cache_.Load(key, value);
  persisted_[key] = value;
}

void MemoryPreferences::Preload(const std::string& key, const std::string& value) {
  cache_.Load(key, value);
  persisted_[key] = value;
}

std::vector<std::string> MemoryPreferences::KeysWrittenSinceFlush() const {
  return {written_.begin(), written_.end()};
}

std::vector<std::string> MemoryPreferences::KeysDeletedSinceFlush() const {
  return {deleted_.begin(), deleted_.end()};
}

bool MemoryPreferences::IsInt(const std::string& key) const {
  auto it = cache_.Values().find(key);
  return it != cache_.Values().end() && std::holds_alternative<int>(it->second);
}

bool MemoryPreferences::IsString(const std::string& key) const {
  auto it = cache_.Values().find(key);
  return it != cache_.Values().end() && std::holds_alternative<std::string>(it->second);
}

std::string MemoryPreferences::Dump() const {
  std::string out;
  for (const auto& [key, value] : cache_.Values()) {
    out += key;
    out += " = ";
    if (const int* i = std::get_if<int>(&value)) {
      out += std::to_string(*i);
    } else {
      out += '"';
      out += std::get<std::string>(value);
      out += '"';
    }
    out += '\n';
  }
  return out;
}

void MemoryPreferences::DiscardUnflushed() {
  cache_ = PreferenceCache();
  // Load, not Set, so the restored values do not count as changes. The flush count is kept.
  for (const auto& [key, value] : persisted_) cache_.Load(key, value);
  written_.clear();
  deleted_.clear();
}

}  // namespace engine
