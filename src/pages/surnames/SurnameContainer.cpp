/*
 * Builds the page that edits standard surnames and their alternate spellings, and turns key
 * releases and menu choices into calls on SurnameMethods. Selecting a row on the left splits its
 * second column into the list on the right, and an edit on the right is joined back into that row
 * and saved. After a write the left list is reloaded from the store, which also refills alt, the
 * sorted index the duplicate check searches. The handlers that write first wait for a lent
 * connection, then ask TaskStatus, and hand both a callback that runs the same handler again.
 */
#include "pages/surnames/SurnameContainer.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <algorithm>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "model/SurnameMethods.h"
#include "ui/CustomControls.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {

const QString kSelectCaption = QStringLiteral("Select Standard Surname on Left");

// Used both to sort alt and to search it. The two must keep the same order, or the binary search
// in isCurrentSurname could miss a name that is there.
bool LessIgnoringCase(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }

// Both lists are single selection because the handlers act on ListIndex alone.
void SetUpList(ui::ListBox* list) {
  list->SetDefaultRowHeight(25);
  list->SetMultipleSelection(false);
  list->SetColumnsResizable(true);
  list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
}

}  // namespace

SurnameContainer::SurnameContainer(QWidget* parent)
    : PageContainer(parent, {.design = {1240, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("SurnameContainer"));
  resize(1240, 650);
  setFont(ui::SystemFont());
  ui::FillWithPageBackground(this);

  rectangle2_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle2"), {0, 0, 1240, 650});
  rectangle2_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);

  surnameList_ = ui::AddListBox(rectangle2_, this, QStringLiteral("SurnameList"), {2, 31, 920, 580},
                                {QStringLiteral("Standard Surname"), QStringLiteral("Alternate Spellings")},
                                QStringLiteral("25%,*"));
  SetUpList(surnameList_);

  stdSurname_ = ui::AddLabel(rectangle2_, this, QStringLiteral("StdSurname"), {925, 4, 310, 22}, kSelectCaption,
                             {.bold = true, .align = Qt::AlignCenter});

  alternateNames_ = ui::AddListBox(rectangle2_, this, QStringLiteral("AlternateNames"), {925, 31, 310, 580},
                                   {QStringLiteral("Alternate Spellings")}, QStringLiteral("*"));
  SetUpList(alternateNames_);

  inst_ = ui::AddLabel(rectangle2_, this, QStringLiteral("Inst"), {332, 4, 310, 22},
                       QStringLiteral("Use right click options to delete entries"),
                       {.bold = true, .align = Qt::AlignCenter});

  scrollText_ = ui::Add<ui::CustomTextField>(rectangle2_, this, QStringLiteral("ScrollText"), {253, 620, 200, 22});
  scrollText_->SetHint(QStringLiteral("Scroll to..."));
  scrollText_->Help = QStringLiteral("Enter the 1st few letter of surname to find, press enter");

  newSurname_ = ui::Add<ui::CustomTextField>(rectangle2_, this, QStringLiteral("NewSurname"), {465, 620, 310, 22});
  newSurname_->SetHint(QStringLiteral("Enter new standard surname and press Enter"));
  newSurname_->Help = QStringLiteral("Enter surname to Add");

  newAltSurname_ =
      ui::Add<ui::CustomTextField>(rectangle2_, this, QStringLiteral("NewAltSurname"), {930, 620, 300, 22});
  newAltSurname_->SetHint(QStringLiteral("Enter alternate surname and press enter"));
  newAltSurname_->Help = QStringLiteral("Enter alternate surname");
  // A spelling needs a standard surname to belong to. SurnameList_Change enables the field once a
  // row is selected, and ClearAltFields disables it again.
  newAltSurname_->setEnabled(false);

  for (ui::CustomTextField* field : {scrollText_, newSurname_, newAltSurname_}) {
    field->setFont(ui::SystemFont());
    // Enter and the quote key reach the KeyUp handlers through this filter; a field left out of
    // the loop would not react to them.
    field->installEventFilter(this);
  }

  for (ui::ListBox* list : {surnameList_, alternateNames_}) {
    // The list pointer is captured by value, since the loop variable is gone by the time the list
    // paints.
    list->CellBackgroundPaint = [this, list](ui::CellGraphics& g, int row, int column) {
      return List_CellBackgroundPaint(*list, g, row, column);
    };
    list->CellTextPaint = [this, list](ui::CellGraphics& g, int row, int column, int x, int y) {
      return List_CellTextPaint(*list, g, row, column, x, y);
    };
  }
  surnameList_->Change = [this] { SurnameList_Change(); };
  surnameList_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return SurnameList_ConstructContextualMenu(base, x, y);
  };
  surnameList_->ContextualMenuAction = [this](QAction* item) { return SurnameList_ContextualMenuAction(item); };
  alternateNames_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return AlternateNames_ConstructContextualMenu(base, x, y);
  };
  alternateNames_->ContextualMenuAction = [this](QAction* item) { return AlternateNames_ContextualMenuAction(item); };

  ui::SetTabOrder({scrollText_, newSurname_, newAltSurname_});

  // Both lists' open events.
  List_Open();
  List_Open();
}

