/*
 * Builds the relative page's controls in code and connects them to the handlers that do the page's
 * work. The constructor lays out the header, the six tab panels and the right column, and attaches
 * the signals last, so values set while building reach no handler. Rectangles are given in page
 * coordinates on a 1240 by 650 design, even for controls nested several frames deep. At run time
 * edits mainly raise the change flag, while key releases and loss of focus come in through the
 * event filter. Child panels hold callbacks into the page, so they read the current relative when
 * they need it.
 */
#include "pages/relative/RelativeContainer.h"

#include <QAction>
#include <QCompleter>
#include <QKeyEvent>
#include <QMenu>
#include <algorithm>

#include "core/App.h"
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

namespace {

// Shared looks: the bold one is for headings above fields and lists, the plain one for the centred
// DNA figures.
const ui::TextLook kCaption{.bold = true, .align = Qt::AlignCenter};
const ui::TextLook kCentred{.align = Qt::AlignCenter};

// Makes a plain text box with the page's font, wrapping at its own width, on a white base. Tab
// moves the focus on instead of typing a tab character, which Ethnicity and Note need because both
// stand in the page's tab order.
QPlainTextEdit* AddTextArea(QWidget* parent, QWidget* page, const QString& name, const QRect& rect) {
  auto* area = ui::Add<QPlainTextEdit>(parent, page, name, rect);
  area->setFont(ui::SystemFont());
  area->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  area->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  area->setTabChangesFocus(true);
  QPalette pal = area->palette();
  pal.setColor(QPalette::Base, Qt::white);
  area->setPalette(pal);
  return area;
}

}  // namespace

// ================================================================ Building

