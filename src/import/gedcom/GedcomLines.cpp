#include "import/gedcom/GedcomLines.h"

#include <QIODevice>
#include <algorithm>
#include <cstring>

#include "common/TextUtilities.h"

namespace gedcom {

namespace {
char16_t AsciiLower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }

// A prefix test that compares ASCII itself and leaves a line with other
// characters where the prefix stands to Qt's letter-case folding.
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

struct Rule {
  const char* prefix;
  int code;
};
const Rule kRules[] = {
    {"1 NAME", LineName},     {"2 NAME", LineName},      {"1 SEX", LineSex},         {"2 SEX", LineSex},
    {"1 BIRT", LineBirth},    {"1 DEAT", LineDeath},     {"1 RESI", LineResidence},  {"2 BIRT", LineBirth},
    {"2 DEAT", LineDeath},    {"2 RESI", LineResidence}, {"1 HUSB @I", LineHusband}, {"1 HUSB @P", LineHusband},
    {"1 WIFE @I", LineWife},  {"1 WIFE @P", LineWife},   {"1 MARR", LineMarriage},   {"1 CHIL @I", LineChild},
    {"1 CHIL @P", LineChild}, {"2 DATE", LineDate},      {"2 PLAC", LinePlace},      {"3 DATE", LineDate},
    {"3 PLAC", LinePlace},    {"2 GIVN", LineGivenName}, {"2 SURN", LineSurname},
};
// No prefix above is longer.
constexpr qsizetype kLongestPrefix = 9;

// The index just past a cross-reference that starts at from: one or more
// characters, none of them "@" or white space, closed by "@"; -1 when the
// text holds none there.
qsizetype XrefEnd(QStringView t, qsizetype from) {
  qsizetype i = from;
  while (i < t.size() && t[i] != QLatin1Char('@') && !t[i].isSpace()) ++i;
  return i > from && i < t.size() && t[i] == QLatin1Char('@') ? i + 1 : -1;
}

// A trimmed line "0 @xref@ INDI" or "0 @xref@ FAM" heads a record of that
// kind whatever letters its cross-reference has; -1 for any other line.
int RecordHead(QStringView t) {
  if (t.size() < 4 || t[0] != QLatin1Char('0') || t[1] != QLatin1Char(' ') || t[2] != QLatin1Char('@')) return -1;
  const qsizetype end = XrefEnd(t, 3);
  if (end < 0 || end >= t.size() || !t[end].isSpace()) return -1;
  const QStringView tag = t.mid(end).trimmed();
  if (tag.compare(QLatin1String("INDI"), Qt::CaseInsensitive) == 0) return LineIndividual;
  if (tag.compare(QLatin1String("FAM"), Qt::CaseInsensitive) == 0) return LineFamily;
  return -1;
}

// A husband, wife or child line that points at a person by any
// cross-reference ("1 HUSB @1@"), where the table's rules know only the
// I and P forms; LineOther for any other line.
int PersonPointer(QStringView t) {
  static const Rule kPointers[] = {{"1 HUSB @", LineHusband}, {"1 WIFE @", LineWife}, {"1 CHIL @", LineChild}};
  for (const Rule& r : kPointers)
    if (t.startsWith(QLatin1String(r.prefix), Qt::CaseInsensitive))
      return XrefEnd(t, qsizetype(strlen(r.prefix))) > 0 ? r.code : LineOther;
  return LineOther;
}

// The classification of a trimmed line, character by character as above.
int ClassifyTrimmed(const QString& t) {
  if (const int head = RecordHead(t); head >= 0) return head;
  if (Begins(t, "0 @F") && t.endsWith(QLatin1String("FAM"), Qt::CaseInsensitive)) return LineFamily;
  if ((Begins(t, "0 @I") || Begins(t, "0 @P") || Begins(t, "1 @P")) && Has(t, "INDI")) return LineIndividual;
  for (const Rule& r : kRules)
    if (Begins(t, r.prefix)) return r.code;
  return PersonPointer(t);
}

// Whether the lower-cased ASCII head of a line (m characters, all of the
// line when shorter than the longest prefix) begins with prefix.
bool HeadBegins(const char* head, qsizetype m, const char* prefix) {
  qsizetype i = 0;
  for (; prefix[i]; ++i)
    if (i >= m || head[i] != char(AsciiLower(char16_t(uchar(prefix[i]))))) return false;
  return true;
}
}  // namespace

