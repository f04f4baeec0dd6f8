#include "pages/relative/RelativeContainer.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QCompleter>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <algorithm>

#include "common/StringFunctions.h"
#include "common/TextUtilities.h"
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

namespace Data = RelativePageData;

namespace {

QString Priv(const QString& text) { return Utilities::ToPrivatizedName(text); }
// The relative's own pseudonym, the one every list shows for it.
QString PrivName(qint64 relativeId, const RowSet& r) {
  return Utilities::ToPrivatizedRelativeName(relativeId, r.Column(QStringLiteral("RelativeName")).StringValue());
}
const QString kEol = RelativePageData::LineEnd();

const ui::TextLook kCaption{.bold = true, .align = Qt::AlignCenter};
const ui::TextLook kCentred{.align = Qt::AlignCenter};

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

void SetText(QWidget* w, const QString& text) {
  if (auto* line = qobject_cast<QLineEdit*>(w)) line->setText(text);
  else if (auto* area = qobject_cast<QPlainTextEdit*>(w)) area->setPlainText(text);
}
QString TextOf(const QWidget* w) {
  if (auto* line = qobject_cast<const QLineEdit*>(w)) return line->text();
  if (auto* area = qobject_cast<const QPlainTextEdit*>(w)) return area->toPlainText();
  if (auto* label = qobject_cast<const QLabel*>(w)) return label->text();
  return QString();
}

void SetPageName(const QString& title) {
  if (PageHost* frame = PageHost::Instance()) frame->SetPageTitle(title);
}
bool RelativePageShown() {
  PageHost* frame = PageHost::Instance();
  return frame && frame->CurrentPage() == Page::Relative;
}

}  // namespace

// ================================================================ Building

RelativeContainer::RelativeContainer(QWidget* parent) : PageContainer(parent, {.design = {1240, 650}}) {
  setObjectName(QStringLiteral("RelativeContainer"));
  // Edits not yet saved are stored before the settings are.
  connect(&App().Events(), &ProjectEvents::SavingSettings, this, [this] { CheckForChange(); });
  resize(1240, 650);
  setFont(ui::SystemFont());
  DetailedRecord = ui::AddFrame(this, this, QStringLiteral("DetailedRecord"), {0, 0, 1240, 650});
  BuildHeader();

  RelativeTabs = ui::Add<QTabWidget>(DetailedRecord, this, QStringLiteral("RelativeTabs"), {0, 32, 1025, 618});
  RelativeTabs->setDocumentMode(true);
  RelativeTabs->tabBar()->hide();  // the panels are chosen by menus and code
  // Each panel is built in its place on the page, then handed to the tabs.
  auto panel = [this](const QString& name) {
    auto* w = ui::Add<QWidget>(DetailedRecord, this, name, {0, 32, 1025, 618});
    return w;
  };
  QWidget* panel0 = panel(QStringLiteral("Panel0"));
  BuildForm(panel0);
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
  AssignMRCAs->CurrentRelativeId = [this] { return RelativeId; };
  RelativeTabs->addTab(AssignMRCAs, QString());
  MergeRelatives = new MergeContainer(RelativeTabs);
  MergeRelatives->setObjectName(QStringLiteral("MergeRelatives"));
  MergeRelatives->setMaximumWidth(1023);
  RelativeTabs->addTab(MergeRelatives, QString());
  ICWAnalysis = new ICWContainer(RelativeTabs);
  ICWAnalysis->setObjectName(QStringLiteral("ICWAnalysis"));
  ICWAnalysis->CurrentRelativeId = [this] { return RelativeId; };
  RelativeTabs->addTab(ICWAnalysis, QString());
  RelativeTabs->setCurrentIndex(0);
  RelativeTabs->setEnabled(false);

  // ---- Right column
  Rectangle25 = ui::AddFrame(DetailedRecord, this, QStringLiteral("Rectangle25"), {1023, 32, 217, 618});
  RelativeList =
      ui::AddListBox(Rectangle25, this, QStringLiteral("RelativeList"), {1025, 34, 213, 456},
                     {QStringLiteral("Search Results"), QString(), QStringLiteral("Profile"), QString(), QString()},
                     QStringLiteral("75%,0,*,0,0"), QStringLiteral("Right click for menu "));
  RelativeList->SetMultipleSelection(true);
  RelativeList->SetColumnsResizable(false);
  RelativeList->setFocusPolicy(Qt::ClickFocus);
  Rectangle24 = ui::AddFrame(Rectangle25, this, QStringLiteral("Rectangle24"), {1023, 490, 217, 160});
  SourceList =
      ui::AddListBox(Rectangle24, this, QStringLiteral("SourceList"), {1025, 492, 213, 156},
                     {QStringLiteral("Source"), QStringLiteral(" "), QStringLiteral("Key")}, QStringLiteral("29%,0,*"));
  SourceList->SetMultipleSelection(false);
  SourceList->SetColumnsResizable(true);
  SourceList->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  SourceList->setFocusPolicy(Qt::ClickFocus);
  for (ui::ListBox* list : {RelativeList, SourceList}) {
    list->SetDefaultRowHeight(22);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  }

  ui::SetTabOrder({Relative_Name, Contact, Phone, Sex, PaternalHaplogroup, MaternalHaplogroup, UserDefined, Ethnicity,
                   Note, Links->Email});
  Connect();
}

