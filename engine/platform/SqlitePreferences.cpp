#include "engine/platform/SqlitePreferences.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <limits>
#include <system_error>
#include <vector>

#include <sqlite3.h>
#include <sys/stat.h>

namespace engine {
namespace fs = std::filesystem;

namespace {

constexpr int SCHEMA_VERSION = 1;

// Files that SQLite keeps beside a database; they belong to it and move with it.
constexpr const char* COMPANION_SUFFIXES[] = {"-wal", "-shm", "-journal"};

// A statement prepared once and reset after every use.
class Statement {
 public:
  Statement() = default;
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  ~Statement() { Finalize(); }

  int Prepare(sqlite3* db, const char* sql) {
    Finalize();
    return sqlite3_prepare_v2(db, sql, -1, &stmt_, nullptr);
  }
  void Finalize() {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
  sqlite3_stmt* get() const { return stmt_; }
  // Runs a statement that returns no rows; the statement is ready for the next use afterwards.
  int Run() {
    int rc = sqlite3_step(stmt_);
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
    return rc == SQLITE_ROW ? SQLITE_DONE : rc;
  }

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

// Result codes that say the file is there but not a usable store of ours.
bool MeansUnusable(int rc) {
  switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_FULL:
    case SQLITE_READONLY:
    case SQLITE_INTERRUPT: return false;
    default: return true;
  }
}

std::string UtcStamp() {
  std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y%m%dT%H%M%SZ", &utc);
  return buf;
}

// True for a missing or empty file (SQLite makes a new database of it) and for a file that
// starts with the SQLite header.
bool HasDatabaseHeader(const std::string& path) {
  static constexpr char MAGIC[] = "SQLite format 3";  // 16 bytes with its NUL
  std::error_code ec;
  const auto status = fs::status(path, ec);
  if (ec || !fs::exists(status) || !fs::is_regular_file(status)) return true;  // SQLite reports it
  if (fs::file_size(path, ec) == 0 && !ec) return true;
  std::ifstream in(path, std::ios::binary);
  char head[100] = {};
  in.read(head, sizeof head);
  return in.gcount() == sizeof head && std::memcmp(head, MAGIC, sizeof MAGIC) == 0;
}

bool PathExists(const std::string& p) {
  std::error_code ec;
  return fs::exists(fs::symlink_status(p, ec));
}

// Empty when the file can be opened for reading, else why not. Judged by opening it, as SQLite
// will: permission bits alone do not tell (root reads a file of mode 000).
std::string ReadProblem(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return std::strerror(errno);
  ::close(fd);
  return {};
}

// Empty when the process may write the path (a file, or a directory to create files in).
std::string WriteProblem(const std::string& path) {
  if (faccessat(AT_FDCWD, path.c_str(), W_OK, AT_EACCESS) != 0) return std::strerror(errno);
  return {};
}

// Keeps the player's data to the player: the directory 0700, its files 0600. Existing ones made
// wider by an earlier version (or by a umask) are tightened; failing that is not an error.
void Tighten(const std::string& path, fs::perms wanted) {
  std::error_code ec;
  const auto status = fs::symlink_status(path, ec);
  if (ec || !fs::exists(status) || fs::is_symlink(status)) return;
  if ((status.permissions() & fs::perms::all) != wanted)
    fs::permissions(path, wanted, fs::perm_options::replace, ec);
}

constexpr fs::perms DIR_PERMS = fs::perms::owner_all;
constexpr fs::perms FILE_PERMS = fs::perms::owner_read | fs::perms::owner_write;

}  // namespace

struct SqlitePreferences::Db {
  sqlite3* handle = nullptr;
  bool wal = false;  // the journal is a write-ahead log
  Statement upsert;
  Statement remove;
  Statement clear;
  Statement begin;
  Statement commit;
  Statement rollback;

  ~Db() {
    // Statements first: a connection with live statements does not close.
    for (Statement* s : {&upsert, &remove, &clear, &begin, &commit, &rollback}) s->Finalize();
    sqlite3_close(handle);
  }

  std::string Error() const { return handle ? sqlite3_errmsg(handle) : "out of memory"; }

