/*
 * Builds a window of thirteen text criteria with its option boxes, and turns what was typed into a
 * scan for the page host. The constructor lays out the controls and wires the buttons, and opening
 * the window sets the two check boxes from the stored options. The search button writes those
 * options back, collects the texts in the order of Criteria(), hands the scan over and accepts the
 * dialog. The order of the fields appears in the label table, the pointer table and Criteria(),
 * and the three have to stay in step.
 */
#include "pages/search/AdvanceSearch.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QScreen>

#include "common/StringFunctions.h"
#include "core/App.h"
#include "core/UserOptions.h"
#include "model/SearchMethods.h"
#include "pages/search/SearchRelatives.h"
#include "ui/Form.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

AdvanceSearch::AdvanceSearch(QWidget* parent) : PageWindow(parent, {.design = {700, 470}, .openAfterShow = true}) {
  setObjectName(QStringLiteral("AdvanceSearch"));
  SearchWindowLook::Setup(this, QStringLiteral("Advanced Search"), 700, 470, true);
  // move() places the top left corner, so half the window is taken off the centre of the screen: a
  // 700 x 470 rect has its centre at (349, 234), and on a free area of 1920 x 1040 centred at
  // (959, 519) the window lands at (610, 285). Without a primary screen it stays where it is.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    move(screen->availableGeometry().center() - rect().center());
  Rectangle2 = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle2"), QRect(0, 0, 700, 470));
  Rectangle2->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  QWidget* r = Rectangle2;
  Label1 = ui::AddLabel(r, this, QStringLiteral("Label1"), {20, 12, 660, 20},
                        QStringLiteral("Search By Multiple Criteria"), {.bold = true, .align = Qt::AlignCenter});
  Label14 = ui::AddLabel(r, this, QStringLiteral("Label14"), {20, 28, 660, 20},
                         QStringLiteral("Use semicolons to separate values and % to indicate partial match"),
                         {.italic = true, .align = Qt::AlignCenter});
  CurrentProfile = ui::AddCheckBox(r, this, QStringLiteral("CurrentProfile"), {204, 51, 154, 20},
                                   QStringLiteral("Current Profile Only"));
  hasSegments =
      ui::AddCheckBox(r, this, QStringLiteral("hasSegments"), {390, 51, 154, 20}, QStringLiteral("Has Segment Data"));
  btnAll = ui::AddRadioButton(r, this, QStringLiteral("btnAll"), {55, 83, 303, 20},
                              QStringLiteral("Include Relatives having all criteria listed"),
                              QStringLiteral("Only include relatives fitting all criteria"));
  btnAny = ui::AddRadioButton(r, this, QStringLiteral("btnAny"), {370, 83, 301, 20},
                              QStringLiteral("Include Relatives having any of criteria listed"),
                              QStringLiteral("Include any relative having one or more of listed criteria"));
  // Only btnAll is read when the search starts: checked asks for all criteria, unchecked for any
  // of them.
  btnAll->setChecked(true);
  for (QWidget* w : std::initializer_list<QWidget*>{CurrentProfile, hasSegments, btnAll, btnAny})
    w->setFont(ui::SystemFont());

  struct Row {
    const char* label;
    const char* labelText;
    const char* field;
    const char* hint;
  };
  // Entry n here describes the field whose pointer is entry n of the table below; the object names
  // and captions have no other tie to the members.
  static const Row rows[] = {
      {"Label2", "Names", "NameList", "Enter values in Names to search separated by a semicolon"},
      {"Label3", "Emails", "EmailList", "Enter values in Email to search separated by a semicolon"},
      {"Label4", "Surnames", "SurnameList", "Enter Surnames to search separated by a semicolon"},
      {"Label6", "Match Keys", "MatchKeyList", "Enter Match Keys to search separated by a semicolon"},
      {"Label7", "Contacts", "ContactList", "Enter values in Contact to search separated by a semicolon"},
      {"Label8", "MRCA Notes", "MRCANotesList", "Enter values in MRCA Notes to search separated by a semicolon"},
      {"Label9", "Research Notes", "ResearchNotesList",
       "Enter values in Research Notes to search separated by a semicolon"},
      {"Label10", "Family Locations", "FamilyLocationList",
       "Enter values in Family Locations to search separated by a semicolon"},
      {"Label11", "Segment Group Name", "GroupNameList",
       "Enter values in Group Names to search separated by a semicolon"},
      {"Label12", "Maternal Haplogroup", "MaternalHaploList",
       "Enter values in Maternal Haplogroup to search separated by a semicolon"},
      {"Label13", "Paternal Haplogroup", "PaternalHaploList",
       "Enter values in Paternal Haplogroup to search separated by a semicolon"},
      {"Label15", "Ahnentafel Name", "AhnentafelName", "Enter values in Ahnentafel to search separated by a semicolon"},
      {"Label16", "Ahnentafel Location", "AhnentafelLocation",
       "Enter values in Ahnentafel to search separated by a semicolon"},
  };
  // Addresses of the members, so the loop can store each new field in its own member. Two entries
  // swapped here would put a field under the other one's caption, and its text would be searched
  // as the wrong criterion.
  QLineEdit** fields[] = {&NameList,          &EmailList,         &SurnameList,       &MatchKeyList,
                          &ContactList,       &MRCANotesList,     &ResearchNotesList, &FamilyLocationList,
                          &GroupNameList,     &MaternalHaploList, &PaternalHaploList, &AhnentafelName,
                          &AhnentafelLocation};
  // Rows are 24 apart: the first has its top at 116 and the last at 116 + 24 * 12 = 404, ending at
  // 426, just above the buttons at 436. A fourteenth row would start at 428 and run into them, so
  // adding one means moving the buttons as well as raising the count.
  for (int n = 0; n < 13; ++n) {
    const int top = 116 + 24 * n;
    QLabel* label = ui::AddLabel(r, this, QString::fromLatin1(rows[n].label), {0, top, 135, 22},
                                 QString::fromLatin1(rows[n].labelText), {.align = Qt::AlignRight | Qt::AlignVCenter});
    // A right-aligned caption wider than its box would lose its first letters.
    ui::FitTextToBox(*label, label->font());
    QLineEdit* field = ui::Add<QLineEdit>(r, this, QString::fromLatin1(rows[n].field), {147, top, 524, 22});
    field->setFont(ui::SystemFont());
    field->setPlaceholderText(QString::fromLatin1(rows[n].hint));
    field->installEventFilter(this);
    *fields[n] = field;
  }
  btnSearch = ui::AddButton(r, this, QStringLiteral("btnSearch"), {506, 436, 80, 22}, QStringLiteral("Search"),
                            QStringLiteral("Search by Selected Criteria"));
  btnClose = ui::AddButton(r, this, QStringLiteral("btnClose"), {591, 436, 80, 22}, QStringLiteral("Close"));

  // Each call places its second widget after its first, so the chain is built from front to back:
  // btnAll, btnAny, the thirteen fields, CurrentProfile, hasSegments. Without it Tab would follow
  // the order of creation and visit the check boxes first.
  QWidget* previous = btnAny;
  setTabOrder(btnAll, btnAny);
  for (QLineEdit* field : Criteria()) {
    setTabOrder(previous, field);
    previous = field;
  }
  setTabOrder(previous, CurrentProfile);
  setTabOrder(CurrentProfile, hasSegments);

  hasSegments->Action = [](ui::CustomCheckBox* box) { SearchRelatives::CheckBoxAction(box); };
  btnSearch->MouseUp = [this](ui::CustomButton*, int, int) { btnSearch_MouseUp(); };
  // Goes straight to reject() and not through LoadSearchResults(), so the typed criteria are
  // dropped and no scan is set.
  btnClose->MouseUp = [this](ui::CustomButton*, int, int) { reject(); };
}

