/*
 * Turns rows of the Sources table into objects and writes them back. The RowSet constructor reads
 * the colour through ParseColor, and AddToDatabase writes it through ColorText. The stored text
 * holds transparency where QColor holds opacity, so both directions subtract that byte from 255.
 * AddToDatabase finds the record by SourceCode, not Id, to choose between changing a row and
 * adding one.
 */
#include "core/Sources.h"

#include "core/DatabaseErrors.h"
#include "core/ProjectDatabase.h"

Sources::Sources(int sourceCode, const QString& name, const QString& shortName, const QColor& colorMe, bool noDelete,
                 bool divideBasePairs, bool hasSegmentData)
    : SourceCode(sourceCode),
      Name(name),
      ShortName(shortName),
      ColorMe(colorMe),
      NoDelete(noDelete),
      DivideBasePairs(divideBasePairs),
      HasSegmentData(hasSegmentData) {}

Sources::Sources(const RowSet& rs) {
  Id = rs.Column(QStringLiteral("Id")).IntegerValue();
  SourceCode = static_cast<int>(rs.Column(QStringLiteral("SourceCode")).IntegerValue());
  Name = rs.Column(QStringLiteral("SourceName")).StringValue();
  ShortName = rs.Column(QStringLiteral("ShortName")).StringValue();
  const std::optional<QColor> stored = ParseColor(rs.Column(QStringLiteral("ColorMe")).StringValue());
  // The random colour is not saved here, so a later read of the same row may give another one
  // until a colour is written.
  ColorMe = stored ? *stored : App().GetColor(App().RandomGen());
  HasSegmentData = rs.Column(QStringLiteral("HasSegmentData")).BooleanValue();
  NoDelete = rs.Column(QStringLiteral("NoDelete")).BooleanValue();
  DivideBasePairs = rs.Column(QStringLiteral("DivideBasePairs")).BooleanValue();
}

QString Sources::ColorText(const QColor& color) {
  const quint32 transparency = static_cast<quint32>(255 - color.alpha());
  // The unsigned type keeps the shift by 24 defined for transparencies of 128 and more. Red with
  // alpha 127 gives 255 - 127 = 128 and so &h80FF0000.
  const quint32 value = (transparency << 24) | (static_cast<quint32>(color.red()) << 16) |
                        (static_cast<quint32>(color.green()) << 8) | static_cast<quint32>(color.blue());
  // Padding to eight digits keeps the leading zeros of an opaque colour; toUpper reaches the
  // digits only, so the prefix stays a small h.
  return QStringLiteral("&h") + QStringLiteral("%1").arg(value, 8, 16, QLatin1Char('0')).toUpper();
}

std::optional<QColor> Sources::ParseColor(const QString& text) {
  const QString t = text.trimmed();
  if (t.size() < 3 || t[0] != QLatin1Char('&')) return std::nullopt;
  const QChar kind = t[1].toLower();
  const QString digits = t.mid(2);
  bool ok = false;
  if (kind == QLatin1Char('h')) {
    // Fewer than eight digits count as the low bytes: &hFF is 255, an opaque blue.
    if (digits.size() > 8) return std::nullopt;
    const quint32 value = digits.toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    QColor c(static_cast<int>((value >> 16) & 0xFF), static_cast<int>((value >> 8) & 0xFF),
             static_cast<int>(value & 0xFF));
    c.setAlpha(255 - static_cast<int>(value >> 24));
    return c;
  }
  if (kind == QLatin1Char('c')) {
    if (digits.size() != 6 && digits.size() != 8) return std::nullopt;
    const quint32 rgb = digits.left(6).toUInt(&ok, 16);
    if (!ok) return std::nullopt;
    QColor c(static_cast<int>((rgb >> 16) & 0xFF), static_cast<int>((rgb >> 8) & 0xFF), static_cast<int>(rgb & 0xFF));
    // Six digits leave QColor's default alpha of 255; &cFF000080 reads 80 as 128 and gives alpha
    // 127.
    if (digits.size() == 8) {
      const int transparency = digits.mid(6).toInt(&ok, 16);
      if (!ok) return std::nullopt;
      c.setAlpha(255 - transparency);
    }
    return c;
  }
  return std::nullopt;
}

bool Sources::AddToDatabase(bool writeColor, bool updateExisting) {
  RowSetPtr rs = GetData(QStringLiteral("Select * from Sources where SourceCode = ?"), {SourceCode});
  // A failed read is not an empty one: inserting then could duplicate the row.
  if (!rs && (!OpenDb() || Db()->LastFailed())) return false;

  if (rs) {
    if (!updateExisting) return true;
    rs->EditRow();
    rs->SetColumn(QStringLiteral("SourceName"), Name);
    rs->SetColumn(QStringLiteral("ShortName"), ShortName);
    if (writeColor) rs->SetColumn(QStringLiteral("ColorMe"), ColorText(ColorMe));
    rs->SetColumn(QStringLiteral("NoDelete"), NoDelete);
    rs->SetColumn(QStringLiteral("HasSegmentData"), HasSegmentData);
    rs->SetColumn(QStringLiteral("DivideBasePairs"), DivideBasePairs);
    if (rs->SaveRow()) return true;
    FileMethods::myDatabaseException(QStringLiteral("Sources/AddToDatabase"), Db()->LastError(), false);
    return false;
  }

  // The new code is kept in the object before the insert, so a later call looks for that code and
  // no longer for -1. With 12 as the highest stored code it becomes 13.
  if (SourceCode == -1) {
    RowSetPtr max = GetData(QStringLiteral("Select MAX(SourceCode) From Sources"));
    if (!max) return false;  // the aggregate always gives a row, so this is a reported failure
    // The column is asked for by the text of the expression, which must match the query.
    SourceCode = static_cast<int>(max->Column(QStringLiteral("MAX(SourceCode)")).IntegerValue()) + 1;
  }

  DatabaseRow row;
  row.Set(QStringLiteral("SourceCode"), SourceCode)
      .Set(QStringLiteral("SourceName"), Name.trimmed())
      .Set(QStringLiteral("ShortName"), ShortName)
      .Set(QStringLiteral("ColorMe"), ColorText(ColorMe))
      .Set(QStringLiteral("NoDelete"), NoDelete)
      .Set(QStringLiteral("HasSegmentData"), HasSegmentData)
      .Set(QStringLiteral("DivideBasePairs"), DivideBasePairs);
  // A negative result means the row was not added.
  if (Db()->AddRow(QStringLiteral("Sources"), row) >= 0) return true;
  FileMethods::myDatabaseException(QStringLiteral("Sources/AddToDatabase"), Db()->LastError(), false);
  return false;
}
