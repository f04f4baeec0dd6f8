/*
 * Runs the page for one relative: it opens the stored rows, fills the visible tab, tracks edits
 * and writes them back before the form is used for something else. LoadRelativeRecord is the
 * centre: it saves pending edits, clears the form, takes over RelativeRecord, P2R and icwValues,
 * and lets LoadTabData fill the current tab. Edits are noted in didDataChange and in the change
 * flags of Links and RelativeResearch, while the `filling_` counter keeps the page's own filling
 * from counting as typing. CheckForChange turns those flags into a save built from Snapshot.
 * Writes first wait for a lent connection and are refused while the project is read-only or held
 * by a task.
 */
#include "pages/relative/RelativeContainer.h"

#include <QMenu>
#include <algorithm>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "ui/Form.h"
#include "ui/GroupComboBox.h"
#include "ui/IconButton.h"
#include "ui/Images.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/Navigation.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace Data = RelativePageData;

namespace {

// For text that has no relative id of its own, such as a contact's name or e-mail; a relative's
// name goes through PrivName, which also passes the id.
QString Priv(const QString& text) { return Utilities::ToPrivatizedName(text); }
// The relative's own pseudonym, the one every list shows for it.
QString PrivName(qint64 relativeId, const RowSet& r) {
  return Utilities::ToPrivatizedRelativeName(relativeId, r.Column(QStringLiteral("RelativeName")).StringValue());
}

// Writes to line edits and plain text edits; another kind of widget is silently left alone.
void SetText(QWidget* w, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
  else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) area->setPlainText(text);
}
// Also reads labels, which SetText does not write. An unknown widget or a null pointer gives an
// empty string.
QString TextOf(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
  if (auto* area = qobject_cast<const QPlainTextEdit*>(w)) return area->toPlainText();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  return QString();
}

void SetPageName(const QString& title) {
  if (PageHost* frame = PageHost::Instance()) frame->SetPageTitle(title);
}
// Also false when there is no page host yet.
bool RelativePageShown() {
  PageHost* frame = PageHost::Instance();
  return frame && frame->CurrentPage() == Page::Relative;
}

}  // namespace

// ================================================================= Opening

void RelativeContainer::LoadRelativeRecord(qint64 relativeId, qint64 segmentId) {
  // The save of the form and the reads wait for a statement beside the
  // window to give the connection back; the form keeps its edits till then.
  if (App().Project().IsLent()) {
    // The retry starts from the top with the same ids, so the profile and the visible page are
    // tested again at that time.
    AfterLoan(this, [this, relativeId, segmentId] { LoadRelativeRecord(relativeId, segmentId); });
    return;
  }
  const auto profile = Current();
  if (!profile || relativeId < 0) return;
  // A call made while another page is showing changes nothing.
  if (!RelativePageShown()) return;
  RelativeTabs->setEnabled(true);
  // Remembered for the DNA tab: LoadMRCAPage opens this match, and -1 lets it take the row
  // selected in its list.
  MatchId = segmentId;
  // Has to come before the form is cleared and the rows are replaced: the save reads the boxes and
  // writes to the ids in the present RelativeRecord and P2R.
  CheckForChange();
  // An edit held back while a task holds the project stays in the form.
  if (EditHeldBack()) return;
  ClearRelativeForm();
  Data::OpenResult opened = Data::OpenRelative(relativeId, profile);
  // A relative that does not open leaves nothing behind that the status
  // pop-up or date menu could write to.
  if (!opened.Opened()) {
    RelativeRecord.reset();
    P2R.reset();
    icwValues = {};
    return;
  }
  RelativeRecord = opened.relative;
  icwValues = opened.icw;
  P2R = opened.p2r;
  RelativeId = relativeId;
  // LastRelative is the history that UpDown steps through.
  Data::PushHistory(LastRelative, relativeId);
  RelativeKey->setText(QString::number(RelativeId));
  RelativeName->setText(PrivName(RelativeId, *RelativeRecord));
  // The lock written back is this relative's own.
  isLocked = RelativeRecord->Column(QStringLiteral("AhnentafelLocked")).BooleanValue();
  // Until the comparison tab is filled, its surname and location boxes are blank for this
  // relative; -1 makes Snapshot report them as not filled.
  ethnicityEdited_ = false;
  comparisonFilledFor_ = -1;
  SetMRCAHeader();
  DeleteRelative->setEnabled(true);
  // ClearRelativeForm has disabled the tabs, so they are enabled again once the relative is open.
  RelativeTabs->setEnabled(true);
  if (App().Options) App().Options->LastRelativeId = RelativeId;
  LoadRelativeKeys(RelativeId, SourceList);
  // Comes after the new record is in place. If the selection change reaches
  // btnStatusSelect_Change, it finds the stored and chosen codes equal and writes nothing.
  SetStatus(RelativeRecord->Column(QStringLiteral("Status")).IntegerValue());
  LoadTabData();
  // Last, so that nothing set while the form was being filled counts as an edit.
  didDataChange = false;
}

