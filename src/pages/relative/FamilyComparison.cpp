// The family-comparison panel of the relative page: the relative's surnames
// against the current profile's ahnentafel, the profile's ancestors under a
// chosen surname, the relative's ancestors and the regions in common.

#include <QAction>
#include <QKeyEvent>
#include <QMenu>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/FamilyComparisonData.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

namespace FC = FamilyComparisonData;

namespace {

// These captions also serve as command identifiers. The menu handlers compare the chosen item's
// text with them, so a menu and its handler must share the same constant.
const QString kShowAll = QStringLiteral("Show All Surnames in Common");
const QString kShowMaternal = QStringLiteral("Show Maternal Surnames in Common");
const QString kShowPaternal = QStringLiteral("Show Paternal Surnames in Common");
const QString kShowGroup = QStringLiteral("Show Surnames ICW Family Group");
const QString kCopySurnames = QStringLiteral("Copy Common Surnames to Clipboard");
const QString kCopyConnections = QStringLiteral("Copy Possible Connections to Clipboard");

// Key events of a text box handed to the page's handlers.
class KeyHook : public QObject {
 public:
  // The parent owns the hook through Qt's object tree. `down` can swallow a key press by returning
  // true; `up` is merely told of a release.
  KeyHook(QObject* parent, std::function<bool(const QString&)> down, std::function<void(const QString&)> up)
      : QObject(parent), down_(std::move(down)), up_(std::move(up)) {}

 protected:
  // Returning true from an event filter keeps the event from the watched box, which is how a
  // claimed key press types nothing. Releases go on to the base class after the callback has run.
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) {
      auto* k = static_cast<QKeyEvent*>(e);
      if (down_(KeyText(k))) return true;
    } else if (e->type() == QEvent::KeyRelease) {
      up_(KeyText(static_cast<QKeyEvent*>(e)));
    }
    return QObject::eventFilter(watched, e);
  }

 private:
  // Both Enter keys are reported as character 13, so the handlers need a single test. Other keys
  // give the text they type, which is empty for keys such as the arrows.
  static QString KeyText(const QKeyEvent* k) {
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) return QString(QChar(13));
    return k->text();
  }
  std::function<bool(const QString&)> down_;
  std::function<void(const QString&)> up_;
};

// Expects a row that exists in the list. The row is put at the top of the view instead of being
// scrolled just far enough to be visible.
void ScrollToTopAndSelect(ui::ListBox* list, int row) {
  list->scrollTo(list->model()->index(row, 0), QAbstractItemView::PositionAtTop);
  list->SetListIndex(row);
}

}  // namespace

// Meant to run once for a page: a second call would install another KeyHook, and each release in
// the surname box would then be handled twice.
void RelativeContainer::ConnectFamilyComparison() {
  SurnameList->installEventFilter(new KeyHook(
      this, [this](const QString& key) { return SurnameList_KeyDown(key); },
      [this](const QString& key) { SurnameList_KeyUp(key); }));
  // Both lists share one pair of paint handlers. The list pointer is captured by value because the
  // loop variable is gone when painting happens.
  for (ui::ListBox* list : {RelativeAncestorList, CommonSurnameList}) {
    list->CellBackgroundPaint = [this, list](ui::CellGraphics& g, int row, int) {
      return ComparisonList_CellBackgroundPaint(list, g, row);
    };
    list->CellTextPaint = [this, list](ui::CellGraphics& g, int row, int, int, int) {
      return ComparisonList_CellTextPaint(list, g, row);
    };
  }
  CommonSurnameList->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return CommonSurnameList_ConstructContextualMenu(m, x, y);
  };
  CommonSurnameList->ContextualMenuAction = [this](QAction* a) { return CommonSurnameList_ContextualMenuAction(a); };
  CommonSurnameList->Change = [this] { CommonSurnameList_Change(); };
  // The handlers of this list treat ListIndex as the one chosen row, which single selection makes
  // true.
  ConnectionList->SetMultipleSelection(false);
  // The selected row shows by its bold text alone: no focus frame around it.
  ConnectionList->setAllColumnsShowFocus(false);
  ConnectionList->Change = [this] { ConnectionList_Change(); };
  ConnectionList->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ConnectionList_CellBackgroundPaint(g, row, column);
  };
  ConnectionList->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    return ConnectionList_CellTextPaint(g, row, column);
  };
  ConnectionList->CompareRows = [this](int r1, int r2, int column, int& result) {
    return ConnectionList_CompareRows(r1, r2, column, result);
  };
  ConnectionList->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return ConnectionList_ConstructContextualMenu(m, x, y);
  };
  ConnectionList->ContextualMenuAction = [this](QAction* a) { return ConnectionList_ContextualMenuAction(a); };
  ConnectionList->DoubleClick = [this] { ConnectionList_DoubleClick(); };
  RelativeAncestorList->DoubleClick = [this] { RelativeAncestorList_DoubleClick(); };
}

