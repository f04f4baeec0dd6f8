/*
 * Runs template-driven imports from the data import page. ImportMenuItem_Action screens the
 * request; StartImport then loads the template, asks its questions, gathers pasted lines or a
 * chosen file and starts the task. The engine posts progress as maps, which a queued delivery
 * takes and ImportData_UserInterfaceUpdate acts on. Finish and abort both go through ProgressEnd,
 * which logs the outcome, and ProgressEnded, which shows the log and unlocks the menu bar. That
 * bar is the lock during an import, so a return between the first toggle and the task's start must
 * toggle it back.
 */
#include "pages/dataimport/ImportDataControl.h"

#include <QApplication>
#include <QComboBox>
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
#include "common/ImportFileLines.h"
#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "import/TemplateEditing.h"
#include "import/engine/ImportEngine.h"
#include "import/task/ImportTask.h"
#include "pages/dataimport/CopyPaste.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/Form.h"
#include "ui/GuiMessages.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"

namespace {

const QString kRunning = QStringLiteral("An import is already running, try again when it finishes");

bool Same(const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) == 0; }

// Sets the text colour together with the background, so the contrast does not depend on the system
// palette.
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
  // The pair comes first in the pattern so that CR LF counts as one line end: "a\r\nb" becomes a,
  // one blank line, b. With the single characters first it would match twice and leave three blank
  // lines.
  static const QRegularExpression lineEnd(QStringLiteral("\r\n|\r|\n"));
  text.replace(lineEnd, QStringLiteral("\n\n"));
  return text;
}

}  // namespace

ImportDataControl::ImportDataControl(QWidget* parent)
    : PageContainer(parent, {.design = {kDesignWidth, kDesignHeight}}) {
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
  label4_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label4"), {11, 0, 298, 25},
                         QStringLiteral("Import Summary"), heading);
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

  // These three functions are defaults that can be replaced. Their callers test them first, and an
  // empty one acts like a refusal: no file is chosen, no lines are collected, or the log is
  // reported as not opened.
  OpenFile = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
  ChooseFile = [](const QString& title) { return App().Main().GetOpenFile(title, App().csvType.Filter(), QString()); };
  CollectPastedLines = [this](const QString& source, QStringList& lines) { OpenPasteWindow(source, lines); };
  ErrorList_Open();

  engine_ = std::make_unique<ImportEngine>();
  engine_->Hooks.SetStatus = [this](const QString& text) { status_->setText(text); };
  engine_->Hooks.Signal = [] {
    App().Main().SetWaitCursor(false);
    QApplication::beep();
  };
  // Gathers bursts of posts. The first post queues one delivery for a later turn of the event
  // loop, and posts made before it runs only add to what it will take: ten posts in a row lead to
  // one DeliverUpdates call.
  engine_->OnPosted = [this] {
    if (deliveryDue_) return;
    deliveryDue_ = true;
    QTimer::singleShot(0, this, [this] { DeliverUpdates(); });
  };
  // The task works on a reference to the engine, so the engine is created before it and destroyed
  // after it.
  task_ = std::make_unique<ImportTask>(*engine_);
  task_->isHeld = [] { return QApplication::activeModalWidget() != nullptr; };
}

ImportDataControl::~ImportDataControl() {
  engine_->OnPosted = nullptr;  // a task stopped now posts to no one
  // Released before the engine it refers to.
  task_.reset();
  engine_.reset();
}

QString ImportDataControl::LogFileName() { return QFileInfo(ImportEngine::LogFilePath()).fileName(); }

// The engine writes the log; the page reads it from the same place.
QString ImportDataControl::LogFilePath() { return ImportEngine::LogFilePath(); }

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

