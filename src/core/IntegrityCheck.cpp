#include "core/IntegrityCheck.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

#include <sqlite3.h>

#include "core/Database.h"
#include "core/DurableFiles.h"

namespace IntegrityCheck {

bool LeftOpen(const QString& path) {
  if (QFileInfo(OwedMarkOf(path)).isFile()) return true;
  // The close of the last connection folds the WAL in and removes it.
  if (QFileInfo(path + QStringLiteral("-wal")).isFile()) return true;
  // The rollback journal is emptied at every commit. One whose header is
  // still blank was never synced, so nothing of its transaction reached the
  // file (SQLite leaves it be); the header is written before the file is.
  QFile journal(path + QStringLiteral("-journal"));
  char first = 0;
  return journal.open(QIODevice::ReadOnly) && journal.getChar(&first) && first != 0;
}

QString OwedMarkOf(const QString& path) {
  const QFileInfo info(path);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".check"));
}

void MarkOwed(const QString& path) {
  QFile mark(OwedMarkOf(path));
  if (mark.exists() || !mark.open(QIODevice::WriteOnly)) return;
  mark.close();
  // Its name in the folder is what a power cut must not lose.
  DurableFiles::SyncFolder(QFileInfo(path).absolutePath(), nullptr);
}

void ClearOwed(const QString& path) { QFile::remove(OwedMarkOf(path)); }

QString FirstFault(Database& db, bool whole) {
  RowSetPtr check = db.Select(whole ? QStringLiteral("PRAGMA integrity_check") : QStringLiteral("PRAGMA quick_check"));
  if (check && check->RowCount() == 1 && check->ColumnAt(0).StringValue() == QLatin1String("ok")) return QString();
  for (int r = 0; check && r < check->RowCount(); ++r) {
    // A row may hold several lines under a heading of its own.
    for (const QString& line : check->At(r, 0).StringValue().split('\n', Qt::SkipEmptyParts)) {
      if (!line.startsWith(QLatin1String("***"))) return line;
    }
  }
  const QString error = db.ErrorMessage();
  return error.isEmpty() ? QStringLiteral("the check found faults") : error;
}

// The default VFS, whose files refuse every read once the check is asked to
// stop. The engine walks each b-tree of a check inside one step, which
// neither an interrupt nor a progress handler reaches; a refused read ends
// the walk of the tree and, the engine's count of faults run out, the rest.
struct FileCheck::ReadStop {
  struct File {
    sqlite3_file base;
    sqlite3_io_methods methods;
    FileCheck* check;
    sqlite3_file* Real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
  };
  // The library gives a file's room 8-byte aligned; the real file follows.
  static_assert(sizeof(File) % 8 == 0 && alignof(File) <= 8);

  sqlite3_vfs vfs{};
  sqlite3_vfs* base = nullptr;
  FileCheck* check = nullptr;
  QByteArray name;
  bool registered = false;

  static sqlite3_file* Real(sqlite3_file* f) { return reinterpret_cast<File*>(f)->Real(); }
  static int Close(sqlite3_file* f) { return Real(f)->pMethods->xClose(Real(f)); }
  static int Read(sqlite3_file* f, void* to, int n, sqlite3_int64 at) {
    FileCheck* check = reinterpret_cast<File*>(f)->check;
    if (check->Stopping()) return SQLITE_IOERR_READ;
    if (WhileRunning && check->part_.load() >= 0) {
      WhileRunning(*check, static_cast<Part>(check->part_.load()));
      if (check->Stopping()) return SQLITE_IOERR_READ;
    }
    return Real(f)->pMethods->xRead(Real(f), to, n, at);
  }
  static int Write(sqlite3_file* f, const void* from, int n, sqlite3_int64 at) {
    return Real(f)->pMethods->xWrite(Real(f), from, n, at);
  }
  static int Truncate(sqlite3_file* f, sqlite3_int64 size) { return Real(f)->pMethods->xTruncate(Real(f), size); }
  static int Sync(sqlite3_file* f, int flags) { return Real(f)->pMethods->xSync(Real(f), flags); }
  static int FileSize(sqlite3_file* f, sqlite3_int64* size) { return Real(f)->pMethods->xFileSize(Real(f), size); }
  static int Lock(sqlite3_file* f, int level) { return Real(f)->pMethods->xLock(Real(f), level); }
  static int Unlock(sqlite3_file* f, int level) { return Real(f)->pMethods->xUnlock(Real(f), level); }
  static int CheckReservedLock(sqlite3_file* f, int* out) {
    return Real(f)->pMethods->xCheckReservedLock(Real(f), out);
  }
  static int FileControl(sqlite3_file* f, int op, void* arg) {
    return Real(f)->pMethods->xFileControl(Real(f), op, arg);
  }
  static int SectorSize(sqlite3_file* f) { return Real(f)->pMethods->xSectorSize(Real(f)); }
  static int DeviceCharacteristics(sqlite3_file* f) { return Real(f)->pMethods->xDeviceCharacteristics(Real(f)); }
  static int ShmMap(sqlite3_file* f, int region, int size, int extend, void volatile** out) {
    return Real(f)->pMethods->xShmMap(Real(f), region, size, extend, out);
  }
  static int ShmLock(sqlite3_file* f, int offset, int n, int flags) {
    return Real(f)->pMethods->xShmLock(Real(f), offset, n, flags);
  }
  static void ShmBarrier(sqlite3_file* f) { Real(f)->pMethods->xShmBarrier(Real(f)); }
  static int ShmUnmap(sqlite3_file* f, int deleteFlag) { return Real(f)->pMethods->xShmUnmap(Real(f), deleteFlag); }
  static int Fetch(sqlite3_file* f, sqlite3_int64 at, int n, void** out) {
    return Real(f)->pMethods->xFetch(Real(f), at, n, out);
  }
  static int Unfetch(sqlite3_file* f, sqlite3_int64 at, void* page) {
    return Real(f)->pMethods->xUnfetch(Real(f), at, page);
  }

