#pragma once
// The relative details page (page 3): one relative's record and the tabs
// that host the notes, ahnentafel, family comparison, DNA comparison, merge
// and shared-match panels. Its content comes with its own subsystem; the
// tabs and their two panels are here so the menus and keys can reach them.

#include <QTabWidget>
#include <QVBoxLayout>

#include "pages/PageContainer.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/icw/ICWContainer.h"

class RelativeContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit RelativeContainer(QWidget* parent = nullptr) : PageContainer(parent) {
    setObjectName(QStringLiteral("RelativeContainer"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    RelativeTabs = new QTabWidget(this);
    RelativeTabs->setObjectName(QStringLiteral("RelativeTabs"));
    AhnentafelPage = new AhnentafelContainer(RelativeTabs);
    ICWAnalysis = new ICWContainer(RelativeTabs);
    RelativeTabs->addTab(new QWidget(RelativeTabs), QStringLiteral("Notes"));
    RelativeTabs->addTab(AhnentafelPage, QStringLiteral("Ahnentafel"));
    RelativeTabs->addTab(new QWidget(RelativeTabs), QStringLiteral("Family Comparison"));
    RelativeTabs->addTab(new QWidget(RelativeTabs), QStringLiteral("DNA Comparison"));
    RelativeTabs->addTab(new QWidget(RelativeTabs), QStringLiteral("Merge Relatives"));
    RelativeTabs->addTab(ICWAnalysis, QStringLiteral("ICW Analysis"));
    layout->addWidget(RelativeTabs);
  }

  // False while this page cannot show a relative's record: a command that
  // would open one then leaves the page alone instead of showing it empty.
  virtual bool CanShowRelative() const { return false; }
  // Shows a relative of the current profile; segmentId is the segment to
  // select on the DNA comparison tab, -1 for none.
  virtual void LoadRelativeRecord(qint64 relativeId, qint64 segmentId) {
    Q_UNUSED(relativeId);
    Q_UNUSED(segmentId);
  }
  // Writes the form's unsaved edits to the relative shown.
  virtual void SaveRelative() {}
  // Rewrites the relative's row of the relative list page, if listed.
  virtual void UpdateRelativeList() {}
  // The family group shown on the form.
  virtual QString GetFamilyGroup() const { return {}; }
  // Saves pending edits of the form and panels without asking.
  virtual void CheckForChange() {}
  virtual void LoadSearchResults() {}
  // Through the page's own history of shown relatives: true back.
  virtual void UpDown(bool back) { Q_UNUSED(back); }

  bool didDataChange = false;
  bool isLocked = false;
  qint64 MatchId = 0;
  qint64 RelativeId = -1;
  qint64 RelativeStatus = -1;
  qint64 SelectedRelative = -1;

  QTabWidget* RelativeTabs = nullptr;
  AhnentafelContainer* AhnentafelPage = nullptr;
  ICWContainer* ICWAnalysis = nullptr;
};
