/*
 * Fills and runs a list of relatives beside a list of DNA segments: it takes over the list box's
 * callbacks, loads rows for the mode held in SelectBy, and carries out the list's context menu. A
 * request to list enters at ShowRelatives, which stores the mode and picks a loader; the loader
 * gets rows from SegmentComparisonData and passes them to FillRelatives. A row's tag is a relative
 * id, except in ICWProfiles mode, where it is a profile id, so code that turns a tag into a record
 * checks SelectBy first. The selected segment, the open relative and the side filter are asked for
 * through panel_ when needed and not stored here. Menu commands end in the same loaders, so a
 * marking is followed by a fresh listing.
 */
#include "pages/segmentcomparison/SegmentRelatives.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <cmath>
#include <optional>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/ICWMethods.h"
#include "model/MatchMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "pages/PageContainer.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/merge/MergeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"
#include "ui/WaitCursor.h"

namespace Cmp = SegmentComparisonData;
namespace Data = MRCAPanelData;
using namespace MRCAPanelData;

namespace {
using ui::WaitCursor;

// Cells hold text, so an id goes through a floating-point number and loses any fraction toward
// zero: 12.7 gives 12 and -0.5 gives 0.
qint64 ToId(const QString& cell) { return static_cast<qint64>(std::trunc(Utilities::toNumber(cell))); }

}  // namespace

// The callbacks set here capture this, so the object must stay where it is and live for as long as
// the list box can call them.
SegmentRelatives::SegmentRelatives(ui::ListBox& list, QLabel& caption, Panel panel)
    : list_(list), caption_(caption), panel_(std::move(panel)) {
  OverlappingSegmentList_Open();
  list_.CellBackgroundPaint = [this](ui::CellGraphics& g, int r, int c) {
    return OverlappingSegmentList_CellBackgroundPaint(g, r, c);
  };
  list_.CellTextPaint = [this](ui::CellGraphics& g, int r, int c, int, int) {
    return OverlappingSegmentList_CellTextPaint(g, r, c);
  };
  list_.CellClick = [this](int r, int c, int x, int y) { return OverlappingSegmentList_CellClick(r, c, x, y); };
  list_.CellAction = [this](int r, int c) { OverlappingSegmentList_CellAction(r, c); };
  list_.SetStoresEdits(true);
  list_.CompareRows = [this](int a, int b, int c, int& result) {
    return OverlappingSegmentList_CompareRows(a, b, c, result);
  };
  list_.DoubleClick = [this] { OverlappingSegmentList_DoubleClick(); };
  list_.Change = [this] { OverlappingSegmentList_Change(); };
  list_.ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return OverlappingSegmentList_ConstructContextualMenu(base, x, y);
  };
  list_.ContextualMenuAction = [this](QAction* item) { return OverlappingSegmentList_ContextualMenuAction(item); };
}

// Works out widths for fifteen columns from three things: the mode, the note switch and
// ShowRelationship. The note view wins over the relationship view. SelectBy must already hold the
// new mode, because both the heading of column 1 and the first six widths depend on it.
void SegmentRelatives::SetColumnWidths(bool noteOn) {
  // Kept so that a later listing, which passes NoteOn back in, stays in the same view.
  NoteOn = noteOn;
  // In these two modes columns 2 to 4 get no width, while the name keeps its 25%.
  const bool profilesOrICW = SelectBy == 9 || SelectBy == 11;
  list_.SetHeading(1, SelectBy == 11 ? QStringLiteral("#") : QStringLiteral("Side"));
  QString widths = profilesOrICW ? QStringLiteral("25%,7%,0,0,0,8%,") : QStringLiteral("25%,6%,6%,7%,7%,8%,");
  if (noteOn) {
    // This tail covers columns 6 to 14, so the star falls on column 11 and the rest of the tail
    // gets no width.
    widths += QStringLiteral("0,0,0,0,0,*,0,0,0");
  } else if (ShowRelationship) {
    widths += QStringLiteral("15%,0,0,0,25%,0,0,0,*");
  } else {
    widths += QStringLiteral("0,0,0,0,25%,0,0,0,*");
  }
  TheColumnWidths = widths;
  list_.SetColumnWidths(widths);
}

