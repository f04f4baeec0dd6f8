/*
 * Builds a three-part page (profile list, edit form, import history) and turns list selections,
 * menu commands and the save button into calls on the profile data functions. Selecting a row
 * leads through the list's change handler to LoadProfile, which fills the form, the key list and
 * the history from the row's tag. ProfileId and RelativeId carry the form's identity between
 * methods, with -1 meaning that none exists yet. A save runs SaveKey before SaveProfile, because
 * the key step is what finds or creates the relative that the profile row refers to. The handlers
 * for writing commands first ask whether the project connection is free, and may be run again
 * later, so they read their input afresh.
 */
#include "pages/profiles/ProfileControl.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/ProfileSelection.h"
#include "core/Version.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/ProfilePageData.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "pages/profiles/ImportListControl.h"
#include "ui/Form.h"
#include "ui/ListBox.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/SpellHighlighter.h"
#include "ui/TaskStatus.h"

namespace {
// These texts go to the main window's status line when a field gains focus; the tooltips set in
// the constructor are separate strings.
const QString kNameHelp = QStringLiteral("Enter a profile name to be used in the drop down menu.");
const QString kInitialsHelp = QStringLiteral(
    "Enter up to 5 characters to display as a short name for the profile in windows where space is limited.");
const QString kCommentsHelp = QStringLiteral("Add any comments about this profile.");
const QString kKeyHelp = QStringLiteral("Enter the relative key for this source associated with this profile");

}  // namespace

