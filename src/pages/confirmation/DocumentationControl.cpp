/*
 * Keeps one styled working document per ancestor and runs it through loading, editing, storing,
 * deleting and printing. LoadNarrative() has to come first: it sets Seq, GroupName, WorkingId and
 * documentOpen_, which the save and delete handlers and the Timeline menu item then work from. The
 * model functions in ConfirmationData do the reading and writing, while this class holds the
 * editor, the questions to the user and the change flag. Printing runs beside this on its own copy
 * of the text, a page per turn of the event loop.
 */
#include "pages/confirmation/DocumentationControl.h"

#include <QClipboard>
#include <QDateTime>
#include <QGuiApplication>
#include <QLabel>
#include <QMenu>
#include <QPageSetupDialog>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QTimer>
#include <memory>

#include "common/PrintLayout.h"
#include "common/StyledDocument.h"
#include "core/App.h"
#include "core/Messages.h"
#include "model/ConfirmationData.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/ModalFocus.h"
#include "ui/PageHost.h"
#include "ui/PrinterSurface.h"
#include "ui/ResizeMyControls.h"
#include "ui/RichTextArea.h"
#include "ui/TaskStatus.h"

namespace D = ConfirmationData;
namespace SD = StyledDocument;

namespace {

// Captions the menu handler treats as section headings. They have to match the captions in
// MenuTree() exactly, because the choice comes back as text; Timeline is left out since it has a
// branch of its own.
const QStringList kSections = {
    QStringLiteral("Birth"),     QStringLiteral("Marriage"),     QStringLiteral("Death"),
    QStringLiteral("Biography"), QStringLiteral("Family Story"), QStringLiteral("Eulogy"),
    QStringLiteral("Obituary"),  QStringLiteral("References"),   QStringLiteral("Research Notes")};
const QStringList kConfidence = {QStringLiteral("Confident"), QStringLiteral("Circumstantial"),
                                 QStringLiteral("Speculative")};

}  // namespace

DocumentationControl::DocumentationControl(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("DocumentationControl"));
  resize(1240, 650);
  Rectangle16 = ui::AddFrame(this, this, QStringLiteral("Rectangle16"), {0, 0, 1240, 650});
  Rectangle16->SetLook(ui::kPageBackground, 2, QColor(0x40, 0x80, 0x80), QColor(0x40, 0x80, 0x80));
  // Rectangles are x, y, width, height in the 1240 by 650 design. Save ends at 1160 + 60 = 1220,
  // the same right edge as the text area at 318 + 902.
  BuildNarrativeEditor(this,
                       {.area = {318, 2, 902, 618},
                        .save = {{1160, 623, 60, 22}, QStringLiteral("Save"), QStringLiteral("Save Working Document")},
                        .del = {{318, 623, 60, 22}, QStringLiteral("Delete"), {}},
                        .bold = {{596, 623, 30, 22}, QStringLiteral("B"), QStringLiteral("Bold")},
                        .italic = {{626, 623, 30, 22}, QStringLiteral("I"), QStringLiteral("Itilac")},
                        .underline = {{656, 623, 30, 22}, QStringLiteral("U"), QStringLiteral("Underline")},
                        .left = {{728, 623, 60, 22}, QStringLiteral("Left"), QStringLiteral("Align Left")},
                        .center = {{789, 623, 60, 22}, QStringLiteral("Center"), QStringLiteral("Center")},
                        .right = {{850, 623, 60, 22}, QStringLiteral("Right"), QStringLiteral("Align Right")},
                        .kind = QStringLiteral("Working Document")});
  btnPrint = ui::AddButton(this, this, QStringLiteral("btnPrint"), {7, 623, 60, 22}, QStringLiteral("Print"));
  btnPrint->setVisible(false);
  btnPrint->setEnabled(false);
  // The label is hidden, yet its text is working state: loading, saving and AddNarrativeTitle()
  // all take the ancestor's name from it.
  AncestorName = ui::AddLabel(this, this, QStringLiteral("AncestorName"), {7, 8, 299, 22},
                              QStringLiteral("Ancestor Name"), {.bold = true, .align = Qt::AlignCenter});
  AncestorName->setVisible(false);
  Instructions = ui::AddLabel(
      this, this, QStringLiteral("Instructions"), {20, 42, 286, 578},
      QStringLiteral("The purpose of this page is to provide one place to store research notes about an ancestor.\n\n"
                     "It is suggested for printing to copy text to a Word document and adjust formatting there."),
      {.italic = true, .align = Qt::AlignLeft | Qt::AlignTop, .wrap = true});

  btnPrint->MouseUp = [this](ui::CustomButton*, int, int) { btnPrint_MouseUp(); };
}

