#pragma once
// The window that imports an ancestor list copied from a web page into the
// ahnentafel shown by the panel that opened it: pasted as text, or
// converted from a One2Tree pedigree page on the clipboard.

#include <QDialog>

#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"

class AhnentafelContainer;
class QLabel;
class QPlainTextEdit;
class QPushButton;

class ImportAhnentafel : public PageWindow {
  Q_OBJECT

 public:
  explicit ImportAhnentafel(QWidget* parent = nullptr);

  AhnentafelContainer* AhnentafelPage = nullptr;
  qint64 RelativeId = -1;
  qint64 rId = -1;
  qint64 StartingSeq = 0;

  ui::FramedRectangle* Rectangle1 = nullptr;
  QLabel* Label1 = nullptr;
  QPlainTextEdit* PasteData = nullptr;
  ui::CustomCheckBox* SetRelativeLists = nullptr;
  QPushButton* btnPaste = nullptr;
  QPushButton* btnCancel = nullptr;
  QPushButton* btnImport = nullptr;

  void Event_Open() override;
  void btnImport_Action();
  void btnPaste_Action();
  void PasteData_KeyUp(const QString& key);
  // True when entries were stored.
  bool LoadAhnentafel();
  void One2Tree();

 protected:
  void done(int result) override;
  bool eventFilter(QObject* watched, QEvent* event) override;
};