// Entry point for every change of mode. Hiding, AllICWs and ICWProfiles are settled first because
// they need no selected segment; each remaining mode lists the relatives for the segment row
// selected in the panel.
void SegmentRelatives::ShowRelatives(qint64 mode) {
  // Comes before SelectBy is stored, so a refused call leaves the mode as it was.
  if (!PageContainer::Current()) return;
  // Stored before anything else runs, since SetColumnWidths, FillRelatives and the paint handlers
  // all read it.
  SelectBy = mode;
  SetColumnWidths(NoteOn);
  if (mode == Cmp::HideRelativeList) {
    list_.DeleteAllRows();
    // The italic tags describe the rows just removed, so they go with them.
    italicTags_.clear();
    caption_.setText(QStringLiteral("Relatives Associated with Selected DNA Segment"));
    return;
  }
  if (mode == Cmp::AllICWs) {
    ShowAllICWs();
    return;
  }
  if (mode == Cmp::ICWProfiles) {
    ListICWProfiles();
    return;
  }
  const int row = panel_.segments.ListIndex();
  if (!panel_.segments.IsRow(row)) return;
  // A segment without a place on a chromosome gives nothing to compare, and the call ends below
  // without loading.
  const std::optional<Cmp::SegmentPlace> place = Cmp::PlaceOfSegment(panel_.segmentOfRow(row));
  if (!place) return;
  LoadOverlappingSegments(panel_.profileOfRow(row), place->Chr, place->Start, place->End, SelectBy);
}

// What every segment's listing shares: the mode, the open relative, the
// side boxes and the options.
Cmp::ComparisonInputs SegmentRelatives::ComparisonBase(qint64 mode) const {
  Cmp::ComparisonInputs in;
  in.Mode = static_cast<int>(mode);
  in.OpenRelativeId = panel_.openRelative();
  in.OpenRelativeName = panel_.openRelativeName();
  in.Filter = panel_.sideFilter();
  // Without options, Margin and MinimumCms keep whatever ComparisonInputs starts them with.
  if (App().Options) {
    in.Margin = static_cast<double>(App().Options->OverlappingLength);
    in.MinimumCms = static_cast<double>(App().Options->MinimumComparisonCms);
  }
  return in;
}

// Lists the relatives for one stretch of a chromosome, sorted by start. The place comes from the
// arguments, but the filter and the open relative come from ComparisonBase.
void SegmentRelatives::LoadOverlappingSegments(qint64 profileId, int chr, double start, double end, qint64 mode) {
  Cmp::ComparisonInputs in = ComparisonBase(mode);
  in.ProfileId = profileId;
  in.Chr = chr;
  in.Start = start;
  in.End = end;
  const int row = panel_.segments.ListIndex();
  // The initials come from the selected segment row, not from profileId, so a caller should pass
  // the profile of that same row. With no row selected they are empty.
  in.Initials = panel_.segments.IsRow(row) ? panel_.segments.Cell(row, CellProfile) : QString();
  const Cmp::Listing listing = Cmp::LoadOverlappingSegments(in);
  // A segment listing ends any run of mutual ICW listings, so the state that ShowAllICWs carries
  // from one call to the next is dropped here.
  MutualrIds.clear();
  MutuallyICWs.clear();
  MutuallyICW = false;
  FillRelatives(listing.Rows);
  caption_.setText(listing.Caption);
  list_.SetSortedColumn(Cmp::ColStart);
  list_.Sort();
}