// More than a query: when an import is running it also writes the refusal to the status line, so
// callers need only return.
bool ImportDataControl::isImportRunning() {
  if (!App().ImportRunning()) return false;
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
    // The size is tested before the file is read, so a huge log is never loaded. The notice
    // replaces the area's text, while a log of up to the limit is appended below what is there,
    // such as the "Importing File" line from StartImport.
    if (info.isFile() && info.size() > kLogDisplayLimit) {
      importLog_->setPlainText(
          QStringLiteral("               Log file too large to display.  It can be reviewed in the TNWK folder."));
    } else if (info.isFile()) {
      QFile file(path);
      if (file.open(QIODevice::ReadOnly)) {
        const QByteArray bytes = file.readAll();
        // Text is shown only after a read without error, so a partly read log is not mistaken for
        // the whole.
        if (file.error() == QFileDevice::NoError)
          importLog_->setPlainText(importLog_->toPlainText() + QStringLiteral("\n\n") + LogDisplayText(bytes));
      }
    }
  }

  // A reference to the engine's own list: it is sorted in place and emptied at the end, so the
  // next call does not list these messages again.
  QList<ErrorMessage>& ErrorMessages = engine_->ErrorMessages;
  if (ErrorMessages.empty()) return;
  // Case is ignored, and the stable sort keeps messages that differ only in case in the order they
  // came: b, A, a becomes A, a, b.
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
  // Refused during an import, as the engine may still be writing the log.
  if (isImportRunning()) return;
  const QString path = LogFilePath();
  if (path.isEmpty() || !QFileInfo(path).isFile()) {
    status_->setText(QStringLiteral("Logfile not found"));
    return;
  }
  if (!OpenFile || !OpenFile(QUrl::fromLocalFile(path))) status_->setText(QStringLiteral("Cannot open log file"));
}

void ImportDataControl::OpenPasteWindow(const QString& matchSource, QStringList& lines) {
  // The window writes to the caller's list by reference, so one still open is shut first; two
  // windows must not share a list. StartImport reads the lines as soon as this method returns.
  ClosePasteWindow();
  auto* paste = new CopyPaste(matchSource, lines, window());
  PasteWindow = paste;
  Utilities::ShowWindow(paste, [this] {
    delete PasteWindow.data();
    PasteWindow = nullptr;
  });
}

void ImportDataControl::ClosePasteWindow() {
  if (PasteWindow) Utilities::ShutDown(PasteWindow);
}

// ------------------------------------------------------------- menu command

bool ImportDataControl::ImportMenuItem_Action(const QString& provider, const QString& description) {
  // False means this call started nothing, though a choice put off for a commit comes back here
  // later. True means the checks passed and StartImport was entered, even if the user then
  // cancelled there.
  if (isImportRunning()) return false;
  // Before the log file is emptied and before any question. A short commit
  // beside the window is waited for; picked again meanwhile, it starts once.
  if (ui::TaskStatus::PutOffForCommit(
          this, [this, provider, description] { ImportMenuItem_Action(provider, description); }, "ImportPick"))
    return false;
  if (RefuseWhileHeld()) return false;
  if (!Current()) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Add Profiles first"));
    return false;
  }
  // Set afresh for each import, so that a refusal by the log file last time does not carry over.
  // The check below empties the log, which is why it follows the refusals above: a refused import
  // leaves the previous log readable.
  engine_->LogFileAvailable = true;
  if (!isLogFileAvailable()) {
    engine_->LogFileAvailable = false;
    if (!Utilities::YesNo(App().Main().Window(), QStringLiteral("Log file not available"),
                          QStringLiteral("TNWK cannot open the log file.  It may be open in another program. Do you "
                                         "want to continue?"),
                          QStringLiteral("If yes, TNWK will NOT log individual errors but will provide an error "
                                         "summary at the end of the import.")))
      return false;
  }
  StartImport(provider, description);
  return true;
}

bool ImportDataControl::RefuseWhileHeld() {
  // An import waits for the check after an unclean end to read the file's
  // pages, and for an older file's kits to take their form after it; those
  // say why first, as the hold they keep is theirs.
  Application& app = App();
  // The || stops at the first refusal, so the user is not given a second reason on top of it.
  if (app.RefuseWhileChecked() || app.RefuseWhileBesideWork()) return true;
  const QString refusal = ui::TaskStatus::HeldProjectRefusal();
  if (refusal.isEmpty()) return false;
  Utilities::ShowMsg(app.Main().Window(), refusal);
  return true;
}