RelativeContainer::~RelativeContainer() = default;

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

void RelativeContainer::BuildForm(QWidget* panel) {
  Rectangle15 = ui::AddFrame(panel, this, QStringLiteral("Rectangle15"), {0, 32, 1025, 618});
  Rectangle17 = ui::AddFrame(Rectangle15, this, QStringLiteral("Rectangle17"), {0, 32, 500, 618});
  QWidget* f = Rectangle17;
  ui::AddLabel(f, this, QStringLiteral("RelativeName3"), {15, 43, 215, 22}, QStringLiteral("Relative"), kCaption);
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
  FamilyGroup->setEditable(true);
  FamilyGroup->setInsertPolicy(QComboBox::NoInsert);
  FamilyGroup->completer()->setCompletionMode(QCompleter::InlineCompletion);
  FamilyGroup->completer()->setCaseSensitivity(Qt::CaseInsensitive);
  FamilyGroup->setFocusPolicy(Qt::ClickFocus);

  RoundRectangle1 = ui::Add<QGroupBox>(f, this, QStringLiteral("RoundRectangle1"), {12, 276, 222, 32});
  RoundRectangle1->setFont(ui::SystemFont(false, false, false, QStringLiteral("Sans Serif")));
  ui::AddLabel(RoundRectangle1, this, QStringLiteral("RelativeName8"), {12, 285, 54, 20}, QStringLiteral("Side:"),
               kCaption);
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

  RelativeResearch = new NotesContainer(Rectangle15);
  RelativeResearch->setObjectName(QStringLiteral("RelativeResearch"));
  ui::Place(RelativeResearch, this, {498, 32, 525, 618});
  RelativeResearch->CurrentRelativeId = [this] { return RelativeId; };
  RelativeResearch->RelativeTitle = [this] { return RelativeName->text(); };
  RelativeResearch->FamilyGroupText = [this] { return FamilyGroup->currentText(); };
  RelativeResearch->CoupleText = [this](const QString& group) { return AddCopyMRCANote(group, false); };
  RelativeResearch->NotesShown = [this] { return RelativeTabs && RelativeTabs->currentIndex() == 0; };
}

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
  ConnectionList = ui::AddListBox(b, this, QStringLiteral("ConnectionList"), {403, 60, 215, 231},
                                  {QStringLiteral("*"), QStringLiteral("Select Ancestor"), QString()},
                                  QStringLiteral("15%,*,0"), QStringLiteral("Select an ancestor to view their data"));
  ui::AddLabel(b, this, QStringLiteral("AncestorName"), {621, 40, 399, 20}, QStringLiteral("Ancestor Details"),
               kCaption);
  Summary = AddTextArea(b, this, QStringLiteral("Summary"), {621, 60, 398, 231});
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

