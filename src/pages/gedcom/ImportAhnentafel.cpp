/*
 * Takes an ancestor list as text, parses it and stores the entries in an ahnentafel panel.
 * Event_Open picks the panel from the page in front, so it has to run before LoadAhnentafel, which
 * refuses to work without a panel or a RelativeId. Text reaches the PasteData box through
 * btnPaste_Action, by typing, or through One2Tree, which converts clipboard HTML. Import then
 * normalises, parses and stores the box's text, and the window closes only when that succeeded.
 */
#include "pages/gedcom/ImportAhnentafel.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "import/ahnentafel/PastedAhnentafel.h"
#include "model/AhnentafelMethods.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

namespace {
// The panel as the parser's host.
class PanelHost : public pasted::Host {
 public:
  // Passes the parser's calls straight on to the panel. The pointer is borrowed and is not checked
  // here, so the panel must exist and outlive the host, which LoadAhnentafel keeps on its stack
  // for one Store call.
  explicit PanelHost(AhnentafelContainer* panel) : panel_(panel) {}
  void RemoveAncestors(bool keepEntry) override { panel_->RemoveAncestors(keepEntry); }
  void RemoveAllRows() override { panel_->RemoveAllRows(); }
  void AddARow(qint64 seq, const QString& name, const QString& surname, qint64 birthYear, const QString& birthPlace,
               qint64 deathYear, const QString& deathPlace, const QString& group, qint64 id, bool bold) override {
    panel_->AddARow(seq, name, surname, birthYear, birthPlace, deathYear, deathPlace, group, id, bold);
  }
  void SaveAhnentafel(bool replaceAll) override { panel_->SaveAhnentafel(replaceAll); }

 private:
  AhnentafelContainer* panel_;
};

QPushButton* AddPushButton(QWidget* parent, const QString& name, const QRect& rect, const QString& caption) {
  auto* b = new QPushButton(caption, parent);
  b->setObjectName(name);
  b->setGeometry(rect);
  b->setFont(ui::SystemFont());
  return b;
}
}  // namespace

