#pragma once

// The desktop preferences store: one SQLite file, prefs.sqlite3, in a directory of the caller's
// choosing.
//
// Values live in memory; Flush() writes the keys changed since the last flush (and the deletes)
// in ONE transaction, so after a crash the file holds the state of one flush or the previous
// one, never a mix. The journal is a write-ahead log; a flush returns true only once its commit
// is synced (by the checkpoint that ends it, or by the flush itself when that checkpoint cannot
// run), so a flush that returned true survives a kill of the process and a power cut.
//
// A store file that cannot be opened, fails the integrity check, is not a SQLite file or does
// not hold our table is never deleted: it is renamed aside to prefs.sqlite3.corrupt-<UTC time>
// (with its -wal and -shm files, renamed alike so the set still opens together), one error line
// names it and the reason, and an empty store takes its place. A store that is only busy (held
// by another process) is left alone: this instance then runs on memory and its flushes fail.
// A store the process cannot read is left alone too (one error line; an empty store in memory,
// never written); one it can read but not write (or in a directory it cannot write) is loaded
// and played, and nothing is saved. Either way the first failed flush says so, later ones not.
//
// Every flush ends with a passive checkpoint, so the values reach the store file itself, not
// only its write-ahead log. The directory is made 0700 and the files 0600 (existing ones are
// tightened to that).

#include <memory>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/PreferenceCache.h"
#include "engine/core/Preferences.h"

namespace engine {

class SqlitePreferences : public Preferences {
 public:
  static constexpr const char* FILE_NAME = "prefs.sqlite3";

  // Creates the directory if needed and opens (or creates) the store in it. vfs names a
  // registered SQLite VFS to open the file through (tests); empty: the default one.
  SqlitePreferences(const std::string& directory, Log& log, std::string vfs = {});
  ~SqlitePreferences() override;
  SqlitePreferences(const SqlitePreferences&) = delete;
  SqlitePreferences& operator=(const SqlitePreferences&) = delete;

  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override;
  std::map<std::string, PreferenceValue> AllValues() const override { return cache_.Values(); }

  const std::string& Path() const { return path_; }
  // False when no store file could be opened: values then last as long as this object.
  bool IsPersistent() const { return db_ != nullptr; }

 private:
  struct Db;
  enum class OpenResult { Ok, Unusable, Unavailable };

  OpenResult OpenStore(std::string& reason);
  void LoadReadOnly(const std::string& why);
  OpenResult LoadValues(std::string& reason);
  std::string MoveAside(std::string& movedTo);
  void CloseStore();

  Log& log_;
  std::string path_;
  std::string vfs_;
  PreferenceCache cache_;
  std::unique_ptr<Db> db_;
  std::string noSaveReason_;  // why a store that exists is not written, for the flush's log line
  bool reportedNoSave_ = false;
  bool reportedCheckpoint_ = false;
};

}  // namespace engine
