/*
 * Edits a relative's e-mail addresses and two links, one shared by all profiles and one for the
 * current profile, both stored per source. Each link has a text field, a source pop-up, a changed
 * flag and the code of the source last taken over. Choosing another source first stores a pending
 * edit under that last code and then reads the new source's link, an order that must stay.
 * IgnoreSelection marks selections made while showing a link, which must not store anything.
 * LoadSources has to fill the pop-ups before LoadRelativeLinks, since a link is shown only if its
 * source has a row.
 */
#include "pages/links/LinkControl.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Sources.h"
#include "core/UserOptions.h"
#include "model/LinkMethods.h"
#include "model/RelativeMethods.h"
#include "model/RelativePageData.h"
#include "model/SearchMethods.h"
#include "model/SourceMethods.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/Navigation.h"
#include "ui/ResizeMyControls.h"
#include "ui/SourcePopups.h"
#include "ui/TaskStatus.h"

namespace {

const ui::TextLook kHeading{.bold = true, .align = Qt::AlignCenter};

// Keeps "no source" apart from source 0. A row without data would convert to 0, which is the code
// listed as "Other", so a link could be stored under a source that nobody chose.
std::optional<qint64> SelectedTag(const QComboBox* popup) {
  const int index = popup->currentIndex();
  if (index < 0 || index >= popup->count()) return std::nullopt;
  const QVariant tag = popup->itemData(index);
  if (!tag.isValid()) return std::nullopt;  // the design row
  return tag.toLongLong();
}

QLineEdit* AddLinkField(QWidget* panel, const QString& name, const QRect& rect, const QString& hint) {
  auto* field = ui::Add<QLineEdit>(panel, panel, name, rect);
  field->setFont(ui::SystemFont());
  field->setPlaceholderText(hint);
  return field;
}

QComboBox* AddSourcePopup(QWidget* panel, const QString& name, const QRect& rect, const QString& tip) {
  auto* popup = ui::Add<QComboBox>(panel, panel, name, rect);
  popup->setFont(ui::SystemFont());
  popup->setToolTip(tip);
  ui::RegisterSourcePopup(popup);
  return popup;
}

}  // namespace

