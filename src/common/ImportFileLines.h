#pragma once
// Reads an import file one line at a time, without holding the file in
// memory. Any line end (CRLF, LF, CR) ends a line; a leading byte-order
// mark is dropped; bytes that are not UTF-8 become replacement characters.
// A file that begins with a UTF-16 byte-order mark (what a spreadsheet's
// "Unicode text" save writes) is read as UTF-16. Any other file that holds
// a NUL byte is no text file: it does not open, and NotText says why.

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <optional>

class ImportFileLines {
 public:
  // The longest line handed out, far above any real download's. A longer
  // line is read past without being held whole, and comes out empty with
  // TooLong set.
  static constexpr qsizetype kMaxLineChars = 1048576;

  bool Open(const QString& path);
  // The next line without its line end; false at the end of the file or
  // after a read error (Failed then says so).
  bool ReadLine(QString& line);
  // The line just read was longer than kMaxLineChars.
  bool TooLong() const { return tooLong_; }
  bool Failed() const { return failed_; }
  // True after an Open that refused the file as not being text.
  bool NotText() const { return notText_; }
  void Close() { file_.close(); }

  // The lines after the first (a final line end adds none); 0 for a file
  // that is not text, which the import refuses with its own message; -1
  // when the file cannot be opened or read.
  static qint64 CountRecords(const QString& path);

 private:
  bool Fill();
  bool NextBytes(QByteArray& bytes);
  // Picks the decoding from the byte-order mark; false when the file is
  // not text or cannot be read.
  bool Sniff();

  QFile file_;
  QByteArray buffer_;  // UTF-8 bytes not yet handed out
  std::optional<QStringDecoder> utf16_;
  qsizetype pos_ = 0;
  bool eof_ = false;
  bool failed_ = false;
  bool notText_ = false;
  bool first_ = true;
  bool tooLong_ = false;
  bool overLong_ = false;      // the line being read has outgrown any line of kMaxLineChars
  bool skipLineFeed_ = false;  // a CR ended the last buffer; a LF after it belongs to it
};
