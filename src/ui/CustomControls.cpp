/*
 * Connects Qt's mouse, show and resize events to the controls' Event_ methods and from there to
 * the handlers their host sets. Entering a control with a help text writes it to the status line
 * and leaving puts the resting text back; the button uses its tool tip for this, the others their
 * Help. The button is built from a frame and a label, and its stored caption and colours reach
 * them when it is first shown. A handler left unset is skipped.
 */
#include "ui/CustomControls.h"

#include <QMouseEvent>

#include "core/App.h"
#include "ui/Look.h"

namespace ui {

namespace {

void ShowHelp(const QString& help) {
  if (!help.isEmpty()) App().Main().SetStatus(help);
}

// Tests the text as ShowHelp does, so a control without help leaves alone a status line it never
// wrote to.
void LeaveHelp(const QString& help) {
  if (!help.isEmpty()) RestoreStatus();
}

// Starts from the widget's present font, so a size given to it by scaling survives the change of
// weight.
void SetBold(QWidget* w, bool bold) {
  QFont f = w->font();
  f.setBold(bold);
  w->setFont(f);
}

}  // namespace

// ---------------------------------------------------------------- button

CustomButton::CustomButton(QWidget* parent) : QWidget(parent) { Build(); }

CustomButton::CustomButton(const QString& caption, QWidget* parent) : QWidget(parent), caption_(caption) { Build(); }

// Runs from both constructors and sets up the parts at 120 by 22, the size the button has until
// its host places it.
void CustomButton::Build() {
  setFocusPolicy(Qt::NoFocus);
  resize(120, 22);
  resize_ = new ResizeMyControls(this);
  background_ = new FramedRectangle(this);
  background_->setObjectName(QStringLiteral("CaptionBackground"));
  background_->SetLook(kButtonFace, 1, topLeft_, bottomRight_);
  background_->setGeometry(0, 0, 120, 22);
  // Stands in until Event_Open puts the stored caption here.
  label_ = new QLabel(QStringLiteral("Untitled"), background_);
  label_->setObjectName(QStringLiteral("lblCaption"));
  // Markup in a caption is shown as typed.
  label_->setTextFormat(Qt::PlainText);
  label_->setAlignment(Qt::AlignCenter);
  label_->setAttribute(Qt::WA_TranslucentBackground);
  label_->setAttribute(Qt::WA_TransparentForMouseEvents);
  label_->setFont(SystemFont());
  // Black only while enabled: a disabled button keeps the greyed caption.
  QPalette pal = label_->palette();
  pal.setColor(QPalette::Active, QPalette::WindowText, QColor(0, 0, 0));
  pal.setColor(QPalette::Inactive, QPalette::WindowText, QColor(0, 0, 0));
  label_->setPalette(pal);
  label_->setGeometry(0, 0, 120, 22);
  // With the frame and label passing the mouse through, presses and releases anywhere on the face
  // reach the button itself.
  background_->setAttribute(Qt::WA_TransparentForMouseEvents);
}

// Called by showEvent on the first show only. A caption set later is just stored, while later edge
// colours appear at the next mouse exit.
void CustomButton::Event_Open() {
  opened_ = true;
  label_->setText(caption_);
  background_->SetTopLeftColor(topLeft_);
  background_->SetBottomRightColor(bottomRight_);
  // Hands the helper the size at opening.
  resize_->Init(this, width(), height());
}

void CustomButton::Event_MouseEnter() {
  ShowHelp(toolTip());
  background_->SetTopLeftColor(kHoverFrame);
  background_->SetBottomRightColor(kHoverFrame);
  SetBold(label_, true);
}

void CustomButton::Event_MouseExit() {
  LeaveHelp(toolTip());
  background_->SetTopLeftColor(topLeft_);
  background_->SetBottomRightColor(bottomRight_);
  SetBold(label_, false);
}

bool CustomButton::Event_MouseDown(int, int) { return true; }

// Qt delivers a hidden widget's pending resize before its show event, so this can run before
// Event_Open has called Init.
void CustomButton::Event_Resized() {
  // Anchored to all four edges; the resizing helper scales the caption's font.
  background_->setGeometry(rect());
  label_->setGeometry(background_->rect());
  resize_->SizAll(this);
  // Set again after SizAll, so the anchoring to the edges has the last word over the helper.
  background_->setGeometry(rect());
  label_->setGeometry(background_->rect());
}

void CustomButton::showEvent(QShowEvent* e) {
  if (!opened_) Event_Open();
  QWidget::showEvent(e);
}

void CustomButton::enterEvent(QEnterEvent*) { Event_MouseEnter(); }
void CustomButton::leaveEvent(QEvent*) { Event_MouseExit(); }

void CustomButton::mousePressEvent(QMouseEvent* e) {
  // The latest press decides: left held and then right pressed leaves this false, and neither
  // release counts as a click.
  pressed_ = e->button() == Qt::LeftButton;
  // An accepted press stops here; an ignored one would go on to the parent widget.
  e->setAccepted(Event_MouseDown(e->position().toPoint().x(), e->position().toPoint().y()));
}

void CustomButton::mouseReleaseEvent(QMouseEvent* e) {
  const bool wasPressed = pressed_;
  // Cleared before MouseUp runs, so a handler that opens a dialog does not leave the button marked
  // as pressed.
  pressed_ = false;
  const QPoint p = e->position().toPoint();
  // A click needs a left press and a left release inside the face; dragging off before letting go
  // cancels it. At 120 by 22 the last pixel that counts is 119, 21.
  if (wasPressed && e->button() == Qt::LeftButton && rect().contains(p) && MouseUp) MouseUp(this, p.x(), p.y());
}

void CustomButton::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  Event_Resized();
}