// The page may be null: the e-mail methods that use page_ test it first.
LinkControl::LinkControl(QWidget* parent, RelativeContainer* page)
    : PageContainer(parent, {.design = {500, 155}}), page_(page) {
  setObjectName(QStringLiteral("LinkControl"));
  resize(500, 155);
  setFont(ui::SystemFont());
  RelativeName7 = ui::AddLabel(this, this, QStringLiteral("RelativeName7"), {10, 9, 350, 20},
                               QStringLiteral("Associated Email Addresses"), kHeading);
  Email = ui::AddTextField(this, this, QStringLiteral("Email"), {9, 30, 351, 22},
                           QStringLiteral("Contact's Email Addresses"),
                           QStringLiteral("Enter email addresses separated by a semicolon"));
  Email->setFont(ui::SystemFont());
  btnEmail = ui::AddButton(this, this, QStringLiteral("btnEmail"), {372, 30, 120, 22}, QStringLiteral("Send Email"),
                           QStringLiteral("Copy form letter to clipboard and send if email addresses present."));

  RelativeName6 = ui::AddLabel(this, this, QStringLiteral("RelativeName6"), {9, 56, 351, 20},
                               QStringLiteral("Links Available to All Profiles"), kHeading);
  RelativeName8 =
      ui::AddLabel(this, this, QStringLiteral("RelativeName8"), {364, 56, 83, 20}, QStringLiteral("Source"), kHeading);
  FamilyTree = AddLinkField(this, QStringLiteral("FamilyTree"), {9, 77, 350, 22},
                            QStringLiteral("Link to non-profile specific data like Relative's Family Tree"));
  FTSourceList = AddSourcePopup(this, QStringLiteral("FTSourceList"), {372, 77, 83, 22},
                                QStringLiteral("Select the source of the family tree"));
  btnFamilyTree = ui::AddButton(this, this, QStringLiteral("btnFamilyTree"), {459, 77, 33, 22}, QStringLiteral("Go"),
                                QStringLiteral("Open family tree in browser"));

  RelativeName5 = ui::AddLabel(this, this, QStringLiteral("RelativeName5"), {9, 103, 350, 20},
                               QStringLiteral("Links Specific to the Current Profile"), kHeading);
  RelativeName9 =
      ui::AddLabel(this, this, QStringLiteral("RelativeName9"), {364, 103, 83, 20}, QStringLiteral("Source"), kHeading);
  TestingProfile = AddLinkField(this, QStringLiteral("TestingProfile"), {10, 124, 350, 22},
                                QStringLiteral("Link to Profile Specific data like Relative's DNA Profile Page"));
  ProfileSourceList = AddSourcePopup(this, QStringLiteral("ProfileSourceList"), {372, 124, 83, 22},
                                     QStringLiteral("Select the source of the DNA Profile page"));
  // Having no data, this row yields no tag, so saving, deleting and opening do nothing while it is
  // selected. It is added before the signal is connected and runs no handler.
  ProfileSourceList->addItem(QStringLiteral("Profile"));  // the design row, no source
  btnProfile = ui::AddButton(this, this, QStringLiteral("btnProfile"), {459, 124, 33, 22}, QStringLiteral("Go"),
                             QStringLiteral("Open Source Profile Page"));

  connect(Email, &QLineEdit::textChanged, this, [this] {
    if (Email_TextChange) Email_TextChange();
  });
  // textChanged also fires when code clears or fills the field. Code that shows a stored link
  // therefore resets the flag afterwards, or the link would count as an edit by the user.
  connect(FamilyTree, &QLineEdit::textChanged, this, [this] { FTChanged = true; });
  connect(TestingProfile, &QLineEdit::textChanged, this, [this] { ProfileLinkChanged = true; });
  connect(FTSourceList, &QComboBox::currentIndexChanged, this, [this] { FTSourceList_Change(); });
  connect(ProfileSourceList, &QComboBox::currentIndexChanged, this, [this] { ProfileSourceList_Change(); });
  btnEmail->MouseUp = [this](ui::CustomButton*, int, int) { btnEmail_MouseUp(); };
  btnFamilyTree->MouseUp = [this](ui::CustomButton*, int, int) { btnFamilyTree_MouseUp(); };
  btnProfile->MouseUp = [this](ui::CustomButton*, int, int) { btnProfile_MouseUp(); };
  // The cast gives the list one element type, since Email is declared with a type of its own.
  for (QLineEdit* field : {static_cast<QLineEdit*>(Email), FamilyTree, TestingProfile}) {
    field->installEventFilter(this);
    field->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(field, &QWidget::customContextMenuRequested, this,
            [this, field](const QPoint& at) { PopupMenu(field, field->mapToGlobal(at)); });
  }
}

bool LinkControl::eventFilter(QObject* watched, QEvent* e) {
  // Handled on release because the typed character is in the field by then, so the handlers can
  // work on the whole text. The event is passed on and not swallowed.
  if (e->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(e);
    const bool isReturn = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
    if (watched == Email) Email_KeyUp(key->text());
    else if (watched == FamilyTree) FamilyTree_KeyUp(key->text(), isReturn);
    else if (watched == TestingProfile) TestingProfile_KeyUp(key->text(), isReturn);
  }
  return PageContainer::eventFilter(watched, e);
}

// ================================================================ Loading

void LinkControl::LoadSources() {
  if (!App().isConnected) return;
  // Fills the pop-ups once. The tree pop-up is the one tested, because the profile pop-up holds
  // its design row from the start and would look filled.
  if (FTSourceList->count() > 0) return;
  const auto sources = SourceMethods::GetSources();
  {
    // The first item added to an empty pop-up becomes its selection and would run the change
    // handler on a half-filled list. The blockers end with this scope, so the selection made after
    // it is heard.
    const QSignalBlocker quietTree(FTSourceList);
    const QSignalBlocker quietProfile(ProfileSourceList);
    FTSourceList->clear();
    ProfileSourceList->clear();
    if (!sources) return;
    for (const auto& s : *sources) {
      // Code 4 gets no row in either pop-up, so SelectSource cannot find it and a link under that
      // code is not shown here.
      if (s->SourceCode == 4) continue;
      const QString name = s->SourceCode == 0 ? QStringLiteral("Other") : s->Name;
      FTSourceList->addItem(name, qint64(s->SourceCode));
      ProfileSourceList->addItem(name, qint64(s->SourceCode));
    }
    // Back to no selection, because row 0 is already current after filling. Selecting row 0 below
    // would otherwise be no change, send no signal and leave the last source codes unset.
    FTSourceList->setCurrentIndex(-1);
    ProfileSourceList->setCurrentIndex(-1);
  }
  // An ordinary selection: the change handlers take the first source over.
  if (FTSourceList->count() > 0) FTSourceList->setCurrentIndex(0);
  if (ProfileSourceList->count() > 0) ProfileSourceList->setCurrentIndex(0);
}