// Lists ICWs starting from what the list shows now: the present rows, their tags and the selected
// row are all input. They must therefore be gathered before FillRelatives replaces them.
void SegmentRelatives::ShowAllICWs() {
  SetColumnWidths(NoteOn);
  Cmp::AllICWsInputs in;
  in.Mutual = MutuallyICW;
  in.OpenRelativeId = panel_.openRelative();
  in.OpenRelativeName = panel_.openRelativeName();
  in.Filter = panel_.sideFilter();
  in.SelectedRow = list_.ListIndex();
  ui::ListBox* l = &list_;
  for (int r = 0; r <= l->LastIndex(); ++r) in.Rows.push_back({l->RowTag(r).toLongLong(), l->RowCells(r)});
  // The mutual state goes down with the call and is written back afterwards, even when the rows
  // are kept, so the next call carries on from it.
  Cmp::MutualState state{MutualrIds, MutuallyICWs};
  const Cmp::AllICWsResult result = Cmp::ShowAllICWs(PageContainer::Current(), in, state);
  MutualrIds = state.MutualrIds;
  MutuallyICWs = state.MutuallyICWs;
  caption_.setText(result.List.Caption);
  // The result can ask for the present rows to stay. The caption has already been changed by then,
  // and the message tells the user why no new list appears.
  if (result.KeepRows) {
    Utilities::ShowMsg(PageContainer::Owner(), result.Message);
    return;
  }
  FillRelatives(result.List.Rows);
  // The direction is set before the sort so that the largest cMs come first.
  l->SetColumnSortDirection(Cmp::ColCMs, Qt::DescendingOrder);
  l->SetSortedColumn(Cmp::ColCMs);
  l->Sort();
}

void SegmentRelatives::ListICWProfiles() {
  list_.DeleteAllRows();
  italicTags_.clear();
  // The list is already empty at this point. If no caption comes back, it stays empty and the old
  // caption remains.
  const Cmp::Listing listing = Cmp::ProfileListing(panel_.openRelative(), panel_.openRelativeName());
  if (listing.Caption.isEmpty()) return;
  FillRelatives(listing.Rows);
  caption_.setText(listing.Caption);
}

// Replaces the whole content of the list. The rows are built first and appended in one call, each
// with its cells and its id as tag; sorting is left to the loaders.
void SegmentRelatives::FillRelatives(const std::vector<Cmp::ListRow>& rows) {
  ui::ListBox* l = &list_;
  l->DeleteAllRows();
  italicTags_.clear();
  std::vector<ui::ListBox::NewRow> add;
  add.reserve(rows.size());
  for (const Cmp::ListRow& r : rows) {
    ui::ListBox::NewRow n;
    n.cells = r.Cells;
    n.tag = r.Tag;
    add.push_back(std::move(n));
  }
  l->AppendRows(std::move(add));
  // Profile rows carry profile ids, which name no relative.
  if (SelectBy == Cmp::ICWProfiles || rows.empty()) return;
  // Worked out once per fill and kept as a set of ids, which the text painter looks up for each
  // name cell.
  italicTags_ = Cmp::DuplicateNameTags(rows, keyNames_.Current());  // painting asks no query
}

// Returns row numbers in ascending order; Delete Selected walks them from the end.
std::vector<int> SegmentRelatives::SelectedRelativeRows() const {
  std::vector<int> rows;
  for (int r = 0; r <= list_.LastIndex(); ++r)
    if (list_.Selected(r)) rows.push_back(r);
  return rows;
}

// The rows' relative ids; profile rows give their profiles' own records.
std::vector<qint64> SegmentRelatives::RelativeTags(bool selectedOnly) const {
  std::vector<qint64> tags;
  for (int r = 0; r <= list_.LastIndex(); ++r)
    if (!selectedOnly || list_.Selected(r)) tags.push_back(list_.RowTag(r).toLongLong());
  return SelectBy == Cmp::ICWProfiles ? Cmp::ProfileRelativeIds(tags) : tags;
}

// Takes a copy of every row, selected or not, for the marking functions. Column 1 is the side only
// outside mode 11, where it is headed with a number sign, and both callers turn back in that mode
// before coming here.
std::vector<MRCAPanelData::ListedRelative> SegmentRelatives::ListedRelatives() const {
  std::vector<ListedRelative> listed;
  ui::ListBox* l = &list_;
  for (int r = 0; r <= l->LastIndex(); ++r) {
    listed.push_back({l->RowTag(r).toLongLong(), l->Cell(r, 1), ToId(l->Cell(r, 8)), l->Cell(r, 10), l->Cell(r, 14)});
  }
  return listed;
}

// ---------------------------------------------------------------- marking

