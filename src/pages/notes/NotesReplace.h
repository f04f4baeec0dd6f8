#pragma once
// The window that replaces one text by another in every research-note page
// and every MRCA note of all profiles at once.

#include <QDialog>

#include "pages/PageContainer.h"

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class NotesReplace : public PageWindow {
  Q_OBJECT

 public:
  explicit NotesReplace(QWidget* parent = nullptr);

  void Event_Open() override;
  void Event_Resized() override;
  void Value_KeyUp(QLineEdit* field, const QString& key);
  void btnCancel_Action();
  void btnGo_Action();

  ui::FramedRectangle* Frame = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* OldValue = nullptr;
  QLineEdit* NewValue = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnGo = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};

// Makes the window available to its openers (PageHost::Windows()).
void RegisterNotesWindows();
