/*
 * Builds the main window's frame and runs its services: showing dialogs, setting the icon, waiting
 * for running work and asking about unsaved documents. The constructor fixes the design size, then
 * BuildControls creates the page panel and the controls around it, and BuildPages wires the pages
 * to one another through callbacks. Event_Open must follow once everything exists, because it
 * gives the resizer its reference layout; from then on resizeEvent may rescale all controls
 * instead of stretching two of them. At close, AskAboutDocuments, StopRunningTask and
 * SaveDocuments are used in that order, the last two as coroutines that can wait without blocking
 * the event loop.
 */
#include "shell/MainFrame.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFileInfo>
#include <QFrame>
#include <QMainWindow>
#include <QMenu>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTimer>
#include <algorithm>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "model/maintenance/DatabaseDefrag.h"
#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/DatabaseCleanup.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "pages/surnames/SurnameContainer.h"
#include "shell/HelpPage.h"
#include "shell/KeyRecorder.h"
#include "shell/PageRegistry.h"
#include "ui/AppIcon.h"
#include "ui/GuiMessages.h"
#include "ui/HelpLinks.h"
#include "ui/Images.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/Navigation.h"
#include "ui/Notice.h"
#include "ui/ResizeMyControls.h"

namespace {
// Not an owner: the constructor sets it and the destructor clears it, so Instance() gives null
// outside a frame's life.
MainFrame* g_frame = nullptr;

// How often the close looks whether the tasks and the compaction have ended.
constexpr int kStopLookMillis = 50;

QFont Georgia(bool bold = false, bool italic = false) {
  QFont f(QStringLiteral("Georgia"));
  f.setBold(bold);
  f.setItalic(italic);
  return f;
}

}  // namespace

// ---------------------------------------------------------------- MainFrame

MainFrame* MainFrame::Instance() { return g_frame; }

MainFrame& Main() { return *g_frame; }

// The window may be null, and the frame then works without a menu bar of its own to place; each
// use of window_ has to allow for that.
MainFrame::MainFrame(QMainWindow* window) : QWidget(window), window_(window) {
  // Set before the pages are built, so that code run by their constructors can already reach the
  // frame.
  g_frame = this;
  setObjectName(QStringLiteral("MainFrame"));
  OpenUrl = [](const QUrl& url) { ui::OpenURL(url.toString()); };

  menuBar_ = MainMenuBar::Instance();
  // The registry is still empty here. That is fine because the handler is looked up when a command
  // arrives, after AddMenuHandlers has filled it.
  menuBar_->SetDispatcher([this](const QString& name, int index) { return registry_.Dispatch(name, index); });
  if (window_) {
    window_->setMenuBar(menuBar_);
    window_->setMinimumSize(64, 64);
    window_->setMaximumSize(32000, 32000);
    window_->setWindowTitle(QString());
    QPalette pal = window_->palette();
    pal.setColor(QPalette::Window, Qt::white);
    window_->setPalette(pal);
  }
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  // Black text on the live groups only: disabled labels, check boxes and
  // captions keep the style's greyed text.
  pal.setColor(QPalette::Active, QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Inactive, QPalette::WindowText, Qt::black);
  setPalette(pal);
  // The frame is still hidden, so Qt holds the resize event back until it is shown. resizeEvent
  // uses the border, the pages and the resizer without a null check, so they must exist before
  // that event is delivered.
  resize(kDesignWidth, kDesignHeight);
  setMinimumSize(1, 1);

  BuildControls();
  AddMenuHandlers(this);
  // The cast gives both branches one type; QMainWindow* and MainFrame* do not convert to each
  // other.
  keys_ = new KeyRecorder(window_ ? static_cast<QWidget*>(window_) : this, this);
  // The bar's height is added so that the frame itself keeps its full 720. MainWindow reads this
  // size right afterwards as the one to ask of the screen.
  if (window_) window_->resize(kDesignWidth, kDesignHeight + menuBar_->sizeHint().height());
}

