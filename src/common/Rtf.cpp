/*
 * Writes a QTextDocument as RTF text and reads such text back into one. ToRtf walks the blocks and
 * their fragments, collects fonts and colours on the way and puts both tables in front of the
 * finished body. FromRtf hands the text to a Reader, whose current formatting is saved at "{" and
 * restored at "}". Characters gather in a run that is inserted with a single format once the
 * format changes, a paragraph ends or the input is over. Unknown control words are passed over,
 * and text read before a failure stays in the document.
 */
#include "common/Rtf.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

// ------------------------------------------------------------------ writer

QString FamilyOf(const QTextCharFormat& f) {
  const QStringList families = f.fontFamilies().toStringList();
  return families.isEmpty() ? QString() : families.first();
}

void Escape(const QString& text, QString& out) {
  for (QChar ch : text) {
    const char16_t u = ch.unicode();
    if (u == '\\' || u == '{' || u == '}') {
      out += QLatin1Char('\\');
      out += ch;
    } else if (u == '\t') {
      // The blank ends the control word; without it a following "le" would turn it into "\table".
      out += QLatin1String("\\tab ");
    } else if (u == 0x2028) {
      out += QLatin1String("\\line ");
    } else if (u < 0x20) {
      // other control characters have no place in a paragraph
    } else if (u > 0x7F) {
      out += QStringLiteral("\\u%1?").arg(static_cast<int>(static_cast<int16_t>(u)));
    } else {
      out += ch;
    }
  }
}

}  // namespace

namespace Rtf {

QString ToRtf(const QTextDocument& doc) {
  // Entry 0 serves the fragments that name no family, and \deff0 points to it.
  QStringList fonts{QStringLiteral("Georgia")};
  QList<QRgb> colors;
  double defaultSize = doc.defaultFont().pointSizeF();
  // A font sized in pixels reports -1 points.
  if (defaultSize <= 0) defaultSize = 12;

  QString body;
  bool first = true;
  for (QTextBlock b = doc.begin(); b.isValid(); b = b.next()) {
    // Written between blocks and not after the last, so that reading back adds no empty paragraph.
    if (!first) body += QLatin1String("\\par\n");
    first = false;
    const Qt::Alignment a = b.blockFormat().alignment();
    const char* q = (a & Qt::AlignHCenter)   ? "\\qc"
                    : (a & Qt::AlignJustify) ? "\\qj"
                    : (a & Qt::AlignRight)   ? "\\qr"
                                             : "\\ql";
    body += QLatin1String("\\pard");
    body += QLatin1String(q);
    body += QLatin1Char(' ');
    for (auto it = b.begin(); !it.atEnd(); ++it) {
      const QTextFragment frag = it.fragment();
      if (!frag.isValid()) continue;
      const QTextCharFormat f = frag.charFormat();
      QString family = FamilyOf(f);
      int font = 0;
      if (!family.isEmpty()) {
        font = static_cast<int>(fonts.indexOf(family));
        if (font < 0) {
          fonts << family;
          font = static_cast<int>(fonts.size()) - 1;
        }
      }
      const double size =
          f.hasProperty(QTextFormat::FontPointSize) && f.fontPointSize() > 0 ? f.fontPointSize() : defaultSize;
      int color = 0;
      if (f.hasProperty(QTextFormat::ForegroundBrush) && f.foreground().style() != Qt::NoBrush) {
        const QRgb rgb = f.foreground().color().rgb();
        color = static_cast<int>(colors.indexOf(rgb));
        if (color < 0) {
          colors << rgb;
          color = static_cast<int>(colors.size()) - 1;
        }
        ++color;  // entry 0 is the automatic colour
      }
      // \plain clears what the fragment before it set, so bold, italic and underline are written
      // only where they are on. \fs counts half points: 10.5 points become \fs21.
      body += QStringLiteral("\\plain\\f%1\\fs%2\\cf%3").arg(font).arg(qRound(size * 2)).arg(color);
      if (f.fontWeight() > QFont::Normal) body += QLatin1String("\\b");
      if (f.fontItalic()) body += QLatin1String("\\i");
      if (f.fontUnderline()) body += QLatin1String("\\ul");
      // Ends the last control word; text starting with "0" right after "\b" would otherwise switch
      // bold off.
      body += QLatin1Char(' ');
      Escape(frag.text(), body);
    }
  }

  // Put together last, because the tables are complete only after the whole body has been walked.
  QString out = QStringLiteral("{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1{\\fonttbl");
  for (int i = 0; i < fonts.size(); ++i) {
    out += QStringLiteral("{\\f%1\\fnil ").arg(i);
    Escape(fonts[i], out);
    out += QLatin1String(";}");
  }
  // The lone ";" is the empty entry 0, which makes the first collected colour number 1.
  out += QLatin1String("}\n{\\colortbl ;");
  for (QRgb c : colors) out += QStringLiteral("\\red%1\\green%2\\blue%3;").arg(qRed(c)).arg(qGreen(c)).arg(qBlue(c));
  out += QLatin1String("}\n\\viewkind4\n");
  out += body;
  out += QLatin1String("}\n");
  return out;
}

}  // namespace Rtf