void RelativeContainer::OnPageChange() {
  // The page switch has said why an edit is held back; the form keeps it.
  if (EditHeldBack()) return;
  // The status rows must be in the pop-up before LoadRelativeRecord looks for the relative's code
  // among them.
  LoadStatus();
  // Reopens the relative at hand, or else the one remembered in the options. If that id is
  // negative too, LoadRelativeRecord returns without doing anything.
  if (RelativeId != -1) LoadRelativeRecord(RelativeId, -1);
  else if (App().Options) LoadRelativeRecord(App().Options->LastRelativeId, -1);
}

void RelativeContainer::OnProfileChange() {
  if (!App().AppLoaded || RelativeId < 0) return;
  // Saved while RelativeRecord and P2R still name the rows the form was filled from.
  CheckForChange();
  LoadStatus();
  // P2R links the relative to one profile, so the old row must not outlive the switch; the load
  // below fetches the new profile's row.
  P2R.reset();
  RelativeRecord = RelativeMethods::ToRelative(RelativeId);
  if (!RelativeRecord) return;
  LoadRelativeRecord(RelativeId, -1);
  // With no link to the new profile the form is left blank and its tabs disabled.
  if (!P2R) ClearRelativeForm();
  GroupMethods::ResetGroups();
  ui::LoadGroups(FamilyGroup, Current());
  didDataChange = false;
}

bool RelativeContainer::isNewRelative(const RowSetPtr& relative) const {
  return Data::isNewRelative(relative, QDateTime::currentDateTime(), App().Options ? App().Options->ShowNewDays : 0);
}

// ============================================================ Record form

QString RelativeContainer::P2RText(const QString& column) const {
  // Gives an empty string when there is no link row, so callers need no test of their own.
  return HasP2R() ? P2R->Column(column).StringValue() : QString();
}

// Side::None checks nothing and leaves the buttons as they are. SelectedSide is the reverse step
// and gives None when no button is checked.
void RelativeContainer::CheckSide(Data::Side side) {
  switch (side) {
    case Data::Side::M: btnM->setChecked(true); break;
    case Data::Side::P: btnP->setChecked(true); break;
    case Data::Side::B: btnB->setChecked(true); break;
    case Data::Side::I: btnI->setChecked(true); break;
    case Data::Side::Unknown: btnUnknown->setChecked(true); break;
    case Data::Side::None: break;
  }
}

Data::Side RelativeContainer::SelectedSide() const {
  if (btnM->isChecked()) return Data::Side::M;
  if (btnP->isChecked()) return Data::Side::P;
  if (btnB->isChecked()) return Data::Side::B;
  if (btnI->isChecked()) return Data::Side::I;
  if (btnUnknown->isChecked()) return Data::Side::Unknown;
  return Data::Side::None;
}

void RelativeContainer::RedrawNames() {
  if (RelativeId >= 0 && RelativeRecord && !RelativeRecord->AfterLastRow()) {
    ++filling_;
    RelativeName->setText(PrivName(RelativeId, *RelativeRecord));
    // The header can be redrawn at any time, but the editable name box is skipped while edits are
    // pending, since redrawing it would discard a name being typed.
    if (!didDataChange) Relative_Name->setText(PrivName(RelativeId, *RelativeRecord));
    --filling_;
  }
  // The lists keep each row's name before privacy beside the cell.
  for (ui::ListBox* list : {RelativeList, MergeRelatives->MergeFromList}) {
    for (int row = 0; row < list->RowCount(); ++row) {
      // A row without this tag has no original name to start from and keeps its present text.
      const QVariant name = list->CellTag(row, 0);
      if (name.isValid())
        list->SetCell(row, 0, Utilities::ToPrivatizedRelativeName(list->RowTag(row).toLongLong(), name.toString()));
    }
  }
}

