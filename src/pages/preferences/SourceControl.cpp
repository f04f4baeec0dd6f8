/*
 * Shows the sources as grid rows whose cells double as the working state: clicks and menu commands
 * read the flags, colour and code back out of the cell text, and the row tag says which stored
 * source is meant. A click on a colour or flag writes at once, while a click on a name only opens
 * the editor and the write follows when the edit ends. Writes go through SourceCommands, after
 * which App().SourceList and the grid are read again, so a refused or failed write does not linger
 * on screen. Handlers that find the connection lent put themselves off and run again later.
 */
#include "pages/preferences/SourceControl.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QSet>

#include "core/App.h"
#include "core/Messages.h"
#include "core/Sources.h"
#include "model/SourceCommands.h"
#include "model/SourceMethods.h"
#include "ui/Dialogs.h"
#include "ui/Form.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

namespace {
// The flag columns hold exactly these two words. The click handler parses them back to toggle a
// flag, and the context menu compares with "True" letter for letter, so a changed spelling here
// would break both.
QString BoolText(bool value) { return value ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

// The children are laid out in the 500 by 160 design size: the label is centred, (500 - 188) / 2 =
// 156, and the list leaves 5 pixels at the left, right and bottom, as 5 + 490 + 5 = 500 and 27 +
// 128 + 5 = 160.
SourceControl::SourceControl(QWidget* parent)
    : PageContainer(parent, {.design = {500, 160}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("SourceControl"));
  resize(500, 160);
  ui::FillWithPageBackground(this);

  rectangle1_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), {0, 0, 500, 160});
  rectangle1_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);

  label19_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label19"), {156, 3, 188, 22},
                          QStringLiteral("Source Settings"), {.bold = true, .align = Qt::AlignCenter});

  // The last two columns have width 0 and carry data instead of display: the colour text that the
  // swatch is painted from, and the numeric code that a delete needs. The order of the headings
  // must match the Column enum and the AddRow call in LoadSourceListBox.
  list_ = ui::AddListBox(
      rectangle1_, this, QStringLiteral("SourceListBox"), {5, 27, 490, 128},
      {QStringLiteral(" "), QStringLiteral("Code"), QStringLiteral("Name"), QStringLiteral("Segment Data"),
       QStringLiteral("in Megabases"), QStringLiteral("No Change"), QString(), QString()},
      QStringLiteral("5%,10%,25%,20%,20%,*,0,0"), QStringLiteral("Click on cell to change value"));
  list_->SetDefaultRowHeight(20);
  list_->SetMultipleSelection(false);
  list_->SetColumnsResizable(false);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->setAttribute(Qt::WA_MacShowFocusRect, false);

  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return SourceListBox_CellTextPaint(g, row, column, x, y);
  };
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return SourceListBox_CellBackgroundPaint(g, row, column);
  };
  list_->CellClick = [this](int row, int column, int x, int y) { return SourceListBox_CellClick(row, column, x, y); };
  list_->CellAction = [this](int row, int column) { SourceListBox_CellAction(row, column); };
  list_->SetStoresEdits(true);
  list_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return SourceListBox_ConstructContextualMenu(base, x, y);
  };
  list_->ContextualMenuAction = [this](QAction* item) { return SourceListBox_ContextualMenuAction(item); };

  // Has to stay last, because loading uses list_ and may already fill rows that the handlers above
  // serve.
  SourceListBox_Open();
}

void SourceControl::SourceListBox_Open() {
  if (App().isConnected) LoadSourceListBox();
}

// Reads the protection from the grid's "No Change" text, not from the table, so it is as fresh as
// the last load.
bool SourceControl::IsProtected(int row) const {
  return list_->Cell(row, ColNoChange).toLower() == QLatin1String("true");
}

// An empty optional means the read gave nothing to show. The test stands before DeleteAllRows so
// that the old rows survive it.
void SourceControl::LoadSourceListBox() {
  const auto sources = SourceCommands::ListedSources();
  if (!sources) return;
  list_->DeleteAllRows();
  for (const SourceCommands::SourceRow& s : *sources) {
    const int row =
        list_->AddRow({QString(), s.ShortName, s.Name, BoolText(s.HasSegmentData), BoolText(s.DivideBasePairs),
                       BoolText(s.NoDelete), s.Color, QString::number(s.Code)});
    // The tag holds the source's Id, which is a different value from the Code in the last column.
    // Reads and writes go by the Id, and put-off work uses it to find the row again after a reload
    // has moved it.
    list_->SetRowTag(row, s.Id);
  }
  // A reload leaves no row selected, and the menu handlers do nothing until one is selected again.
  list_->SetListIndex(-1);
}

