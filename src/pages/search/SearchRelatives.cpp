/*
 * Builds a small modal dialog, turns its entries into a SearchScan and hands that to PageHost,
 * which keeps it for the results page. Return in the text field, the Search button and a change of
 * search type all end in SearchForIt, which closes the dialog once there is a text. The two check
 * boxes mirror options in App().Options: Event_Open reads them, and both CheckBoxAction and
 * SearchForIt write them back. The type pop-up and the field names share one table, so a row
 * number is all that links them.
 */
#include "pages/search/SearchRelatives.h"

#include <QKeyEvent>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/UserOptions.h"
#include "model/SearchMethods.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/PageHost.h"

namespace SearchWindowLook {

// Qt hides a visible window when its flags change, so this belongs before the window is shown.
// CustomizeWindowHint drops the default title bar buttons, which is why title and close are asked
// for by name. A window that is not resizable is pinned by setFixedSize on top of the resize.
void Setup(QDialog* window, const QString& title, int width, int height, bool resizable) {
  window->setWindowTitle(title);
  Qt::WindowFlags flags = Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
  if (resizable) flags |= Qt::WindowMaximizeButtonHint;
  window->setWindowFlags(flags);
  window->setModal(true);
  window->resize(width, height);
  if (!resizable) window->setFixedSize(width, height);
  window->setFont(ui::SystemFont());
  ui::FillWithPageBackground(window);
}

}  // namespace SearchWindowLook

namespace {

struct SearchType {
  const char* text;
  const char* field;
};
// The order here is the order of the pop-up, and FieldOf looks a field up by the same position.
// Row 0 gives RelativeName and row 16, the last, AhnentafelLocations.
const SearchType kTypes[] = {
    {"Search Names", "RelativeName"},
    {"Search Emails", "ContactEmail"},
    {"Search Surnames", "SurnameList"},
    {"Search Match Keys", "MatchKey"},
    {"Search Contact", "ContactName"},
    {"Search MRCA Note", "MRCANote"},
    {"Search Research Notes", "RelativeNotes"},
    {"Search Family Group", "FamilyGroup"},
    {"Search User Defined", "UserDefined"},
    {"Search Family Locations", "FamilyLocations"},
    {"Search Segment Group Names", "GroupName"},
    {"Maternal Haplogroup", "MaternalHaplogroup"},
    {"Paternal Haplogroup", "PaternalHaplogroup"},
    {"Family Tree", "Family_Tree_URL"},
    {"Search Ahnentafel Name", "Ahnentafel"},
    {"Search Ahnentafel Groups", "AhnentafelGroups"},
    {"Search Ahnentafel Location", "AhnentafelLocations"},
};

}  // namespace

const QStringList& SearchRelatives::SearchTypes() {
  static const QStringList texts = [] {
    QStringList t;
    for (const auto& type : kTypes) t << QString::fromLatin1(type.text);
    return t;
  }();
  return texts;
}

// Rows run from 0 to 16; the -1 of a pop-up without a choice, or 17 and above, gives an empty
// string instead of reading past the table.
QString SearchRelatives::FieldOf(int row) {
  if (row < 0 || row >= static_cast<int>(std::size(kTypes))) return QString();
  return QString::fromLatin1(kTypes[row].field);
}

SearchRelatives::SearchRelatives(QWidget* parent) : PageWindow(parent, {.openAfterShow = true}) {
  setObjectName(QStringLiteral("SearchRelatives"));
  SearchWindowLook::Setup(this, QStringLiteral("Search Relatives"), 365, 175, false);
  Label1 = ui::AddLabel(this, this, QStringLiteral("Label1"), {46, 3, 274, 20}, QStringLiteral("Search Relatives"),
                        {.bold = true, .align = Qt::AlignCenter});
  Label14 =
      ui::AddLabel(this, this, QStringLiteral("Label14"), {81, 20, 203, 20},
                   QStringLiteral("Use  % to indicate partial match"), {.italic = true, .align = Qt::AlignCenter});
  btnSearchType = ui::Add<QComboBox>(this, this, QStringLiteral("btnSearchType"), {33, 43, 300, 22});
  btnSearchType->setFont(ui::SystemFont());
  btnSearchType->setToolTip(QStringLiteral("Select Type of Search"));
  SearchText = ui::AddTextField(this, this, QStringLiteral("SearchText"), {33, 70, 300, 22},
                                QStringLiteral("Search text (Use % for partial match)"),
                                QStringLiteral("Enter search text (Use % at the front/end for beginning with, ending "
                                               "with or contains the search text)"));
  SearchText->setFont(ui::SystemFont());
  CurrentProfile = ui::AddCheckBox(this, this, QStringLiteral("CurrentProfile"), {33, 104, 156, 20},
                                   QStringLiteral("Current Profile Only"));
  hasSegments = ui::AddCheckBox(this, this, QStringLiteral("hasSegments"), {201, 104, 154, 20},
                                QStringLiteral("Has Segment Data"));
  for (ui::CustomCheckBox* box : {CurrentProfile, hasSegments}) box->setFont(ui::SystemFont());
  btnSearch = ui::AddButton(this, this, QStringLiteral("btnSearch"), {12, 146, 80, 22}, QStringLiteral("Search"),
                            QStringLiteral("Search by Selected Criteria"));
  btnClose = ui::AddButton(this, this, QStringLiteral("btnClose"), {275, 146, 80, 22}, QStringLiteral("Close"));
  setTabOrder(SearchText, btnSearchType);

  SearchText->installEventFilter(this);
  CurrentProfile->Action = [](ui::CustomCheckBox* box) { CheckBoxAction(box); };
  hasSegments->Action = [](ui::CustomCheckBox* box) { CheckBoxAction(box); };
  btnSearch->MouseUp = [this](ui::CustomButton*, int, int) { SearchForIt(); };
  btnClose->MouseUp = [this](ui::CustomButton*, int, int) { reject(); };
  // Connected before the rows are added, so filling the pop-up already runs SearchForIt, which
  // returns at once on the empty text.
  connect(btnSearchType, &QComboBox::currentIndexChanged, this, [this] { btnSearchType_Change(); });
  btnSearchType_Open();
}

