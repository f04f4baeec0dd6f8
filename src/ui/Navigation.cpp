/*
 * Checks web and mail addresses and hands them to the replacement opener if one is set, else to
 * the desktop's default program.
 */
#include "ui/Navigation.h"

#include <QDesktopServices>

#include "model/LinkMethods.h"
#include "model/RelativeMethods.h"

namespace ui {

namespace {
// Returned by reference so that SetURLOpener can assign to it; the function-local static is
// created on first use, whatever the order of start-up.
std::function<bool(const QUrl&)>& Opener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
std::function<bool(const QUrl&)>& MailOpener() {
  static std::function<bool(const QUrl&)> f;
  return f;
}
}  // namespace

bool OpenURL(const QString& address) {
  if (!RelativeMethods::IsWebAddress(address)) return false;
  // Strict mode makes a malformed address an invalid QUrl where the tolerant mode would repair it.
  const QUrl url(address.trimmed(), QUrl::StrictMode);
  return Opener() ? Opener()(url) : QDesktopServices::openUrl(url);
}

void SetURLOpener(std::function<bool(const QUrl&)> opener) { Opener() = std::move(opener); }

bool OpenMail(const QString& addresses, const QString& subject, const QString& body) {
  const QString address = LinkMethods::MailToAddress(addresses, subject, body);
  if (address.isEmpty()) return false;
  // The address is parsed as already encoded, so escapes such as %20 are not encoded a second
  // time.
  const QUrl url = QUrl::fromEncoded(address.toLatin1(), QUrl::StrictMode);
  if (!url.isValid()) return false;
  return MailOpener() ? MailOpener()(url) : QDesktopServices::openUrl(url);
}

void SetMailOpener(std::function<bool(const QUrl&)> opener) { MailOpener() = std::move(opener); }

}  // namespace ui