// Not a mere test: it deletes the old log and creates an empty one, so calling it loses the
// previous contents. A missing file is no failure, as long as a new one can be created. True
// leaves an empty, closed file in place.
bool ImportDataControl::isLogFileAvailable() {
  const QString path = LogFilePath();
  if (path.isEmpty()) return false;
  FileMethods::SetPermissions(path);
  if (QFileInfo::exists(path) && !QFile::remove(path)) return false;
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return false;
  file.close();
  return true;
}

// ------------------------------------------------------------------ start

bool ImportDataControl::GetTemplateColumns() {
  // On failure this also flips the menu bar back, so it is meant to be called only while the bar
  // is locked for an import.
  if (engine_->GetTemplateColumns()) return true;
  ToggleMenuBar();
  return false;
}

// A negative count means the file could not be read; StartImport relies on that to tell it from an
// empty file, whose count of 0 lets the import go on.
qint64 ImportDataControl::GetFileRecordCount() { return ImportFileLines::CountRecords(engine_->ImportFile); }

// A flip, not a setting: calls must come in pairs, or the bar ends up in the wrong state. Without
// a page host nothing happens.
void ImportDataControl::ToggleMenuBar() {
  if (PageHost* frame = PageHost::Instance()) frame->ToggleMenuBar();
}

