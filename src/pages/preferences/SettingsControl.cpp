/*
 * Shows the preferences as a two-column list and turns clicks, typed edits and the reset menu
 * entry into stored settings. Each row carries its setting's key as the row tag, and the handlers
 * work from that key, since a reload rebuilds the rows. The kind of a key chooses the route:
 * toggles and switches act on the click itself, while other settings open the cell editor and are
 * stored when the edit comes back through SettingsList_CellAction. Work that commits first checks
 * whether it must be put off, refused or repeated after a loan of the connection.
 */
#include "pages/preferences/SettingsControl.h"

#include <QComboBox>
#include <QLabel>
#include <QMenu>
#include <memory>

#include "core/App.h"
#include "core/LoanWait.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/Settings.h"
#include "model/PreferenceList.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "ui/Form.h"
#include "ui/ListBoxRoutines.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace {
// Used both as the menu entry's text and as the test in SettingsList_ContextualMenuAction, so the
// two cannot drift apart.
const QString kReset = QStringLiteral("Reset Default Preferences");
QString BoolText(bool b) { return b ? QStringLiteral("True") : QStringLiteral("False"); }
}  // namespace

SettingsControl::SettingsControl(QWidget* parent)
    : PageContainer(parent, {.design = {440, 650}, .relayoutBeforeOpen = true}) {
  setObjectName(QStringLiteral("Settings"));
  resize(440, 650);

  rectangle1_ = ui::Add<ui::FramedRectangle>(this, this, QStringLiteral("Rectangle1"), {0, 0, 440, 650});
  rectangle1_->SetLook(ui::kPageBackground, 2, ui::kFrameTopLeft, ui::kFrameTopLeft);
  label19_ = ui::AddLabel(rectangle1_, this, QStringLiteral("Label19"), {5, 3, 430, 22},
                          QStringLiteral("Control Settings"), {.bold = true, .align = Qt::AlignCenter});
  list_ = ui::AddListBox(rectangle1_, this, QStringLiteral("SettingsList"), {5, 27, 430, 618}, {QString(), QString()},
                         QStringLiteral("80%,*"));
  list_->SetHasHeading(false);
  list_->SetDefaultRowHeight(22);
  list_->SetMultipleSelection(false);
  list_->SetColumnsResizable(true);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setFocusPolicy(Qt::ClickFocus);
  list_->setAttribute(Qt::WA_MacShowFocusRect, false);

  list_->CellTextPaint = [this](ui::CellGraphics& g, int row, int, int, int) {
    return SettingsList_CellTextPaint(g, row);
  };
  list_->CellBackgroundPaint = [this](ui::CellGraphics& g, int row, int) {
    return SettingsList_CellBackgroundPaint(g, row);
  };
  list_->CellClick = [this](int row, int column, int, int) { return SettingsList_CellClick(row, column); };
  list_->CellAction = [this](int row, int column) { SettingsList_CellAction(row, column); };
  list_->SetStoresEdits(true);
  list_->ConstructContextualMenu = [this](QMenu& base, int, int) { return SettingsList_ConstructContextualMenu(base); };
  list_->ContextualMenuAction = [this](QAction* item) { return SettingsList_ContextualMenuAction(item->text()); };
}

void SettingsControl::LoadSettings() { SettingsMethods::LoadSettings(); }
void SettingsControl::SaveSettings() { SettingsMethods::SaveSettings(); }

// Clears the rows first, so a repeated load does not double them. When no options are loaded, the
// list stays empty after the message.
void SettingsControl::LoadSettingsList() {
  list_->DeleteAllRows();
  if (!App().Options) {
    Utilities::ShowMsg(App().Main().Window(), QStringLiteral("Error loading options on Options page"));
    return;
  }
  for (const PreferenceList::Row& r : PreferenceList::Rows())
    AddSettingListRow(r.key, QString::fromUtf8(r.label), PreferenceList::ValueText(r.key));
}

// A key of -1 marks a heading, whose label is centred. Any other key gets its value right-aligned
// in the second column.
void SettingsControl::AddSettingListRow(qint64 key, const QString& label, const QString& value) {
  const int row = list_->AddRow({label, value});
  list_->SetRowTag(row, key);
  if (key == -1) {
    list_->SetCellAlignment(row, 0, Qt::AlignCenter);
  } else {
    list_->SetCellAlignment(row, 1, Qt::AlignRight | Qt::AlignVCenter);
  }
}

bool SettingsControl::SettingsList_CellTextPaint(ui::CellGraphics& g, int row) {
  if (!list_->IsRow(row)) return false;
  g.ForeColor = App().ColorBlack;
  // Headings have their label in bold.
  g.Bold = list_->RowTag(row).toLongLong() == -1;
  return false;
}

bool SettingsControl::SettingsList_CellBackgroundPaint(ui::CellGraphics& g, int row) {
  if (!list_->IsRow(row)) return false;
  Utilities::PaintBackground(*list_, row, g);
  return true;
}

