/*
 * Puts a VFS in front of SQLite's default one that passes every call on and logs what happens to
 * database, journal and WAL files. For each path it keeps the content the last sync made durable
 * and the operations made since. Moments are copies of that whole state, taken at syncs while
 * noting is on or on request. WriteImage later turns a moment into the files that a power cut
 * could have left there. One mutex guards the log, as connections may work on several threads.
 */
#include "PowerLossVfs.h"

#include <sqlcipher/sqlite3.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>
#include <random>

namespace {

// The unit in which a cut keeps or loses parts of a write.
constexpr qint64 kSector = 512;

// What SQLite holds for each open file: our header, then the real file.
struct File {
  // Must stay the first member: SQLite hands back a pointer to it, and Of casts that pointer to
  // the whole struct.
  sqlite3_file base;
  // Points into the same block of memory, right behind this struct.
  sqlite3_file* real;
  PowerLossVfs* owner;
  QString* path;  // null: a file that no power cut keeps (temporary ones)
};

File* Of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
sqlite3_file* Real(sqlite3_file* f) { return Of(f)->real; }
const sqlite3_io_methods& RealMethods(sqlite3_file* f) { return *Real(f)->pMethods; }
PowerLossVfs* Owner(sqlite3_vfs* vfs) { return static_cast<PowerLossVfs*>(vfs->pAppData); }
sqlite3_vfs* RealVfs(sqlite3_vfs* vfs) { return Owner(vfs)->Real(); }

// ---- The file's methods

int Close(sqlite3_file* f) {
  const int rc = RealMethods(f).xClose(Real(f));
  // SQLite frees the block without running a destructor, so the string is deleted by hand. The log
  // for the path stays and goes on when the file is opened again.
  delete Of(f)->path;
  Of(f)->path = nullptr;
  return rc;
}
int Read(sqlite3_file* f, void* buffer, int n, sqlite3_int64 offset) {
  return RealMethods(f).xRead(Real(f), buffer, n, offset);
}
int Write(sqlite3_file* f, const void* buffer, int n, sqlite3_int64 offset) {
  // Logged only once the real write has succeeded, and with a copy of the bytes, as the buffer
  // belongs to SQLite and may be reused after the call.
  const int rc = RealMethods(f).xWrite(Real(f), buffer, n, offset);
  if (rc == SQLITE_OK && Of(f)->path)
    Of(f)->owner->Record(*Of(f)->path,
                         {PowerLossVfs::Op::Write, offset, QByteArray(static_cast<const char*>(buffer), n), 0});
  return rc;
}
int Truncate(sqlite3_file* f, sqlite3_int64 size) {
  const int rc = RealMethods(f).xTruncate(Real(f), size);
  // The new size travels in the operation's offset field.
  if (rc == SQLITE_OK && Of(f)->path) Of(f)->owner->Record(*Of(f)->path, {PowerLossVfs::Op::Truncate, size, {}, 0});
  return rc;
}
int Sync(sqlite3_file* f, int flags) {
  // Before the real sync, so that a moment noted here still has this file's writes as unsynced;
  // only a sync that succeeded makes them durable below.
  if (Of(f)->path) Of(f)->owner->Syncing();
  const int rc = RealMethods(f).xSync(Real(f), flags);
  if (rc == SQLITE_OK && Of(f)->path) Of(f)->owner->Synced(*Of(f)->path);
  return rc;
}
int FileSize(sqlite3_file* f, sqlite3_int64* size) { return RealMethods(f).xFileSize(Real(f), size); }
int Lock(sqlite3_file* f, int level) { return RealMethods(f).xLock(Real(f), level); }
int Unlock(sqlite3_file* f, int level) { return RealMethods(f).xUnlock(Real(f), level); }
int CheckReservedLock(sqlite3_file* f, int* out) { return RealMethods(f).xCheckReservedLock(Real(f), out); }
int FileControl(sqlite3_file* f, int op, void* arg) { return RealMethods(f).xFileControl(Real(f), op, arg); }
int SectorSize(sqlite3_file* f) { return RealMethods(f).xSectorSize(Real(f)); }
int DeviceCharacteristics(sqlite3_file* f) { return RealMethods(f).xDeviceCharacteristics(Real(f)); }
// The WAL index in shared memory is passed through and not logged: SQLite can rebuild it from the
// WAL.
int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
  return RealMethods(f).xShmMap(Real(f), region, size, extend, out);
}
int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
  return RealMethods(f).xShmLock(Real(f), offset, n, flags);
}
void ShmBarrier(sqlite3_file* f) { RealMethods(f).xShmBarrier(Real(f)); }
int ShmUnmap(sqlite3_file* f, int deleteFlag) { return RealMethods(f).xShmUnmap(Real(f), deleteFlag); }
int Fetch(sqlite3_file* f, sqlite3_int64 offset, int n, void** out) {
  // The method table below claims version 3, but a real file of a lower version has no xFetch to
  // call. A null pointer with SQLITE_OK makes SQLite read through xRead instead.
  if (RealMethods(f).iVersion < 3) {
    *out = nullptr;
    return SQLITE_OK;
  }
  return RealMethods(f).xFetch(Real(f), offset, n, out);
}
int Unfetch(sqlite3_file* f, sqlite3_int64 offset, void* p) {
  return RealMethods(f).iVersion < 3 ? SQLITE_OK : RealMethods(f).xUnfetch(Real(f), offset, p);
}

