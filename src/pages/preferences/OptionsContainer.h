#pragma once
// The preferences page (page 6 of the main window). Panel 0 holds the
// sources panel, panel 1 the template manager; the other panels of the page
// join them as they are built.

#include <QWidget>

#include "pages/PageContainer.h"

class QStackedWidget;
class SourceControl;
class DataTemplateSetup;
class FalsePositiveControl;
class DatabaseCleanup;
class SettingsControl;
class StatusControl;

namespace ui {
class FramedRectangle;
class ResizeMyControls;
}  // namespace ui

class OptionsContainer : public PageContainer {
  Q_OBJECT
 public:
  explicit OptionsContainer(QWidget* parent = nullptr);

  QStackedWidget* OptionTabs() const { return tabs_; }
  ui::FramedRectangle* Rectangle2() const { return rectangle2_; }
  SourceControl* ManageSources() const { return sources_; }
  // The false-positive region panel on panel 0.
  FalsePositiveControl* FalsePositives() const { return falsePositives_; }
  // The maintenance routines panel on panel 0.
  DatabaseCleanup* DatabaseRoutines() const { return databaseRoutines_; }
  // The status-code editor on panel 0.
  StatusControl* StatusSettings() const { return status_; }
  // The preferences list on panel 0.
  SettingsControl* Settings() const { return settings_; }
  QWidget* TemplatesPanel() const { return templatesPanel_; }
  // The template manager on panel 1.
  DataTemplateSetup* DataTemplates() const { return templates_; }

  // The panel last loaded through OptionTabs_Change.
  qint64 CurrentPage = 0;

  void OnPageChange() override;
  void OnProfileChange() override;
  // Reloads the panels of one panel of OptionTabs.
  void SetTabs(qint64 panel);
  void OptionTabs_Change();

 private:
  QStackedWidget* tabs_;
  QWidget* preferencesPanel_;
  QWidget* templatesPanel_;
  ui::FramedRectangle* rectangle2_;
  SourceControl* sources_;
  FalsePositiveControl* falsePositives_;
  DatabaseCleanup* databaseRoutines_;
  SettingsControl* settings_;
  StatusControl* status_;
  DataTemplateSetup* templates_;
};
