#include "pages/notes/NotesContainer.h"

#include <QContextMenuEvent>
#include <QDate>
#include <QMenu>
#include <QTextCursor>
#include <algorithm>

#include "core/App.h"
#include "core/Database.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "model/NotesMethods.h"
#include "model/RelativePageData.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {
const QString kAddPath = QStringLiteral("Add MRCA Path");
const QString kRemoveBlanks = QStringLiteral("Remove Blank Pages");
constexpr int kDesignWidth = 525;
constexpr int kDesignHeight = 618;
}  // namespace

NotesContainer::NotesContainer(QWidget* parent) : PageContainer(parent, {.design = {kDesignWidth, kDesignHeight}}) {
  setObjectName(QStringLiteral("NotesContainer"));
  resize(kDesignWidth, kDesignHeight);
  setFont(ui::SystemFont());
  addNotes = ui::AddLink(this, this, QStringLiteral("addNotes"), {8, 6, 20, 22}, QStringLiteral("+"),
                         QStringLiteral("Add separator to bottom of notes"));
  addNotes->setFont(ui::SystemFont(true, true));
  addNotes->setAlignment(Qt::AlignCenter);
  NotesTitle = ui::AddLabel(this, this, QStringLiteral("NotesTitle"), {30, 6, 465, 22},
                            QStringLiteral("Add Research Notes"), {.bold = true, .align = Qt::AlignCenter});
  MyNotes = ui::Add<QPlainTextEdit>(this, this, QStringLiteral("MyNotes"), {4, 32, 517, 550});
  MyNotes->setFont(ui::SystemFont());
  MyNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  MyNotes->setTabChangesFocus(true);
  MyNotes->setFrameShape(QFrame::Box);
  MyNotes->setContextMenuPolicy(Qt::CustomContextMenu);
  MyNotes->setAttribute(Qt::WA_InputMethodEnabled, true);
  {
    QPalette pal = MyNotes->palette();
    pal.setColor(QPalette::Base, QColor(0xEC, 0xEC, 0xEC));
    MyNotes->setPalette(pal);
  }
  btnDelete = ui::AddButton(this, this, QStringLiteral("btnDelete"), {4, 588, 100, 24}, QStringLiteral("Delete Page"),
                            QStringLiteral("Delete Current Page"));
  PageBox = ui::Add<ui::ListBox>(this, this, QStringLiteral("PageBox"), {108, 590, 309, 20});
  PageBox->setFont(ui::SystemFont());
  PageBox->SetHasHeading(false);
  PageBox->SetColumnCount(10);
  PageBox->SetDefaultRowHeight(20);
  PageBox->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PageBox->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  PageBox->setFrameShape(QFrame::NoFrame);
  PageBox->SetMultipleSelection(false);
  btnNewPage = ui::AddButton(this, this, QStringLiteral("btnNewPage"), {421, 588, 100, 24},
                             QStringLiteral("Add New Page"), QStringLiteral("Add new Page"));

  connect(MyNotes, &QPlainTextEdit::textChanged, this, [this] {
    NoteChanged = true;
    if (!pageOnTyping_ || MyNotes->document()->isEmpty()) return;
    pageOnTyping_ = false;
    NotesId = NotesMethods::AddPage(RelativeShown());
    if (NotesId < 0) return;
    PageCount = 1;
    LoadPageBox(1);
  });
  connect(MyNotes, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { ShowMenu(MyNotes->mapToGlobal(at)); });
  MyNotes->installEventFilter(this);
  addNotes->MouseUp = [this](ui::CustomLabelAction*, int, int) { addNotes_MouseUp(); };
  btnDelete->MouseUp = [this](ui::CustomButton*, int, int) { btnDelete_MouseUp(); };
  btnNewPage->MouseUp = [this](ui::CustomButton*, int, int) { btnNewPage_MouseUp(); };
  PageBox->CellClick = [this](int row, int column, int, int) { return PageBox_CellClick(row, column); };
  // The strip is one flat colour; the shown page is told by its bold number.
  PageBox->CellBackgroundPaint = [](ui::CellGraphics& g, int, int) {
    g.ForeColor = App().ColorBlue;
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  };
  PageBox->CellTextPaint = [this](ui::CellGraphics& g, int, int column, int, int) {
    g.Bold = column == boldCell_;
    return false;
  };
}