namespace {

// ------------------------------------------------------------------ reader

// cp1252's bytes 0x80 to 0x9F; the five it leaves undefined map to themselves.
const char16_t kCp1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                  0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                  0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                  0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

char16_t FromCp1252(int byte) {
  if (byte >= 0x80 && byte <= 0x9F) return kCp1252High[byte - 0x80];
  // Outside 0x80 to 0x9F a cp1252 byte has the same value as its Unicode character.
  return static_cast<char16_t>(byte);
}

int HexDigit(QChar c) {
  const char16_t u = c.unicode();
  if (u >= '0' && u <= '9') return u - '0';
  if (u >= 'a' && u <= 'f') return u - 'a' + 10;
  if (u >= 'A' && u <= 'F') return u - 'A' + 10;
  return -1;
}

// Limits that keep damaged or huge input from growing the stack, the tables or a font name without
// end.
constexpr int kMaxDepth = 256;
constexpr int kMaxTableEntries = 4096;
constexpr int kMaxNameLength = 256;
constexpr int kDefaultHalfPoints = 24;

enum class Dest : uint8_t { Text, Skip, FontTable, ColorTable };

// What "{" saves and "}" brings back. The destination is part of it, so a skipped group or a table
// ends with its own brace.
struct State {
  Dest dest = Dest::Text;
  int font = -1;  // -1: the default font
  int halfPoints = kDefaultHalfPoints;
  int color = 0;
  bool bold = false, italic = false, underline = false;
  int uc = 1;
  Qt::Alignment align = Qt::AlignLeft;
  bool operator==(const State&) const = default;
};

// Leaves out dest, uc and align: they do not change how a character looks, so they need not split
// a run.
bool SameChars(const State& a, const State& b) {
  return a.font == b.font && a.halfPoints == b.halfPoints && a.color == b.color && a.bold == b.bold &&
         a.italic == b.italic && a.underline == b.underline;
}

// Destinations whose text is not document text.
bool SkippedDestination(QStringView w) {
  static const QSet<QString> kSkip = {QStringLiteral("info"),       QStringLiteral("stylesheet"),
                                      QStringLiteral("pict"),       QStringLiteral("header"),
                                      QStringLiteral("headerl"),    QStringLiteral("headerr"),
                                      QStringLiteral("headerf"),    QStringLiteral("footer"),
                                      QStringLiteral("footerl"),    QStringLiteral("footerr"),
                                      QStringLiteral("footerf"),    QStringLiteral("object"),
                                      QStringLiteral("listtable"),  QStringLiteral("listoverridetable"),
                                      QStringLiteral("rsidtbl"),    QStringLiteral("generator"),
                                      QStringLiteral("xmlnstbl"),   QStringLiteral("fldinst"),
                                      QStringLiteral("themedata"),  QStringLiteral("colorschememapping"),
                                      QStringLiteral("datastore"),  QStringLiteral("latentstyles"),
                                      QStringLiteral("revtbl"),     QStringLiteral("filetbl"),
                                      QStringLiteral("footnote"),   QStringLiteral("annotation"),
                                      QStringLiteral("private"),    QStringLiteral("userprops"),
                                      QStringLiteral("nonshppict"), QStringLiteral("shpinst"),
                                      QStringLiteral("bkmkstart"),  QStringLiteral("bkmkend"),
                                      QStringLiteral("pgdsctbl"),   QStringLiteral("mmathPr"),
                                      QStringLiteral("docvar"),     QStringLiteral("author"),
                                      QStringLiteral("operator"),   QStringLiteral("title"),
                                      QStringLiteral("subject"),    QStringLiteral("keywords"),
                                      QStringLiteral("comment"),    QStringLiteral("company")};
  return kSkip.contains(w.toString());
}

// Works through the text once. p_ and end_ point into the caller's string, which must outlive the
// Reader.
class Reader {
 public:
  Reader(const QString& in, QTextDocument& doc) : p_(in.constData()), end_(in.constData() + in.size()), cur_(&doc) {}