const sqlite3_io_methods kMethods = {3,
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
                                     Fetch,
                                     Unfetch};

// Opening and deleting must both use this form of the name, because it is the key under which a
// file's log is found.
QString FullPath(const char* name) { return QFileInfo(QString::fromUtf8(name)).absoluteFilePath(); }

// ---- The VFS's own functions

int Open(sqlite3_vfs* vfs, const char* name, sqlite3_file* f, int flags, int* outFlags) {
  File* file = Of(f);
  // The room behind the header exists because the constructor adds the real VFS's file size to
  // szOsFile.
  file->real = reinterpret_cast<sqlite3_file*>(file + 1);
  file->owner = Owner(vfs);
  file->path = nullptr;
  // The files a power cut keeps; temporary ones are gone after it anyway.
  const bool kept = name && (flags & (SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_WAL));
  const QString path = kept ? FullPath(name) : QString();
  // Asked before the real open, which may create the file.
  const bool existed = kept && QFileInfo::exists(path);
  const int rc = RealVfs(vfs)->xOpen(RealVfs(vfs), name, file->real, flags, outFlags);
  // A real file that asks for its close gets it, also after a failed open.
  file->base.pMethods = file->real->pMethods ? &kMethods : nullptr;
  if (rc == SQLITE_OK && kept) {
    file->path = new QString(path);
    file->owner->Opened(path, existed);
  }
  return rc;
}
int Delete(sqlite3_vfs* vfs, const char* name, int syncDir) {
  const int rc = RealVfs(vfs)->xDelete(RealVfs(vfs), name, syncDir);
  // With syncDir set the deletion is durable at once; without it, a power cut may still bring the
  // file back.
  if (rc == SQLITE_OK) Owner(vfs)->Deleted(FullPath(name), syncDir != 0);
  return rc;
}
int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealVfs(vfs)->xAccess(RealVfs(vfs), name, flags, out);
}
int FullPathname(sqlite3_vfs* vfs, const char* name, int n, char* out) {
  return RealVfs(vfs)->xFullPathname(RealVfs(vfs), name, n, out);
}
void* DlOpen(sqlite3_vfs* vfs, const char* name) { return RealVfs(vfs)->xDlOpen(RealVfs(vfs), name); }
void DlError(sqlite3_vfs* vfs, int n, char* out) { RealVfs(vfs)->xDlError(RealVfs(vfs), n, out); }
void (*DlSym(sqlite3_vfs* vfs, void* handle, const char* symbol))(void) {
  return RealVfs(vfs)->xDlSym(RealVfs(vfs), handle, symbol);
}
void DlClose(sqlite3_vfs* vfs, void* handle) { RealVfs(vfs)->xDlClose(RealVfs(vfs), handle); }
int Randomness(sqlite3_vfs* vfs, int n, char* out) { return RealVfs(vfs)->xRandomness(RealVfs(vfs), n, out); }
int Sleep(sqlite3_vfs* vfs, int micros) { return RealVfs(vfs)->xSleep(RealVfs(vfs), micros); }
int CurrentTime(sqlite3_vfs* vfs, double* out) { return RealVfs(vfs)->xCurrentTime(RealVfs(vfs), out); }
int GetLastError(sqlite3_vfs* vfs, int n, char* out) { return RealVfs(vfs)->xGetLastError(RealVfs(vfs), n, out); }
int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealVfs(vfs)->xCurrentTimeInt64(RealVfs(vfs), out);
}
int SetSystemCall(sqlite3_vfs* vfs, const char* name, sqlite3_syscall_ptr call) {
  return RealVfs(vfs)->xSetSystemCall(RealVfs(vfs), name, call);
}
sqlite3_syscall_ptr GetSystemCall(sqlite3_vfs* vfs, const char* name) {
  return RealVfs(vfs)->xGetSystemCall(RealVfs(vfs), name);
}
const char* NextSystemCall(sqlite3_vfs* vfs, const char* name) {
  return RealVfs(vfs)->xNextSystemCall(RealVfs(vfs), name);
}