// Shows the links of another relative. An edit still pending for the previous one is dropped, not
// stored, so a caller that wants to keep it has to save it first.
void LinkControl::LoadRelativeLinks(qint64 relativeId) {
  RelativeId = relativeId;
  // The field shows a substitute in privacy mode; an edit could not be stored.
  Email->setReadOnly(App().Privatize);
  FamilyTree->clear();
  TestingProfile->clear();
  if (RowSetPtr tree = RelativeMethods::ToRelativeLinks(relativeId, -1, -1); tree && !tree->IsEmpty()) {
    // Starts with the source of the first row and prefers the first row whose link begins with
    // "http" in any case. With source 2 holding "ab12" and source 3 holding a link that begins
    // "HTTPS", 3 is chosen. If both hold plain keys, it stays 2.
    qint64 chosen = tree->At(0, QStringLiteral("DataSource")).IntegerValue();
    for (int r = 0; r < tree->RowCount(); ++r) {
      if (tree->At(r, QStringLiteral("TheURL")).StringValue().toLower().startsWith(QLatin1String("http"))) {
        chosen = tree->At(r, QStringLiteral("DataSource")).IntegerValue();
        break;
      }
    }
    SetFTLink(chosen, RelativeId);
  }
  // Has to follow the clear and the fill above, because both set the flag through textChanged.
  FTChanged = false;
  // Without a current profile the profile field stays empty. The first row returned decides the
  // source here, with no preference for web addresses.
  if (const auto profile = Current()) {
    RowSetPtr links = RelativeMethods::ToRelativeLinks(relativeId, profile->Id, -1);
    if (links && !links->IsEmpty())
      SetProfileLink(links->At(0, QStringLiteral("DataSource")).IntegerValue(), RelativeId, profile->Id);
  }
  ProfileLinkChanged = false;
}

void LinkControl::ClearLinkControl() {
  // With -1 the change handlers only take over a new source and store nothing. The pop-ups keep
  // their selection, and the flags are reset last because clearing the fields sets them.
  RelativeId = -1;
  Email->clear();
  FamilyTree->clear();
  TestingProfile->clear();
  Email->setReadOnly(App().Privatize);
  FTChanged = false;
  ProfileLinkChanged = false;
}

namespace {
// Selects the source's row of the pop-up, its change event running with
// ignore set; false when no row has the source.
bool SelectSource(QComboBox* popup, bool& ignore, qint64 source) {
  for (int row = 0; row < popup->count(); ++row) {
    const QVariant tag = popup->itemData(row);
    // A row without data is skipped explicitly, since it would convert to 0 and pass for source 0.
    if (!tag.isValid() || tag.toLongLong() != source) continue;
    // The caller passes its IgnoreSelection by reference. The change handler runs inside
    // setCurrentIndex, sees the flag, takes over the source code and returns before the flag is
    // cleared again.
    ignore = true;
    popup->setCurrentIndex(row);
    ignore = false;
    return true;
  }
  return false;
}

// Shows the stored link and selects its source's row.
void ShowLink(QLineEdit* field, QComboBox* popup, bool& ignore, qint64 source, const std::optional<QString>& stored) {
  // With no stored link the pop-up is not moved, and with no row for the source the field stays as
  // the caller cleared it. Only when both exist does the text appear, under its own source.
  if (!stored || !SelectSource(popup, ignore, source)) return;
  field->setEnabled(true);
  field->setText(*stored);
}
}  // namespace

