/*
 * Builds and runs the editor for one import template, from its widgets to saving, testing and
 * exchanging it as a file. Nearly every pop-up change ends in PopulateDataListbox, which rebuilds
 * the mapping grid, lays the stored column map over it and then the typed columns. Values()
 * gathers the widgets for the checks and for saving, and ShownRecord() turns the same values into
 * a file record. RowIndex, typed_ and saved_ track where the shown content came from, so loading,
 * clearing and importing must each set them. The change handlers also run when code sets a pop-up,
 * which makes the order of assignments matter throughout.
 */
#include "pages/templates/TemplateControl.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>

#include "core/App.h"
#include "core/Messages.h"
#include "import/TemplateFiles.h"
#include "import/TemplateTestLine.h"
#include "model/SourceMethods.h"
#include "pages/templates/DataTemplateSetup.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

namespace {
// The design size that the frame fills and that the rectangles in the constructor are laid out in.
// The Save button, for instance, ends at 392 + 76 = 468, which leaves 7 of the 475 units as the
// right margin.
constexpr int kWidth = 475;
constexpr int kHeight = 650;

QComboBox* AddPopup(QWidget* parent, QWidget* page, const QString& name, const QRect& rect) {
  auto* popup = ui::Add<QComboBox>(parent, page, name, rect);
  popup->setFont(ui::SystemFont());
  return popup;
}

// Row 0 of the rows passed in acts as the pop-up's heading and is selected after each fill. The
// rest of the class therefore takes an index of 0 or less as "nothing chosen".
void Fill(QComboBox* popup, const QStringList& rows) {
  popup->clear();
  popup->addItems(rows);
  popup->setCurrentIndex(0);
}
}  // namespace