// Returns true once a click on a value is taken up, even if it was then refused or put off. Clicks
// outside column 1 and clicks on headings return false.
bool SettingsControl::SettingsList_CellClick(int row, int column) {
  if (!list_->IsRow(row) || column != 1) return false;
  const qint64 key = list_->RowTag(row).toLongLong();
  const PreferenceList::Kind kind = PreferenceList::KindOf(key);
  if (key == -1 || kind == PreferenceList::Kind::Heading) return false;
  // A check box is stored at once: refused while other work holds the
  // project, and clicked again on the same setting once a lent connection
  // is back.
  if (kind == PreferenceList::Kind::Toggle || kind == PreferenceList::Kind::Switch) {
    // The replay looks the row up by key, because the list may have been rebuilt while it waited.
    // It then flips the value the cell shows at that moment, not the one seen at the first click,
    // and does nothing if no row has the key.
    if (ui::TaskStatus::PutOffForCommit(this, [this, key] {
          for (int r = 0; r < list_->RowCount(); ++r)
            if (list_->RowTag(r).toLongLong() == key) SettingsList_CellClick(r, 1);
        }))
      return true;
    if (ui::TaskStatus::RefuseWhileHeld()) return true;
    if (App().Project().IsLent()) {
      AfterLoan(this, [this, key] {
        for (int r = 0; r < list_->RowCount(); ++r)
          if (list_->RowTag(r).toLongLong() == key) SettingsList_CellClick(r, 1);
      });
      return true;
    }
  }
  if (kind == PreferenceList::Kind::Toggle) {
    // The cell text is the current state here: a cell reading "True" gives false, which is written
    // back as "False" and stored.
    const bool value = !Utilities::StringToBoolean(list_->Cell(row, 1));
    list_->SetCell(row, 1, BoolText(value));
    PreferenceList::StoreToggle(key, value);
    // The cell is written a second time from the option itself, so it shows what holds after the
    // call and not merely what was asked for. Without options it reads "False".
    if (key == 18) {
      App().SetInMemoryJournaling(value, false);
      list_->SetCell(row, 1, BoolText(App().Options && App().Options->UseMemoryJournal));
    }
    // Runs before SaveSettings, so the answer about initials is already in the application object
    // when the settings are saved.
    if (key == 19) Privacy();
    SaveSettings();
    return true;
  }
  if (kind == PreferenceList::Kind::Switch) {
    // Passing false means the user is asked in both directions, also when resizing is already on.
    const bool on = EnableWindowResizing(false);
    list_->SetCell(row, 1, BoolText(on));
    SaveSettings();
    return true;
  }
  // The remaining kinds hold typed values; nothing is stored until the edit ends and
  // SettingsList_CellAction runs.
  list_->EditCell(row, column);
  return true;
}

void SettingsControl::SettingsList_CellAction(int row, int column) {
  if (!list_->IsRow(row) || column != 1) return;
  // Stored once a statement beside the window has given the connection
  // back; the row is found again by its setting.
  if (list_->PutOffEditWhileLent(row, column)) return;
  const qint64 key = list_->RowTag(row).toLongLong();
  const PreferenceList::StoreResult result = PreferenceList::StoreText(key, list_->Cell(row, 1));
  // The cell shows what is stored: the old value after a refusal, the
  // number as read ("007" as 7) after a change.
  list_->SetCell(row, 1, PreferenceList::ValueText(key));
  // A refused value leaves here, before the relative list is cleared and before anything is saved.
  if (result == PreferenceList::StoreResult::Refused) {
    Utilities::ShowMsg(App().Main().Window(), PreferenceList::RefusalText(key));
    return;
  }
  if (key == 3) {
    if (PageHost* main = PageHost::Instance()) main->DetailedList()->ClearList();
  }
  SaveSettings();
}

// Reads Privatize, so the toggle must be stored before this is called. Turning privacy off also
// drops the initials choice. Without a main page the flags are still set and only the refresh of
// the screen is skipped.
void SettingsControl::Privacy() {
  Application& app = App();
  if (app.Privatize) {
    app.UseInitialsLastName = Utilities::YesNo(app.Main().Window(), QStringLiteral("Use Initials?"),
                                               QStringLiteral("Use Initials plus Surname for Privacy?"),
                                               QStringLiteral("If no, a random name will be generated."));
  } else {
    app.UseInitialsLastName = false;
  }
  PageHost* main = PageHost::Instance();
  if (!main) return;
  // The names are reloaded after the initials flag is settled, so they are built with the new
  // choice.
  app.Main().LoadProfileNames();
  if (QComboBox* sources = main->DetailedList()->SourceList()) sources->setCurrentIndex(0);
  if (ui::ListBox* results = main->RelativePage()->RelativeList) results->DeleteAllRows();
  // What is still on screen shows the names in the new form at once.
  main->DetailedList()->RedrawNames();
  main->RelativePage()->RedrawNames();
}