// Creates the controls first and attaches the handlers last, so that no handler set here runs
// during construction while a control it touches is still missing. The design width of 1240 is
// split at 300 and 700: list, form, history.
ProfileControl::ProfileControl(QWidget* parent) : PageContainer(parent, {.design = {1240, 650}}) {
  setObjectName(QStringLiteral("ProfileControl"));
  // Passing this as the context object lets Qt drop the connection when the page is destroyed, so
  // the lambda cannot run on a dead page.
  connect(&App().Events(), &ProjectEvents::ProfilesChanged, this, [this] { LoadProfileList(); });
  resize(1240, 650);
  setFont(ui::SystemFont());

  // Rectangles are given in page coordinates even for nested controls. The profile name label, for
  // example, is placed at x = 310 although its parent frame starts at 300, which puts it 10 pixels
  // inside that frame. Keep to this when adding or moving a control.
  pagePanel1_ = ui::Add<QWidget>(this, this, QStringLiteral("PagePanel1"), {0, 0, 1240, 650});

  // ---- The profile list
  rectangle1_ = ui::AddFrame(pagePanel1_, this, QStringLiteral("Rectangle1"), {0, 0, 300, 650});
  label13_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label13"), {11, 5, 280, 25},
                          QStringLiteral("Profile List"), {.bold = true, .underline = true, .align = Qt::AlignCenter});
  desc1_ =
      ui::AddLabel(rectangle1_, this, QStringLiteral("Desc1"), {9, 27, 291, 20},
                   QStringLiteral("Right click on table to add profile."), {.italic = true, .align = Qt::AlignCenter});
  profileListbox_ = ui::AddListBox(rectangle1_, this, QStringLiteral("ProfileListbox"), {2, 52, 296, 596},
                                   {QStringLiteral("Select Profile")}, QStringLiteral("*"),
                                   QStringLiteral("Right click to reorder profiles"));
  profileListbox_->setFont(ui::SystemFont(true));
  profileListbox_->SetDefaultRowHeight(25);
  // The menu commands and LoadProfile work on one ListIndex, so the list must stay
  // single-selection.
  profileListbox_->SetMultipleSelection(false);
  profileListbox_->SetColumnsResizable(false);
  profileListbox_->setDragEnabled(false);
  profileListbox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  profileListbox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  profileListbox_->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  profileListbox_->SetGridLinesVertical(ui::GridLine::None);
  profileListbox_->setFocusPolicy(Qt::ClickFocus);

  // ---- The profile form
  // The box starts where the form's frame does, so that the frame's left
  // line is drawn whole; its own right edge stays at 703.
  editProfileBox_ = ui::AddFrame(pagePanel1_, this, QStringLiteral("EditProfileBox"), {300, 0, 403, 650});
  rectangle3_ = ui::AddFrame(editProfileBox_, this, QStringLiteral("Rectangle3"), {300, 0, 400, 650});
  lblProfile_ =
      ui::AddLabel(rectangle3_, this, QStringLiteral("lblProfile"), {415, 7, 177, 25}, QStringLiteral("Edit Profile"),
                   {.bold = true, .underline = true, .align = Qt::AlignCenter});
  relativeKey_ = ui::AddLabel(rectangle3_, this, QStringLiteral("RelativeKey"), {640, 0, 55, 22}, QStringLiteral("1"),
                              {.align = Qt::AlignRight | Qt::AlignVCenter,
                               .color = QColor(0x51, 0x51, 0x51),
                               .family = QStringLiteral("Calibri")});
  // Disabled on its own account: Qt keeps an explicitly disabled child disabled when its parent is
  // enabled, so enabling the form box does not change this label.
  relativeKey_->setEnabled(false);
  label16_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label16"), {310, 33, 177, 20},
                          QStringLiteral("Profile Name"), {.bold = true});
  label17_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label17"), {552, 34, 120, 20},
                          QStringLiteral("Short Name"), {.bold = true});
  profileName_ = ui::AddTextField(
      rectangle3_, this, QStringLiteral("ProfileName"), {308, 54, 236, 22}, QStringLiteral("Enter Profile Name"),
      QStringLiteral("Enter name of person tested.  These will appear in TNWK's profile drop down list."));
  initials_ = ui::AddTextField(rectangle3_, this, QStringLiteral("Initials"), {552, 54, 143, 22},
                               QStringLiteral("Enter up to 5 letters for a profile nickname"),
                               QStringLiteral("Enter an abbreviation of up to 5 characters for the profile person to "
                                              "be used on pages where space is limited."));
  initials_->setMaxLength(7);
  label14_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label14"), {305, 80, 390, 22},
                          QStringLiteral("Profile Comments"), {.bold = true, .align = Qt::AlignCenter});
  pComments_ = ui::Add<QPlainTextEdit>(rectangle3_, this, QStringLiteral("pComments"), {305, 102, 391, 107});
  ui::AddSpellChecking(pComments_);
  pComments_->setFont(ui::SystemFont());
  // Lets Tab leave the multi-line field for the next control instead of inserting a tab character
  // into the comments.
  pComments_->setTabChangesFocus(true);
  pComments_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pComments_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pComments_->setToolTip(
      QStringLiteral("This is a free form field for any comments to be stored about the profile person."));
  existingOnly_ = ui::AddCheckBox(rectangle3_, this, QStringLiteral("ExistingOnly"), {367, 212, 266, 20},
                                  QStringLiteral("Import Data for Existing Relatives Only"));
  label15_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label15"), {333, 242, 334, 20},
                          QStringLiteral("Add Relative Keys Associated with this Profile"),
                          {.bold = true, .underline = true, .align = Qt::AlignCenter});
  desc_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Desc"), {305, 266, 379, 52},
                       QStringLiteral("These are the primary key values associated with this profile in files from "
                                      "various sources (23andMe, FTDNA, etc.).  Name should only be used when a "
                                      "unique key is not available.\""),
                       {.italic = true, .align = Qt::AlignCenter, .wrap = true});
  // The third column has no heading and a width of 0. It carries the source number for the row,
  // which the text painter reads back to choose a colour, so the column order here must match
  // LoadProfileKeys.
  profileKeyList_ =
      ui::AddListBox(rectangle3_, this, QStringLiteral("ProfileKeyList"), {305, 330, 391, 220},
                     {QStringLiteral("Source"), QStringLiteral("Match Key Value"), QString()},
                     QStringLiteral("20%,*,0"), QStringLiteral("Right click on item to remove from list."));
  profileKeyList_->SetColumnsResizable(true);
  profileKeyList_->SetDefaultRowHeight(25);
  profileKeyList_->SetMultipleSelection(false);
  profileKeyList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  profileKeyList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  profileKeyList_->SetGridLinesHorizontal(ui::GridLine::ThinDotted);
  profileKeyList_->SetGridLinesVertical(ui::GridLine::None);
  profileKeyList_->setFocusPolicy(Qt::ClickFocus);
  sourceList_ = ui::Add<QComboBox>(rectangle3_, this, QStringLiteral("SourceList"), {305, 565, 100, 22});
  sourceList_->setFont(ui::SystemFont());
  sourceList_->setToolTip(QStringLiteral("Select a source to associate with a relative key for the Profile"));
  ui::RegisterSourcePopup(sourceList_);
  profileKey_ = ui::AddTextField(rectangle3_, this, QStringLiteral("ProfileKey"), {407, 565, 288, 22},
                                 QStringLiteral("Enter Match Key"),
                                 QStringLiteral("Enter a Match Key for this source and profile"));
  btnSave_ =
      ui::AddButton(rectangle3_, this, QStringLiteral("btnSave"), {441, 608, 120, 22}, QStringLiteral("Save Profile"),
                    QStringLiteral("Save or update profile.  A relative record with the profile's keys is "
                                   "also created."));
  // Disabling the box disables the whole form inside it. LoadProfile and AddProfile enable it
  // again, so nothing can be typed before there is a profile to edit or add.
  editProfileBox_->setEnabled(false);

  // ---- The import history
  rectangle2_ = ui::AddFrame(pagePanel1_, this, QStringLiteral("Rectangle2"), {700, 0, 540, 650});
  importList_ = new ImportListControl(rectangle2_);
  importList_->setObjectName(QStringLiteral("ImportList"));
  ui::Place(importList_, this, {700, 0, 540, 650});

  ui::SetTabOrder({profileName_, initials_, pComments_, sourceList_, btnSave_, profileKey_, existingOnly_});

  // ---- Handlers
  profileListbox_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ProfileListbox_CellBackgroundPaint(g, row, column);
  };
  profileListbox_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return ProfileListbox_CellTextPaint(g, row, column, x, y);
  };
  profileListbox_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return ProfileListbox_ConstructContextualMenu(base, x, y);
  };
  profileListbox_->ContextualMenuAction = [this](QAction* item) { return ProfileListbox_ContextualMenuAction(item); };
  profileListbox_->Change = [this] { ProfileListbox_Change(); };
  profileListbox_->DoubleClick = [this] { ProfileListbox_DoubleClick(); };
  profileKeyList_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ProfileKeyList_CellBackgroundPaint(g, row, column);
  };
  profileKeyList_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return ProfileKeyList_CellTextPaint(g, row, column, x, y);
  };
  profileKeyList_->ConstructContextualMenu = [this](QMenu& base, int x, int y) {
    return ProfileKeyList_ConstructContextualMenu(base, x, y);
  };
  profileKeyList_->ContextualMenuAction = [this](QAction* item) { return ProfileKeyList_ContextualMenuAction(item); };
  // QLineEdit emits textChanged for setText as well as for typing, so loading or clearing the form
  // also updates the save button.
  connect(profileName_, &QLineEdit::textChanged, this, [this] { ProfileName_TextChange(); });
  // This signal also fires when code changes the index, so resetting the combo box can move the
  // keyboard focus to the key field.
  connect(sourceList_, &QComboBox::currentIndexChanged, this, [this] { SourceList_Change(); });
  btnSave_->MouseUp = [this](ui::CustomButton*, int x, int y) { btnSave_MouseUp(x, y); };
  // The casts give the list one element type, since the fields are of different classes. A field
  // left out here would get no help text in the status line.
  for (QWidget* w : {static_cast<QWidget*>(profileName_), static_cast<QWidget*>(initials_),
                     static_cast<QWidget*>(pComments_), static_cast<QWidget*>(profileKey_)})
    w->installEventFilter(this);
}

