#include "import/gedcom/GedcomLines.h"

#include <QIODevice>
#include <cstring>

#include "common/TextUtilities.h"

namespace gedcom {

namespace {
char16_t AsciiLower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }

// Every line is classified, most of them twice: ASCII is compared here, and
// only a line with other characters where a tag stands goes the long way.
bool Begins(const QString& t, const char* prefix) {
  const QChar* d = t.constData();
  const qsizetype n = t.size();
  for (qsizetype i = 0; prefix[i]; ++i) {
    if (i >= n) return false;
    const char16_t c = d[i].unicode();
    if (c >= 0x80) return t.startsWith(QLatin1String(prefix), Qt::CaseInsensitive);
    if (AsciiLower(c) != AsciiLower(char16_t(uchar(prefix[i])))) return false;
  }
  return true;
}
bool Has(const QString& t, const char* part) { return t.contains(QLatin1String(part), Qt::CaseInsensitive); }
}  // namespace

int GetType(const QString& line) {
  const QString t = line.trimmed();
  if (Begins(t, "0 @F") && t.endsWith(QLatin1String("FAM"), Qt::CaseInsensitive)) return LineFamily;
  if ((Begins(t, "0 @I") || Begins(t, "0 @P") || Begins(t, "1 @P")) && Has(t, "INDI")) return LineIndividual;
  struct Rule {
    const char* prefix;
    int code;
  };
  static const Rule rules[] = {
      {"1 NAME", LineName},         {"2 NAME", LineName},         {"1 SEX", LineSex},
      {"2 SEX", LineSex},           {"1 BIRT", LineBirth},        {"1 DEAT", LineDeath},
      {"1 RESI", LineResidence},    {"2 BIRT", LineBirth},        {"2 DEAT", LineDeath},
      {"2 RESI", LineResidence},    {"1 HUSB @I", LineHusband},   {"1 HUSB @P", LineHusband},
      {"1 WIFE @I", LineWife},      {"1 WIFE @P", LineWife},      {"1 MARR", LineMarriage},
      {"1 CHIL @I", LineChild},     {"1 CHIL @P", LineChild},     {"2 DATE", LineDate},
      {"2 PLAC", LinePlace},        {"3 DATE", LineDate},         {"3 PLAC", LinePlace},
      {"2 GIVN", LineGivenName},    {"2 SURN", LineSurname},
  };
  for (const Rule& r : rules)
    if (Begins(t, r.prefix)) return r.code;
  return LineOther;
}

int LineLevel(const QString& line) {
  qsizetype i = 0;
  while (i < line.size() && line[i].isSpace()) ++i;
  int level = -1;
  for (; i < line.size() && line[i].unicode() >= '0' && line[i].unicode() <= '9'; ++i)
    level = level < 0 ? line[i].unicode() - '0' : std::min(99, level * 10 + (line[i].unicode() - '0'));
  return level;
}

