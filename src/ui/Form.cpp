/*
 * Builds a page's controls: each function has Add create and place the control, then sets the
 * look, texts and help of its kind and returns it. Click and change handlers are left to the
 * caller, so a new control does nothing until one is set.
 */
#include "ui/Form.h"

namespace ui {

FramedRectangle* AddFrame(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect) {
  auto* frame = Add<FramedRectangle>(parent, page, name, pageRect);
  frame->SetLook(kPageBackground, 2, kFrameTopLeft, kFrameBottomRight);
  return frame;
}

CustomButton* AddButton(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                        const QString& caption, const QString& toolTip) {
  // The caption and colours are only stored here; the button puts them on its face when first
  // shown.
  auto* button = Add<CustomButton>(parent, page, name, pageRect);
  button->SetCaption(caption);
  button->SetTopLeft(kButtonTopLeft);
  button->SetBottomRight(kButtonBottomRight);
  // A button has no Help field, so this one text serves both as the pop-up and in the status line.
  button->setToolTip(toolTip);
  return button;
}

CustomCheckBox* AddCheckBox(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                            const QString& caption, const QString& help, bool checked) {
  auto* box = Add<CustomCheckBox>(parent, page, name, pageRect, caption);
  box->Help = help;
  // No Action is set yet, so the starting state does not reach the host as a change.
  box->setChecked(checked);
  return box;
}

CustomTextField* AddTextField(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                              const QString& hint, const QString& help) {
  auto* field = Add<CustomTextField>(parent, page, name, pageRect);
  // The hint is placeholder text: it shows while the field is empty and is not part of its value.
  field->SetHint(hint);
  field->Help = help;
  return field;
}

CustomRadioButton* AddRadioButton(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                                  const QString& caption, const QString& help) {
  // Qt treats radio buttons with the same parent as one group, so the parent passed in decides
  // which choices exclude each other.
  auto* radio = Add<CustomRadioButton>(parent, page, name, pageRect, caption);
  radio->Help = help;
  return radio;
}

CustomLabelAction* AddLink(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                           const QString& text, const QString& help) {
  auto* link = Add<CustomLabelAction>(parent, page, name, pageRect, text);
  link->Help = help;
  return link;
}

ListBox* AddListBox(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                    const QStringList& headings, const QString& widths, const QString& toolTip) {
  auto* list = Add<ListBox>(parent, page, name, pageRect);
  list->setFont(SystemFont());
  // The headings fix the number of columns: three headings give three. The widths text is not
  // compared with that number here.
  list->SetColumnCount(int(headings.size()));
  list->SetHeadings(headings);
  list->SetColumnWidths(widths);
  list->SetHasHeading(true);
  // An empty text leaves both tool tips untouched; otherwise the list's own and the widget's get
  // the same words.
  if (!toolTip.isEmpty()) {
    list->SetListToolTip(toolTip);
    list->setToolTip(toolTip);
  }
  return list;
}

}  // namespace ui
