#pragma once
// The save-file dialog and the colour chooser. Tests answer them through
// the replaceable choosers below instead of a dialog.

#include <QColor>
#include <QString>
#include <functional>

struct FileType;

namespace ui {

// The main window's save dialog in the open project's folder: the chosen
// path, or empty when the user cancelled.
QString SaveFileDialog(const FileType& type, const QString& suggestedName);
// The chosen colour; the starting colour when the user cancelled.
QColor SelectColor(const QString& prompt, const QColor& start);

using SaveFileChooser = std::function<QString(const FileType&, const QString&)>;
using ColorChooser = std::function<QColor(const QString&, const QColor&)>;
// An empty function restores the dialog.
void SetSaveFileChooser(SaveFileChooser chooser);
void SetColorChooser(ColorChooser chooser);

}  // namespace ui