void ImportDataControl::StartImport(const QString& provider, const QString& description) {
  ImportEngine& e = *engine_;
  // Checked again although ImportMenuItem_Action has done so, since the state can change while its
  // log question is open and this method can be entered by itself.
  if (isImportRunning()) return;
  if (RefuseWhileHeld()) return;
  if (App().RefuseWhenReadOnly()) return;
  e.rIds.clear();
  const auto profile = Current();
  // A profile with a negative Id counts as none.
  if (!profile || profile->Id < 0) {
    status_->setText(QStringLiteral("Create Profiles first"));
    return;
  }
  std::optional<DataTemplate> chosen = TemplateEditing::TemplateByDescription(description);
  if (!chosen) return;
  // The engine shares ownership of the template, and t refers to that same object, so
  // CurrentTemplate must not be replaced before this method returns.
  e.CurrentTemplate = std::make_shared<DataTemplate>(std::move(*chosen));
  const DataTemplate& t = *e.CurrentTemplate;

  errorList_->DeleteAllRows();
  importLog_->clear();
  e.StartTime = QDateTime::currentDateTime();
  PageHost* frame = PageHost::Instance();
  if (frame) frame->SelectPage(Page::DataImport);
  if (frame) {
    // The frame's size: the menu bar comes and goes above it.
    SaveWidth = frame->FrameSize().width();
    SaveHeight = frame->FrameSize().height();
  }
  e.SaveWidth = SaveWidth;
  e.SaveHeight = SaveHeight;
  QString instructions = t.Instructions;
  // Templates store line breaks as tildes: "Copy the page~Press Paste" is shown as two lines.
  instructions.replace(QLatin1Char('~'), QLatin1Char('\n'));
  instructions_->setPlainText(instructions);
  if (App().Options && App().Options->ShowImportMsg) Utilities::ShowMsg(App().Main().Window(), instructions);
  // Locks the menu bar. The returns from here to the start of the task each toggle it back first.
  ToggleMenuBar();

  // A table or input the import has no reader or routine for starts nothing.
  const bool knownInput = Same(t.InputType, QStringLiteral(".csv")) || Same(t.InputType, QStringLiteral("Paste"));
  // Splitting an empty string would give a list with one empty entry, so that case gets an empty
  // list instead. A template without columns thus skips the test below and is left to
  // StartComputations to judge.
  const QStringList map = t.InputColumns.isEmpty() ? QStringList() : t.InputColumns.split(QLatin1Char(';'));
  if (!map.isEmpty() && (!knownInput || ImportEngine::ToImportType(t.DatabaseTable, map) == 0)) {
    status_->setText(QStringLiteral("Bad Template"));
    ToggleMenuBar();
    return;
  }

  const bool relatives = Same(t.DatabaseTable, QStringLiteral("Relatives"));
  // Captures locals by reference, so it may only be called while StartImport is still running.
  auto confirm = [&] {
    const QString question = QStringLiteral("Load data into ") +
                             Utilities::ToPrivatizedRelativeName(profile->RelativeId, profile->ProfileName) +
                             (relatives ? QStringLiteral(" Profile?") : QStringLiteral("?"));
    return Utilities::YesNo(App().Main().Window(), QStringLiteral("Use Current Profile"), question);
  };
  // The engine puts the question through confirm when it needs an answer. Neither a bad template
  // nor a cancelled start has begun a task, so undoing the menu bar lock is enough.
  switch (e.StartComputations(Current(), provider, description, confirm)) {
    case ImportEngine::StartResult::BadTemplate: ToggleMenuBar(); return;
    case ImportEngine::StartResult::Cancelled: ToggleMenuBar(); return;
    case ImportEngine::StartResult::Ready: break;
  }

  qint64 count = 0;
  if (!e.isCSV) {
    ClosePasteWindow();
    // Old lines are dropped before collecting; if no function is set to collect them, the empty
    // list ends the import instead of repeating an earlier paste.
    e.Lines.clear();
    if (CollectPastedLines) CollectPastedLines(e.MatchSource, e.Lines);
    if (e.Lines.isEmpty()) {
      ToggleMenuBar();
      return;
    }
    // One line is left out of the count: 51 prepared lines give 50, and a single line gives 0.
    count = e.Lines.size() - 1;
  } else {
    QString title = t.Description;
    // The profile is named in the file dialog's title only when the import goes into the current
    // profile.
    if (e.UseCurrentProfile)
      title += QStringLiteral(" for ") + Utilities::ToPrivatizedRelativeName(profile->RelativeId, profile->ProfileName);
    e.ImportFile = ChooseFile ? ChooseFile(title) : QString();
    if (e.ImportFile.isEmpty()) {
      ToggleMenuBar();
      return;
    }
    importLog_->setPlainText(QStringLiteral("Importing File: ") + QFileInfo(e.ImportFile).fileName());
    count = GetFileRecordCount();
    if (count < 0) {
      status_->setText(QStringLiteral("Cannot read import file"));
      ToggleMenuBar();
      return;
    }
  }

  status_->setText(QStringLiteral("Initializing, please be patient"));
  // Separate from StartTime, which was set before the questions: the elapsed minutes at the end
  // run from StartTime, while this one is reset when the user declines to abort.
  e.ImportStarted = QDateTime::currentDateTime();
  // The menu bar is the import's lock already (ToggleMenuBar).
  taskStatus_.Begin(
      t.DatabaseTable, [this](const QVariantMap& set) { return engine_->ProgressText(set); }, nullptr, nullptr);
  App().Main().SetStatus(QStringLiteral("App locked during data import - ESC to abort"));
  ProgressSetup(count);
  engine_->TakePosted();  // nothing of an earlier import reaches this one's end
  // Must be set before the task runs. While it is false, progress is skipped and ProgressEnd
  // returns at once, so the outcome would not be logged and the menu bar would stay locked.
  endPending_ = true;
  task_->ImportData_Run();
}

// ------------------------------------------------------- progress and end

void ImportDataControl::ProgressSetup(qint64 count) {
  engine_->ProgressSetup(count);
  // Painted now instead of on a later turn of the event loop, so the starting state shows before
  // the task gets going.
  repaint();
}

void ImportDataControl::DeliverUpdates() {
  // Cleared before the posts are taken, so one that arrives while this batch is handled, for
  // instance during the abort question, queues a delivery of its own.
  deliveryDue_ = false;
  const QList<QVariantMap> data = engine_->TakePosted();
  if (!data.isEmpty()) ImportData_UserInterfaceUpdate(data);
}