// Tells a change handler whether to stop: true means that the change will run again later or was
// refused, false that it may go on now.
bool LinkControl::PutOffChange(QComboBox* popup, bool changed, qint64 last, std::function<void()> again) {
  // The pending edit is stored and the new source's link read once a lent
  // connection is back.
  if (App().Project().IsLent()) {
    // The two names keep a waiting tree change and a waiting profile change apart, so that one
    // does not take the place of the other.
    AfterLoan(this, std::move(again), popup == FTSourceList ? "TreeSource" : "ProfileSource");
    return true;
  }
  if (changed && ui::TaskStatus::PutOffForCommit(this, again)) return true;
  // A refusal matters only for an edit that could be stored. With no edit, no earlier source or a
  // read-only project, the change goes on without asking whether other work holds the project.
  if (!changed || last < 0 || App().ReadOnly || !ui::TaskStatus::RefuseWhileHeld()) return false;
  // Refused while other work holds the project: the edit stays, under the
  // source it was typed for.
  SelectSource(popup, IgnoreSelection, last);
  return true;
}

void LinkControl::SetFTLink(qint64 source, qint64 relativeId) {
  if (IgnoreSelection) return;
  // Cleared first, so a source without a stored link shows an empty field and not the link of the
  // source before it. The profile id of -1 in the next call marks the link as one for all
  // profiles.
  FamilyTree->clear();
  ShowLink(FamilyTree, FTSourceList, IgnoreSelection, source, LinkMethods::StoredLink(relativeId, -1, source));
}

void LinkControl::SetProfileLink(qint64 source, qint64 relativeId, qint64 profileId) {
  if (IgnoreSelection) return;
  TestingProfile->clear();
  ShowLink(TestingProfile, ProfileSourceList, IgnoreSelection, source,
           LinkMethods::StoredLink(relativeId, profileId, source));
}

// ============================================================ Tree link

void LinkControl::FTSourceList_Change() {
  const std::optional<qint64> tag = SelectedTag(FTSourceList);
  if (!tag) return;
  // A selection made by code, or while no relative is shown, is only taken
  // over: a later edit is then stored under the source the field shows.
  if (IgnoreSelection || RelativeId == -1) {
    LastFTCode = *tag;
    return;
  }
  if (PutOffChange(FTSourceList, FTChanged, LastFTCode, [this] { FTSourceList_Change(); })) return;
  // The read-only test stands last, so the user hears of it only when there is an edit to lose.
  // After typing under source 1 and choosing source 3, the text is stored under 1 here, before the
  // next step clears the field and shows the link of 3.
  if (FTChanged && LastFTCode >= 0 && !App().RefuseWhenReadOnly())
    LinkMethods::StoreTreeLink(RelativeId, LastFTCode, FamilyTree->text());
  SetFTLink(*tag, RelativeId);
  // Follows SetFTLink, whose changes to the field set the flag again.
  FTChanged = false;
  LastFTCode = *tag;
}

// Stores the field under the selected source. False means that the edit was not stored: the
// project is read-only, the save was put off or it failed. True also covers the cases with nothing
// to store, namely no source or a blank field.
bool LinkControl::SaveTreeLink(bool report) {
  const std::optional<qint64> tag = SelectedTag(FTSourceList);
  if (!tag) return true;
  if (App().RefuseWhenReadOnly()) {
    FTChanged = false;  // said once; not offered again at every step
    return false;
  }
  // While other work holds the project the edit stays pending.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this, report] { SaveTreeLink(report); })) return false;
  bool stored = false;
  // A blank field is not written and does not remove a stored link, which is left to the delete
  // command. The pending edit just ends, without a status message.
  if (!FamilyTree->text().trimmed().isEmpty()) {
    stored = LinkMethods::StoreTreeLink(RelativeId, *tag, FamilyTree->text());
    if (!stored) return false;  // reported; the edit stays pending
  }
  FTChanged = false;
  if (report && stored)
    App().Main().SetStatus(QStringLiteral("FamilyTree for ") + FTSourceList->currentText() + QStringLiteral(" saved"));
  return true;
}