RelativeContainer::RelativeContainer(QWidget* parent) : PageContainer(parent, {.design = {1240, 650}}) {
  setObjectName(QStringLiteral("RelativeContainer"));
  // Edits not yet saved are stored before the settings are.
  connect(&App().Events(), &ProjectEvents::SavingSettings, this, [this] { CheckForChange(); });
  // Same size as the design given to the base class. The rectangles below are measured against it,
  // so a change here means changing the design and the layout with it.
  resize(1240, 650);
  setFont(ui::SystemFont());
  DetailedRecord = ui::AddFrame(this, this, QStringLiteral("DetailedRecord"), {0, 0, 1240, 650});
  BuildHeader();

  // The tabs start below the 32-point header and reach the page's bottom edge: 32 + 618 = 650.
  RelativeTabs = ui::Add<QTabWidget>(DetailedRecord, this, QStringLiteral("RelativeTabs"), {0, 32, 1025, 618});
  RelativeTabs->setDocumentMode(true);
  RelativeTabs->tabBar()->hide();  // the panels are chosen by menus and code
  // Each panel is built in its place on the page, then handed to the tabs.
  auto panel = [this](const QString& name) {
    // The panel gets the rectangle of the tab area because its contents are placed in page
    // coordinates. Rectangle15, for example, is given top 32 and so begins at the panel's own top
    // edge. addTab later makes the panel a child of the tab widget.
    auto* w = ui::Add<QWidget>(DetailedRecord, this, name, {0, 32, 1025, 618});
    return w;
  };
  QWidget* panel0 = panel(QStringLiteral("Panel0"));
  BuildForm(panel0);
  // The order of the addTab calls sets the panel numbers 0 to 5 used elsewhere: form, ahnentafel,
  // family comparison, MRCA, merge, shared matches. Moving a call renumbers the panels; the notes
  // view, for one, tests for index 0.
  RelativeTabs->addTab(panel0, QString());

  AhnentafelPage = new AhnentafelContainer(RelativeTabs);
  AhnentafelPage->ImportType.clear();
  AhnentafelPage->oldGroup.clear();
  AhnentafelPage->rId = 0;
  AhnentafelPage->setToolTip(QStringLiteral("Search matches for entered text"));
  RelativeTabs->addTab(AhnentafelPage, QString());

  QWidget* panel2 = panel(QStringLiteral("Panel2"));
  BuildFamilyComparison(panel2);
  RelativeTabs->addTab(panel2, QString());

  AssignMRCAs = new MRCAControl(RelativeTabs);
  AssignMRCAs->setObjectName(QStringLiteral("AssignMRCAs"));
  // A callback rather than a copied id: the control sees the RelativeId of the moment it asks, so
  // nothing has to be pushed to it when the relative changes.
  AssignMRCAs->CurrentRelativeId = [this] { return RelativeId; };
  RelativeTabs->addTab(AssignMRCAs, QString());
  MergeRelatives = new MergeContainer(RelativeTabs);
  MergeRelatives->setObjectName(QStringLiteral("MergeRelatives"));
  // The tab area is 1025 wide but the right column begins at 1023, so this limit keeps the panel
  // clear of the two points where they overlap.
  MergeRelatives->setMaximumWidth(1023);
  RelativeTabs->addTab(MergeRelatives, QString());
  ICWAnalysis = new ICWContainer(RelativeTabs);
  ICWAnalysis->setObjectName(QStringLiteral("ICWAnalysis"));
  ICWAnalysis->CurrentRelativeId = [this] { return RelativeId; };
  RelativeTabs->addTab(ICWAnalysis, QString());
  // RelativeTabs_Change is not connected yet, so choosing the first panel here loads nothing.
  RelativeTabs->setCurrentIndex(0);
  // Disabling the tab widget disables all six panels inside it. The page starts without a relative
  // (RelativeId is -1), so there is no record to edit yet.
  RelativeTabs->setEnabled(false);

  // ---- Right column
  Rectangle25 = ui::AddFrame(DetailedRecord, this, QStringLiteral("Rectangle25"), {1023, 32, 217, 618});
  // Five columns, but only the first and third have width; the other three are set to 0 and take
  // no room. Code that addresses columns by number must still count them.
  RelativeList =
      ui::AddListBox(Rectangle25, this, QStringLiteral("RelativeList"), {1025, 34, 213, 456},
                     {QStringLiteral("Search Results"), QString(), QStringLiteral("Profile"), QString(), QString()},
                     QStringLiteral("75%,0,*,0,0"), QStringLiteral("Right click for menu "));
  RelativeList->SetMultipleSelection(true);
  RelativeList->SetColumnsResizable(false);
  RelativeList->setFocusPolicy(Qt::ClickFocus);
  // Placed inside Rectangle25, directly under the results list: 34 + 456 = 490, and 490 + 160 =
  // 650 ends at the page's bottom edge.
  Rectangle24 = ui::AddFrame(Rectangle25, this, QStringLiteral("Rectangle24"), {1023, 490, 217, 160});
  SourceList =
      ui::AddListBox(Rectangle24, this, QStringLiteral("SourceList"), {1025, 492, 213, 156},
                     {QStringLiteral("Source"), QStringLiteral(" "), QStringLiteral("Key")}, QStringLiteral("29%,0,*"));
  SourceList->SetMultipleSelection(false);
  SourceList->SetColumnsResizable(true);
  SourceList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SourceList->setFocusPolicy(Qt::ClickFocus);
  // A scroll bar that is always present keeps the usable width constant, so the columns do not
  // shift when the rows outgrow the list.
  for (ui::ListBox* list : {RelativeList, SourceList}) {
    list->SetDefaultRowHeight(22);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }

  // Needs the form and the link panel to exist, since it reads Links->Email. Fields with click
  // focus, such as FamilyGroup and Relationship, are left out and are not reached with Tab.
  ui::SetTabOrder({Relative_Name, Contact, Phone, Sex, PaternalHaplogroup, MaternalHaplogroup, UserDefined, Ethnicity,
                   Note, Links->Email});
  // Has to come after all building: it dereferences controls from every part of the page,
  // including the lists of the right column.
  Connect();
}

