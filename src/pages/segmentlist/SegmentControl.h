#pragma once
// The blocks of a chromosome strip: PlainSegment is a lane, SegmentControl
// one painted block in it. A block shows its painted segment's description
// in the status line, turns the segment list to that stretch on a plain
// click, and offers the group-colour commands (or, on the segment map page,
// "Show DNA Segments").

#include <QColor>
#include <QString>
#include <QWidget>

#include "pages/PageContainer.h"

class QMenu;
namespace ui {
class ResizeMyControls;
}

// A lane: a plain container without a background of its own.
class PlainSegment : public QWidget {
  Q_OBJECT
 public:
  explicit PlainSegment(QWidget* parent = nullptr);
};

class SegmentControl : public PageContainer {
  Q_OBJECT
 public:
  explicit SegmentControl(QWidget* parent = nullptr);
  // Recorded at the size its host gave it.
  void Event_Open() override;

  qint64 sId = -1;  // the painted segment (Segments.Id); -1 for a chromosome block
  QString grp;      // set by the segment map page's strips
  // A false-positive region's block: its sId is a Matches id, so the
  // commands that look up a painted segment leave it alone.
  bool FalsePositive = false;

  void SetBackgroundColor(const QColor& color);
  QColor BackgroundColor() const { return color_; }
  // The text pointing at the block shows in the status line.
  QString HoverText() const;

  bool Event_ConstructContextualMenu(QMenu& base, int x, int y);
  bool Event_ContextualMenuAction(const QString& caption);
  void Event_MouseEnter();
  void Event_MouseExit();
  void Event_MouseUp(int x, int y);
  void ChangeColor();
  void ResetDisplay();
  void ShowMatches();

 protected:
  void paintEvent(QPaintEvent* e) override;
  void enterEvent(QEnterEvent* e) override;
  void leaveEvent(QEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;

 private:
  QColor color_{0xFF, 0xFF, 0xFF};
  bool pressed_ = false;
};
