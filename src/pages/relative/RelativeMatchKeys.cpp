/*
 * Lists the source keys of a relative and carries out the commands of their menu. LoadRelativeKeys
 * fills the rows, and the painting, menu and action methods rely on its layout: short name, source
 * number and key in columns 0 to 2, the key's id as row tag, the primary mark as cell tag and the
 * match name as tooltip. A picked item passes through SourceList_ContextualMenuAction, which may
 * hold it back, to SourceKeyAction, which does the work and reloads the list after a change to the
 * keys.
 */
#include "pages/relative/RelativeContainer.h"

#include <QAction>
#include <QMenu>

#include "common/TextUtilities.h"
#include "core/App.h"
#include "core/LoanWait.h"
#include "core/MainHooks.h"
#include "core/Messages.h"
#include "core/Profile.h"
#include "core/UserOptions.h"
#include "model/GroupMethods.h"
#include "model/ICWMethods.h"
#include "model/ProfileMethods.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "ui/Form.h"
#include "ui/GroupComboBox.h"
#include "ui/Images.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Look.h"
#include "ui/MenuItems.h"
#include "ui/Navigation.h"
#include "ui/PageHost.h"
#include "ui/ResizeMyControls.h"
#include "ui/TaskStatus.h"

namespace Data = RelativePageData;

namespace {

QString Priv(const QString& text) { return Utilities::ToPrivatizedName(text); }

// Ignores case and extra white space, so " Ann  Lee" equals "ann lee". Blank text matches nothing;
// otherwise an empty key would count as an empty name.
bool SameName(const QString& a, const QString& b) {
  return !a.trimmed().isEmpty() && a.simplified().compare(b.simplified(), Qt::CaseInsensitive) == 0;
}
const QString kEol = RelativePageData::LineEnd();

}  // namespace

// ============================================================= Match keys

void RelativeContainer::LoadRelativeKeys(qint64 relativeId, ui::ListBox* list) {
  list->DeleteAllRows();
  // A key that is the relative's name (a source without unique keys) shows
  // the relative's own pseudonym, as the header does; other keys their own.
  const QString name =
      App().Privatize ? RelativeMethods::ToRelativeField(relativeId, QStringLiteral("RelativeName")) : QString();
  for (const Data::KeyRow& k : Data::RelativeKeys(relativeId)) {
    // Without privacy mode name is empty, so only the key's own match name can make the first test
    // true.
    const bool isName = SameName(k.key, k.matchName) || SameName(k.key, name);
    const QString key = isName ? Utilities::ToPrivatizedRelativeName(relativeId, k.key) : Priv(k.key);
    const int row = list->AddRow({k.shortName, QString::number(k.source), key});
    // Commands find the stored key by this id, since the key in the cell may be a pseudonym.
    list->SetRowTag(row, k.id);
    list->SetCellTag(row, 2, k.primary);
    list->SetCellToolTip(
        row, 2, k.matchName.isEmpty() ? QString() : Utilities::ToPrivatizedRelativeName(relativeId, k.matchName));
  }
  // SourceKeyAction leaves its row here, so a reload returns to it. After the last of three rows
  // (2) is deleted, 2 is no longer below the row count and the list does not scroll.
  if (ScrollToKey >= 0 && ScrollToKey < list->RowCount()) list->ScrollToRow(static_cast<int>(ScrollToKey));
}

bool RelativeContainer::SourceList_CellBackgroundPaint(ui::CellGraphics& g, int row, int) {
  Utilities::PaintBackground(*SourceList, row, g);
  return true;
}

bool RelativeContainer::SourceList_CellTextPaint(ui::CellGraphics& g, int row, int column) {
  if (!SourceList->IsRow(row)) return false;
  // The colour comes from the source number in column 1, so that cell has to stay numeric.
  g.ForeColor = SourceMethods::ColorMe(SourceList->Cell(row, 1).toDouble());
  if (column == 2 && SourceList->CellTag(row, 2).toBool()) {
    g.Bold = true;
    g.Underline = true;
  }
  return false;
}

bool RelativeContainer::SourceList_ConstructContextualMenu(QMenu& base, int x, int y) {
  const int row = SourceList->ListIndex();
  // No selected row refuses the menu, while a click beside the rows returns true with nothing
  // added.
  if (row < 0) return false;
  if (SourceList->RowAt(x, y) < 0) return true;
  // The company pages are built from the stored key, also in privacy mode.
  const auto key = Data::KeyById(SourceList->RowTag(row).toLongLong());
  // When the id is no longer stored, the text shown in the cell stands in for the key.
  if (QMenu* open = Utilities::OpenWebsiteItem(key ? key->key : SourceList->Cell(row, 2), &base)) {
    base.addMenu(open);
    base.addSeparator();
  }
  // SourceKeyAction compares these captions literally; change them in both places.
  for (const char* caption : {"Search Match Name", "-", "Copy Key to Clipboard", "Copy Match Name to Clipboard",
                              "Copy All Keys to Clipboard", "-", "Delete Source Key", "-", "Toggle as Primary Key"})
    ui::ListBox::AddMenuItem(base, QString::fromLatin1(caption));
  return true;
}