// The control pointers are not deleted here. Members such as results_ are destroyed first, while
// the child widgets still exist; the QWidget base class then deletes its children.
RelativeContainer::~RelativeContainer() = default;

// Fills the strip above the tabs. Its controls sit directly on DetailedRecord, so they stay
// visible whichever panel is shown and are not affected when the tabs are disabled.
void RelativeContainer::BuildHeader() {
  QWidget* p = DetailedRecord;
  DeleteRelative = new IconButton(Images::Delete(), QStringLiteral("Delete Relative"), p);
  DeleteRelative->setObjectName(QStringLiteral("DeleteRelative"));
  ui::Place(DeleteRelative, this, {5, 5, 24, 24});
  RelativeName = ui::AddLabel(p, this, QStringLiteral("RelativeName"), {35, 6, 230, 22},
                              QStringLiteral("Relative Name"), {.bold = true});
  MRCAHeader =
      ui::AddLabel(p, this, QStringLiteral("MRCAHeader"), {266, 6, 530, 22}, QStringLiteral("MRCA Note"), kCaption);
  StatusLabel = ui::AddLabel(p, this, QStringLiteral("StatusLabel"), {845, 6, 60, 20}, QStringLiteral("Status"),
                             {.align = Qt::AlignRight | Qt::AlignVCenter});
  StatusLabel->setToolTip(QStringLiteral("Status Date"));
  btnStatusSelect = ui::Add<QComboBox>(p, this, QStringLiteral("btnStatusSelect"), {910, 5, 154, 22});
  btnStatusSelect->setFont(ui::SystemFont());
  btnStatusSelect->addItem(QStringLiteral("Status"));
  // Adding the first item to an empty combo box selects it, so the selection is taken back here.
  // The box then shows no status until one is set; LoadStatus runs when the page opens.
  btnStatusSelect->setCurrentIndex(-1);
  btnStatusSelect->setToolTip(QStringLiteral("Current Relative Status"));
  btnStatusSelect->setFocusPolicy(Qt::ClickFocus);
  StatusDate = ui::AddLabel(p, this, QStringLiteral("StatusDate"), {1070, 6, 108, 20}, QStringLiteral("Status Date"));
  StatusDate->setToolTip(QStringLiteral("Status Date"));
  GoBack = new IconButton(Images::BlueBack(), QStringLiteral("Previous Relative"), p);
  GoBack->setObjectName(QStringLiteral("GoBack"));
  ui::Place(GoBack, this, {1185, 5, 24, 24});
  GoForward = new IconButton(Images::BlueForward(), QStringLiteral("Next Relative"), p);
  GoForward->setObjectName(QStringLiteral("GoForward"));
  ui::Place(GoForward, this, {1210, 5, 24, 24});
}

