/*
 * Works out how list cells compare, which colour a row gets and how a list becomes a CSV file.
 * IsNumericColumn classes a column once; its answer makes ListboxSort compare either values
 * through SortNumber or text without regard to case, and TextSortKey yields the same text order
 * from a key. An export goes from ExportCSVTo through CSVTargetPath and ToCSVLines into a file
 * that is committed whole, and ends in one message whether it worked or not.
 */
#include "common/ListRoutines.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextStream>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Messages.h"

namespace Utilities {

namespace {

QString Stripped(const QString& cell) {
  QString s = cell;
  s.remove(QLatin1Char(','));
  s.remove(QLatin1Char(' '));
  return s;
}

}  // namespace

namespace {

// Plain digits with an optional sign and decimals ("12", "-3.5"): the usual
// cell, read without the expressions below.
bool IsPlainNumber(const QString& cell) {
  qsizetype i = 0;
  const qsizetype n = cell.size();
  if (i < n && (cell[i] == QLatin1Char('-') || cell[i] == QLatin1Char('+'))) ++i;
  const qsizetype digits = i;
  while (i < n && cell[i] >= QLatin1Char('0') && cell[i] <= QLatin1Char('9')) ++i;
  // A leading point as in ".5" stops here too; the expressions in IsNumericCell then accept it.
  if (i == digits) return false;
  if (i < n && cell[i] == QLatin1Char('.')) {
    const qsizetype decimals = ++i;
    while (i < n && cell[i] >= QLatin1Char('0') && cell[i] <= QLatin1Char('9')) ++i;
    if (i == decimals) return false;
  }
  return i == n;
}

}  // namespace

bool IsNumericCell(const QString& cell) {
  if (IsPlainNumber(cell)) return true;
  static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d{1,3}(,\\d{3})+|\\d*)(\\.\\d+)?\\s*$"));
  const QString t = cell.trimmed();
  if (t.isEmpty() || t == QLatin1String(".") || t == QLatin1String("-") || t == QLatin1String("+")) return false;
  static const QRegularExpression digit(QStringLiteral("\\d"));
  // Each part of the expression above is optional, so a cell "," would pass once stripped to
  // nothing; one digit is therefore required.
  if (!t.contains(digit)) return false;
  // The second try ignores where commas and inner blanks stand: "1 234" and "12,34" count as
  // numbers, in line with SortNumber, which strips the same characters.
  return number.match(t).hasMatch() || number.match(Stripped(t)).hasMatch();
}

bool IsNumericColumn(const QStringList& cells) {
  bool any = false;
  for (const QString& c : cells) {
    if (c.trimmed().isEmpty()) continue;
    if (!IsNumericCell(c)) return false;
    any = true;
  }
  // A column of blanks alone is sorted as text.
  return any;
}

double SortNumber(const QString& cell) { return toNumber(Stripped(cell)); }

int CompareNumbers(double a, double b) {
  // Compared, not subtracted: a difference of 0.4 cut to an int would make two values equal.
  if (a < b) return -1;
  if (a > b) return 1;
  return 0;
}

int ListboxSort(const QString& cell1, const QString& cell2, bool numericColumn) {
  if (numericColumn) return CompareNumbers(SortNumber(cell1), SortNumber(cell2));
  const int c = cell1.compare(cell2, Qt::CaseInsensitive);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// The case-insensitive compare folds each code unit in turn, a low
// surrogate together with the high one before it, and compares the folded
// values; a text that runs out first is the smaller. The key is that
// sequence of folded values.
std::u32string TextSortKey(const QString& cell) {
  std::u32string key;
  // One entry for each UTF-16 unit, so a cell that is the beginning of another gets the shorter,
  // smaller key.
  key.resize(size_t(cell.size()));
  const char16_t* d = reinterpret_cast<const char16_t*>(cell.utf16());
  char32_t last = 0;
  for (qsizetype i = 0; i < cell.size(); ++i) {
    const char32_t unit = d[i];
    char32_t ucs4 = unit;
    if (unit < 0x80) {
      key[size_t(i)] = (unit >= 'A' && unit <= 'Z') ? unit + 32 : unit;
      last = unit;
      continue;
    }
    // The high surrogate keeps its own entry and the low one becomes the whole folded character:
    // D801 DC00 (U+10400) gives D801, 10428.
    if (QChar::isLowSurrogate(unit) && QChar::isHighSurrogate(last))
      ucs4 = QChar::surrogateToUcs4(char16_t(last), char16_t(unit));
    last = unit;
    key[size_t(i)] = QChar::toCaseFolded(ucs4);
  }
  return key;
}

std::optional<QColor> RowBackground(int row, int lastRow, bool selected) {
  if (row < 0 || row > lastRow) return std::nullopt;
  // Selection comes before the stripes, so a selected row looks the same on even and odd places.
  if (selected) return App().ColorSelected;
  return isEven(row) ? App().ColorLightGrey : App().ColorWhite;
}

QString ProposedCSVName(const QString& name, const QString& controlName) {
  const QString base = name.compare(QLatin1String("xxx"), Qt::CaseInsensitive) == 0 ? controlName : name;
  return base + QStringLiteral(".csv");
}

QString CSVTargetPath(const QString& chosen) {
  if (chosen.endsWith(QLatin1String(".csv"), Qt::CaseInsensitive)) return chosen;
  return chosen + QStringLiteral(".csv");
}

bool ToCSVLines(const ListExport& list, QStringList* lines) {
  QString widthText = list.ColumnWidths;
  widthText.remove(QLatin1Char(' '));
  const QStringList widths = widthText.split(QLatin1Char(','));
  const qsizetype columns = list.Headings.size();
  // Extra widths are ignored; with too few the list is refused before a line is appended.
  if (widths.size() < columns) return false;
  std::vector<int> shown;
  for (qsizetype i = 0; i < columns; ++i) {
    // Just the text "0" hides a column: an empty width or "00" leaves it visible.
    if (widths[i] != QLatin1String("0")) shown.push_back(static_cast<int>(i));
  }
  QString header = toCSV(QStringLiteral("Key"), false);
  for (int i : shown) header += toCSV(list.Headings[i].trimmed(), false);
  lines->append(header);
  for (const auto& row : list.Rows) {
    QString line = toCSV(row.Tag, false);
    // value() gives an empty text where a row has fewer cells than headings, which keeps the later
    // columns in place.
    for (int i : shown) line += toCSV(row.Cells.value(i).trimmed(), false);
    lines->append(line);
  }
  return true;
}

bool ExportCSVTo(const QString& chosenPath, const ListExport& list) {
  const QString target = CSVTargetPath(chosenPath);
  App().Main().SetWaitCursor(true);
  QStringList lines;
  bool ok = ToCSVLines(list, &lines);
  if (ok) {
    // Written beside the target and renamed into place: a failed export
    // leaves an earlier file of that name as it was.
    QSaveFile file(target);
    ok = file.open(QIODevice::WriteOnly | QIODevice::Text);
    if (ok) {
      QTextStream out(&file);
      out.setEncoding(QStringConverter::Utf8);
      for (const QString& line : lines) out << line << '\n';
      // Pushes the stream's buffer into the file first, so that the status covers a failed write
      // and commit() renames a complete file.
      out.flush();
      ok = out.status() == QTextStream::Ok && file.commit();
    }
  }
  if (ok) {
    ShowMsg(App().Main().Window(), QStringLiteral("Table data exported"));
  } else {
    ShowMsg(App().Main().Window(), list.ControlName + QStringLiteral(" export file error"));
  }
  return ok;
}

}  // namespace Utilities