  // False when the value ended before its outer group closed.
  bool Run() {
    bool closed = false;
    while (p_ < end_ && !closed) {
      const QChar ch = *p_++;
      switch (ch.unicode()) {
        case '{':
          skip_ = 0;
          if (static_cast<int>(stack_.size()) < kMaxDepth) {
            stack_.push_back(st_);
          } else {
            // Deeper groups are only counted, so that their closing braces do not pop the state of
            // an outer group.
            ++excess_;
          }
          break;
        case '}':
          skip_ = 0;
          closed = Pop();
          break;
        case '\\': Control(); break;
        case '\r':
        // Bare line breaks in RTF are layout of the source, not text, and do not use up skip_
        // either.
        case '\n': break;
        default: Char(ch.unicode());
      }
    }
    Flush();
    // The last paragraph may have no \par after it, so its alignment is set here. It comes from
    // pendingAlign_ because st_ has already gone back to the state before the outer group.
    SetBlockAlign(pendingAlign_);
    return closed && !broken_;
  }

 private:
  bool Pop() {
    if (excess_ > 0) {
      --excess_;
      return false;
    }
    if (stack_.empty()) return true;
    const Dest leaving = st_.dest;
    // Stores a last font whose name was not ended by ";". After a ";" nothing is pending and this
    // does nothing.
    if (leaving == Dest::FontTable) CommitFont();
    // Keeps the outer group's alignment for Run before the next line overwrites st_.
    if (stack_.size() == 1) pendingAlign_ = st_.align;
    st_ = stack_.back();
    stack_.pop_back();
    return stack_.empty();
  }

  // A control word's number: optional minus and digits, clamped to 32 bits.
  bool Number(int* value) {
    bool negative = false;
    const QChar* start = p_;
    if (p_ < end_ && *p_ == QLatin1Char('-')) {
      negative = true;
      ++p_;
    }
    qint64 v = 0;
    bool any = false;
    while (p_ < end_ && p_->unicode() >= '0' && p_->unicode() <= '9') {
      any = true;
      // Past 2^31 further digits are read but not added, so v cannot overflow: 99999999999 stops
      // at 9999999999 and is clamped to 2147483647.
      if (v <= 0x80000000LL) v = v * 10 + (p_->unicode() - '0');
      ++p_;
    }
    if (!any) {
      // Gives a lone "-" back, as it is then text and not part of the control word.
      p_ = start;
      return false;
    }
    if (negative) v = -v;
    *value = static_cast<int>(std::clamp<qint64>(v, INT32_MIN, INT32_MAX));
    return true;
  }

  void Control() {
    if (p_ >= end_) {
      broken_ = true;
      return;
    }
    const QChar c = *p_;
    if (c.isLetter() && c.unicode() < 0x80) {
      const QChar* start = p_;
      while (p_ < end_ && p_->unicode() < 0x80 && p_->isLetter()) ++p_;
      // p_ is already behind the whole word; one cut at 32 letters matches no known name and is
      // ignored.
      QStringView word(start, std::min<qsizetype>(p_ - start, 32));
      int value = 0;
      const bool has = Number(&value);
      // One blank belongs to the control word; a second one is text.
      if (p_ < end_ && *p_ == QLatin1Char(' ')) ++p_;
      if (skip_ > 0) {
        --skip_;
        return;
      }
      Word(word, has, value);
      return;
    }
    ++p_;
    if (c == QLatin1Char('\'')) {
      // Two hex digits; a cut or bad pair shows nothing.
      int byte = 0, digits = 0;
      while (digits < 2 && p_ < end_ && HexDigit(*p_) >= 0) {
        byte = byte * 16 + HexDigit(*p_++);
        ++digits;
      }
      if (digits < 2) byte = -1;
      // A \' pair is one fallback character, so it is read to its end before it is dropped.
      if (skip_ > 0) {
        --skip_;
        return;
      }
      if (byte >= 0) Emit(FromCp1252(byte));
      return;
    }
    if (skip_ > 0) {
      --skip_;
      return;
    }
    switch (c.unicode()) {
      case '\\':
      case '{':
      case '}': Emit(c.unicode()); break;
      case '~': Emit(0x00A0); break;
      case '_': Emit(0x2011); break;
      // Skips the rest of the group even if the word after "\*" is a known one, since Word ignores
      // nearly everything under Skip.
      case '*': st_.dest = Dest::Skip; break;
      case '\r':
      case '\n':
        // A backslash before a line break means the same as \par.
        if (st_.dest == Dest::Text) Paragraph();
        break;
      default:  // "\-" (optional hyphen) and unknown symbols show nothing
        break;
    }
  }

