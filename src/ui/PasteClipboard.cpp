/*
 * Turns clipboard contents into one ClipboardData value. ReadPasteClipboard only fetches the
 * system clipboard's mime data; ToClipboardData does the conversion, so it works on a QMimeData
 * from anywhere, and null gives the default value. Text is filled separately from Html, which
 * comes from raw data first and from Qt's html() otherwise.
 */
#include "ui/PasteClipboard.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QUrl>

namespace ui {
namespace {
// Formats in which browsers put the address of the copied page.
QString SourceAddress(const QMimeData& data) {
  for (const char* format : {"chromium/x-source-url", "text/x-moz-url-priv", "text/x-moz-url"}) {
    const QString f = QString::fromLatin1(format);
    if (!data.hasFormat(f)) continue;
    // The byte count is halved to get UTF-16 units: 40 bytes give 20 units, and an odd last byte
    // is left out.
    QByteArray raw = data.data(f);
    // The Mozilla formats are UTF-16 with the title on a second line.
    QString text = f.startsWith(QLatin1String("text/x-moz"))
                       ? QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2)
                       : QString::fromUtf8(raw);
    text = text.section(QLatin1Char('\n'), 0, 0).trimmed();
    text.remove(QChar(0));
    if (!text.isEmpty()) return text;
  }
  return QString();
}

QString RawHtmlFormat(const QMimeData& data) {
  for (const QString& f : data.formats()) {
    // Qt on Windows wraps native format names in a longer mime string, hence the search for the
    // quoted part.
    if (f.contains(QLatin1String("\"HTML Format\""), Qt::CaseInsensitive)) return QString::fromUtf8(data.data(f));
  }
  return QString();
}
}  // namespace

ClipboardData ToClipboardData(const QMimeData* data) {
  ClipboardData out;
  if (!data) return out;
  out.Text = WebPasteText::ToCrLf(data->text());
  const QString raw = RawHtmlFormat(*data);
  // Empty raw data counts as none and falls through to html().
  if (!raw.isEmpty()) {
    out.Html = raw;
    out.HasHtml = true;
  } else if (data->hasHtml()) {
    out.Html = WebPasteText::ToHtmlFormat(data->html(), SourceAddress(*data));
    out.HasHtml = true;
  }
  return out;
}

ClipboardData ReadPasteClipboard() {
  const QClipboard* clipboard = QGuiApplication::clipboard();
  return ToClipboardData(clipboard ? clipboard->mimeData() : nullptr);
}
}  // namespace ui