// Fills the notes tab in two parts: the relative's own columns first, then what depends on the
// link to the profile. The comparison tab calls it too, so it also refreshes the shared fields and
// moves the focus.
void RelativeContainer::LoadRelativeBasics() {
  Relative_Name->setFocus();
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return;
  const RowSet& r = *RelativeRecord;
  ++filling_;
  Relative_Name->setText(PrivName(RelativeId, r));
  RelativeName->setText(PrivName(RelativeId, r));
  Contact->setText(Priv(r.Column(QStringLiteral("ContactName")).StringValue()));
  Phone->setText(r.Column(QStringLiteral("ContactPhone")).StringValue());
  MaternalHaplogroup->setText(r.Column(QStringLiteral("MaternalHaplogroup")).StringValue());
  PaternalHaplogroup->setText(r.Column(QStringLiteral("PaternalHaplogroup")).StringValue());
  Sex->setText(r.Column(QStringLiteral("Sex")).StringValue());
  Ethnicity->setPlainText(Data::EthnicityShown(r.Column(QStringLiteral("Ethnicity")).StringValue()));
  UserDefined->setText(r.Column(QStringLiteral("UserDefined")).StringValue());
  Links->Email->setText(Priv(r.Column(QStringLiteral("ContactEmail")).StringValue()));
  StatusDate->setText(Utilities::ToYYYYMMDD(r.Column(QStringLiteral("StatusDate")).StringValue()));
  // The text just shown came from the record, so it does not count as typed.
  ethnicityEdited_ = false;
  ui::LoadGroups(FamilyGroup, Current());
  if (!HasP2R()) {
    // The early return has to undo the count as well, or MarkChanged would ignore later typing.
    --filling_;
    return;
  }
  Note->setPlainText(P2RText(QStringLiteral("MRCANote")));
  SetMRCAHeader();
  // A listed group is selected; any other stays as the box's text, also
  // when the list has no prompt row.
  const QString group = P2RText(QStringLiteral("FamilyGroup"));
  // MatchFixedString ignores case, so a stored "smith line" selects a listed "Smith Line". An
  // empty group skips the search and selects nothing.
  const int row = group.isEmpty() ? -1 : FamilyGroup->findText(group, Qt::MatchFixedString);
  FamilyGroup->setCurrentIndex(row);
  // Written after the index, because setting an editable box to index -1 can clear its text.
  if (row < 0) FamilyGroup->setEditText(group);
  const QString side = P2RText(QStringLiteral("Side"));
  CheckSide(Data::SideButton(side));
  if (const auto profile = Current())
    icwValues = ICWMethods::ToICWValues(Current(), RelativeId, profile->RelativeId, false);
  QString relationship;
  Data::FillRelationship(P2R, icwValues[0], relationship);
  Relationship->setText(relationship);
  // icwValues is read by position: 0 is the total cMs, 1 the segment count and 2 the largest
  // segment.
  SegmentCount->setText(Data::SegmentCountText(icwValues[1]));
  TotalcMs->setText(Data::TotalCmsText(icwValues[0]));
  RelativeName->setToolTip(Data::NameToolTip(SegmentCount->text(), TotalcMs->text(), side, group));
  const QString largest = Data::LargestSegmentText(icwValues[2]);
  // An empty result leaves the box untouched; after a fresh load ClearRelativeForm has already
  // blanked it.
  if (!largest.isEmpty()) LargestSegment->setText(largest);
  RelativeResearch->LoadNotes();
  Links->LoadSources();
  Links->LoadRelativeLinks(RelativeId);
  --filling_;
  didDataChange = false;
}