MainFrame::~MainFrame() {
  // A frame built later has taken the pointer over, and the end of an earlier one must not clear
  // it.
  if (g_frame == this) g_frame = nullptr;
}

void MainFrame::BuildControls() {
  border_ = new QFrame(this);
  border_->setObjectName(QStringLiteral("myPagePanelBorder"));
  border_->setStyleSheet(QStringLiteral(
      "QFrame#myPagePanelBorder { background: white; border: 1px solid #808080; border-radius: 16px; }"));
  // These numbers go with the margins in resizeEvent: 1280 - 20 = 1260 and 720 - 37 = 683. Change
  // both places together.
  border_->setGeometry(10, 12, 1260, 683);

  pages_ = new QStackedWidget(this);
  pages_->setObjectName(QStringLiteral("myPagePanel"));
  pages_->setGeometry(15, 25, 1250, 660);
  BuildPages();
  pages_->setCurrentIndex(0);
  // Connected only after the pages are in and the first is chosen, so that building them does not
  // run myPagePanel_Change while the title and the other controls are still missing.
  connect(pages_, &QStackedWidget::currentChanged, this, [this](int) { myPagePanel_Change(); });

  status_ = new QLabel(NoticeText(), this);
  status_->setObjectName(QStringLiteral("Status"));
  status_->setFont(Georgia());
  status_->setAlignment(Qt::AlignCenter);
  status_->setGeometry(177, 695, 926, 20);

  timer_ = new QTimer(this);
  timer_->setObjectName(QStringLiteral("TheTimer"));
  timer_->setInterval(kTimerPeriodMs);
  connect(timer_, &QTimer::timeout, this, &MainFrame::TheTimer_Action);
  // Timeouts come through the event loop, so the first finds the constructor's later work, keys_
  // among it, done. MainWindow::Close stops the timer before the database is closed.
  timer_->start();

  versionFooter_ = new QLabel(QStringLiteral("Version"), this);
  versionFooter_->setObjectName(QStringLiteral("VersionFooter"));
  versionFooter_->setFont(Georgia());
  versionFooter_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  versionFooter_->setGeometry(1115, 695, 145, 20);

  profile_ = new QComboBox(this);
  profile_->setObjectName(QStringLiteral("myProfile"));
  profile_->setPlaceholderText(QStringLiteral("Select Profile"));
  profile_->addItem(QStringLiteral("Select Profile"));
  profile_->setToolTip(QStringLiteral("Select Profile to View"));
  profile_->setGeometry(50, 0, 190, 22);
  profile_->setVisible(false);
  // Connected after the first entry is added, so that filling the selector here does not count as
  // a profile change.
  connect(profile_, &QComboBox::currentIndexChanged, this, [this](int) { myProfile_Change(); });

  search_ = new IconButton(Images::Search(), QStringLiteral("Search"), this);
  search_->setObjectName(QStringLiteral("SearchPage"));
  search_->setGeometry(1182, 0, 24, 24);
  connect(search_, &IconButton::Clicked, this, &MainFrame::SearchPage_MouseUp);
  connect(search_, &IconButton::ContextMenuAsked, this, [this](const QPoint& at) {
    QMenu menu(this);
    menu.addAction(QStringLiteral("Advanced Search"));
    if (QAction* chosen = menu.exec(at)) SearchPage_ContextualMenuAction(chosen->text());
  });

  osVersion_ = new QLabel(QStringLiteral("Version"), this);
  osVersion_->setObjectName(QStringLiteral("OSVersion"));
  osVersion_->setFont(Georgia());
  osVersion_->setGeometry(10, 695, 180, 20);

  rectangle1_ = new QWidget(this);
  rectangle1_->setObjectName(QStringLiteral("Rectangle1"));
  rectangle1_->setAutoFillBackground(true);
  rectangle1_->setGeometry(540, 0, 200, 24);
  pageName_ = new QLabel(QStringLiteral("Getting Started"), rectangle1_);
  pageName_->setObjectName(QStringLiteral("PageName"));
  // A size of its own: a fitted title is measured in the size it is drawn in.
  titleFont_ = ui::SystemFont(true, true);
  pageName_->setFont(titleFont_);
  pageName_->setAlignment(Qt::AlignCenter);
  pageName_->setGeometry(1, 0, 198, 22);

  back_ = new IconButton(Images::Back(), QStringLiteral("Previous Page"), this);
  back_->setObjectName(QStringLiteral("GoBack"));
  back_->setGeometry(1210, 0, 24, 24);
  connect(back_, &IconButton::Clicked, this, &MainFrame::GoBack_MouseUp);
  forward_ = new IconButton(Images::Forward(), QStringLiteral("Next Page"), this);
  forward_->setObjectName(QStringLiteral("GoForward"));
  forward_->setGeometry(1236, 0, 24, 24);
  connect(forward_, &IconButton::Clicked, this, &MainFrame::GoForward_MouseUp);
  // Only created here. Event_Open initialises it when all controls exist, the help icon below
  // included; until then resizeEvent takes its plain stretching branch.
  ResizeMyControls1_ = new ui::ResizeMyControls(this);
  ResizeMyControls1_->setObjectName(QStringLiteral("ResizeMyControls1"));

  help_ = new IconButton(Images::Help(), QStringLiteral("Help"), this);
  help_->setObjectName(QStringLiteral("HelpPages"));
  help_->setGeometry(20, 2, 20, 20);
  connect(help_, &IconButton::Clicked, this, &MainFrame::HelpPages_MouseUp);
}

