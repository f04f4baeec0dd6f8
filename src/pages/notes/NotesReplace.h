#pragma once
// The window that replaces one text by another in every research-note page
// and every MRCA note of all profiles at once.

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
namespace ui {
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class NotesReplace : public QDialog {
  Q_OBJECT

 public:
  explicit NotesReplace(QWidget* parent = nullptr);

  void Event_Open();
  void Event_Resized();
  void Value_KeyUp(QLineEdit* field, const QString& key);
  void btnCancel_Action();
  void btnGo_Action();

  ui::FramedRectangle* Frame = nullptr;
  QLabel* Label1 = nullptr;
  QLineEdit* OldValue = nullptr;
  QLineEdit* NewValue = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnGo = nullptr;
  ui::ResizeMyControls* ResizeMyControls1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  bool opened_ = false;
};

// Makes the window available to its openers (PageHost::Windows()).
void RegisterNotesWindows();
