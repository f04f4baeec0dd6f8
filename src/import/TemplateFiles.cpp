/*
 * Converts a template record to one line of text with "|" between the fields, and offers the steps
 * for reading such text back. Line breaks travel as "~": Tilded puts them in when writing, and
 * InstructionsFromFile turns them back.
 */
#include "import/TemplateFiles.h"

namespace TemplateFiles {

namespace {
QString Tilded(QString text) {
  // The pair goes first; otherwise "a\r\nb" would become "a~~b" instead of "a~b".
  text.replace(QStringLiteral("\r\n"), QStringLiteral("~"));
  text.replace(QLatin1Char('\r'), QLatin1Char('~'));
  text.replace(QLatin1Char('\n'), QLatin1Char('~'));
  return text;
}
QString Flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

QString FileText(const FileRecord& r) {
  return Tilded(QStringList{r.Provider, r.SourceCode, r.SourceName, r.Description, r.InputType, r.DataType,
                            r.Instructions, r.ProfileLocation, r.ColumnMap, Flag(r.HasHeaderRow)}
                    .join(QLatin1Char('|')));
}

QString NineFieldRecord(const FileRecord& r) {
  // Unlike FileText, this leaves out SourceCode, so every field after Provider sits one place
  // earlier.
  return Tilded(QStringList{r.Provider, r.SourceName, r.Description, r.InputType, r.DataType, r.Instructions,
                            r.ProfileLocation, r.ColumnMap, Flag(r.HasHeaderRow)}
                    .join(QLatin1Char('|')));
}

QString CodeLine(const FileRecord& r) {
  return QStringLiteral("BuiltinTemplates.AddRow(\"") + NineFieldRecord(r) + QStringLiteral("\")");
}

QString SuggestedFileName(const QString& description) {
  QString name = description;
  return name.replace(QLatin1Char(':'), QStringLiteral(" - "));
}

std::optional<QStringList> SplitFields(const QString& text) {
  // Empty pieces are kept, so a blank field still counts and later fields hold their positions.
  QStringList fields = text.split(QLatin1Char('|'));
  if (fields.size() != kFieldCount) return std::nullopt;
  return fields;
}

std::optional<qint64> SourceCodeField(const QString& field) {
  bool ok = false;
  // The whole field must be a number: "12" gives 12, while "12a" and an empty field give nothing.
  const qint64 code = field.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return code;
}

QString InstructionsFromFile(const QString& field) {
  QString text = field;
  return text.replace(QLatin1Char('~'), QLatin1Char('\n'));
}

}  // namespace TemplateFiles