void LinkControl::btnFamilyTree_MouseUp() {
  const QString text = FamilyTree->text();
  // A 23andMe key opens that relative's profile page; anything else opens
  // only when it is a web address.
  if (FTSourceList->currentText().compare(QLatin1String("23andMe"), Qt::CaseInsensitive) == 0 &&
      !text.contains(QLatin1String("http"), Qt::CaseInsensitive))
    ui::OpenURL(RelativeMethods::GetURL(Current(), QStringLiteral("23"), text));
  else ui::OpenURL(text);
}

void LinkControl::FamilyTree_KeyUp(const QString& key, bool isReturn) {
  // Any key released in the field counts as an edit, even one that leaves the text alone.
  FTChanged = true;
  // The text is cleaned only when a quote was just typed. Doing it at every key would move the
  // cursor to the end each time, because setText does that.
  if (key.startsWith(QLatin1Char('"'))) FamilyTree->setText(StringFunctions::NoDoubleQuote(FamilyTree->text()));
  if (isReturn) SaveTreeLink(true);
}

bool LinkControl::FamilyTree_ConstructContextualMenu(QMenu& base) {
  // The captions are also the command names that FamilyTree_ContextualMenuAction compares, so both
  // places have to change together.
  for (const char* item : {"Save Family Tree Link", "Delete Family Tree Link", "-", "Copy", "Paste"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(item));
  return true;
}

bool LinkControl::FamilyTree_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Save Family Tree Link")) {
    SaveTreeLink(true);
  } else if (item == QLatin1String("Delete Family Tree Link")) {
    if (ui::TaskStatus::RefusedOrPutOff(this, [this, item] { FamilyTree_ContextualMenuAction(item); })) return false;
    // Read after the check above, so a delete that was put off applies to the source selected when
    // it runs.
    const std::optional<qint64> tag = SelectedTag(FTSourceList);
    // Any result other than Deleted leaves the text and its changed flag as they are.
    if (!tag || LinkMethods::DeleteTreeLink(RelativeId, *tag) != LinkMethods::DeleteResult::Deleted) return false;
    FamilyTree->clear();
    FTChanged = false;
  } else if (item == QLatin1String("Copy")) {
    Utilities::ToClipboard(FamilyTree->text());
  } else if (item == QLatin1String("Paste")) {
    PasteInto(FamilyTree);
  }
  return true;
}

// ========================================================= Profile link

void LinkControl::ProfileSourceList_Change() {
  const std::optional<qint64> tag = SelectedTag(ProfileSourceList);
  if (!tag) return;
  const auto profile = Current();
  // As with the tree link, the source is only taken over when nothing can be stored, and here a
  // missing profile is one more such case.
  if (IgnoreSelection || RelativeId == -1 || !profile) {
    LastProfileCode = *tag;
    return;
  }
  if (PutOffChange(ProfileSourceList, ProfileLinkChanged, LastProfileCode, [this] { ProfileSourceList_Change(); }))
    return;
  if (ProfileLinkChanged && LastProfileCode >= 0 && !App().RefuseWhenReadOnly()) {
    const QString text = TestingProfile->text();
    // The last argument tells UpdateProfileLink that the field is empty. Blanks are not trimmed,
    // so a field holding one space counts as text.
    RelativeMethods::UpdateProfileLink(RelativeId, profile->Id, LastProfileCode, text, text.isEmpty());
  }
  // Comes after the update because it replaces the text of the field, and the flag is reset only
  // after that.
  SetProfileLink(*tag, RelativeId, profile->Id);
  ProfileLinkChanged = false;
  LastProfileCode = *tag;
}