// Builds panel 0 in two halves: the record form in Rectangle17 on the left, the research notes on
// the right. The halves overlap by two points (500 against 498) so that their borders fall
// together.
void RelativeContainer::BuildForm(QWidget* panel) {
  Rectangle15 = ui::AddFrame(panel, this, QStringLiteral("Rectangle15"), {0, 32, 1025, 618});
  Rectangle17 = ui::AddFrame(Rectangle15, this, QStringLiteral("Rectangle17"), {0, 32, 500, 618});
  QWidget* f = Rectangle17;
  ui::AddLabel(f, this, QStringLiteral("RelativeName3"), {15, 43, 215, 22}, QStringLiteral("Relative"), kCaption);
  // The text fields share one left edge, size and font, so a caller gives only the top. Tops go up
  // in steps of 24 (68, 92, 116 and on to 212), leaving two points between fields 22 high.
  auto field = [&](const char* name, int top, const char* hint, const char* help) {
    auto* t = ui::AddTextField(f, this, QString::fromLatin1(name), {15, top, 215, 22}, QString::fromUtf8(hint),
                               QString::fromUtf8(help));
    t->setFont(ui::SystemFont());
    return t;
  };
  Relative_Name = field("Relative_Name", 68, "Relative Name",
                        "Relative's name as it will appear on DNA segments.  This can be changed.");
  Contact = field("Contact", 92, "Contact's Name", "Contact person for this relative");
  Phone = field("Phone", 116, "Contact's Phone #", "Contact person's phone number");
  Sex = field("Sex", 140, "Relative's Gender", "Free field to store relative's gender.  Not used anywhere.");
  PaternalHaplogroup = field("PaternalHaplogroup", 164, "Paternal Haplogroup",
                             "Free field to store Paternal Haplogroup.  Not used anywhere.");
  MaternalHaplogroup = field("MaternalHaplogroup", 188, "Maternal Haplogroup",
                             "Free field to store Maternal Haplogroup.  Not used anywhere.");
  UserDefined = field("UserDefined", 212, "User defined field", "User defined field");
  ui::AddLabel(f, this, QStringLiteral("RelativeName7"), {15, 235, 215, 22}, QStringLiteral("Family Group"), kCaption);
  FamilyGroup = ui::Add<QComboBox>(f, this, QStringLiteral("FamilyGroup"), {15, 257, 215, 22});
  FamilyGroup->setFont(ui::SystemFont());
  // Must come before the completer lines: a combo box that is not editable has no completer, and
  // completer() would return null.
  FamilyGroup->setEditable(true);
  // Text typed by the user is not added to the list by the combo box itself.
  FamilyGroup->setInsertPolicy(QComboBox::NoInsert);
  FamilyGroup->completer()->setCompletionMode(QCompleter::InlineCompletion);
  FamilyGroup->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  FamilyGroup->setFocusPolicy(Qt::ClickFocus);

  RoundRectangle1 = ui::Add<QGroupBox>(f, this, QStringLiteral("RoundRectangle1"), {12, 276, 222, 32});
  RoundRectangle1->setFont(ui::SystemFont(false, false, false, QStringLiteral("Sans Serif")));
  ui::AddLabel(RoundRectangle1, this, QStringLiteral("RelativeName8"), {12, 285, 54, 20}, QStringLiteral("Side:"),
               kCaption);
  // The default width of 32 equals the step between the buttons (67, 99, 131, 163). The last one
  // starts at 197 and is only 30 wide, ending at 227, within the group box's right edge at 234.
  auto radio = [&](const char* name, int left, const char* caption, int w = 32, int h = 20) {
    auto* r = ui::AddRadioButton(RoundRectangle1, this, QString::fromLatin1(name), {left, 285, w, h},
                                 QString::fromLatin1(caption));
    r->setFocusPolicy(Qt::ClickFocus);
    // The buttons stand 32 points apart: a narrow gap between the mark and
    // its letter keeps each caption within its own button.
    r->setStyleSheet(QStringLiteral("QRadioButton { spacing: 3px; }"));
    return r;
  };
  btnP = radio("btnP", 67, "P");
  btnM = radio("btnM", 99, "M");
  btnB = radio("btnB", 131, "B");
  btnI = radio("btnI", 163, "I");
  btnUnknown = radio("btnUnknown", 197, "?", 30, 21);

  ui::AddLabel(f, this, QStringLiteral("RelativeName1"), {131, 330, 214, 20}, QStringLiteral("MRCA Note"), kCaption);
  Note = AddTextArea(f, this, QStringLiteral("Note"), {15, 352, 470, 131});
  Links = new LinkControl(f, this);
  Links->setObjectName(QStringLiteral("Links"));
  ui::Place(Links, this, {0, 495, 500, 155});

  RelativeKey = ui::AddLabel(f, this, QStringLiteral("RelativeKey"), {390, 32, 98, 22}, QStringLiteral("1"),
                             {.align = Qt::AlignRight | Qt::AlignVCenter,
                              .color = QColor(0x80, 0x80, 0x80),
                              .family = QStringLiteral("Sans Serif")});
  // Two points smaller than the label's font, but never below 6: a size of 9 gives 7, while 7
  // gives 6 instead of 5. A font sized in pixels reports -1 and also ends at 6.
  QFont small = RelativeKey->font();
  small.setPointSizeF(std::max<qreal>(6, small.pointSizeF() - 2));
  RelativeKey->setFont(small);
  ui::AddLabel(f, this, QStringLiteral("RelativeName5"), {275, 44, 173, 20}, QStringLiteral("DNA Summary"), kCaption);
  RoundRectangle2 = ui::Add<ui::FramedRectangle>(f, this, QStringLiteral("RoundRectangle2"), {242, 66, 246, 106});
  RoundRectangle2->SetLook(ui::kPageBackground, 1, QColor(0xEC, 0xEC, 0xEC), QColor(0xEC, 0xEC, 0xEC));
  Relationship = ui::Add<QLineEdit>(RoundRectangle2, this, QStringLiteral("Relationship"), {279, 75, 173, 20});
  Relationship->setFont(ui::SystemFont());
  Relationship->setAlignment(Qt::AlignCenter);
  Relationship->setPlaceholderText(QStringLiteral("Enter Relationship"));
  Relationship->setToolTip(QStringLiteral("Enter Relationship"));
  Relationship->setFocusPolicy(Qt::ClickFocus);
  {
    // Gives the field the page's background colour, so it reads as a line of the summary box and
    // not as a separate input box.
    QPalette pal = Relationship->palette();
    pal.setColor(QPalette::Base, ui::kPageBackground);
    Relationship->setPalette(pal);
  }
  SegmentCount =
      ui::AddLabel(RoundRectangle2, this, QStringLiteral("SegmentCount"), {279, 95, 173, 20}, QString(), kCentred);
  TotalcMs = ui::AddLabel(RoundRectangle2, this, QStringLiteral("TotalcMs"), {279, 115, 173, 20}, QString(), kCentred);
  LargestSegment =
      ui::AddLabel(RoundRectangle2, this, QStringLiteral("LargestSegment"), {279, 135, 173, 20}, QString(), kCentred);
  ui::AddLabel(f, this, QStringLiteral("RelativeName6"), {247, 189, 243, 20}, QStringLiteral("Heritage"), kCaption);
  Ethnicity = AddTextArea(f, this, QStringLiteral("Ethnicity"), {242, 212, 246, 96});

  // From here on the notes view is tied to the page by callbacks. They are evaluated when called,
  // so they return the state of that moment and not that of construction.
  RelativeResearch = new NotesContainer(Rectangle15);
  RelativeResearch->setObjectName(QStringLiteral("RelativeResearch"));
  ui::Place(RelativeResearch, this, {498, 32, 525, 618});
  RelativeResearch->CurrentRelativeId = [this] { return RelativeId; };
  // Taken from the header label RelativeName, not from the field Relative_Name, so typing in the
  // field does not by itself alter this title.
  RelativeResearch->RelativeTitle = [this] { return RelativeName->text(); };
  RelativeResearch->FamilyGroupText = [this] { return FamilyGroup->currentText(); };
  // Passes false for copy, asking only for the text that AddCopyMRCANote returns.
  RelativeResearch->CoupleText = [this](const QString& group) { return AddCopyMRCANote(group, false); };
  // True only while panel 0 is the current one; the notes are part of that panel and hidden on the
  // others.
  RelativeResearch->NotesShown = [this] { return RelativeTabs && RelativeTabs->currentIndex() == 0; };
}

