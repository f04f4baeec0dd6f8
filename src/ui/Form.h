#pragma once
// One-line builders for the rows of a page's control table: each creates
// the named control inside its parent, places it at page coordinates and
// gives it the program's look.

#include <QRect>
#include <QString>

#include "ui/CustomControls.h"
#include "ui/FramedRectangle.h"
#include "ui/ListBox.h"
#include "ui/Look.h"

namespace ui {

// The framed area of the pages: fill 99CCCC, a 2-pixel border, 408080 top
// and left, 4E9C9C bottom and right.
FramedRectangle* AddFrame(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect);
// A button as every page places it: 408080 top-left over a 2C5858
// bottom-right edge; the tool tip is its status-line help.
CustomButton* AddButton(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                        const QString& caption, const QString& toolTip = QString());
CustomCheckBox* AddCheckBox(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                            const QString& caption, const QString& help = QString(), bool checked = false);
CustomTextField* AddTextField(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                              const QString& hint = QString(), const QString& help = QString());
CustomRadioButton* AddRadioButton(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                                  const QString& caption, const QString& help = QString());
CustomLabelAction* AddLink(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                           const QString& text, const QString& help = QString());
// A list box in the Georgia font with a heading row, columns from the width
// text, and a tool tip over its rows.
ListBox* AddListBox(QWidget* parent, QWidget* page, const QString& name, const QRect& pageRect,
                    const QStringList& headings, const QString& widths, const QString& toolTip = QString());

}  // namespace ui