// Only looks at focus events of the four fields to show their help, then passes the event on to
// the base class, so the field still handles its focus as usual.
bool ProfileControl::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::FocusIn) {
    if (watched == profileName_) ProfileName_GotFocus();
    else if (watched == initials_) Initials_GotFocus();
    else if (watched == pComments_) pComments_GotFocus();
    else if (watched == profileKey_) ProfileKey_GotFocus();
  }
  return PageContainer::eventFilter(watched, e);
}

// ---- Page operations

void ProfileControl::OnPageChange() {
  // Cleared here as well as in LoadProfileList, because that method returns before clearing when
  // there is no connection. Without this call the page would then open with old field contents.
  ClearForm();
  LoadProfileList();
  SourceMethods::LoadSources(sourceList_, false);
}

// Rebuilds the rows and selects the profile that was in the form before. This works because
// ClearForm resets RelativeId but leaves ProfileId alone.
void ProfileControl::LoadProfileList() {
  if (!App().isConnected) return;
  ClearForm();
  profileListbox_->DeleteAllRows();
  RelativeId = -1;
  const auto profiles = ProfilePageData::ProfileList();
  // A failed read and an empty result end alike: no rows, a cleared and disabled form.
  if (!profiles || profiles->empty()) return;
  int selected = -1;
  for (const ProfilePageData::ProfileEntry& p : *profiles) {
    const int row = profileListbox_->AddRow({Utilities::ToPrivatizedRelativeName(p.relativeId, p.name)});
    // The tag holds the profile's id, and the other methods identify a profile by it. The cell
    // text is only for display and may be a privatized name.
    profileListbox_->SetRowTag(row, p.id);
    // With ProfileId 7 and rows tagged 3, 7 and 9, selected becomes 1. If the id is no longer in
    // the list, selected stays -1 and no row is chosen.
    if (p.id == ProfileId) selected = row;
  }
  profileListbox_->SetListIndex(selected);
}

