#pragma once
// The replace window: a text replaced in one field of every relative the
// search finds holding it, after a warning question.

#include <QComboBox>
#include <QDialog>
#include <QLabel>

#include "ui/CustomControls.h"

class ReplaceAllFound : public QDialog {
  Q_OBJECT

 public:
  explicit ReplaceAllFound(QWidget* parent = nullptr);

  // The pop-up's rows; row 0 is the prompt and "-" rows separate groups.
  static const QStringList& Rows();
  // The search field of a row's text; empty for the prompt and "-".
  static QString SearchFieldOf(const QString& rowText);

  void SearchForIt();
  void btnSearchType_Open();
  void btnSearchType_Change();
  void btnSearch_MouseUp();

  QLabel* Label1 = nullptr;
  QComboBox* btnSearchType = nullptr;
  ui::CustomTextField* SearchText = nullptr;
  ui::CustomButton* btnClose = nullptr;
  ui::CustomButton* btnSearch = nullptr;
  ui::CustomCheckBox* CurrentProfile = nullptr;
  ui::CustomTextField* ReplaceText = nullptr;
  QLabel* Label15 = nullptr;
  QLabel* Label16 = nullptr;
  QLabel* Label17 = nullptr;
  QLabel* Label18 = nullptr;

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override;
};