void RelativeContainer::Connect() {
  for (ui::CustomTextField* t : {Phone, Sex, PaternalHaplogroup, MaternalHaplogroup, UserDefined})
    connect(t, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  connect(Relationship, &QLineEdit::textChanged, this, [this] { MarkChanged(); });
  for (ui::CustomTextField* t : {Relative_Name, Contact})
    connect(t, &QLineEdit::textChanged, this, [this] { MarkNameChanged(); });
  connect(Ethnicity, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) ethnicityEdited_ = true;
    MarkChanged();
  });
  for (QPlainTextEdit* a : {Note, FamilyLocations, SurnameList})
    connect(a, &QPlainTextEdit::textChanged, this, [this] { MarkChanged(); });
  connect(FamilyGroup, &QComboBox::currentIndexChanged, this, [this] { MarkChanged(); });
  for (ui::CustomRadioButton* r : {btnB, btnM, btnP, btnI, btnUnknown})
    r->Action = [this](ui::CustomRadioButton*) { didDataChange = true; };
  Links->Email_TextChange = [this] { didDataChange = true; };

  for (QWidget* w : std::initializer_list<QWidget*>{Relative_Name, Contact, Phone, Sex, PaternalHaplogroup,
                                                    MaternalHaplogroup, UserDefined, Ethnicity, Relationship,
                                                    FamilyLocations, FamilyGroup->lineEdit(), FamilyGroup})
    w->installEventFilter(this);

  for (QWidget* w : std::initializer_list<QWidget*>{UserDefined, MaternalHaplogroup, PaternalHaplogroup, Contact,
                                                    Relative_Name, RelativeName, Note, StatusDate, RelativeKey}) {
    w->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(w, &QWidget::customContextMenuRequested, this,
            [this, w](const QPoint& at) { PopupMenu(w, w->mapToGlobal(at)); });
  }

  connect(btnStatusSelect, &QComboBox::currentIndexChanged, this, [this] { btnStatusSelect_Change(); });
  connect(RelativeTabs, &QTabWidget::currentChanged, this, [this] { RelativeTabs_Change(); });
  connect(GoBack, &IconButton::Clicked, this, [this] { UpDown(true); });
  connect(GoForward, &IconButton::Clicked, this, [this] { UpDown(false); });
  connect(DeleteRelative, &IconButton::Clicked, this, [this] { DeleteRelative_MouseUp(); });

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
  MergeRelatives->SearchResults = RelativeList;
  ConnectFamilyComparison();
}

void RelativeContainer::Event_Open() {
  PageContainer::Event_Open();
  AssignMRCAs->Relatives().SelectBy = 8;
  LoadStatus();  // the pop-up's open event
}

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

// ================================================================= Opening

void RelativeContainer::LoadRelativeRecord(qint64 relativeId, qint64 segmentId) {
  const auto profile = Current();
  if (!profile || relativeId < 0) return;
  if (!RelativePageShown()) return;
  RelativeTabs->setEnabled(true);
  MatchId = segmentId;
  CheckForChange();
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
  Data::PushHistory(LastRelative, relativeId);
  RelativeKey->setText(QString::number(RelativeId));
  RelativeName->setText(PrivName(RelativeId, *RelativeRecord));
  // The lock written back is this relative's own.
  isLocked = RelativeRecord->Column(QStringLiteral("AhnentafelLocked")).BooleanValue();
  ethnicityEdited_ = false;
  comparisonFilledFor_ = -1;
  SetMRCAHeader();
  DeleteRelative->setEnabled(true);
  RelativeTabs->setEnabled(true);
  if (App().Options) App().Options->LastRelativeId = RelativeId;
  LoadRelativeKeys(RelativeId, SourceList);
  SetStatus(RelativeRecord->Column(QStringLiteral("Status")).IntegerValue());
  LoadTabData();
  didDataChange = false;
}

void RelativeContainer::OnPageChange() {
  LoadStatus();
  if (RelativeId != -1) LoadRelativeRecord(RelativeId, -1);
  else if (App().Options) LoadRelativeRecord(App().Options->LastRelativeId, -1);
}

void RelativeContainer::OnProfileChange() {
  if (!App().AppLoaded || RelativeId < 0) return;
  CheckForChange();
  LoadStatus();
  P2R.reset();
  RelativeRecord = RelativeMethods::ToRelative(RelativeId);
  if (!RelativeRecord) return;
  LoadRelativeRecord(RelativeId, -1);
  if (!P2R) ClearRelativeForm();
  GroupMethods::ResetGroups();
  ui::LoadGroups(FamilyGroup);
  didDataChange = false;
}

bool RelativeContainer::isNewRelative(const RowSetPtr& relative) const {
  return Data::isNewRelative(relative, QDateTime::currentDateTime(), App().Options ? App().Options->ShowNewDays : 0);
}

// ============================================================ Record form

