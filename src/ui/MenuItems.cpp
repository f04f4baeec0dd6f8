#include "ui/MenuItems.h"

#include <QAction>
#include <QDate>
#include <QMenu>

#include "core/App.h"
#include "model/RelativeMethods.h"
#include "model/SourceMethods.h"
#include "ui/ListBoxRoutines.h"
#include "ui/Navigation.h"
#include "ui/PageHost.h"

namespace Utilities {

namespace {

const QString kSeparator = QStringLiteral(" : ");

bool Is(const QString& a, const char* b) { return a.compare(QLatin1String(b), Qt::CaseInsensitive) == 0; }

// The website entries of one kit, by its source's short name.
void AddKitEntries(QMenu& menu, const RowSet& rs) {
  const QString shortName =
      SourceMethods::ToSourceShortName(static_cast<int>(rs.Column(QStringLiteral("MatchSource")).IntegerValue()));
  const QString key = rs.Column(QStringLiteral("MatchKey")).StringValue();
  if (Is(shortName, "23") || Is(shortName, "An")) {
    menu.addAction(QStringLiteral("Open ") + shortName + QStringLiteral(" Website for") + kSeparator + key);
  } else if (Is(shortName, "FT")) {
    // Short FamilyTreeDNA keys are kit numbers, not match pages.
    if (key.size() > 10)
      menu.addAction(QStringLiteral("Open ") + shortName + QStringLiteral(" Website for") + kSeparator +
                     rs.Column(QStringLiteral("MatchName")).StringValue());
  } else if (Is(shortName, "MH")) {
    menu.addAction(QStringLiteral("Open MH Website for") + kSeparator + key);
    menu.addAction(QStringLiteral("Show MH Segments for") + kSeparator + key);
  } else if (Is(shortName, "GM")) {
    menu.addAction(QStringLiteral("Compare GM Current Profile to") + kSeparator + key);
    menu.addAction(QStringLiteral("Compare GM Current Profile X to") + kSeparator + key);
  }
}

QMenu* OpenMenu(RowSetPtr rs, bool primaryOnly, QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("Open"), parent);
  if (!rs) return menu;
  menu->addSeparator();
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) {
    if (primaryOnly && !rs->Column(QStringLiteral("isPrimaryKey")).BooleanValue()) continue;
    AddKitEntries(*menu, *rs);
  }
  return menu;
}

}  // namespace

QMenu* OpenWebsiteItem(qint64 relativeId, QWidget* parent) {
  return OpenMenu(App().GetData(QStringLiteral("Select * from MatchKeys where RelativeId = ?"), {relativeId}), true,
                  parent);
}

QMenu* OpenWebsiteItem(const QString& key, QWidget* parent) {
  return OpenMenu(App().GetData(QStringLiteral("Select * from MatchKeys where MatchKey = ?"), {key}), false, parent);
}

void OpenWebsiteSelected(const QString& caption) {
  if (!caption.contains(kSeparator)) return;
  const QStringList parts = caption.split(kSeparator);
  const QString head = parts.value(0), value = parts.value(1);
  if (Is(head, "Open 23 Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(App().Main().CurrentProfile, QStringLiteral("23"), value));
  } else if (Is(head, "Open An Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(App().Main().CurrentProfile, QStringLiteral("An"), value));
  } else if (Is(head, "Open FT Website for")) {
    const QString url = RelativeMethods::GetURL(App().Main().CurrentProfile, QStringLiteral("FT"), value);
    if (url.isEmpty()) return;
    // The match page is found by the relative's name, which the user pastes.
    ToClipboard(value);
    ui::OpenURL(url);
  } else if (Is(head, "Open MH Website for")) {
    ui::OpenURL(RelativeMethods::GetURL(App().Main().CurrentProfile, QStringLiteral("MH"), value));
  } else if (Is(head, "Show MH Segments for")) {
    const QString url = RelativeMethods::GetMHSegmentsURL(App().Main().CurrentProfile, value);
    if (!url.isEmpty()) ui::OpenURL(url);
    if (PageHost* host = PageHost::Instance()) host->SelectPage(Page::CopyPaste);
  }
}

QMenu* StatusMenuItem(QWidget* parent) {
  auto* menu = new QMenu(QStringLiteral("Mark Status"), parent);
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from StatusCodes Order By StatusName"));
  if (!rs) return menu;
  for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow())
    menu->addAction(rs->Column(QStringLiteral("StatusName")).StringValue());
  return menu;
}

QString StatusItemSelected(qint64 relativeId, const QAction* item) {
  return item ? StatusItemSelected(relativeId, item->text()) : QString();
}

QString StatusItemSelected(qint64 relativeId, const QString& caption) {
  RowSetPtr rs = App().GetData(QStringLiteral("Select * from StatusCodes where StatusName = ?"), {caption});
  if (!rs) return QString();
  const qint64 code = rs->Column(QStringLiteral("StatusCode")).IntegerValue();
  RelativeMethods::SetRelativeField(relativeId, QStringLiteral("StatusDate"),
                                    QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")), -1);
  RelativeMethods::SetRelativeField(relativeId, QStringLiteral("Status"), QString::number(code), code);
  return caption;
}

}  // namespace Utilities
