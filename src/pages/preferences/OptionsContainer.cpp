/*
 * Builds the two-panel preferences page and decides when the lists on each panel are read.
 * Construction only creates and places the child controls, and their lists are filled later by
 * SetTabs. That call comes from a page change, for the panel in CurrentPage, or from a tab change,
 * which first moves CurrentPage to the new index.
 */
#include "pages/preferences/OptionsContainer.h"

#include <QStackedWidget>

#include "core/LoanWait.h"
#include "pages/chromosomeanalysis/FalsePositiveControl.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/SettingsControl.h"
#include "pages/preferences/SourceControl.h"
#include "pages/preferences/StatusControl.h"
#include "pages/templates/DataTemplateSetup.h"
#include "pages/templates/TemplateControl.h"
#include "ui/FramedRectangle.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"

OptionsContainer::OptionsContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("OptionsContainer"));
  resize(1240, 650);

  tabs_ = ui::Add<QStackedWidget>(this, this, QStringLiteral("OptionTabs"), {0, 0, 1240, 650});
  // The panels' controls are the page's: the resizing helper scales them.
  tabs_->setProperty("resizeContainer", true);
  preferencesPanel_ = new QWidget;
  templatesPanel_ = new QWidget;
  tabs_->addWidget(preferencesPanel_);
  tabs_->addWidget(templatesPanel_);
  tabs_->setCurrentIndex(0);

  rectangle2_ = new ui::FramedRectangle(preferencesPanel_);
  rectangle2_->setObjectName(QStringLiteral("Rectangle2"));
  rectangle2_->setGeometry(0, 0, 1240, 650);
  rectangle2_->SetLook(ui::kPageBackground, 2, QColor(64, 128, 128), QColor(170, 213, 213));

  sources_ = new SourceControl(rectangle2_);
  sources_->setObjectName(QStringLiteral("ManageSources"));
  sources_->setGeometry(0, 0, 500, 160);

  // The second argument is this page, so a running routine makes the whole page inert and not just
  // the routines panel.
  databaseRoutines_ = new DatabaseCleanup(rectangle2_, this);
  databaseRoutines_->setObjectName(QStringLiteral("DatabaseRoutines"));
  databaseRoutines_->setGeometry(0, 160, 500, 490);

  status_ = new StatusControl(rectangle2_);
  status_->setGeometry(500, 0, 300, 325);

  falsePositives_ = new FalsePositiveControl(rectangle2_);
  falsePositives_->setGeometry(500, 325, 300, 325);

  settings_ = new SettingsControl(rectangle2_);
  settings_->setGeometry(800, 0, 440, 650);

  templates_ = new DataTemplateSetup(templatesPanel_);
  templates_->setObjectName(QStringLiteral("DataTemplates"));
  templates_->setGeometry(0, 0, 1240, 650);

  // Connected only after the stack is filled, because adding the first widget to a QStackedWidget
  // already emits currentChanged.
  connect(tabs_, &QStackedWidget::currentChanged, this, [this] { OptionTabs_Change(); });
}

void OptionsContainer::OnPageChange() { SetTabs(CurrentPage); }

void OptionsContainer::OnProfileChange() { falsePositives_->LoadFalsePositiveList(); }

// Any panel number other than 0 or 1 loads nothing.
void OptionsContainer::SetTabs(qint64 panel) {
  if (panel == 0) {
    sources_->LoadSourceListBox();
    settings_->LoadSettingsList();
    status_->LoadStatusBox();
    falsePositives_->LoadFalsePositiveList();
  }
  if (panel == 1) {
    SourceMethods::LoadSources(templates_->TemplateDetails()->SelectSource(), false);
    templates_->UpdateTemplateList();
  }
}

void OptionsContainer::OptionTabs_Change() {
  const qint64 panel = tabs_->currentIndex();
  if (panel == CurrentPage) return;
  // Set before the wait, and the lambda reads CurrentPage when it runs. Switching from 0 to 1 and
  // back to 0 during a loan therefore loads panel 0.
  CurrentPage = panel;
  // The panel's lists are read once a statement beside the window has given
  // the connection back.
  AfterLoan(
      this, [this] { SetTabs(CurrentPage); }, "OptionTabs");
}