// Empties the widgets and drops the edit marks, including the one for notes, so pending edits have
// to be saved before the call. RelativeId, RelativeRecord and P2R are left to the caller.
void RelativeContainer::ClearRelativeForm() {
  ++filling_;
  AhnentafelPage->RelativeListBox->DeleteAllRows();
  AhnentafelPage->AhnentafelTabs->setCurrentIndex(0);
  AssignMRCAs->ClearMatchForm();
  CommonSurnameList->DeleteAllRows();
  ConnectionList->DeleteAllRows();
  Contact->clear();
  Ethnicity->clear();
  FamilyGroup->setCurrentIndex(-1);
  FamilyGroup->clearEditText();
  FamilyLocations->clear();
  LargestSegment->clear();
  Links->ClearLinkControl();
  RelativeResearch->MyNotes->clear();
  RelativeResearch->NoteChanged = false;
  ICWAnalysis->ICWListbox->DeleteAllRows();
  MaternalHaplogroup->clear();
  MergeRelatives->ResetMergeForm();
  MRCAHeader->clear();
  Note->clear();
  PaternalHaplogroup->clear();
  Phone->clear();
  Relationship->clear();
  Relative_Name->clear();
  RelativeAncestorList->DeleteAllRows();
  RelativeName->clear();
  SegmentCount->clear();
  Sex->clear();
  SourceList->DeleteAllRows();
  Summary->clear();
  SurnameList->clear();
  TotalcMs->clear();
  UserDefined->clear();
  // Stays disabled until a relative opens; FamilyGroup_LostFocus tests this and ignores focus
  // changes over an empty form.
  RelativeTabs->setEnabled(false);
  ethnicityEdited_ = false;
  comparisonFilledFor_ = -1;
  --filling_;
  didDataChange = false;
}

QString RelativeContainer::GetFamilyGroup() const {
  QString group = FamilyGroup->currentText().trimmed();
  if (group.isEmpty()) {
    // A blank box is refilled from the stored row before the user is asked for a group. The refill
    // changes widgets, hence the cast in a const method.
    const_cast<RelativeContainer*>(this)->LoadRelativeBasics();
    group = FamilyGroup->currentText().trimmed();
  }
  if (group.isEmpty()) Utilities::ShowMsg(Owner(), QStringLiteral("Set Family Group 1st"));
  return group;
}

void RelativeContainer::SetCheckBox(QCheckBox* box, const QString& text) {
  const QString t = text.trimmed();
  // Boxes whose object name starts with "r2" begin checked, even if they are disabled below for
  // want of text.
  box->setChecked(Utilities::StartsWith(box->objectName(), QStringLiteral("r2")));
  if (t.isEmpty()) {
    box->setEnabled(false);
    // With nothing to show, the caption falls back to the object name.
    box->setText(box->objectName());
    return;
  }
  box->setEnabled(true);
  QString caption = t;
  // The value is put on one line with "~" for each line break. "\r\n" is replaced first, so
  // "a\r\nb" becomes "a~b" with no stray carriage return.
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("~")).replace(QLatin1Char('\n'), QLatin1Char('~'));
  box->setText(caption.left(60));
}

// Unlike SetCheckBox with empty text, this also unchecks the "r2" boxes.
void RelativeContainer::ResetCheckBox(QCheckBox* box) {
  box->setEnabled(false);
  box->setChecked(false);
  box->setText(box->objectName());
}

// Stores the relative's id and not a plain flag, so Snapshot can tell whether the boxes belong to
// the relative now open. False for `fullLocations` means the box shows a filtered list of regions.
void RelativeContainer::MarkComparisonFilled(bool fullLocations) {
  comparisonFilledFor_ = RelativeId;
  locationsFull_ = fullLocations;
  didDataChange = false;
}

// ================================================================= Saving

void RelativeContainer::MarkChanged() {
  // Changes made during start-up or by the page's own filling are not edits.
  if (App().AppLoaded && !filling_) didDataChange = true;
}

// With privacy on, the box shows a pseudonym, so a change to it is not taken as a new name.
void RelativeContainer::MarkNameChanged() {
  if (!App().Privatize && !filling_) didDataChange = true;
}

void RelativeContainer::QuoteKeyUp(QWidget* field, const QString& key) {
  if (!key.startsWith(QLatin1Char('"'))) return;
  SetText(field, StringFunctions::NoDoubleQuote(TextOf(field)));
}

// Once the quote is gone, the cleaned name is repeated in the page header.
void RelativeContainer::Relative_Name_KeyUp(const QString& key) {
  if (!key.startsWith(QLatin1Char('"'))) return;
  QuoteKeyUp(Relative_Name, key);
  RelativeName->setText(Relative_Name->text());
}

// Suggests the side recorded for the typed group: "M", "P" or "B" checks the matching button. With
// any other answer, Enter selects Unknown, while losing the focus keeps the button already chosen.
void RelativeContainer::ApplySideSuggestion(bool fromReturn) {
  FamilyGroup->setEditText(StringFunctions::NoDoubleQuote(FamilyGroup->currentText()));
  const auto profile = Current();
  const QString side = GroupMethods::toGroupSide(FamilyGroup->currentText(), profile ? profile->Id : -1);
  if (side == QLatin1String("M")) btnM->setChecked(true);
  else if (side == QLatin1String("P")) btnP->setChecked(true);
  else if (side == QLatin1String("B")) btnB->setChecked(true);
  else if (fromReturn) btnUnknown->setChecked(true);
}