  static int Open(sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* v = static_cast<ReadStop*>(self->pAppData);
    auto* own = reinterpret_cast<File*>(file);
    own->base.pMethods = nullptr;
    own->check = v->check;
    const int rc = v->base->xOpen(v->base, name, own->Real(), flags, outFlags);
    const sqlite3_io_methods* real = own->Real()->pMethods;
    if (rc != SQLITE_OK || !real) return rc;
    own->methods = sqlite3_io_methods{std::min(real->iVersion, 3),
                                      &Close,
                                      &Read,
                                      &Write,
                                      &Truncate,
                                      &Sync,
                                      &FileSize,
                                      &Lock,
                                      &Unlock,
                                      &CheckReservedLock,
                                      &FileControl,
                                      &SectorSize,
                                      &DeviceCharacteristics,
                                      &ShmMap,
                                      &ShmLock,
                                      &ShmBarrier,
                                      &ShmUnmap,
                                      &Fetch,
                                      &Unfetch};
    own->base.pMethods = &own->methods;
    return rc;
  }

  explicit ReadStop(FileCheck* owner) : check(owner) {
    base = sqlite3_vfs_find(nullptr);
    if (!base) return;
    static std::atomic<int> serial{0};
    name = QByteArrayLiteral("tarnwick-check-") + QByteArray::number(++serial);
    vfs = *base;
    vfs.pNext = nullptr;
    vfs.zName = name.constData();
    vfs.szOsFile = int(sizeof(File)) + base->szOsFile;
    vfs.xOpen = &Open;
    // Only the open reads it; the default VFS's own calls get the default VFS.
    vfs.pAppData = this;
    registered = sqlite3_vfs_register(&vfs, 0) == SQLITE_OK;
  }
  ~ReadStop() {
    if (registered) sqlite3_vfs_unregister(&vfs);
  }
};

std::function<void(const FileCheck&, FileCheck::Part)> FileCheck::WhileRunning;

FileCheck::FileCheck(QObject* parent) : ConnectionBeside(parent), reads_(std::make_unique<ReadStop>(this)) {}

FileCheck::~FileCheck() { Stop(); }

bool FileCheck::Start(const QString& path, const QString& key) {
  if (isRunning()) return false;
  part_ = int(Part::Open);
  // The whole check probes every index for every row: once the file
  // outgrows the cache, nearly every probe is a read and a decryption.
  const qint64 fileKiB = (QFileInfo(path).size() + QFileInfo(path + QStringLiteral("-wal")).size()) / 1024 + 1;
  cacheKiB_ = std::clamp<qint64>(fileKiB, 2000, kMostCacheKiB);
  // The progress handler ends a statement's steps at a stop; the reads end
  // the walk of a b-tree.
  Setup setup;
  setup.vfs = reads_->registered ? reads_->name : QByteArray();
  setup.progressSteps = 100;
  // The key's derivation and the first read cost the window nothing.
  setup.openOnWorker = true;
  // A lock another connection holds for a moment (the window's first read
  // of a killed session's WAL rebuilds its index) is no damage: waited for.
  setup.waitWhenBusy = true;
  return Begin(path, key, setup);
}

void FileCheck::Body(Database& db) {
  part_ = -1;
  // Its page cache (up to kMostCacheKiB) is let go here, on the worker, not
  // by the close on the window's thread.
  struct LetGo {
    sqlite3* handle;
    ~LetGo() { sqlite3_db_release_memory(handle); }
  } letGo{db.Handle()};
  db.Execute(QStringLiteral("PRAGMA cache_size = -%1").arg(cacheKiB_));
  // Both parts read one snapshot.
  db.Execute(QStringLiteral("BEGIN"));
  part_ = int(Part::Pages);
  QString fault = FirstFault(db, false);
  part_ = -1;
  if (fault.isEmpty() && !Stopping()) {
    pagesRead_.store(Serial());
    Tell();
    // The pages are read again (the cache is dropped), so that the walk
    // of each b-tree meets a read, where a stop is seen, at every page.
    sqlite3_db_release_memory(db.Handle());
    part_ = int(Part::Whole);
    fault = FirstFault(db, true);
    part_ = -1;
  }
  const int code = db.LastError().IsError() ? db.LastError().code : SQLITE_CORRUPT;
  db.Execute(QStringLiteral("COMMIT"));
  if (Stopping()) return;
  if (!fault.isEmpty()) {
    Fail({code, fault});
    return;
  }
  // The WAL a killed session left (and what the window wrote since) is
  // copied into a sound file here, and emptied when no reader of the window
  // holds it, not by the window's switch back to its journal mode. It does
  // not wait for those readers.
  StopWaitingWhenBusy(db);
  CheckpointWal(db, Copy::Whole);
}

void FileCheck::Heard() {
  if (pagesRead_.load() != Serial() || pagesSaid_ == Serial()) return;
  pagesSaid_ = Serial();
  Q_EMIT PagesChecked();
}

bool WalIndexRead::Start(const QString& path, const QString& key) {
  said_ = false;
  Setup setup;
  setup.openOnWorker = true;
  return Begin(path, key, setup);
}

void WalIndexRead::Body(Database&) {
  // The open's first read has built the index.
  Tell();
  Await([] { return false; });
}

void WalIndexRead::Heard() {
  if (said_) return;
  said_ = true;
  Q_EMIT Read();
}

}  // namespace IntegrityCheck
