#pragma once
// The preferences list of the Preferences page: every user preference as a
// row of label and value, a toggle flipped or a value edited in place, each
// change put into effect and saved into the Settings row at once.

#include <QWidget>
#include <functional>

#include "pages/PageContainer.h"

class QLabel;
class QMenu;
class QAction;

namespace ui {
class CellGraphics;
class FramedRectangle;
class ListBox;
class ResizeMyControls;
}  // namespace ui

class SettingsControl : public PageContainer {
  Q_OBJECT
 public:
  explicit SettingsControl(QWidget* parent = nullptr);

  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  QLabel* Label19() const { return label19_; }
  ui::ListBox* SettingsList() const { return list_; }

  void LoadSettingsList();
  void AddSettingListRow(qint64 key, const QString& label, const QString& value);
  // The Settings row, read and written by the application core.
  void LoadSettings();
  void SaveSettings();

  bool SettingsList_CellClick(int row, int column);
  void SettingsList_CellAction(int row, int column);
  bool SettingsList_ConstructContextualMenu(QMenu& base);
  bool SettingsList_ContextualMenuAction(const QString& item);
  bool SettingsList_CellTextPaint(ui::CellGraphics& g, int row);
  bool SettingsList_CellBackgroundPaint(ui::CellGraphics& g, int row);
  // The window-resizing switch; withoutQuestionWhileOn: the maximise event.
  // True when resizing stays on unchanged.
  bool EnableWindowResizing(bool withoutQuestionWhileOn);

  // After the user agrees, marks every match key primary or secondary by
  // whether it holds a blank; then(done) follows once the marks are
  // committed, done false when the user declines or the marks could not be
  // written.
  void SetupPrimaryKeys(std::function<void(bool)> then = {});

 private:
  void Privacy();
  ui::FramedRectangle* rectangle1_;
  QLabel* label19_;
  ui::ListBox* list_;
};
