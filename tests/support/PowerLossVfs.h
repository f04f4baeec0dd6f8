#pragma once
// The disk under a power cut, for tests. While an object lives, an SQLite
// VFS of its own is the process's default: it passes every call to the VFS
// that was the default before, and keeps beside it, per file (database,
// rollback journal, WAL), the content as of the file's last sync and the
// writes, truncations and deletions since. At each sync (and when a test
// asks) it notes the moment; from a moment it builds the files a power cut
// then could have left:
//   - no write since each file's last sync;
//   - every write;
//   - a random (seeded) choice of the 512-byte sectors written since the
//     last sync, with garbage where a file grew into sectors never written;
//   - every write, the last one torn (only its first half written).
// A file first made since its last sync exists after the cut only when some
// of its writes do. A deletion lasts once SQLite syncs the folder for it, or
// at the next sync of any file (a journaling file system commits its folder
// changes in order); before that the file may come back. The shared-memory index of a WAL is not kept: SQLite
// builds it again from the WAL.

#include <QByteArray>
#include <QString>
#include <map>
#include <memory>
#include <mutex>
#include <vector>

struct sqlite3_vfs;

class PowerLossVfs {
 public:
  enum class Cut { NoUnsyncedWrite, EveryWrite, RandomSectors, LastWriteTorn };

  PowerLossVfs();
  ~PowerLossVfs();
  // Puts the previous default VFS back; the moments stay. No connection may
  // still use this VFS.
  void Detach();
  PowerLossVfs(const PowerLossVfs&) = delete;
  PowerLossVfs& operator=(const PowerLossVfs&) = delete;

  // Moments are noted at each sync between Start and Stop.
  void StartNoting();
  void StopNoting();
  // Notes the disk as it stands now.
  void NoteMoment();
  int Moments() const;

  // Writes into folder (which must exist and hold none of them) the files
  // that a cut at the moment leaves, under their own names. The seed picks
  // the sectors of RandomSectors and the garbage.
  void WriteImage(int moment, Cut cut, unsigned seed, const QString& folder) const;

  // ---- Called by the VFS's functions
  struct Op {
    enum Kind { Write, Truncate, Delete } kind;
    qint64 offset;  // Write: where; Truncate: the new size
    QByteArray data;
    qint64 sequence;  // the order of the writes of every file
  };
  struct FileState {
    bool syncedExists = false;
    QByteArray synced;
    std::vector<Op> since;
  };
  void Opened(const QString& path, bool existedBefore);
  void Record(const QString& path, Op op);
  void Syncing();  // before the sync: a moment, while noting
  void Synced(const QString& path);
  void Deleted(const QString& path, bool durable);
  sqlite3_vfs* Real() const { return real_; }

 private:
  struct Moment {
    std::map<QString, FileState> files;
  };
  mutable std::mutex mutex_;
  sqlite3_vfs* real_ = nullptr;
  std::unique_ptr<sqlite3_vfs> vfs_;
  std::map<QString, FileState> files_;  // by full path
  std::vector<Moment> moments_;
  qint64 sequence_ = 0;
  bool noting_ = false;
  bool registered_ = false;
};
