/*
 * Replaces files by write, flush, rename and folder flush, in that order, so that a name does not
 * reach the disk ahead of its data. Copy runs the whole path: PartBeside names the partial file,
 * CopyToPart fills and flushes it, and Replace clears SQLite's leftovers, renames and flushes the
 * folder. Failures come back as false with a text in an optional error string. The one shared
 * state is StepHook, which Step calls between the stages.
 */
#include "core/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <QtEndian>
#include <cerrno>
#include <cstring>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace DurableFiles {

std::function<void(const char* step)> StepHook;

void Step(const char* step) {
  if (StepHook) StepHook(step);
}

namespace {

constexpr qint64 kBlock = 1 << 20;

void SetError(QString* error, const QString& text) {
  if (error) *error = text;
}

QString SystemError() { return QString::fromLocal8Bit(std::strerror(errno)); }

#ifndef Q_OS_WIN
// fsync of an open descriptor, retried when a signal interrupts it.
bool SyncDescriptor(int fd) {
  int rc;
  do {
    rc = ::fsync(fd);
  } while (rc != 0 && errno == EINTR);
  return rc == 0;
}
#endif

// Flushes an open file's data to the disk.
bool SyncOpenFile(QFile& file, QString* error) {
  // Qt's own buffer is emptied first, since the system can flush only what it has been given.
  if (!file.flush()) {
    SetError(error, file.errorString());
    return false;
  }
#ifdef Q_OS_WIN
  const HANDLE h = reinterpret_cast<HANDLE>(_get_osfhandle(file.handle()));
  if (h == INVALID_HANDLE_VALUE || !FlushFileBuffers(h)) {
    SetError(error, QStringLiteral("the file could not be flushed to the disk"));
    return false;
  }
#else
  if (!SyncDescriptor(file.handle())) {
    SetError(error, SystemError());
    return false;
  }
#endif
  return true;
}

}  // namespace

// The same folder keeps the rename within one file system, where it is atomic. The id is cut to 12
// hex digits, the length IsPartName expects: a.db becomes .a.db.0123456789ab.part.
QString PartBeside(const QString& target) {
  const QFileInfo info(target);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".") +
                                     QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part"));
}

bool IsPartName(const QString& fileName, QString* of) {
  // The greedy group keeps dots within the name: .a.db.0123456789ab.part gives a.db.
  static const QRegularExpression pattern(QStringLiteral("^\\.(.+)\\.[0-9a-f]{12}\\.part$"));
  const QRegularExpressionMatch m = pattern.match(fileName);
  if (!m.hasMatch()) return false;
  if (of) *of = m.captured(1);
  return true;
}

bool CopyToPart(const QString& source, const QString& part, QString* error) {
  QFile in(source);
  if (!in.open(QIODevice::ReadOnly)) {
    SetError(error, in.errorString());
    return false;
  }
  // Unbuffered, so that a full disk is reported by the write that meets it.
  QFile out(part);
  // NewOnly refuses a name already in use, and this return comes before fail exists, so another's
  // file is not removed.
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    SetError(error, out.errorString());
    return false;
  }
  auto fail = [&](const QString& why) {
    SetError(error, why);
    // Closed before it is removed, because Windows does not delete a file that is still open this
    // way.
    out.close();
    QFile::remove(part);
    return false;
  };
  bool first = true;
  for (;;) {
    const QByteArray block = in.read(kBlock);
    // An empty block is the end of the source or a read error; only in.error() tells which. An
    // empty source ends here at once and still gives a flushed, empty copy.
    if (block.isEmpty()) {
      if (in.error() != QFileDevice::NoError) return fail(in.errorString());
      break;
    }
    // A short write is followed by one that reports why.
    for (qint64 done = 0; done < block.size();) {
      const qint64 n = out.write(block.constData() + done, block.size() - done);
      if (n <= 0) return fail(out.errorString());
      done += n;
    }
    if (first) Step("copy written in part");
    first = false;
  }
  if (!SyncOpenFile(out, error)) return fail(error ? *error : QString());
  out.close();
  if (out.error() != QFileDevice::NoError) return fail(out.errorString());
  // Catches a source whose size changed while it was read.
  if (QFileInfo(part).size() != QFileInfo(source).size()) return fail(QStringLiteral("the copy is incomplete"));
  Step("copy flushed");
  return true;
}