// ================================================================= Loading

void RelativeContainer::ClearFamilyComparison() {
  // While `filling_` is above zero, MarkChanged ignores changes to the boxes. It is a counter and
  // not a flag, so that a fill inside another fill does not end the outer one early.
  ++filling_;
  SurnameList->clear();
  CommonSurnameList->DeleteAllRows();
  ConnectionList->DeleteAllRows();
  Summary->clear();
  RelativeAncestorList->DeleteAllRows();
  FamilyLocations->clear();
  --filling_;
}

// The order of the steps matters: the surname box is filled before the common surnames, which are
// worked out from its text, and the ancestors are loaded before the regions, whose text depends on
// whether there are ancestors.
void RelativeContainer::LoadFamilyComparisonPage() {
  LoadRelativeBasics();
  // Without both rows nothing here may be written back: the boxes stay
  // empty and the save guard stays unset.
  if (!RelativeRecord || RelativeRecord->AfterLastRow() || !HasP2R()) {
    ClearFamilyComparison();
    didDataChange = false;
    return;
  }
  QString surnames = RelativeRecord->Column(QStringLiteral("SurnameList")).StringValue();
  QString locations = RelativeRecord->Column(QStringLiteral("FamilyLocations")).StringValue();
  // A blank surname list is the sole trigger for building the lists from the ahnentafel; a blank
  // location list beside stored surnames is shown as it is.
  if (surnames.trimmed().isEmpty()) {
    if (ui::TaskStatus::HeldProjectRefusal().isEmpty()) {
      AhnentafelPage->UpdateLists(RelativeId);
      // A reread that finds nothing leaves the former record in place, so the column reads below
      // still have a row.
      if (RowSetPtr r = RelativeMethods::ToRelative(RelativeId)) RelativeRecord = r;
      surnames = RelativeRecord->Column(QStringLiteral("SurnameList")).StringValue();
      locations = RelativeRecord->Column(QStringLiteral("FamilyLocations")).StringValue();
    } else if (const auto lists = AhnentafelRows::ListsOf(RelativeId)) {
      // Shown, not stored: a write now would go into the transaction of the
      // work holding the project. The lists are stored once a short commit
      // beside the window has gone, else at a later showing.
      surnames = lists->surnames;
      // Stored locations are kept on screen when the ahnentafel yields none.
      if (!lists->locations.isEmpty()) locations = lists->locations;
      // The id is copied because the callback may run after another relative has been opened.
      const qint64 shown = RelativeId;
      ui::TaskStatus::PutOffForCommit(this, [this, shown] {
        RowSetPtr stored = RelativeMethods::ToRelative(shown);
        // The row is read again at that time: if surnames have been stored meanwhile, they must
        // not be replaced.
        if (!stored || !stored->Column(QStringLiteral("SurnameList")).StringValue().trimmed().isEmpty()) return;
        AhnentafelPage->UpdateLists(shown);
        // The lists are stored for the relative that was shown, but RelativeRecord is replaced
        // just when that relative is still open. Otherwise the form would hold one relative's id
        // and another's row.
        if (RelativeId != shown) return;
        if (RowSetPtr r = RelativeMethods::ToRelative(shown)) RelativeRecord = r;
      });
    }
  }
  ++filling_;
  SurnameList->setPlainText(FC::SurnameBoxText(surnames));
  // The stored family group and side of the link row choose the label and the filter the tab
  // starts with.
  const FC::Choice choice = FC::TabChoice(P2R->Column(QStringLiteral("FamilyGroup")).StringValue(),
                                          P2R->Column(QStringLiteral("Side")).StringValue());
  lblCommon->setText(choice.label);
  LoadCommonSurnames(choice.paternal, choice.maternal, choice.familyGroup);
  Summary->clear();
  LoadRelativeAncestors();
  // This decides two things: how the regions text is built, and whether the box may later count as
  // holding the relative's full locations.
  const bool hasAncestors = RelativeAncestorList->RowCount() > 0;
  const PageHost* frame = PageHost::Instance();
  // Without a page host the comparison runs against an empty region list.
  FamilyLocations->setPlainText(
      FC::RegionsText(locations, hasAncestors, frame ? frame->ProfileTables().Regions : QStringList()));
  --filling_;
  // The filtered regions are never stored as the relative's locations.
  MarkComparisonFilled(!hasAncestors);
}