  void Word(QStringView w, bool has, int value) {
    // Comes before the tests of the destination: the raw data may hold braces and backslashes that
    // would upset the group count. The jump stops at the end of the input.
    if (w == u"bin") {  // binary data: skipped in every destination
      const qint64 n = has ? std::max(0, value) : 0;
      p_ += std::min<qint64>(n, end_ - p_);
      return;
    }
    if (st_.dest == Dest::Skip) return;
    if (st_.dest == Dest::FontTable) {
      if (w == u"f" && has) {
        // Stores the font before this one, for tables that list fonts without a group around each.
        CommitFont();
        pendingFont_ = value;
      }
      return;
    }
    if (st_.dest == Dest::ColorTable) {
      // Without a number value is 0, so a bare \red sets the part to 0.
      const int v = std::clamp(value, 0, 255);
      if (w == u"red") red_ = v, colorSet_ = true;
      else if (w == u"green") green_ = v, colorSet_ = true;
      else if (w == u"blue") blue_ = v, colorSet_ = true;
      return;
    }
    // "\b" and "\b1" switch on, "\b0" switches off.
    const bool on = !has || value != 0;
    if (w == u"par") {
      Paragraph();
    } else if (w == u"line") {
      Emit(0x2028);
    } else if (w == u"tab" || w == u"cell") {
      // Tables are flattened: a tab after each cell and a new paragraph after each row.
      Emit('\t');
    } else if (w == u"row") {
      Paragraph();
    } else if (w == u"pard") {
      st_.align = Qt::AlignLeft;
      pendingAlign_ = st_.align;
    } else if (w == u"plain") {
      st_.font = -1;
      st_.halfPoints = kDefaultHalfPoints;
      st_.color = 0;
      st_.bold = st_.italic = st_.underline = false;
    } else if (w == u"b") {
      st_.bold = on;
    } else if (w == u"i") {
      st_.italic = on;
    } else if (w == u"ul" || w == u"uld" || w == u"uldb" || w == u"ulw" || w == u"uldash" || w == u"ulwave" ||
               w == u"ulth") {
      st_.underline = on;
    } else if (w == u"ulnone") {
      st_.underline = false;
    } else if (w == u"fs") {
      // In half points, so the range is 1 to 1638 points.
      st_.halfPoints = has ? std::clamp(value, 2, 3276) : kDefaultHalfPoints;
    } else if (w == u"f") {
      st_.font = has ? value : -1;
    } else if (w == u"cf") {
      st_.color = has ? value : 0;
    } else if (w == u"ql") {
      SetAlign(Qt::AlignLeft);
    } else if (w == u"qc") {
      SetAlign(Qt::AlignHCenter);
    } else if (w == u"qr") {
      SetAlign(Qt::AlignRight);
    } else if (w == u"qj") {
      SetAlign(Qt::AlignJustify);
    } else if (w == u"u") {
      // The cast undoes the signed form: -257 becomes 0xFEFF again.
      if (has) Emit(static_cast<char16_t>(static_cast<uint16_t>(value)));
      // The next uc characters repeat this one for readers without Unicode and must not be shown
      // as well.
      skip_ = st_.uc;
    } else if (w == u"uc") {
      st_.uc = has ? std::clamp(value, 0, 10) : 1;
    } else if (w == u"deff") {
      if (has) deff_ = value;
    } else if (w == u"fonttbl") {
      // Lasts until the group's "}" restores the destination that was saved.
      st_.dest = Dest::FontTable;
      pendingFont_ = -1;
      fontName_.clear();
    } else if (w == u"colortbl") {
      st_.dest = Dest::ColorTable;
      red_ = green_ = blue_ = 0;
      colorSet_ = false;
    } else if (w == u"emdash") {
      Emit(0x2014);
    } else if (w == u"endash") {
      Emit(0x2013);
    } else if (w == u"bullet") {
      Emit(0x2022);
    } else if (w == u"lquote") {
      Emit(0x2018);
    } else if (w == u"rquote") {
      Emit(0x2019);
    } else if (w == u"ldblquote") {
      Emit(0x201C);
    } else if (w == u"rdblquote") {
      Emit(0x201D);
    } else if (SkippedDestination(w)) {
      st_.dest = Dest::Skip;
    }
  }

  void SetAlign(Qt::Alignment a) {
    st_.align = a;
    pendingAlign_ = a;
  }

  void Char(char16_t u) {
    if (skip_ > 0) {
      --skip_;
      return;
    }
    Emit(u);
  }

