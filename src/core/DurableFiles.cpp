#include "core/DurableFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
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

QString PartBeside(const QString& target) {
  const QFileInfo info(target);
  return info.absoluteDir().filePath(QStringLiteral(".") + info.fileName() + QStringLiteral(".") +
                                     QUuid::createUuid().toString(QUuid::Id128).left(12) + QStringLiteral(".part"));
}

bool IsPartName(const QString& fileName, QString* of) {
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
  if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered)) {
    SetError(error, out.errorString());
    return false;
  }
  auto fail = [&](const QString& why) {
    SetError(error, why);
    out.close();
    QFile::remove(part);
    return false;
  };
  bool first = true;
  for (;;) {
    const QByteArray block = in.read(kBlock);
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
  if (QFileInfo(part).size() != QFileInfo(source).size()) return fail(QStringLiteral("the copy is incomplete"));
  Step("copy flushed");
  return true;
}

bool SyncFile(const QString& path, QString* error) {
  QFile f(path);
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
  if (!ok) SetError(error, SystemError());
  ::close(fd);
  return ok;
#endif
}

bool MakeFolder(const QString& folder, QString* error) {
  const QFileInfo info(folder);
  if (info.isDir()) return true;
  if (info.exists()) {
    SetError(error, QStringLiteral("a file of that name is in the way"));
    return false;
  }
  const QString parent = info.absolutePath();
  if (parent == info.absoluteFilePath()) {
    SetError(error, QStringLiteral("the folder does not exist"));
    return false;
  }
  if (!MakeFolder(parent, error)) return false;
  if (!QDir(parent).mkdir(info.fileName()) && !QFileInfo(folder).isDir()) {
    SetError(error, QStringLiteral("the folder cannot be made in ") + QDir::toNativeSeparators(parent));
    return false;
  }
  if (!SyncFolder(parent, error)) return false;
  Step("folder made");
  return true;
}

bool Replace(const QString& finished, const QString& target, QString* error) {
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
  if (!Replace(part, target, error)) {
    QFile::remove(part);
    return false;
  }
  return true;
}

}  // namespace DurableFiles
