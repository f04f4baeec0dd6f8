#include "pages/dataimport/ImportDataControl.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPlainTextEdit>
#include <QRegularExpression>
#include <QTextEdit>
#include <algorithm>

#include "common/FileMethods.h"
#include "core/App.h"
#include "import/engine/ImportEngine.h"
#include "pages/dataimport/CopyPaste.h"
#include "ui/Form.h"
#include "ui/GuiMessages.h"
#include "ui/ListBoxRoutines.h"
#include "ui/ResizeMyControls.h"

namespace {

const QString kRunning = QStringLiteral("An import is already running, try again when it finishes");

void SetBase(QWidget* w, const QColor& base) {
  QPalette pal = w->palette();
  pal.setColor(QPalette::Base, base);
  pal.setColor(QPalette::Text, Qt::black);
  w->setPalette(pal);
}

// The log file as the log area shows it: no double quotes, and a blank line
// after every line, whatever line end the file uses.
QString LogDisplayText(const QByteArray& bytes) {
  QString text = QString::fromUtf8(bytes);
  if (text.startsWith(QChar(0xFEFF))) text.remove(0, 1);
  text.remove(QLatin1Char('"'));
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  text.replace(lineEnd, QStringLiteral("\n\n"));
  return text;
}

}  // namespace

ImportDataControl::ImportDataControl(QWidget* parent) : PageContainer(parent) {
  setObjectName(QStringLiteral("ImportDataControl"));
  resize(kDesignWidth, kDesignHeight);
  setFont(ui::SystemFont());

  rectangle3_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle3"), {0, 0, 1240, 650});
  auto frame = [this](const QString& name, const QRect& rect) {
    auto* r = ui::Add<ui::FramedRectangle>(rectangle3_, this, name, rect);
    r->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
    return r;
  };
  rectangle3_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  rectangle1_ = frame(QStringLiteral("Rectangle1"), {0, 0, 320, 317});
  rectangle2_ = frame(QStringLiteral("Rectangle2"), {0, 314, 320, 307});
  rectangle4_ = frame(QStringLiteral("Rectangle4"), {319, 25, 921, 596});

  const ui::TextLook heading{.bold = true, .align = Qt::AlignCenter};
  label4_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label4"), {11, 0, 298, 25}, QStringLiteral("Import Summary"),
                         heading);
  errorList_ = ui::AddListBox(rectangle1_, this, QStringLiteral("ErrorList"), {2, 25, 316, 260},
                              {QStringLiteral("Message"), QStringLiteral("Quantity")}, QStringLiteral("70%,*"));
  errorList_->SetDefaultRowHeight(25);
  errorList_->SetColumnsResizable(true);
  errorList_->setDragEnabled(false);
  errorList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  errorList_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  errorList_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int column) {
    return ErrorList_CellBackgroundPaint(g, row, column);
  };
  errorList_->CellTextPaint = [this](ui::CellGraphics& g, int row, int column, int x, int y) {
    return ErrorList_CellTextPaint(g, row, column, x, y);
  };
  btnShowLog_ = ui::AddButton(rectangle1_, this, QStringLiteral("btnShowLog"), {100, 288, 120, 22},
                              QStringLiteral("Open Log File"));
  btnShowLog_->MouseUp = [this](ui::CustomButton*, int, int) { btnShowLog_MouseUp(); };

  label3_ = ui::AddLabel(rectangle2_, this, QStringLiteral("Label3"), {15, 319, 298, 25},
                         QStringLiteral("Import Instructions"), heading);
  instructions_ = ui::Add<QTextEdit>(rectangle2_, this, QStringLiteral("Instructions"), {2, 344, 316, 275});
  instructions_->setReadOnly(true);
  instructions_->setAcceptRichText(true);
  instructions_->setFont(ui::SystemFont());
  instructions_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  instructions_->setFocusPolicy(Qt::ClickFocus);
  SetBase(instructions_, Qt::white);

  label2_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Label2"), {631, 0, 298, 25},
                         QStringLiteral("Log File Contents"), heading);
  // Plain text: a log of megabytes lays out quickly, rich text would not.
  importLog_ = ui::Add<QPlainTextEdit>(rectangle4_, this, QStringLiteral("ImportLog"), {320, 25, 917, 593});
  importLog_->setReadOnly(true);
  importLog_->setFrameShape(QFrame::NoFrame);
  importLog_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  importLog_->setFont(QFont());
  SetBase(importLog_, ui::kPageBackground);

  status_ = ui::AddLabel(rectangle3_, this, QStringLiteral("Status"), {129, 628, 982, 20}, QString(),
                         {.align = Qt::AlignCenter});

  resize_ = new ui::ResizeMyControls(this);
  OpenFile = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ErrorList_Open();
}