// ---- Loading

void DocumentationControl::LoadNarrative(qint64 seq, const QString& group) {
  // A No leaves before anything is touched, so the page, the text, Seq and WorkingId still belong
  // together.
  if (hasChanged &&
      !Utilities::YesNo(App().Main().Window(), QStringLiteral("Working Document Changed"),
                        QStringLiteral("Working Document has changed.  Do you want to close without saving?")))
    return;
  PageHost* main = PageHost::Instance();
  if (main) main->SelectPage(Page::Documentation);
  GroupName = group;
  // Reset before the load, so the former document's id is not held beside the new ancestor's
  // number.
  WorkingId = -1;
  // The number is always this ancestor's: a row stored later takes it.
  Seq = seq;
  // The stored name, never the one privacy mode shows.
  QString name;
  if (main && main->AncestorPage()->Ancestors->SelectedStoredName(&name)) AncestorName->setText(name);
  WorkingId = D::LoadWorkingDocument(Current(), *Narrative->document(), seq, group, AncestorName->text());
  // textCursor() hands out a copy, so the moved cursor must be put back with setTextCursor() to
  // show in the editor.
  QTextCursor c = Narrative->textCursor();
  SD::CaretToStart(c);
  Narrative->setTextCursor(c);
  documentOpen_ = true;
  MarkUnchanged();
}

void DocumentationControl::AddNarrativeTitle() { D::AddWorkingTitle(*Narrative->document(), AncestorName->text()); }

// Drops the old profile's document without a question. The state is cleared before the page
// switch, so HasUnsavedDocument() already answers false when SelectPage() runs.
void DocumentationControl::OnProfileChange() {
  AncestorName->clear();
  Narrative->clear();
  GroupName.clear();
  Seq = -1;
  WorkingId = -1;
  documentOpen_ = false;
  MarkUnchanged();  // nothing is open that could be saved
  PageHost* main = PageHost::Instance();
  if (main && main->CurrentPage() == Page::Documentation) main->SelectPage(Page::Ancestors);
}

// ---- Formatting

void DocumentationControl::AlignIt(const QString& letter, int number) {
  // Works on a copy of the editor's cursor and sets it back afterwards, as the other formatting
  // methods do; without the last step a moved caret or changed selection would be lost.
  QTextCursor c = Narrative->textCursor();
  DocumentFormat::AlignIt(c, letter, number);
  Narrative->setTextCursor(c);
}

void DocumentationControl::BoldAndCenter(bool underline) {
  QTextCursor c = Narrative->textCursor();
  DocumentFormat::BoldAndCenter(c, underline);
  Narrative->setTextCursor(c);
}

void DocumentationControl::ItalicIt(bool underline) {
  QTextCursor c = Narrative->textCursor();
  DocumentFormat::ItalicIt(c, underline);
  Narrative->setTextCursor(c);
}

void DocumentationControl::PlainText() {
  QTextCursor c = Narrative->textCursor();
  DocumentFormat::PlainText(c);
  Narrative->setTextCursor(c);
}

// ---- Save, delete, print

void DocumentationControl::btnSave_MouseUp() {
  // documentOpen_ is tested first, so a press with nothing loaded is dropped. The lambda calls the
  // whole handler again, which means a press that was put off goes through this test once more.
  if (!documentOpen_ || ui::TaskStatus::RefusedOrPutOff(this, [this] { btnSave_MouseUp(); })) return;
  QTextDocument& doc = *Narrative->document();
  const D::SaveResult r = D::SaveWorkingDocument(Current(), doc, WorkingId, Seq, GroupName, AncestorName->text(),
                                                 QStringLiteral("btnSave_MouseUp"));
  if (!r.ok) return;  // reported; the text and the change flag stay
  // Keeps the id the store answered with, so the next save names that row, and not the -1 a new
  // document may have started with.
  WorkingId = r.id;
  if (!doc.isEmpty()) {
    QTextCursor c = Narrative->textCursor();
    c.setPosition(SD::Paragraph(doc, SD::ParagraphCount(doc)).start);
    Narrative->setTextCursor(c);
  }
  MarkUnchanged();
}