// Each segment's relatives are worked out below the panel, as selecting
// its row would list them; the list is filled once, afterwards.
void SegmentRelatives::MarkEverySegment(Cmp::MarkEvery mark) {
  if (!PageContainer::Current()) return;
  if (SelectBy == Cmp::AllICWs) SelectBy = Cmp::ICWOnSegment;  // as selecting a segment turns it
  ui::ListBox& segments = panel_.segments;
  // Takes in every segment row, whichever is selected, together with its profile, side and group.
  std::vector<Cmp::SegmentToMark> marks;
  marks.reserve(static_cast<size_t>(segments.RowCount()));
  for (int i = 0; i <= segments.LastIndex(); ++i)
    marks.push_back({panel_.segmentOfRow(i), panel_.profileOfRow(i), segments.Cell(i, CellProfile),
                     segments.Cell(i, CellSide), segments.Cell(i, CellGroup)});
  WaitCursor wait;
  // The present mode and the side boxes go along in ComparisonBase, so they also govern which
  // relatives are marked.
  Cmp::MarkEverySegment(marks, ComparisonBase(SelectBy), mark);
}

// Passes the side and group of one segment row to all the relatives now listed, so the list must
// belong to that segment. The list is not refreshed here; the menu command lists again afterwards.
void SegmentRelatives::SetSideGroup(int row, bool onlyUndetermined) {
  ui::ListBox& segments = panel_.segments;
  if (SelectBy == 11 || !segments.IsRow(row)) return;
  Data::SetSideGroup(ListedRelatives(), segments.Cell(row, CellSide), segments.Cell(row, CellGroup), onlyUndetermined);
}

// Takes only the side from the segment row and passes the profile instead of the row's group.
void SegmentRelatives::SetFamilyGroup(int row, qint64 profileId) {
  ui::ListBox& segments = panel_.segments;
  if (SelectBy == 11 || !segments.IsRow(row)) return;
  Data::SetFamilyGroup(ListedRelatives(), segments.Cell(row, CellSide), profileId);
}

// ---------------------------------------------------------------- the relatives list

void SegmentRelatives::OverlappingSegmentList_Open() {
  ui::ListBox* l = &list_;
  l->SetColumnAlignment(Cmp::ColSide, Qt::AlignCenter);
  // Relies on the column constants from ColChr to ColCMs being consecutive.
  for (int c = Cmp::ColChr; c <= Cmp::ColCMs; ++c) l->SetColumnAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
  for (int c : {Cmp::ColRelationship, Cmp::ColSource}) l->SetColumnAlignment(c, Qt::AlignLeft | Qt::AlignVCenter);
}

// Purple marks the open relative's own row and rows whose mutual cell is anything but -1, an empty
// cell included. Other rows get the usual background. True is returned once the cell has been
// painted.
bool SegmentRelatives::OverlappingSegmentList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  ui::ListBox* l = &list_;
  if (!l->IsRow(row)) return false;
  // Profile ids and relative ids are separate number series: with relative 12 open, a row for
  // profile 12 must not pass as that relative, so ICWProfiles mode is left out.
  const bool own = SelectBy != Cmp::ICWProfiles && l->RowTag(row).toLongLong() == panel_.openRelative();
  if (l->Cell(row, Cmp::ColMutual) != QLatin1String("-1") || own) {
    g.ForeColor = App().ColorPurple;
    g.FillRect(0, 0, g.Width(), g.Height());
    return true;
  }
  Utilities::PaintBackground(*l, row, g);
  return true;
}

// Only sets the text style and returns false throughout. Bold and colour apply to the whole row,
// underline and italic to the name cell alone.
bool SegmentRelatives::OverlappingSegmentList_CellTextPaint(ui::CellGraphics& g, int row, int column) {
  ui::ListBox* l = &list_;
  if (!l->IsRow(row)) return false;
  if (l->Selected(row)) g.Bold = true;
  g.ForeColor = SourceMethods::ColorMe(static_cast<int>(Utilities::toNumber(l->Cell(row, Cmp::ColSource))));
  if (column == Cmp::ColName) {
    g.Underline = l->Cell(row, Cmp::ColAhnentafel).toLower() == QLatin1String("true");
    g.Italic = italicTags_.contains(l->RowTag(row).toLongLong());
  }
  return false;
}

