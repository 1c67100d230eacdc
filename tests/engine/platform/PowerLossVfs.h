#pragma once

// A SQLite VFS for power-cut trials. Files live in memory; every write and truncation since a
// file's last sync is remembered with what it overwrote, so that a simulated power cut can put
// each file back to what its last sync made durable. Randomness, sleep and the clock come from
// the default VFS.
//
// A trial arms a cut after a number of writes and syncs. At the cut the "machine" dies: that
// operation and every later one of any file fails with an I/O error, so the program under test
// runs on into errors and writes nothing more. Reboot() then drops every unsynced change,
// optionally tearing the last write (its first half of bytes reaches the disk, the rest does
// not), forgets the shared memory of the write-ahead log, and powers the files on again.
//
// Only one connection at a time is supported: locks are granted without a check (but for the
// checkpoint lock when refuseCheckpointLock is set).

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace powerloss {

class PowerLossVfs {
 public:
  // Registers the VFS under name (not as the default). One instance per name per process.
  explicit PowerLossVfs(std::string name);
  ~PowerLossVfs();
  PowerLossVfs(const PowerLossVfs&) = delete;
  PowerLossVfs& operator=(const PowerLossVfs&) = delete;

  const std::string& Name() const { return name_; }

  // The cut comes at the (n+1)-th write or sync from now: n = 0 cuts the very next one.
  void ArmCut(int64_t n);
  void Disarm();
  bool CutHappened() const { return cut_; }
  // Writes and syncs seen since the last ArmCut or Reboot (also while disarmed).
  int64_t Operations() const { return operations_; }
  // Syncs of any file since the last ArmCut, Reboot or Wipe: each one a wait for the disk.
  int64_t Syncs() const { return syncs_; }

  // Power comes back: every file is what its last sync left, the last unsynced write torn in
  // when tearLastWrite, and no shared memory survives. Open files must have been closed.
  void Reboot(bool tearLastWrite);
  // Forgets every file.
  void Wipe();

  // --- for the VFS callbacks ---
  struct Undo {
    int64_t offset = 0;
    std::vector<char> before;  // bytes the change overwrote (those below the old size)
    int64_t oldSize = 0;
  };
  struct File {
    std::vector<char> data;
    std::vector<Undo> unsynced;  // changes since the last sync, oldest first
    std::vector<std::vector<char>> shm;
    bool hasLastWrite = false;  // the newest unsynced write, kept for tearing
    int64_t lastWriteOffset = 0;
    std::vector<char> lastWrite;
  };
  std::map<std::string, std::shared_ptr<File>> files;
  int openFiles = 0;
  void* fallbackVfs = nullptr;  // the default VFS (a sqlite3_vfs), for time and randomness
  // True: the write-ahead log's checkpoint lock is refused, as when another connection holds it.
  bool refuseCheckpointLock = false;
  // Counts an operation; false when the power is (or now goes) off.
  bool PowerFor();
  bool PowerOn() const { return !cut_; }
  void CountSync() { ++syncs_; }

 private:
  std::string name_;
  struct Registration;
  std::unique_ptr<Registration> registration_;
  int64_t countdown_ = -1;  // operations left before the cut; -1: not armed
  int64_t operations_ = 0;
  int64_t syncs_ = 0;
  bool cut_ = false;
};

}  // namespace powerloss