  // Runs a constant statement and returns the first column of every row.
  int Query(const char* sql, std::vector<std::string>& rows) const {
    sqlite3_stmt* stmt = nullptr;
    int rc = sqlite3_prepare_v2(handle, sql, -1, &stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
    while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      rows.emplace_back(text ? reinterpret_cast<const char*>(text) : "");
    }
    sqlite3_finalize(stmt);  // keeps the step's error for Error()
    return rc == SQLITE_DONE ? SQLITE_OK : rc;
  }

  int Exec(const char* sql) const {
    std::vector<std::string> ignored;
    return Query(sql, ignored);
  }
};

SqlitePreferences::SqlitePreferences(const std::string& directory, Log& log, std::string vfs)
    : log_(log), path_((fs::path(directory) / FILE_NAME).string()), vfs_(std::move(vfs)) {
  std::error_code ec;
  fs::create_directories(directory, ec);
  if (ec) {
    log_.Error("Preferences: cannot create the directory " + directory + " (" + ec.message() +
               "); preferences will not be saved");
    return;
  }
  Tighten(directory, DIR_PERMS);

  const bool existed = PathExists(path_);
  if (existed) {
    // A store we cannot read is not a corrupt one: it is the player's progress, kept for the
    // day the permissions are mended. Nothing is written over it or beside it.
    std::string why = ReadProblem(path_);
    if (why.empty() && PathExists(path_ + "-wal")) why = ReadProblem(path_ + "-wal");
    if (!why.empty()) {
      log_.Error("Preferences: cannot read the store " + path_ + " (" + why +
                 "); playing without saving and leaving the file as it is");
      noSaveReason_ = "the store cannot be read";
      return;
    }
    // A store (or directory) we may read but not write is still the player's progress: it is
    // played, and nothing is saved.
    std::string readOnly = WriteProblem(path_);
    if (readOnly.empty()) readOnly = WriteProblem(directory);
    if (!readOnly.empty()) {
      LoadReadOnly(readOnly);
      return;
    }
  } else {
    // Created by us with the right mode; SQLite gives its -wal and -shm files the same mode.
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) Tighten(path_ + suffix, FILE_PERMS);

  std::string reason;
  OpenResult result = OpenStore(reason);
  if (result == OpenResult::Unusable && existed) {
    CloseStore();
    std::string movedTo;
    std::string moveError = MoveAside(movedTo);
    if (!moveError.empty()) {
      log_.Error("Preferences: the store " + path_ + " is unusable (" + reason +
                 ") and could not be moved aside (" + moveError + "); preferences will not be saved");
      noSaveReason_ = "the store is unusable";
      return;
    }
    log_.Error("Preferences: the store " + path_ + " is unusable (" + reason + "); kept it as " + movedTo +
               " and started an empty store");
    const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) ::close(fd);
    result = OpenStore(reason);
  }
  if (result != OpenResult::Ok) {
    CloseStore();
    log_.Error("Preferences: cannot open the store " + path_ + " (" + reason +
               "); preferences will not be saved");
  }
}

void SqlitePreferences::LoadReadOnly(const std::string& why) {
  // SQLite cannot open a write-ahead-log store where it may not create its -shm file, and the
  // last flushes may still be in the -wal. A private copy of both opens normally and reads what
  // the game saved last; the copy is removed at once.
  std::string copyDir = (fs::temp_directory_path() / "gd-prefs-XXXXXX").string();
  std::string reason;
  OpenResult result = OpenResult::Unavailable;
  if (!mkdtemp(copyDir.data())) {
    reason = std::string("no room for a private copy: ") + std::strerror(errno);
  } else {
    const std::string original = path_;
    const std::string copy = (fs::path(copyDir) / FILE_NAME).string();
    std::error_code ec;
    fs::copy_file(original, copy, ec);
    if (!ec && PathExists(original + "-wal")) fs::copy_file(original + "-wal", copy + "-wal", ec);
    if (ec) {
      reason = "cannot copy it: " + ec.message();
    } else {
      path_ = copy;
      result = OpenStore(reason);
      path_ = original;
      db_.reset();  // the values stay in the cache
    }
    fs::remove_all(copyDir, ec);
  }
  if (result != OpenResult::Ok) {
    cache_ = PreferenceCache();
    log_.Error("Preferences: the store " + path_ + " is read-only (" + why + ") and could not be read (" +
               reason + "); playing without saving and leaving the file as it is");
    noSaveReason_ = "the store cannot be read";
    return;
  }
  log_.Warning("Preferences: the store " + path_ + " is read-only (" + why +
               "); playing the saved progress, nothing will be saved");
  noSaveReason_ = "the store is read-only";
}

SqlitePreferences::~SqlitePreferences() = default;

void SqlitePreferences::CloseStore() {
  db_.reset();
  cache_ = PreferenceCache();
}

SqlitePreferences::OpenResult SqlitePreferences::OpenStore(std::string& reason) {
  // A file that does not even start like a database is judged before SQLite sees it: SQLite
  // would take a -wal beside it for its own and delete it on close.
  if (!HasDatabaseHeader(path_)) {
    reason = "not a SQLite database";
    return OpenResult::Unusable;
  }

  db_ = std::make_unique<Db>();
  Db& db = *db_;
  // NOFOLLOW: a link planted at the store's path is refused rather than written through.
  int rc = sqlite3_open_v2(path_.c_str(), &db.handle,
                           SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOFOLLOW,
                           vfs_.empty() ? nullptr : vfs_.c_str());
  auto fail = [&](int code) {
    reason = db.Error();
    return MeansUnusable(code) ? OpenResult::Unusable : OpenResult::Unavailable;
  };
  if (rc != SQLITE_OK) return fail(rc);
  sqlite3_extended_result_codes(db.handle, 1);
  // A store we end up not using is closed without a checkpoint, so it is left as it was found.
  sqlite3_db_config(db.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
  // Another instance of the game may hold the write lock for the length of one flush.
  sqlite3_busy_timeout(db.handle, 1000);

  // Everything is checked before anything is written: a foreign file must stay as it was.
  std::vector<std::string> rows;
  if ((rc = db.Query("PRAGMA integrity_check", rows)) != SQLITE_OK) return fail(rc);
  if (rows.empty() || rows[0] != "ok") {
    reason = "integrity check failed: " + (rows.empty() ? std::string("no answer") : rows[0]);
    return OpenResult::Unusable;
  }

  rows.clear();
  if ((rc = db.Query("SELECT name FROM sqlite_master", rows)) != SQLITE_OK) return fail(rc);
  // A new file, or one whose creation never committed.
  const bool fresh = rows.empty();
  if (!fresh) {
    rows.clear();
    if ((rc = db.Query("PRAGMA user_version", rows)) != SQLITE_OK) return fail(rc);
    const std::string version = rows.empty() ? "0" : rows[0];
    rows.clear();
    if ((rc = db.Query("SELECT name FROM pragma_table_info('prefs') ORDER BY cid", rows)) != SQLITE_OK)
      return fail(rc);
    if (rows != std::vector<std::string>{"key", "value"}) {
      reason = rows.empty() ? "no preferences table" : "unexpected columns in the preferences table";
      return OpenResult::Unusable;
    }
    if (version != std::to_string(SCHEMA_VERSION)) {
      reason = "unknown schema version " + version;
      return OpenResult::Unusable;
    }
  }

  // The log first, so that a new store's table is made by a commit of the log rather than by a
  // transaction of a rollback journal that the switch to the log would then repeat.
  rows.clear();
  if ((rc = db.Query("PRAGMA journal_mode=WAL", rows)) != SQLITE_OK) return fail(rc);
  db.wal = !rows.empty() && rows[0] == "wal";
  if (!db.wal)
    log_.Warning("Preferences: the store " + path_ + " cannot use a write-ahead log; using the " +
                 (rows.empty() ? std::string("default") : rows[0]) + " journal");
  // With the log, a commit is not synced by itself: the checkpoint that ends every flush syncs the
  // log before it copies it into the store file, and Flush syncs the log itself when that
  // checkpoint cannot run. A rollback journal keeps every sync.
  if ((rc = db.Exec(db.wal ? "PRAGMA synchronous=NORMAL" : "PRAGMA synchronous=FULL")) != SQLITE_OK)
    return fail(rc);

  if (fresh) {
    if ((rc = db.Exec("BEGIN IMMEDIATE")) != SQLITE_OK) return fail(rc);
    if ((rc = db.Exec("CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value NOT NULL) WITHOUT ROWID")) !=
            SQLITE_OK ||
        (rc = db.Exec("PRAGMA user_version=1")) != SQLITE_OK || (rc = db.Exec("COMMIT")) != SQLITE_OK) {
      reason = db.Error();
      db.Exec("ROLLBACK");
      return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
    }
  }

  const struct {
    Statement& stmt;
    const char* sql;
  } statements[] = {
      {db.upsert,
       "INSERT INTO prefs (key, value) VALUES (?1, ?2) ON CONFLICT (key) DO UPDATE SET value = "
       "excluded.value"},
      {db.remove, "DELETE FROM prefs WHERE key = ?1"},
      {db.clear, "DELETE FROM prefs"},
      {db.begin, "BEGIN IMMEDIATE"},
      {db.commit, "COMMIT"},
      {db.rollback, "ROLLBACK"},
  };
  for (const auto& s : statements)
    if ((rc = s.stmt.Prepare(db.handle, s.sql)) != SQLITE_OK) return fail(rc);

  const OpenResult loaded = LoadValues(reason);
  // A store in use is checkpointed on close as usual, which keeps its write-ahead log short.
  if (loaded == OpenResult::Ok) sqlite3_db_config(db.handle, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 0, nullptr);
  return loaded;
}

SqlitePreferences::OpenResult SqlitePreferences::LoadValues(std::string& reason) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db_->handle, "SELECT key, value FROM prefs", -1, &stmt, nullptr);
  if (rc != SQLITE_OK) {
    reason = db_->Error();
    return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
  }
  cache_ = PreferenceCache();
  int skipped = 0;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    const char* keyText = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    std::string key(keyText ? keyText : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 0)));
    const int type = sqlite3_column_type(stmt, 1);
    if (type == SQLITE_INTEGER) {
      const sqlite3_int64 v = sqlite3_column_int64(stmt, 1);
      if (v >= std::numeric_limits<int>::min() && v <= std::numeric_limits<int>::max()) {
        cache_.Load(key, static_cast<int>(v));
        continue;
      }
    } else if (type == SQLITE_TEXT) {
      const char* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 1));
      cache_.Load(key, std::string(text ? text : "", static_cast<size_t>(sqlite3_column_bytes(stmt, 1))));
      continue;
    }
    ++skipped;
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    reason = db_->Error();
    return MeansUnusable(rc) ? OpenResult::Unusable : OpenResult::Unavailable;
  }
  if (skipped > 0)
    log_.Warning("Preferences: ignored " + std::to_string(skipped) + " value(s) of unexpected type in " +
                 path_);
  return OpenResult::Ok;
}