void ImportDataControl::ImportData_UserInterfaceUpdate(const QList<QVariantMap>& data) {
  // Sets are handled in the order they were posted, and the first matching key decides what a set
  // means.
  for (const QVariantMap& set : data) {
    if (set.contains(QStringLiteral("Aborted"))) {
      // The task is stopped before the end is logged, so that the outcome written is final.
      task_->Stop();
      ProgressEnd(QStringLiteral("Aborted"));
    } else if (set.contains(QStringLiteral("PauseImport"))) {
      // A question posted before the end is no longer asked after it.
      if (!endPending_ || !task_->isRunning()) continue;
      if (Utilities::YesNo(App().Main().Window(), QStringLiteral("Abort Import?"), QStringLiteral("Stop data import?"),
                           QStringLiteral("If yes, then not all of the import records will be processed."))) {
        task_->Stop();
        ProgressEnd(QStringLiteral("Aborted"));
      } else {
        // The import goes on, and whatever is measured from ImportStarted begins anew, leaving out
        // the time the question stood open. StartTime is untouched.
        engine_->ImportStarted = QDateTime::currentDateTime();
      }
    } else if (set.contains(QStringLiteral("MainProgressBar")) || set.contains(QStringLiteral("Saving"))) {
      // Progress, or a chunk's commit beside the window.
      if (!endPending_) continue;
      // A progress update clears what the status line held, such as "Initializing, please be
      // patient"; other updates leave it.
      if (taskStatus_.Show(set) == ui::TaskStatus::Update::Progress) status_->setText(QString());
      if (QWidget* w = window()) w->repaint();
    } else if (set.contains(QStringLiteral("Finish"))) {
      ProgressEnd(QStringLiteral("Completed"));
    }
  }
}

void ImportDataControl::ProgressEnd(const QString& outcome) {
  // Lets one end through per import. If a batch holds "Aborted" and then "Finish", only the abort
  // is logged, and the menu bar is not toggled a second time.
  if (!endPending_) return;
  endPending_ = false;
  ImportEngine& e = *engine_;
  const qint64 seconds = e.StartTime.isValid() ? e.StartTime.secsTo(QDateTime::currentDateTime()) : 0;
  // Counts begun minutes, truncating after adding one: 59 seconds give 1, 60 give 2 and 150 give
  // 3. An invalid start time gives 0 seconds and so 1 minute.
  const qint64 minutes = static_cast<qint64>(1.0 + static_cast<double>(seconds) / 60.0);
  status_->setText(QStringLiteral("Elapsed time:  ") + QString::number(minutes) + QStringLiteral(" minutes"));
  // The rest follows once the import's history row is stored.
  QPointer<ImportDataControl> self(this);
  // Set before AddToLog, so that if the callback runs at once, its clearing of the flag in
  // ProgressEnded is not overwritten here.
  ending_ = true;
  // The callback may come after the page is gone; the QPointer is null by then and the rest is
  // skipped.
  e.AddToLog(QString(), outcome, StringFunctions::LogTrailer, minutes, [self] {
    if (self) self->ProgressEnded();
  });
}

void ImportDataControl::ProgressEnded() {
  ImportEngine& e = *engine_;
  if (QWidget* w = window()) w->repaint();
  // Without a template the name is empty and matches none of the tables below, so only the log and
  // the unlocking remain.
  const QString table = e.CurrentTemplate ? e.CurrentTemplate->DatabaseTable : QString();
  // Trees the import left unlocked, anywhere in the database, get their names.
  if (Same(table, QStringLiteral("Ahnentafel"))) {
    if (PageHost* frame = PageHost::Instance(); frame && frame->OptionsPage())
      frame->OptionsPage()->DatabaseRoutines()->AssignUnlockedAhnentafelGroupNames();
  }
  // The list page's source choice goes back to its first entry after these imports; an empty list
  // has no entry 0 and is left alone.
  if (Same(table, QStringLiteral("DNA Segments")) || Same(table, QStringLiteral("Relatives"))) {
    if (PageHost* frame = PageHost::Instance()) {
      if (RelativeListContainer* list = frame->DetailedList(); list && list->SourceList()->count() > 0)
        list->SourceList()->setCurrentIndex(0);
    }
  }
  // The log is read and the summary listed while the menu bar is still locked, since a new import
  // started from the menu would empty the log file and the page.
  DisplayImportLog();
  ToggleMenuBar();
  // Replaces the "App locked" text with the default one. The ending flag is cleared last, once the
  // page is back in its idle state.
  taskStatus_.End(ui::DefaultStatusText());
  ending_ = false;
}
