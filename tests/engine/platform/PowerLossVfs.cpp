/*
 * Plugs an in-memory file system into SQLite through tables of C callbacks and simulates a power
 * cut on it. SQLite enters through Open, which ties a handle to a File in the owner's map; the
 * other callbacks find their way back through that handle or through pAppData. Write, Truncate,
 * Sync and Delete first ask PowerFor, which counts them and may trigger the cut, while Read only
 * checks PowerOn. Write and Truncate leave undo records, Sync discards them, and Reboot applies
 * the remaining ones backwards. All handles must be closed before Reboot or Wipe.
 */
#include "PowerLossVfs.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <stdexcept>

#include <sqlite3.h>

namespace powerloss {

namespace {

// SQLite provides szOsFile raw bytes for a handle, so Open constructs this in place and Close runs
// the destructor by hand. The shared pointer keeps the contents alive for an open handle even
// after Delete has dropped the name from the map.
struct OpenFile {
  sqlite3_file base;  // first: SQLite sees this struct as a sqlite3_file
  PowerLossVfs* owner;
  std::shared_ptr<PowerLossVfs::File> file;
  std::string name;
  bool deleteOnClose;
};

OpenFile& Of(sqlite3_file* f) { return *reinterpret_cast<OpenFile*>(f); }
PowerLossVfs& Owner(sqlite3_vfs* vfs) { return *static_cast<PowerLossVfs*>(vfs->pAppData); }
sqlite3_vfs* DefaultVfs(sqlite3_vfs* vfs);

// Works with the power off too, because openFiles must fall to zero before Reboot accepts the
// files.
int Close(sqlite3_file* f) {
  OpenFile& o = Of(f);
  if (o.deleteOnClose) o.owner->files.erase(o.name);
  --o.owner->openFiles;
  o.~OpenFile();
  return SQLITE_OK;
}

int Read(sqlite3_file* f, void* buf, int amount, sqlite3_int64 offset) {
  OpenFile& o = Of(f);
  if (!o.owner->PowerOn()) return SQLITE_IOERR_READ;
  const std::vector<char>& data = o.file->data;
  const int64_t size = static_cast<int64_t>(data.size());
  // With 100 bytes stored, a read of 16 at offset 90 gets 10; an offset past the end gives a
  // negative difference, clamped to 0.
  const int64_t got = std::clamp<int64_t>(size - offset, 0, amount);
  if (got > 0) std::memcpy(buf, data.data() + offset, static_cast<size_t>(got));
  if (got < amount) {
    // SQLite requires the missing tail of a short read to be zeroed, so the buffer must not keep
    // stale bytes.
    std::memset(static_cast<char*>(buf) + got, 0, static_cast<size_t>(amount - got));
    return SQLITE_IOERR_SHORT_READ;
  }
  return SQLITE_OK;
}

// Resizes to newSize, remembering how to undo it and what the change overwrites from offset on.
void RecordChange(PowerLossVfs::File& file, int64_t offset, int64_t end) {
  PowerLossVfs::Undo undo;
  undo.offset = offset;
  undo.oldSize = static_cast<int64_t>(file.data.size());
  // Only bytes below the old size need saving: with 100 old bytes, a write over 90 to 106 keeps
  // 10, and oldSize alone undoes the growth.
  const int64_t keptEnd = std::min(end, undo.oldSize);
  if (keptEnd > offset) undo.before.assign(file.data.begin() + offset, file.data.begin() + keptEnd);
  file.unsynced.push_back(std::move(undo));
}

int Write(sqlite3_file* f, const void* buf, int amount, sqlite3_int64 offset) {
  OpenFile& o = Of(f);
  if (!o.owner->PowerFor()) return SQLITE_IOERR_WRITE;
  PowerLossVfs::File& file = *o.file;
  // Must come before the resize and the copy, while the old bytes and size are still there.
  RecordChange(file, offset, offset + amount);
  if (static_cast<int64_t>(file.data.size()) < offset + amount)
    file.data.resize(static_cast<size_t>(offset + amount));
  std::memcpy(file.data.data() + offset, buf, static_cast<size_t>(amount));
  file.hasLastWrite = true;
  file.lastWriteOffset = offset;
  file.lastWrite.assign(static_cast<const char*>(buf), static_cast<const char*>(buf) + amount);
  return SQLITE_OK;
}

int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  OpenFile& o = Of(f);
  if (!o.owner->PowerFor()) return SQLITE_IOERR_TRUNCATE;
  PowerLossVfs::File& file = *o.file;
  // A size at or above the current one changes nothing and leaves no undo record, though the call
  // has already counted as an operation.
  if (size < static_cast<int64_t>(file.data.size())) {
    RecordChange(file, size, static_cast<int64_t>(file.data.size()));
    file.data.resize(static_cast<size_t>(size));
  }
  return SQLITE_OK;
}

int Sync(sqlite3_file* f, int) {
  OpenFile& o = Of(f);
  if (!o.owner->PowerFor()) return SQLITE_IOERR_FSYNC;
  o.owner->CountSync();
  // Dropping the undo records is what makes the data durable. When the cut hits the sync itself,
  // the early return above keeps them, so Reboot still rolls everything back.
  o.file->unsynced.clear();
  o.file->hasLastWrite = false;
  return SQLITE_OK;
}

int FileSize(sqlite3_file* f, sqlite3_int64* size) {
  OpenFile& o = Of(f);
  if (!o.owner->PowerOn()) return SQLITE_IOERR_FSTAT;
  *size = static_cast<sqlite3_int64>(o.file->data.size());
  return SQLITE_OK;
}

int Lock(sqlite3_file*, int) { return SQLITE_OK; }
int Unlock(sqlite3_file*, int) { return SQLITE_OK; }
int CheckReservedLock(sqlite3_file*, int* out) {
  *out = 0;
  return SQLITE_OK;
}
int FileControl(sqlite3_file*, int, void*) { return SQLITE_NOTFOUND; }
int SectorSize(sqlite3_file*) { return 4096; }
// No promise of atomic or ordered writes: SQLite then takes every precaution it has.
int DeviceCharacteristics(sqlite3_file*) { return 0; }

int ShmMap(sqlite3_file* f, int region, int regionSize, int extend, void volatile** out) {
  OpenFile& o = Of(f);
  *out = nullptr;
  if (!o.owner->PowerOn()) return SQLITE_IOERR_SHMMAP;
  auto& shm = o.file->shm;
  if (static_cast<int>(shm.size()) <= region) {
    // A missing region that SQLite does not ask to create is no error: the null result tells it
    // the region does not exist yet.
    if (!extend) return SQLITE_OK;
    shm.resize(static_cast<size_t>(region) + 1);
  }
  // An inner buffer never moves once made, however the list of regions grows.
  if (shm[static_cast<size_t>(region)].empty())
    shm[static_cast<size_t>(region)].assign(static_cast<size_t>(regionSize), 0);
  *out = shm[static_cast<size_t>(region)].data();
  return SQLITE_OK;
}
int ShmLock(sqlite3_file* f, int offset, int, int flags) {
  // Lock 1 of the shared memory is the write-ahead log's checkpoint lock.
  constexpr int CHECKPOINT_LOCK = 1;
  // Shared locks and unlocks pass even while refuseCheckpointLock is set.
  const bool exclusiveLock = (flags & SQLITE_SHM_LOCK) && (flags & SQLITE_SHM_EXCLUSIVE);
  if (exclusiveLock && offset == CHECKPOINT_LOCK && Of(f).owner->refuseCheckpointLock) return SQLITE_BUSY;
  return SQLITE_OK;
}
void ShmBarrier(sqlite3_file*) { __atomic_thread_fence(__ATOMIC_SEQ_CST); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) {
  if (deleteFlag) Of(f).file->shm.clear();
  return SQLITE_OK;
}

// Version 2 of this table adds the shared-memory calls that write-ahead logging needs. The two
// null slots at the end belong to version 3, so SQLite does not call them.
const sqlite3_io_methods IO_METHODS = {
    2,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    nullptr,
    nullptr,
};

int Open(sqlite3_vfs* vfs, const char* zName, sqlite3_file* f, int flags, int* outFlags) {
  PowerLossVfs& owner = Owner(vfs);
  // SQLite calls xClose after a failed open if pMethods is set, so it must stay null until the
  // handle is really constructed.
  f->pMethods = nullptr;
  if (!owner.PowerOn()) return SQLITE_CANTOPEN;
  static int temporaries = 0;
  // SQLite passes a null name for temporary files; the counter gives each its own map entry.
  std::string name = zName ? zName : "temporary-" + std::to_string(++temporaries);
  auto it = owner.files.find(name);
  if (it == owner.files.end()) {
    if (!(flags & SQLITE_OPEN_CREATE)) return SQLITE_CANTOPEN;
    it = owner.files.emplace(name, std::make_shared<PowerLossVfs::File>()).first;
  }
  new (f) OpenFile{{&IO_METHODS}, &owner, it->second, name, (flags & SQLITE_OPEN_DELETEONCLOSE) != 0};
  ++owner.openFiles;
  if (outFlags) *outFlags = flags;
  return SQLITE_OK;
}

int Delete(sqlite3_vfs* vfs, const char* zName, int) {
  PowerLossVfs& owner = Owner(vfs);
  // A deletion can meet the cut like a write, but one that succeeds leaves no undo record, so
  // Reboot does not bring the file back.
  if (!owner.PowerFor()) return SQLITE_IOERR_DELETE;
  return owner.files.erase(zName) ? SQLITE_OK : SQLITE_IOERR_DELETE_NOENT;
}

int Access(sqlite3_vfs* vfs, const char* zName, int flags, int* out) {
  PowerLossVfs& owner = Owner(vfs);
  auto it = owner.files.find(zName);
  // As on a real disk: an empty file counts as absent when only existence is asked.
  *out = it != owner.files.end() && (flags != SQLITE_ACCESS_EXISTS || !it->second->data.empty());
  return SQLITE_OK;
}

int FullPathname(sqlite3_vfs*, const char* zName, int nOut, char* zOut) {
  if (static_cast<int>(std::strlen(zName)) >= nOut) return SQLITE_CANTOPEN;
  std::strcpy(zOut, zName);
  return SQLITE_OK;
}

int Randomness(sqlite3_vfs* vfs, int n, char* out) {
  return DefaultVfs(vfs)->xRandomness(DefaultVfs(vfs), n, out);
}
int Sleep(sqlite3_vfs* vfs, int us) { return DefaultVfs(vfs)->xSleep(DefaultVfs(vfs), us); }
int CurrentTime(sqlite3_vfs* vfs, double* t) { return DefaultVfs(vfs)->xCurrentTime(DefaultVfs(vfs), t); }
int GetLastError(sqlite3_vfs*, int, char*) { return 0; }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* t) {
  return DefaultVfs(vfs)->xCurrentTimeInt64(DefaultVfs(vfs), t);
}

}  // namespace