  void Emit(char16_t u) {
    // The destination decides what a character means: nothing, part of a font name, the end of a
    // colour or document text.
    switch (st_.dest) {
      case Dest::Skip: return;
      case Dest::FontTable:
        if (u == ';') CommitFont();
        else if (fontName_.size() < kMaxNameLength) fontName_ += QChar(u);
        return;
      case Dest::ColorTable:
        if (u == ';') {
          // An entry without any part is stored as an invalid colour to keep the numbering: in
          // ";\red255;" entry 0 is automatic and \cf1 is red.
          if (static_cast<int>(colors_.size()) < kMaxTableEntries)
            colors_.push_back(colorSet_ ? QColor(red_, green_, blue_) : QColor());
          red_ = green_ = blue_ = 0;
          colorSet_ = false;
        }
        return;
      case Dest::Text: break;
    }
    // Characters that would break the paragraph structure are dropped.
    if ((u < 0x20 && u != '\t') || u == 0x2029 || u == 0xFDD0 || u == 0xFDD1) return;
    // Compared only when a character arrives, so format changes with no text between them split
    // nothing.
    if (!run_.isEmpty() && !SameChars(runState_, st_)) Flush();
    if (run_.isEmpty()) runState_ = st_;
    run_ += QChar(u);
    // The last paragraph follows the alignment in force at its last character, even if that was
    // set in an inner group.
    pendingAlign_ = st_.align;
  }

  void CommitFont() {
    // A number without a name, or a name without a number, is dropped. A number seen again
    // replaces the earlier name while the table is below its limit.
    if (pendingFont_ >= 0 && !fontName_.trimmed().isEmpty() && fonts_.size() < kMaxTableEntries)
      fonts_.insert(pendingFont_, fontName_.trimmed());
    fontName_.clear();
    pendingFont_ = -1;
  }

  QTextCharFormat FormatOf(const State& s) const {
    QTextCharFormat f;
    // Looked up when the run is inserted; a number that is not in the table leaves the family
    // unset.
    const int index = s.font >= 0 ? s.font : deff_;
    const auto it = fonts_.constFind(index);
    if (it != fonts_.constEnd()) f.setFontFamilies({*it});
    f.setFontPointSize(s.halfPoints / 2.0);
    // Colour 0, a number beyond the table and an invalid entry all leave the text without a colour
    // of its own.
    if (s.color > 0 && s.color < static_cast<int>(colors_.size()) && colors_[s.color].isValid())
      f.setForeground(colors_[s.color]);
    f.setFontWeight(s.bold ? QFont::Bold : QFont::Normal);
    f.setFontItalic(s.italic);
    f.setFontUnderline(s.underline);
    return f;
  }

  void Flush() {
    if (run_.isEmpty()) return;
    cur_.insertText(run_, FormatOf(runState_));
    run_.clear();
  }

  void SetBlockAlign(Qt::Alignment a) {
    // Starts from the block's present format so that only the alignment changes.
    QTextBlockFormat bf = cur_.blockFormat();
    bf.setAlignment(a);
    cur_.setBlockFormat(bf);
  }

  void Paragraph() {
    // The order matters: the text and the alignment belong to the paragraph being ended, and
    // insertBlock moves the cursor into the next one.
    Flush();
    SetBlockAlign(st_.align);
    // The new block starts with a fresh format and gets its alignment when it ends in turn.
    cur_.insertBlock(QTextBlockFormat(), FormatOf(st_));
    pendingAlign_ = st_.align;
  }

  const QChar* p_;
  const QChar* end_;
  QTextCursor cur_;
  std::vector<State> stack_;
  State st_;
  // Open groups beyond kMaxDepth, which have no entry in stack_.
  int excess_ = 0;
  int skip_ = 0;
  bool broken_ = false;
  QString run_;
  // The formatting of the first character in run_, and so of them all.
  State runState_;
  Qt::Alignment pendingAlign_ = Qt::AlignLeft;
  QHash<int, QString> fonts_;
  int deff_ = 0;
  // The font number whose name is being gathered; -1 when there is none.
  int pendingFont_ = -1;
  QString fontName_;
  std::vector<QColor> colors_;
  int red_ = 0, green_ = 0, blue_ = 0;
  bool colorSet_ = false;
};

}  // namespace

namespace Rtf {

bool FromRtf(const QString& rtf, QTextDocument& doc) {
  // Cleared before the check, so a value that is not RTF leaves an empty document and not the
  // former text.
  doc.clear();
  if (!rtf.startsWith(QLatin1String("{\\rtf"))) return false;
  Reader reader(rtf, doc);
  return reader.Run();
}

}  // namespace Rtf