// Each row's tag carries the ancestor's `seq`, which RelativeAncestorList_DoubleClick uses to find
// the same person on the ahnentafel tab. A negative id means no relative is open and leaves the
// list empty.
void RelativeContainer::LoadRelativeAncestors() {
  RelativeAncestorList->DeleteAllRows();
  if (RelativeId < 0) return;
  std::vector<ui::ListBox::NewRow> rows;
  // The rows are taken by non-const reference so that their cells can be moved out; the returned
  // container lives until the loop ends.
  for (FC::AncestorRow& r : FC::RelativeAncestors(RelativeId)) {
    ui::ListBox::NewRow n;
    n.cells = std::move(r.cells);
    n.tag = r.seq;
    rows.push_back(std::move(n));
  }
  RelativeAncestorList->AppendRows(std::move(rows));
}

// Compares the text now in the surname box, not the stored column, so surnames typed but not yet
// saved take part. For the full list, callers pass both sides as true and an empty group.
void RelativeContainer::LoadCommonSurnames(bool paternal, bool maternal, const QString& familyGroup) {
  const auto profile = Current();
  // Without a current profile the method leaves before clearing, so the rows already shown stay.
  if (!profile) return;
  CommonSurnameList->DeleteAllRows();
  std::vector<ui::ListBox::NewRow> rows;
  for (const QString& s : FC::CommonSurnames(Current(), SurnameList->toPlainText(), paternal, maternal, familyGroup,
                                             profile->RelativeId)) {
    ui::ListBox::NewRow n;
    n.cells = {s};
    rows.push_back(std::move(n));
  }
  CommonSurnameList->AppendRows(std::move(rows));
  // Sort takes no arguments, so the direction and the column have to be set before it.
  CommonSurnameList->SetColumnSortDirection(0, Qt::AscendingOrder);
  CommonSurnameList->SetSortedColumn(0);
  CommonSurnameList->Sort();
}

// ============================================================ Editable boxes

bool RelativeContainer::SurnameList_KeyDown(const QString& key) { return key == QString(QChar(13)); }

// SurnameList_KeyDown has swallowed the Enter press, so no line break is typed; its release then
// compares the edited surnames for both sides without a group. A typed double quote makes the
// whole text pass through NoDoubleQuote.
void RelativeContainer::SurnameList_KeyUp(const QString& key) {
  if (key == QLatin1String("\"")) {
    SurnameList->setPlainText(StringFunctions::NoDoubleQuote(SurnameList->toPlainText()));
    return;
  }
  if (key == QString(QChar(13))) LoadCommonSurnames(true, true, QString());
}

// ================================================================ Painting

