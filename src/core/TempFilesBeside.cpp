#include "core/TempFilesBeside.h"

#include <QFile>
#include <atomic>
#include <cstring>

#include <sqlite3.h>

#include "core/DurableFiles.h"

namespace {
// Room for a temporary file's name, kept after the default file's own data
// for as long as the file is open (the default file may keep a pointer to it).
constexpr int kNameRoom = 1024;
}  // namespace

// The default VFS with its own open of temporary files.
struct TempFilesBeside::Vfs {
  sqlite3_vfs vfs{};
  sqlite3_vfs* base = nullptr;
  QString beside;
  QByteArray name;
  bool registered = false;

  static int Open(sqlite3_vfs* self, const char* name, sqlite3_file* file, int flags, int* outFlags) {
    auto* v = static_cast<Vfs*>(self->pAppData);
    if (name) return v->base->xOpen(v->base, name, file, flags, outFlags);
    // A temporary file: the library asks for a new one, deleted on close.
    const QByteArray path = QFile::encodeName(DurableFiles::PartBeside(v->beside));
    if (path.size() + 2 > kNameRoom) return v->base->xOpen(v->base, nullptr, file, flags, outFlags);
    char* room = reinterpret_cast<char*>(file) + v->base->szOsFile;
    std::memcpy(room, path.constData(), size_t(path.size()));
    // Twice ended, as the library's own temporary names are (it may look
    // for URI parameters after the name).
    room[path.size()] = room[path.size() + 1] = '\0';
    return v->base->xOpen(v->base, room, file, flags, outFlags);
  }
};

TempFilesBeside::TempFilesBeside(const QString& file) : vfs_(std::make_unique<Vfs>()) {
  sqlite3_vfs* base = sqlite3_vfs_find(nullptr);
  if (!base) return;
  static std::atomic<int> serial{0};
  vfs_->base = base;
  vfs_->beside = file;
  vfs_->name = QByteArrayLiteral("tarnwick-beside-") + QByteArray::number(++serial);
  vfs_->vfs = *base;
  vfs_->vfs.pNext = nullptr;
  vfs_->vfs.zName = vfs_->name.constData();
  vfs_->vfs.szOsFile = base->szOsFile + kNameRoom;
  vfs_->vfs.xOpen = &Vfs::Open;
  // Only the open reads it; the default VFS's own calls get the default VFS.
  vfs_->vfs.pAppData = vfs_.get();
  vfs_->registered = sqlite3_vfs_register(&vfs_->vfs, 0) == SQLITE_OK;
}

TempFilesBeside::~TempFilesBeside() {
  if (vfs_->registered) sqlite3_vfs_unregister(&vfs_->vfs);
}

const QByteArray& TempFilesBeside::VfsName() const {
  static const QByteArray none;
  return vfs_->registered ? vfs_->name : none;
}
