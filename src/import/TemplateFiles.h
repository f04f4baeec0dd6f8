#pragma once
// The template file: one template per UTF-8 text file, ten fields joined by
// "|" with no quoting, line breaks of the instructions written as "~". The
// nine-field form (the file without the source code) is the form of the
// built-in records.

#include <QString>
#include <QStringList>
#include <optional>

namespace TemplateFiles {

// No template file is this large; a bigger file is refused unread.
constexpr qint64 kMaxFileBytes = 1024 * 1024;
constexpr int kFieldCount = 10;

struct FileRecord {
  QString Provider;
  QString SourceCode;  // decimal; "-1" for the pop-up's heading
  QString SourceName;
  QString Description;
  QString InputType;
  QString DataType;
  QString Instructions;  // line breaks as the editor holds them
  QString ProfileLocation;
  QString ColumnMap;
  bool HasHeaderRow = false;
};

// The file's text: the ten fields joined by "|", every line break "~".
QString FileText(const FileRecord& record);
// The nine-field record, and the same as a line of code for the built-in list.
QString NineFieldRecord(const FileRecord& record);
QString CodeLine(const FileRecord& record);
// The description with every ":" replaced by " - ".
QString SuggestedFileName(const QString& description);

// The ten fields of a file's text, or nothing when it has another count.
std::optional<QStringList> SplitFields(const QString& text);
// Field 2 as a source code; nothing when it is not a whole number.
std::optional<qint64> SourceCodeField(const QString& field);
// Field 7's "~" as line breaks.
QString InstructionsFromFile(const QString& field);

}  // namespace TemplateFiles