TemplateControl::TemplateControl(QWidget* parent)
    : PageContainer(parent, {.design = {kWidth, kHeight}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("TemplateControl"));
  resize(kWidth, kHeight);
  setFont(ui::SystemFont());

  rectangle19_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle19"), {0, 0, 475, 650});
  rectangle19_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  QWidget* r = rectangle19_;

  subMenu_ = ui::AddTextField(r, this, QStringLiteral("SubMenu"), {7, 14, 120, 20}, QStringLiteral("Menu Item"),
                              QStringLiteral("Enter name to use in Import Data menu"));
  subMenu_->setAlignment(Qt::AlignCenter);
  dataDesc_ = ui::AddTextField(
      r, this, QStringLiteral("DataDesc"), {132, 14, 335, 20}, QStringLiteral("Enter a unique template description"),
      QStringLiteral("Enter a unique description of the data import.  Duplicates are not allowed in the database."));
  selectSource_ = AddPopup(r, this, QStringLiteral("SelectSource"), {7, 39, 100, 22});
  selectInputType_ = AddPopup(r, this, QStringLiteral("SelectInputType"), {109, 39, 100, 22});
  selectInputType_->setToolTip(QStringLiteral("Input Type"));
  selectTable_ = AddPopup(r, this, QStringLiteral("SelectTable"), {210, 39, 120, 22});
  selectProfileLocation_ = AddPopup(r, this, QStringLiteral("SelectProfileLocation"), {332, 39, 135, 22});

  const ui::TextLook heading{.bold = true, .italic = true, .align = Qt::AlignCenter};
  label5_ = ui::AddLabel(r, this, QStringLiteral("Label5"), {7, 69, 461, 20},
                         QStringLiteral("Enter Import Instructions"), heading);
  instructions_ = ui::Add<QPlainTextEdit>(r, this, QStringLiteral("Instructions"), {7, 87, 460, 123});
  instructions_->setFont(ui::SystemFont());
  instructions_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  label7_ = ui::AddLabel(r, this, QStringLiteral("Label7"), {7, 213, 461, 20},
                         QStringLiteral("Enter Column where each Data Item can be found"), heading);

  // The three headings must stay in the order of the Column enum, because cells are read and
  // written by ColItem, ColColumn and ColTestValue.
  dataList_ =
      ui::AddListBox(r, this, QStringLiteral("DataList"), {8, 234, 460, 306},
                     {QStringLiteral("Data Item"), QStringLiteral("Column"), QStringLiteral("Test Value")},
                     QStringLiteral("28%,15%,*"), QStringLiteral("Click on cell to set Column # of Imported data"));
  dataList_->SetDefaultRowHeight(22);
  dataList_->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  dataList_->SetMultipleSelection(false);
  dataList_->SetColumnsResizable(false);
  dataList_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  dataList_->CellClick = [this](int row, int column, int x, int y) { return DataList_CellClick(row, column, x, y); };
  dataList_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return DataList_CellBackgroundPaint(g, row, column);
  };
  dataList_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return DataList_CellTextPaint(g, row, column, x, y);
  };
  // Typed columns are filed under the row's tag, the catalogue key, and not under its position. If
  // 5 is entered for key 12 and a refill moves that item to another row, the 5 still finds it.
  dataList_->CellAction = [this](int row, int column) {
    if (column == ColColumn && dataList_->IsRow(row))
      typed_[dataList_->RowTag(row).toLongLong()] = dataList_->Cell(row, ColColumn);
  };
  // The grid is sorted by nothing: rows stay in catalogue order.
  dataList_->HeaderPressed = [](int) { return true; };

  recordImportStats_ = ui::AddCheckBox(r, this, QStringLiteral("RecordImportStats"), {119, 541, 268, 20},
                                       QStringLiteral("Record import stats on profile page"), QString(), true);
  label8_ = ui::AddLabel(r, this, QStringLiteral("Label8"), {7, 566, 461, 20},
                         QStringLiteral("Data to be imported cannot contain end of line characters"),
                         {.bold = true, .italic = true, .underline = true, .align = Qt::AlignCenter});
  testLine_ = ui::AddTextField(
      r, this, QStringLiteral("TestLine"), {7, 590, 380, 22}, QStringLiteral("Paste a line to test"),
      QStringLiteral("Enter a line from the source file to test if the columns are defined correctly"));
  btnTest_ = ui::AddButton(r, this, QStringLiteral("btnTest"), {391, 590, 76, 22}, QStringLiteral("Test"),
                           QStringLiteral("Format the test line data and place into associated template fields for "
                                          "verification"));
  btnExport_ = ui::AddButton(r, this, QStringLiteral("btnExportTemplate"), {7, 620, 70, 22}, QStringLiteral("Export"),
                             QStringLiteral("Export a text file with the selected template definition"));
  btnImport_ = ui::AddButton(r, this, QStringLiteral("btnImportTemplate"), {80, 620, 70, 22}, QStringLiteral("Import"),
                             QStringLiteral("Imports a template from a file."));
  hasHeaderRow_ = ui::AddCheckBox(r, this, QStringLiteral("HasHeaderRow"), {170, 621, 203, 20},
                                  QStringLiteral("Import data has a Header Row"), QString(), false);
  ui::FitCaptionToBox(*hasHeaderRow_);
  btnSave_ = ui::AddButton(r, this, QStringLiteral("btnSave"), {392, 620, 76, 22}, QStringLiteral("Save"),
                           QStringLiteral("Save Template"));
  // These three fields get a fixed white base and black text, so they do not follow a dark system
  // palette.
  for (QWidget* w : std::initializer_list<QWidget*>{subMenu_, dataDesc_, testLine_}) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, Qt::white);
    pal.setColor(QPalette::Text, Qt::black);
    w->setPalette(pal);
  }

  // The pop-ups fill themselves first, then the grid and the catalogue.
  SelectInputType_Open();
  // The fills run before the change signals are connected below, so selecting the headings does
  // not call handlers that expect a finished editor.
  SelectProfileLocation_Open();
  SelectTable_Open();
  DataList_Open();
  // BuildRows and the save check both work from this copy, so it has to be in place before the
  // first grid refill.
  ImportItems = ImportCatalogue::Items();

  connect(selectInputType_, &QComboBox::currentIndexChanged, this, [this] { SelectInputType_Change(); });
  connect(selectProfileLocation_, &QComboBox::currentIndexChanged, this, [this] { SelectProfileLocation_Change(); });
  connect(selectSource_, &QComboBox::currentIndexChanged, this, [this] { SelectSource_Change(); });
  connect(selectTable_, &QComboBox::currentIndexChanged, this, [this] { SelectTable_Change(); });
  connect(testLine_, &QLineEdit::textChanged, this, [this] { TestLine_TextChange(); });
  btnTest_->MouseUp = [this](ui::CustomButton*, int, int) { btnTest_MouseUp(); };
  btnSave_->MouseUp = [this](ui::CustomButton*, int, int) { btnSave_MouseUp(); };
  btnExport_->MouseUp = [this](ui::CustomButton*, int, int) { btnExportTemplate_MouseUp(); };
  btnImport_->MouseUp = [this](ui::CustomButton*, int, int) { btnImportTemplate_MouseUp(); };
  // The source pop-up is not filled in this constructor; it is registered after its change signal
  // is connected. SelectSource_Change tells a refill from a user's choice by asking
  // FillingSourcePopup().
  ui::RegisterSourcePopup(selectSource_);
}