ImportDataControl::~ImportDataControl() = default;

QString ImportDataControl::LogFileName() { return QFileInfo(ImportEngine::LogFilePath()).fileName(); }

// The engine writes the log; the page reads it from the same place.
QString ImportDataControl::LogFilePath() { return ImportEngine::LogFilePath(); }

void ImportDataControl::showEvent(QShowEvent* e) {
  if (!opened_) {
    opened_ = true;
    Event_Open();
  }
  PageContainer::showEvent(e);
}

void ImportDataControl::resizeEvent(QResizeEvent* e) {
  PageContainer::resizeEvent(e);
  if (opened_) Event_Resized();
}

void ImportDataControl::Event_Open() { resize_->Init(this, kDesignWidth, kDesignHeight); }
void ImportDataControl::Event_Resized() { resize_->SizAll(this); }

void ImportDataControl::ErrorList_Open() {
  errorList_->SetColumnAlignment(0, Qt::AlignRight | Qt::AlignVCenter);
  errorList_->SetColumnAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
}

bool ImportDataControl::ErrorList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  if (!errorList_->IsRow(row)) return false;
  Utilities::PaintBackground(*errorList_, row, g);
  return true;
}

bool ImportDataControl::ErrorList_CellTextPaint(ui::CellGraphics& g, int, int, int, int) {
  g.ForeColor = App().ColorBlack;
  return false;
}

bool ImportDataControl::isImportRunning() {
  if (!App().ImportRunning) return false;
  status_->setText(kRunning);
  return true;
}

void ImportDataControl::DisplayImportLog() {
  // A log that is missing or cannot be read leaves the log area as it is;
  // the summary is listed in any case.
  const QString path = LogFilePath();
  if (!path.isEmpty()) {
    FileMethods::SetPermissions(path);
    const QFileInfo info(path);
    if (info.isFile() && info.size() > kLogDisplayLimit) {
      importLog_->setPlainText(
          QStringLiteral("               Log file too large to display.  It can be reviewed in the TNWK folder."));
    } else if (info.isFile()) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        if (file.error() == QFileDevice::NoError)
          importLog_->setPlainText(importLog_->toPlainText() + QStringLiteral("\n\n") + LogDisplayText(bytes));
      }
    }
  }

  if (ErrorMessages.empty()) return;
  std::stable_sort(ErrorMessages.begin(), ErrorMessages.end(), [](const ErrorMessage& a, const ErrorMessage& b) {
    return a.Desc.compare(b.Desc, Qt::CaseInsensitive) < 0;
  });
  std::vector<ui::ListBox::NewRow> rows;
  rows.reserve(ErrorMessages.size());
  for (const ErrorMessage& m : ErrorMessages) rows.push_back({{m.Desc, QString::number(m.Qty)}, {}, {}, {}});
  errorList_->AppendRows(std::move(rows));
  ErrorMessages.clear();
}

void ImportDataControl::ClearPage() {
  errorList_->DeleteAllRows();
  importLog_->clear();
  instructions_->clear();
}

void ImportDataControl::btnShowLog_MouseUp() {
  if (isImportRunning()) return;
  const QString path = LogFilePath();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    status_->setText(QStringLiteral("Logfile not found"));
    return;
  }
  if (!OpenFile || !OpenFile(QUrl::fromLocalFile(path))) status_->setText(QStringLiteral("Cannot open log file"));
}

void ImportDataControl::OpenPasteWindow(const QString& matchSource, QStringList& lines) {
  ClosePasteWindow();
  auto* paste = new CopyPaste(matchSource, lines, window());
  PasteWindow = paste;
  Utilities::ShowWindow(paste);
  delete PasteWindow.data();
  PasteWindow = nullptr;
}

void ImportDataControl::ClosePasteWindow() {
  if (PasteWindow) Utilities::ShutDown(PasteWindow);
}