void DocumentationControl::btnDelete_MouseUp() {
  if (!documentOpen_ || ui::TaskStatus::RefusedOrPutOff(this, [this] { btnDelete_MouseUp(); })) return;
  // Asked after the wait check, so a press that was put off puts its question when it really runs.
  if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Delete Document?"),
                        QStringLiteral("Delete this document?"),
                        QStringLiteral("If yes, it will be deleted along with all pointers to it from other profiles")))
    return;
  // A failed delete stays on the page with the text still in the editor; only a successful one
  // goes back to the ancestors.
  if (!D::DeleteWorkingDocument(WorkingId, QStringLiteral("btnDelete_MouseUp"))) return;
  if (PageHost* main = PageHost::Instance()) main->SelectPage(Page::Ancestors);
}

// Returns a reference to one static function object, so an assignment through it replaces the
// dialogs for every later print. Both default dialogs work on the same printer, and so the page
// set-up carries into the print dialog.
std::function<bool(QPrinter&)>& DocumentationControl::PrintDialogs() {
  static std::function<bool(QPrinter&)> dialogs = [](QPrinter& printer) {
    QPageSetupDialog setup(&printer, ui::DialogOwner());
    if (setup.exec() != QDialog::Accepted) return false;
    QPrintDialog print(&printer, ui::DialogOwner());
    return print.exec() == QDialog::Accepted;
  };
  return dialogs;
}

// A print under way: the printer, its painter and the layout, kept until the
// last page is drawn. A print that is still under way when the page goes is
// drawn to its end then, so the printer never gets half a document.
class DocumentationControl::PagedPrint {
 public:
  // Member order matters: members are destroyed in reverse, so the layout and the surface go
  // before the painter they draw with, and the painter goes before its printer.
  QPrinter printer{QPrinter::HighResolution};
  QPainter painter;
  std::unique_ptr<ui::PrinterSurface> surface;
  std::unique_ptr<PrintLayout::TextPrint> layout;

  // Called once the painter has begun on the printer, since the surface takes both and the layout
  // asks it for the printable size.
  void Start(const QString& text) {
    surface = std::make_unique<ui::PrinterSurface>(painter, printer);
    layout =
        std::make_unique<PrintLayout::TextPrint>(*surface, text, surface->PrintableWidth(), surface->PrintableHeight());
  }
  // An inactive painter means the dialogs were cancelled or the printer did not start, and there
  // is nothing to finish. After a complete print NextPage() is asked once more here, so it must go
  // on answering false after the last page.
  ~PagedPrint() {
    if (!painter.isActive()) return;
    while (layout && layout->NextPage()) {
    }
    painter.end();
  }
};

// Defined here because the header only declares PagedPrint, and unique_ptr needs the complete type
// to delete it.
DocumentationControl::~DocumentationControl() = default;

void DocumentationControl::btnPrint_MouseUp() {
  if (print_) return;  // one print at a time
  auto print = std::make_unique<PagedPrint>();
  // An empty function counts as a cancel. Leaving here destroys the local print object, whose
  // painter was never started.
  if (!PrintDialogs() || !PrintDialogs()(print->printer)) return;
  if (!print->painter.begin(&print->printer)) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("The printer could not be started"));
    return;
  }
  // toPlainText() makes a new string, so edits made while the pages are drawn do not reach the
  // print; the styles are not printed.
  print->Start(Narrative->toPlainText());
  print_ = std::move(print);
  PrintNextPage();
}

// One page a turn of the event loop; the last one ends the painter, which
// completes the document.
void DocumentationControl::PrintNextPage() {
  if (!print_) return;
  if (print_->layout->NextPage()) {
    // With this as context the timer does not fire once the page is gone; the pages left over are
    // then drawn by the PagedPrint destructor.
    QTimer::singleShot(0, this, [this] { PrintNextPage(); });
    return;
  }
  print_.reset();
}