// Empties and disables the form and drops the selection. ProfileId and loadedProfileId_ are kept
// on purpose for LoadProfileList; a caller that starts a new profile must reset them itself, as
// AddProfile does.
void ProfileControl::ClearForm() {
  pComments_->setPlainText(QString());
  profileName_->setFocus();
  profileName_->setText(QString());
  ProfileName_TextChange();  // also when the field was empty already
  initials_->setText(QString());
  existingOnly_->setChecked(false);
  profileKeyList_->DeleteAllRows();
  editProfileBox_->setEnabled(false);
  // Guarded because the combo box has no entries until the sources are loaded. If the index does
  // change, SourceList_Change moves the focus away from the name field set above.
  if (sourceList_->count() > 0) sourceList_->setCurrentIndex(0);
  profileKey_->setText(QString());
  RelativeId = -1;
  profileListbox_->SetListIndex(-1);
}

// Fills the form from the selected row. The row's tag gives the profile id, the profile's fields
// give the relative id, and that in turn decides which keys are listed, so these steps depend on
// their order.
void ProfileControl::LoadProfile() {
  // Read once a statement beside the window has given the connection back;
  // the profile chosen by then.
  if (App().Project().IsLent()) {
    AfterLoan(
        this, [this] { LoadProfile(); }, "LoadProfile");
    return;
  }
  const int row = profileListbox_->ListIndex();
  // With no valid selection the form and ProfileId stay as they are. Clearing the selection
  // therefore does not make the page forget its profile.
  if (row < 0 || row > profileListbox_->LastIndex()) return;
  ProfileId = profileListbox_->RowTag(row).toLongLong();
  const auto fields = ProfilePageData::ReadProfile(ProfileId);
  if (!fields) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Profile not found"));
    return;
  }
  // Set only after a successful read, together with storedName_ and shownName_. The three describe
  // the same read, and NameToStore compares the id so that one profile's stored name is not
  // written to another.
  loadedProfileId_ = ProfileId;
  storedName_ = fields->name;
  shownName_ = Utilities::ToPrivatizedRelativeName(fields->relativeId, fields->name);
  profileName_->setText(shownName_);
  initials_->setText(fields->initials);
  pComments_->setPlainText(fields->comments);
  existingOnly_->setChecked(fields->existingOnly);
  RelativeId = fields->relativeId;
  editProfileBox_->setEnabled(true);
  lblProfile_->setText(QStringLiteral("Edit Profile"));
  sourceList_->setEnabled(true);
  profileKey_->setEnabled(true);
  relativeKey_->setText(QString::number(RelativeId));
  // Must follow the assignment of RelativeId, since the keys are read by relative and not by
  // profile.
  LoadProfileKeys();
  importList_->LoadImportList(ProfileId);
}

QString ProfileControl::NameToStore() const {
  // Privacy mode shows a stand-in for the stored name; saving it unchanged
  // must not replace the real name.
  const QString typed = profileName_->text();
  // If stored name S is shown as T and the field still holds T, S is returned; once T is edited,
  // the typed text is taken. The test for ProfileId >= 0 matters for a new profile, where both ids
  // are -1 and would otherwise compare equal.
  if (App().Privatize && ProfileId >= 0 && ProfileId == loadedProfileId_ && typed == shownName_) return storedName_;
  return typed;
}

// Writes the form's fields to the profile row. SaveKey has to succeed first, so that RelativeId
// names the profile's own relative by the time it is passed on here.
void ProfileControl::SaveProfile() {
  ProfilePageData::ProfileFields form;
  form.name = NameToStore();
  form.initials = initials_->text();
  form.comments = pComments_->toPlainText();
  form.existingOnly = existingOnly_->isChecked();
  // Only the two outcomes tested below lead to further steps; with any other the method ends
  // without a status text or linking.
  const auto outcome = ProfilePageData::SaveProfileRow(ProfileId, RelativeId, form, profileListbox_->RowCount());
  if (outcome == ProfilePageData::SaveOutcome::Updated) {
    App().Main().SetStatus(QStringLiteral("Profile updated"));
  } else if (outcome == ProfilePageData::SaveOutcome::Added) {
    // The adopted relative keeps its ancestors: they are the tested person's.
    LoadProfileList();
    Utilities::ShowMsg(Owner(), QStringLiteral("Profile set up.  Next step is to link existing data to profile.  "
                                               "This may run a bit long depending on the size of the database."));
    // Runs for a newly added profile only. For an existing one the user starts the same work from
    // the list's menu.
    LinkProfileSegments();
  }
}