// Takes over the comparison for start, end and cMs. For other columns, or a row out of range, it
// returns false and leaves result untouched.
bool SegmentRelatives::OverlappingSegmentList_CompareRows(int row1, int row2, int column, int& result) {
  ui::ListBox* l = &list_;
  if (!l->IsRow(row1) || !l->IsRow(row2) || column >= l->ColumnCount()) return false;
  if (column != Cmp::ColStart && column != Cmp::ColEnd && column != Cmp::ColCMs) return false;
  result = Utilities::ListboxSort(*l, row1, row2, column);
  return true;
}

void SegmentRelatives::OverlappingSegmentList_Change() {
  const int row = list_.ListIndex();
  // A lost selection clears the status line, so no note from an earlier row lingers.
  App().Main().SetStatus(list_.IsRow(row) ? list_.Cell(row, Cmp::ColNote) : QString());
}

bool SegmentRelatives::OverlappingSegmentList_CellClick(int row, int column, int, int) {
  ui::ListBox* l = &list_;
  if (l->IsContextualClick() || !l->IsRow(row)) return false;
  // The column is tested first, so the read-only refusal comes up only for a click on the note. A
  // refused click still goes on to update the status line.
  if (column == Cmp::ColNote && !App().RefuseWhenReadOnly()) {
    l->SetCellEditable(row, column, true);
    l->EditCell(row, column);
  }
  qint64 relative = l->RowTag(row).toLongLong();
  // The tag is a profile id here and has to become that profile's own relative id before the names
  // are looked up.
  if (SelectBy == Cmp::ICWProfiles) relative = ProfileMethods::GetProfileRelativeId(relative);
  App().Main().SetStatus(RelativeMethods::ToRelativeProfileNames(relative));
  return false;
}

void SegmentRelatives::OverlappingSegmentList_DoubleClick() {
  const int row = list_.ListIndex();
  if (!list_.IsRow(row) || SelectBy == Cmp::ICWProfiles) return;
  RelativeContainer* page = panel_.relativePage();
  if (!page) return;
  // Read now, because the selection may have changed by the time the deferred work runs.
  const qint64 id = list_.RowTag(row).toLongLong();
  // The profile's switch and the relative's reads wait for a statement
  // beside the window to give the connection back.
  AfterLoan(&list_, [this, page, id] {
    // The order matters: the old selection is dropped before the profile changes, and the chosen
    // relative is loaded only after the profile is switched and its page is showing.
    page->SelectedRelative = -1;
    panel_.changeProfile();
    Host().SelectPage(Page::Relative);
    page->LoadRelativeRecord(id, -1);
  });
}

// Stores an edited note under a pair of relative and profile. Normally the row gives the relative
// and the selected segment gives the profile, with the current profile used when no segment is
// selected. In ICWProfiles mode the roles swap: with relative 40 open, a note typed on the row
// tagged 5 is stored for relative 40 and profile 5.
void SegmentRelatives::OverlappingSegmentList_CellAction(int row, int column) {
  ui::ListBox* l = &list_;
  if (!l->IsRow(row) || column >= l->ColumnCount() || column != Cmp::ColNote) return;
  qint64 relativeId = l->RowTag(row).toLongLong();
  qint64 profileId = PageContainer::CurrentProfileId();
  if (SelectBy == Cmp::ICWProfiles) {
    // The cell shows the note of the row's profile with the open relative.
    profileId = relativeId;
    relativeId = panel_.openRelative();
  } else if (const int segment = panel_.segments.ListIndex(); panel_.segments.IsRow(segment)) {
    profileId = panel_.profileOfRow(segment);
  }
  const qint64 tag = l->RowTag(row).toLongLong();
  // The text is copied before the wait, as a new listing could replace the cell meanwhile.
  const QString typed = l->Cell(row, column);
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its tag, which a listing meanwhile may
  // have moved.
  AfterLoan(l, [l, row, column, tag, relativeId, profileId, typed] {
    // The cell afterwards shows what the call returns, not the typed text, so the list follows
    // what was stored.
    const QString saved = ProfileMethods::SetP2RField(relativeId, QStringLiteral("MRCANote"), typed, profileId);
    const int at = l->FindRow(row, [&](int r) { return l->RowTag(r).toLongLong() == tag; });
    // If the row has gone, the note has still been handed over for storing; only the display
    // update is skipped.
    if (at >= 0) l->SetCell(at, column, StringFunctions::NoQuote(saved));
  });
}

