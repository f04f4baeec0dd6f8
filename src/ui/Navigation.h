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

}  // namespace ui