// ---- Window events

void SurnameContainer::List_Open() {
  // Without a connection the lists stay empty here; OnPageChange loads them when the page is next
  // shown.
  if (App().isConnected) LoadMySurnames();
}

// Works on the release, when the typed character is already in the field's text. The event still
// goes on to the base class, so nothing is swallowed here.
bool SurnameContainer::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyRelease) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (watched == newSurname_) NewSurname_KeyUp(key);
    if (watched == newAltSurname_) NewAltSurname_KeyUp(key);
    if (watched == scrollText_) ScrollText_KeyUp(key);
  }
  return PageContainer::eventFilter(watched, event);
}

// ---- Operations

void SurnameContainer::ClearAltFields() {
  stdSurname_->setText(kSelectCaption);
  alternateNames_->DeleteAllRows();
  newAltSurname_->clear();
  newAltSurname_->setEnabled(false);
  scrollText_->setFocus();
}

// Only the test for a blank name trims. The search takes the name as passed, while alt holds
// trimmed entries, so callers should pass a name without surrounding spaces.
bool SurnameContainer::isCurrentSurname(const QString& name) {
  if (name.trimmed().isEmpty()) return true;
  const QString lower = name.toLower();
  // alt is sorted ignoring letter case: a binary search finds the name.
  const auto it = std::lower_bound(alt.cbegin(), alt.cend(), lower, LessIgnoringCase);
  // lower_bound gives the first entry not less than the name, which need not be equal to it. With
  // alt holding smith and smyth, "Smyth" lands on smyth and is refused, while "Smit" lands on
  // smith, differs, and may be added.
  if (it != alt.cend() && it->compare(lower, Qt::CaseInsensitive) == 0) {
    Utilities::ShowMsg(App().Main().Window(), name + QStringLiteral(" is already a standard or alternate surname."));
    return true;
  }
  return false;
}

void SurnameContainer::LoadMySurnames() {
  Application& app = App();
  // Nothing has been cleared yet at this point, so the rows and alt stay as they were.
  if (!Current()) return;
  alt.clear();
  surnameList_->DeleteAllRows();
  std::optional<std::vector<SurnameMethods::SurnameRow>> rows = SurnameMethods::LoadSurnameRows();
  // Both a missing result and an empty one leave the list and alt empty, and return before the
  // dictionary is refreshed. The delete commands therefore refresh it themselves.
  if (!rows || rows->empty()) return;
  for (const auto& row : *rows) {
    // "Smith, Smyth" adds smith and smyth. Only this column is indexed, so a standard surname is
    // found by the duplicate check only if its own spellings include it. An empty column adds one
    // empty entry, which is never looked up because isCurrentSurname answers blank names first.
    for (const QString& piece : row.alternates.split(QLatin1Char(','))) alt << piece.trimmed().toLower();
  }
  std::sort(alt.begin(), alt.end(), LessIgnoringCase);
  // Sorting the records before they become rows keeps each id with its surname. Being stable, it
  // leaves surnames that differ only in letter case in the order they were read.
  std::stable_sort(rows->begin(), rows->end(),
                   [](const auto& a, const auto& b) { return LessIgnoringCase(a.surname, b.surname); });
  for (const auto& row : *rows) {
    const int r = surnameList_->AddRow({row.surname, row.alternates});
    // The tag ties the row to its stored record. Saving and deleting go by this id, since row
    // numbers change when the list is rebuilt.
    surnameList_->SetRowTag(r, row.id);
  }
  app.LoadMySurnames();
}

// Saves the complete set shown in the right-hand list, not a difference, so callers change that
// list first and reload afterwards. The surname is passed separately because SurnameList_Change
// keeps it out of that list.
void SurnameContainer::UpdateAltSurnames() {
  const int row = surnameList_->ListIndex();
  if (!surnameList_->IsRow(row)) return;
  QStringList spellings;
  for (int r = 0; r < alternateNames_->RowCount(); ++r) spellings << alternateNames_->Cell(r, 0);
  SurnameMethods::SaveAlternates(surnameList_->RowTag(row).toLongLong(),
                                 SurnameMethods::JoinAlternates(surnameList_->Cell(row, 0), spellings));
}

