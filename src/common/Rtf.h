#pragma once
// Rich Text Format for the stored documents: a writer of what the document
// pages keep (fonts, sizes, colours, bold, italic, underline, paragraph
// alignment, tabs, Unicode escapes) and a reader of standard RTF as word
// processors write it. The reader takes stored values that may come from
// shared project files: it keeps an explicit state stack (no recursion),
// bounds group depth, numbers and skip counts, runs in time linear in the
// input, and on a malformed value keeps the text read up to the fault.

#include <QString>

class QTextDocument;

namespace Rtf {

QString ToRtf(const QTextDocument& doc);

// Replaces the document's content. A value that does not begin with "{\rtf"
// gives an empty document. False when the value was not clean RTF (no
// header, unbalanced braces, cut short); the text read stays either way.
bool FromRtf(const QString& rtf, QTextDocument& doc);

}  // namespace Rtf