void SearchRelatives::Event_Open() {
  // Both options are read before either box is set, so nothing that setting the first box may
  // trigger can alter what the second one shows.
  if (const UserOptions* o = App().Options.get()) {
    const bool profileOnly = o->ProfileSpecificSearch;
    const bool segments = o->SegmentOnlySearch;
    CurrentProfile->setChecked(profileOnly);
    hasSegments->setChecked(segments);
  }
  SearchText->setFocus();
}

void SearchRelatives::btnSearchType_Open() {
  btnSearchType->clear();
  btnSearchType->addItems(SearchTypes());
  btnSearchType->setCurrentIndex(0);  // searches nothing: the text is still empty
}

// With a text already entered, picking another type searches at once and closes the window.
void SearchRelatives::btnSearchType_Change() { SearchForIt(); }

bool SearchRelatives::SearchText_KeyDown(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// A double quote is taken out of the whole text as soon as its key is released; a Return released
// here starts the search.
void SearchRelatives::SearchText_KeyUp(const QString& key, bool isReturn) {
  if (key.startsWith(QLatin1Char('"'))) SearchText->setText(StringFunctions::NoDoubleQuote(SearchText->text()));
  if (isReturn) SearchForIt();
}

// The box is told apart by its object name, so a window sharing this must name its boxes
// CurrentProfile and hasSegments. Other names change nothing.
void SearchRelatives::CheckBoxAction(ui::CustomCheckBox* box) {
  UserOptions* o = App().Options.get();
  if (!box || !o) return;
  if (box->objectName() == QLatin1String("CurrentProfile")) o->ProfileSpecificSearch = box->isChecked();
  else if (box->objectName() == QLatin1String("hasSegments")) o->SegmentOnlySearch = box->isChecked();
}

bool SearchRelatives::eventFilter(QObject* watched, QEvent* e) {
  if (watched == SearchText && (e->type() == QEvent::KeyPress || e->type() == QEvent::KeyRelease)) {
    auto* key = static_cast<QKeyEvent*>(e);
    // Returning true keeps the press from the dialog, where Qt would let Return click a default
    // button.
    if (e->type() == QEvent::KeyPress && SearchText_KeyDown(key->key())) return true;
    if (e->type() == QEvent::KeyRelease)
      SearchText_KeyUp(key->text(), key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
  }
  return QDialog::eventFilter(watched, e);
}

// An empty text leaves the window open and changes nothing. Otherwise the options are stored
// first, then the scan is set up if there is a PageHost, and the window is accepted either way.
void SearchRelatives::SearchForIt() {
  const QString text = SearchText->text();
  if (text.isEmpty()) return;
  if (UserOptions* o = App().Options.get()) {
    o->ProfileSpecificSearch = CurrentProfile->isChecked();
    o->SegmentOnlySearch = hasSegments->isChecked();
  }
  PageHost* frame = PageHost::Instance();
  if (frame) {
    frame->SetAllProfiles(!CurrentProfile->isChecked());
    App().Main().SetWaitCursor(true);
    // Scanned a window at a time by the page that lists the results (or at
    // once by the first that asks for the ids). A database error is
    // reported by the engine; the window still closes.
    frame->SetSearchScan(std::make_shared<SearchMethods::SearchScan>(Current(), FieldOf(btnSearchType->currentIndex()),
                                                                     text, hasSegments->isChecked()));
  }
  accept();
}
