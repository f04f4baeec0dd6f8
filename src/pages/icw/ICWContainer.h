#pragma once
// The shared-match panel on the relative page's ICW Analysis tab. Its list
// comes with its own subsystem.

#include <QCheckBox>

#include "pages/PageContainer.h"
#include "ui/ListBox.h"

class ICWContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit ICWContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("ICWContainer"));
    btnBoth = new QCheckBox(QStringLiteral("Both"), this);
    btnBoth->setObjectName(QStringLiteral("btnBoth"));
    btnBoth->setToolTip(QStringLiteral("Display DNA segments marked as Both"));
    btnBoth->hide();
    ICWListbox = new ui::ListBox(this);
    ICWListbox->setObjectName(QStringLiteral("ICWListbox"));
  }
  // Reloads the relatives sharing DNA with the relative on view.
  virtual void LoadICWTable() {}
  QCheckBox* btnBoth = nullptr;
  // What the relative page sets on its instance.
  qint64 Id = -1;
  bool isOpen = false;
  qint64 pSource = -1;
  qint64 segRelative = -1;
  int SourceIndex = 0;
  ui::ListBox* ICWListbox = nullptr;
};
