#pragma once
// Opening addresses in the user's browser from the widget layer.

#include <QString>
#include <QUrl>
#include <functional>

namespace ui {

// Opens an http or https address in the default browser; anything else is
// refused. True when it was handed to the browser.
bool OpenURL(const QString& address);
// Tests replace the browser; an empty function restores it.
void SetURLOpener(std::function<bool(const QUrl&)> opener);

// Starts a message in the default mail program to the addresses of an
// e-mail field (separated by ";" or ","), with the subject and body. Nothing
// opens when the field holds no address or one that is refused. True when it
// was handed to the mail program.
bool OpenMail(const QString& addresses, const QString& subject, const QString& body);
// Tests replace the mail program; an empty function restores it.
void SetMailOpener(std::function<bool(const QUrl&)> opener);

}  // namespace ui