bool RelativeContainer::SourceList_ContextualMenuAction(QAction* item) {
  const QString text = item ? item->text() : QString();
  const int row = SourceList->ListIndex();
  // Taken up once a statement beside the window has given the connection
  // back, on the key's row wherever it stands then.
  // A commit beside the window's hold, which outlives its loan a moment,
  // is waited for too.
  const QVariant key = row >= 0 ? SourceList->RowTag(row) : QVariant();
  auto again = [this, text, row, key] {
    // Rows may have moved during the wait, so the row is looked up by its tag. If the key has left
    // the list the command is dropped; one given with no row goes on with -1.
    const int at = row < 0 ? -1 : SourceList->FindRow(row, [&](int r) { return SourceList->RowTag(r) == key; });
    if (row < 0 || at >= 0) SourceKeyAction(text, at);
  };
  // Passed as a copy, because the loan branch below still needs it.
  if (ui::TaskStatus::PutOffForCommit(this, again)) return true;
  if (App().Project().IsLent()) {
    AfterLoan(this, std::move(again));
    return true;
  }
  return SourceKeyAction(text, row);
}

bool RelativeContainer::SourceKeyAction(const QString& text, int row) {
  const qint64 keyId = row >= 0 ? SourceList->RowTag(row).toLongLong() : -1;
  // Set before the branches, so that the reload after a toggle or delete can scroll back to this
  // row.
  ScrollToKey = row;
  const auto stored = Data::KeyById(keyId);
  const QString shownKey = row >= 0 ? SourceList->Cell(row, 2) : QString();
  const QString compare = QStringLiteral("Compare GM Current Profile to : ");
  const QString compareX = QStringLiteral("Compare GM Current Profile X to : ");
  if (text == QLatin1String("Search Match Name")) {
    results_->SearchSelection(QStringLiteral("MatchName"),
                              stored ? stored->matchName : SourceList->CellToolTip(row, 2));
    return true;
  }
  // Both prefixes have to be tested: the X caption differs before "to", so it does not begin with
  // the plain one.
  if (text.startsWith(compare) || text.startsWith(compareX)) {
    const auto profile = Current();
    // Empty both without a current profile and when that profile has no GedMatch kit; either way
    // the user gets the same message.
    const auto kit1 = profile ? Data::ProfileGedmatchKit(profile->RelativeId) : std::nullopt;
    if (!kit1) {
      Utilities::ShowMsg(Owner(), QStringLiteral("GedMatch key not found for profile"));
      return true;
    }
    const QString kit2 = stored ? stored->key : shownKey;
    ui::OpenURL(Data::GedmatchUrl(RelativeMethods::Hosts().SiteGedmatch, text.startsWith(compareX), *kit1, kit2));
    return true;
  }
  if (text == QLatin1String("Toggle as Primary Key")) {
    if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return true;
    // A failed change returns before the reload, leaving the list as it was.
    if (!Data::TogglePrimary(keyId)) return false;
    LoadRelativeKeys(RelativeId, SourceList);
    return true;
  }
  if (text == QLatin1String("Copy Key to Clipboard")) {
    Utilities::ToClipboard(shownKey);
    return true;
  }
  if (text == QLatin1String("Copy Match Name to Clipboard")) {
    // Takes the match name as displayed, whereas Search Match Name prefers the stored one.
    Utilities::ToClipboard(SourceList->CellToolTip(row, 2));
    return true;
  }
  if (text == QLatin1String("Copy All Keys to Clipboard")) {
    QString all = RelativeName->text() + QStringLiteral(" keys") + kEol;
    // Keys are copied as shown, one line each after the heading: short name "AB" with key "123"
    // gives "AB 123".
    for (int r = 0; r < SourceList->RowCount(); ++r)
      all += SourceList->Cell(r, 0) + QLatin1Char(' ') + SourceList->Cell(r, 2) + kEol;
    Utilities::ToClipboard(all);
    return true;
  }
  if (text == QLatin1String("Delete Source Key")) {
    if (App().RefuseWhenReadOnly() || ui::TaskStatus::RefuseWhileHeld()) return true;
    // A relative tied to a profile needs two confirmations, this one and the general one below.
    if (ProfileMethods::IsProfileRelative(RelativeId, false) &&
        !Utilities::YesNo(this, QStringLiteral("Delete Profile Key?"),
                          QStringLiteral("This key is associated with a Profile Relative.  Are you sure you want to "
                                         "delete it? "),
                          QString()))
      return false;
    if (!Utilities::YesNo(this, QStringLiteral("Delete Source Key?"),
                          QStringLiteral("Delete ") + shownKey + QStringLiteral(" as a source key for this relative?"),
                          QStringLiteral("Existing DNA Match Segments will be retained but on import a new relative "
                                         "record will be assigned for this key.")))
      return true;
    if (!Data::DeleteKey(keyId)) return false;
    LoadRelativeKeys(RelativeId, SourceList);
    return true;
  }
  // Captions not handled above are taken as website items, which need a selected row.
  if (row >= 0) Utilities::OpenWebsiteSelected(text, Current());
  return true;
}

bool RelativeContainer::RelativeKey_ContextualMenuAction(const QString& item) {
  if (item == QLatin1String("Copy")) Utilities::ToClipboard(RelativeKey->text());
  return true;
}
