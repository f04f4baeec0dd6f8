#pragma once
// Questions about the sources of the open database. Every lookup walks the
// in-memory App().SourceList and never touches the database; GetSources
// reads the table.

#include <QColor>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

class Sources;

namespace SourceMethods {

// What ToSourceCode answers for a name the database does not know. It is no
// source's code: callers refuse such a name instead of filing its data
// under "Combined" (code 0).
constexpr int UnknownSource = -1;

// Tags of the two rows a source pop-up carries besides the sources.
constexpr int SelectSourceTag = -1;
constexpr int AllSourcesTag = 9999;

QString ToSourceName(int code);         // empty when unknown
QString ToSourceShortName(int code);    // empty when unknown
int ToSourceCode(const QString& name);  // ignores letter case; UnknownSource when unknown
bool IsKnownSource(const QString& name);
QColor ColorMe(int code);        // App().ColorBlack when unknown
QColor ColorMe(double code);     // the code truncated toward zero
QColor toSourceColor(int code);  // black when unknown
// Both false for an unknown code.
bool HasSegmentData(int code);
bool NoSegmentData(int code);

// The sources of the Sources table in name order: rows with a negative code
// and rows whose name repeats an earlier one (ignoring letter case, the
// empty name included) are left out, not deleted. Empty when the table has
// no row; nothing after a database error (reported as "GetSources").
std::optional<std::vector<std::shared_ptr<Sources>>> GetSources();
// True when a row of the Sources table has exactly this name (letter case
// counts); false after a failed read (reported).
bool IsStoredSourceName(const QString& name);

// One row of a source pop-up.
struct PopupEntry {
  QString text;
  int tag;
};
// The rows a source pop-up shows, in order: "Select Source" (-1), every
// source of App().SourceList in list order except "Combined" (0), then
// "All Sources" (9999) when includeAll is set. The first row is the one to
// select.
std::vector<PopupEntry> SourcePopupEntries(bool includeAll);

}  // namespace SourceMethods