// ---------------------------------------------------------------- check box

CustomCheckBox::CustomCheckBox(QWidget* parent) : CustomCheckBox(QString(), parent) {}

CustomCheckBox::CustomCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
  setFont(SystemFont());
  // toggled is sent only when the state really changes, so setting the same value again does not
  // call Action. The handler is looked up at each signal and may be set or replaced at any time.
  connect(this, &QCheckBox::toggled, this, [this] {
    if (Action) Action(this);
  });
}

void CustomCheckBox::Event_MouseEnter() {
  ShowHelp(Help);
  SetBold(this, true);
}

void CustomCheckBox::Event_MouseExit() {
  LeaveHelp(Help);
  SetBold(this, false);
}

void CustomCheckBox::enterEvent(QEnterEvent* e) {
  QCheckBox::enterEvent(e);
  Event_MouseEnter();
}

void CustomCheckBox::leaveEvent(QEvent* e) {
  QCheckBox::leaveEvent(e);
  Event_MouseExit();
}

// ---------------------------------------------------------------- text field

CustomTextField::CustomTextField(QWidget* parent) : QLineEdit(parent) { setFont(SystemFont()); }

void CustomTextField::Event_MouseEnter() { ShowHelp(Help); }
void CustomTextField::Event_MouseExit() { LeaveHelp(Help); }

void CustomTextField::enterEvent(QEnterEvent* e) {
  QLineEdit::enterEvent(e);
  Event_MouseEnter();
}

void CustomTextField::leaveEvent(QEvent* e) {
  QLineEdit::leaveEvent(e);
  Event_MouseExit();
}

// ---------------------------------------------------------------- radio button

CustomRadioButton::CustomRadioButton(QWidget* parent) : CustomRadioButton(QString(), parent) {}

CustomRadioButton::CustomRadioButton(const QString& caption, QWidget* parent) : QRadioButton(caption, parent) {
  setFont(SystemFont());
  // Moving a choice from one radio button to another toggles both; the test for on lets only the
  // newly chosen one call Action.
  connect(this, &QRadioButton::toggled, this, [this](bool on) {
    if (on && Action) Action(this);
  });
}

void CustomRadioButton::Event_MouseEnter() { ShowHelp(Help); }
void CustomRadioButton::Event_MouseExit() { LeaveHelp(Help); }

void CustomRadioButton::enterEvent(QEnterEvent* e) {
  QRadioButton::enterEvent(e);
  Event_MouseEnter();
}

void CustomRadioButton::leaveEvent(QEvent* e) {
  QRadioButton::leaveEvent(e);
  Event_MouseExit();
}

// ---------------------------------------------------------------- link

CustomLabelAction::CustomLabelAction(QWidget* parent) : CustomLabelAction(QString(), parent) {}

CustomLabelAction::CustomLabelAction(const QString& text, QWidget* parent) : QLabel(text, parent) {
  setTextFormat(Qt::PlainText);
  setFont(SystemFont());
  setCursor(Qt::PointingHandCursor);
}

bool CustomLabelAction::Event_MouseDown(int, int) { return true; }

void CustomLabelAction::Event_MouseEnter() {
  ShowHelp(Help);
  SetBold(this, true);
}

void CustomLabelAction::Event_MouseExit() {
  LeaveHelp(Help);
  SetBold(this, false);
}

void CustomLabelAction::enterEvent(QEnterEvent*) { Event_MouseEnter(); }
void CustomLabelAction::leaveEvent(QEvent*) { Event_MouseExit(); }

void CustomLabelAction::mousePressEvent(QMouseEvent* e) {
  e->setAccepted(Event_MouseDown(e->position().toPoint().x(), e->position().toPoint().y()));
}

void CustomLabelAction::mouseReleaseEvent(QMouseEvent* e) {
  const QPoint p = e->position().toPoint();
  // Only the release is checked, for the left button and a place inside the label; the handler
  // gets label coordinates.
  if (e->button() == Qt::LeftButton && rect().contains(p) && MouseUp) MouseUp(this, p.x(), p.y());
}

}  // namespace ui