void RelativeContainer::FamilyGroup_KeyUp(int key) {
  if (key == Qt::Key_Return || key == Qt::Key_Enter) ApplySideSuggestion(true);
  didDataChange = true;
}

void RelativeContainer::FamilyGroup_LostFocus() {
  if (!RelativeTabs->isEnabled()) return;
  ApplySideSuggestion(false);
}

// Copies the form as it stands, without judging it; SaveMapping turns the copy and its flags into
// the columns to write.
Data::FormSnapshot RelativeContainer::Snapshot() const {
  Data::FormSnapshot f;
  f.relativeName = Relative_Name->text();
  f.contact = Contact->text();
  f.phone = Phone->text();
  f.sex = Sex->text();
  f.ethnicity = Ethnicity->toPlainText();
  f.paternal = PaternalHaplogroup->text();
  f.maternal = MaternalHaplogroup->text();
  f.familyLocations = FamilyLocations->toPlainText();
  f.email = Links->Email->text();
  f.surnameList = SurnameList->toPlainText();
  f.statusDate = StatusDate->text();
  f.userDefined = UserDefined->text();
  f.familyGroup = FamilyGroup->currentText();
  f.note = Note->toPlainText();
  f.relationship = Relationship->text();
  // With no status chosen the field keeps its default, so a pop-up without a selection does not
  // pass on a code.
  if (btnStatusSelect->currentIndex() >= 0) {
    const QVariant tag = btnStatusSelect->currentData();
    if (tag.isValid()) f.status = tag.toLongLong();
  }
  f.locked = isLocked;
  f.side = SelectedSide();
  // Under privacy the boxes hold privatized names and e-mail, and this flag tells the mapping so.
  f.privacy = App().Privatize;
  f.ethnicityEdited = ethnicityEdited_;
  // Keeps boxes that were not loaded apart from boxes the user emptied. For relative 7 opened on
  // the notes tab the mark is -1 and this is false; once the comparison tab has been filled the
  // mark is 7 and it is true.
  f.comparisonFilled = comparisonFilledFor_ >= 0 && comparisonFilledFor_ == RelativeId;
  f.locationsFull = locationsFull_;
  return f;
}

// Rereads both rows after a write. A read that finds nothing keeps the row already held.
void RelativeContainer::RefreshRecord() {
  if (RelativeId < 0) return;
  if (RowSetPtr r = RelativeMethods::ToRelative(RelativeId)) RelativeRecord = r;
  if (const auto profile = Current())
    if (RowSetPtr p = ProfileMethods::ToProfileToRelative(RelativeId, profile->Id)) P2R = p;
}

// The outcome goes into `saveOk_`, where CheckForChange reads it, since the method itself returns
// nothing.
void RelativeContainer::SaveRelative() { saveOk_ = SaveRelativeNow(); }

// True means that nothing needed saving or that the save succeeded. On false, didDataChange stays
// set and the edits can be tried again.
bool RelativeContainer::SaveRelativeNow() {
  if (!Current()) return true;
  // The profile link is tried after the tree link, and not at all when that one failed. The step
  // runs alone when just the links changed; otherwise it is handed to SaveRecord along with the
  // columns.
  auto links = [this] {
    bool ok = true;
    if (Links->FTChanged) ok = Links->SaveTreeLink(false);
    if (ok && Links->ProfileLinkChanged) ok = Links->SaveProfileLink(false);
    return ok;
  };
  if (!didDataChange && !Links->FTChanged && !Links->ProfileLinkChanged) return true;
  if (App().RefuseWhenReadOnly()) return false;
  if (!didDataChange) return links();
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return false;
  const qint64 id = RelativeRecord->Column(QStringLiteral("Id")).IntegerValue();
  // -1 stands for a relative without a link row to the profile.
  const qint64 p2rId = HasP2R() ? P2R->Column(QStringLiteral("Id")).IntegerValue() : -1;
  const Data::SaveColumns columns = Data::SaveMapping(Snapshot(), App().Options->AllowedChars);
  if (!Data::SaveRecord(id, p2rId, columns, links)) return false;
  // Reread before the header is set, because SetMRCAHeader takes its text from P2R.
  RefreshRecord();
  // In privacy mode the header keeps the privatized name.
  if (columns.relative.Has(QStringLiteral("RelativeName")))
    RelativeName->setText(columns.relative.Value(QStringLiteral("RelativeName")).toString());
  if (p2rId >= 0) SetMRCAHeader();
  didDataChange = false;
  results_->UpdateRelativeList();
  return true;
}