void MainFrame::BuildPages() {
  // The member stays null until the registry's constructor has returned, so pages cannot find each
  // other while they are built. The links between them are therefore made below.
  pageRegistry_ = std::make_unique<PageRegistry>(pages_);
  auto* profile = ProfilePage();
  auto* relative = RelativePage();
  profile->GoToRelative = [this, relative](qint64 relativeId) {
    SelectPage(Page::Relative);
    relative->LoadRelativeRecord(relativeId, -1);
  };
  auto* list = DetailedList();
  auto* import = DataImport();
  // The signal carries the description first and the handler takes the provider first. Both are
  // strings, so a direct connection would compile and swap them silently.
  connect(this, &MainFrame::ImportTemplateChosen, import,
          [import](const QString& description, const QString& provider) {
            import->ImportMenuItem_Action(provider, description);
          });
  auto* help = HelpPage();
  auto* mrca = MRCAAnalysis();
  auto* copyPaste = CopyPasteWeb();

  // The values the layout gives the pages.
  mrca->TypeView = 0;
  mrca->ExpandedRow = -1;
  list->setToolTip(QStringLiteral("Search matches for entered text"));
  connect(help, &AboutPage::TitleChanged, this, [this](const QString& t) { SetPageTitle(t); });
  connect(help, &AboutPage::StatusText, this, [this](const QString& t) { status_->setText(t); });
  connect(help, &AboutPage::OpenAddress, this, &MainFrame::Open);
  // The id is set before the switch, so that whatever the page change runs sees the new relative
  // and not the former one.
  copyPaste->OpenRelative = [this](qint64 id) {
    RelativePage()->RelativeId = id;
    SelectPage(Page::Relative);
    RelativePage()->LoadRelativeRecord(id, -1);
  };
  copyPaste->ClearRelativeList = [list] { list->RelativeListBox()->DeleteAllRows(); };
  // Only the two ids are read from the row. The list rows come from LoadLinks, so one call may add
  // none, one or several.
  copyPaste->AddRelativeListRow = [list](RowSetPtr rs, bool) {
    if (!rs) return;
    const qint64 relativeId = rs->Column(QStringLiteral("RelativeId")).IntegerValue();
    const qint64 profileId = rs->Column(QStringLiteral("ProfileId")).IntegerValue();
    for (const auto& link : RelativeListData::LoadLinks(relativeId, profileId)) list->AddSearchRow(link);
  };
}