std::string SqlitePreferences::MoveAside(std::string& movedTo) {
  const std::string base = path_ + ".corrupt-" + UtcStamp();
  std::string target = base;
  for (int n = 2;; ++n) {
    bool taken = PathExists(target);
    for (const char* suffix : COMPANION_SUFFIXES) taken = taken || PathExists(target + suffix);
    if (!taken) break;
    target = base + "-" + std::to_string(n);
  }
  std::error_code ec;
  fs::rename(path_, target, ec);
  if (ec) return ec.message();
  movedTo = target;
  for (const char* suffix : COMPANION_SUFFIXES) {
    if (!PathExists(path_ + suffix)) continue;
    fs::rename(path_ + suffix, target + suffix, ec);
    // A companion left behind would be taken for the new store's own: remove what cannot move.
    if (ec) fs::remove(path_ + suffix, ec);
  }
  return {};
}

int SqlitePreferences::GetInt(const std::string& key, int defaultValue) const {
  return cache_.GetInt(key, defaultValue);
}

void SqlitePreferences::SetInt(const std::string& key, int value) { cache_.Set(key, value); }

std::string SqlitePreferences::GetString(const std::string& key, const std::string& defaultValue) const {
  return cache_.GetString(key, defaultValue);
}

void SqlitePreferences::SetString(const std::string& key, const std::string& value) {
  cache_.Set(key, value);
}