void SourceControl::ResetSources() { ui::ClearSourcePopups(); }

void SourceControl::RebuildSourceList() {
  // After a failed read the previous list stays: every lookup walks it.
  if (auto sources = SourceMethods::GetSources()) App().SourceList = std::move(*sources);
}

// Closes each menu command, whether or not the write succeeded, since both reads show what is
// stored now.
void SourceControl::Finish() {
  RebuildSourceList();
  LoadSourceListBox();
}

// ---- Painting

bool SourceControl::SourceListBox_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  if (!list_->IsRow(row)) return false;
  // Only the font is changed here; false leaves the drawing of the text to the list.
  g.Bold = list_->Selected(row);
  return false;
}

bool SourceControl::SourceListBox_CellBackgroundPaint(ui::CellGraphics& g, int row, int column) {
  if (!list_->IsRow(row)) return false;
  if (column == ColSwatch) {
    const std::optional<QColor> colour = Sources::ParseColor(list_->Cell(row, ColColor));
    // A colour text that cannot be parsed still gives a filled swatch, in a colour drawn from the
    // application's random generator, so it need not be the same at the next repaint.
    g.ForeColor = colour ? *colour : App().GetColor(App().RandomGen());
    g.FillRect(0, 0, g.Width(), g.Height());
  } else {
    Utilities::PaintBackground(*list_, row, g);
  }
  return true;
}

// ---- Clicks and edits

bool SourceControl::SourceListBox_CellClick(int row, int column, int, int) {
  if (!list_->IsRow(row) || list_->IsContextualClick()) return false;
  list_->SetListIndex(row);
  // Protection covers the names and flags but not the colour. With "True" under "No Change", a
  // click in column 2 ends here, while one in column 0 goes on to the colour dialog.
  if (column != ColSwatch && IsProtected(row)) return false;
  if ((column == ColShortName || column == ColName) && App().RefuseWhenReadOnly()) return true;
  // A colour or a flag is stored at once; clicked again on the same source
  // once a lent connection is back.
  const qint64 source = list_->RowTag(row).toLongLong();
  // Name columns are left out because their click writes nothing; CellAction has its own wait. The
  // retry looks the row up by source Id, and if that source has gone, FindRow gives a negative
  // index and the click is dropped.
  if ((column == ColSwatch || column == ColSegmentData || column == ColMegabases) &&
      ui::TaskStatus::RefusedOrPutOff(this, [this, row, column, source] {
        const int at = list_->FindRow(row, [&](int r) { return list_->RowTag(r).toLongLong() == source; });
        if (at >= 0) SourceListBox_CellClick(at, column, 0, 0);
      }))
    return true;

  switch (column) {
    case ColSwatch: {
      const std::optional<QColor> current = Sources::ParseColor(list_->Cell(row, ColColor));
      const QColor chosen = ui::SelectColor(QStringLiteral("Select a Color"), current.value_or(App().ColorBlack));
      const qint64 id = list_->RowTag(row).toLongLong();
      // The dialog may have been open for a while, so the source is read again before the write,
      // and nothing is stored if that fails.
      if (!SourceCommands::ReadSource(id)) return false;
      SourceCommands::SetSourceColor(id, chosen);  // a failure is reported; the reload shows the stored colour
      LoadSourceListBox();
      break;
    }
    case ColShortName:
    case ColName: list_->EditCell(row, column); break;
    case ColSegmentData:
    case ColMegabases: {
      using SourceCommands::SourceFlag;
      const qint64 id = list_->RowTag(row).toLongLong();
      const std::optional<SourceCommands::SourceRow> stored = SourceCommands::ReadSource(id);
      if (!stored) return false;
      // The new value is the opposite of the displayed one: a cell showing "False" gives true, and
      // the cell then reads "True" before the write is tried.
      const bool value = !Utilities::StringToBoolean(list_->Cell(row, column));
      list_->SetCell(row, column, BoolText(value));
      bool saved = true;
      if (column == ColSegmentData) {
        saved = SourceCommands::SetSourceFlag(id, SourceFlag::HasSegmentData, value);
      } else if (value) {
        saved = SourceCommands::SetSourceFlag(id, SourceFlag::DivideBasePairs, true);
      } else if (Utilities::YesNo(App().Main().Window(), QStringLiteral("Are you sure?"),
                                  QStringLiteral("Base pairs in TNWK need to be in megabytes."),
                                  QStringLiteral("If yes, base pair values will be input without modification."))) {
        saved = SourceCommands::SetSourceFlag(id, SourceFlag::DivideBasePairs, false);
      } else {
        list_->SetCell(row, column, BoolText(stored->DivideBasePairs));
      }
      if (!saved) LoadSourceListBox();  // reported; the grid shows what the table holds
      break;
    }
    default: break;
  }
  RebuildSourceList();
  return true;
}