// Works like SaveTreeLink but also needs a profile; without one there is nothing to store and it
// returns true. An empty field is not skipped here: it goes to UpdateProfileLink with the empty
// mark set.
bool LinkControl::SaveProfileLink(bool report) {
  const std::optional<qint64> tag = SelectedTag(ProfileSourceList);
  const auto profile = Current();
  if (!tag || !profile) return true;
  if (App().RefuseWhenReadOnly()) {
    ProfileLinkChanged = false;
    return false;
  }
  if (ui::TaskStatus::RefusedOrPutOff(this, [this, report] { SaveProfileLink(report); })) return false;
  // Read only once the save can go ahead, so a save that was put off stores the text that stands
  // in the field by then.
  const QString text = TestingProfile->text();
  if (!RelativeMethods::UpdateProfileLink(RelativeId, profile->Id, *tag, text, text.isEmpty())) return false;
  ProfileLinkChanged = false;
  if (report)
    App().Main().SetStatus(QStringLiteral("DNA Profile link for ") + ProfileSourceList->currentText() +
                           QStringLiteral(" saved"));
  return true;
}

void LinkControl::btnProfile_MouseUp() {
  const std::optional<qint64> tag = SelectedTag(ProfileSourceList);
  if (!tag) return;
  // The field may hold a bare key, so GetURL gets the short name of the source and the current
  // profile along with it to make the address.
  ui::OpenURL(RelativeMethods::GetURL(Current(), SourceMethods::ToSourceShortName(static_cast<int>(*tag)),
                                      TestingProfile->text()));
}

void LinkControl::TestingProfile_KeyUp(const QString& key, bool isReturn) {
  ProfileLinkChanged = true;
  if (key.startsWith(QLatin1Char('"'))) TestingProfile->setText(StringFunctions::NoDoubleQuote(TestingProfile->text()));
  if (isReturn) SaveProfileLink(true);
}

bool LinkControl::TestingProfile_ConstructContextualMenu(QMenu& base) {
  for (const char* item : {"Save DNA Profile Link", "Delete DNA Profile Link", "-", "Copy", "Paste"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(item));
  return true;
}

bool LinkControl::TestingProfile_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Save DNA Profile Link")) {
    SaveProfileLink(true);
  } else if (item == QLatin1String("Delete DNA Profile Link")) {
    if (ui::TaskStatus::RefusedOrPutOff(this, [this, item] { TestingProfile_ContextualMenuAction(item); }))
      return false;
    const std::optional<qint64> tag = SelectedTag(ProfileSourceList);
    const auto profile = Current();
    // The field is cleared only after a confirmed deletion. Otherwise the text stays, and the
    // method still returns true.
    if (tag && profile &&
        LinkMethods::DeleteProfileLink(RelativeId, profile->Id, *tag) == LinkMethods::DeleteResult::Deleted) {
      TestingProfile->clear();
      ProfileLinkChanged = false;
    }
  } else if (item == QLatin1String("Copy")) {
    Utilities::ToClipboard(TestingProfile->text());
  } else if (item == QLatin1String("Paste")) {
    PasteInto(TestingProfile);
  }
  return true;
}

// ============================================================== E-mail

QString LinkControl::ContactEmail() const {
  // In privacy mode the field shows a substitute, so the addresses come from the stored record.
  // With no relative loaded there is no record to read, and the field's text is used.
  if (App().Privatize && RelativeId >= 0)
    return RelativeMethods::ToRelativeField(RelativeId, QStringLiteral("ContactEmail"));
  return Email->text();
}

QString LinkControl::CreateFormLetter() const {
  const RelativeContainer* page = page_;
  const UserOptions* o = App().Options.get();
  // Without options there is no letter. Without a page the letter is still made, with contact and
  // relative name left empty.
  if (!o) return QString();
  return LinkMethods::CreateFormLetter(page ? page->Contact->text() : QString(),
                                       page ? page->RelativeName->text() : QString(), o->myFormLetter, o->myName,
                                       o->myEmail);
}

void LinkControl::btnEmail_MouseUp() {
  const QString letter = LinkMethods::LetterLines(CreateFormLetter());
  // The letter goes to the clipboard before the addresses are looked at, so the user can paste it
  // elsewhere even when no mail is opened.
  Utilities::ToClipboard(letter);
  RelativeContainer* page = page_;
  const QString addresses = ContactEmail();
  // The relative is marked as mailed only when a mail was opened: an empty
  // field, or one with an address that is refused, opens none.
  if (addresses.isEmpty()) return;
  const QString refused = LinkMethods::RefusedMailAddress(addresses);
  if (!refused.isEmpty()) {
    Utilities::ShowMsg(App().Main().Window(),
                       QStringLiteral("Email not sent: \"%1\" is not a usable email address").arg(refused));
    return;
  }
  if (!ui::OpenMail(addresses, QStringLiteral("DNA Match with ") + (page ? page->RelativeName->text() : QString()),
                    letter)) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Email not sent: no mail program could be opened"));
    return;
  }
  if (!page) return;
  // Reached only after the mail program has opened. The status and date are changed by code, so
  // didDataChange is set here to tell the page that it has something new.
  page->SetStatus(1);
  page->StatusDate->setText(RelativePageData::TodaySql());
  page->didDataChange = true;
}