// The common gate before the form is refilled. With nothing pending it returns at once; a lent
// connection or a short commit postpones the same call; a read-only project drops the edits, while
// a task holding the project leaves them in the form.
void RelativeContainer::CheckForChange() {
  if (!App().AppLoaded) return;
  if (!didDataChange && !Links->FTChanged && !Links->ProfileLinkChanged && !RelativeResearch->NoteChanged) return;
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { CheckForChange(); }, "RelativeSave");
    return;
  }
  if (App().RefuseWhenReadOnly()) {
    // Said once; edits that cannot be kept are not offered again at every step.
    RelativeResearch->NoteChanged = false;
    Links->FTChanged = false;
    Links->ProfileLinkChanged = false;
    didDataChange = false;
    return;
  }
  // A task's open transaction (a routine's, an import's) is not the edit's:
  // saved now, it would be kept or taken back with the task's work. The
  // edit stays in the form until the task has ended; a short commit beside
  // the window is waited for.
  if (ui::TaskStatus::PutOffForCommit(
          this, [this] { CheckForChange(); }, "RelativeSave"))
    return;
  if (const QString refusal = ui::TaskStatus::HeldProjectRefusal(); !refusal.isEmpty()) {
    Utilities::ShowMsg(App().Main().Window(), refusal);
    return;
  }
  // Notes have their own save and flag, so they are written even when no other field was edited.
  if (RelativeResearch->NoteChanged) RelativeResearch->SaveNotes();
  bool ok = true;
  if ((didDataChange || Links->FTChanged || Links->ProfileLinkChanged) && RelativeId >= 0) {
    SaveRelative();
    ok = saveOk_;
  }
  // After a failed save the edits stay pending; the error was the report.
  if (!ok) return;
  Links->FTChanged = false;
  Links->ProfileLinkChanged = false;
  didDataChange = false;
  App().Main().SetStatus(RelativeName->text() + QStringLiteral(" data updated"));
}

// Callers ask this after CheckForChange or before a reload: when it is true, the form must not be
// cleared, because it holds the sole copy of the edit.
bool RelativeContainer::EditHeldBack() const {
  const bool pending = didDataChange || Links->FTChanged || Links->ProfileLinkChanged || RelativeResearch->NoteChanged;
  return pending && !ui::TaskStatus::HeldProjectRefusal().isEmpty();
}

void RelativeContainer::AddProfileToRelative(qint64 relativeId) {
  if (const auto profile = Current()) Data::AddProfileToRelative(relativeId, profile->Id);
}

// ================================================================= Status

void RelativeContainer::LoadStatus() {
  // A chosen entry shows that the rows are already loaded, so they are not read again.
  if (btnStatusSelect->currentIndex() >= 0) return;
  // Emptying and refilling the pop-up must not reach btnStatusSelect_Change as if the user had
  // chosen something.
  const QSignalBlocker block(btnStatusSelect);
  btnStatusSelect->clear();
  const std::vector<Data::StatusRow> rows = Data::StatusRows();
  if (rows.empty()) return;
  for (const Data::StatusRow& s : rows) btnStatusSelect->addItem(s.name, s.code);
  // An empty combo box selects the first item added to it. Going back to -1 keeps that row from
  // looking like a choice.
  btnStatusSelect->setCurrentIndex(-1);
  didDataChange = false;
}

// Selects the row with this code. Signals are not blocked when it is found, so callers rely on the
// equality test in btnStatusSelect_Change to avoid a write.
void RelativeContainer::SetStatus(qint64 code) {
  for (int i = 0; i < btnStatusSelect->count(); ++i) {
    const QVariant tag = btnStatusSelect->itemData(i);
    if (tag.isValid() && tag.toLongLong() == code) {
      btnStatusSelect->setCurrentIndex(i);
      return;
    }
  }
  // No row carries the code: nothing is chosen, so nothing is stored.
  const QSignalBlocker block(btnStatusSelect);
  btnStatusSelect->setCurrentIndex(-1);
}