QString RelativeContainer::P2RText(const QString& column) const {
  return HasP2R() ? P2R->Column(column).StringValue() : QString();
}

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
    if (!didDataChange) Relative_Name->setText(PrivName(RelativeId, *RelativeRecord));
    --filling_;
  }
  // The lists keep each row's name before privacy beside the cell.
  for (ui::ListBox* list : {RelativeList, MergeRelatives->MergeFromList}) {
    for (int row = 0; row < list->RowCount(); ++row) {
      const QVariant name = list->CellTag(row, 0);
      if (name.isValid())
        list->SetCell(row, 0, Utilities::ToPrivatizedRelativeName(list->RowTag(row).toLongLong(), name.toString()));
    }
  }
}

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
  ethnicityEdited_ = false;
  ui::LoadGroups(FamilyGroup);
  if (!HasP2R()) {
    --filling_;
    return;
  }
  Note->setPlainText(P2RText(QStringLiteral("MRCANote")));
  SetMRCAHeader();
  // A listed group is selected; any other stays as the box's text, also
  // when the list has no prompt row.
  const QString group = P2RText(QStringLiteral("FamilyGroup"));
  const int row = group.isEmpty() ? -1 : FamilyGroup->findText(group, Qt::MatchFixedString);
  FamilyGroup->setCurrentIndex(row);
  if (row < 0) FamilyGroup->setEditText(group);
  const QString side = P2RText(QStringLiteral("Side"));
  CheckSide(Data::SideButton(side));
  if (const auto profile = Current())
    icwValues = ICWMethods::ToICWValues(Current(), RelativeId, profile->RelativeId, false);
  QString relationship;
  Data::FillRelationship(P2R, icwValues[0], relationship);
  Relationship->setText(relationship);
  SegmentCount->setText(Data::SegmentCountText(icwValues[1]));
  TotalcMs->setText(Data::TotalCmsText(icwValues[0]));
  RelativeName->setToolTip(Data::NameToolTip(SegmentCount->text(), TotalcMs->text(), side, group));
  const QString largest = Data::LargestSegmentText(icwValues[2]);
  if (!largest.isEmpty()) LargestSegment->setText(largest);
  RelativeResearch->LoadNotes();
  Links->LoadSources();
  Links->LoadRelativeLinks(RelativeId);
  --filling_;
  didDataChange = false;
}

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
  RelativeTabs->setEnabled(false);
  ethnicityEdited_ = false;
  comparisonFilledFor_ = -1;
  --filling_;
  didDataChange = false;
}

QString RelativeContainer::GetFamilyGroup() const {
  QString group = FamilyGroup->currentText().trimmed();
  if (group.isEmpty()) {
    const_cast<RelativeContainer*>(this)->LoadRelativeBasics();
    group = FamilyGroup->currentText().trimmed();
  }
  if (group.isEmpty()) Utilities::ShowMsg(Owner(), QStringLiteral("Set Family Group 1st"));
  return group;
}

void RelativeContainer::SetCheckBox(QCheckBox* box, const QString& text) {
  const QString t = text.trimmed();
  box->setChecked(Utilities::StartsWith(box->objectName(), QStringLiteral("r2")));
  if (t.isEmpty()) {
    box->setEnabled(false);
    box->setText(box->objectName());
    return;
  }
  box->setEnabled(true);
  QString caption = t;
  caption.replace(QStringLiteral("\r\n"), QStringLiteral("~")).replace(QLatin1Char('\n'), QLatin1Char('~'));
  box->setText(caption.left(60));
}

void RelativeContainer::ResetCheckBox(QCheckBox* box) {
  box->setEnabled(false);
  box->setChecked(false);
  box->setText(box->objectName());
}

void RelativeContainer::MarkComparisonFilled(bool fullLocations) {
  comparisonFilledFor_ = RelativeId;
  locationsFull_ = fullLocations;
  didDataChange = false;
}

// ================================================================= Saving

void RelativeContainer::MarkChanged() {
  if (App().AppLoaded && !filling_) didDataChange = true;
}

void RelativeContainer::MarkNameChanged() {
  if (!App().Privatize && !filling_) didDataChange = true;
}

void RelativeContainer::QuoteKeyUp(QWidget* field, const QString& key) {
  if (!key.startsWith(QLatin1Char('"'))) return;
  SetText(field, StringFunctions::NoDoubleQuote(TextOf(field)));
}

void RelativeContainer::Relative_Name_KeyUp(const QString& key) {
  if (!key.startsWith(QLatin1Char('"'))) return;
  QuoteKeyUp(Relative_Name, key);
  RelativeName->setText(Relative_Name->text());
}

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
  if (btnStatusSelect->currentIndex() >= 0) {
    const QVariant tag = btnStatusSelect->currentData();
    if (tag.isValid()) f.status = tag.toLongLong();
  }
  f.locked = isLocked;
  f.side = SelectedSide();
  f.privacy = App().Privatize;
  f.ethnicityEdited = ethnicityEdited_;
  f.comparisonFilled = comparisonFilledFor_ >= 0 && comparisonFilledFor_ == RelativeId;
  f.locationsFull = locationsFull_;
  return f;
}