bool NotesContainer::eventFilter(QObject* watched, QEvent* e) {
  if (watched == MyNotes && e->type() == QEvent::FocusOut) SaveNotes();
  return PageContainer::eventFilter(watched, e);
}

void NotesContainer::SetText(const QString& text) { MyNotes->setPlainText(text); }

void NotesContainer::AppendAtEnd(const QString& text) {
  QTextCursor c = MyNotes->textCursor();
  c.movePosition(QTextCursor::End);
  c.insertText(text);
  c.movePosition(QTextCursor::End);
  MyNotes->setTextCursor(c);
}

void NotesContainer::LoadNotes() {
  const qint64 id = RelativeShown();
  if (!Current() || id < 0) return;
  // Typed text is written before the area is emptied; the owner check keeps
  // it from going to another relative.
  if (NoteChanged) SaveNotes();
  pageOnTyping_ = false;
  SetText(QString());
  NoteChanged = false;
  const std::optional<qint64> pages = NotesMethods::PageCount(id);
  if (!pages) {
    // The read reported its error; a page added now could duplicate pages
    // that exist, and typing here must not overwrite one of them.
    NotesId = -1;
    PageCount = -1;
    boldCell_ = -1;
    PageBox->DeleteAllRows();
    NoteChanged = false;
    return;
  }
  PageCount = *pages;
  if (PageCount <= 0 && (PassingThrough || (NotesShown && !NotesShown()) || App().ReadOnly)) {
    // Behind another tab an empty page would become the newest note; a
    // read-only project cannot take one.
    NotesId = -1;
    PageCount = 0;
    LoadPageBox(0);
    pageOnTyping_ = PassingThrough && !App().ReadOnly;
  } else if (PageCount <= 0) {
    NewNote();
    PageCount = NotesId >= 0 ? 1 : 0;
    LoadPageBox(1);
  } else {
    LoadPageBox(static_cast<int>(PageCount));
    DisplayNote(NotesMethods::NewestWrittenPage(id, PageCount));
  }
  NoteChanged = false;
}

void NotesContainer::LoadIfNoPage() {
  if (PageCount == 0 && NotesId < 0) LoadNotes();
}

void NotesContainer::LoadPageBox(int pageCount) {
  PageBox->DeleteAllRows();
  const int n = std::max(pageCount, 1);
  PageBox->SetColumnCount(n);
  QStringList widths;
  for (int i = 0; i < n; ++i) widths << QStringLiteral("*");
  PageBox->SetColumnWidths(widths.join(QLatin1Char(',')));
  QStringList cells;
  for (int i = 1; i <= pageCount; ++i) cells << QString::number(i);
  const int row = PageBox->AddRow(cells);
  for (int c = 0; c < pageCount; ++c) PageBox->SetCellAlignment(row, c, Qt::AlignCenter);
  boldCell_ = pageCount - 1;
  PageBox->viewport()->update();
}

void NotesContainer::NewNote() {
  SaveNotes();
  pageOnTyping_ = false;
  SetText(QString());
  NoteChanged = false;
  NotesTitle->setText(QStringLiteral("New Research Note"));
  NotesId = NotesMethods::AddPage(RelativeShown());
}

void NotesContainer::DisplayNote(qint64 page) {
  const std::optional<NotesMethods::NotePage> shown = NotesMethods::PageAt(RelativeShown(), page);
  if (shown) pageOnTyping_ = false;
  if (!shown) {
    SetNotesFocus();
    NoteChanged = false;
    return;
  }
  boldCell_ = shown->Index;
  PageBox->viewport()->update();
  SetText(shown->Text);
  NotesTitle->setText(QStringLiteral("Research Notes (") + shown->Created + QStringLiteral(")"));
  NotesId = shown->Id;
  SetNotesFocus();
  NoteChanged = false;
}

void NotesContainer::SaveNotes() {
  if (!NoteChanged) return;
  if (App().RefuseWhenReadOnly()) {
    NoteChanged = false;  // said once, not at every later step
    return;
  }
  // The owner check keeps the text from another relative's page; a failed
  // write is reported. The text as it is now is written once a lent
  // connection is back.
  auto write = [id = NotesId, owner = RelativeShown(), text = MyNotes->toPlainText()] {
    NotesMethods::SavePage(id, owner, text);
  };
  NoteChanged = false;
  // While other work holds the project the text waits for its end, not in
  // its transaction (kept or taken back with that work) and not lost when
  // the area shows another page meanwhile.
  if (!ui::TaskStatus::HeldProjectRefusal().isEmpty()) {
    ui::TaskStatus::StoreOnceFree(this, std::move(write));
    return;
  }
  // Older text kept during such work goes first.
  ui::TaskStatus::StoreKeptWrites();
  AfterLoan(this, std::move(write));
}