void ProfileControl::LinkProfileSegments() {
  // Linking needs both ends: the profile and the relative that stands for the tested person. While
  // either is -1 there is nothing to link and the call does nothing.
  if (ProfileId == -1 || RelativeId == -1) return;
  // The relative list is reloaded once when the run ends, not per relative.
  ProfileMethods::LinkProfileSegments(ProfileId, RelativeId,
                                      [](qint64 relative) { ICWMethods::SummarizeSharedCMS(relative, false); });
}

// ---- Kit keys

bool ProfileControl::SaveKey() {
  const int index = sourceList_->currentIndex();
  const qint64 tag = index >= 0 ? sourceList_->itemData(index).toLongLong() : -1;
  // The first combo entry does not count as a source, nor does an entry with a negative tag. With
  // no source chosen, a profile that already lists a key may still be saved, so that only its name
  // or comments can be changed; a profile without keys is stopped.
  if (index <= 0 || tag < 0) {
    if (profileKeyList_->RowCount() > 0) return true;
    Utilities::ShowMsg(Owner(), QStringLiteral("Select Source"));
    return false;
  }
  const QString sourceName = sourceList_->currentText();
  if (profileKey_->text().trimmed().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Enter key value for ") + sourceName);
    return false;
  }
  // The converted key is put back into the field and read from there, so the user sees the same
  // text that is looked up and stored.
  profileKey_->setText(ProfileMethods::ToStoredKitKey(sourceName, profileKey_->text()));
  const QString key = profileKey_->text();
  const int source = static_cast<int>(tag);

  // The question is asked only if the relative already has a key at this source, because && stops
  // at the first false operand. Answering no ends the whole save, not just the key step.
  if (ProfilePageData::HasKeyAtSource(RelativeId, source) &&
      !Utilities::YesNo(Owner(), QStringLiteral("Multiple Source Keys?"),
                        QStringLiteral("It is strongly recommended that only one key per source be used for "
                                       "profiles.  Continue?"),
                        QStringLiteral("If yes, then the profile relative may show dna matches and triangulations "
                                       "with itself.")))
    return false;

  const auto holder = ProfilePageData::FindKeyHolder(key, source);
  if (!holder) return false;  // a failed read is no free key
  // A relative id of 0 or more means that the key is already in use. What follows depends on
  // whether the profile has a relative yet and whether it is the same one.
  if (holder->relativeId >= 0) {
    if (RelativeId == -1) {
      // Two profiles never share one own relative.
      const qint64 owner = ProfileMethods::toProfileId(holder->relativeId);
      if (owner < 0 && App().Project().LastFailed()) return false;  // reported; no sure answer, no adoption
      if (owner >= 0 && owner != ProfileId) {
        Utilities::ShowMsg(
            Owner(),
            QStringLiteral("That match key belongs to the profile ") +
                Utilities::ToPrivatizedRelativeName(holder->relativeId, ProfileMethods::ToProfileName(owner)) +
                QStringLiteral("."),
            QStringLiteral("Enter a key of this profile's own kit."));
        return false;
      }
      // The profile takes over the relative that already holds the key, so no second relative is
      // created for the same kit.
      RelativeId = holder->relativeId;
    } else if (holder->relativeId == RelativeId) {
      ProfilePageData::MarkPrimary(holder->rowIds.front());
    } else {
      if (!Utilities::YesNo(Owner(), QStringLiteral("Merge Relatives?"),
                            QStringLiteral("That match key is assigned to ") + holder->matchName +
                                QStringLiteral(". Do you want to merge it with the Profile Relative?"),
                            QStringLiteral("If yes, then the match key will be reassigned and the duplicate Relative "
                                           "with all of its associated data deleted.")))
        return false;
      // The keys are moved before the other relative is deleted, and a failed move stops here.
      // Deleting first would remove the holder while the key rows still pointed to it.
      if (!ProfilePageData::MoveKeyRows(holder->rowIds, RelativeId)) return false;
      RelativeMethods::DeleteRelative(holder->relativeId, true);
    }
  } else if (RelativeId == -1) {
    QString error;
    const qint64 created = ProfilePageData::CreateProfileRelative(Current(), NameToStore(), key, source, &error);
    if (created < 0) {
      Utilities::ShowMsg(Owner(), QStringLiteral("The profile's relative was not created"), error);
      return false;
    }
    RelativeId = created;
  }

  // RelativeId is set on every path that gets here: adopted, unchanged, merged into or just
  // created. A free key for a profile that already has a relative comes straight to this point
  // without entering a branch above.
  AddMatchKeys(RelativeId, source, key);
  LoadProfileKeys();
  // Emptying the field and resetting the source means that a second press of the save button does
  // not submit the same key again; SaveKey then returns early because the list has a row.
  profileKey_->setText(QString());
  sourceList_->setCurrentIndex(0);
  // Only the key list is read again: the fields typed into the form are
  // saved by the same press of the button.
  relativeKey_->setText(QString::number(RelativeId));
  return true;
}