// Builds panel 2 as two stacked frames, the upper ending at 300 and the lower starting at 298 so
// that their borders overlap. Only the controls are made here; the behaviour of the lists is
// attached by ConnectFamilyComparison at the end of Connect.
void RelativeContainer::BuildFamilyComparison(QWidget* panel) {
  const QColor fill(0x98, 0xCB, 0xCB);
  BoxFamilyCompare = ui::AddFrame(panel, this, QStringLiteral("BoxFamilyCompare"), {0, 32, 1025, 268});
  BoxFamilyCompare->SetFillColor(fill);
  QWidget* b = BoxFamilyCompare;
  ui::AddLabel(b, this, QStringLiteral("Label22"), {7, 40, 212, 20}, QStringLiteral("Surnames"), kCaption);
  SurnameList = AddTextArea(b, this, QStringLiteral("SurnameList"), {7, 60, 215, 231});
  lblCommon = ui::AddLabel(b, this, QStringLiteral("lblCommon"), {225, 40, 175, 20},
                           QStringLiteral("Surnames in Common"), kCaption);
  CommonSurnameList = ui::AddListBox(b, this, QStringLiteral("CommonSurnameList"), {225, 60, 175, 231},
                                     {QStringLiteral("Select Surname")}, QStringLiteral("*"),
                                     QStringLiteral("Select surname to view possible connections"));
  ui::AddLabel(b, this, QStringLiteral("Label24"), {403, 40, 215, 20}, QStringLiteral("Possible Connections"),
               kCaption);
  // The third column has width 0: it takes part in column numbering but is not seen.
  ConnectionList = ui::AddListBox(b, this, QStringLiteral("ConnectionList"), {403, 60, 215, 231},
                                  {QStringLiteral("*"), QStringLiteral("Select Ancestor"), QString()},
                                  QStringLiteral("15%,*,0"), QStringLiteral("Select an ancestor to view their data"));
  ui::AddLabel(b, this, QStringLiteral("AncestorName"), {621, 40, 399, 20}, QStringLiteral("Ancestor Details"),
               kCaption);
  Summary = AddTextArea(b, this, QStringLiteral("Summary"), {621, 60, 398, 231});
  // Shows details of the chosen ancestor and cannot be typed in, which is why Connect leaves it
  // out of change tracking.
  Summary->setReadOnly(true);
  BoxFamilyCompare1 = ui::AddFrame(panel, this, QStringLiteral("BoxFamilyCompare1"), {0, 298, 1025, 352});
  BoxFamilyCompare1->SetFillColor(fill);
  QWidget* c = BoxFamilyCompare1;
  ui::AddLabel(c, this, QStringLiteral("Label21"), {7, 306, 215, 20}, QStringLiteral("Regions in Common"), kCaption);
  FamilyLocations = AddTextArea(c, this, QStringLiteral("FamilyLocations"), {0, 330, 215, 315});
  ui::AddLabel(c, this, QStringLiteral("Label25"), {225, 306, 796, 20}, QStringLiteral("Relative's Ancestor List"),
               kCaption);
  RelativeAncestorList =
      ui::AddListBox(c, this, QStringLiteral("RelativeAncestorList"), {225, 330, 794, 315},
                     {QStringLiteral("Relative's Ancestor"), QStringLiteral("Surname"), QStringLiteral("Born"),
                      QStringLiteral("Birth Place"), QStringLiteral("Died"), QStringLiteral("Death Place")},
                     QStringLiteral("30%,0,7%,27%,7%,*"));
}

