#pragma once
// Turns one comma-separated input line into a field line: its fields without
// their enclosing quotes, joined by "~". Column 1 is the text before the
// first "~". Runs once for every line of an import.

#include <QString>
#include <QStringView>

namespace ImportLines {
// Commas outside quotes break fields; a doubled quote inside quotes gives
// one; a line break outside quotes ends the record (every quote is then
// removed from it; leading line breaks are skipped). Everything else, tabs
// and "~" included, is copied.
QString ConvertToTabDelimitedLine(QStringView line);
}  // namespace ImportLines