void ProfileControl::AddMatchKeys(qint64 relativeId, int source, const QString& key) {
  ProfilePageData::AddMatchKeys(relativeId, source, key);
}

// Rebuilds the key list for RelativeId. Each row's tag is the id of the key record, which is what
// RemoveKey expects; the key text in the second column is the privatized form and not fit for
// lookups.
void ProfileControl::LoadProfileKeys() {
  profileKeyList_->DeleteAllRows();
  for (const ProfilePageData::KitKey& k : ProfilePageData::ProfileKeys(RelativeId)) {
    const int row = profileKeyList_->AddRow(
        {SourceMethods::ToSourceName(k.source), Utilities::ToPrivatizedName(k.key), QString::number(k.source)});
    profileKeyList_->SetRowTag(row, k.id);
  }
}

bool ProfileControl::ProfileKeyList_ConstructContextualMenu(QMenu& base, int, int) {
  // Both commands need a selected key, so without a selection no items are added.
  if (profileKeyList_->ListIndex() < 0) return false;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Copy Key"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  ui::ListBox::AddMenuItem(base, QStringLiteral("Remove Key"));
  return true;
}

bool ProfileControl::ProfileKeyList_ContextualMenuAction(QAction* item) {
  const int row = profileKeyList_->ListIndex();
  if (!item || row < 0) return false;
  if (item->text() == QLatin1String("Remove Key")) {
    // Taken up again on the same row once a lent connection is back.
    const qint64 key = profileKeyList_->RowTag(row).toLongLong();
    // The key's record id is captured rather than its row number, since the list may have been
    // rebuilt by the time the action runs. The check comes before the wait cursor is set, so the
    // early return leaves no wait cursor behind.
    if (ui::TaskStatus::RefusedOrPutOff(this, [this, key] { RemoveKey(key); })) return true;
  }
  MainHooks& main = App().Main();
  main.SetWaitCursor(true);
  if (item->text() == QLatin1String("Copy Key")) {
    // Copies the cell as displayed, so the clipboard gets the privatized form of the key when that
    // is what the list shows.
    Utilities::ToClipboard(profileKeyList_->Cell(row, 1));
  } else if (item->text() == QLatin1String("Remove Key")) {
    RemoveKey(profileKeyList_->RowTag(row).toLongLong());
  }
  main.SetWaitCursor(false);
  return true;
}

void ProfileControl::RemoveKey(qint64 key) {
  ProfilePageData::RemoveKey(key);
  LoadProfileKeys();
}

bool ProfileControl::ProfileKeyList_CellTextPaint(ui::CellGraphics& g, int row, int, int, int) {
  if (!Current() || !profileKeyList_->IsRow(row)) return false;
  // Column 2 is the zero-width column with the source number. The method sets only the colour and
  // returns false, as it draws no text itself.
  g.ForeColor = SourceMethods::toSourceColor(profileKeyList_->Cell(row, 2).toInt());
  return false;
}

bool ProfileControl::ProfileKeyList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!profileKeyList_->IsRow(row)) return false;
  Utilities::PaintBackground(*profileKeyList_, row, g);
  g.FillRect(0, 0, g.Width(), g.Height());
  return true;
}

// ---- The profile list

bool ProfileControl::ProfileListbox_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!profileListbox_->IsRow(row)) return false;
  Utilities::PaintBackground(*profileListbox_, row, g);
  return true;
}

bool ProfileControl::ProfileListbox_CellTextPaint(ui::CellGraphics& g, int, int, int, int) {
  g.ForeColor = App().ColorBlack;
  return false;
}