// Writes bytes at offset; a gap before them holds what a grown file holds
// where nothing was written: zeros, or garbage after a power cut.
void Put(QByteArray& content, qint64 offset, QByteArrayView bytes, std::mt19937* garbage) {
  // Resizing leaves the new bytes undefined, so the gap is filled by hand. With 512 bytes held and
  // a write at 1024, bytes 512 to 1023 are filled.
  if (offset > content.size()) {
    const qint64 from = content.size();
    content.resize(offset);
    for (qint64 i = from; i < offset; ++i) content[i] = garbage ? char((*garbage)() & 0xff) : '\0';
  }
  if (offset + bytes.size() > content.size()) content.resize(offset + bytes.size());
  std::copy(bytes.begin(), bytes.end(), content.begin() + offset);
}

}  // namespace

// The default VFS is looked up before this one is registered; afterwards the lookup would find
// this one.
PowerLossVfs::PowerLossVfs() : real_(sqlite3_vfs_find(nullptr)), vfs_(std::make_unique<sqlite3_vfs>()) {
  sqlite3_vfs& v = *vfs_;
  v = sqlite3_vfs{};
  // Capped at 3, the last version whose functions are filled in here. With a lower version SQLite
  // leaves the later functions alone, so they are not forwarded to a VFS that lacks them.
  v.iVersion = std::min(real_->iVersion, 3);
  v.szOsFile = static_cast<int>(sizeof(File)) + real_->szOsFile;
  v.mxPathname = real_->mxPathname;
  v.zName = "tarnwick-power-loss";
  // Owner finds its way back to this object through this pointer.
  v.pAppData = this;
  v.xOpen = Open;
  v.xDelete = Delete;
  v.xAccess = Access;
  v.xFullPathname = FullPathname;
  v.xDlOpen = DlOpen;
  v.xDlError = DlError;
  v.xDlSym = DlSym;
  v.xDlClose = DlClose;
  v.xRandomness = Randomness;
  v.xSleep = Sleep;
  v.xCurrentTime = CurrentTime;
  v.xGetLastError = GetLastError;
  v.xCurrentTimeInt64 = CurrentTimeInt64;
  v.xSetSystemCall = SetSystemCall;
  v.xGetSystemCall = GetSystemCall;
  v.xNextSystemCall = NextSystemCall;
  // Registered as the default, so connections opened from now on without a named VFS are logged;
  // those already open are not.
  registered_ = sqlite3_vfs_register(vfs_.get(), 1) == SQLITE_OK;
}

PowerLossVfs::~PowerLossVfs() { Detach(); }

// Makes the real VFS the default again; a second call does nothing. Files already open still point
// at this object, so their connections must be closed before it is destroyed.
void PowerLossVfs::Detach() {
  if (!registered_) return;
  sqlite3_vfs_unregister(vfs_.get());
  sqlite3_vfs_register(real_, 1);
  registered_ = false;
}

void PowerLossVfs::StartNoting() {
  std::lock_guard<std::mutex> lock(mutex_);
  noting_ = true;
}

void PowerLossVfs::StopNoting() {
  std::lock_guard<std::mutex> lock(mutex_);
  noting_ = false;
}

void PowerLossVfs::NoteMoment() {
  std::lock_guard<std::mutex> lock(mutex_);
  // Copies the state of every file, so later writes and syncs leave the moment as it was.
  moments_.push_back({files_});
}

int PowerLossVfs::Moments() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int>(moments_.size());
}

void PowerLossVfs::Opened(const QString& path, bool existedBefore) {
  std::lock_guard<std::mutex> lock(mutex_);
  // A path already known keeps its log. Reading the file anew when a second connection opens it
  // would count its unsynced writes as durable.
  if (files_.count(path)) return;
  // What was on the disk before is taken as synced.
  FileState& state = files_[path];
  state.syncedExists = existedBefore;
  if (existedBefore) {
    QFile f(path);
    if (f.open(QIODevice::ReadOnly)) state.synced = f.readAll();
  }
}

void PowerLossVfs::Record(const QString& path, Op op) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  // One counter runs over all files, which lets WriteImage find the last write among them.
  op.sequence = ++sequence_;
  it->second.since.push_back(std::move(op));
}

void PowerLossVfs::Syncing() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (noting_) moments_.push_back({files_});
}