void RelativeContainer::btnStatusSelect_Change() {
  // The choice is stored once a statement beside the window has given the
  // connection back; the pop-up shows it meanwhile.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { btnStatusSelect_Change(); }, "RelativeStatus");
    return;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this] { btnStatusSelect_Change(); })) return;
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return;
  const int index = btnStatusSelect->currentIndex();
  if (index < 0) return;
  const QVariant tag = btnStatusSelect->itemData(index);
  if (!tag.isValid()) return;
  const qint64 oldCode = RelativeRecord->Column(QStringLiteral("Status")).IntegerValue();
  const qint64 newCode = tag.toLongLong();
  // Stops the echo of SetStatus: with 2 stored, selecting the row for 2 compares 2 with 2 and
  // writes nothing.
  if (oldCode == newCode) return;
  // Refused while a task's transaction is open, which is not the choice's.
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) {
    SetStatus(oldCode);  // the pop-up shows what is stored
    return;
  }
  const qint64 id = RelativeRecord->Column(QStringLiteral("Id")).IntegerValue();
  if (App().Options && App().Options->AddStatusToNote) {
    // Typed edits are saved before the form is filled again.
    if (RelativeTabs->currentIndex() != 0) RelativeTabs->setCurrentIndex(0);
    else CheckForChange();
    // Loads the notes first, so that the line below is added to the relative's present text.
    LoadTabData();
    // Has to come before StatusDate is overwritten: the note records the former status with its
    // former date.
    RelativeResearch->AppendNotes(Data::StatusNote(oldCode, StatusDate->text()));
    RelativeResearch->SaveNotes();
  }
  const QString today = Data::TodaySql();
  if (!Data::WriteStatus(id, newCode, today)) return;  // reported; the page stays
  StatusDate->setText(today);
  RefreshRecord();
  const QString name = RelativeMethods::ToStatusName(newCode);
  // The search results show the status as well, so rows with this id are changed in place.
  for (int row = 0; row < RelativeList->RowCount(); ++row)
    if (RelativeList->RowTag(row).toLongLong() == id) RelativeList->SetCell(row, SearchResults::kStatusCell, name);
  results_->UpdateRelativeList();
}

bool RelativeContainer::StatusDate_ConstructContextualMenu(QMenu& base) {
  if (!RelativeRecord) return false;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Today's Date"));
  return true;
}

// Stamps today's date without touching the status: WriteStatus gets no code. True is returned even
// when the write is postponed, refused or has failed; false is left for a missing record.
bool RelativeContainer::StatusDate_ContextualMenuAction(const QString& item) {
  if (item != QLatin1String("Today's Date")) return true;
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this, item] { StatusDate_ContextualMenuAction(item); }, "RelativeStatusDate");
    return true;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this, item] { StatusDate_ContextualMenuAction(item); })) return true;
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return false;
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return true;
  const QString today = Data::TodaySql();
  if (!Data::WriteStatus(RelativeRecord->Column(QStringLiteral("Id")).IntegerValue(), std::nullopt, today)) return true;
  StatusDate->setText(today);
  RefreshRecord();
  results_->UpdateRelativeList();
  return true;
}

// The text depends on the current tab as well as on the link row, so LoadTabData calls this at the
// end. Without a link row the header stays as it is.
void RelativeContainer::SetMRCAHeader() {
  if (!HasP2R()) return;
  MRCAHeader->setText(Data::MRCAHeaderText(RelativeTabs->currentIndex(), P2RText(QStringLiteral("MRCANote")),
                                           P2RText(QStringLiteral("Side")), P2RText(QStringLiteral("FamilyGroup")),
                                           icwValues[0], icwValues[1]));
}

// ======================================================= Panels and steps

void RelativeContainer::RelativeTabs_Change() {
  if (!HasP2R()) return;
  // The link is tested again inside the callback, since it may have been dropped during the wait.
  // Edits are then saved before LoadTabData overwrites the boxes.
  AfterLoan(
      this,
      [this] {
        if (!HasP2R()) return;
        CheckForChange();
        LoadTabData();
      },
      "RelativeTab");
}