void NotesContainer::AppendNotes(const QString& text) {
  LoadNotes();
  MyNotes->setFocus();
  AppendAtEnd(text);
}

void NotesContainer::SetNotesFocus() {
  MyNotes->setFocus();
  QTextCursor c = MyNotes->textCursor();
  c.movePosition(QTextCursor::End);
  MyNotes->setTextCursor(c);
  MyNotes->ensureCursorVisible();
}

void NotesContainer::RemoveBlanks() {
  const qint64 id = RelativeShown();
  if (id < 0) return;
  NotesMethods::RemoveBlanks(id);
}

void NotesContainer::AddMRCAPath(qint64 relativeId, const QString& group) {
  const QString couple = CoupleText ? CoupleText(group) : QString();
  const QString title = RelativeTitle ? RelativeTitle() : QString();
  AppendAtEnd(NotesText::MRCAPath(relativeId, group, RelativeShown(), couple, title));
}

void NotesContainer::FormatLine(const RowSet& entry) { AppendAtEnd(NotesText::FormatLine(entry, RelativeShown())); }

// ---------------------------------------------------------------- handlers

void NotesContainer::addNotes_MouseUp() {
  SaveNotes();
  const QString eol = RelativePageData::LineEnd();
  AppendNotes(eol + QStringLiteral("-----") + eol + QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")) + eol);
}

void NotesContainer::btnDelete_MouseUp() {
  if (ui::TaskStatus::PutOffForCommit(this, [this] { btnDelete_MouseUp(); })) return;
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return;
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this] { btnDelete_MouseUp(); });
    return;
  }
  if (!Utilities::YesNo(this, QStringLiteral("Delete Page?"),
                        QStringLiteral("Do you want to delete this page from the Relative's research notes?"),
                        QString()))
    return;
  // A failed delete is reported; the reload shows the pages that stay.
  if (NotesId >= 0) NotesMethods::DeletePage(NotesId);
  LoadNotes();
}

void NotesContainer::btnNewPage_MouseUp() {
  if (ui::TaskStatus::PutOffForCommit(this, [this] { btnNewPage_MouseUp(); })) return;
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return;
  if (App().Project().IsLent()) {
    AfterLoan(this, [this] { btnNewPage_MouseUp(); });
    return;
  }
  NewNote();
  LoadNotes();
  DisplayNote(PageCount);  // the new page, though it is empty
}

bool NotesContainer::PageBox_CellClick(int row, int column) {
  const QString cell = PageBox->Cell(row, column);
  bool ok = false;
  const int page = cell.toInt(&ok);
  if (!ok) return true;
  SaveNotes();
  // The page is read once a statement beside the window has given the
  // connection back; what is typed meanwhile is saved before it shows.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, page] {
      SaveNotes();
      DisplayNote(page);
    });
    return true;
  }
  DisplayNote(page);
  return true;
}

bool NotesContainer::MyNotes_ConstructContextualMenu(QMenu& base) {
  if (RelativeShown() < 0) return false;
  ui::ListBox::AddMenuItem(base, kAddPath);
  ui::ListBox::AddMenuItem(base, kRemoveBlanks);
  return true;
}

bool NotesContainer::MyNotes_ContextualMenuAction(const QString& item) {
  if (item == kAddPath) {
    AddMRCAPath(RelativeShown(), FamilyGroupText ? FamilyGroupText() : QString());
    return true;
  }
  if (item == kRemoveBlanks) {
    // A page blank in the database but holding typed text is not blank.
    SaveNotes();
    RemoveBlanks();
    LoadNotes();
    return true;
  }
  return false;
}

void NotesContainer::ShowMenu(const QPoint& global) {
  std::unique_ptr<QMenu> menu(MyNotes->createStandardContextMenu());
  QMenu own;
  if (MyNotes_ConstructContextualMenu(own)) {
    menu->addSeparator();
    for (QAction* a : own.actions()) menu->addAction(a->text());
  }
  QAction* chosen = menu->exec(global);
  if (chosen) MyNotes_ContextualMenuAction(chosen->text());
}
