#pragma once
// Page 6 until the preferences page joins the main window: its two panels
// (the preference panels and the import templates) with nothing on them.

#include <QStackedWidget>
#include <QVBoxLayout>

#include "pages/PageContainer.h"

class PreferencesPlaceholder : public PageContainer {
  Q_OBJECT

 public:
  explicit PreferencesPlaceholder(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("OptionsContainer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    tabs_ = new QStackedWidget(this);
    tabs_->setObjectName(QStringLiteral("OptionTabs"));
    tabs_->addWidget(new QWidget(tabs_));
    tabs_->addWidget(new QWidget(tabs_));
    layout->addWidget(tabs_);
  }
  QStackedWidget* OptionTabs() const { return tabs_; }

 private:
  QStackedWidget* tabs_;
};