namespace {
// Whether the bytes are well-formed UTF-8 (overlong forms and surrogates
// count as malformed).
bool ValidUtf8(const char* p, qsizetype n) {
  const auto* s = reinterpret_cast<const unsigned char*>(p);
  qsizetype i = 0;
  while (i < n) {
    const unsigned char c = s[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    int extra;
    unsigned min;
    unsigned cp;
    if ((c & 0xE0) == 0xC0) { extra = 1; min = 0x80; cp = c & 0x1F; }
    else if ((c & 0xF0) == 0xE0) { extra = 2; min = 0x800; cp = c & 0x0F; }
    else if ((c & 0xF8) == 0xF0) { extra = 3; min = 0x10000; cp = c & 0x07; }
    else return false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

class Filter {
 public:
  Filter(QIODevice* out, const std::function<void()>& pump) : out_(out), pump_(pump) {}
  FilterResult result;

  // One raw line without its line end. False stops the read.
  bool Line(const char* p, qsizetype n) {
    ++number_;
    if (number_ <= 8 && memchr(p, 0, size_t(n))) {
      result.status = FilterResult::NotUtf8;
      return false;
    }
    if (number_ == 1 && n >= 3 && memcmp(p, "\xEF\xBB\xBF", 3) == 0) {
      p += 3;
      n -= 3;
    }
    if (!ValidUtf8(p, n)) ++result.replacedLines;
    const QString line = QString::fromUtf8(p, n);
    if (pump_ && number_ % 4096 == 0) pump_();
    if (!result.versionFound) {
      if (Utilities::StartsWith(line, QStringLiteral("2 VERS 5.5.1"))) result.versionFound = true;
      return true;
    }
    int t = GetType(line);
    if (t == LineName || t == LineDate || t == LinePlace)
      if (Utilities::StartsWith(lastWritten_, QStringLiteral("1 CHIL"))) t = LineOther;
    if (t != LineOther) {
      if (out_) {
        QByteArray bytes = line.toUtf8();
        bytes.append('\n');
        if (out_->write(bytes) != bytes.size()) {
          result.status = FilterResult::WriteFailed;
          return false;
        }
      }
      result.lines.append(line);
      lastWritten_ = line;
      closer_ = false;
      return true;
    }
    const int level = LineLevel(line);
    if (level < 0) return true;
    if (closer_) {
      if (level < closerLevel_) {
        closerLevel_ = level;
        result.lines.last() = QString::number(level) + QStringLiteral(" _");
      }
    } else {
      closer_ = true;
      closerLevel_ = level;
      result.lines.append(QString::number(level) + QStringLiteral(" _"));
    }
    return true;
  }

 private:
  QIODevice* out_;
  const std::function<void()>& pump_;
  qint64 number_ = 0;
  QString lastWritten_;
  bool closer_ = false;
  int closerLevel_ = 0;
};
}  // namespace

FilterResult FilterGedcom(QIODevice& in, QIODevice* filtered, const std::function<void()>& pump) {
  Filter f(filtered, pump);
  // A byte-order mark of UTF-16 (either order) refuses the file outright.
  const QByteArray head = in.peek(2);
  if (head.size() == 2 && ((uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE) ||
                           (uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF))) {
    f.result.status = FilterResult::NotUtf8;
    return f.result;
  }
  QByteArray pending;
  qint64 lineNumber = 0;
  bool lastWasCr = false;
  for (;;) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) {
      if (in.atEnd() || in.bytesAvailable() == 0) break;
      f.result.status = FilterResult::ReadFailed;
      return f.result;
    }
    const char* p = chunk.constData();
    const qsizetype n = chunk.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < n; ++i) {
      const char c = p[i];
      if (c != '\n' && c != '\r') continue;
      if (c == '\n' && lastWasCr && i == start && pending.isEmpty()) {
        // The LF of a CRLF.
        lastWasCr = false;
        start = i + 1;
        continue;
      }
      lastWasCr = c == '\r';
      ++lineNumber;
      bool go;
      if (pending.isEmpty()) {
        if (i - start > kMaxLineBytes) {
          f.result.status = FilterResult::LineTooLong;
          f.result.longLine = lineNumber;
          return f.result;
        }
        go = f.Line(p + start, i - start);
      } else {
        pending.append(p + start, i - start);
        if (pending.size() > kMaxLineBytes) {
          f.result.status = FilterResult::LineTooLong;
          f.result.longLine = lineNumber;
          return f.result;
        }
        go = f.Line(pending.constData(), pending.size());
        pending.clear();
      }
      if (!go) return f.result;
      start = i + 1;
    }
    if (start < n) {
      lastWasCr = false;
      pending.append(p + start, n - start);
      if (pending.size() > kMaxLineBytes) {
        f.result.status = FilterResult::LineTooLong;
        f.result.longLine = lineNumber + 1;
        return f.result;
      }
    }
  }
  if (!pending.isEmpty()) f.Line(pending.constData(), pending.size());
  return f.result;
}

}  // namespace gedcom