// Defined here so that the header needs no SQLite types.
struct PowerLossVfs::Registration {
  sqlite3_vfs vfs{};
};

namespace {
sqlite3_vfs* DefaultVfs(sqlite3_vfs* vfs) { return static_cast<sqlite3_vfs*>(Owner(vfs).fallbackVfs); }
}  // namespace

PowerLossVfs::PowerLossVfs(std::string name)
    : name_(std::move(name)), registration_(std::make_unique<Registration>()) {
  sqlite3_initialize();
  fallbackVfs = sqlite3_vfs_find(nullptr);
  if (!fallbackVfs) throw std::runtime_error("no default SQLite VFS");
  sqlite3_vfs& v = registration_->vfs;
  v.iVersion = 2;
  v.szOsFile = sizeof(OpenFile);
  v.mxPathname = 1024;
  // SQLite keeps this pointer and the address of the table itself, so both must stay put until the
  // destructor unregisters them.
  v.zName = name_.c_str();
  v.pAppData = this;
  v.xOpen = Open;
  v.xDelete = Delete;
  v.xAccess = Access;
  v.xFullPathname = FullPathname;
  v.xRandomness = Randomness;
  v.xSleep = Sleep;
  v.xCurrentTime = CurrentTime;
  v.xGetLastError = GetLastError;
  v.xCurrentTimeInt64 = CurrentTimeInt64;
  if (sqlite3_vfs_register(&v, 0) != SQLITE_OK) throw std::runtime_error("cannot register the VFS " + name_);
}

