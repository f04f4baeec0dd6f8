/*
 * Paints one block of a chromosome strip and turns mouse events on it into status text, a context
 * menu and changes to the segment list page. The Qt event overrides forward to the Event_ methods,
 * which decide by the page on view, sId and FalsePositive. A click looks the segment up, writes
 * its stretch into the public fields of the MatchControl and only then has it reload. The colour
 * commands store first and redraw strip and list afterwards.
 */
#include "pages/segmentlist/SegmentControl.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <optional>

#include "core/App.h"
#include "model/GroupMethods.h"
#include "model/MapSegment.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentlist/SegmentMapContainer.h"
#include "ui/CustomControls.h"
#include "ui/Dialogs.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {
// The page on view; none without a window.
std::optional<Page> CurrentPage() {
  // An empty optional equals no page, so without a window the tests for a particular page all
  // fail.
  if (!PageHost::Instance()) return std::nullopt;
  return Host().CurrentPage();
}
}  // namespace

PlainSegment::PlainSegment(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_TranslucentBackground);
  setAutoFillBackground(false);
}

// Without a focus policy, a click on a block leaves the keyboard focus where it was.
SegmentControl::SegmentControl(QWidget* parent) : PageContainer(parent) { setFocusPolicy(Qt::NoFocus); }

void SegmentControl::Event_Open() { resize_->Init(this, width(), height()); }

void SegmentControl::SetBackgroundColor(const QColor& color) {
  color_ = color;
  update();
}

void SegmentControl::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), color_);
}

QString SegmentControl::HoverText() const { return CurrentPage() == Page::SegmentMap ? grp : toolTip(); }

void SegmentControl::Event_MouseEnter() {
  if (sId != -1) App().Main().SetStatus(HoverText());
}

void SegmentControl::Event_MouseExit() {
  // Same condition as on entering, so only a text the block itself put up is replaced.
  if (sId != -1) ui::RestoreStatus();
}

void SegmentControl::Event_MouseUp(int, int) {
  if (CurrentPage() == Page::SegmentList && !FalsePositive) ShowMatches();
}

bool SegmentControl::Event_ConstructContextualMenu(QMenu& base, int, int) {
  if (CurrentPage() == Page::SegmentMap) {
    base.addAction(QStringLiteral("Show DNA Segments"));
  } else {
    base.addAction(QStringLiteral("Change Group Color"));
    base.addAction(QStringLiteral("Reset All Group Colors"));
  }
  return false;
}

bool SegmentControl::Event_ContextualMenuAction(const QString& caption) {
  if (sId == -1) return false;
  App().Main().SetWaitCursor(true);
  if (caption == QLatin1String("Show DNA Segments")) {
    ShowMatches();
  } else if (caption == QLatin1String("Change Group Color") || caption == QLatin1String("Reset All Group Colors")) {
    // Not into another task's transaction; after a statement beside the
    // window has given the connection back.
    const bool change = caption == QLatin1String("Change Group Color");
    // The false-positive test comes first, so a colour change that would do nothing is never put
    // off for later. Resetting all colours doesn't depend on the block's own segment and stays
    // available.
    if (!(change && FalsePositive) &&
        !ui::TaskStatus::RefusedOrPutOff(this, [this, caption] { Event_ContextualMenuAction(caption); })) {
      if (change) ChangeColor();
      else GroupMethods::ResetGrpColors(Current());
      ResetDisplay();
    }
  }
  App().Main().SetWaitCursor(false);
  return false;
}

void SegmentControl::ChangeColor() {
  if (FalsePositive) return;
  MapSegment segment;
  // The group is read from the stored segment, since grp is filled only by the segment map page.
  segment.GetMapSegment(Current(), sId);
  QColor shown;
  // The dialog answers its starting colour when cancelled: nothing to store then.
  GroupMethods::ChangeGroupColor(Current(), segment.Grp, true, [&shown](const QString& title, const QColor& start) {
    shown = ui::SelectColor(title, start);
    return shown == start ? QColor() : shown;
  });
  // After a cancel, shown equals the starting colour and the block is painted in that; it stays
  // invalid only if the dialog callback never ran.
  if (shown.isValid()) SetBackgroundColor(shown);
}

void SegmentControl::ResetDisplay() {
  if (CurrentPage() != Page::SegmentList) return;
  MatchControl* page = Host().MatchPage();
  page->ChrMap->AddMapSegments();
  page->ChrMap->setVisible(true);
  page->AddMatches();
}

void SegmentControl::ShowMatches() {
  if (sId == -1 || FalsePositive || !PageHost::Instance()) return;
  MapSegment segment;
  segment.GetMapSegment(Current(), sId);
  if (segment.Chr == -1) return;  // rebuilt since the strip was drawn
  MatchControl* page = Host().MatchPage();
  // Combo indexes start at 0: chromosome 5 is index 4. This comes before the fields are set, so
  // nothing a change handler does to them survives.
  if (page->btnChr->currentIndex() + 1 != segment.Chr) page->btnChr->setCurrentIndex(static_cast<int>(segment.Chr) - 1);
  page->Chr = segment.Chr;
  page->StartPoint = segment.StartPoint;
  page->EndPoint = segment.EndPoint;
  page->DisplayOption = 1;
  page->ScrollIndex = -1;
  page->Processing = true;
  // A segment with any other side leaves both boxes as they are.
  if (segment.Side == QLatin1String("P")) {
    page->btnMaternal->setChecked(false);
    page->btnPaternal->setChecked(true);
  } else if (segment.Side == QLatin1String("M")) {
    page->btnPaternal->setChecked(false);
    page->btnMaternal->setChecked(true);
  }
  page->AddMatches();
  // From another page, such as the segment map, the list is started first and then brought into
  // view.
  if (CurrentPage() != Page::SegmentList) Host().SelectPage(Page::SegmentList);
}

void SegmentControl::enterEvent(QEnterEvent* e) {
  Event_MouseEnter();
  QWidget::enterEvent(e);
}

void SegmentControl::leaveEvent(QEvent* e) {
  Event_MouseExit();
  QWidget::leaveEvent(e);
}

void SegmentControl::mousePressEvent(QMouseEvent* e) {
  // Right presses belong to the context menu and must not arm pressed_.
  if (e->button() == Qt::RightButton) {
    QWidget::mousePressEvent(e);
    return;
  }
  pressed_ = true;
  e->accept();
}

void SegmentControl::mouseReleaseEvent(QMouseEvent* e) {
  // A release counts as a click only if the press began on this block.
  if (pressed_ && e->button() == Qt::LeftButton) {
    pressed_ = false;
    Event_MouseUp(e->position().toPoint().x(), e->position().toPoint().y());
    return;
  }
  QWidget::mouseReleaseEvent(e);
}

void SegmentControl::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  Event_ConstructContextualMenu(menu, e->pos().x(), e->pos().y());
  // exec returns null when the menu is dismissed, and then nothing runs.
  if (QAction* chosen = menu.exec(e->globalPos())) Event_ContextualMenuAction(chosen->text());
}