// The row number may be reused after an alternate was edited, because the standard surnames, and
// so their sorted order, are unchanged by that.
void SurnameContainer::ReselectSurname(int row) {
  surnameList_->ScrollToRow(row);
  surnameList_->SetListIndex(row);
}

// ---- Text fields

void SurnameContainer::NewSurname_KeyUp(int key) {
  if (key == Qt::Key_QuoteDbl) {
    newSurname_->setText(StringFunctions::NoDoubleQuote(newSurname_->text()));
    return;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  // Taken up once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    // The callback holds only the key, so the rerun reads the field afresh and takes whatever text
    // is in it by then.
    AfterLoan(
        this, [this, key] { NewSurname_KeyUp(key); }, "NewSurname");
    return;
  }
  const QString typed = newSurname_->text().trimmed();
  newSurname_->setText(typed);
  // The empty test comes first, so Enter in an empty field never asks TaskStatus.
  if (typed.isEmpty() || ui::TaskStatus::RefusedOrPutOff(this, [this, key] { NewSurname_KeyUp(key); })) return;
  const QString standard = SurnameMethods::ToStandardSurname(typed);
  // The standard form is tested, not the typed text, because it is also what the row search below
  // compares with.
  if (isCurrentSurname(standard)) {
    newSurname_->clear();
    return;
  }
  SurnameMethods::AddStandardSurname(standard, typed);
  LoadMySurnames();
  // The reload sorted the new surname in among the others, so its row has to be found by name. It
  // is scrolled to but not selected.
  for (int r = 0; r < surnameList_->RowCount(); ++r) {
    if (surnameList_->Cell(r, 0).compare(standard, Qt::CaseInsensitive) == 0) surnameList_->ScrollToRow(r);
  }
  newSurname_->clear();
}

void SurnameContainer::NewAltSurname_KeyUp(int key) {
  if (key == Qt::Key_QuoteDbl) {
    newAltSurname_->setText(StringFunctions::NoDoubleQuote(newAltSurname_->text()));
    return;
  }
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this, key] { NewAltSurname_KeyUp(key); }, "NewAltSurname");
    return;
  }
  // Read before the reload, because ReselectSurname needs the number afterwards.
  const int row = surnameList_->ListIndex();
  if (!surnameList_->IsRow(row)) return;
  newAltSurname_->setText(SurnameMethods::ToAlternateSpelling(newAltSurname_->text()));
  const QString spelling = newAltSurname_->text();
  if (spelling.isEmpty() || ui::TaskStatus::RefusedOrPutOff(this, [this, key] { NewAltSurname_KeyUp(key); })) return;
  if (isCurrentSurname(spelling)) {
    newAltSurname_->clear();
    return;
  }
  // The order matters: UpdateAltSurnames saves what the right-hand list holds, so the spelling
  // must be in it first, and the reload must come after the save to show it.
  alternateNames_->AddRow({spelling});
  UpdateAltSurnames();
  LoadMySurnames();
  ReselectSurname(row);
  newAltSurname_->clear();
}

void SurnameContainer::ScrollText_KeyUp(int key) {
  if (key != Qt::Key_Return && key != Qt::Key_Enter) return;
  if (scrollText_->text().isEmpty()) return;
  const QString search = StringFunctions::NoDoubleQuote(scrollText_->text());
  // The rows are sorted by surname, so the first match is the top of its group: with Smart and
  // Smith listed, "Sm" selects Smart.
  for (int r = 0; r < surnameList_->RowCount(); ++r) {
    if (Utilities::StartsWith(surnameList_->Cell(r, 0), search)) {
      surnameList_->SetListIndex(r);
      return;
    }
  }
}

// ---- Lists

void SurnameContainer::SurnameList_Change() {
  const int row = surnameList_->ListIndex();
  // With no row selected the right-hand side is left as it is; emptying it is the work of
  // ClearAltFields.
  if (!surnameList_->IsRow(row)) return;
  newAltSurname_->setEnabled(true);
  // A right click does not scroll, which keeps the clicked row under the pointer while its menu
  // opens.
  if (!surnameList_->IsContextualClick()) surnameList_->ScrollToRow(row);
  stdSurname_->setText(surnameList_->Cell(row, 0));
  alternateNames_->DeleteAllRows();
  newAltSurname_->clear();
  for (const QString& piece : SurnameMethods::SplitAlternates(surnameList_->Cell(row, 1))) {
    // The surname already stands in the heading, so it is left out here. A Smith row with
    // "Smith,Smyth" shows just Smyth, and UpdateAltSurnames adds Smith again when saving.
    if (piece.compare(stdSurname_->text(), Qt::CaseInsensitive) != 0) alternateNames_->AddRow({piece});
  }
}

