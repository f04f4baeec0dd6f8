/*
 * Builds a dialog that replaces one text with another in a chosen kind of field, among the
 * relatives a search finds for it. A table ties the captions of the drop-down list to the field
 * names the search takes, and the chosen caption is mapped back through it. The button runs
 * SearchForIt(), which checks the text, checks for other work, asks the user, searches, replaces
 * and accepts, in that order, so no values are replaced before the user agrees. The page host
 * holds the found ids between the search and the replacement.
 */
#include "pages/search/ReplaceAllFound.h"

#include <QKeyEvent>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/SearchMethods.h"
#include "pages/PageContainer.h"
#include "pages/search/SearchRelatives.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

namespace {

struct ReplaceRow {
  const char* text;
  const char* field;  // null for the prompt and the separators
};
// The order here is the order in the drop-down list. A caption is more than display text: it is
// the key SearchFieldOf() looks up, and it is also passed to ReplaceAllValues(), so rewording one
// changes what that call receives. Captions with a field must stay unique, since the first match
// wins.
const ReplaceRow kRows[] = {
    {"Select Item to Change", nullptr},
    {"Relative Name", "RelativeName"},
    {"Relative Contact", "ContactName"},
    {"Relative Email", "ContactEmail"},
    {"Paternal Haplogroup", "PaternalHaplogroup"},
    {"Maternal Haplogroup", "MaternalHaplogroup"},
    {"Surname", "SurnameList"},
    {"Family Location", "FamilyLocations"},
    {"User Defined", "UserDefined"},
    {"-", nullptr},
    {"Ahnentafel Group", "AhnentafelGroups"},
    {"Ahnentafel Name", "Ahnentafel"},
    {"-", nullptr},
    {"Family Group", "FamilyGroup"},
    {"MRCA Note", "MRCANote"},
    {"-", nullptr},
    {"Research Notes", "RelativeNotes"},
    {"Segment Group Name", "GroupName"},
};

ui::CustomTextField* AddFindField(QWidget* window, const QString& name, const QRect& rect, const QString& hint) {
  auto* field = ui::AddTextField(window, window, name, rect, hint);
  field->setFont(ui::SystemFont());
  field->setStyleSheet(QStringLiteral("QLineEdit { background: #FBFBFB; border: 1px solid #808080; }"));
  return field;
}

}  // namespace

// Built once, on the first call, and kept for the life of the program, so the returned reference
// stays valid.
const QStringList& ReplaceAllFound::Rows() {
  static const QStringList rows = [] {
    QStringList r;
    for (const auto& row : kRows) r << QString::fromLatin1(row.text);
    return r;
  }();
  return rows;
}

// Matches the whole caption, case included: "Surname" gives "SurnameList". The prompt, a "-" and
// an unknown caption give an empty string, which SearchForIt() takes as nothing to search.
QString ReplaceAllFound::SearchFieldOf(const QString& rowText) {
  for (const auto& row : kRows)
    if (row.field && rowText == QLatin1String(row.text)) return QString::fromLatin1(row.field);
  return QString();
}

ReplaceAllFound::ReplaceAllFound(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("ReplaceAllFound"));
  SearchWindowLook::Setup(this, QStringLiteral("Replace All Found"), 365, 175, false);
  Label1 = ui::AddLabel(this, this, QStringLiteral("Label1"), {46, 9, 274, 20}, QStringLiteral("Find and Replace All"),
                        {.bold = true, .align = Qt::AlignCenter});
  btnSearchType = ui::Add<QComboBox>(this, this, QStringLiteral("btnSearchType"), {125, 58, 208, 22});
  btnSearchType->setFont(ui::SystemFont());
  btnSearchType->setToolTip(QStringLiteral("Select Type of Search"));
  // Takes the focus by a click only, so Tab passes over the list.
  btnSearchType->setFocusPolicy(Qt::ClickFocus);
  SearchText = AddFindField(this, QStringLiteral("SearchText"), {125, 85, 208, 22}, QStringLiteral("Find what"));
  btnClose = ui::AddButton(this, this, QStringLiteral("btnClose"), {181, 145, 80, 22}, QStringLiteral("Close"));
  btnSearch = ui::AddButton(this, this, QStringLiteral("btnSearch"), {273, 145, 80, 22}, QStringLiteral("Replace All"),
                            QStringLiteral("Search by Selected Criteria"));
  btnSearch->setToolTip(QStringLiteral("Search by Selected Criteria"));
  CurrentProfile = ui::AddCheckBox(this, this, QStringLiteral("CurrentProfile"), {15, 145, 154, 20},
                                   QStringLiteral("Current Profile Only"), QString(), true);
  CurrentProfile->setFont(ui::SystemFont());
  ReplaceText = AddFindField(this, QStringLiteral("ReplaceText"), {125, 111, 208, 22}, QStringLiteral("Replace with"));
  const ui::TextLook right{.align = Qt::AlignRight | Qt::AlignVCenter};
  Label15 = ui::AddLabel(this, this, QStringLiteral("Label15"), {20, 86, 92, 20}, QStringLiteral("Find text"), right);
  Label16 =
      ui::AddLabel(this, this, QStringLiteral("Label16"), {20, 112, 92, 20}, QStringLiteral("Replace with"), right);
  Label17 = ui::AddLabel(this, this, QStringLiteral("Label17"), {20, 59, 92, 20}, QStringLiteral("Search"), right);
  Label18 = ui::AddLabel(this, this, QStringLiteral("Label18"), {46, 26, 287, 20},
                         QStringLiteral("Backup first and use with caution!"), {.align = Qt::AlignCenter});
  // ReplaceText is created after the buttons and the check box, so without this Tab would reach
  // those first on the way from SearchText.
  setTabOrder(SearchText, ReplaceText);

  for (QWidget* field : {static_cast<QWidget*>(SearchText), static_cast<QWidget*>(ReplaceText)})
    field->installEventFilter(this);
  btnClose->MouseUp = [this](ui::CustomButton*, int, int) { reject(); };
  btnSearch->MouseUp = [this](ui::CustomButton*, int, int) { btnSearch_MouseUp(); };
  // Connected before the list is filled, so the filling already runs the handler; it changes
  // nothing then, because row 0 is the prompt and not a "-".
  connect(btnSearchType, &QComboBox::currentIndexChanged, this, [this] { btnSearchType_Change(); });
  btnSearchType_Open();
  SearchText->setFocus();
}

