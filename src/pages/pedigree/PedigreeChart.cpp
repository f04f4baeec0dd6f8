/*
 * Builds the 31 boxes and the editor of the chart, and passes clicks, saves and new roots between
 * them and the host panel's list. A chart is filled in Fill(), which numbers the boxes from the
 * root and lets each look up its ancestor in the host's rows. A click goes through BoxClicked() to
 * Select(), which fills the editor; btnSave_MouseUp() writes the entry, reloads the host's list
 * and fills the chart again. rId, isRelative and CurrentSeq remember the last fill, and the save
 * depends on them. filled_ keeps the texts the editor started with.
 */
#include "pages/pedigree/PedigreeChart.h"

#include <QRegularExpressionValidator>
#include <QTabWidget>

#include "core/App.h"
#include "core/Profile.h"
#include "pages/ahnentafel/AhnentafelContainer.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/pedigree/PedigreeContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "ui/Form.h"
#include "ui/PageHost.h"
#include "ui/TaskStatus.h"

namespace {
const QColor kTopLeft{0x40, 0x80, 0x80};
const QColor kBottomRight{0x8D, 0xC7, 0xC7};
const QColor kFill{0xE5, 0xE5, 0xE5};

// A box's number and the left top corner of its place in the 1025 by 618 design; the size, 190 by
// 26, is the same for all.
struct BoxPlace {
  int box, left, top;
};
// In the order the boxes are created: the oldest generation first.
constexpr BoxPlace kBoxes[] = {
    {16, 815, 61},  {17, 815, 92},  {19, 815, 154}, {18, 815, 123}, {22, 815, 247}, {23, 815, 278}, {21, 815, 216},
    {20, 815, 185}, {28, 815, 438}, {29, 815, 469}, {31, 815, 531}, {30, 815, 500}, {26, 815, 376}, {27, 815, 407},
    {25, 815, 345}, {24, 815, 314}, {8, 613, 76},   {9, 613, 138},  {10, 613, 200}, {11, 613, 262}, {12, 613, 329},
    {13, 613, 391}, {14, 613, 453}, {15, 613, 515}, {4, 411, 107},  {5, 411, 231},  {6, 411, 360},  {7, 411, 484},
    {2, 317, 169},  {3, 317, 422},  {1, 187, 296},
};

// A size of zero or less, as in the default, keeps the size that ui::SystemFont() gives.
QFont Georgia(qreal points = -1, bool bold = false, bool italic = false) {
  QFont f = ui::SystemFont(bold, italic);
  if (points > 0) f.setPointSizeF(points);
  return f;
}

ui::CustomTextField* Field(QWidget* parent, QWidget* page, const QString& name, const QRect& r, const QString& hint) {
  ui::CustomTextField* f = ui::AddTextField(parent, page, name, r, hint);
  f->setFont(Georgia());
  return f;
}
}  // namespace