bool SurnameContainer::SurnameList_ConstructContextualMenu(QMenu& base, int x, int y) {
  // Takes both a selected row and a click on a row; a click in the empty space below the rows gets
  // no menu.
  if (!surnameList_->IsRow(surnameList_->ListIndex()) || surnameList_->RowAt(x, y) < 0) return false;
  for (const char* caption :
       {"Copy Surname", "-", "Delete Entry", "Delete All Entries", "-", "Export Displayed Data to .csv file"})
    ui::ListBox::AddMenuItem(base, QLatin1String(caption));
  return true;
}

bool SurnameContainer::SurnameList_ContextualMenuAction(QAction* item) {
  return item && SurnameList_MenuCommand(item->text());
}

// Commands are told apart by caption, so these strings must match those in
// SurnameList_ConstructContextualMenu. A deletion that is put off also returns true, and its rerun
// acts on the row selected at that later time.
bool SurnameContainer::SurnameList_MenuCommand(const QString& command) {
  Application& app = App();
  const int row = surnameList_->ListIndex();
  if (!surnameList_->IsRow(row)) return false;
  const bool deletes = command.startsWith(QLatin1String("Delete "));
  if (deletes && app.Project().IsLent()) {
    AfterLoan(this, [this, command] { SurnameList_MenuCommand(command); });
    return true;
  }
  if (deletes && ui::TaskStatus::RefusedOrPutOff(this, [this, command] { SurnameList_MenuCommand(command); }))
    return true;
  if (command == QLatin1String("Copy Surname")) {
    Utilities::ToClipboard(surnameList_->Cell(row, 0));
  } else if (command == QLatin1String("Delete Entry")) {
    // A failed delete is reported; the reload shows the rows that stay.
    SurnameMethods::DeleteSurname(surnameList_->RowTag(row).toLongLong());
    // Needed when the last surname goes: the page's own LoadMySurnames returns early on an empty
    // table and would leave the old dictionary in use.
    app.LoadMySurnames();
    ClearAltFields();
    LoadMySurnames();
    // The deleted row may have been the last one. With ten rows and row 9 deleted, LastIndex is 8,
    // so the list scrolls to 8.
    surnameList_->ScrollToRow(std::min(row, surnameList_->LastIndex()));
  } else if (command == QLatin1String("Delete All Entries")) {
    if (!Utilities::YesNo(this, QStringLiteral("Delete All Surnames?"),
                          QStringLiteral("Do you want to delete all of the listed surnames?"),
                          QStringLiteral("These will be repopulated when a gedcom is loaded.")))
      return true;
    SurnameMethods::DeleteAllSurnames();
    surnameList_->DeleteAllRows();
    app.LoadMySurnames();
    // The right-hand list would otherwise still show the spellings of a surname that has been
    // deleted.
    ClearAltFields();
    LoadMySurnames();
  } else if (command == QLatin1String("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*surnameList_, QStringLiteral("SurnameList"));
  } else {
    return false;
  }
  return true;
}

bool SurnameContainer::AlternateNames_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (!alternateNames_->IsRow(alternateNames_->ListIndex()) || alternateNames_->RowAt(x, y) < 0) return false;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Delete Entry"));
  return true;
}

bool SurnameContainer::AlternateNames_ContextualMenuAction(QAction* item) {
  if (!item || item->text() != QLatin1String("Delete Entry")) return false;
  return AlternateNames_DeleteEntry();
}

// Returns false only when no spelling is selected; a deletion that has to wait counts as handled.
bool SurnameContainer::AlternateNames_DeleteEntry() {
  const int spelling = alternateNames_->ListIndex();
  if (!alternateNames_->IsRow(spelling)) return false;
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { AlternateNames_DeleteEntry(); }, "DeleteAlternate");
    return true;
  }
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { AlternateNames_DeleteEntry(); })) return true;
  const int row = surnameList_->ListIndex();
  // Removed from the list first, because UpdateAltSurnames saves whatever spellings remain in it.
  alternateNames_->RemoveRow(spelling);
  UpdateAltSurnames();
  LoadMySurnames();
  ReselectSurname(row);
  return true;
}

bool SurnameContainer::List_CellBackgroundPaint(ui::ListBox& list, ui::CellGraphics& g, int row, int) {
  if (!list.IsRow(row)) return false;
  Utilities::PaintBackground(list, row, g);
  return true;
}

// Sets only the text colour and returns false, as it draws no text itself, unlike the background
// handler, which paints and returns true.
bool SurnameContainer::List_CellTextPaint(ui::ListBox& list, ui::CellGraphics& g, int row, int, int, int) {
  if (!list.IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  return false;
}