namespace {

// Calls itself for nested items. An item without children becomes a plain entry, so no empty
// submenu is ever added.
void AddMenuItems(QMenu& menu, const std::vector<Cmp::MenuItem>& items) {
  for (const Cmp::MenuItem& item : items) {
    if (item.Items.empty()) {
      ui::ListBox::AddMenuItem(menu, item.Caption);
    } else {
      AddMenuItems(*menu.addMenu(item.Caption), item.Items);
    }
  }
}

const QString kWarning = QStringLiteral("Warning:  This may have unintended results so backup before using.");

}  // namespace

bool SegmentRelatives::OverlappingSegmentList_ConstructContextualMenu(QMenu& base, int, int) {
  Cmp::MenuState st;
  st.SelectBy = static_cast<int>(SelectBy);
  st.NoteOn = NoteOn;
  st.ShowRelationship = ShowRelationship;
  // Three separate conditions for the menu: Rows means the list has any row, Segment that a
  // segment is selected, and Row that a relative is selected.
  st.Rows = list_.LastIndex() >= 0;
  st.Segment = panel_.segments.IsRow(panel_.segments.ListIndex());
  st.Row = list_.IsRow(list_.ListIndex());
  AddMenuItems(base, Cmp::ContextMenu(st));
  return true;
}

bool SegmentRelatives::OverlappingSegmentList_ContextualMenuAction(QAction* item) {
  return item && RelativesMenuAction(item->text());
}