void ReplaceAllFound::btnSearchType_Open() {
  btnSearchType->clear();
  btnSearchType->addItems(Rows());
  btnSearchType->setCurrentIndex(0);
}

void ReplaceAllFound::btnSearchType_Change() {
  // A separator cannot stay chosen: picking row 9, the first "-", jumps back to the prompt.
  // Setting the index fires the signal and enters this method once more, where the prompt's text
  // fails the test and ends it.
  if (btnSearchType->currentText() == QLatin1String("-")) btnSearchType->setCurrentIndex(0);
}

// Presses are offered to SearchText_KeyDown() first, and a key it claims stops here, so the line
// edit never sees it. Quotes are handled on the release, when the typed character is already in
// the text. Everything else goes on to the base class.
bool ReplaceAllFound::eventFilter(QObject* watched, QEvent* e) {
  auto* field = qobject_cast<QLineEdit*>(watched);
  const bool keys = e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease;
  if (keys && field && (field == SearchText || field == ReplaceText)) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (e->type() == QEvent::KeyPress && SearchRelatives::SearchText_KeyDown(key->key())) return true;
    if (e->type() == QEvent::KeyRelease && key->text().startsWith(QLatin1Char('"')))
      field->setText(StringFunctions::NoDoubleQuote(field->text()));
  }
  return QDialog::eventFilter(watched, e);
}

void ReplaceAllFound::btnSearch_MouseUp() {
  // Read before SearchForIt(), which may put up questions and close the window. The host's flag is
  // then set whichever way that call returns, a No included.
  const bool profileOnly = CurrentProfile->isChecked();
  SearchForIt();
  if (PageHost* frame = PageHost::Instance()) frame->SetAllProfiles(!profileOnly);
}

// Each early return leaves the window open with its texts, so the user can correct them and try
// again. A call that was put off starts again from the top, so it reads the fields as they are at
// that time and not as they were at the click.
void ReplaceAllFound::SearchForIt() {
  const QString find = SearchText->text();
  // Only a truly empty text is refused; a single space counts as text to find. ReplaceText is not
  // checked, so with nothing in it the question ends in a pair of empty quotes.
  if (find.isEmpty()) {
    Utilities::ShowMsg(this, QStringLiteral("Cannot search for blank text"), QString());
    return;
  }
  // Before the question: refused while other work holds the project, and
  // asked again once a statement beside the window gives the connection back.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { SearchForIt(); })) return;
  const QString row = btnSearchType->currentText();
  const QString question = QStringLiteral("Do you want to replace ALL occurances of the characters '") + find +
                           QStringLiteral("'  in ") + row + QStringLiteral(" with '") + ReplaceText->text() +
                           QStringLiteral("'?");
  if (!Utilities::YesNo(this, QStringLiteral("Replace?"), question,
                        QStringLiteral("Warning:  This may have unintended results so backup before using.")))
    return;
  const bool profileOnly = CurrentProfile->isChecked();
  // Stored only after the user has agreed, so a No leaves the remembered choice as it was.
  if (UserOptions* o = App().Options.get()) o->ProfileSpecificSearch = profileOnly;
  App().Main().SetWaitCursor(true);
  PageHost* frame = PageHost::Instance();
  if (frame) {
    // Emptied first, so that ids from an earlier search cannot remain when the chosen row has no
    // field and the search below is skipped.
    frame->SetSearchIds({});
    const QString field = SearchFieldOf(row);
    if (!field.isEmpty()) {
      std::vector<qint64> found = frame->SearchIds();
      frame->SetSearchIds(SearchMethods::SearchResults(PageContainer::Current(), field, find, true, found, false));
      // The three per-profile fields change only the current profile's rows
      // while the user limited the change to it. A failure rolls back whole
      // and is reported.
      const auto profile = PageContainer::Current();
      // Works on the ids the search has just stored in the host, and names the kind of value by
      // its caption, not by the search field. The last argument is the profile's Id, say 7, when
      // the box is ticked and a profile is current; otherwise it is -1.
      SearchMethods::ReplaceAllValues(frame->SearchIds(), row, find, ReplaceText->text(),
                                      profileOnly && profile ? profile->Id : -1);
    }
  }
  // Reached once the user has agreed, also when the row had no field or there was no host and so
  // nothing was replaced.
  accept();
}