PowerLossVfs::~PowerLossVfs() { sqlite3_vfs_unregister(&registration_->vfs); }

void PowerLossVfs::ArmCut(int64_t n) {
  countdown_ = n;
  operations_ = 0;
  syncs_ = 0;
}

// Cancels only a pending cut; power already lost stays off until Reboot or Wipe.
void PowerLossVfs::Disarm() { countdown_ = -1; }

// After ArmCut(2) two calls succeed, taking the countdown to 1 and then 0, and the third fails and
// cuts the power. That failing call is still counted in operations_, later ones are not. A
// countdown of -1 never reaches the cut.
bool PowerLossVfs::PowerFor() {
  if (cut_) return false;
  ++operations_;
  if (countdown_ == 0) {
    cut_ = true;
    return false;
  }
  if (countdown_ > 0) --countdown_;
  return true;
}

void PowerLossVfs::Reboot(bool tearLastWrite) {
  if (openFiles != 0) throw std::logic_error("power-loss VFS: reboot with files still open");
  for (auto& [name, file] : files) {
    std::vector<char>& data = file->data;
    // Newest first, since each record describes the file as it was just before its own change.
    // Growing first makes room for bytes a truncation removed; the final resize drops what a write
    // had appended.
    for (auto u = file->unsynced.rbegin(); u != file->unsynced.rend(); ++u) {
      data.resize(std::max(data.size(), static_cast<size_t>(u->oldSize)));
      if (!u->before.empty()) std::copy(u->before.begin(), u->before.end(), data.begin() + u->offset);
      data.resize(static_cast<size_t>(u->oldSize));
    }
    // Runs after the rollback, so the half write lands on the synced contents. For 4096 bytes at
    // offset 8192, the first 2048 are copied and a shorter file grows to 10240, with zeros filling
    // any gap.
    if (tearLastWrite && file->hasLastWrite) {
      const size_t half = file->lastWrite.size() / 2;
      const size_t end = static_cast<size_t>(file->lastWriteOffset) + half;
      if (half > 0 && data.size() < end) data.resize(end);
      std::copy(file->lastWrite.begin(), file->lastWrite.begin() + static_cast<std::ptrdiff_t>(half),
                data.begin() + file->lastWriteOffset);
    }
    file->unsynced.clear();
    file->hasLastWrite = false;
    file->lastWrite.clear();
    file->shm.clear();
  }
  cut_ = false;
  countdown_ = -1;
  operations_ = 0;
  syncs_ = 0;
}

void PowerLossVfs::Wipe() {
  if (openFiles != 0) throw std::logic_error("power-loss VFS: wipe with files still open");
  files.clear();
  cut_ = false;
  countdown_ = -1;
  operations_ = 0;
  syncs_ = 0;
}

}  // namespace powerloss
