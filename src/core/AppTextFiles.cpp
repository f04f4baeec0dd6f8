/*
 * Gets a path from the main window's file dialogs, then hands the reading or writing to TextFiles.
 */
#include <QFileInfo>

#include "core/App.h"
#include "core/Messages.h"
#include "core/TextFiles.h"

QString Application::ReadTextFile(const QString& title, qint64 maxBytes) {
  const QString path = Main().GetOpenFile(title, textType.Filter(), TextFiles::InitialFolder());
  if (path.isEmpty()) return QString();
  const QFileInfo info(path);
  if (!info.exists()) return QString();
  // Tested before the read, so an oversized file isn't loaded: with 100, 100 bytes pass and 101
  // don't; a negative limit disables the test.
  if (maxBytes >= 0 && info.size() > maxBytes) return QString();
  bool ok = true;
  const QString text = TextFiles::ReadWholeFile(path, &ok);
  // Only this failure shows a message; the earlier exits return a null string silently.
  if (!ok) {
    Utilities::ShowMsg(Main().Window(), QStringLiteral("ReadTextFile failure"));
    return QString();
  }
  return text;
}

bool Application::WriteTextFile(const QString& suggestedName, const QString& title, const QString& filter,
                                const QString& text) {
  const QString path = Main().GetSaveFile(title, filter, TextFiles::InitialFolder(), suggestedName);
  if (path.isEmpty()) return false;
  return TextFiles::WriteWholeFile(path, text);
}
