#pragma once
// The five-generation pedigree chart on the ahnentafel panel's second page:
// 31 boxes from a root ancestor of the charted person's ahnentafel, and an
// editor that adds or corrects the entry of the box clicked.
//
// Each of the two ahnentafel panels (relative page, ancestors page) has its
// own chart. The boxes read the host panel's list as it is shown; the
// editor's save writes the entry and reloads that list.

#include <QLabel>
#include <QWidget>
#include <array>
#include <optional>

#include "model/PedigreeRules.h"
#include "pages/PageContainer.h"
#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ResizeMyControls.h"
#include "ui/RoundedRectangle.h"

class AhnentafelContainer;
class PedigreeContainer;

class PedigreeChart : public PageContainer {
  Q_OBJECT

 public:
  explicit PedigreeChart(QWidget* parent = nullptr);

  // The number of the root box p1; which host the chart was last filled
  // for (true: the relative page); the relative whose ahnentafel it shows.
  qint64 CurrentSeq = 1;
  bool isRelative = true;
  qint64 rId = -1;

  // ---- Controls
  ui::FramedRectangle* Rectangle1 = nullptr;
  std::array<PedigreeContainer*, 32> p{};  // p[1] to p[31]; p[0] unused
  QLabel* Label1 = nullptr;
  ui::CustomButton* btnClose = nullptr;
  ui::RoundedRectangle* UpdateBox = nullptr;
  ui::CustomButton* btnSave = nullptr;
  ui::CustomTextField* DeathPlace = nullptr;
  ui::CustomTextField* Death = nullptr;
  QLabel* Label3 = nullptr;
  ui::CustomTextField* BirthPlace = nullptr;
  ui::CustomTextField* Birth = nullptr;
  QLabel* Label2 = nullptr;
  ui::CustomTextField* Surname = nullptr;
  ui::CustomTextField* Name = nullptr;
  QLabel* BoxTitle = nullptr;
  QLabel* SeqSelected = nullptr;
  QLabel* Instruction = nullptr;

  // ---- Handlers
  void btnClose_MouseUp(int x, int y);
  void btnSave_MouseUp(int x, int y);
  void Event_Open() override;

  // Numbers and fills the 31 boxes from the root, for the relative page's
  // list (AddSeqs) or the ancestors page's list (AddAncestorSeqs).
  void AddAncestorSeqs(qint64 relativeId, qint64 rootSeq);
  void AddSeqs(qint64 relativeId, qint64 rootSeq);
  // Empties and disables the editor.
  void ClearDetails();
  // Opens the editor on the box's number and texts.
  void Select(const PedigreeContainer& box);

 private:
  // The chart, the panel and the relative of a host, through the main
  // window: true the relative page, false the ancestors page. No relative
  // while that host has none.
  static PedigreeChart* Chart(bool relative);
  static AhnentafelContainer* Host(bool relative);
  static std::optional<qint64> HostRelative(bool relative);
  // The host the main window's page names: the relative page on page 3.
  static bool RelativePageShown();
  // The host panel's rows as its list shows them.
  static PedigreeRules::BoxSource HostRows(bool relative);

  // A click on a box; the chart of the page shown filled from a root (the
  // box menu's, or the same root after a save).
  void BoxClicked(const PedigreeContainer& box);
  void Reroot(qint64 root);
  void Fill(qint64 relativeId, qint64 rootSeq, bool relative);
  PedigreeRules::EntryFields Typed() const;
  PedigreeRules::EntryFields filled_;  // what the editor was filled with
};
