#include "common/ImportFileLines.h"

#include <cstring>
#include <utility>

namespace {
constexpr qint64 kChunk = 1 << 16;
// No character takes more than four bytes of UTF-8: a line of more bytes
// than this is too long whatever it holds.
constexpr qsizetype kMaxLineBytes = 4 * ImportFileLines::kMaxLineChars;
}  // namespace

bool ImportFileLines::Open(const QString& path) {
  file_.close();
  file_.setFileName(path);
  buffer_.clear();
  pos_ = 0;
  eof_ = false;
  failed_ = false;
  notText_ = false;
  first_ = true;
  tooLong_ = false;
  overLong_ = false;
  skipLineFeed_ = false;
  utf16_.reset();
  if (!file_.open(QIODevice::ReadOnly)) {
    failed_ = true;
    return false;
  }
  if (!Sniff()) {
    file_.close();
    return false;
  }
  return true;
}

bool ImportFileLines::Sniff() {
  const QByteArray start = file_.peek(2);
  if (start == QByteArrayLiteral("\xFF\xFE")) {
    utf16_.emplace(QStringDecoder::Utf16LE);
    return true;
  }
  if (start == QByteArrayLiteral("\xFE\xFF")) {
    utf16_.emplace(QStringDecoder::Utf16BE);
    return true;
  }
  // The whole file before any line is handed out, so that nothing of a
  // binary file is stored.
  QByteArray chunk(kChunk, Qt::Uninitialized);
  for (;;) {
    const qint64 got = file_.read(chunk.data(), kChunk);
    if (got < 0) {
      failed_ = true;
      return false;
    }
    if (got == 0) break;
    if (std::memchr(chunk.constData(), 0, static_cast<size_t>(got))) {
      notText_ = true;
      return false;
    }
  }
  if (!file_.seek(0)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool ImportFileLines::Fill() {
  if (eof_ || failed_) return false;
  if (pos_ > 0) {
    buffer_.remove(0, pos_);
    pos_ = 0;
  }
  if (utf16_) {
    // Decoded to UTF-8 here, so that the line ends are found as in any file;
    // the decoder keeps a code unit or a surrogate pair split by the read.
    QByteArray raw(kChunk, Qt::Uninitialized);
    const qint64 got = file_.read(raw.data(), kChunk);
    if (got < 0) {
      failed_ = true;
      return false;
    }
    if (got == 0) {
      eof_ = true;
      return false;
    }
    buffer_ += QString((*utf16_)(QByteArrayView(raw.constData(), got))).toUtf8();
    return true;
  }
  const qsizetype old = buffer_.size();
  buffer_.resize(old + kChunk);
  const qint64 got = file_.read(buffer_.data() + old, kChunk);
  if (got < 0) {
    buffer_.resize(old);
    failed_ = true;
    return false;
  }
  buffer_.resize(old + got);
  if (got == 0) eof_ = true;
  return got > 0;
}

bool ImportFileLines::NextBytes(QByteArray& bytes) {
  qsizetype scanned = pos_;
  for (;;) {
    if (skipLineFeed_ && pos_ < buffer_.size()) {
      if (buffer_.at(pos_) == '\n') ++pos_;
      skipLineFeed_ = false;
      scanned = pos_;
    }
    const char* data = buffer_.constData();
    for (qsizetype i = scanned; i < buffer_.size(); ++i) {
      const char c = data[i];
      if (c != '\n' && c != '\r') continue;
      bytes = buffer_.mid(pos_, i - pos_);
      pos_ = i + 1;
      if (c == '\r') {
        if (pos_ < buffer_.size()) {
          if (buffer_.at(pos_) == '\n') ++pos_;
        } else {
          skipLineFeed_ = true;
        }
      }
      return true;
    }
    qsizetype done = buffer_.size() - pos_;  // already searched, kept by Fill
    if (done > kMaxLineBytes) {
      // What is read of an over-long line is let go; the search goes on for its end.
      overLong_ = true;
      pos_ = buffer_.size();
      done = 0;
    }
    if (!Fill()) {
      if (failed_) return false;
      if (pos_ < buffer_.size() || overLong_) {
        bytes = buffer_.mid(pos_);
        pos_ = buffer_.size();
        return true;
      }
      return false;
    }
    scanned = pos_ + done;
  }
}

bool ImportFileLines::ReadLine(QString& line) {
  QByteArray bytes;
  tooLong_ = false;
  if (!NextBytes(bytes)) return false;
  if (first_) {
    first_ = false;
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
  }
  tooLong_ = std::exchange(overLong_, false);
  if (!tooLong_) {
    line = QString::fromUtf8(bytes);
    tooLong_ = line.size() > kMaxLineChars;
  }
  if (tooLong_) line.clear();
  return true;
}

qint64 ImportFileLines::CountRecords(const QString& path) {
  ImportFileLines reader;
  if (!reader.Open(path)) return reader.NotText() ? 0 : -1;
  qint64 lines = 0;
  QString line;
  while (reader.ReadLine(line)) ++lines;
  if (reader.Failed()) return -1;
  return lines > 0 ? lines - 1 : 0;
}
