/*
 * Tests the relative menus against a small project database: which captions the website and status
 * menus hold, and what choosing a caption does. The fixture inserts three relatives with match
 * keys, then swaps the URL opener, main hooks and host for recorders, so a choice can be checked
 * through the URLs, pages, clipboard and status it leaves. Menu tests compare caption lists, while
 * selection tests pass a caption string straight to the handler, which has to work out its target
 * from that text.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QClipboard>
#include <QDate>
#include <QGuiApplication>
#include <QMenu>

#include "TestProject.h"
#include "UiTestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "core/Sources.h"
#include "model/RelativeMethods.h"
#include "ui/MenuItems.h"
#include "ui/Navigation.h"

namespace {

// Takes ownership of the menu and deletes it, so a caller must not touch the pointer afterwards.
// Separators become "-", which lets one list comparison check both entries and layout.
QStringList Captions(QMenu* menu) {
  QStringList out;
  for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
  delete menu;
  return out;
}

class MenuItemsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The lambda captures this fixture, so TearDown has to clear it before the fixture is
    // destroyed.
    ui::SetURLOpener([this](const QUrl& url) {
      opened << url.toString();
      return true;
    });
    Exec("Insert into Relatives (Id, RelativeName, DataSource) values (1, 'Ann', 1), (2, 'Bob', 2), (3, 'Cy', 1)");
    // Ann: a primary 23andMe key, a secondary Ancestry key. Bob: FT keys of 10 and 11
    // characters, an MH and a GM key. Cy: keys that are all secondary.
    Exec(
        "Insert into MatchKeys (RelativeId, MatchSource, MatchKey, MatchName, isPrimaryKey) values "
        "(1, 1, 'abc123', 'Ann A', 1), (1, 5, 'ANC-1', 'Ann', 0), (2, 2, '0123456789', 'Bob Ten', 1), "
        "(2, 2, '01234567890', 'Bob Eleven', 1), (2, 6, 'MH-9', 'Bob', 1), (2, 3, 'GM7', 'Bob', 1), "
        "(3, 1, 'x', 'Cy', 0)");
  }
  void TearDown() override { ui::SetURLOpener(nullptr); }
  // ASSERT_TRUE returns only from Exec: a failed statement marks the test as failed, but the
  // caller carries on.
  void Exec(const QString& sql, const Params& params = {}) {
    ASSERT_TRUE(Db()->Execute(sql, params)) << Db()->ErrorMessage().toStdString();
  }

  TestProject project;
  RecordingHooks hooks;
  RecordingHost host;
  // Members are destroyed in reverse order, so declaring this after hooks clears the application's
  // pointer while hooks still exists.
  struct Installed {
    explicit Installed(MainHooks* h) { App().SetMainHooks(h); }
    ~Installed() { App().SetMainHooks(nullptr); }
  } installed{&hooks};
  MessageRecorder messages;
  QStringList opened;
};

TEST_F(MenuItemsTest, OpenHoldsTheWebsiteEntriesOfThePrimaryKits) {
  EXPECT_EQ(Captions(Utilities::OpenWebsiteItem(qint64(1))), QStringList({"-", "Open 23 Website for : abc123"}));
  // Bob Ten's 10-character key is primary yet yields no entry, while the 11-character one does. FT
  // captions carry the match name instead of the key, and the single GM key yields two entries.
  EXPECT_EQ(Captions(Utilities::OpenWebsiteItem(qint64(2))),
            QStringList({"-", "Open FT Website for : Bob Eleven", "Compare GM Current Profile to : GM7",
                         "Compare GM Current Profile X to : GM7", "Open MH Website for : MH-9",
                         "Show MH Segments for : MH-9"}));  // kits in the order the database gives them
  // A relative with only secondary keys still gets the separator; an unknown id gets no actions at
  // all.
  EXPECT_EQ(Captions(Utilities::OpenWebsiteItem(qint64(3))), QStringList({"-"}));
  EXPECT_EQ(Captions(Utilities::OpenWebsiteItem(qint64(99))), QStringList());
  // A fresh menu is needed to read the title, since Captions has already deleted the previous one.
  QMenu* open = Utilities::OpenWebsiteItem(qint64(99));
  EXPECT_EQ(open->title(), "Open");
  delete open;
  // By key, secondary kits count too; the caption keeps the short name as stored.
  Exec("Update Sources set ShortName = 'an' where SourceCode = 5");
  App().SetupSources();
  EXPECT_EQ(Captions(Utilities::OpenWebsiteItem(QString("ANC-1"))), QStringList({"-", "Open an Website for : ANC-1"}));
}

TEST_F(MenuItemsTest, ChoosingAWebsiteEntryOpensItsPage) {
  // Company pages compare with the current profile's own kit there.
  SetTestProfile(std::make_shared<Profile>(), hooks);
  // Codes 5 and 6 are the sources of ANC-1 and MH-9 in the fixture rows.
  hooks.CurrentProfile()->MatchKeys.push_back({-1, "MYANC", 5, -1});
  hooks.CurrentProfile()->MatchKeys.push_back({-1, "MYMH", 6, -1});
  Utilities::OpenWebsiteSelected("Open an Website for : ANC-1", App().Main().CurrentProfile());
  // Text after a second " : " is not part of the key: the URL expected below is built from
  // "abc123" alone.
  Utilities::OpenWebsiteSelected("Open 23 Website for : abc123 : extra", App().Main().CurrentProfile());
  // Stops the test here if the count is wrong, before opened is indexed.
  ASSERT_EQ(opened.size(), 2);
  EXPECT_EQ(opened[0], RelativeMethods::GetURL(App().Main().CurrentProfile(), "An", "ANC-1"));
  EXPECT_EQ(opened[1], RelativeMethods::GetURL(App().Main().CurrentProfile(), "23", "abc123"));

  opened.clear();
  Utilities::OpenWebsiteSelected("Open FT Website for : Bob Eleven", App().Main().CurrentProfile());
  // The match page is found by name: the name goes to the clipboard first.
  EXPECT_EQ(opened, QStringList({RelativeMethods::GetURL(App().Main().CurrentProfile(), "FT", "Bob Eleven")}));
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "Bob Eleven");
  EXPECT_EQ(hooks.Status(), "Data copied to Clipboard");

  opened.clear();
  Utilities::OpenWebsiteSelected("Show MH Segments for : MH-9", App().Main().CurrentProfile());
  EXPECT_EQ(host.pages, QList<int>({17}));
  EXPECT_EQ(opened, QStringList({RelativeMethods::GetMHSegmentsURL(App().Main().CurrentProfile(), "MH-9")}));
  Utilities::OpenWebsiteSelected("Compare GM Current Profile to : GM7", App().Main().CurrentProfile());
  Utilities::OpenWebsiteSelected("Not Interested", App().Main().CurrentProfile());  // a status caption
  // Still one entry: neither the GM comparison nor the status caption added a page.
  EXPECT_EQ(host.pages, QList<int>({17}));
}

TEST_F(MenuItemsTest, MarkStatusListsStatusesAndChoosingOneMarksTheRelative) {
  QMenu* menu = Utilities::StatusMenuItem();
  EXPECT_EQ(menu->title(), "Mark Status");
  QStringList names = Captions(menu);
  // Sorted by name so that the last caption and the last row are the same status; rows count from
  // zero, hence RowCount() - 1 below.
  RowSetPtr rs = GetData("Select * from StatusCodes Order By StatusName");
  ASSERT_TRUE(rs);
  ASSERT_EQ(names.size(), rs->RowCount());
  const QString name = names.last();
  rs->MoveTo(rs->RowCount() - 1);
  const qint64 code = rs->Column("StatusCode").IntegerValue();

  EXPECT_EQ(Utilities::StatusItemSelected(1, name), name);
  RowSetPtr rel = GetData("Select Status, StatusDate from Relatives where Id = 1");
  EXPECT_EQ(rel->Column("Status").IntegerValue(), code);
  EXPECT_EQ(rel->Column("StatusDate").StringValue(), QDate::currentDate().toString("yyyy-MM-dd"));

  // A website caption names no status: nothing changes.
  EXPECT_EQ(Utilities::StatusItemSelected(3, "Open 23 Website for : x"), "");
  RowSetPtr other = GetData("Select Status from Relatives where Id = 3");
  EXPECT_TRUE(other->Column("Status").IsNull());
}

}  // namespace