// The texts reach the scan by position alone, without field names, so this order decides which
// criterion each text is taken for. The pointers are null until the constructor's loop has filled
// them.
std::array<QLineEdit*, 13> AdvanceSearch::Criteria() const {
  return {NameList,          EmailList,         SurnameList,        MatchKeyList,  ContactList,
          MRCANotesList,     ResearchNotesList, FamilyLocationList, GroupNameList, MaternalHaploList,
          PaternalHaploList, AhnentafelName,    AhnentafelLocation};
}

void AdvanceSearch::Event_Open() {
  PageWindow::Event_Open();
  if (const UserOptions* o = App().Options.get()) {
    // Both options are read before either box is set, so a handler run by the first change could
    // not alter the value used for the second.
    const bool profileOnly = o->ProfileSpecificSearch;
    const bool segments = o->SegmentOnlySearch;
    CurrentProfile->setChecked(profileOnly);
    hasSegments->setChecked(segments);
  }
}

void AdvanceSearch::FitToSize() { Rectangle2->setGeometry(rect()); }

// Acts on the release because the line edit has inserted the character by then; on the press there
// would be nothing to take out yet. Keys without text, such as Shift, fail the startsWith test.
// setText() leaves the cursor at the end of the field, and the event still goes on to the base
// class.
bool AdvanceSearch::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyRelease) {
    auto* field = qobject_cast<QLineEdit*>(watched);
    if (field && static_cast<QKeyEvent*>(e)->text().startsWith(QLatin1Char('"')))
      field->setText(StringFunctions::NoDoubleQuote(field->text()));
  }
  return QDialog::eventFilter(watched, e);
}

// The scan is handed over before accept(), so it is in place when the code waiting for the dialog
// goes on. The window is accepted even when LoadSearchResults() returned early, so acceptance
// alone does not prove that a new scan was set.
void AdvanceSearch::btnSearch_MouseUp() {
  LoadSearchResults();
  accept();
}

void AdvanceSearch::LoadSearchResults() {
  if (!App().AppLoaded) return;
  // Stored before the host is looked up, so the choices are remembered even when there is no host
  // to take the search.
  if (UserOptions* o = App().Options.get()) {
    o->ProfileSpecificSearch = CurrentProfile->isChecked();
    o->SegmentOnlySearch = hasSegments->isChecked();
  }
  PageHost* frame = PageHost::Instance();
  if (!frame) return;
  frame->SetAllProfiles(!CurrentProfile->isChecked());
  App().Main().SetWaitCursor(true);
  // Blank fields go in as empty strings so that the positions hold: with only Emails filled in,
  // the list still has thirteen entries and the text sits at index 1.
  QStringList texts;
  for (const QLineEdit* field : Criteria()) texts << field->text();
  // Scanned a window at a time by the page that lists the results (or at
  // once by the first that asks for the ids).
  frame->SetSearchScan(
      std::make_shared<SearchMethods::SearchScan>(Current(), texts, btnAll->isChecked(), hasSegments->isChecked()));
}
