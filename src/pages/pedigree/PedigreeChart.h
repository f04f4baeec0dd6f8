#pragma once
// The five-generation pedigree chart on the ahnentafel panel's second panel.
// The chart's own boxes and editor come with its own subsystem; this frame
// keeps the state the panel sets, lists the 31 numbers it would show, and
// leads back to the list.

#include <QLabel>
#include <QWidget>
#include <functional>

#include "ui/CustomControls.h"

class PedigreeChart : public QWidget {
  Q_OBJECT

 public:
  explicit PedigreeChart(QWidget* parent = nullptr);

  qint64 CurrentSeq = 1;
  bool isRelative = true;
  qint64 rId = -1;

  // Empties the ancestor editor.
  void ClearDetails();
  // Roots the chart at the number of the relative's ahnentafel: on the
  // relative page's list (AddSeqs) or on the ancestors page's list.
  void AddSeqs(qint64 relativeId, qint64 rootSeq);
  void AddAncestorSeqs(qint64 relativeId, qint64 rootSeq);
  // The numbers of the 31 boxes from the root: box k has parents 2k, 2k+1.
  static std::vector<qint64> BoxSeqs(qint64 rootSeq);

  // Run by the close button: the panel selects its list and reloads it.
  std::function<void()> Closed;
  QLabel* Title = nullptr;
  ui::CustomButton* btnClose = nullptr;
};