void PowerLossVfs::Synced(const QString& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  // A journaling file system commits its folder changes in order: a sync of
  // any file makes the deletions before it last.
  for (auto& [other, state] : files_) {
    // The search runs backwards and so finds the last deletion. Its base() is the element after
    // it, so the erase takes the deletion and everything before: of write, delete, write only the
    // second write stays.
    const auto deletion =
        std::find_if(state.since.rbegin(), state.since.rend(), [](const Op& op) { return op.kind == Op::Delete; });
    if (deletion == state.since.rend()) continue;
    state.syncedExists = false;
    state.synced.clear();
    state.since.erase(state.since.begin(), deletion.base());
  }
  // This file went through the loop as well, so what is left in its log came after its last
  // deletion. It is replayed in order onto the synced content.
  FileState& state = it->second;
  // The file's own entry in its folder is synced at its first sync too.
  for (const Op& op : state.since) {
    if (op.kind == Op::Write) {
      Put(state.synced, op.offset, op.data, nullptr);
    } else if (op.kind == Op::Truncate) {
      state.synced.truncate(op.offset);
    } else {
      state.synced.clear();
    }
  }
  state.syncedExists = true;
  state.since.clear();
}

void PowerLossVfs::Deleted(const QString& path, bool durable) {
  std::lock_guard<std::mutex> lock(mutex_);
  const auto it = files_.find(path);
  if (it == files_.end()) return;
  if (durable) {
    // The entry itself stays in the map, so writes to a file created again under this name are
    // still logged.
    it->second = FileState();
    return;
  }
  it->second.since.push_back({Op::Delete, 0, {}, ++sequence_});
}

// Rebuilds each file from its synced content and then applies the later operations as the cut
// allows. The same moment, cut and seed give the same image, so a failing case can be repeated.
void PowerLossVfs::WriteImage(int moment, Cut cut, unsigned seed, const QString& folder) const {
  std::lock_guard<std::mutex> lock(mutex_);
  const Moment& m = moments_.at(static_cast<size_t>(moment));
  std::mt19937 random(seed);
  // Taken over all files, so at most one write of the whole moment is torn.
  qint64 lastWrite = -1;
  for (const auto& [path, state] : m.files)
    for (const Op& op : state.since)
      if (op.kind == Op::Write) lastWrite = std::max(lastWrite, op.sequence);
  auto chance = [&] { return (random() & 1) != 0; };
  for (const auto& [path, state] : m.files) {
    bool exists = state.syncedExists;
    QByteArray content = state.synced;
    for (const Op& op : state.since) {
      // This cut keeps the synced content alone.
      if (cut == Cut::NoUnsyncedWrite) break;
      const bool some = cut == Cut::RandomSectors;
      if (op.kind == Op::Truncate) {
        // Under random sectors a coin decides whether the truncation reached the disk; under the
        // other cuts it did.
        if (!some || chance()) content.truncate(op.offset);
      } else if (op.kind == Op::Delete) {
        if (!some || chance()) {
          exists = false;
          content.clear();
        }
      } else if (cut == Cut::RandomSectors) {
        // Each sector the write touched holds the old or the new bytes.
        for (qint64 at = op.offset; at < op.offset + op.data.size();) {
          // The piece ends at the next sector border or at the write's end. A write of 1000 bytes
          // at 700 falls into 700 to 1024, 1024 to 1536 and 1536 to 1700, each with its own coin.
          const qint64 end = std::min<qint64>((at / kSector + 1) * kSector, op.offset + op.data.size());
          if (chance()) {
            // When an earlier sector was lost and the file is too short, the gap before this one
            // gets garbage rather than zeros.
            Put(content, at, QByteArrayView(op.data).sliced(at - op.offset, end - at), &random);
            exists = true;
          }
          at = end;
        }
      } else {
        // A torn write is cut at a whole sector if it has at least two: 4096 bytes leave 2048,
        // 1500 leave 512. A shorter one is halved, so 24 bytes leave 12.
        qint64 n = op.data.size();
        // The write under way when the power went: its first half only.
        if (cut == Cut::LastWriteTorn && op.sequence == lastWrite)
          n = n >= 2 * kSector ? n / 2 / kSector * kSector : n / 2;
        Put(content, op.offset, QByteArrayView(op.data).first(n), nullptr);
        exists = true;
      }
    }
    // A file that was deleted, or whose creation never reached the disk, is left out of the
    // folder.
    if (!exists) continue;
    // Only the file name is kept, so the logged files need distinct names, and the folder should
    // hold none of them yet: NewOnly refuses to overwrite.
    QFile out(QDir(folder).filePath(QFileInfo(path).fileName()));
    if (out.open(QIODevice::WriteOnly | QIODevice::NewOnly)) out.write(content);
  }
}
