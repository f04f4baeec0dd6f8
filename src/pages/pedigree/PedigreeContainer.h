#pragma once
// One box of the pedigree chart: the name of the ancestor who holds one
// ahnentafel number in the host panel's list, and that ancestor's name
// parts, years and places for the chart's editor. A click selects the box
// for the editor; its menu re-roots the chart. The box knows no chart: the
// chart that builds it gives it the two calls (Clicked, Rerooted).

#include <QLabel>
#include <QWidget>
#include <functional>

#include "model/PedigreeRules.h"
#include "pages/PageContainer.h"
#include "ui/FramedRectangle.h"
#include "ui/ResizeMyControls.h"

class QMenu;

class PedigreeContainer : public PageContainer {
  Q_OBJECT

 public:
  explicit PedigreeContainer(QWidget* parent = nullptr);

  QString BirthPlace;
  QString Born;
  QString DeathPlace;
  QString Died;
  QString GivenName;
  qint64 Id = -1;
  bool isRelative = true;
  qint64 Sequence = 0;
  QString Surname;

  ui::FramedRectangle* Rectangle10 = nullptr;
  QLabel* pname = nullptr;

  // Stores the number and the host flag (true: the relative page's panel,
  // false: the ancestors page's), then fills the box from rows read from
  // that host's list.
  void SetName(qint64 seq, bool relative, const PedigreeRules::BoxSource& host);

  // What the chart does with a click that selects the box, and with the
  // menu's new root (1 to reset).
  std::function<void(const PedigreeContainer&)> Clicked;
  std::function<void(qint64 root)> Rerooted;

  void Event_Open() override;
  bool Event_MouseDown(int x, int y);
  void Event_MouseUp(int x, int y);
  bool Event_ConstructContextualMenu(QMenu& base, int x, int y);
  bool Event_ContextualMenuAction(const QString& item);

 protected:
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  bool pressed_ = false;
};