// Attaches every handler once. Most edits pass through MarkChanged, which counts them only while
// the application is loaded. The side buttons and the email field set didDataChange directly and
// skip that test.
void RelativeContainer::Connect() {
  for (ui::CustomTextField* t : {Phone, Sex, PaternalHaplogroup, MaternalHaplogroup, UserDefined})
    connect(t, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  connect(Relationship, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  // These two hold names, which privacy mode shows in another form. They use MarkNameChanged so
  // that a masked name put into the field is not taken for an edit.
  for (ui::CustomTextField* t : {Relative_Name, Contact})
    connect(t, &QLineEdit::textChanged, this, [this] { MarkNameChanged(); });
  connect(Ethnicity, &QPlainTextEdit::textChanged, this, [this] {
    // The signal also fires when code fills the box. Only a change made while filling_ is 0 counts
    // as typed, which keeps ethnicityEdited_ apart from the general change flag.
    if (!filling_) ethnicityEdited_ = true;
    MarkChanged();
  });
  for (QPlainTextEdit* a : {Note, FamilyLocations, SurnameList})
    connect(a, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
  // Fires when the selected entry changes, whether by the user or by code. Text typed without
  // choosing an entry does not move the index.
  connect(FamilyGroup, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
  for (ui::CustomRadioButton* r : {btnB, btnM, btnP, btnI, btnUnknown})
    r->Action = [this](ui::CustomRadioButton*) { didDataChange = true; };
  Links->Email_TextChange = [this] { didDataChange = true; };

  for (QWidget* w : std::initializer_list<QWidget*>{Relative_Name, Contact, Phone, Sex, PaternalHaplogroup,
                                                    MaternalHaplogroup, UserDefined, Ethnicity, Relationship,
                                                    FamilyLocations, FamilyGroup->lineEdit(), FamilyGroup})
    w->installEventFilter(this);

  // Covers both the header label RelativeName and the field Relative_Name. The custom policy
  // replaces Qt's built-in menu on the text fields, so PopupMenu has to supply whatever the user
  // should find there.
  for (QWidget* w : std::initializer_list<QWidget*>{UserDefined, MaternalHaplogroup, PaternalHaplogroup, Contact,
                                                    Relative_Name, RelativeName, Note, StatusDate, RelativeKey}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    // The signal reports a position inside the widget, while PopupMenu expects screen coordinates.
    // Capturing w by value gives each connection its own control.
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { PopupMenu(w, w->mapToGlobal(at)); });
  }

  connect(btnStatusSelect, &QComboBox::currentIndexChanged, this, [this] { btnStatusSelect_Change(); });
  connect(RelativeTabs, &QTabWidget::currentChanged, this, [this] { RelativeTabs_Change(); });
  connect(GoBack, &IconButton::Clicked, this, [this] { UpDown(true); });
  connect(GoForward, &IconButton::Clicked, this, [this] { UpDown(false); });
  connect(DeleteRelative, &IconButton::Clicked, this, [this] { DeleteRelative_MouseUp(); });

  // Receives the whole page, so it is created once the controls exist. Results() dereferences this
  // pointer and must not be called before this point.
  results_ = std::make_unique<SearchResults>(*this);
  SourceList->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return SourceList_CellBackgroundPaint(g, row, column);
  };
  SourceList->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int, int) {
    return SourceList_CellTextPaint(g, row, column);
  };
  SourceList->ConstructContextualMenu = [this](QMenu& m, int x, int y) {
    return SourceList_ConstructContextualMenu(m, x, y);
  };
  SourceList->ContextualMenuAction = [this](QAction* a) { return SourceList_ContextualMenuAction(a); };
  // The merge panel is given the page's own results list, not a copy, so both work on the same
  // rows and selection.
  MergeRelatives->SearchResults = RelativeList;
  ConnectFamilyComparison();
}

// Runs the base class's opening first, then fills the status box, which holds just a placeholder
// item after construction.
void RelativeContainer::Event_Open() {
  PageContainer::Event_Open();
  AssignMRCAs->Relatives().SelectBy = 8;
  LoadStatus();  // the pop-up's open event
}

// Watches without consuming: every event goes on to the base class, whose answer is returned. Key
// releases are used because the press has already changed the field's text by then, so the
// handlers see the new content.
bool RelativeContainer::eventFilter(QObject* watched, QEvent* e) {
  if (e->type() == QEvent::KeyRelease) {
    auto* key = static_cast<QKeyEvent*>(e);
    if (watched == FamilyGroup->lineEdit()) FamilyGroup_KeyUp(key->key());
    else if (watched == Relative_Name) Relative_Name_KeyUp(key->text());
    else if (watched != FamilyGroup) QuoteKeyUp(static_cast<QWidget*>(watched), key->text());
  } else if (e->type() == QEvent::FocusOut && watched == FamilyGroup) {
    FamilyGroup_LostFocus();
  }
  return PageContainer::eventFilter(watched, e);
}
