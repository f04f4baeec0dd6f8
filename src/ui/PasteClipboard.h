#pragma once
// Reads the system clipboard for the copy/paste page as one value: the
// "HTML Format" text, the plain text with CR LF line ends, and whether HTML
// was there. The clipboard itself is only read, never written.

#include "import/webparsers/WebPaste.h"

class QMimeData;

namespace ui {
// From the clipboard's data. Where the platform hands over the raw "HTML
// Format" data (Windows) it is passed as it is; elsewhere the same form is
// built: a header with the page's address when a format carries it, then
// the HTML.
ClipboardData ReadPasteClipboard();
ClipboardData ToClipboardData(const QMimeData* data);
}  // namespace ui