void SourceControl::SourceListBox_CellAction(int row, int column) {
  if (!list_->IsRow(row) || (column != ColShortName && column != ColName)) return;
  if (App().RefuseWhenReadOnly()) return;
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its source.
  if (list_->PutOffEditWhileLent(row, column)) return;
  const qint64 id = list_->RowTag(row).toLongLong();
  const std::optional<SourceCommands::SourceRow> stored = SourceCommands::ReadSource(id);
  if (!stored) return;
  const QString text = list_->Cell(row, column);
  // A failed write is reported; the reload below shows what the table holds.
  if (column == ColShortName) {
    SourceCommands::SetShortName(id, text);
  } else if (SourceCommands::NameIsDupBlank(text)) {
    // A rejected name is not written. The stored one goes back into the cell, and the common
    // reload below still follows.
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Source name cannot be blank or duplicate"), QString());
    list_->SetCell(row, column, stored->Name);
  } else {
    SourceCommands::RenameSource(id, stored->Name, text);
  }
  // From here on row must not be used, because the reload replaces the rows. The pop-ups are
  // cleared last, when the in-memory list has already been renewed.
  RebuildSourceList();
  LoadSourceListBox();
  ResetSources();
}

// ---- Context menu

bool SourceControl::SourceListBox_ConstructContextualMenu(QMenu& base, int, int) {
  const int row = list_->ListIndex();
  if (!list_->IsRow(row)) return false;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Add Source"));
  if (list_->Cell(row, ColNoChange) != QLatin1String("True")) {
    ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("Delete Source"));
  }
  ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Restore Defaults"));
  return false;
}

bool SourceControl::SourceListBox_ContextualMenuAction(QAction* item) {
  const int row = list_->ListIndex();
  if (!Current() || !list_->IsRow(row) || !item) return false;
  const QString command = item->text();
  const bool writes = command == QLatin1String("Restore Defaults") || command == QLatin1String("Add Source") ||
                      command == QLatin1String("Delete Source");
  // The menu's item is gone by the time a put-off command runs.
  if (writes && ui::TaskStatus::RefusedOrPutOff(this, [this, command] {
        QAction again(command);
        SourceListBox_ContextualMenuAction(&again);
      }))
    return false;
  if (command == QLatin1String("Restore Defaults")) {
    RestoreDefaults();
  } else if (command == QLatin1String("Add Source")) {
    AddSource();
  } else if (command == QLatin1String("Delete Source")) {
    DeleteSource(row);
  } else {
    // An item with any other text changes nothing in the table and just refreshes the list and the
    // grid.
    Finish();
  }
  return false;
}

void SourceControl::AddSource() {
  SourceCommands::AddSource();
  ResetSources();
  Finish();
}

void SourceControl::DeleteSource(int row) {
  const QString name = list_->Cell(row, ColName);
  if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Delete Source"),
                        QStringLiteral("Do you want to delete the ") + name + QStringLiteral(" source?"),
                        QStringLiteral("If yes, all database records with that source will be deleted.")))
    return;
  App().Main().SetWaitCursor(true);
  // Both keys are read from the row before Finish replaces it: the Id from the tag and the code
  // from the hidden column.
  const bool deleted = SourceCommands::DeleteSource(list_->RowTag(row).toLongLong(), list_->Cell(row, ColCode).toInt());
  App().Main().SetWaitCursor(false);
  ResetSources();
  // The status line claims success only when the delete reported it, while the reload runs in both
  // cases.
  if (deleted) App().Main().SetStatus(QStringLiteral("Source and associated records removed from database"));
  Finish();
}

void SourceControl::RestoreDefaults() {
  // Two results must be told apart: no value means the read failed and the command stops, while an
  // empty list means no added source would be lost, so the defaults are restored without a
  // question. With two names, A and B, the question lists "A, B".
  const std::optional<QStringList> removed = SourceCommands::SourcesRestoreRemoves();
  if (!removed) return;  // the read failed and was reported
  if (!removed->isEmpty() &&
      !Utilities::YesNo(App().Main().Window(), QStringLiteral("Restore Defaults"),
                        QStringLiteral("Do you want to restore the default sources?"),
                        QStringLiteral("These sources you added will be removed: ") +
                            removed->join(QStringLiteral(", ")) +
                            QStringLiteral(". Sources that database records still use are kept.")))
    return;
  SourceCommands::RestoreDefaults();
  ResetSources();
  Finish();
}