// Runs when the selection changes. If no profile was loaded and the form is disabled, the focus
// call has no effect, because Qt does not give focus to a disabled widget.
void ProfileControl::ProfileListbox_Change() {
  LoadProfile();
  pComments_->setFocus();
}

// Makes the row's profile the program's current one, whereas a plain selection only loads it into
// the form.
void ProfileControl::ProfileListbox_DoubleClick() {
  const int row = profileListbox_->ListIndex();
  if (row < 0 || row > profileListbox_->LastIndex()) return;
  App().Main().SetProfile(profileListbox_->RowTag(row).toLongLong());
}

// Offers only "Add Profile" when nothing is selected or the click is below the rows. The clicked
// row decides just whether the other items appear; the commands themselves work on the selected
// row.
bool ProfileControl::ProfileListbox_ConstructContextualMenu(QMenu& base, int x, int y) {
  ui::ListBox::AddMenuItem(base, QStringLiteral("Add Profile"));
  if (profileListbox_->ListIndex() < 0) return true;
  const int row = profileListbox_->RowAt(x, y);
  if (row < 0) return true;
  // The captions double as command names. ProfileListCommand compares them letter by letter, so a
  // caption changed here must be changed there too.
  for (const char* caption :
       {"Go to Profile Relative", "-", "Move Profile to Top", "Move Profile Up", "-", "Move Profile Down",
        "Move Profile to Bottom", "-", "Link Segments to Profile", "Delete Profile"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(caption));
  return true;
}

bool ProfileControl::ProfileListbox_ContextualMenuAction(QAction* item) {
  if (item) ProfileListCommand(item->text());
  return true;
}

// Carries out a menu command given by its caption; an unknown caption does nothing.
void ProfileControl::ProfileListCommand(const QString& text) {
  const int selected = profileListbox_->ListIndex();
  // Lists the commands that change the database. A new writing command has to be added here, or it
  // would run without the check for a busy connection. A new "Move Profile" caption is covered by
  // its prefix.
  const bool writes = text.startsWith(QLatin1String("Move Profile")) || text == QLatin1String("Add Profile") ||
                      text == QLatin1String("Delete Profile") || text == QLatin1String("Link Segments to Profile");
  // The repeated call goes through the whole method again and so reads the selection at that time,
  // not the one from the first call.
  if (writes && ui::TaskStatus::RefusedOrPutOff(this, [this, text] { ProfileListCommand(text); })) return;
  if (text == QLatin1String("Move Profile to Top")) {
    MoveProfile(0);
  } else if (text == QLatin1String("Move Profile Up")) {
    // May be -1 for the top row, just as moving down or to the bottom may give a position past the
    // end; MoveProfile brings these into range.
    MoveProfile(selected - 1);
  } else if (text == QLatin1String("Move Profile Down")) {
    MoveProfile(selected + 1);
  } else if (text == QLatin1String("Move Profile to Bottom")) {
    MoveProfile(profileListbox_->RowCount());
  } else if (text == QLatin1String("Add Profile")) {
    AddProfile();
  } else if (text == QLatin1String("Delete Profile")) {
    DeleteProfile();
  } else if (text == QLatin1String("Go to Profile Relative")) {
    // The main window shows the relative page, then the relative on it.
    if (GoToRelative) GoToRelative(RelativeId);
  } else if (text == QLatin1String("Link Segments to Profile")) {
    LinkProfileSegments();
  }
}

// Prepares the form for a new profile. ClearForm has to come first, because it disables the box
// that is enabled below.
void ProfileControl::AddProfile() {
  ClearForm();
  // With -1 here a save is treated as a new profile, and LoadProfileList finds no row to reselect.
  ProfileId = -1;
  loadedProfileId_ = -1;
  editProfileBox_->setEnabled(true);
  lblProfile_->setText(QStringLiteral("Add Profile"));
  SourceMethods::LoadSources(sourceList_, false);
  sourceList_->setEnabled(true);
  profileKey_->setEnabled(true);
  // Focus is set again because resetting or refilling the source list may have moved it to the key
  // field.
  profileName_->setFocus();
}

// Moves the selected row to the given position, counted in the finished list, then stores the
// order of all rows. Afterwards no row is selected.
void ProfileControl::MoveProfile(int position) {
  const int selected = profileListbox_->ListIndex();
  if (selected < 0) return;
  const int count = profileListbox_->RowCount();
  // With four rows, position 4 becomes 3 and -1 becomes 0. The selection check above guarantees at
  // least one row, so the upper bound is not below the lower one, which std::clamp requires.
  position = std::clamp(position, 0, count - 1);
  const QVariant tag = profileListbox_->RowTag(selected);
  const QString text = profileListbox_->Cell(selected, 0);
  // Rearranging the rows must not load a profile into the form.
  auto change = std::move(profileListbox_->Change);
  profileListbox_->Change = nullptr;
  // Removing before inserting makes the position come out right in both directions. For A, B, C,
  // D, moving B from 1 to 2 gives A, C, D and then A, C, B, D.
  profileListbox_->RemoveRow(selected);
  profileListbox_->InsertRow(position, {text});
  profileListbox_->SetRowTag(position, tag);
  profileListbox_->SetListIndex(-1);
  // Put back before anything else can return, since without the handler later selections would no
  // longer load a profile.
  profileListbox_->Change = std::move(change);
  std::vector<qint64> ids;
  // The ids are collected in their new row order, and that order is what gets stored.
  for (int r = 0; r < profileListbox_->RowCount(); ++r) ids.push_back(profileListbox_->RowTag(r).toLongLong());
  if (!ProfilePageData::RenumberProfiles(ids)) return;
  App().Main().LoadProfileNames();
}

void ProfileControl::DeleteProfile() {
  const int row = profileListbox_->ListIndex();
  if (row < 0) return;
  if (!Utilities::YesNo(Owner(), QStringLiteral("Delete Profile?"),
                        QStringLiteral("Do you want to delete the profile and associated data for ") +
                            profileListbox_->Cell(row, 0) + QStringLiteral("?"),
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
    return;
  // Read before the deletion, which can rebuild the list and make the row number point to a
  // different profile.
  const qint64 id = profileListbox_->RowTag(row).toLongLong();
  // Deletes in one transaction and reloads the selector (and, through the
  // main window, this list).
  MainHooks& main = App().Main();
  // Another profile is chosen only if the deleted one was current; otherwise the current profile
  // stays.
  if (ProfileMethods::DeleteProfile(id, Current()) == ProfileMethods::Deletion::CurrentDeleted) {
    // The first remaining profile takes the deleted one's place, or none.
    if (ProfileSelection::ProfileNames().empty()) {
      main.ClearCurrentProfile();
    } else {
      main.SelectFirstProfile();
    }
  }
  main.SetStatus(Version::LegalNotice());  // the resting text, not a blank line
  LoadProfileList();
  // The reload may have selected a row again, so the form is cleared once more and the page ends
  // with no profile open for editing.
  ClearForm();
}

// ---- Form events

void ProfileControl::pComments_GotFocus() { App().Main().SetStatus(kCommentsHelp); }
void ProfileControl::Initials_GotFocus() { App().Main().SetStatus(kInitialsHelp); }
void ProfileControl::ProfileName_GotFocus() { App().Main().SetStatus(kNameHelp); }
void ProfileControl::ProfileKey_GotFocus() { App().Main().SetStatus(kKeyHelp); }

// Ties the save button to a non-empty name. ClearForm also calls this directly, because setText
// emits no signal when the text stays the same.
void ProfileControl::ProfileName_TextChange() { btnSave_->setEnabled(!profileName_->text().isEmpty()); }

void ProfileControl::SourceList_Change() { profileKey_->setFocus(); }

// Saves the whole form: checks the fields, settles the key and relative, writes the profile row
// and refreshes the list and the main window's names. The coordinates are not used, so the
// repeated call can pass zeros.
void ProfileControl::btnSave_MouseUp(int, int) {
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnSave_MouseUp(0, 0); })) return;
  // Tested again although the button is disabled for an empty name, since a put-off call may run
  // after the form has been cleared.
  if (profileName_->text().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Profile Name is blank"));
    return;
  }
  if (initials_->text().isEmpty()) {
    Utilities::ShowMsg(Owner(), QStringLiteral("Profile short name is blank"));
    return;
  }
  // A false result ends the save before the profile row is written; SaveKey has already told the
  // user of missing input or a refused key.
  if (!SaveKey()) return;
  SaveProfile();
  // Shows a changed name in the list. This also clears the form, so it must come after the fields
  // have been saved.
  LoadProfileList();
  MainHooks& main = App().Main();
  main.LoadProfileNames();
  sourceList_->setEnabled(true);
  profileKey_->setEnabled(true);
  // When no profile is current yet, such as after adding the first one, the profile just saved
  // becomes current. Otherwise saving does not switch profiles.
  if (!Current() || Current()->Id < 0) main.SetProfile(ProfileId);
}