void TemplateControl::Event_Open() {
  PageContainer::Event_Open();
  // Takes the catalogue afresh at each opening. Rows already in the grid stay as they are until
  // the next refill.
  ImportItems = ImportCatalogue::Items();
}

// ------------------------------------------------------------------ pop-ups

void TemplateControl::SelectInputType_Open() { Fill(selectInputType_, TemplateEditing::InputTypeRows()); }
void TemplateControl::SelectProfileLocation_Open() {
  Fill(selectProfileLocation_, TemplateEditing::ProfileLocationRows());
}
void TemplateControl::SelectTable_Open() { Fill(selectTable_, TemplateEditing::DataTypeRows()); }

void TemplateControl::SelectInputType_Change() { PopulateDataListbox(); }
void TemplateControl::SelectProfileLocation_Change() { PopulateDataListbox(); }

// Puts the chosen source's name into the description in place of the first "Extract" and the first
// "Standard", ignoring case. "Standard matches" with a source called Lab becomes "Lab matches"; a
// later change of source finds neither word and leaves the text alone. Code that loads a template
// must set the source before the description, or the loaded text would be rewritten here.
void TemplateControl::SelectSource_Change() {
  // Refilling the pop-up after a change of the sources is no choice.
  if (ui::FillingSourcePopup()) return;
  PopulateDataListbox();
  const QString source = selectSource_->currentText();
  QString desc = dataDesc_->text();
  for (const QString& word : {QStringLiteral("Extract"), QStringLiteral("Standard")}) {
    const qsizetype at = desc.indexOf(word, 0, Qt::CaseInsensitive);
    if (at >= 0) desc.replace(at, word.size(), source);
  }
  dataDesc_->setText(desc);
}

// Some data types bring their own profile location. The numbers are positions in
// ProfileLocationRows() with the heading counted as 0, so reordering that list changes what gets
// selected. Ahnentafel also locks the pop-up, and the next change of type unlocks it through the
// first line.
void TemplateControl::SelectTable_Change() {
  selectProfileLocation_->setEnabled(true);
  const QString type = selectTable_->currentText();
  if (type.compare(QLatin1String("Ahnentafel"), Qt::CaseInsensitive) == 0) {
    selectProfileLocation_->setCurrentIndex(3);
    selectProfileLocation_->setEnabled(false);
  } else if (type.compare(QLatin1String("Relatives"), Qt::CaseInsensitive) == 0 ||
             type.compare(QLatin1String("ICWs"), Qt::CaseInsensitive) == 0) {
    selectProfileLocation_->setCurrentIndex(1);
  }
  PopulateDataListbox();
}

// --------------------------------------------------------------------- grid

void TemplateControl::DataList_Open() { dataList_->SetColumnAlignment(ColColumn, Qt::AlignRight | Qt::AlignVCenter); }

// Only cells of the Column column open for editing; the item name and the test value cannot be
// typed over by clicking.
bool TemplateControl::DataList_CellClick(int row, int column, int, int) {
  if (!dataList_->IsRow(row) || column != ColColumn) return false;
  dataList_->EditCell(row, column);
  return true;
}

bool TemplateControl::DataList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!dataList_->IsRow(row)) return false;
  Utilities::PaintBackground(*dataList_, row, g);
  return true;
}

