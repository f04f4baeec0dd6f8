#pragma once
// The template editor's test line: a pasted sample line is prepared the way
// its source's input needs, split as the import splits its lines, and each
// grid row receives the field of its column.

#include <QString>
#include <vector>

#include "import/TemplateEditing.h"

namespace TemplateTestLine {
// The host of 23andMe's match-comparison pages; the profile pages use
// RelativeMethods::Hosts().Site23.
QString& CompareHost();
// The link prefixes removed from sample lines and from imported keys.
QString ProfileLinkPrefix();  // Site23 + "/user/?profile="
QString MatchLinkPrefix();    // CompareHost() + "/tools/compare/match/?remote_id="

// Removes the first of each link prefix, turns tabs into "~", and for
// "23andMe" breaks the first " / " and " vs "; for "GedMatch" pasted pages
// drops every comma and breaks the first " - ".
QString PrepareLine(const QString& line, const QString& sourceName, bool pasteInput);
// Writes into every row whose column names a field of the line (the
// column's leading number, less 1, truncated) that field, untrimmed; other
// rows keep their test value.
void FillTestValues(std::vector<GridRow>& rows, const QString& preparedLine);
}  // namespace TemplateTestLine