// Builds the controls at fixed positions for a 600 by 412 window. The resize comes before the
// centring because that reads rect(): with an available area of 1920 by 1080 at the origin, (959,
// 539) less (299, 205) puts the window at (660, 334).
ImportAhnentafel::ImportAhnentafel(QWidget* parent) : PageWindow(parent, {.openAfterShow = true}) {
  setWindowTitle(QStringLiteral("Import Ahnentafel Data"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
  setModal(true);
  resize(600, 412);
  setMinimumSize(64, 64);
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());

  Rectangle1 = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), QRect(0, 0, 600, 412));
  Rectangle1->SetLook(Qt::white, 5, QColor(0x40, 0x80, 0x80), QColor(0x40, 0x80, 0x80));
  ui::TextLook bold;
  bold.bold = true;
  bold.align = Qt::AlignCenter;
  Label1 = ui::AddLabel(this, this, QStringLiteral("Label1"), QRect(9, 12, 581, 20),
                        QStringLiteral("Paste Data from Chrome Browser into Box Below"), bold);
  PasteData = new QPlainTextEdit(this);
  PasteData->setObjectName(QStringLiteral("PasteData"));
  PasteData->setGeometry(9, 36, 581, 338);
  QFont font = ui::SystemFont();
  font.setPixelSize(16);
  PasteData->setFont(font);
  PasteData->setTabChangesFocus(false);
  PasteData->setFocusPolicy(Qt::ClickFocus);
  PasteData->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  PasteData->setStyleSheet(QStringLiteral("QPlainTextEdit { background: #ECECEC; }"));
  // QPlainTextEdit has no signal for a released key, so eventFilter watches the box and calls
  // PasteData_KeyUp.
  PasteData->installEventFilter(this);
  SetRelativeLists =
      ui::AddCheckBox(this, this, QStringLiteral("SetRelativeLists"), QRect(101, 380, 319, 20),
                      QStringLiteral("Set Family Comparison Lists to Ahnentafel Values"), QString(), true);
  btnPaste = AddPushButton(this, QStringLiteral("btnPaste"), QRect(9, 379, 80, 22), QStringLiteral("Paste"));
  btnCancel = AddPushButton(this, QStringLiteral("btnCancel"), QRect(425, 379, 80, 22), QStringLiteral("Cancel"));
  btnImport = AddPushButton(this, QStringLiteral("btnImport"), QRect(510, 379, 80, 22), QStringLiteral("Import"));
  btnImport->setDefault(true);
  connect(btnImport, &QPushButton::clicked, this, &ImportAhnentafel::btnImport_Action);
  connect(btnPaste, &QPushButton::clicked, this, &ImportAhnentafel::btnPaste_Action);
  connect(btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

// On the ancestors page the comparison lists do not apply, so their check box is cleared and
// hidden; from any other page the relative page's panel is the target and the box starts checked.
// For One2Tree the message comes before the clipboard is read, which gives the user the chance to
// copy the page first.
void ImportAhnentafel::Event_Open() {
  PageHost* main = PageHost::Instance();
  if (!main) return;
  if (main->CurrentPage() == Page::Ancestors) {
    AhnentafelPage = main->AncestorPage()->Ancestors;
    rId = Current() ? Current()->RelativeId : -1;
    SetRelativeLists->setChecked(false);
    SetRelativeLists->hide();
  } else {
    AhnentafelPage = main->RelativePage()->AhnentafelPage;
    rId = main->RelativePage()->RelativeId;
    SetRelativeLists->setChecked(true);
  }
  if (AhnentafelPage && AhnentafelPage->ImportType == QLatin1String("One2Tree")) {
    Utilities::ShowMsg(this, QStringLiteral("Copy One2Tree page then click Okay"));
    One2Tree();
    btnPaste->hide();
    btnImport->setFocus();
  }
}

// A clipboard without HTML is passed on as an empty string. Failed shows a message, Converted
// fills the box, and any other status leaves the box as it was without a word.
void ImportAhnentafel::One2Tree() {
  const QMimeData* data = QApplication::clipboard()->mimeData();
  const QString html = data && data->hasHtml() ? data->html() : QString();
  const pasted::One2TreeResult r = pasted::One2Tree(html);
  if (r.status == pasted::One2TreeResult::Failed) {
    Utilities::ShowMsg(this, QStringLiteral("TNWK cannot process pasted data"));
    return;
  }
  if (r.status == pasted::One2TreeResult::Converted) PasteData->setPlainText(r.lines.join(QLatin1Char('\n')));
}

// Inserts at the cursor, replacing a selection but keeping the other text, so a list can be put
// together from several pastes. Scrolling back to the top shows its first lines.
void ImportAhnentafel::btnPaste_Action() {
  PasteData->setFocus();
  PasteData->insertPlainText(QApplication::clipboard()->text());
  PasteData->verticalScrollBar()->setValue(0);
}

// Reacts only to a key whose text is a double quote, but then passes the whole box through
// NoDoubleQuote, including text pasted earlier.
void ImportAhnentafel::PasteData_KeyUp(const QString& key) {
  if (key != QLatin1String("\"")) return;
  PasteData->setPlainText(StringFunctions::NoDoubleQuote(PasteData->toPlainText()));
}

bool ImportAhnentafel::eventFilter(QObject* watched, QEvent* event) {
  if (watched == PasteData && event->type() == QEvent::KeyRelease)
    PasteData_KeyUp(static_cast<QKeyEvent*>(event)->text());
  return QDialog::eventFilter(watched, event);
}

// Every way out with false comes before the box or the panel is changed: no target, no usable
// line, or a locked ahnentafel the user does not want replaced. The caller then keeps the window
// open with the pasted text still in it.
bool ImportAhnentafel::LoadAhnentafel() {
  if (RelativeId == -1 || !AhnentafelPage) return false;
  const QString normalised = pasted::Normalise(PasteData->toPlainText());
  const std::vector<pasted::Entry> entries = pasted::Parse(normalised, StartingSeq);
  // Read first: a paste without one usable line must not clear anything.
  if (entries.empty()) {
    Utilities::ShowMsg(this, QStringLiteral("No numbered ancestor lines found; nothing was imported."));
    return false;
  }
  if (AhnentafelMethods::isLocked(AhnentafelPage->rId) &&
      !Utilities::YesNo(this, QStringLiteral("Ahnentafel locked"), QStringLiteral("This Ahnentafel is locked."),
                        QStringLiteral("Replace its entries with the pasted ancestors?")))
    return false;
  // From here the box shows the normalised text, the same text the entries were parsed from.
  PasteData->setPlainText(normalised);
  App().Main().SetWaitCursor(true);
  PanelHost host(AhnentafelPage);
  pasted::Store(host, entries, StartingSeq);
  App().Main().SetWaitCursor(false);
  return true;
}

// RefusedOrPutOff is asked first and gets this same action as its callback; when it returns true,
// LoadAhnentafel is not called at all.
void ImportAhnentafel::btnImport_Action() {
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnImport_Action(); }) || !LoadAhnentafel()) return;
  if (SetRelativeLists->isChecked() && !SetRelativeLists->isHidden()) {
    if (PageHost* main = PageHost::Instance()) {
      const qint64 relative = main->RelativePage()->RelativeId;
      // The lists are updated before the record is loaded again, so the page reads the relative
      // after the change.
      main->RelativePage()->AhnentafelPage->UpdateLists(relative);
      main->RelativePage()->LoadRelativeRecord(relative, -1);
    }
  }
  accept();
}

// QDialog sends both accept and reject through done, so the borrowed panel pointer is dropped
// however the window closes, and a later LoadAhnentafel returns false.
void ImportAhnentafel::done(int result) {
  AhnentafelPage = nullptr;
  QDialog::done(result);
}
