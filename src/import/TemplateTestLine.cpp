/*
 * Cuts a pasted sample line into fields and deals them out to the grid rows. PrepareLine leaves a
 * text whose field breaks are "~"; FillTestValues splits at that mark and picks fields by column
 * number, so it has to be given the prepared line.
 */
#include "import/TemplateTestLine.h"

#include <cmath>

#include "common/ConvertToTabDelimitedLine.h"
#include "common/TextUtilities.h"
#include "model/RelativeMethods.h"

namespace TemplateTestLine {

namespace {
void ReplaceFirst(QString& text, const QString& what, const QString& with) {
  const qsizetype at = text.indexOf(what, 0, Qt::CaseInsensitive);
  if (at >= 0) text.replace(at, what.size(), with);
}
}  // namespace

// The reference lets a caller replace the host for the whole process; MatchLinkPrefix reads it on
// each call and follows the change.
QString& CompareHost() {
  static QString host = QStringLiteral("https://you.23andme.com");
  return host;
}

QString ProfileLinkPrefix() { return RelativeMethods::Hosts().Site23 + QStringLiteral("/user/?profile="); }
QString MatchLinkPrefix() { return CompareHost() + QStringLiteral("/tools/compare/match/?remote_id="); }

QString PrepareLine(const QString& line, const QString& sourceName, bool pasteInput) {
  QString text = line;
  ReplaceFirst(text, ProfileLinkPrefix(), QString());
  ReplaceFirst(text, MatchLinkPrefix(), QString());
  text.replace(QLatin1Char('\t'), QLatin1Char('~'));
  if (sourceName.compare(QLatin1String("23andMe"), Qt::CaseInsensitive) == 0) {
    ReplaceFirst(text, QStringLiteral(" / "), QStringLiteral("~"));
    ReplaceFirst(text, QStringLiteral(" vs "), QStringLiteral(","));
  } else if (sourceName.compare(QLatin1String("GedMatch"), Qt::CaseInsensitive) == 0 && pasteInput) {
    // With a pasted page "1,234 - Berg" becomes "1234~Berg".
    text.remove(QLatin1Char(','));
    ReplaceFirst(text, QStringLiteral(" - "), QStringLiteral("~"));
  }
  return text;
}

void FillTestValues(std::vector<GridRow>& rows, const QString& preparedLine) {
  const QStringList fields = ImportLines::ConvertToTabDelimitedLine(preparedLine).split(QLatin1Char('~'));
  for (GridRow& row : rows) {
    // Column "3" gives index 2, the third field; "0" gives -1 and leaves the row alone, as does a
    // column past the last field.
    const double index = std::trunc(Utilities::toNumber(row.Column) - 1);
    if (index >= 0 && index < fields.size()) row.TestValue = fields[static_cast<qsizetype>(index)];
  }
}

}  // namespace TemplateTestLine
