/*
 * Asks the user for a file to save to or for a colour. Each function first looks for a replacement
 * chooser and, if one is set, returns its answer unchanged; otherwise it opens the real dialog.
 */
#include "ui/Dialogs.h"

#include <QColorDialog>
#include <QDir>
#include <QFileInfo>

#include "core/App.h"
#include "ui/ModalFocus.h"

namespace ui {

namespace {
// Held inside the function, the chooser is created at first use and starts empty, whatever the
// order in which other statics are set up.
SaveFileChooser& SaveChooser() {
  static SaveFileChooser chooser;
  return chooser;
}
// The spelling keeps this function's name apart from the ColorChooser type.
ColorChooser& ColourChooser() {
  static ColorChooser chooser;
  return chooser;
}
}  // namespace

void SetSaveFileChooser(SaveFileChooser chooser) { SaveChooser() = std::move(chooser); }
void SetColorChooser(ColorChooser chooser) { ColourChooser() = std::move(chooser); }

QString SaveFileDialog(const FileType& type, const QString& suggestedName) {
  if (SaveChooser()) return SaveChooser()(type, suggestedName);
  // The folder of the open project (the option names its file).
  const QString folder = App().Options && !App().Options->dbFolder.isEmpty()
                             ? QDir::toNativeSeparators(QFileInfo(App().Options->dbFolder).absolutePath())
                             : App().DocumentsFolder();
  // Without options or an open project's path the dialog starts in the documents folder.
  return App().Main().GetSaveFile(QString(), type.Filter(), folder, suggestedName);
}

QColor SelectColor(const QString& prompt, const QColor& start) {
  if (ColourChooser()) return ColourChooser()(prompt, start);
  const QColor chosen = QColorDialog::getColor(start, DialogOwner(), prompt);
  // A cancelled dialog gives an invalid colour, which must not reach the caller.
  return chosen.isValid() ? chosen : start;
}

}  // namespace ui