// The usual line is ASCII where the prefixes stand: it is classified from
// its lower-cased head without copying it. A line with any other character
// there goes the long way.
int GetType(const QString& line) {
  const QStringView t = QStringView(line).trimmed();
  const qsizetype m = std::min(t.size(), kLongestPrefix);
  char head[kLongestPrefix];
  for (qsizetype i = 0; i < m; ++i) {
    const char16_t c = t[i].unicode();
    if (c >= 0x80) return ClassifyTrimmed(line.trimmed());
    head[i] = char(AsciiLower(c));
  }
  if (m < 4 || head[1] != ' ') return LineOther;
  if (head[0] == '0' && head[2] == '@')
    if (const int kind = RecordHead(t); kind >= 0) return kind;
  if (HeadBegins(head, m, "0 @F") && t.endsWith(QLatin1String("FAM"), Qt::CaseInsensitive)) return LineFamily;
  if ((HeadBegins(head, m, "0 @I") || HeadBegins(head, m, "0 @P") || HeadBegins(head, m, "1 @P")) &&
      t.contains(QLatin1String("INDI"), Qt::CaseInsensitive))
    return LineIndividual;
  for (const Rule& r : kRules)
    if (r.prefix[0] == head[0] && HeadBegins(head, m, r.prefix)) return r.code;
  if (m > 8 && head[7] == '@') return PersonPointer(t);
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
    if ((c & 0xE0) == 0xC0) {
      extra = 1;
      min = 0x80;
      cp = c & 0x1F;
    } else if ((c & 0xF0) == 0xE0) {
      extra = 2;
      min = 0x800;
      cp = c & 0x0F;
    } else if ((c & 0xF8) == 0xF0) {
      extra = 3;
      min = 0x10000;
      cp = c & 0x07;
    } else return false;
    for (int k = 1; k <= extra; ++k) {
      if (i + k >= n || (s[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (s[i + k] & 0x3F);
    }
    if (cp < min || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    i += extra + 1;
  }
  return true;
}

// Utilities::StartsWith(line, "1 CHIL"), without copying an ASCII line.
bool IsChildLine(const QString& line) {
  static const char kChild[] = "1 chil";
  if (line.size() < 6) return false;
  for (qsizetype i = 0; i < 6; ++i) {
    const char16_t c = line[i].unicode();
    if (c >= 0x80) return Utilities::StartsWith(line, QStringLiteral("1 CHIL"));
    if (AsciiLower(c) != char16_t(kChild[i])) return false;
  }
  return true;
}

class Filter {
 public:
  Filter(QIODevice* out, const LineSink* sink, const std::atomic<bool>* stop) : out_(out), sink_(sink), stop_(stop) {}
  FilterResult result;

  // The marker of a run of dropped lines goes out when the run ends.
  void Finish() {
    if (!closer_ || closerSent_) return;
    closerSent_ = true;
    Emit(QString::number(closerLevel_) + QStringLiteral(" _"), LineOther);
  }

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
    if (stop_ && number_ % 4096 == 0 && stop_->load()) {
      result.status = FilterResult::Stopped;
      return false;
    }
    if (!result.versionFound) {
      if (Utilities::StartsWith(line, QStringLiteral("2 VERS 5.5.1"))) result.versionFound = true;
      return true;
    }
    int t = GetType(line);
    if (t == LineName || t == LineDate || t == LinePlace)
      if (lastWasChild_) t = LineOther;
    const int level = t == LineOther ? LineLevel(line) : -1;
    // Every level-0 line ends the record before it, so each one is kept,
    // also the heads of records the import has no use for.
    if (t != LineOther || level == 0) {
      if (out_) {
        QByteArray bytes = line.toUtf8();
        bytes.append('\n');
        if (out_->write(bytes) != bytes.size()) {
          result.status = FilterResult::WriteFailed;
          return false;
        }
      }
      Finish();
      Emit(line, t);
      lastWasChild_ = IsChildLine(line);
      closer_ = false;
      return true;
    }
    if (level < 0) return true;
    if (closer_) {
      if (level < closerLevel_) closerLevel_ = level;
    } else {
      closer_ = true;
      closerSent_ = false;
      closerLevel_ = level;
    }
    return true;
  }

 private:
  void Emit(const QString& line, int type) {
    if (sink_) (*sink_)(line, type);
    else result.lines.append(line);
  }

  QIODevice* out_;
  const LineSink* sink_;
  const std::atomic<bool>* stop_;
  qint64 number_ = 0;
  bool lastWasChild_ = false;  // the last kept line begins with "1 CHIL"
  bool closer_ = false;
  bool closerSent_ = false;
  int closerLevel_ = 0;
};

void Read(QIODevice& in, Filter& f) {
  // A byte-order mark of UTF-16 (either order) refuses the file outright.
  const QByteArray head = in.peek(2);
  if (head.size() == 2 &&
      ((uchar(head[0]) == 0xFF && uchar(head[1]) == 0xFE) || (uchar(head[0]) == 0xFE && uchar(head[1]) == 0xFF))) {
    f.result.status = FilterResult::NotUtf8;
    return;
  }
  QByteArray pending;
  qint64 lineNumber = 0;
  bool lastWasCr = false;
  for (;;) {
    const QByteArray chunk = in.read(1 << 20);
    if (chunk.isEmpty()) {
      if (in.atEnd() || in.bytesAvailable() == 0) break;
      f.result.status = FilterResult::ReadFailed;
      return;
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
          return;
        }
        go = f.Line(p + start, i - start);
      } else {
        pending.append(p + start, i - start);
        if (pending.size() > kMaxLineBytes) {
          f.result.status = FilterResult::LineTooLong;
          f.result.longLine = lineNumber;
          return;
        }
        go = f.Line(pending.constData(), pending.size());
        pending.clear();
      }
      if (!go) return;
      start = i + 1;
    }
    if (start < n) {
      lastWasCr = false;
      pending.append(p + start, n - start);
      if (pending.size() > kMaxLineBytes) {
        f.result.status = FilterResult::LineTooLong;
        f.result.longLine = lineNumber + 1;
        return;
      }
    }
  }
  if (!pending.isEmpty()) f.Line(pending.constData(), pending.size());
}
}  // namespace

FilterResult FilterGedcom(QIODevice& in, QIODevice* filtered, const std::atomic<bool>* stop) {
  Filter f(filtered, nullptr, stop);
  Read(in, f);
  f.Finish();
  return f.result;
}

FilterResult FilterGedcom(QIODevice& in, QIODevice* filtered, const LineSink& sink, const std::atomic<bool>* stop) {
  Filter f(filtered, &sink, stop);
  Read(in, f);
  f.Finish();
  return f.result;
}

}  // namespace gedcom
