/*
 * Fills the caller's string list with import lines made from pasted text. The constructor empties
 * the list and builds the controls, the Paste button brings clipboard text into an editable area,
 * and Import turns what the area then holds into lines before it accepts the dialog. Cancel
 * empties the list again, so the caller takes an empty list as nothing to import. The list is held
 * by reference and must outlive the window.
 */
#include "pages/dataimport/CopyPaste.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QTextCursor>

#include "import/paste/PastedText.h"
#include "ui/Form.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

CopyPaste::CopyPaste(const QString& matchSource, QStringList& lines, QWidget* parent)
    : PageWindow(parent, {}, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      matchSource_(matchSource),
      lines_(lines) {
  lines_.clear();
  setObjectName(QStringLiteral("CopyPaste"));
  setWindowTitle(QStringLiteral("Paste Data"));
  setMinimumSize(64, 64);
  setSizeGripEnabled(false);
  resize(kDesignWidth, kDesignHeight);

  rectangle1_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), {0, 0, 600, 412});
  rectangle1_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  QWidget* r = rectangle1_;
  label1_ = ui::AddLabel(r, this, QStringLiteral("Label1"), {9, 12, 581, 20},
                         QStringLiteral("Paste Data from Chrome Browser into Box Below"),
                         {.bold = true, .align = Qt::AlignCenter});

  pasteData_ = ui::Add<QPlainTextEdit>(r, this, QStringLiteral("PasteData"), {3, 36, 594, 338});
  QFont font = ui::SystemFont();
  font.setPointSize(16);
  pasteData_->setFont(font);
  pasteData_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  pasteData_->setFrameShape(QFrame::StyledPanel);
  QPalette pal = pasteData_->palette();
  pal.setColor(QPalette::Base, QColor(236, 236, 236));
  pal.setColor(QPalette::Text, Qt::black);
  pasteData_->setPalette(pal);

  btnPaste_ = ui::AddButton(r, this, QStringLiteral("btnPaste"), {9, 379, 80, 22}, QStringLiteral("Paste"),
                            QStringLiteral("Paste text from computer clipboard"));
  btnCancel_ = ui::AddButton(r, this, QStringLiteral("btnCancel"), {425, 379, 80, 22}, QStringLiteral("Cancel"),
                             QStringLiteral("Cancel import and close window"));
  btnImport_ = ui::AddButton(r, this, QStringLiteral("btnImport"), {510, 379, 80, 22}, QStringLiteral("Import"),
                             QStringLiteral("Import pasted data and close window"));
  btnPaste_->MouseUp = [this](ui::CustomButton*, int, int) { btnPaste_MouseUp(); };
  btnCancel_->MouseUp = [this](ui::CustomButton*, int, int) { btnCancel_MouseUp(); };
  btnImport_->MouseUp = [this](ui::CustomButton*, int, int) { btnImport_MouseUp(); };
}

CopyPaste::~CopyPaste() = default;

void CopyPaste::Event_Open() {
  // The helper scales the background panel's controls, not the window itself.
  resize_->Init(rectangle1_, kDesignWidth, kDesignHeight);
  const PageHost* main = PageHost::Instance();
  // Without a page host the factor is 1. A ratio of 1.5 opens the window at 900 by 618.
  const float factor = main ? static_cast<float>(main->ResizeRatio()) : 1.0f;
  const int w = static_cast<int>(factor * kDesignWidth);
  const int h = static_cast<int>(factor * kDesignHeight);
  // Very small ratios fall back to the design size: 0.2 gives a height of 82, which fails the
  // test.
  if (w > 100 && h > 100) resize(w, h);
  else resize(kDesignWidth, kDesignHeight);
}

void CopyPaste::Event_Resized() {
  // Until Event_Open has initialised the helper, or while it is inactive, Anchor places the
  // controls.
  if (resize_->IsInitialised() && ui::ResizeMyControls::Active()) resize_->SizAll(rectangle1_);
  else Anchor();
}

void CopyPaste::FitToSize() {
  if (rectangle1_) rectangle1_->resize(size());
}

void CopyPaste::Anchor() {
  // At the design size this gives the constructor's own layout: 412 - 33 puts the buttons at y
  // 379, 600 - 175 puts Cancel at x 425. The qMax calls keep sizes positive in a tiny window.
  const int w = width(), h = height();
  label1_->setGeometry(9, 12, qMax(1, w - 19), 20);
  pasteData_->setGeometry(3, 36, qMax(1, w - 6), qMax(1, h - 74));
  const int y = qMax(36, h - 33);
  btnPaste_->move(9, y);
  btnCancel_->move(qMax(9, w - 175), y);
  btnImport_->move(qMax(9, w - 90), y);
}

void CopyPaste::btnPaste_MouseUp() {
  pasteData_->setFocus();
  // The text area's own paste takes the clipboard's plain text only.
  pasteData_->paste();
  // When the clipboard holds no text, an earlier selection survives the paste; collapsing it keeps
  // the next key from replacing that text.
  QTextCursor cursor = pasteData_->textCursor();
  cursor.clearSelection();
  pasteData_->setTextCursor(cursor);
}

void CopyPaste::GedMatchPreProcessing() {
  // Reads the area, not the clipboard, so the user's edits count. The list is replaced, not
  // extended.
  lines_ = PastedText::GedMatchPreProcessing(pasteData_->toPlainText(), matchSource_);
}

void CopyPaste::btnImport_MouseUp() {
  GedMatchPreProcessing();
  accept();
}

void CopyPaste::btnCancel_MouseUp() {
  lines_.clear();
  reject();
}