void RelativeContainer::RefreshRecord() {
  if (RelativeId < 0) return;
  if (RowSetPtr r = RelativeMethods::ToRelative(RelativeId)) RelativeRecord = r;
  if (const auto profile = Current())
    if (RowSetPtr p = ProfileMethods::ToProfileToRelative(RelativeId, profile->Id)) P2R = p;
}

void RelativeContainer::SaveRelative() { saveOk_ = SaveRelativeNow(); }

bool RelativeContainer::SaveRelativeNow() {
  if (!Current()) return true;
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
  const qint64 p2rId = HasP2R() ? P2R->Column(QStringLiteral("Id")).IntegerValue() : -1;
  const Data::SaveColumns columns = Data::SaveMapping(Snapshot(), App().Options->AllowedChars);
  if (!Data::SaveRecord(id, p2rId, columns, links)) return false;
  RefreshRecord();
  // In privacy mode the header keeps the privatized name.
  if (columns.relative.Has(QStringLiteral("RelativeName")))
    RelativeName->setText(columns.relative.Value(QStringLiteral("RelativeName")).toString());
  if (p2rId >= 0) SetMRCAHeader();
  didDataChange = false;
  results_->UpdateRelativeList();
  return true;
}

void RelativeContainer::CheckForChange() {
  if (!App().AppLoaded) return;
  if (!didDataChange && !Links->FTChanged && !Links->ProfileLinkChanged && !RelativeResearch->NoteChanged) return;
  if (App().RefuseWhenReadOnly()) {
    // Said once; edits that cannot be kept are not offered again at every step.
    RelativeResearch->NoteChanged = false;
    Links->FTChanged = false;
    Links->ProfileLinkChanged = false;
    didDataChange = false;
    return;
  }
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

void RelativeContainer::AddProfileToRelative(qint64 relativeId) {
  if (const auto profile = Current()) Data::AddProfileToRelative(relativeId, profile->Id);
}

// ================================================================= Status

void RelativeContainer::LoadStatus() {
  if (btnStatusSelect->currentIndex() >= 0) return;
  const QSignalBlocker block(btnStatusSelect);
  btnStatusSelect->clear();
  const std::vector<Data::StatusRow> rows = Data::StatusRows();
  if (rows.empty()) return;
  for (const Data::StatusRow& s : rows) btnStatusSelect->addItem(s.name, s.code);
  btnStatusSelect->setCurrentIndex(-1);
  didDataChange = false;
}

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
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return;
  const int index = btnStatusSelect->currentIndex();
  if (index < 0) return;
  const QVariant tag = btnStatusSelect->itemData(index);
  if (!tag.isValid()) return;
  const qint64 oldCode = RelativeRecord->Column(QStringLiteral("Status")).IntegerValue();
  const qint64 newCode = tag.toLongLong();
  if (oldCode == newCode) return;
  if (App().RefuseWhenReadOnly()) {
    SetStatus(oldCode);  // the pop-up shows what is stored
    return;
  }
  const qint64 id = RelativeRecord->Column(QStringLiteral("Id")).IntegerValue();
  if (App().Options && App().Options->AddStatusToNote) {
    // Typed edits are saved before the form is filled again.
    if (RelativeTabs->currentIndex() != 0) RelativeTabs->setCurrentIndex(0);
    else CheckForChange();
    LoadTabData();
    RelativeResearch->AppendNotes(Data::StatusNote(oldCode, StatusDate->text()));
    RelativeResearch->SaveNotes();
  }
  const QString today = Data::TodaySql();
  if (!Data::WriteStatus(id, newCode, today)) return;  // reported; the page stays
  StatusDate->setText(today);
  RefreshRecord();
  const QString name = RelativeMethods::ToStatusName(newCode);
  for (int row = 0; row < RelativeList->RowCount(); ++row)
    if (RelativeList->RowTag(row).toLongLong() == id) RelativeList->SetCell(row, SearchResults::kStatusCell, name);
  results_->UpdateRelativeList();
}

bool RelativeContainer::StatusDate_ConstructContextualMenu(QMenu& base) {
  if (!RelativeRecord) return false;
  ui::ListBox::AddMenuItem(base, QStringLiteral("Today's Date"));
  return true;
}