void MainFrame::resizeEvent(QResizeEvent* e) {
  QWidget::resizeEvent(e);
  if (ResizeMyControls1_->IsInitialised() && ui::ResizeMyControls::Active()) {
    // Event_Resized: everything rescales with the window.
    ResizeMyControls1_->SizAll(this);
    // The scaled font becomes the new starting size, so that later titles are fitted from the size
    // that suits the present scale.
    titleFont_ = pageName_->font();
    ui::FitTextToBox(*pageName_, titleFont_);
    // The frame is not a window: the pages read its scale here.
    SetResizeRatio(ResizeMyControls1_->Ratio());
    // Going on would overwrite the scaled border and page panel with the plain margins.
    return;
  }
  // Otherwise the frame stretches both ways, the page panel across.
  border_->resize(qMax(1, width() - 20), qMax(1, height() - 37));
  // The frame may shrink to one pixel, hence the floor: a width of 1280 gives 1250, a width of 25
  // gives 1 instead of -5. The height is left as it is.
  pages_->resize(qMax(1, width() - 30), pages_->height());
}

// ------------------------------------------------- The window around the pages

void MainFrame::SetPageTitle(const QString& title) {
  // The fit starts from titleFont_, not from the label's present font; otherwise a short title
  // after a long one would stay small.
  pageName_->setText(title);
  // A long title ("Relative Groups ICW Profile Groups") steps down in size
  // instead of being cut by its box.
  ui::FitTextToBox(*pageName_, titleFont_);
}
QString MainFrame::StatusText() const { return status_->text(); }
QSize MainFrame::FrameSize() const {
  // MainWindow puts a scroller around the frame as central widget, so its size is the visible
  // part. Before that, or without a window, the frame's own size serves.
  return window_ && window_->centralWidget() ? window_->centralWidget()->size() : size();
}
void MainFrame::SetPagesEnabled(bool enabled) { pages_->setEnabled(enabled); }

// ------------------------------------------------------------ Other services

void MainFrame::ShowModal(QDialog* window) {
  if (!window) return;
  // The dialog belongs to this call from here on: the callback has it deleted from the event loop,
  // so callers must not keep a plain pointer to it.
  Utilities::ShowWindow(window, [window] { window->deleteLater(); });
}

void MainFrame::OpenWindow(const std::function<QDialog*()>& factory) {
  // An empty std::function would throw when called. A factory may also return null, which
  // ShowModal ignores.
  if (!factory) return;
  ShowModal(factory());
}

void MainFrame::AddEditRelative() {
  // A second request replaces the window still open. The QPointer turns null when the dialog is
  // destroyed, so this test never meets a dangling pointer.
  if (addRelativeWindow_) addRelativeWindow_->close();
  if (!Windows().NewRelativeAdd) return;
  addRelativeWindow_ = Windows().NewRelativeAdd();
  App().Main().SetWaitCursor(false);
  ShowModal(addRelativeWindow_);
  addRelativeWindow_ = nullptr;
}

void MainFrame::SetIcon() {
  if (!window_) return;
  // The icon file lies in "<program> Resources" beside the program.
  const QFileInfo program(QCoreApplication::applicationFilePath());
  QString folder = program.fileName() + QStringLiteral(" Resources");
  // For example "Tool.exe" gives "Tool.exe Resources" and then "Tool Resources"; a program name
  // without the suffix is used unchanged.
  const int exe = folder.indexOf(QStringLiteral(".exe"));
  if (exe >= 0) folder.remove(exe, 4);
  const QString file = program.dir().filePath(folder + QStringLiteral("/TNWK.ico"));
  const QIcon icon(file);
  if (QFileInfo::exists(file) && !icon.isNull()) {
    window_->setWindowIcon(icon);
    QApplication::setWindowIcon(icon);
  } else {
    // Without the file the program's own drawn icon stands in.
    Utilities::SetApplicationIcon(window_);
  }
}