// Sets just the text colour and returns false, so the drawing of the text is left to the list.
bool TemplateControl::DataList_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  if (dataList_->IsRow(row)) g.ForeColor = App().ColorBlack;
  return false;
}

// Copies the grid into plain values for the TemplateEditing and TemplateTestLine functions, which
// work on these rows and not on the widget. SetGridRows writes the result back.
std::vector<GridRow> TemplateControl::GridRows() const {
  std::vector<GridRow> rows;
  for (int r = 0; r < dataList_->RowCount(); ++r)
    rows.push_back({dataList_->RowTag(r).toLongLong(), dataList_->Cell(r, ColItem), dataList_->Cell(r, ColColumn),
                    dataList_->Cell(r, ColTestValue)});
  return rows;
}

// Matches by position and not by key, so the rows must come from GridRows() with no refill in
// between. Names and tags are not written, and surplus rows on either side are ignored.
void TemplateControl::SetGridRows(const std::vector<GridRow>& rows) {
  for (int r = 0; r < dataList_->RowCount() && r < static_cast<int>(rows.size()); ++r) {
    dataList_->SetCell(r, ColColumn, rows[r].Column);
    dataList_->SetCell(r, ColTestValue, rows[r].TestValue);
  }
}

// Rebuilds the grid for the chosen data type, profile location and source. It does nothing until
// all four pop-ups are off their headings, the menu name is not blank and the source is a stored
// one; until then the old rows stay. Handlers can therefore call it at any moment, even while a
// template is half loaded.
void TemplateControl::PopulateDataListbox() {
  for (QComboBox* popup : {selectTable_, selectSource_, selectInputType_, selectProfileLocation_})
    if (popup->currentIndex() <= 0) return;
  if (subMenu_->text().trimmed().isEmpty()) return;
  const QString source = selectSource_->currentText();
  if (!SourceMethods::IsStoredSourceName(source)) return;

  dataList_->setEnabled(true);
  // An open cell edit has to be finished while its row still exists; after DeleteAllRows there
  // would be no row tag to file the typed column under.
  dataList_->CommitEdit();
  dataList_->DeleteAllRows();
  for (const GridRow& row : TemplateEditing::BuildRows(ImportItems, selectTable_->currentText(),
                                                       selectProfileLocation_->currentText(), source)) {
    const int at = dataList_->AddRow({row.Name, QString(), QString()});
    dataList_->SetRowTag(at, row.Key);
  }
  // The stored map goes in first and the typed columns after it, so the typed ones win. With a
  // stored column 3 and a typed 5 for the same item, the row ends up with 5.
  DisplayColSettings();
  // What was typed since the template was loaded is kept over the stored map.
  std::vector<GridRow> rows = GridRows();
  TemplateEditing::ApplyTypedColumns(rows, typed_);
  SetGridRows(rows);
}

// Reads the map from the manager's list at the time of the call and keeps no copy. RowIndex must
// therefore still point at the loaded template. Without a manager or a valid row the map is empty.
QString TemplateControl::StoredMap() const {
  if (!manager_ || RowIndex < 0 || !manager_->TemplateList()->IsRow(RowIndex)) return QString();
  return manager_->TemplateList()->Cell(RowIndex, DataTemplateSetup::ColInputColumns);
}

// Lays the stored column map over the rows now in the grid. With no loaded row, as for a new or
// imported template, it returns at once and leaves the columns untouched.
void TemplateControl::DisplayColSettings() {
  if (!manager_ || RowIndex < 0 || !manager_->TemplateList()->IsRow(RowIndex)) return;
  const QString map = StoredMap();
  std::vector<GridRow> rows = GridRows();
  TemplateEditing::ApplyStoredMap(rows, map);
  SetGridRows(rows);
  // The first row is selected only when there is a stored map to show.
  if (!map.isEmpty() && dataList_->RowCount() > 0) dataList_->SetListIndex(0);
  dataList_->setEnabled(true);
}