void LinkControl::SearchEmail(const QString& text) {
  RelativeContainer* page = page_;
  if (!page) return;
  // The results and the merge form are emptied before the search, so a search without a hit, or
  // without a current profile, leaves them empty and not filled with old rows.
  page->RelativeList->DeleteAllRows();
  page->MergeRelatives->ResetMergeForm();
  page->MergeRelatives->MergeFromList->DeleteAllRows();
  std::vector<qint64> none;
  const std::vector<qint64> ids = SearchMethods::SearchTermResults(
      Current(), QStringLiteral("ContactEmail"), SearchMethods::NonEmptyTerms(text), false, none, false);
  const auto profile = Current();
  if (!profile || ids.empty()) return;
  for (const RelativePageData::ResultRow& r : RelativePageData::SearchResultRows(ids, false, profile->Id))
    page->Results().AddRelativeListRow(r, false);
  page->RelativeList->SetColumnSortDirection(0, Qt::AscendingOrder);
  page->RelativeList->SetSortedColumn(0);
  page->RelativeList->Sort();
}

void LinkControl::Email_KeyUp(const QString& key) {
  // No changed flag is kept for this field. Its changes are reported through Email_TextChange,
  // which also runs for this setText.
  if (key.startsWith(QLatin1Char('"'))) Email->setText(StringFunctions::NoDoubleQuote(Email->text()));
}

bool LinkControl::Email_ConstructContextualMenu(QMenu& base) {
  for (const char* item : {"Search", "-", "Copy", "Paste"}) ui::ListBox::AddMenuItem(base, QString::fromLatin1(item));
  return true;
}

bool LinkControl::Email_ContextualMenuAction(const QString& item) {
  // Search uses the real addresses even in privacy mode, while Copy takes what the field shows.
  // Paste has to test for read-only itself, because that setting stops only typing and setText
  // would still replace the text.
  if (item == QLatin1String("Search")) SearchEmail(ContactEmail());
  else if (item == QLatin1String("Copy")) Utilities::ToClipboard(Email->text());
  else if (item == QLatin1String("Paste") && !Email->isReadOnly()) PasteInto(Email);
  return true;
}

// ================================================================ Menus

bool LinkControl::PasteInto(QLineEdit* field) {
  // The data belongs to the clipboard and must not be deleted here. Without text on it the field
  // is left alone.
  const QMimeData* data = QApplication::clipboard()->mimeData();
  if (!data || !data->hasText()) return false;
  // Replaces the whole field, not just the selected part. The change signal sets the changed flag
  // of a link field, so a pasted link is pending until it is saved.
  field->setText(data->text());
  return true;
}

void LinkControl::PopupMenu(QWidget* field, const QPoint& global) {
  QMenu menu;
  bool shown = false;
  if (field == Email) shown = Email_ConstructContextualMenu(menu);
  else if (field == FamilyTree) shown = FamilyTree_ConstructContextualMenu(menu);
  else if (field == TestingProfile) shown = TestingProfile_ConstructContextualMenu(menu);
  if (!shown) return;
  // Waits until the menu closes and gives null when the user picked nothing.
  QAction* chosen = menu.exec(global);
  if (!chosen) return;
  // The action belongs to the menu, which is local to this method, so only its text is handed on
  // to the handlers.
  const QString item = chosen->text();
  if (field == Email) Email_ContextualMenuAction(item);
  else if (field == FamilyTree) FamilyTree_ContextualMenuAction(item);
  else if (field == TestingProfile) TestingProfile_ContextualMenuAction(item);
}
