/*
 * Lists the saved import templates together with the built-in ones not saved yet, next to a panel
 * with the details of a template. The row tag tells the two kinds apart: a saved row carries its
 * record id, a built-in row zero or its negated index in BuiltinTemplates. Painting and activation
 * rely on that tag, so BuiltinTemplates must keep its order while rows made from it are shown.
 * Menu captions end up in TemplateListCommand, which changes the store and then has
 * UpdateTemplateList rebuild the rows.
 */
#include "pages/templates/DataTemplateSetup.h"

#include <QAction>
#include <QLabel>
#include <QMenu>

#include "core/App.h"
#include "core/Messages.h"
#include "import/BuiltinTemplates.h"
#include "import/DataTemplate.h"
#include "import/TemplateEditing.h"
#include "pages/templates/TemplateControl.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/TaskStatus.h"

namespace {
constexpr int kWidth = 1240;
constexpr int kHeight = 650;

// join puts one newline between neighbouring entries, so an empty entry comes out as a blank line
// between paragraphs.
QString InfoText() {
  return QStringList{
      QStringLiteral("As the main DNA testing companies do NOT currently provide downloads, utilize 3rd party tools to "
                     "load results from those companies."),
      QString(),
      QStringLiteral("3rd Party Tools"),
      QString(),
      QStringLiteral("Pellhaven"),
      QStringLiteral("Pedigree Thief"),
      QStringLiteral("529Renew"),
      QStringLiteral("One2Tree"),
      QStringLiteral("GEDMatch"),
      QString(),
      QStringLiteral("In the center section, is a list of the preloaded data import templates.  Right click to "
                     "activate the ones of interest.  As these are subject to change, you may need to make "
                     "modifications."),
      QString(),
      QStringLiteral("Tab and Return characters in data input files may cause an import line to be loaded "
                     "incorrectly or to just not load.  If this is the case, clear the suspect data and try again."),
      QString(),
      QStringLiteral("It is recommended that to create a new data import template, start with an existing one, "
                     "change the name to a unique name and identify the columns where data can be found."),
      QString(),
      QStringLiteral("With Pellhaven Extract templates, select a data import template then select a source to "
                     "display the columns associated with the data.  Change to a unique name and save."),
  }
      .join(QLatin1Char('\n'));
}

// The same wording as the value AddBuiltinTemplates appends, so the flag columns read alike for
// both kinds of row.
QString Flag(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

DataTemplateSetup::DataTemplateSetup(QWidget* parent)
    : PageContainer(parent, {.design = {kWidth, kHeight}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("DataTemplateSetup"));
  resize(kWidth, kHeight);
  setFont(ui::SystemFont());

  label7_ = ui::AddLabel(this, this, QStringLiteral("Label7"), {10, 6, 200, 20}, QStringLiteral("Notes"),
                         {.bold = true, .underline = true, .align = Qt::AlignCenter});
  info_ = ui::AddLabel(this, this, QStringLiteral("Info"), {11, 36, 200, 614}, InfoText(),
                       {.italic = true, .align = Qt::AlignHCenter | Qt::AlignTop, .wrap = true});
  info_->setTextInteractionFlags(Qt::NoTextInteraction);

  rectangle3_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle3"), {220, 0, 545, 650});
  rectangle3_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  label4_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label4"), {228, 7, 528, 20},
                         QStringLiteral("Import Data Templates"), {.bold = true, .align = Qt::AlignCenter});
  label5_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label5"), {314, 25, 356, 20},
                         QStringLiteral("Right click on list for Options"), {.italic = true, .align = Qt::AlignCenter});
  // Seven of the ten columns have zero width: they carry the other template fields in the row
  // without showing them. Saved and built-in rows must fill the columns in the same order.
  list_ = ui::AddListBox(rectangle3_, this, QStringLiteral("TemplateList"), {222, 47, 541, 600},
                         {QStringLiteral("Menu Item"), QStringLiteral("Data Source"), QStringLiteral("Description"),
                          QString(), QString(), QString(), QString(), QString(), QString(), QString()},
                         QStringLiteral("20%,20%,*,0,0,0,0,0,0,0"));
  list_->SetDefaultRowHeight(22);
  // Several rows may be selected at once, so the commands for selected templates walk through the
  // rows instead of using ListIndex.
  list_->SetMultipleSelection(true);
  list_->SetColumnsResizable(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return TemplateList_CellBackgroundPaint(g, row, column);
  };
  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return TemplateList_CellTextPaint(g, row, column, x, y);
  };
  // Sorting by provider alone would leave templates of one provider in no set order, so the
  // comparison is taken over here.
  list_->CompareRows = [this](int a, int b, int column, int& result) {
    return TemplateList_CompareRows(a, b, column, result);
  };
  list_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return TemplateList_ConstructContextualMenu(base, x, y);
  };
  list_->ContextualMenuAction = [this](QAction* item) { return TemplateList_ContextualMenuAction(item); };
  list_->Change = [this] { TemplateList_Change(); };

  details_ = ui::Add<TemplateControl>(this, this, QStringLiteral("TemplateDetails"), {765, 0, 475, 650});
  details_->SetManager(this);

  // The records are there before the first showing asks for the list.
  BuiltinTemplates = BuiltinTemplates::Records();
}

