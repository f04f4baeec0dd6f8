#pragma once
// One box of the pedigree chart: the name of the ancestor who holds one
// ahnentafel number in the host panel's list, and that ancestor's name
// parts, years and places for the chart's editor. A click selects the box
// for the editor; its menu re-roots the chart.

#include <QLabel>
#include <QWidget>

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

  // Stores the number and the host flag, then fills the box from the host
  // list: the relative page's panel for true, the ancestors page's for false.
  void SetName(qint64 seq, bool relative);
  // The same from rows already read from that list.
  void SetName(qint64 seq, bool relative, const PedigreeRules::BoxSource& host);
  // The host panel's rows as its list shows them.
  static PedigreeRules::BoxSource HostRows(bool relative);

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
