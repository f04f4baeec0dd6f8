#pragma once
// Reads an import file one line at a time, without holding the file in
// memory. Any line end (CRLF, LF, CR) ends a line; a leading byte-order
// mark is dropped; bytes that are not UTF-8 become replacement characters.

#include <QByteArray>
#include <QFile>
#include <QString>

class ImportFileLines {
 public:
  bool Open(const QString& path);
  // The next line without its line end; false at the end of the file or
  // after a read error (Failed then says so).
  bool ReadLine(QString& line);
  bool Failed() const { return failed_; }
  void Close() { file_.close(); }

  // The lines after the first (a final line end adds none); -1 when the
  // file cannot be opened or read.
  static qint64 CountRecords(const QString& path);

 private:
  bool Fill();
  bool NextBytes(QByteArray& bytes);

  QFile file_;
  QByteArray buffer_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool first_ = true;
  bool skipLineFeed_ = false;  // a CR ended the last buffer; a LF after it belongs to it
};
