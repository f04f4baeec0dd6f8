#pragma once
// Temporary files of a connection kept on the disk of a given file. The
// library keeps one folder for every connection's temporary files; a
// connection opened through VfsName() instead writes them beside the file,
// under a partial name (DurableFiles::PartBeside), so that a copy as large
// as the project (a Vacuum's) is written to the disk that holds it and a
// leftover is removed with the other partial files at the next start. The
// library unlinks each one as it opens it.

#include <QByteArray>
#include <QString>
#include <memory>

class TempFilesBeside {
 public:
  explicit TempFilesBeside(const QString& file);
  // Unregisters the name: every connection opened through it must be closed.
  ~TempFilesBeside();
  TempFilesBeside(const TempFilesBeside&) = delete;
  TempFilesBeside& operator=(const TempFilesBeside&) = delete;

  // The name to open connections with; empty when it could not be set up
  // (they then keep the library's folder).
  const QByteArray& VfsName() const;

  struct Vfs;

 private:
  std::unique_ptr<Vfs> vfs_;
};
