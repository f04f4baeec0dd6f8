#pragma once
// The program's look: its fonts, the colours the shared controls use, the
// resting status text, and the placement of controls at the positions a
// page's control table gives.

#include <QColor>
#include <QFont>
#include <QRect>
#include <QString>
#include <initializer_list>

class QWidget;
class QAbstractButton;
class QLabel;
class QFrame;
class QComboBox;

namespace ui {

// Colours of the shared controls and framed areas.
inline const QColor kPageBackground{0x99, 0xCC, 0xCC};
inline const QColor kFrameTopLeft{0x40, 0x80, 0x80};
inline const QColor kFrameBottomRight{0x4E, 0x9C, 0x9C};
inline const QColor kButtonTopLeft{0x40, 0x80, 0x80};
inline const QColor kButtonBottomRight{0x2C, 0x58, 0x58};
inline const QColor kButtonFace{0xE2, 0xE2, 0xE2};
inline const QColor kHoverFrame{0x09, 0x44, 0x6B};

// The text the main window's status line rests on.
QString DefaultStatusText();
// Writes the resting text into the status line.
void RestoreStatus();
// A text of the status line with an owner (a page's fill count, its note
// that it waits): taken back only while the status line still shows it,
// so that the owner never clears what someone else said after it.
class StatusNote {
 public:
  void Say(const QString& text);
  // Restores the resting text if the status line shows what Say said.
  void TakeBack();

 private:
  QString said_;
};
// Says that a fill's read waits for an older file's update beside the
// window: "<lead><file> is updated for this version…".
void ShowUpdateNote(const QString& lead);

// Paints the widget's own background in the page colour.
void FillWithPageBackground(QWidget* widget);

// The platform's default point size.
qreal SystemPointSize();
// A font of the family at the system size (Qt substitutes a missing family).
QFont SystemFont(bool bold = false, bool italic = false, bool underline = false,
                 const QString& family = QStringLiteral("Georgia"));

// Sets the label's font to full, stepped down in size until the label's text
// fits its box whole (wrapped when the label wraps), so that a long text is
// never cut by its box.
void FitTextToBox(QLabel& label, QFont full);
// The same for a check box's or radio button's caption beside its mark.
void FitCaptionToBox(QAbstractButton& button);
// The room a check box's or radio button's caption has beside its mark, and
// the width its text needs in the button's font (an italic's overhang too).
int CaptionRoom(const QAbstractButton& button);
int CaptionNeed(const QAbstractButton& button, const QFont& font);
// Keeps a pop-up menu's chosen row whole in its box: the box's font steps
// down from its present one whenever the chosen text is too wide for it,
// while the list it opens keeps the full size.
void KeepPopupTextWhole(QComboBox& popup);
// The same for every pop-up menu inside a page that is not editable.
void KeepPopupTextsWhole(QWidget& page);
// The room a pop-up menu's box gives its chosen text.
int PopupTextRoom(const QComboBox& popup);

// How a label's text looks.
struct TextLook {
  bool bold = false;
  bool italic = false;
  bool underline = false;
  Qt::Alignment align = Qt::AlignLeft | Qt::AlignVCenter;
  QColor color = QColor(0, 0, 0);
  QString family = QStringLiteral("Georgia");
  bool wrap = false;  // multi-line
};

// Puts a control at a rectangle given in the page's coordinates, whatever
// its parent: the parent must already be placed inside the page.
void Place(QWidget* control, QWidget* page, const QRect& pageRect);

// Creates a named control of type T inside parent and places it.
template <class T, class... Args>
T* Add(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect, Args&&... args) {
  T* w = new T(std::forward<Args>(args)..., parent);
  w->setObjectName(name);
  Place(w, page, pageRect);
  return w;
}

// A transparent single-line label (multi-line with look.wrap).
QLabel* AddLabel(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect, const QString& text,
                 const TextLook& look = {});
// A thin horizontal separator line.
QFrame* AddSeparator(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect);
// Applies a text look to any widget's font and text colour.
void ApplyLook(QWidget* w, const TextLook& look);

// The Tab key walks the controls in this order.
void SetTabOrder(std::initializer_list<QWidget*> controls);

}  // namespace ui