PedigreeChart::PedigreeChart(QWidget* parent)
    : PageContainer(parent, {.openedByConstructor = true, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("ThePedigree"));
  resize(1025, 618);
  setFont(Georgia());

  Rectangle1 = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), {0, 0, 1025, 618});
  Rectangle1->SetLook(kFill, 2, kTopLeft, kBottomRight);
  for (const BoxPlace& b : kBoxes) {
    auto* box =
        ui::Add<PedigreeContainer>(Rectangle1, this, QStringLiteral("p%1").arg(b.box), {b.left, b.top, 190, 26});
    // Boxes 1 to 3 start with their own number and the others with 0; Fill() replaces all of them.
    box->Sequence = b.box <= 3 ? b.box : 0;
    box->Clicked = [this](const PedigreeContainer& clicked) { BoxClicked(clicked); };
    box->Rerooted = [this](qint64 root) { Reroot(root); };
    p[b.box] = box;
  }

  Label1 = ui::AddLabel(Rectangle1, this, QStringLiteral("Label1"), {20, 9, 288, 49}, QStringLiteral("Pedigree Chart"));
  Label1->setFont(Georgia(20, true, true));
  btnClose = ui::AddButton(Rectangle1, this, QStringLiteral("btnClose"), {956, 590, 60, 22}, QStringLiteral("Close"));
  btnClose->MouseUp = [this](ui::CustomButton*, int x, int y) { btnClose_MouseUp(x, y); };

  // The editor's controls are children of UpdateBox but are placed in the chart's coordinates:
  // btnSave at 234, 564 lies inside a box that spans 20 to 305 across and 448 to 593 down.
  UpdateBox = ui::Add<ui::RoundedRectangle>(Rectangle1, this, QStringLiteral("UpdateBox"), {20, 448, 285, 145});
  UpdateBox->SetLook(kFill, 1, kTopLeft, 16, 16);
  UpdateBox->setProperty("resizeContainer", true);
  btnSave = ui::AddButton(UpdateBox, this, QStringLiteral("btnSave"), {234, 564, 60, 22}, QStringLiteral("Save"));
  btnSave->setFocusPolicy(Qt::NoFocus);
  btnSave->MouseUp = [this](ui::CustomButton*, int x, int y) { btnSave_MouseUp(x, y); };
  DeathPlace =
      Field(UpdateBox, this, QStringLiteral("DeathPlace"), {116, 531, 178, 22}, QStringLiteral("Death Location"));
  Death = Field(UpdateBox, this, QStringLiteral("Death"), {70, 531, 44, 22}, QStringLiteral("Died"));
  Label3 = ui::AddLabel(UpdateBox, this, QStringLiteral("Label3"), {20, 532, 45, 20}, QStringLiteral("died"),
                        {.align = Qt::AlignRight | Qt::AlignVCenter});
  BirthPlace =
      Field(UpdateBox, this, QStringLiteral("BirthPlace"), {116, 504, 178, 22}, QStringLiteral("Birth Location"));
  Birth = Field(UpdateBox, this, QStringLiteral("Birth"), {70, 504, 44, 22}, QStringLiteral("Born"));
  Label2 = ui::AddLabel(UpdateBox, this, QStringLiteral("Label2"), {20, 505, 45, 20}, QStringLiteral("born"),
                        {.align = Qt::AlignRight | Qt::AlignVCenter});
  Surname = Field(UpdateBox, this, QStringLiteral("Surname"), {199, 477, 95, 22}, QStringLiteral("Surname"));
  Name = Field(UpdateBox, this, QStringLiteral("Name"), {70, 477, 126, 22}, QStringLiteral("Given Name"));
  BoxTitle = ui::AddLabel(UpdateBox, this, QStringLiteral("BoxTitle"), {32, 453, 262, 20},
                          QStringLiteral("Ancestor Details"), {.align = Qt::AlignCenter});
  SeqSelected = ui::AddLabel(UpdateBox, this, QStringLiteral("SeqSelected"), {20, 478, 45, 20}, QStringLiteral("#"),
                             {.align = Qt::AlignRight | Qt::AlignVCenter});
  // Four digits at most, and nothing else: a mask would show blanks over
  // the hint and admit signs.
  for (ui::CustomTextField* year : {Birth, Death}) {
    year->setMaxLength(4);
    // The pattern admits an empty text too, so a year can be taken out again; the validator
    // belongs to its field and is deleted with it.
    year->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,4}")), year));
  }
  UpdateBox->setEnabled(false);
  Instruction =
      ui::AddLabel(Rectangle1, this, QStringLiteral("Instruction"), {20, 594, 285, 20},
                   QStringLiteral("Click on Ancestor to view details"), {.italic = true, .align = Qt::AlignCenter});
  ui::SetTabOrder({Name, Surname, Birth, BirthPlace, Death, DeathPlace});
  // Comes last because ClearDetails() uses the editor's fields, which must all exist by then.
  Event_Open();
}

void PedigreeChart::Event_Open() {
  resize_->Init(this, 1025, 618);
  ClearDetails();
}

// ---- Hosts

bool PedigreeChart::RelativePageShown() {
  // Without a main window the answer is false; Host(false) then returns null, so callers still
  // stop.
  PageHost* main = PageHost::Instance();
  return main && main->CurrentPage() == Page::Relative;
}

AhnentafelContainer* PedigreeChart::Host(bool relative) {
  PageHost* main = PageHost::Instance();
  if (!main) return nullptr;
  return relative ? main->RelativePage()->AhnentafelPage : main->AncestorPage()->Ancestors;
}

PedigreeChart* PedigreeChart::Chart(bool relative) {
  AhnentafelContainer* host = Host(relative);
  return host ? host->ThePedigree : nullptr;
}

PedigreeRules::BoxSource PedigreeChart::HostRows(bool relative) {
  AhnentafelContainer* host = Host(relative);
  return host ? PedigreeRules::BoxSource(host->Ordered()) : PedigreeRules::BoxSource();
}

std::optional<qint64> PedigreeChart::HostRelative(bool relative) {
  PageHost* main = PageHost::Instance();
  if (!main) return std::nullopt;
  if (relative) return main->RelativePage()->RelativeId;
  const auto& profile = Current();
  if (!profile) return std::nullopt;
  return profile->RelativeId;
}

// ---- Numbering

void PedigreeChart::AddAncestorSeqs(qint64 relativeId, qint64 rootSeq) { Fill(relativeId, rootSeq, false); }

void PedigreeChart::AddSeqs(qint64 relativeId, qint64 rootSeq) { Fill(relativeId, rootSeq, true); }