void RelativeContainer::LoadTabData() {
  ui::RestoreStatus();
  // The cases are tab positions. The jump to the ahnentafel uses 1 and the status note uses 0, so
  // moving a tab means changing those places too.
  switch (RelativeTabs->currentIndex()) {
    case 0:
      SetPageName(QStringLiteral("Relative Notes"));
      LoadRelativeBasics();
      RelativeResearch->LoadIfNoPage();
      RelativeResearch->SetNotesFocus();
      break;
    case 1:
      SetPageName(QStringLiteral("Relative's Ahnentafel"));
      // Read anew at each showing because Snapshot passes this value on to the save.
      isLocked = RelativeRecord && RelativeRecord->Column(QStringLiteral("AhnentafelLocked")).BooleanValue();
      if (isLocked)
        App().Main().SetStatus(QStringLiteral("Ahnentafel is locked to prevent changes of data by Imports."));
      AhnentafelPage->LoadListBox();
      break;
    case 2:
      SetPageName(QStringLiteral("Family Comparison"));
      LoadFamilyComparisonPage();
      break;
    case 3:
      SetPageName(QStringLiteral("DNA Comparison"));
      LoadMRCAPage();
      break;
    case 4:
      SetPageName(QStringLiteral("Merge Relatives"));
      MergeRelatives->LoadTab(RelativeId);
      break;
    case 5:
      SetPageName(QStringLiteral("ICW Analysis"));
      ICWAnalysis->LoadICWTable();
      break;
    default: break;
  }
  SetMRCAHeader();
}

void RelativeContainer::LoadMRCAPage() {
  AssignMRCAs->SegmentTitle->setText(QStringLiteral("DNA Segments for ") + RelativeName->text().left(28));
  AssignMRCAs->OverlappingSegmentList->DeleteAllRows();
  AssignMRCAs->SegmentsLabel->setText(QStringLiteral("Right click to set Relative's Display Option"));
  RelativeKey->setText(QString::number(RelativeId));
  const int selected = AssignMRCAs->MatchList->ListIndex();
  // When no match was asked for, the selected row's tag is used; with no selection either,
  // LoadMatches receives -1.
  if (MatchId == -1 && selected >= 0) MatchId = AssignMRCAs->MatchList->RowTag(selected).toLongLong();
  AssignMRCAs->Relatives().MutuallyICW = false;
  AssignMRCAs->LoadMatches(MatchId);
}

void RelativeContainer::UpDown(bool back) {
  // StepHistory needs at least one entry to choose from.
  if (LastRelative.empty()) return;
  // Edits are saved before the step, while the form still shows the relative they belong to.
  CheckForChange();
  const qint64 target = Data::StepHistory(LastRelative, back);
  App().Main().SetWaitCursor(true);
  RelativeStatus = -1;
  LoadRelativeRecord(target, -1);
  App().Main().SetWaitCursor(false);
}

// Everything that can stop the deletion is tested before the question is asked. After a wait the
// method starts again from the top, so the user is asked once the work can go ahead.
void RelativeContainer::DeleteRelative_MouseUp() {
  if (RelativeId == -1) return;
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { DeleteRelative_MouseUp(); }, "DeleteRelative");
    return;
  }
  if (ui::TaskStatus::PutOffForCommit(this, [this] { DeleteRelative_MouseUp(); })) return;
  // A relative who is also a profile is not deleted here.
  if (ProfileMethods::IsProfileRelative(RelativeId, true)) return;
  // Before the question: a task's transaction would take the cascade back.
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return;
  // Kept for the closing message as well as for the question.
  const QString name = RelativeName->text();
  if (!Utilities::YesNo(
          Owner(), QStringLiteral("Delete Relative?"),
          QStringLiteral("Delete ") + name + QStringLiteral(" and all associated data from the database?"),
          QStringLiteral("This will permanently remove DNA match segments, ICWs and Triangulations for "
                         "this relative as well.")))
    return;
  const qint64 id = RelativeId;
  // After a failed cascade its error report is all the user sees.
  if (!RelativeMethods::DeleteRelative(id, true)) return;
  // Removes each occurrence, so a history of 5, 9, 5, 3 without 5 becomes 9, 3. An entry left
  // behind would let UpDown step to a deleted relative.
  LastRelative.erase(std::remove(LastRelative.begin(), LastRelative.end(), id), LastRelative.end());
  // The id and both rows are dropped before the message and the clearing, so a handler that runs
  // meanwhile finds no record to write to.
  RelativeId = -1;
  RelativeRecord.reset();
  P2R.reset();
  DeleteRelative->setEnabled(false);
  Utilities::ShowMsg(Owner(), name + QStringLiteral(" records deleted"));
  ClearRelativeForm();
  didDataChange = false;
}