// Empties the editor for a new template, leaving the check boxes and the test line as they are.
// Setting the pop-ups fires their handlers, but the data type goes to its heading first, so each
// refill they ask for stops at its first check. Leaving Ahnentafel this way also unlocks the
// profile location.
void TemplateControl::ClearValues() {
  for (QComboBox* popup : {selectTable_, selectSource_, selectInputType_, selectProfileLocation_})
    if (popup->count() > 0) popup->setCurrentIndex(0);
  dataList_->DeleteAllRows();
  dataList_->setEnabled(false);
  // Must be emptied with the rest, or the next template's refill would take over columns typed for
  // this one.
  typed_.clear();
  subMenu_->clear();
  dataDesc_->clear();
  instructions_->clear();
  subMenu_->setFocus();
  // A new template starts from no stored map, not the last one loaded.
  RowIndex = -1;
  saved_.reset();
}

// ------------------------------------------------- loading, joining, saving

void TemplateControl::SelectMatching(QComboBox* popup, const QString& text, int from, bool fallBackToFirst) {
  // The search ignores case and starts at from; 1 skips the heading. Without a match and without
  // the fallback the pop-up keeps its current row, so a caller that needs to notice a miss has to
  // select row 0 beforehand.
  for (int i = from; i < popup->count(); ++i) {
    if (popup->itemText(i).compare(text, Qt::CaseInsensitive) == 0) {
      popup->setCurrentIndex(i);
      return;
    }
  }
  if (fallBackToFirst && popup->count() > 0) popup->setCurrentIndex(0);
}

// Loads the template selected in the manager's list, or just empties the grid when none is
// selected. RowIndex is set before the pop-ups because their handlers may already refill the grid
// and read the stored map through it.
void TemplateControl::GetTemplateParms() {
  dataList_->DeleteAllRows();
  typed_.clear();
  saved_.reset();
  RowIndex = manager_ ? manager_->TemplateList()->ListIndex() : -1;
  if (RowIndex < 0) return;
  ui::ListBox* list = manager_->TemplateList();
  const int row = RowIndex;
  // The source comes before the description, which SelectSource_Change may rewrite. An unknown
  // source falls back to the heading, and that keeps the grid from being filled.
  SelectMatching(selectSource_, list->Cell(row, DataTemplateSetup::ColDataSource), 1, true);
  SelectMatching(selectInputType_, list->Cell(row, DataTemplateSetup::ColInputType), 0, false);
  SelectMatching(selectTable_, list->Cell(row, DataTemplateSetup::ColDatabaseTable), 0, false);
  // Comes after the data type, whose handler may preset a location; the stored one then replaces
  // that preset. A locked pop-up can still be set from code.
  SelectMatching(selectProfileLocation_, list->Cell(row, DataTemplateSetup::ColProfileLocation), 0, false);
  subMenu_->setText(list->Cell(row, DataTemplateSetup::ColProvider));
  dataDesc_->setText(list->Cell(row, DataTemplateSetup::ColDescription));
  QString instructions = list->Cell(row, DataTemplateSetup::ColInstructions);
  // The list holds the instructions on one line with ~ for each line break: "Open the file~Copy
  // all" is shown as two lines.
  instructions_->setPlainText(instructions.replace(QLatin1Char('~'), QLatin1Char('\n')));
  hasHeaderRow_->setChecked(Utilities::StringToBoolean(list->Cell(row, DataTemplateSetup::ColHasHeaderRow)));
  recordImportStats_->setChecked(Utilities::StringToBoolean(list->Cell(row, DataTemplateSetup::ColRecordImport)));
  // The handlers cannot be relied on for this refill: a pop-up that already shows the right row
  // sends no change, and the menu name may have been blank when they ran.
  PopulateDataListbox();
  DisplayColSettings();
}

QString TemplateControl::JoinColumns() const { return TemplateEditing::JoinColumns(GridRows()); }

// A pop-up left on its heading yields the heading's text here, so these values alone do not show
// whether something was chosen.
TemplateValues TemplateControl::Values() const {
  TemplateValues v;
  v.Provider = subMenu_->text();
  v.DataSource = selectSource_->currentText();
  v.InputType = selectInputType_->currentText();
  v.Description = dataDesc_->text();
  v.DatabaseTable = selectTable_->currentText();
  v.Instructions = instructions_->toPlainText();
  v.ProfileLocation = selectProfileLocation_->currentText();
  v.InputColumns = JoinColumns();
  v.HasHeaderRow = hasHeaderRow_->isChecked();
  v.RecordImport = recordImportStats_->isChecked();
  return v;
}