void PedigreeChart::Fill(qint64 relativeId, qint64 rootSeq, bool relative) {
  rId = relativeId;
  isRelative = relative;
  CurrentSeq = rootSeq;
  // One reading serves all 31 boxes, so that they show the same state of the list.
  const PedigreeRules::BoxSource host = HostRows(relative);
  p[1]->SetName(rootSeq, relative, host);
  // Each number is read back from the box numbered before it.
  for (int k = 2; k <= 31; ++k) {
    // An even box is the father of box k / 2, an odd one the mother beside father k - 1, so the
    // loop must run upwards. With root 5, ahnentafel numbering gives p[2] 10 and p[3] 11, then
    // p[4] 20 from p[2].
    const qint64 seq =
        k % 2 == 0 ? PedigreeRules::FatherSeq(p[k / 2]->Sequence) : PedigreeRules::MotherSeq(p[k - 1]->Sequence);
    p[k]->SetName(seq, relative, host);
  }
}

// ---- The boxes' calls

void PedigreeChart::BoxClicked(const PedigreeContainer& box) {
  // The box's own host names the chart to clear and the relative asked.
  const std::optional<qint64> relativeId = HostRelative(box.isRelative);
  if (!box.isRelative && !Current()) return;
  // Clearing comes before the test, so a click that is refused or has no entry leaves the editor
  // empty and disabled.
  if (PedigreeChart* own = Chart(box.isRelative)) own->ClearDetails();
  const PedigreeRules::Click click = PedigreeRules::TestChild(relativeId.value_or(-1), box.Sequence);
  if (click == PedigreeRules::Click::NoEntry) return;
  if (click == PedigreeRules::Click::Refused) {
    App().Main().SetStatus(QStringLiteral("Cannot add ancestor when child not present"));
    return;
  }
  // The box's flag chose the chart to clear; the page shown chooses the one whose editor opens.
  if (PedigreeChart* editor = Chart(RelativePageShown())) editor->Select(box);
}

void PedigreeChart::Reroot(qint64 root) {
  // Chart and relative follow the page shown, read afresh (after a save
  // too: the root stays the saving chart's).
  const bool relative = RelativePageShown();
  PedigreeChart* chart = Chart(relative);
  const std::optional<qint64> relativeId = HostRelative(relative);
  if (!chart || !relativeId) return;
  if (relative) chart->AddSeqs(*relativeId, root);
  else chart->AddAncestorSeqs(*relativeId, root);
}

// ---- The editor

void PedigreeChart::ClearDetails() {
  SeqSelected->clear();
  for (ui::CustomTextField* f : {Name, Surname, Birth, BirthPlace, Death, DeathPlace}) f->clear();
  UpdateBox->setEnabled(false);
  filled_ = {};
}

void PedigreeChart::Select(const PedigreeContainer& box) {
  Name->setText(box.GivenName);
  Surname->setText(box.Surname);
  Birth->setText(box.Born);
  BirthPlace->setText(box.BirthPlace);
  Death->setText(box.Died);
  DeathPlace->setText(box.DeathPlace);
  // Read back from the fields, not taken from the box: a year longer than four characters is cut
  // by the length limit, and the cut text must not pass for a change made by the user.
  filled_ = Typed();
  BoxTitle->setText(QStringLiteral("Update Ancestor Details"));
  UpdateBox->setEnabled(true);
  btnSave->setVisible(true);
  Instruction->setText(QStringLiteral("Click on Ancestor to update details"));
  // Works only after setEnabled(true) above, as Qt gives no focus to a disabled field.
  Name->setFocus();
  SeqSelected->setText(QString::number(box.Sequence));
}

// The texts are matched to EntryFields by position, so the order here must follow that of its
// members.
PedigreeRules::EntryFields PedigreeChart::Typed() const {
  return {Name->text(), Surname->text(), Birth->text(), BirthPlace->text(), Death->text(), DeathPlace->text()};
}

void PedigreeChart::btnSave_MouseUp(int, int) {
  // Only while the chart still shows the relative its host lists: after a
  // change of profile or relative nothing is written for the old one.
  const std::optional<qint64> host = HostRelative(isRelative);
  if (!host || *host != rId) return;
  // A save put off calls this method again from the top, so the relative is compared once more
  // before anything is written.
  if (ui::TaskStatus::RefusedOrPutOff(this, [this] { btnSave_MouseUp(0, 0); })) return;
  if (PedigreeRules::SaveEntry(rId, SeqSelected->text(), Typed(), filled_) != PedigreeRules::Saved::Written) return;
  // The reload must come before Reroot(), which fills the boxes from the list's rows; the other
  // way round the chart would show the entry as it was before the save.
  if (AhnentafelContainer* list = Host(isRelative)) list->LoadListBox();
  Reroot(CurrentSeq);
}

void PedigreeChart::btnClose_MouseUp(int, int) {
  // The panel is that of the page shown, whatever host the chart was last filled for; its first
  // tab is brought up and the list read again.
  AhnentafelContainer* host = Host(RelativePageShown());
  if (!host) return;
  host->AhnentafelTabs->setCurrentIndex(0);
  host->LoadListBox();
}