bool SqlitePreferences::HasKey(const std::string& key) const { return cache_.HasKey(key); }

void SqlitePreferences::DeleteKey(const std::string& key) { cache_.Delete(key); }

void SqlitePreferences::DeleteAll() { cache_.DeleteAll(); }

bool SqlitePreferences::Flush() {
  if (!db_) {
    // Said once: the reason was logged when the store was opened, and the game flushes often.
    if (!reportedNoSave_)
      log_.Error("Preferences: not saved, " + (noSaveReason_.empty() ? "no store is open" : noSaveReason_) +
                 " at " + path_);
    reportedNoSave_ = true;
    return false;
  }
  if (!cache_.HasChanges()) return true;

  Db& db = *db_;
  int rc = db.begin.Run();
  auto bindText = [](sqlite3_stmt* stmt, int index, const std::string& text) {
    return sqlite3_bind_text(stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT);
  };
  if (rc == SQLITE_DONE && cache_.ClearedAll()) rc = db.clear.Run();
  for (auto it = cache_.ChangedKeys().begin(); rc == SQLITE_DONE && it != cache_.ChangedKeys().end(); ++it) {
    const std::string& key = *it;
    auto value = cache_.Values().find(key);
    if (value == cache_.Values().end()) {
      rc = bindText(db.remove.get(), 1, key);
      if (rc == SQLITE_OK) rc = db.remove.Run();
      continue;
    }
    rc = bindText(db.upsert.get(), 1, key);
    if (rc == SQLITE_OK) {
      if (const int* i = std::get_if<int>(&value->second))
        rc = sqlite3_bind_int(db.upsert.get(), 2, *i);
      else
        rc = bindText(db.upsert.get(), 2, std::get<std::string>(value->second));
    }
    if (rc == SQLITE_OK) rc = db.upsert.Run();
  }
  if (rc == SQLITE_DONE) rc = db.commit.Run();
  if (rc != SQLITE_DONE) {
    const std::string error = db.Error();
    if (!sqlite3_get_autocommit(db.handle)) db.rollback.Run();
    log_.Error("Preferences: flush to " + path_ + " failed (" + error + "); the changes stay in memory only");
    return false;
  }
  // Until a checkpoint the flushed values live only in the -wal file, where one damaged frame
  // loses them. A passive checkpoint copies them into the store file without waiting for
  // readers; it syncs the log before it copies anything and the store file once all is copied.
  int logFrames = -1, copiedFrames = -1;
  rc = sqlite3_wal_checkpoint_v2(db.handle, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logFrames, &copiedFrames);
  if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY && !reportedCheckpoint_) {
    reportedCheckpoint_ = true;
    log_.Warning("Preferences: checkpoint of " + path_ + " failed (" + db.Error() +
                 "); the saved values stay in its write-ahead log");
  }
  // A checkpoint that did not copy the whole log may not have synced it: the commit is made
  // durable here instead.
  if (db.wal && (rc != SQLITE_OK || logFrames < 0 || copiedFrames != logFrames)) {
    sqlite3_file* walFile = nullptr;
    rc = sqlite3_file_control(db.handle, "main", SQLITE_FCNTL_JOURNAL_POINTER, &walFile);
    if (rc == SQLITE_OK)
      rc = walFile && walFile->pMethods ? walFile->pMethods->xSync(walFile, SQLITE_SYNC_NORMAL)
                                        : SQLITE_IOERR_FSYNC;
    if (rc != SQLITE_OK) {
      log_.Error("Preferences: flush to " + path_ +
                 " is not on the disk yet (its write-ahead log cannot be synced: " + sqlite3_errstr(rc) +
                 "); the next flush writes the changes again");
      return false;
    }
  }
  cache_.MarkFlushed();
  return true;
}

}  // namespace engine
