#pragma once
// The paste window of a paste template: the user pastes the copied web
// page, may edit it, and presses Import, which prepares the import lines
// and closes the window. Cancel and the close box leave no line.

#include <QDialog>
#include <QStringList>

#include "pages/PageContainer.h"

class QLabel;
class QPlainTextEdit;

namespace ui {
class CustomButton;
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class CopyPaste : public PageWindow {
  Q_OBJECT

 public:
  static constexpr int kDesignWidth = 600;
  static constexpr int kDesignHeight = 412;

  // lines: where the prepared lines go; emptied now, so that only Import
  // fills it. matchSource: the running template's source name.
  CopyPaste(const QString& matchSource, QStringList& lines, QWidget* parent = nullptr);
  ~CopyPaste() override;

  // ---- Controls
  ui::FramedRectangle* Rectangle1() const { return rectangle1_; }
  QLabel* Label1() const { return label1_; }
  QPlainTextEdit* PasteData() const { return pasteData_; }
  ui::CustomButton* btnPaste() const { return btnPaste_; }
  ui::CustomButton* btnCancel() const { return btnCancel_; }
  ui::CustomButton* btnImport() const { return btnImport_; }

  // The text area's text into import lines.
  void GedMatchPreProcessing();

  // ---- Handlers
  void Event_Open() override;
  void Event_Resized() override;
  void btnPaste_MouseUp();
  void btnImport_MouseUp();
  void btnCancel_MouseUp();

 protected:
  void FitToSize() override;

 private:
  // Without the resizing helper the text area grows with the window and the
  // buttons keep to its bottom edge.
  void Anchor();

  QString matchSource_;
  QStringList& lines_;
  ui::FramedRectangle* rectangle1_ = nullptr;
  QLabel* label1_ = nullptr;
  QPlainTextEdit* pasteData_ = nullptr;
  ui::CustomButton* btnPaste_ = nullptr;
  ui::CustomButton* btnCancel_ = nullptr;
  ui::CustomButton* btnImport_ = nullptr;
};