QString TemplateControl::SaveProblem() const {
  // Whether a source and a data type were chosen is passed separately, since Values() would hand
  // over the heading's text as if it were a choice.
  return TemplateEditing::CheckTemplate(Values(), selectSource_->currentIndex() > 0, selectTable_->currentIndex() > 0,
                                        GridRows(), ImportItems);
}

bool TemplateControl::SaveTemplate() { return TemplateEditing::SaveTemplate(Values()); }

// Checks, stores, refreshes the manager's list and empties the editor, in that order. A failed
// check or a failed store returns before ClearValues, so the user's input stays in place.
void TemplateControl::btnSave_MouseUp() {
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnSave_MouseUp(); })) return;
  const QString problem = SaveProblem();
  if (!problem.isEmpty()) {
    Utilities::ShowMsg(App().Main().Window(), problem);
    return;
  }
  // Taken before ClearValues empties the widgets it is read from.
  const TemplateFiles::FileRecord record = ShownRecord();
  if (!SaveTemplate()) return;
  if (manager_) manager_->UpdateTemplateList();
  ClearValues();
  // Has to follow ClearValues, which resets saved_. From here on Export can still write the
  // template although the editor is empty.
  saved_ = record;
  Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Template saved"));
}

// ---------------------------------------------------------------- test line

void TemplateControl::TestLine_TextChange() { btnTest_->setEnabled(!testLine_->text().isEmpty()); }

void TemplateControl::btnTest_MouseUp() {
  // The prepared line replaces the pasted one in the field, so the user sees exactly what is split
  // into test values. If nothing is left of it, the text change also disables the Test button.
  testLine_->setText(TemplateTestLine::PrepareLine(testLine_->text(), selectSource_->currentText(),
                                                   selectInputType_->currentIndex() == 2));
  if (testLine_->text().isEmpty()) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Test line is empty"));
    return;
  }
  std::vector<GridRow> rows = GridRows();
  TemplateTestLine::FillTestValues(rows, testLine_->text());
  SetGridRows(rows);
}

// ----------------------------------------------------------- template files

TemplateFiles::FileRecord TemplateControl::ShownRecord() const {
  const TemplateValues v = Values();
  // The source's code travels as text beside its name, and -1 stands for a pop-up without a
  // selection or a row without a code. Import compares this code with the one its own pop-up holds
  // for that name.
  const QVariant tag = selectSource_->currentData();
  // The values are placed by position, in the same order in which the import reads them back as
  // f[0] to f[9]. The "record import stats" setting is not among them, so an import leaves that
  // check box as it was.
  return {v.Provider,     QString::number(selectSource_->currentIndex() >= 0 && tag.isValid() ? tag.toLongLong() : -1),
          v.DataSource,   v.Description,
          v.InputType,    v.DatabaseTable,
          v.Instructions, v.ProfileLocation,
          v.InputColumns, v.HasHeaderRow};
}

bool TemplateControl::ShowsNothing() const {
  // Grid, check boxes and test line are not asked, since ClearValues leaves the last two alone and
  // an emptied editor would otherwise not count as empty.
  for (QComboBox* popup : {selectTable_, selectSource_, selectInputType_, selectProfileLocation_})
    if (popup->currentIndex() > 0) return false;
  return subMenu_->text().isEmpty() && dataDesc_->text().isEmpty() && instructions_->toPlainText().isEmpty();
}

void TemplateControl::btnExportTemplate_MouseUp() {
  // An editor a Save emptied stands for the template it stored; an empty one
  // that stands for none has nothing to export.
  const bool empty = ShowsNothing();
  // Past this check an empty editor is sure to have a saved_ record, which the next step
  // dereferences.
  if (empty && !saved_) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Select a template to export"));
    return;
  }
  // As soon as anything is typed or chosen after a Save, the editor's content is exported and no
  // longer the saved template.
  const TemplateFiles::FileRecord r = empty ? *saved_ : ShownRecord();

  // The clipboard is written twice: the code line goes in before the file dialog and stays there
  // if no file is written, while a written file replaces it with the nine-field record.
  Utilities::ToClipboard(TemplateFiles::CodeLine(r));
  if (!App().WriteTextFile(TemplateFiles::SuggestedFileName(r.Description), QStringLiteral("Save Import Data Template"),
                           App().textType.Filter(), TemplateFiles::FileText(r)))
    return;
  Utilities::ToClipboard(TemplateFiles::NineFieldRecord(r));
  Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Data template saved"));
}