// Returns true only when resizing was on and stays on. False covers a declined offer to enable it
// and both confirmed changes, after which the program is asked to end. With withoutQuestionWhileOn
// set, a call while resizing is on returns at once without a question.
bool SettingsControl::EnableWindowResizing(bool withoutQuestionWhileOn) {
  Application& app = App();
  if (app.UseResizeMyControls) {
    if (withoutQuestionWhileOn) return true;
    if (!Utilities::YesNo(this, QStringLiteral("Disable Window Resizing?"),
                          QStringLiteral("Do you want to disable Window resizing?  "),
                          QStringLiteral("This improves performance.")))
      return true;
    app.UseResizeMyControls = false;
  } else {
    if (!Utilities::YesNo(this, QStringLiteral("Allow Window Resizing?"),
                          QStringLiteral("Do you want to enable Window resizing?  "),
                          QStringLiteral("Warning:  Some computers/operating systems do not work correctly with the "
                                         "resizing logic and it can affect performance.  This can be reset in "
                                         "Options.")))
      return false;
    app.UseResizeMyControls = true;
  }
  // Saved before the program is asked to end, so that the new choice is there at the next start.
  app.SaveOptions();
  Utilities::ShowMsg(this, QStringLiteral("Please restart"));
  app.Main().EndProgram(0);
  return false;
}

// The callback receives false when the request is refused or the user declines. When the request
// is put off, the callback is not called yet: the whole method runs again later with the same
// callback.
void SettingsControl::SetupPrimaryKeys(std::function<void(bool)> then) {
  // Holds the callback by reference, which is valid because it is used only before this method
  // returns and before the callback is moved away. The deferred lambdas take a copy instead, as
  // they outlive the call.
  auto answer = [&then](bool done) {
    if (then) then(done);
  };
  if (ui::TaskStatus::PutOffForCommit(this, [this, then] { SetupPrimaryKeys(then); })) return;
  if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return answer(false);
  // Asked once a statement beside the window has given the connection back.
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, then] { SetupPrimaryKeys(then); });
    return;
  }
  // Asked after every check that can put the request off. A replay starts again from the top, so
  // an earlier question would appear twice.
  if (!Utilities::YesNo(this, QStringLiteral("Setup Primary Keys"),
                        QStringLiteral("Do you want to set up primary keys for Relative records?  Any key containing a "
                                       "space is assumed to be a name and will be considered a secondary key.  You can "
                                       "change a key from secondary to primary (or primary to secondary) by right "
                                       "clicking on it in the Match key list."),
                        QStringLiteral("If yes, data imports will only process the data associated with the primary "
                                       "key.")))
    return answer(false);
  // The page takes no command while the commit runs beside it.
  auto busy = std::make_shared<ui::TaskStatus>();
  PageHost* frame = PageHost::Instance();
  QWidget* page = frame ? frame->OptionsPage() : nullptr;
  // Falls back to this control when there is no main page or it has no options page.
  busy->Begin(QString(), {}, frame, page ? page : this);
  // The shared pointer captured here keeps the busy state alive after this method has returned. It
  // is ended before the callback runs, so the callback finds the page usable again.
  PreferenceList::ClassifyPrimaryKeys([busy, then = std::move(then)](bool done) {
    busy->End(QString());
    if (then) then(done);
  });
}

// Offers the reset only while a row is selected, although it applies to all preferences and not to
// that row.
bool SettingsControl::SettingsList_ConstructContextualMenu(QMenu& base) {
  if (list_->ListIndex() < 0) return false;
  ui::ListBox::AddMenuItem(base, kReset);
  return true;
}

// Returns false on every path, so the result does not tell whether the reset took place.
bool SettingsControl::SettingsList_ContextualMenuAction(const QString& item) {
  const auto& profile = Current();
  // A replay passes these checks again, so a reset that was put off is dropped if no profile is
  // open or no row is selected by then.
  if (!profile || profile->Id < 0 || list_->ListIndex() < 0 || item != kReset) return false;
  // Taken up once a lent connection is back; a read-only project keeps the
  // defaults in memory only, as the check boxes do.
  if (ui::TaskStatus::PutOffForCommit(this, [this, item] { SettingsList_ContextualMenuAction(item); })) return false;
  if (ui::TaskStatus::RefuseWhileHeld()) return false;
  if (App().Project().IsLent()) {
    AfterLoan(this, [this, item] { SettingsList_ContextualMenuAction(item); });
    return false;
  }
  // The list is reloaded last because its cells are read from the stored values, which must
  // already be the defaults.
  PreferenceList::ResetDefaults();
  SaveSettings();
  LoadSettingsList();
  App().Main().SetStatus(QStringLiteral("Preferences Reset to Defaults"));
  return false;
}