void MainFrame::Event_Open() {
  SetIcon();
  MatchPage()->ScrollIndex = -1;
  // The resizer records the title's own size, not a long title's smaller one.
  pageName_->setFont(titleFont_);
  ResizeMyControls1_->Init(this, kDesignWidth, kDesignHeight);
  ui::FitTextToBox(*pageName_, titleFont_);
  QString os = QSysInfo::productType() + QLatin1Char(' ') + QSysInfo::productVersion();
  const QString build = QSysInfo::kernelVersion();
  if (!build.isEmpty()) os += QStringLiteral(" (") + build + QLatin1Char(')');
  osVersion_->setText(os);
}

Steps<> MainFrame::StopRunningTask() {
  Application& app = App();
  const auto tasks = [&app] { return app.ImportRunning() || app.MaintenanceRunning(); };
  // The compaction cannot be stopped: a Vacuum needs the file to itself, so
  // nothing is saved, closed or copied before it ends.
  const DatabaseDefrag* defrag = OptionsPage() ? OptionsPage()->DatabaseRoutines()->Defrag() : nullptr;
  const auto compacting = [defrag] { return defrag && defrag->isRunning(); };
  // With nothing running this ends without waiting, so that MainWindow::closeEvent can find the
  // whole close done and accept it at once.
  if (!tasks() && !compacting()) co_return;
  // This is only a request. The tasks end in their own time, which is why the wait below follows.
  if (tasks()) app.Tasks().RequestAbortAll();
  // Lives in the coroutine's frame, so the reference held by the lambda stays good across the
  // wait.
  QString said;
  const auto say = [&] {
    if (!tasks() && !compacting()) return;
    // Tasks come first: when they end while the compaction still runs, the text changes to the
    // second one.
    const QString text = tasks() ? QStringLiteral("Updating database.  Please be patient.")
                                 : QStringLiteral("Waiting for the database defrag to finish.  Please be patient.");
    if (text == said) return;
    said = text;
    status_->setText(text);
    status_->repaint();
  };
  co_await Until(
      this, [&] { return !tasks() && !compacting(); }, kStopLookMillis, say);
}

// The order here is the order in which the user is asked. An entry can be null while the pages are
// being built, so callers test each one.
std::vector<ui::NarrativeEditor*> MainFrame::DocumentPages() const { return {ConfirmationPage(), Documentation()}; }

bool MainFrame::HasUnsavedDocuments() const {
  const std::vector<ui::NarrativeEditor*> pages = DocumentPages();
  return std::any_of(pages.begin(), pages.end(), [](auto* page) { return page && page->HasUnsavedDocument(); });
}

// On false the list may already hold pages: Save on the first and Cancel on the second leaves one
// entry. Callers must then drop it unused. Nothing is saved or discarded here; a discarded
// document is merely left out.
bool MainFrame::AskAboutDocuments(bool mayCancel, std::vector<ui::NarrativeEditor*>* toSave) const {
  for (ui::NarrativeEditor* page : DocumentPages()) {
    if (!page || !page->HasUnsavedDocument()) continue;
    switch (page->AskToKeep(mayCancel)) {
      case ui::NarrativeEditor::Keep::Save: toSave->push_back(page); break;
      case ui::NarrativeEditor::Keep::Discard: break;
      case ui::NarrativeEditor::Keep::Cancel: return false;
    }
  }
  return true;
}

// The list is taken by value because the coroutine may outlast its caller's variables while it
// waits. An empty list gives true without waiting.
Steps<bool> MainFrame::SaveDocuments(std::vector<ui::NarrativeEditor*> documents) {
  // The question before may have let a statement beside the window start.
  if (!documents.empty()) co_await LoanBack();
  bool all = true;
  // SaveDocument stands before the && so that it runs for each page even after a failure; the
  // other way round, one failed save would skip the rest. A failure followed by a success still
  // gives false.
  for (ui::NarrativeEditor* page : documents) all = page->SaveDocument() && all;
  co_return all;
}

void MainFrame::Open(const QUrl& url) {
  // An address that fails the check is dropped without a message. OpenUrl is public and may be
  // empty, so it is tested before the call.
  if (HelpLinks::IsOpenable(url) && OpenUrl) OpenUrl(url);
}
