#include "ui/Navigation.h"

#include <QDesktopServices>

#include "model/RelativeMethods.h"

namespace ui {

namespace {
std::function<bool(const QUrl&)>& Opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

bool OpenURL(const QString& address) {
  if (!RelativeMethods::IsWebAddress(address)) return false;
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

void SetURLOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

}  // namespace ui