void DataTemplateSetup::Event_Open() {
  PageContainer::Event_Open();
  // The member and the scope share a name. Before :: the lookup ignores variables, so the right
  // side calls the scope's Records() and the left side is the member. The records are read again
  // at each opening.
  BuiltinTemplates = BuiltinTemplates::Records();
}

// ------------------------------------------------------------------- list

void DataTemplateSetup::UpdateTemplateList() {
  list_->DeleteAllRows();
  for (const DataTemplate& saved : TemplateEditing::SavedTemplates()) AddSavedTemplates(saved);
  // The index is passed along because it becomes the row's tag, the way back from a row to its
  // record after sorting.
  for (int i = 0; i < BuiltinTemplates.size(); ++i) AddBuiltinTemplates(BuiltinTemplates[i], i);
  // Sorting comes after all rows are added, which mixes saved and built-in templates by provider
  // instead of leaving them in two blocks.
  list_->SetSortedColumn(ColProvider);
  list_->SetSortDirection(Qt::AscendingOrder);
  list_->Sort();
  // Row numbers now name other templates.
  details_->RowIndex = -1;
  // The callers have usually just added or removed saved templates, so the import menu is brought
  // up to date along with the list.
  App().Main().AddImportMenu();
}

void DataTemplateSetup::AddSavedTemplates(const DataTemplate& t) {
  const int row = list_->AddRow({t.Provider, t.DataSource, t.Description, t.InputType, t.DatabaseTable, t.Instructions,
                                 t.ProfileLocation, t.InputColumns, Flag(t.HasHeaderRow), Flag(t.SaveStats)});
  // Ids must be 1 or higher, since a tag below 1 is taken for a built-in template.
  list_->SetRowTag(row, t.Id);
}

void DataTemplateSetup::AddBuiltinTemplates(const QString& record, int index) {
  QStringList f = record.split(QLatin1Char('|'));
  // Checked before f[2] is read, which would be out of range in a record that is too short. A
  // record with the wrong number of fields is reported and gets no row; the others are still
  // added.
  if (f.size() != BuiltinTemplates::kFieldCount) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Invalid Template"));
    return;
  }
  // Keeps a template from being listed twice. The match is by description, so a built-in entry
  // shows up again once no saved template has its description.
  if (BuiltinTemplates::IsSaved(f[2])) return;
  // Fills the column after the record's own fields, which saved rows fill from SaveStats.
  f << QStringLiteral("True");
  const int row = list_->AddRow(f);
  // Record 0 gets tag 0 and record 3 gets tag -3. Zero is therefore a valid built-in tag, and
  // tests for built-in rows must use "less than 1", not "less than 0".
  list_->SetRowTag(row, -static_cast<qint64>(index));
}

bool DataTemplateSetup::TemplateList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!list_->IsRow(row)) return false;
  Utilities::PaintBackground(*list_, row, g);
  return true;
}

bool DataTemplateSetup::TemplateList_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  if (!list_->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  // Grey marks the built-in templates that are not activated yet.
  if (list_->RowTag(row).toLongLong() < 1) g.ForeColor = App().ColorGrey;
  return false;
}

// Takes over only the provider column and returns false for the others. Rows with the same
// provider are ordered by data source, and if that is equal too, by description; the loop stops at
// the first difference.
bool DataTemplateSetup::TemplateList_CompareRows(int row1, int row2, int column, int& result) {
  if (column != ColProvider) return false;
  for (int c : {ColProvider, ColDataSource, ColDescription}) {
    result = Utilities::ListboxSort(*list_, row1, row2, c);
    if (result != 0) break;
  }
  return true;
}

bool DataTemplateSetup::HasSelection() const {
  const int first = list_->ListIndex();
  return first >= 0 && first < list_->RowCount();
}

