/*
 * Exercises a preference store kept in one SQLite file. The usual pattern is to let one
 * SqlitePreferences write and close in an inner block, then judge the result through a second
 * instance, a raw SQLite connection, or the files left in the directory. The shared fixture
 * supplies a temporary directory and a capturing log, so how many lines are logged, and what they
 * say, is checked as strictly as the values. Stores that cannot be used are planted before
 * opening; permission cases run in a forked child. Two tests outside the fixture run on a
 * simulated disk that counts syncs and cuts the power.
 */
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "engine/core/Log.h"
#include "engine/platform/SqlitePreferences.h"

#include "PowerLossVfs.h"
#include "TempDir.h"

namespace {

namespace fs = std::filesystem;
using engine::LogType;
using engine::SqlitePreferences;

// Runs SQL on a database file with a connection of its own (to plant foreign content).
void RawSql(const std::string& path, const std::string& sql) {
  sqlite3* db = nullptr;
  // A fatal assertion returns from this helper only; the calling test carries on, so callers check
  // what they need afterwards.
  ASSERT_EQ(sqlite3_open(path.c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
  // The message is allocated by sqlite3_exec and belongs to the caller; freeing null after a
  // success does nothing.
  sqlite3_free(error);
  sqlite3_close(db);
}

// The int a store file holds for a key, read with a connection of its own; -1 when absent.
int RawInt(const std::string& path, const std::string& key) {
  sqlite3* db = nullptr;
  int value = -1;
  // Read-only and without the create flag, so looking into a missing file fails and yields -1
  // instead of making an empty database.
  if (sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) value = sqlite3_column_int(stmt, 0);
    }
    // The statement is still null when preparing failed, and finalizing null is a no-op. It must
    // go before the close, which refuses while statements are open.
    sqlite3_finalize(stmt);
  }
  // A failed open usually hands back a handle too, so the close stands outside the success branch.
  sqlite3_close(db);
  return value;
}

// Masking with perms::all (0777) drops the set-id and sticky bits, so a directory that inherited
// one still compares equal to a plain mode.
fs::perms ModeOf(const fs::path& p) { return fs::status(p).permissions() & fs::perms::all; }

// Runs `body` in a child process without the power to read past permissions (root drops to
// the unprivileged user "nobody"), and returns its exit code: 0 when `body` returned true.
int AsUnprivileged(const std::function<bool()>& body) {
  // A child process is needed because root cannot be regained after setuid; dropping it here would
  // change the rest of the test run.
  const pid_t pid = fork();
  if (pid == 0) {
    // The group goes first: once the user id is dropped, the process may no longer change its
    // group. Code 3 tells a failed drop from a body that returned false (1).
    if (geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(3);
    // _exit skips the exit handlers and buffered output inherited from the test runner, which
    // belong to the parent.
    _exit(body() ? 0 : 1);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // 4 stands for a child ended by a signal, so a crash inside the body is not mistaken for a
  // result.
  return WIFEXITED(status) ? WEXITSTATUS(status) : 4;
}

class SqliteStore : public ::testing::Test {
 protected:
  SqliteStore() { log_.SetCapture(true); }

  std::string StorePath() const { return (dir_ / SqlitePreferences::FILE_NAME).string(); }
  std::vector<std::string> Errors() const { return log_.CapturedTexts(LogType::Error); }

  // Files in the store directory whose names contain `part`.
  std::vector<std::string> FilesContaining(const std::string& part) const {
    std::vector<std::string> out;
    for (const auto& e : fs::directory_iterator(dir_.Path()))
      if (e.path().filename().string().find(part) != std::string::npos)
        out.push_back(e.path().filename().string());
    // Directory order is unspecified. Sorting puts a name before longer names that begin with it,
    // so a kept store comes before its own -shm and -wal files.
    std::sort(out.begin(), out.end());
    return out;
  }

  // Stores local to a test body are destroyed before these members, so they close while the
  // directory and the log are still there.
  testutil::TempDir dir_;
  engine::Log log_;
};

TEST_F(SqliteStore, FlushedValuesSurviveAReopenAndUnflushedOnesDoNot) {
  {
    SqlitePreferences p(dir_.Str(), log_);
    EXPECT_TRUE(p.IsPersistent());
    p.SetInt("Level", 12);
    p.SetString("Name", "Ann");
    p.SetInt("Gone", 1);
    ASSERT_TRUE(p.Flush());
    // The key is already in the file from the first flush, so the second one has to remove a row;
    // forgetting it in memory alone would bring it back on reopening.
    p.DeleteKey("Gone");
    p.SetInt("Gold", 300);
    ASSERT_TRUE(p.Flush());
    p.SetInt("Level", 13);  // never flushed: lost, as in a crash
    p.SetInt("Unsaved", 1);
  }
  // The first store is closed by now, and closing does not flush: Level reads 12, not 13.
  SqlitePreferences again(dir_.Str(), log_);
  EXPECT_EQ(again.GetInt("Level"), 12);
  EXPECT_EQ(again.GetString("Name"), "Ann");
  EXPECT_EQ(again.GetInt("Gold"), 300);
  EXPECT_FALSE(again.HasKey("Gone"));
  EXPECT_FALSE(again.HasKey("Unsaved"));
  EXPECT_TRUE(Errors().empty());
}

TEST_F(SqliteStore, DeleteAllThenWritesPersistAsOneState) {
  {
    SqlitePreferences p(dir_.Str(), log_);
    for (int i = 0; i < 10; ++i) p.SetInt("k" + std::to_string(i), i);
    ASSERT_TRUE(p.Flush());
    // The clearing and the two writes after it reach the file in one flush, and their order
    // counts: clearing last would lose k3 and fresh, while skipping it would bring back k0 and the
    // others.
    p.DeleteAll();
    p.SetInt("k3", 33);
    p.SetString("fresh", "yes");
    ASSERT_TRUE(p.Flush());
  }
  SqlitePreferences again(dir_.Str(), log_);
  EXPECT_EQ(again.GetInt("k3"), 33);
  EXPECT_EQ(again.GetString("fresh"), "yes");
  for (int i : {0, 1, 2, 4, 9}) EXPECT_FALSE(again.HasKey("k" + std::to_string(i))) << i;
}

TEST_F(SqliteStore, TypeChangesPersist) {
  {
    SqlitePreferences p(dir_.Str(), log_);
    p.SetInt("x", 5);
    ASSERT_TRUE(p.Flush());
    p.SetString("x", "five");
    ASSERT_TRUE(p.Flush());
  }
  SqlitePreferences again(dir_.Str(), log_);
  EXPECT_EQ(again.GetString("x"), "five");
  // The default shows that no int is left under the key; a surviving old value would give 5.
  EXPECT_EQ(again.GetInt("x", -1), -1);
}

TEST_F(SqliteStore, CreatesItsDirectory) {
  const std::string nested = (dir_ / "a/b/c").string();
  SqlitePreferences p(nested, log_);
  p.SetInt("v", 1);
  EXPECT_TRUE(p.Flush());
  EXPECT_TRUE(fs::exists(fs::path(nested) / SqlitePreferences::FILE_NAME));
}

TEST_F(SqliteStore, WithoutAWritableDirectoryItRunsInMemoryAndFlushFails) {
  // A regular file in the middle of the path makes creating the directory fail even for root,
  // which permission bits would not stop.
  testutil::WriteFile(dir_ / "plainfile", "not a directory");
  SqlitePreferences p((dir_ / "plainfile" / "sub").string(), log_);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("plainfile"), std::string::npos) << Errors()[0];
  EXPECT_FALSE(p.IsPersistent());

  // Without a file the values still work in memory. The failed flush adds its own error to the one
  // logged on opening, which makes two.
  p.SetInt("Coins", 7);
  EXPECT_EQ(p.GetInt("Coins"), 7);
  EXPECT_FALSE(p.Flush());
  EXPECT_EQ(Errors().size(), 2u);
}

// A store file that is not usable is kept aside under a new name, reported once, and replaced.
struct BadStore {
  const char* what;
  std::function<void(const std::string& path)> make;
  const char* reasonPart;  // expected in the error line
};

class SqliteBadStore : public SqliteStore, public ::testing::WithParamInterface<BadStore> {};

std::string GarbageBytes(size_t n) {
  // The seed is fixed and the standard defines this generator's output, so the same bytes come out
  // on each run.
  std::mt19937 gen(7);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(gen());
  return s;
}

// A healthy store of several pages, cut to `keep` bytes.
void TruncatedStore(const std::string& dir, const std::string& path, uintmax_t keep) {
  engine::Log quiet;
  {
    SqlitePreferences p(dir, quiet);
    // 300 values of 200 characters make 60,000 bytes of text, far more than the sizes the callers
    // cut the file down to.
    for (int i = 0; i < 300; ++i)
      p.SetString("key" + std::to_string(i), std::string(200, static_cast<char>('a' + i % 26)));
    ASSERT_TRUE(p.Flush());
  }
  ASSERT_FALSE(fs::exists(path + "-wal"));  // closed cleanly: everything is in the main file
  // resize_file would pad a shorter file with zeros, so the file has to be longer than the cut for
  // this to truncate at all.
  ASSERT_GT(fs::file_size(path), keep);
  fs::resize_file(path, keep);
}

TEST_P(SqliteBadStore, IsKeptAsideReportedOnceAndReplaced) {
  const BadStore& bad = GetParam();
  const std::string path = StorePath();
  bad.make(path);
  ASSERT_TRUE(fs::exists(path));
  // One case puts a directory at the path; it has no bytes to compare later, only a new name.
  const bool wasFile = fs::is_regular_file(path);
  const std::string originalBytes = wasFile ? testutil::ReadFile(path) : std::string();
  log_.ClearCaptured();

  {
    SqlitePreferences p(dir_.Str(), log_);
    EXPECT_TRUE(p.IsPersistent());
    const auto errors = Errors();
    ASSERT_EQ(errors.size(), 1u) << bad.what;
    const auto kept = FilesContaining(".corrupt-");
    ASSERT_FALSE(kept.empty()) << bad.what;
    // Companion files may have been kept as well; the first name in sorted order is the store
    // itself.
    const std::string keptName = kept[0];
    // The one error line must name the store's path, the name it was kept under and the reason.
    EXPECT_NE(errors[0].find(path), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(keptName), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(bad.reasonPart), std::string::npos) << errors[0];
    // rfind with start position 0 can match only at the beginning, so this checks a prefix.
    EXPECT_EQ(keptName.rfind(std::string(SqlitePreferences::FILE_NAME) + ".corrupt-", 0), 0u) << keptName;
    if (wasFile) {
      EXPECT_TRUE(testutil::ReadFile(dir_ / keptName) == originalBytes) << "the kept file must be untouched";
    }

    // The fresh store works.
    EXPECT_FALSE(p.HasKey("anything"));
    p.SetInt("Level", 2);
    EXPECT_TRUE(p.Flush());
  }
  SqlitePreferences again(dir_.Str(), log_);
  EXPECT_EQ(again.GetInt("Level"), 2);
  // The log is shared by both openings, so a count still at 1 means that the second opening added
  // nothing.
  EXPECT_EQ(Errors().size(), 1u) << "reported once, not again on the next start";
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, SqliteBadStore,
    ::testing::Values(
        BadStore{"garbage", [](const std::string& path) { testutil::WriteFile(path, GarbageBytes(8192)); },
                 "not a SQLite database"},
        BadStore{"truncated to a few pages",
                 [](const std::string& path) {
                   // 6000 bytes keep the whole 100-byte header of a SQLite file, so it still
                   // passes as a database and is found malformed further on. The 40 bytes of the
                   // next case end inside the header.
                   TruncatedStore(fs::path(path).parent_path().string(), path, 6000);
                 },
                 "malformed"},
        BadStore{
            "truncated inside the header",
            [](const std::string& path) { TruncatedStore(fs::path(path).parent_path().string(), path, 40); },
            "not a SQLite database"},
        BadStore{"a database of something else",
                 [](const std::string& path) { RawSql(path, "CREATE TABLE scores (who TEXT, points INT)"); },
                 "no preferences table"},
        BadStore{"a table of the wrong shape",
                 [](const std::string& path) { RawSql(path, "CREATE TABLE prefs (name TEXT, n INT)"); },
                 "unexpected columns"},
        BadStore{"a directory in its place", [](const std::string& path) { fs::create_directories(path); },
                 "unable to open"}),
    [](const ::testing::TestParamInfo<BadStore>& p) {
      // Test names may hold only letters, digits and underscores and must differ within the suite,
      // so the descriptions have to stay distinct once spaces are dropped: "truncated to a few
      // pages" becomes truncatedtoafewpages.
      std::string name;
      for (const char* c = p.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name.push_back(*c);
      return name;
    });

TEST_F(SqliteStore, CompanionFilesMoveWithTheKeptStore) {
  const std::string path = StorePath();
  testutil::WriteFile(path, GarbageBytes(4096));
  // SQLite finds a log by its name, the database path plus -wal, so one left behind would lie
  // beside the fresh store as if it were its own.
  testutil::WriteFile(path + "-wal", "wal bytes");
  testutil::WriteFile(path + "-shm", "shm bytes");
  {
    SqlitePreferences p(dir_.Str(), log_);
    p.SetInt("a", 1);
    ASSERT_TRUE(p.Flush());
  }
  const auto kept = FilesContaining(".corrupt-");
  ASSERT_EQ(kept.size(), 3u);
  EXPECT_EQ(testutil::ReadFile(dir_ / kept[1]), "shm bytes");  // "-shm" sorts before "-wal"
  EXPECT_EQ(testutil::ReadFile(dir_ / kept[2]), "wal bytes");
  EXPECT_EQ(kept[1], kept[0] + "-shm");
  EXPECT_EQ(kept[2], kept[0] + "-wal");
}

TEST_F(SqliteStore, ASecondCorruptionInTheSameSecondGetsItsOwnName) {
  for (int round = 0; round < 2; ++round) {
    // The second round overwrites the healthy store that the first one left in place of its
    // garbage.
    testutil::WriteFile(StorePath(), GarbageBytes(4096 + static_cast<size_t>(round)));
    SqlitePreferences p(dir_.Str(), log_);
  }
  // Each round leaves one kept file (the second may share the first's second of time).
  EXPECT_EQ(FilesContaining(".corrupt-").size(), 2u);
  EXPECT_EQ(Errors().size(), 2u);
}

TEST_F(SqliteStore, ValuesOfAForeignTypeAreSkippedWithAWarning) {
  { SqlitePreferences p(dir_.Str(), log_); }
  // The store opened and closed above has made the table. 9000000000 is an integer to SQLite but
  // exceeds the 2147483647 that a 32-bit int can hold.
  RawSql(StorePath(),
         "INSERT INTO prefs VALUES ('real', 1.5), ('blob', x'00ff'), ('big', 9000000000), ('ok', 3)");
  SqlitePreferences p(dir_.Str(), log_);
  EXPECT_EQ(p.GetInt("ok"), 3);
  EXPECT_FALSE(p.HasKey("real"));
  EXPECT_FALSE(p.HasKey("big"));
  EXPECT_TRUE(Errors().empty());
  ASSERT_EQ(log_.CapturedTexts(LogType::Warning).size(), 1u);
  // real, blob and big are counted together in a single warning; ok is loaded.
  EXPECT_NE(log_.CapturedTexts(LogType::Warning)[0].find("ignored 3"), std::string::npos);
}

TEST_F(SqliteStore, AStoreHeldByAnotherProcessIsNeverMovedAside) {
  { SqlitePreferences p(dir_.Str(), log_); }
  // A second connection in this process can play the other one, since SQLite locks connections
  // against each other wherever they live.
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(StorePath().c_str(), &holder), SQLITE_OK);
  // Exclusive locking in WAL mode keeps every other connection out until it closes.
  ASSERT_EQ(
      sqlite3_exec(holder,
                   "PRAGMA locking_mode=EXCLUSIVE; BEGIN EXCLUSIVE; INSERT INTO prefs VALUES ('held', 1)",
                   nullptr, nullptr, nullptr),
      SQLITE_OK);
  {
    // A locked store is healthy and in use, so it must be told apart from a damaged one: the
    // opening fails with an error and the file stays where it is.
    SqlitePreferences p(dir_.Str(), log_);
    EXPECT_FALSE(p.IsPersistent());
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_NE(Errors()[0].find("cannot open"), std::string::npos) << Errors()[0];
  }
  EXPECT_TRUE(FilesContaining(".corrupt-").empty());
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  // With exclusive locking the lock outlasts the commit; closing the connection is what lets
  // others in.
  sqlite3_close(holder);

  SqlitePreferences p(dir_.Str(), log_);
  EXPECT_TRUE(p.IsPersistent());
  EXPECT_EQ(p.GetInt("held"), 1);
}

TEST_F(SqliteStore, AnUnreadableOrReadOnlyStoreIsNeverReplacedAndReadOnlyProgressIsPlayed) {
  struct Case {
    const char* what;
    fs::perms file, dir;
    int goldSeen;           // what the store answers: the progress, or nothing
    const char* firstLine;  // in the line logged on opening
  } cases[] = {
      {"unreadable file", fs::perms::none, fs::perms::all, 0, "cannot read the store"},
      {"read-only file", fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read,
       fs::perms::all, 555, "is read-only"},
      {"read-only directory", fs::perms::all,
       fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read | fs::perms::group_exec |
           fs::perms::others_read | fs::perms::others_exec,
       555, "is read-only"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    testutil::TempDir top;
    const fs::path dir = top / "data";
    const std::string path = (dir / SqlitePreferences::FILE_NAME).string();
    {
      engine::Log quiet;
      SqlitePreferences p(dir.string(), quiet);
      p.SetInt("Gold", 555);
      ASSERT_TRUE(p.Flush());
    }
    const std::string before = testutil::ReadFile(path);
    // The child may run as another user and must get through the parent directory, so that only
    // the modes under test can stop it.
    fs::permissions(top.Path(), fs::perms::all);
    fs::permissions(path, c.file);
    fs::permissions(dir, c.dir);

    // Assertions failing in the child would be recorded in its copy of memory and lost, so the
    // checks are gathered in a bool that comes back as the exit code.
    const int code = AsUnprivileged([&] {
      engine::Log log;
      log.SetCapture(true);
      SqlitePreferences p(dir.string(), log);
      const auto lines = log.CapturedTexts();
      bool ok = lines.size() == 1 && lines[0].find(c.firstLine) != std::string::npos;
      // Even a store that can be read is not persistent here. 0 is what GetInt answers when
      // nothing could be loaded.
      ok = ok && !p.IsPersistent() && p.GetInt("Gold") == c.goldSeen;
      p.SetInt("Gold", 1);
      ok = ok && !p.Flush() && !p.Flush();
      ok = ok && log.CapturedTexts().size() == 2;  // the failed flushes are told of once
      if (!ok)
        for (const auto& l : log.CapturedTexts()) std::fprintf(stderr, "child log: %s\n", l.c_str());
      return ok;
    });
    EXPECT_EQ(code, 0);

    // Access is restored so that this process, when it is not root, can read the file and open the
    // store again.
    fs::permissions(dir, fs::perms::owner_all);
    fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_TRUE(testutil::ReadFile(path) == before) << "the store must be left as it was";
    for (const auto& e : fs::directory_iterator(dir))
      EXPECT_EQ(e.path().filename().string().find(".corrupt-"), std::string::npos) << e.path();
    engine::Log quiet;
    EXPECT_EQ(SqlitePreferences(dir.string(), quiet).GetInt("Gold"), 555);
  }
}

TEST_F(SqliteStore, AFlushReachesTheStoreFileNotOnlyItsLog) {
  SqlitePreferences p(dir_.Str(), log_);
  // The second value replaces a row already in the file; if later commits stayed in the log, the
  // copy would still show 100.
  for (int gold : {100, 555}) {
    p.SetInt("Gold", gold);
    ASSERT_TRUE(p.Flush());
    // The store file alone, as if its write-ahead log were lost, holds the flushed value.
    testutil::TempDir copy;
    fs::copy_file(StorePath(), copy / "alone.sqlite3");
    EXPECT_EQ(RawInt((copy / "alone.sqlite3").string(), "Gold"), gold);
  }
}

// Every sync is a wait for the disk on the game's thread. Counted on the power-cut VFS, whose
// trials show that these are enough: the log switched on (three syncs through the rollback
// journal), the table made (the log's header), the first commit checkpointed into the file (the
// log, then the file); and then per flush the restarted log's header, the log, the file.
TEST(SqliteStoreDiskWaits, ANewStoreAndEachFlushSyncOnlyWhatTheirDurabilityNeeds) {
  static powerloss::PowerLossVfs vfs("gd-sync-count");
  vfs.Wipe();
  testutil::TempDir dir;
  engine::Log log;
  log.SetCapture(true);
  SqlitePreferences prefs(dir.Str(), log, vfs.Name());
  prefs.SetInt("Gold", 1);
  ASSERT_TRUE(prefs.Flush());
  // Three syncs to switch the log on, one for the table and two for the first commit make 6. It is
  // an upper bound, so fewer also pass.
  EXPECT_LE(vfs.Syncs(), 6) << "a new store and its first flush";
  for (int gold = 2; gold <= 4; ++gold) {
    const int64_t before = vfs.Syncs();
    prefs.SetInt("Gold", gold);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_LE(vfs.Syncs() - before, 3) << "flush of Gold " << gold;
  }
  EXPECT_TRUE(log.Captured().empty());
}

// A flush's commit is made durable by the checkpoint that follows it; when that cannot run (a
// second instance of the game holds its lock), the flush syncs the log itself.
TEST(SqliteStoreDiskWaits, AFlushWhoseCheckpointCannotRunSurvivesAPowerCut) {
  static powerloss::PowerLossVfs vfs("gd-busy-checkpoint");
  vfs.Wipe();
  testutil::TempDir dir;
  engine::Log log;
  log.SetCapture(true);
  {
    SqlitePreferences prefs(dir.Str(), log, vfs.Name());
    prefs.SetInt("Gold", 100);
    ASSERT_TRUE(prefs.Flush());
    vfs.refuseCheckpointLock = true;
    prefs.SetInt("Gold", 555);
    // The flush must still report success: the commit is in the log, and syncing that log takes
    // the place of the refused checkpoint.
    ASSERT_TRUE(prefs.Flush());
    // Armed while the store is still open, so nothing it writes on closing can rescue the value.
    vfs.ArmCut(0);  // the power goes as soon as the flush has returned
  }
  vfs.refuseCheckpointLock = false;
  vfs.Reboot(false);
  SqlitePreferences prefs(dir.Str(), log, vfs.Name());
  // 100 would mean that only the first, checkpointed flush had survived.
  EXPECT_EQ(prefs.GetInt("Gold"), 555);
}

TEST_F(SqliteStore, TheDirectoryAndItsFilesAreTheUsersAlone) {
  const fs::perms file = fs::perms::owner_read | fs::perms::owner_write;
  {
    SqlitePreferences p((dir_ / "new").string(), log_);
    p.SetInt("a", 1);
    ASSERT_TRUE(p.Flush());
    EXPECT_EQ(ModeOf(dir_ / "new"), fs::perms::owner_all);
    EXPECT_EQ(ModeOf(dir_ / "new" / SqlitePreferences::FILE_NAME), file);
    // SQLite normally removes these files when the last connection closes, so they are looked at
    // while the store is open.
    for (const char* companion : {"-wal", "-shm"}) {
      const fs::path c = dir_ / "new" / (std::string(SqlitePreferences::FILE_NAME) + companion);
      if (fs::exists(c)) {
        EXPECT_EQ(ModeOf(c), file) << c;
      }
    }
  }
  // A store left world-readable by an earlier version is tightened.
  fs::permissions(dir_ / "new", fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                    fs::perms::others_read | fs::perms::others_exec);
  fs::permissions(dir_ / "new" / SqlitePreferences::FILE_NAME,
                  file | fs::perms::group_read | fs::perms::others_read);
  // Opening alone must bring the directory from 0755 to 0700 and the file from 0644 to 0600, with
  // no write in between.
  SqlitePreferences p((dir_ / "new").string(), log_);
  EXPECT_EQ(p.GetInt("a"), 1);
  EXPECT_EQ(ModeOf(dir_ / "new"), fs::perms::owner_all);
  EXPECT_EQ(ModeOf(dir_ / "new" / SqlitePreferences::FILE_NAME), file);
  EXPECT_TRUE(Errors().empty());
}

}  // namespace