bool SyncFile(const QString& path, QString* error) {
  QFile f(path);
  // Opened for writing though nothing is written: FlushFileBuffers needs a handle with write
  // access.
  if (!f.open(QIODevice::ReadWrite)) {
    SetError(error, f.errorString());
    return false;
  }
  return SyncOpenFile(f, error);
}

bool SyncFolder(const QString& folder, QString* error) {
#ifdef Q_OS_WIN
  // The folder entry is written through by the rename itself.
  Q_UNUSED(folder);
  Q_UNUSED(error);
  return true;
#else
  const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) {
    SetError(error, SystemError());
    return false;
  }
  const bool ok = SyncDescriptor(fd);
  // The message is taken before close, which may overwrite errno.
  if (!ok) SetError(error, SystemError());
  ::close(fd);
  return ok;
#endif
}

// Works from the top down by recursion: for /a/b/c with only /a there, it makes b and flushes /a,
// then makes c and flushes /a/b.
bool MakeFolder(const QString& folder, QString* error) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists()) {
    SetError(error, QStringLiteral("a file of that name is in the way"));
    return false;
  }
  const QString parent = info.absolutePath();
  // The root is its own parent, so the recursion ends here when even the root is missing.
  if (parent == info.absoluteFilePath()) {
    SetError(error, QStringLiteral("the folder does not exist"));
    return false;
  }
  if (!MakeFolder(parent, error)) return false;
  // A failed mkdir is no error when another process made the folder meanwhile; a fresh QFileInfo
  // looks again.
  if (!QDir(parent).mkdir(info.fileName()) && !QFileInfo(folder).isDir()) {
    SetError(error, QStringLiteral("the folder cannot be made in ") + QDir::toNativeSeparators(parent));
    return false;
  }
  if (!SyncFolder(parent, error)) return false;
  Step("folder made");
  return true;
}

namespace {

quint32 Word(const uchar* p, bool bigEndian) {
  return bigEndian ? qFromBigEndian<quint32>(p) : qFromLittleEndian<quint32>(p);
}

// The WAL's running checksum over data (a multiple of 8 bytes).
void Checksum(const uchar* data, qsizetype size, bool bigEndian, quint32& s1, quint32& s2) {
  // Both sums carry over from the call before and wrap at 32 bits by design. From 0 and 0, the
  // words 1 and 2 give s1 = 1 and s2 = 3; then 3 and 4 give s1 = 7 and s2 = 14.
  for (qsizetype i = 0; i + 8 <= size; i += 8) {
    s1 += Word(data + i, bigEndian) + s2;
    s2 += Word(data + i + 4, bigEndian) + s1;
  }
}

// The WAL holds a commit that an open would play: a frame that ends a
// transaction, belongs to this WAL (its salts are the header's) and is whole
// (its checksum and every one before it hold). Read as SQLite's recovery does.
bool WalHoldsCommit(QFile& wal) {
  const QByteArray header = wal.read(32);
  if (header.size() < 32) return false;
  const auto* h = reinterpret_cast<const uchar*>(header.constData());
  const quint32 magic = qFromBigEndian<quint32>(h);
  // The lowest bit of the magic number tells the byte order of the checksummed words, so it is
  // masked out here and read below. The header's fields and stored sums are big-endian either way.
  if ((magic & 0xFFFFFFFEu) != 0x377F0682u) return false;
  const bool bigEndian = (magic & 1u) != 0;
  const quint32 pageSize = qFromBigEndian<quint32>(h + 8);
  // A power of two shares no bit with the number below it: 4096 & 4095 is 0, while 1000 & 999 is
  // not.
  if (pageSize < 512 || pageSize > 65536 || (pageSize & (pageSize - 1)) != 0) return false;
  quint32 s1 = 0, s2 = 0;
  Checksum(h, 24, bigEndian, s1, s2);
  if (s1 != qFromBigEndian<quint32>(h + 24) || s2 != qFromBigEndian<quint32>(h + 28)) return false;
  for (;;) {
    const QByteArray frame = wal.read(24 + pageSize);
    if (frame.size() < static_cast<qsizetype>(24 + pageSize)) return false;
    const auto* f = reinterpret_cast<const uchar*>(frame.constData());
    // Frames left from before the WAL was restarted carry older salts, and page numbers start at
    // 1; either mismatch ends the part that recovery would play.
    if (std::memcmp(f + 8, h + 16, 8) != 0 || qFromBigEndian<quint32>(f) == 0) return false;
    // The sums go on from the previous frame and skip bytes 8 to 23, which hold the salts and the
    // sums themselves.
    Checksum(f, 8, bigEndian, s1, s2);
    Checksum(f + 24, pageSize, bigEndian, s1, s2);
    if (s1 != qFromBigEndian<quint32>(f + 16) || s2 != qFromBigEndian<quint32>(f + 20)) return false;
    // This field is the database's size in pages in a frame that commits and 0 in the others, so
    // the first such frame settles the answer.
    if (qFromBigEndian<quint32>(f + 4) != 0) return true;
  }
}

// A journal the next open rolls back into a file of that name: its header
// is written (it is blanked or emptied when the transaction ends) and the
// file it stands beside holds pages.
bool JournalIsHot(QFile& journal, const QString& database) {
  char first = 0;
  return journal.getChar(&first) && first != 0 && QFileInfo(database).size() > 0;
}

}  // namespace