bool DataTemplateSetup::TemplateList_ConstructContextualMenu(QMenu& base, int, int) {
  ui::ListBox::AddMenuItem(base, QStringLiteral("Add New Template"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Activate All Templates"));
  // Without a selection only the two commands above are offered, as neither of them depends on a
  // row.
  if (HasSelection()) {
    ui::ListBox::AddMenuItem(base, QStringLiteral("Activate Selected Templates"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("Remove All Templates"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("Remove Selected Templates"));
  }
  return true;
}

void DataTemplateSetup::ActivateAll() {
  // Built-in records whose description a saved template already carries.
  std::vector<bool> saved;
  bool anySaved = false;
  for (const QString& record : BuiltinTemplates) {
    const QStringList f = record.split(QLatin1Char('|'));
    // One entry is pushed for each record, even a malformed one, so that saved[i] belongs to
    // BuiltinTemplates[i] in the loop below. The size test must stay in front of the f[2] access.
    saved.push_back(f.size() == BuiltinTemplates::kFieldCount && BuiltinTemplates::IsSaved(f[2]));
    anySaved = anySaved || saved.back();
  }
  // The question is asked only if at least one built-in template is saved; otherwise replace is
  // simply true. With three records of which the second is saved, "no" adds the first and third,
  // and "yes" adds all three.
  const bool replace =
      !anySaved || Utilities::YesNo(App().Main().Window(), QStringLiteral("Replace Saved Templates?"),
                                    QStringLiteral("Some built-in templates are already saved.  Do you want to "
                                                   "replace them with the built-in versions?"),
                                    QStringLiteral("If yes, the changes made to those saved templates will be lost.  "
                                                   "If no, only the templates not saved yet are activated."));
  // Set after the question has been answered, so the dialog does not appear under a wait cursor.
  App().Main().SetWaitCursor(true);
  for (int i = 0; i < BuiltinTemplates.size(); ++i)
    if (replace || !saved[i]) StringFunctions::AddTemplateToDatabase(BuiltinTemplates[i]);
  UpdateTemplateList();
  App().Main().SetWaitCursor(false);
  App().Main().SetStatus(QStringLiteral("Templates added.  Use Import Data in Top Menu to import data."));
}

bool DataTemplateSetup::TemplateList_ContextualMenuAction(QAction* item) {
  // A null action becomes an empty caption, which matches no command and changes nothing.
  return TemplateListCommand(item ? item->text() : QString());
}

// The captions must match those of the context menu exactly, as they are the only link between the
// two. An unknown caption falls through and returns true.
bool DataTemplateSetup::TemplateListCommand(const QString& text) {
  QObject* window = App().Main().Window();
  const bool writes =
      text == QLatin1String("Activate Selected Templates") || text == QLatin1String("Activate All Templates") ||
      text == QLatin1String("Remove All Templates") || text == QLatin1String("Remove Selected Templates");
  // Asked before any dialog or write, so a command that is put off starts again from the
  // beginning. The caption is captured by value because the reference may be gone by then. "Add
  // New Template" only clears the details and is not held up.
  if (writes && ui::TaskStatus::RefusedOrPutOff(this, [this, text] { TemplateListCommand(text); })) return false;
  if (text == QLatin1String("Add New Template")) {
    details_->ClearValues();
  } else if (text == QLatin1String("Activate Selected Templates")) {
    QStringList records;
    for (int r = 0; r < list_->RowCount(); ++r) {
      const qint64 tag = list_->RowTag(r).toLongLong();
      // Picks the built-in rows out of the selection: tag -3 gives BuiltinTemplates[3], while a
      // saved row with id 12 fails the test and is skipped. The upper bound guards the index
      // below.
      if (list_->Selected(r) && tag < 1 && -tag < BuiltinTemplates.size())
        records << BuiltinTemplates[static_cast<int>(-tag)];
    }
    // Runs after the selection has been read completely, so the writes cannot affect which rows
    // are taken.
    for (const QString& record : records) StringFunctions::AddTemplateToDatabase(record);
    UpdateTemplateList();
  } else if (text == QLatin1String("Activate All Templates")) {
    ActivateAll();
  } else if (text == QLatin1String("Remove All Templates")) {
    // Declining returns false before anything is removed or rebuilt.
    if (!Utilities::YesNo(window, QStringLiteral("Remove Active Templates?"),
                          QStringLiteral("Do you want to remove all active existing data import templates?"),
                          QStringLiteral("If yes, all templates will be deactivated and those not supported by the "
                                         "app will be permanently removed.")))
      return false;
    // A failed removal is reported; the list shows what stays.
    TemplateEditing::RemoveAllTemplates();
    UpdateTemplateList();
  } else if (text == QLatin1String("Remove Selected Templates")) {
    if (!HasSelection()) return false;
    // The ids are gathered before UpdateTemplateList deletes the rows and, with them, the tags and
    // the selection.
    std::vector<qint64> ids;
    for (int r = 0; r < list_->RowCount(); ++r)
      if (list_->Selected(r)) ids.push_back(list_->RowTag(r).toLongLong());
    TemplateEditing::RemoveTemplates(ids);
    UpdateTemplateList();
  }
  return true;
}

// No row is passed, so details_ has to find the selected one itself.
void DataTemplateSetup::TemplateList_Change() { details_->GetTemplateParms(); }
