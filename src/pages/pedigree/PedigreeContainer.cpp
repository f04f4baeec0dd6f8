/*
 * Fills one box from the host's rows and turns the mouse into two calls to whoever set them.
 * SetName() stores the number and the ancestor's values; a left press and release then ends in
 * Event_MouseUp(), which calls Clicked with the box itself, while the context menu ends in
 * Event_ContextualMenuAction(), which calls Rerooted with a number. Either call may be unset, and
 * then nothing follows.
 */
#include "pages/pedigree/PedigreeContainer.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>

#include "core/App.h"
#include "ui/Form.h"
#include "ui/Notice.h"
#include "ui/PageHost.h"

namespace {
const QColor kBoxFill{0xE8, 0xE8, 0xE8};
const QColor kBoxTopLeft{0x40, 0x80, 0x80};
const QColor kBoxBottomRight{0x8D, 0xC7, 0xC7};
}  // namespace

PedigreeContainer::PedigreeContainer(QWidget* parent)
    : PageContainer(parent, {.openedByConstructor = true, .relayoutBeforeOpen = true}) {
  resize(190, 26);
  Rectangle10 = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle10"), {0, 0, 190, 26});
  Rectangle10->SetLook(kBoxFill, 1, kBoxTopLeft, kBoxBottomRight);
  pname = ui::AddLabel(Rectangle10, this, QStringLiteral("pname"), {5, 3, 180, 20}, QString());
  // The box takes every press itself.
  Rectangle10->setAttribute(Qt::WA_TransparentForMouseEvents);
  pname->setAttribute(Qt::WA_TransparentForMouseEvents);
  Event_Open();
}

void PedigreeContainer::Event_Open() { resize_->Init(this, 190, 26); }

void PedigreeContainer::SetName(qint64 seq, bool relative, const PedigreeRules::BoxSource& host) {
  Sequence = seq;
  isRelative = relative;
  const PedigreeRules::BoxValues v = host.Find(seq);
  pname->setText(v.name);
  Surname = v.surname;
  GivenName = v.givenName;
  Born = v.born;
  BirthPlace = v.birthPlace;
  Died = v.died;
  DeathPlace = v.deathPlace;
  // Unlike the texts, Id changes only when the number has a row; else it keeps its earlier value,
  // -1 at first.
  if (v.found) Id = v.id;
}

// ---- Selecting the box for the editor

bool PedigreeContainer::Event_MouseDown(int, int) { return true; }

void PedigreeContainer::mousePressEvent(QMouseEvent* e) {
  // A press of another button clears the flag, so the left release after it is no click.
  pressed_ = e->button() == Qt::LeftButton && Event_MouseDown(qRound(e->position().x()), qRound(e->position().y()));
  e->accept();
}

void PedigreeContainer::mouseReleaseEvent(QMouseEvent* e) {
  e->accept();
  if (!pressed_ || e->button() != Qt::LeftButton) return;
  pressed_ = false;
  Event_MouseUp(qRound(e->position().x()), qRound(e->position().y()));
}

void PedigreeContainer::Event_MouseUp(int, int) {
  PageHost* main = PageHost::Instance();
  if (!main) return;
  // The status line is written before Clicked, which may put its refusal there; the other order
  // would wipe that out.
  App().Main().SetStatus(NoticeText());
  if (Clicked) Clicked(*this);
}

// ---- The box menu

void PedigreeContainer::contextMenuEvent(QContextMenuEvent* e) {
  QMenu menu(this);
  if (!Event_ConstructContextualMenu(menu, e->pos().x(), e->pos().y())) return;
  if (QAction* chosen = menu.exec(e->globalPos())) Event_ContextualMenuAction(chosen->text());
}

bool PedigreeContainer::Event_ConstructContextualMenu(QMenu& base, int, int) {
  const QStringList items = PedigreeRules::BoxMenu(pname->text());
  for (const QString& item : items) base.addAction(item);
  return !items.isEmpty();
}

bool PedigreeContainer::Event_ContextualMenuAction(const QString& item) {
  qint64 root = 0;
  // Items are told apart by their text, which must equal that of BoxMenu(). For box number 6 the
  // first sends root 6, the reset sends 1.
  if (item == QLatin1String("Show Pedigree Chart")) root = Sequence;
  else if (item == QLatin1String("Reset Pedigree Chart")) root = 1;
  else return true;
  if (Rerooted) Rerooted(root);
  return true;
}