bool RelativeContainer::StatusDate_ContextualMenuAction(const QString& item) {
  if (item != QLatin1String("Today's Date")) return true;
  if (!RelativeRecord || RelativeRecord->AfterLastRow()) return false;
  if (App().RefuseWhenReadOnly()) return true;
  const QString today = Data::TodaySql();
  if (!Data::WriteStatus(RelativeRecord->Column(QStringLiteral("Id")).IntegerValue(), std::nullopt, today)) return true;
  StatusDate->setText(today);
  RefreshRecord();
  results_->UpdateRelativeList();
  return true;
}

void RelativeContainer::SetMRCAHeader() {
  if (!HasP2R()) return;
  MRCAHeader->setText(Data::MRCAHeaderText(RelativeTabs->currentIndex(), P2RText(QStringLiteral("MRCANote")),
                                           P2RText(QStringLiteral("Side")), P2RText(QStringLiteral("FamilyGroup")),
                                           icwValues[0], icwValues[1]));
}

// ============================================================= Match keys

void RelativeContainer::LoadRelativeKeys(qint64 relativeId, ui::ListBox* list) {
  list->DeleteAllRows();
  for (const Data::KeyRow& k : Data::RelativeKeys(relativeId)) {
    const int row = list->AddRow({k.shortName, QString::number(k.source), Priv(k.key)});
    list->SetRowTag(row, k.id);
    list->SetCellTag(row, 2, k.primary);
    list->SetCellToolTip(row, 2, Priv(k.matchName));
  }
  if (ScrollToKey >= 0 && ScrollToKey < list->RowCount()) list->ScrollToRow(static_cast<int>(ScrollToKey));
}

bool RelativeContainer::SourceList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  Utilities::PaintBackground(*SourceList, row, g);
  return true;
}

bool RelativeContainer::SourceList_CellTextPaint(ui::CellGraphics& g, int row, int column) {
  if (!SourceList->IsRow(row)) return false;
  g.ForeColor = SourceMethods::ColorMe(SourceList->Cell(row, 1).toDouble());
  if (column == 2 && SourceList->CellTag(row, 2).toBool()) {
    g.Bold = true;
    g.Underline = true;
  }
  return false;
}

bool RelativeContainer::SourceList_ConstructContextualMenu(QMenu& base, int x, int y) {
  const int row = SourceList->ListIndex();
  if (row < 0) return false;
  if (SourceList->RowAt(x, y) < 0) return true;
  // The company pages are built from the stored key, also in privacy mode.
  const auto key = Data::KeyById(SourceList->RowTag(row).toLongLong());
  if (QMenu* open = Utilities::OpenWebsiteItem(key ? key->key : SourceList->Cell(row, 2), &base)) {
    base.addMenu(open);
    base.addSeparator();
  }
  for (const char* caption : {"Search Match Name", "-", "Copy Key to Clipboard", "Copy Match Name to Clipboard",
                              "Copy All Keys to Clipboard", "-", "Delete Source Key", "-", "Toggle as Primary Key"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(caption));
  return true;
}

bool RelativeContainer::SourceList_ContextualMenuAction(QAction* item) {
  const QString text = item ? item->text() : QString();
  const int row = SourceList->ListIndex();
  const qint64 keyId = row >= 0 ? SourceList->RowTag(row).toLongLong() : -1;
  ScrollToKey = row;
  const auto stored = Data::KeyById(keyId);
  const QString shownKey = row >= 0 ? SourceList->Cell(row, 2) : QString();
  const QString compare = QStringLiteral("Compare GM Current Profile to : ");
  const QString compareX = QStringLiteral("Compare GM Current Profile X to : ");
  if (text == QLatin1String("Search Match Name")) {
    results_->SearchSelection(QStringLiteral("MatchName"),
                              stored ? stored->matchName : SourceList->CellToolTip(row, 2));
    return true;
  }
  if (text.startsWith(compare) || text.startsWith(compareX)) {
    const auto profile = Current();
    const auto kit1 = profile ? Data::ProfileGedmatchKit(profile->RelativeId) : std::nullopt;
    if (!kit1) {
      Utilities::ShowMsg(Owner(), QStringLiteral("GedMatch key not found for profile"));
      return true;
    }
    const QString kit2 = stored ? stored->key : shownKey;
    ui::OpenURL(Data::GedmatchUrl(RelativeMethods::Hosts().SiteGedmatch, text.startsWith(compareX), *kit1, kit2));
    return true;
  }
  if (text == QLatin1String("Toggle as Primary Key")) {
    if (App().RefuseWhenReadOnly()) return true;
    if (!Data::TogglePrimary(keyId)) return false;
    LoadRelativeKeys(RelativeId, SourceList);
    return true;
  }
  if (text == QLatin1String("Copy Key to Clipboard")) {
    Utilities::ToClipboard(shownKey);
    return true;
  }
  if (text == QLatin1String("Copy Match Name to Clipboard")) {
    Utilities::ToClipboard(SourceList->CellToolTip(row, 2));
    return true;
  }
  if (text == QLatin1String("Copy All Keys to Clipboard")) {
    QString all = RelativeName->text() + QStringLiteral(" keys") + kEol;
    for (int r = 0; r < SourceList->RowCount(); ++r)
      all += SourceList->Cell(r, 0) + QLatin1Char(' ') + SourceList->Cell(r, 2) + kEol;
    Utilities::ToClipboard(all);
    return true;
  }
  if (text == QLatin1String("Delete Source Key")) {
    if (App().RefuseWhenReadOnly()) return true;
    if (ProfileMethods::IsProfileRelative(RelativeId, false) &&
        !Utilities::YesNo(this, QStringLiteral("Delete Profile Key?"),
                          QStringLiteral("This key is associated with a Profile Relative.  Are you sure you want to "
                                         "delete it? "),
                          QString()))
      return false;
    if (!Utilities::YesNo(this, QStringLiteral("Delete Source Key?"),
                          QStringLiteral("Delete ") + shownKey + QStringLiteral(" as a source key for this relative?"),
                          QStringLiteral("Existing DNA Match Segments will be retained but on import a new relative "
                                         "record will be assigned for this key.")))
      return true;
    if (!Data::DeleteKey(keyId)) return false;
    LoadRelativeKeys(RelativeId, SourceList);
    return true;
  }
  if (row >= 0) Utilities::OpenWebsiteSelected(text);
  return true;
}

bool RelativeContainer::RelativeKey_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Copy")) Utilities::ToClipboard(RelativeKey->text());
  return true;
}