// ---- The context menu

std::vector<std::pair<QString, QStringList>> DocumentationControl::MenuTree() {
  // An entry with an empty list is a plain item and one with captions opens a submenu. "-" stands
  // for a separator on both levels.
  const QString sep = QStringLiteral("-");
  return {
      {QStringLiteral("Reset Font"), {}},
      {sep, {}},
      {QStringLiteral("Append Section"),
       {QStringLiteral("Birth"), QStringLiteral("Marriage"), QStringLiteral("Death"), sep, QStringLiteral("Timeline"),
        sep, QStringLiteral("Biography"), QStringLiteral("Family Story"), sep, QStringLiteral("Eulogy"),
        QStringLiteral("Obituary"), sep, QStringLiteral("References"), QStringLiteral("Research Notes")}},
      {QStringLiteral("Append Confidence"), kConfidence},
      {sep, {}},
      {QStringLiteral("Copy Text"), {}},
      {sep, {}},
      {QStringLiteral("Signature"), {}}};
}

bool DocumentationControl::Narrative_ConstructContextualMenu(QMenu& base, int, int) {
  for (const auto& [caption, items] : MenuTree()) {
    if (caption == QLatin1String("-")) {
      base.addSeparator();
    } else if (items.isEmpty()) {
      base.addAction(caption);
    } else {
      QMenu* sub = base.addMenu(caption);
      for (const QString& item : items) {
        if (item == QLatin1String("-")) sub->addSeparator();
        else sub->addAction(item);
      }
    }
  }
  return true;
}

bool DocumentationControl::Narrative_ContextualMenuAction(const QString& item) {
  QTextDocument& doc = *Narrative->document();
  QTextCursor c = Narrative->textCursor();
  if (kSections.contains(item)) {
    DocumentFormat::SetAppend(c);
    // Birth, for example, is appended as "\nBirth\n", which puts the heading on a line of its own;
    // the next call then formats it bold, centred and underlined.
    SD::Append(doc, QStringLiteral("\n") + item + QLatin1Char('\n'));
    DocumentFormat::BoldAndCenter(c, true);
  } else if (kConfidence.contains(item)) {
    DocumentFormat::SetAppend(c);
    SD::Append(doc, QStringLiteral("(") + item + QStringLiteral(")\n\n"));
    // The statement line, not the empty line after it, is centred italic.
    const int n = SD::ParagraphCount(doc);
    // Keeps the numbers below in range: n = 2 passes 1 and 0, while n = 1 would pass 0 and -1.
    if (n >= 2) {
      DocumentFormat::AlignIt(c, QStringLiteral("C"), n - 1);
      SD::SwitchOn(doc, SD::Paragraph(doc, n - 2), false, true, false);
    }
  } else if (item == QLatin1String("Timeline")) {
    DocumentFormat::SetAppend(c);
    // The document's own ancestor, whatever the Ancestors list selects now.
    QString summary;
    // When no summary can be read, nothing is added to the document.
    if (D::EventSummary(Current(), Seq, &summary)) D::AddTimeline(c, summary);
  } else if (item == QLatin1String("Signature")) {
    // Without loaded options the signature is added with an empty name.
    D::AddSignature(c, App().Options ? App().Options->myName : QString(), QDateTime::currentDateTime());
    DocumentFormat::AlignIt(c, QStringLiteral("R"), SD::ParagraphCount(doc));
  } else if (item == QLatin1String("Copy Text")) {
    // Returns before the cursor is set back, so copying leaves the user's selection as it was.
    QGuiApplication::clipboard()->setText(doc.toPlainText());
    return true;
  } else if (item == QLatin1String("Reset Font")) {
    // The format holds only the family and the size, and merging leaves all else alone, so bold,
    // italic and underline survive. The whole document is selected afterwards.
    c.select(QTextCursor::Document);
    QTextCharFormat f;
    f.setFontFamilies({Narrative->font().family()});
    f.setFontPointSize(Narrative->font().pointSizeF());
    c.mergeCharFormat(f);
  }
  Narrative->setTextCursor(c);
  return true;
}