bool RelativeContainer::ComparisonList_CellBackgroundPaint(ui::ListBox* list, ui::CellGraphics& g, int row) {
  if (!list->IsRow(row)) return false;
  // Rows alternate: 0, 2 and 4 take ColorGrid, 1 and 3 take ColorWhite.
  g.ForeColor = row % 2 == 0 ? App().ColorGrid : App().ColorWhite;
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

// Sets the colour and weight and draws no text itself. With no row chosen, nothing is bold.
bool RelativeContainer::ComparisonList_CellTextPaint(ui::ListBox* list, ui::CellGraphics& g, int row) {
  if (!list->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  g.Bold = list->ListIndex() >= 0 && list->Selected(row);
  return false;
}

bool RelativeContainer::ConnectionList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  return ComparisonList_CellBackgroundPaint(ConnectionList, g, row);
}

// The third cell holds the side flag stored by CommonSurnameList_Change: "0" gives the paternal
// colour, "1" the maternal one, and other values stay black.
bool RelativeContainer::ConnectionList_CellTextPaint(ui::CellGraphics& g, int row, int) {
  if (!ConnectionList->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  const QString side = ConnectionList->Cell(row, 2);
  if (side == QLatin1String("0")) g.ForeColor = App().ColorPaternal;
  else if (side == QLatin1String("1")) g.ForeColor = App().ColorMaternal;
  g.Bold = ConnectionList->ListIndex() >= 0 && ConnectionList->Selected(row);
  return false;
}

// Column 0, the generation, goes through ListboxSort. For another column or a row that does not
// exist, the answer is false and `result` stays untouched.
bool RelativeContainer::ConnectionList_CompareRows(int row1, int row2, int column, int& result) {
  if (column != 0 || !ConnectionList->IsRow(row1) || !ConnectionList->IsRow(row2)) return false;
  result = Utilities::ListboxSort(*ConnectionList, row1, row2, 0);
  return true;
}

// ======================================================= Surnames in common

bool RelativeContainer::CommonSurnameList_ConstructContextualMenu(QMenu& base, int, int) {
  for (const QString& item :
       {kShowAll, kShowMaternal, kShowPaternal, QStringLiteral("-"), kShowGroup, QStringLiteral("-"), kCopySurnames})
    ui::ListBox::AddMenuItem(base, item);
  return true;
}

// Each "Show" command changes the label and the list together, so the heading matches the filter.
// False means that no caption was given or that the group command had no group; an unknown caption
// still returns true.
bool RelativeContainer::CommonSurnameList_ContextualMenuAction(QAction* item) {
  const QString text = item ? item->text() : QString();
  if (text.isEmpty()) return false;
  if (text == kShowGroup) {
    // The group is read from the combo box and not from the stored row, so a choice not yet saved
    // is used. A blank one stops here, before the label or the list changes.
    const QString group = FamilyGroup->currentText().trimmed();
    if (group.isEmpty()) {
      Utilities::ShowMsg(Owner(), QStringLiteral("Set Family Group 1st"));
      return false;
    }
    lblCommon->setText(QStringLiteral("ICW Family Grp"));
    LoadCommonSurnames(true, true, group);
  } else if (text == kShowAll) {
    lblCommon->setText(QStringLiteral("Surnames in Common"));
    LoadCommonSurnames(true, true, QString());
  } else if (text == kShowMaternal) {
    lblCommon->setText(QStringLiteral("Maternal Surnames ICW"));
    LoadCommonSurnames(false, true, QString());
  } else if (text == kShowPaternal) {
    lblCommon->setText(QStringLiteral("Paternal Surnames ICW"));
    LoadCommonSurnames(true, false, QString());
  } else if (text == kCopySurnames) {
    // Copies the rows on show, so a filter chosen earlier also limits what reaches the clipboard.
    Utilities::ToClipboard(FC::CommonSurnamesText(RelativeName->text(), CommonSurnameList->ColumnTexts(0)));
  }
  return true;
}

// ===================================================== Possible connections

void RelativeContainer::CommonSurnameList_Change() {
  const auto profile = Current();
  if (!profile) return;
  // The old connections go first, so a cleared selection or a surname without matches leaves this
  // list empty.
  ConnectionList->DeleteAllRows();
  const int selected = CommonSurnameList->ListIndex();
  if (selected < 0) return;
  const QString surname = CommonSurnameList->Cell(selected, 0);
  std::vector<FC::ConnectionRow> found = FC::Connections(profile->RelativeId, surname);
  if (found.empty()) return;
  std::vector<ui::ListBox::NewRow> rows;
  for (FC::ConnectionRow& r : found) {
    ui::ListBox::NewRow n;
    // Other methods rely on this cell order: cell 1 is the name used for the details and the
    // clipboard, cell 2 the side flag used for the text colour. The tag is the entry's id.
    n.cells = {r.generation, r.name, r.sideFlag};
    n.tag = r.id;
    rows.push_back(std::move(n));
  }
  ConnectionList->AppendRows(std::move(rows));
  ConnectionList->SetColumnSortDirection(0, Qt::AscendingOrder);
  ConnectionList->SetSortedColumn(0);
  ConnectionList->Sort();
  // Brings the relative's first ancestor of the same surname to the top, ignoring case, so "Smith"
  // finds "SMITH". If there is none, that list keeps its position and selection.
  for (int row = 0; row < RelativeAncestorList->RowCount(); ++row) {
    if (RelativeAncestorList->Cell(row, 1).compare(surname, Qt::CaseInsensitive) == 0) {
      ScrollToTopAndSelect(RelativeAncestorList, row);
      break;
    }
  }
}

// Shows the details of the chosen ancestor, found by the profile's own relative id and the row's
// tag. When no row is selected, the former text stays in the summary box.
void RelativeContainer::ConnectionList_Change() {
  const auto profile = Current();
  if (!profile) return;
  const int selected = ConnectionList->ListIndex();
  if (selected < 0) return;
  Summary->setPlainText(FC::EntryDetails(ProfileMethods::GetProfileRelativeId(profile->Id),
                                         ConnectionList->RowTag(selected).toLongLong(),
                                         ConnectionList->Cell(selected, 1)));
}

// With nothing selected there is no menu. A click outside the rows returns true but adds no item.
bool RelativeContainer::ConnectionList_ConstructContextualMenu(QMenu& base, int x, int y) {
  if (ConnectionList->ListIndex() < 0) return false;
  if (ConnectionList->RowAt(x, y) < 0) return true;
  ui::ListBox::AddMenuItem(base, kCopyConnections);
  return true;
}

bool RelativeContainer::ConnectionList_ContextualMenuAction(QAction* item) {
  if (ConnectionList->ListIndex() < 0) return false;
  if (!item || item->text() != kCopyConnections) return true;
  std::vector<FC::NamedEntry> rows;
  // The command copies the whole list, although a row has to be selected for it to run.
  for (int row = 0; row < ConnectionList->RowCount(); ++row)
    rows.push_back({ConnectionList->Cell(row, 1), ConnectionList->RowTag(row).toLongLong()});
  Utilities::ToClipboard(FC::PossibleConnectionsText(RelativeName->text(), rows));
  return true;
}

void RelativeContainer::ConnectionList_DoubleClick() {
  const int selected = ConnectionList->ListIndex();
  if (selected < 0) return;
  // The summary is optional: an entry without one shows no message.
  if (const auto summary = FC::EventSummary(ConnectionList->RowTag(selected).toLongLong()))
    Utilities::ShowMsg(Owner(), *summary);
}

// Jumps to the same person on the ahnentafel tab. A tag of 12 is looked up as the text "12" in the
// first column there; if no row has it, the tab has still been switched.
void RelativeContainer::RelativeAncestorList_DoubleClick() {
  const int selected = RelativeAncestorList->ListIndex();
  if (selected < 0) return;
  const qint64 n = RelativeAncestorList->RowTag(selected).toLongLong();
  // A tag that is missing or not a number converts to 0, so this test also stops such rows.
  if (n < 1) return;
  // The switch comes before the search because LoadTabData fills the ahnentafel list when that tab
  // is shown.
  RelativeTabs->setCurrentIndex(1);
  ui::ListBox* list = AhnentafelPage->RelativeListBox;
  const QString seq = QString::number(n);
  for (int row = 0; row < list->RowCount(); ++row) {
    if (list->Cell(row, 0) == seq) {
      ScrollToTopAndSelect(list, row);
      return;
    }
  }
}