// Reads a template file into the editor and stores it if it passes the same checks as Save. The
// file's types are checked before any widget changes, so an invalid file leaves the editor as it
// was.
void TemplateControl::btnImportTemplate_MouseUp() {
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnImportTemplate_MouseUp(); })) return;
  QObject* window = App().Main().Window();
  const QString invalid = QStringLiteral("Invalid template file");
  // Created before the file dialog and asked after it has closed, because other events can run
  // while the dialog is open. If it is no longer free, the import ends without touching the
  // editor.
  const Utilities::DialogSeam seam;
  const auto fields = TemplateFiles::SplitFields(
      App().ReadTextFile(QStringLiteral("Select Import Data Template file"), TemplateFiles::kMaxFileBytes));
  if (!fields) {
    Utilities::ShowMsg(window, invalid);
    return;
  }
  if (!seam.Free()) return;
  const QStringList& f = *fields;
  // A type that no pop-up row carries would be stored as the pop-up's heading.
  if (TemplateEditing::FindRow(TemplateEditing::InputTypeRows(), f[4]) < 1 ||
      TemplateEditing::FindRow(TemplateEditing::DataTypeRows(), f[5]) < 1 ||
      TemplateEditing::FindRow(TemplateEditing::ProfileLocationRows(), f[7]) < 1) {
    Utilities::ShowMsg(window, invalid);
    return;
  }
  // Cuts the tie to the row loaded before. Otherwise the refill below would lay that row's stored
  // map and the columns typed for it over the imported template.
  RowIndex = -1;
  typed_.clear();
  saved_.reset();
  subMenu_->setText(f[0]);
  const auto expectedCode = TemplateFiles::SourceCodeField(f[1]);
  // Back to the heading first, because SelectMatching leaves the selection alone on a miss. With
  // row 4 still selected, an unknown name would pass the check below as source 4.
  if (selectSource_->count() > 0) selectSource_->setCurrentIndex(0);
  SelectMatching(selectSource_, f[2], 0, false);
  if (selectSource_->currentIndex() <= 0) {
    Utilities::ShowMsg(window, QStringLiteral("Source listed in file not found."));
    return;
  }
  // The name alone is not enough: if the file says 7 and the pop-up holds 9 for that name, the
  // import is refused. A code field that cannot be read is refused as well.
  if (!expectedCode || selectSource_->currentData().toLongLong() != *expectedCode) {
    Utilities::ShowMsg(window, QStringLiteral("Source code in file does not match source name"));
    return;
  }
  // Set after the source, so that SelectSource_Change cannot alter the description from the file.
  dataDesc_->setText(f[3]);
  selectInputType_->setCurrentIndex(0);
  SelectMatching(selectInputType_, f[4], 0, false);
  selectTable_->setCurrentIndex(0);
  SelectMatching(selectTable_, f[5], 0, false);
  instructions_->setPlainText(TemplateFiles::InstructionsFromFile(f[6]));
  // The data type's handler may have preset a location, so the pop-up is put back to its heading
  // before the file's own value is selected.
  selectProfileLocation_->setCurrentIndex(0);
  SelectMatching(selectProfileLocation_, f[7], 0, false);
  PopulateDataListbox();
  std::vector<GridRow> rows = GridRows();
  // The file's map is applied straight to the fresh grid, because with RowIndex at -1 the refill
  // has no stored map to take columns from.
  TemplateEditing::ApplyStoredMap(rows, f[8]);
  SetGridRows(rows);
  hasHeaderRow_->setChecked(Utilities::StringToBoolean(f[9]));

  // Runs on the filled editor, so a refused template stays on show and can be corrected and saved
  // by hand.
  const QString problem = SaveProblem();
  if (!problem.isEmpty()) {
    Utilities::ShowMsg(window, problem);
    return;
  }
  SaveTemplate();
}