bool ClearLeftovers(const QString& database) {
  const QString journalPath = database + QStringLiteral("-journal");
  const QString walPath = database + QStringLiteral("-wal");
  const QString shmPath = database + QStringLiteral("-shm");
  // One that cannot be read may hold anything.
  QFile journal(journalPath);
  // Journal and WAL are both examined before anything is removed, so a WAL with a commit also
  // keeps a blank journal in place.
  if (journal.exists() && (!journal.open(QIODevice::ReadOnly) || JournalIsHot(journal, database))) return false;
  QFile wal(walPath);
  if (wal.exists() && (!wal.open(QIODevice::ReadOnly) || WalHoldsCommit(wal))) return false;
  journal.close();
  wal.close();
  bool removed = false;
  for (const QString& path : {journalPath, walPath, shmPath}) {
    if (!QFileInfo::exists(path)) continue;
    if (!QFile::remove(path)) return false;
    removed = true;
  }
  if (removed) SyncFolder(QFileInfo(database).absolutePath(), nullptr);
  return true;
}

// The finished file must already be flushed, as CopyToPart leaves it. When the last folder flush
// fails the answer is false although the rename has taken place, so target then holds the new
// file.
bool Replace(const QString& finished, const QString& target, QString* error, bool* unplayed) {
  if (!ClearLeftovers(target)) {
    if (unplayed) *unplayed = true;
    SetError(error, QStringLiteral("the file was not closed properly"));
    return false;
  }
#ifdef Q_OS_WIN
  if (!MoveFileExW(reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(finished).utf16()),
                   reinterpret_cast<LPCWSTR>(QDir::toNativeSeparators(target).utf16()),
                   MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    SetError(error, QStringLiteral("the file could not be renamed (error %1)").arg(GetLastError()));
    return false;
  }
#else
  if (::rename(QFile::encodeName(finished).constData(), QFile::encodeName(target).constData()) != 0) {
    SetError(error, SystemError());
    return false;
  }
#endif
  Step("renamed into place");
  if (!SyncFolder(QFileInfo(target).absolutePath(), error)) return false;
  Step("folder flushed");
  return true;
}

bool CanWrite(const QString& path) {
#ifdef Q_OS_WIN
  return QFileInfo(path).isWritable();
#else
  // The effective user's right, which is the one that opening uses.
  return ::faccessat(AT_FDCWD, QFile::encodeName(path).constData(), W_OK, AT_EACCESS) == 0;
#endif
}

bool Copy(const QString& source, const QString& target, QString* error) {
  const QString part = PartBeside(target);
  if (!CopyToPart(source, part, error)) return false;
  // CopyToPart removes its own partial file when it fails; here the rename may not have happened,
  // so the part is removed by Copy.
  if (!Replace(part, target, error)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

}  // namespace DurableFiles