// ======================================================= Panels and steps

void RelativeContainer::RelativeTabs_Change() {
  if (!HasP2R()) return;
  CheckForChange();
  LoadTabData();
}

void RelativeContainer::LoadTabData() {
  ui::RestoreStatus();
  switch (RelativeTabs->currentIndex()) {
    case 0:
      SetPageName(QStringLiteral("Relative Notes"));
      LoadRelativeBasics();
      RelativeResearch->LoadIfNoPage();
      RelativeResearch->SetNotesFocus();
      break;
    case 1:
      SetPageName(QStringLiteral("Relative's Ahnentafel"));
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
      MergeRelatives->LoadToRelative(RelativeId, QString(), -1);
      MergeRelatives->LoadFromListBox(QString());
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
  if (MatchId == -1 && selected >= 0) MatchId = AssignMRCAs->MatchList->RowTag(selected).toLongLong();
  AssignMRCAs->Relatives().MutuallyICW = false;
  AssignMRCAs->LoadMatches(MatchId);
}

void RelativeContainer::UpDown(bool back) {
  if (LastRelative.empty()) return;
  CheckForChange();
  const qint64 target = Data::StepHistory(LastRelative, back);
  App().Main().SetWaitCursor(true);
  RelativeStatus = -1;
  LoadRelativeRecord(target, -1);
  App().Main().SetWaitCursor(false);
}

void RelativeContainer::DeleteRelative_MouseUp() {
  if (RelativeId == -1) return;
  if (ProfileMethods::IsProfileRelative(RelativeId, true)) return;
  if (App().RefuseWhenReadOnly()) return;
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
  LastRelative.erase(std::remove(LastRelative.begin(), LastRelative.end(), id), LastRelative.end());
  RelativeId = -1;
  RelativeRecord.reset();
  P2R.reset();
  DeleteRelative->setEnabled(false);
  Utilities::ShowMsg(Owner(), name + QStringLiteral(" records deleted"));
  ClearRelativeForm();
  didDataChange = false;
}

// ============================================================ Field menus

void RelativeContainer::PopupMenu(QWidget* control, const QPoint& global) {
  QMenu menu(this);
  bool show = false;
  if (control == StatusDate) show = StatusDate_ConstructContextualMenu(menu);
  else if (control == Note) show = Note_ConstructContextualMenu(menu);
  else if (control == RelativeKey) show = ui::ListBox::AddMenuItem(menu, QStringLiteral("Copy")) != nullptr;
  else show = FieldMenu(control, menu);
  if (!show || menu.actions().isEmpty()) return;
  QAction* chosen = menu.exec(global);
  if (!chosen) return;
  if (control == StatusDate) StatusDate_ContextualMenuAction(chosen->text());
  else if (control == Note) Note_ContextualMenuAction(chosen->text());
  else if (control == RelativeKey) RelativeKey_ContextualMenuAction(chosen->text());
  else FieldMenuAction(control, chosen->text());
}

bool RelativeContainer::FieldMenu(QWidget* control, QMenu& base) {
  QStringList items;
  if (control == UserDefined) items = {QStringLiteral("ICWs Updated"), QStringLiteral("Documented Online")};
  else if (control == MaternalHaplogroup || control == PaternalHaplogroup)
    items = {QStringLiteral("Search"), QStringLiteral("-"), QStringLiteral("Copy"), QStringLiteral("Paste")};
  else if (control == Contact || control == Relative_Name)
    items = {QStringLiteral("Search"), QStringLiteral("-"),      QStringLiteral("Copy"), QStringLiteral("Paste"),
             QStringLiteral("-"),      QStringLiteral("Append"), QStringLiteral("-"),    QStringLiteral("Title Case")};
  else if (control == RelativeName) items = {QStringLiteral("Search"), QStringLiteral("Search Last Name")};
  for (const QString& item : items) ui::ListBox::AddMenuItem(base, item);
  return true;
}

bool RelativeContainer::FieldMenuAction(QWidget* control, const QString& item) {
  if (control == RelativeName) {
    const QString caption = RelativeName->text();
    if (caption.trimmed().isEmpty()) return false;
    if (item == QLatin1String("Search")) results_->SearchSelection(QStringLiteral("RelativeName"), caption.trimmed());
    else if (item == QLatin1String("Search Last Name"))
      results_->SearchSelection(QStringLiteral("RelativeName"), Data::SearchLastNameText(caption));
    return true;
  }
  auto* field = qobject_cast<QLineEdit*>(control);
  if (!field) return false;
  const QString text = field->text();
  if (item == QLatin1String("ICWs Updated") || item == QLatin1String("Documented Online")) {
    field->setText(item);
  } else if (item == QLatin1String("Search")) {
    QString column;
    if (control == MaternalHaplogroup) column = QStringLiteral("MaternalHaplogroup");
    else if (control == PaternalHaplogroup) column = QStringLiteral("PaternalHaplogroup");
    else if (control == Contact) column = QStringLiteral("ContactName");
    else if (control == Relative_Name) column = QStringLiteral("RelativeName");
    if (!column.isEmpty()) results_->SearchSelection(column, text);
  } else if (item == QLatin1String("Copy")) {
    Utilities::ToClipboard(text);
  } else if (item == QLatin1String("Paste")) {
    field->paste();
  } else if (item == QLatin1String("Append")) {
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (data && data->hasText()) field->setText(text + QLatin1Char(' ') + data->text());
  } else if (item == QLatin1String("Title Case")) {
    field->setText(Utilities::ToTitleCase(text));
  }
  return true;
}

bool RelativeContainer::Note_ConstructContextualMenu(QMenu& base) {
  if (!FamilyGroup->currentText().trimmed().isEmpty()) {
    ui::ListBox::AddMenuItem(base, QStringLiteral("Add MRCA to MRCA Note"));
    ui::ListBox::AddMenuItem(base, QStringLiteral("-"));
  }
  ui::ListBox::AddMenuItem(base, QStringLiteral("Copy MRCA Note to All Profiles"));
  return true;
}

bool RelativeContainer::Note_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Add MRCA to MRCA Note")) {
    // Copied to the other profiles at once; the note itself waits for the save.
    if (App().Options && App().Options->CopyMRCANote && App().RefuseWhenReadOnly()) return false;
    const QString line = AddCopyMRCANote(FamilyGroup->currentText(), App().Options && App().Options->CopyMRCANote);
    if (line.isEmpty()) return false;
    const QString old = Note->toPlainText();
    Note->setPlainText(old.isEmpty() ? line : old + kEol + line);
    return true;
  }
  if (item == QLatin1String("Copy MRCA Note to All Profiles"))
    return !App().RefuseWhenReadOnly() && Data::CopyNoteToAll(RelativeId, Note->toPlainText());
  return false;
}

QString RelativeContainer::AddCopyMRCANote(const QString& group, bool copy) {
  return Data::AddCopyMRCANote(RelativeId, group, copy);
}