// Dispatches on the exact caption, so a caption changed in the menu must be changed here too or
// its command does nothing. True is also the result for a caption that matches no branch; false
// stands for a refusal, a declined question or nothing to work on.
bool SegmentRelatives::RelativesMenuAction(const QString& caption) {
  const auto is = [&](const char* c) { return caption == QLatin1String(c); };
  const bool writes = is("Mark side and group for Displayed Relatives") ||
                      is("Mark side and group for All DNA Segments") ||
                      is("Mark side and group for All DNA Segments with Side of '?'") ||
                      is("Mark Family Group for All Relatives") || is("Delete Selected");
  // Taken up once a statement beside the window has given the connection
  // back; refused before any question while other work holds the project.
  if (writes && App().Project().IsLent()) {
    // Runs the whole function again later with the same caption, so the mode, selection and open
    // relative are read afresh then. True tells the caller that the command has been taken.
    AfterLoan(&list_, [this, caption] { RelativesMenuAction(caption); });
    return true;
  }
  if (writes && ui::TaskStatus::PutOffForCommit(&list_, [this, caption] { RelativesMenuAction(caption); })) return true;
  if (writes && (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld())) return false;
  ui::ListBox* l = &list_;
  // Read after the guards, so a command that was put off uses the relative open when it finally
  // runs.
  const qint64 openId = panel_.openRelative();
  const int selected = l->ListIndex();

  // ---- display and column views
  if (is("Show Overlapping Relatives")) {
    ShowRelatives(Cmp::OverlappingRelatives);
  } else if (is("Show Triangulations")) {
    ShowRelatives(Cmp::Triangulations);
  } else if (is("Show ICW Relatives on Selected Segment")) {
    ShowRelatives(Cmp::ICWOnSegment);
  } else if (is("Hide Relative List")) {
    ShowRelatives(Cmp::HideRelativeList);
  } else if (is("Show ICW Profiles")) {
    // Set ahead of the listing because ListICWProfiles leaves the caption alone when it finds
    // nothing, and this text then heads the empty list.
    caption_.setText(QStringLiteral("Profiles ICW ") + panel_.openRelativeName());
    l->DeleteAllRows();
    ShowRelatives(Cmp::ICWProfiles);
  } else if (is("Show Mutually ICW for Selected") || is("Show Relatives ICW")) {
    // Must be set before ShowRelatives, since ShowAllICWs reads it to choose between the mutual
    // and the plain listing.
    MutuallyICW = is("Show Mutually ICW for Selected");
    ShowRelatives(Cmp::AllICWs);
  } else if (is("Show Group")) {
    ShowRelationship = false;
    SetColumnWidths(false);
  } else if (is("Show MRCA Note")) {
    SetColumnWidths(true);
  } else if (is("Show Relationship to Relative")) {
    ShowRelationship = true;
    // Relationships are looked up row by row only when this view is asked for. A later listing
    // replaces these cells with its own.
    for (int r = 0; r <= l->LastIndex(); ++r) {
      qint64 relative = l->RowTag(r).toLongLong();
      if (SelectBy == Cmp::ICWProfiles) relative = ProfileMethods::GetProfileRelativeId(relative);
      l->SetCell(r, Cmp::ColRelationship, ICWMethods::toRelationship(openId, relative));
    }
    SetColumnWidths(false);

    // ---- analysis, search and merge
  } else if (is("Compare Ahnentafel Groups") || is("Compare Ahnentafel Surnames") || is("Compare Profile Groups")) {
    // Takes all displayed rows, not just the selected ones; the merge command further down passes
    // true and takes the selection.
    const std::vector<qint64> ids = RelativeTags(false);
    if (ids.empty() || !PageHost::Instance()) return false;
    if (is("Compare Ahnentafel Surnames")) {
      Host().SurnameAnalysis()->LoadSurnames(ids);
    } else {
      // The second argument is where the word Profile starts in the caption: 8 for Compare Profile
      // Groups and -1 for Compare Ahnentafel Groups, which tells the two analyses apart.
      Host().GroupAnalysis()->LoadRelatives(ids, static_cast<int>(caption.indexOf(QLatin1String("Profile"))));
    }
  } else if (is("Search")) {
    if (RelativeContainer* page = panel_.relativePage(); page && l->IsRow(selected))
      page->Results().SearchSelection(QStringLiteral("RelativeName"), l->Cell(selected, Cmp::ColName));
  } else if (is("Merge Selected Relatives")) {
    if (RelativeContainer* page = panel_.relativePage()) page->MergeRelatives->SetupMerge(RelativeTags(true));

    // ---- export
  } else if (is("Export Displayed Data to .csv file")) {
    Utilities::ExportCSV(*l, QStringLiteral("xxx"));
  } else if (is("Copy List to Clipboard")) {
    std::vector<QStringList> rows;
    // Copies the cells of every column, including those that have no width in the present view.
    for (int r = 0; r <= l->LastIndex(); ++r) rows.push_back(l->RowCells(r));
    Utilities::ToClipboard(Cmp::CopyListText(caption_.text(), panel_.openRelativeName(), rows));
  } else if (is("Copy DNA Segments used in Triangulations to Clipboard")) {
    const std::optional<QString> text = Cmp::TriangulationReport(openId, panel_.openRelativeName());
    if (!text) {
      Utilities::ShowMsg(PageContainer::Owner(), QStringLiteral("None Found"));
      return false;
    }
    Utilities::ToClipboard(*text);

    // ---- marking
  } else if (is("Mark side and group for Displayed Relatives")) {
    if (!Utilities::YesNo(PageContainer::Owner(), QStringLiteral("Set side and group?"),
                          QStringLiteral("Set the side and group for displayed DNA segments?"), kWarning))
      return false;
    // With no segment selected this call returns without marking anything.
    SetSideGroup(panel_.segments.ListIndex(), false);
    Q_EMIT App().Events().SegmentMapOutdated();
    // Lists again in the same mode so that the rows show the new side and group.
    ShowRelatives(SelectBy);
  } else if (is("Mark side and group for All DNA Segments") ||
             is("Mark side and group for All DNA Segments with Side of '?'") ||
             is("Mark Family Group for All Relatives")) {
    // At most one of these two flags is true; with neither, every segment's side and group are
    // marked.
    const bool family = is("Mark Family Group for All Relatives");
    const bool undetermined = is("Mark side and group for All DNA Segments with Side of '?'");
    const bool yes =
        family ? Utilities::YesNo(PageContainer::Owner(), QStringLiteral("Set Family Group"),
                                  QStringLiteral("Set Family Group for all Relatives?"),
                                  QStringLiteral("Relatives having a MRCA status will be skipped."))
               : Utilities::YesNo(PageContainer::Owner(), QStringLiteral("Set side and group?"),
                                  undetermined ? QStringLiteral("Set the M/P side and group for this Relative's DNA "
                                                                "segments with a '?' for side?")
                                               : QStringLiteral("Set the M/P side and group for All of this "
                                                                "Relative's DNA segments?"),
                                  kWarning);
    if (!yes) return false;
    MarkEverySegment(family         ? Cmp::MarkEvery::FamilyGroup
                     : undetermined ? Cmp::MarkEvery::UndeterminedSideGroup
                                    : Cmp::MarkEvery::SideGroup);
    if (!family) Q_EMIT App().Events().SegmentMapOutdated();
    // Reads SelectBy again on purpose: MarkEverySegment turns AllICWs into ICWOnSegment, and the
    // new listing follows that.
    ShowRelatives(SelectBy);
    if (family)
      if (RelativeContainer* page = panel_.relativePage()) page->LoadRelativeRecord(openId, -1);

    // ---- deletion and clean-up
  } else if (is("Delete Selected")) {
    if (!Utilities::YesNo(PageContainer::Owner(), QStringLiteral("Delete Selected?"),
                          QStringLiteral("Delete selected segments?"), kWarning))
      return false;
    // The range test needs the constants between these two to keep their order. In other modes
    // nothing is deleted and only the segment list is reloaded.
    if (SelectBy >= Cmp::OverlappingRelatives && SelectBy <= Cmp::ICWOnSegment) {
      const std::vector<int> rows = SelectedRelativeRows();
      bool deleted = false;
      for (auto r = rows.rbegin(); r != rows.rend(); ++r) {
        const qint64 relative = l->RowTag(*r).toLongLong();
        // Rows of relatives that stand for a profile are passed over, even when selected.
        if (ProfileMethods::IsProfileRelative(relative, false)) continue;
        const qint64 segment = ToId(l->Cell(*r, Cmp::ColMatchId));
        // A row without a positive match id has no segment to delete.
        if (segment <= 0) continue;
        MatchMethods::DeleteMatch(segment);
        // Follows the delete so that the relative's shared total is worked out from what is left.
        ICWMethods::SummarizeSharedCMS(relative, true);
        deleted = true;
      }
      // Sent once after the loop, and only if at least one segment was really deleted.
      if (deleted) Q_EMIT App().Events().SegmentMapOutdated();
    }
    panel_.reloadSegments();
  } else if (is("Delete ICWs Not on Relative's Segments")) {
    // These rows come back only with a new import: ask first.
    if (!Utilities::YesNo(PageContainer::Owner(), QStringLiteral("Delete ICWs?"),
                          QStringLiteral("Delete the ICWs of this relative that share no segment with it?"), kWarning))
      return false;
    int removed = 0;
    {
      // The inner block ends the wait cursor before the message box opens.
      WaitCursor wait;
      removed = ICWMethods::RemoveICWsNotShared(openId);
    }
    Utilities::ShowMsg(PageContainer::Owner(), QString::number(removed) + QStringLiteral(" ICWs Removed"));
  } else if (is("Remove Relative to Profile Association")) {
    if (!l->IsRow(selected)) return true;
    // False means the association was kept because of segment data, so the row stays and the user
    // is told. On success the row is removed directly, without a new listing.
    if (ProfileMethods::RemoveRTP(openId, l->RowTag(selected).toLongLong())) {
      l->RemoveRow(selected);
    } else {
      Utilities::ShowMsg(PageContainer::Owner(),
                         QStringLiteral("Has segment data.  Cannot remove profile association."));
    }
  }
  return true;
}
