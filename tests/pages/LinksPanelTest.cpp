// The links panel of the relative page: loading, switching and saving the
// tree and profile links, opening them, and the form letter.

#include <QClipboard>
#include <QMimeData>
#include <QTest>

#include "LinksPanelTest.h"
#include "model/RelativePageData.h"
#include "pages/links/LinkControl.h"

namespace {

// Helpers write RelativeLinks rows straight into the database and read them back, so the tests
// check what the panel stores as well as what it shows. The panel is reached through the page,
// since the page's own save, CheckForChange(), also carries the panel's pending edits.
class LinksPanelTest : public RelativeShellTest {
 protected:
  LinkControl* Links() { return page->Links; }
  // A tree link is stored under ProfileId -1, which makes it the relative's own, whatever profile
  // is current.
  void TreeLink(qint64 relativeId, qint64 source, const QString& url) {
    Add("RelativeLinks", DatabaseRow()
                             .Set("RelativeId", relativeId)
                             .Set("ProfileId", -1)
                             .Set("DataSource", source)
                             .Set("TypeURL", "Tree")
                             .Set("TheURL", url));
  }
  void ProfileLink(qint64 relativeId, qint64 profileId, qint64 source, const QString& url) {
    Add("RelativeLinks", DatabaseRow()
                             .Set("RelativeId", relativeId)
                             .Set("ProfileId", profileId)
                             .Set("DataSource", source)
                             .Set("TypeURL", "Profile")
                             .Set("TheURL", url));
  }
  // Goes through the pop-up's own change of row, so a pending edit is stored as when a user
  // switches. A missing text gives row -1 and stops here, before it could clear the selection; the
  // calling test itself goes on, as ASSERT leaves only this function.
  static void Choose(QComboBox* popup, const QString& text) {
    const int row = popup->findText(text);
    ASSERT_GE(row, 0) << text.toStdString();
    popup->setCurrentIndex(row);
  }
  // Looks at the links of all profiles together. A missing row comes back from Text() as a marker
  // of its own, which the tests below compare with, not as an empty string.
  QString Stored(const QString& type, qint64 relativeId, qint64 source) {
    return Text("SELECT TheURL FROM RelativeLinks WHERE TypeURL = ? AND RelativeId = ? AND DataSource = ?",
                {type, relativeId, source});
  }
};

TEST_F(LinksPanelTest, LoadingShowsTheFirstWebTreeLinkAndOnlyThisProfilesLink) {
  const qint64 ann = Linked("Ann");
  TreeLink(ann, 2, "www.x");
  TreeLink(ann, 6, "HTTP://y");
  ProfileLink(ann, profile, 1, "key-a");
  Open(ann);
  QStringList rows;
  for (int i = 0; i < Links()->FTSourceList->count(); ++i) rows << Links()->FTSourceList->itemText(i);
  EXPECT_EQ(rows, (QStringList{"23andMe", "Archived", "Other", "FTDNA", "GedMatch", "MyHeritage"}));
  EXPECT_EQ(Links()->FamilyTree->text(), "HTTP://y");
  EXPECT_EQ(Links()->FTSourceList->currentText(), "MyHeritage");
  EXPECT_EQ(Links()->TestingProfile->text(), "key-a");
  EXPECT_FALSE(Links()->FTChanged);
  EXPECT_FALSE(Links()->ProfileLinkChanged);

  // A relative without links: both fields empty, nothing pending.
  const qint64 bob = Linked("Bob");
  Open(bob);
  EXPECT_TRUE(Links()->FamilyTree->text().isEmpty());
  EXPECT_TRUE(Links()->TestingProfile->text().isEmpty());
  EXPECT_FALSE(Links()->FTChanged);
  EXPECT_FALSE(Links()->ProfileLinkChanged);

  // The same relative under another profile sees none of the first one's profile links.
  const qint64 own2 = AddRelative("Second Person");
  const qint64 second = AddProfile("Second Person", "SP", own2);
  Add("ProfileToRelative", DatabaseRow().Set("ProfileId", second).Set("RelativeId", ann).Set("Side", "?"));
  App().Main().SwitchProfile(second);
  page->RelativeId = -1;
  Open(ann);
  EXPECT_TRUE(Links()->TestingProfile->text().isEmpty());
  EXPECT_EQ(Links()->FamilyTree->text(), "HTTP://y");
}

TEST_F(LinksPanelTest, ASwitchStoresAPendingEditUnderTheSourceShown) {
  const qint64 ann = Linked("Ann");
  Open(ann);  // no links: the pop-ups rest on their first rows
  ASSERT_EQ(Links()->ProfileSourceList->currentText(), "23andMe");
  QTest::keyClicks(Links()->TestingProfile, "kit-9");
  EXPECT_TRUE(Links()->ProfileLinkChanged);
  // The edit belongs to the source that was shown while it was typed, so it must land under
  // 23andMe (1) and not under FTDNA. FTDNA has no link yet, so the field must then be empty.
  Choose(Links()->ProfileSourceList, "FTDNA");
  EXPECT_EQ(Stored("Profile", ann, 1), "kit-9");
  EXPECT_EQ(Count("SELECT count(*) FROM RelativeLinks WHERE DataSource < 0"), 0);
  EXPECT_TRUE(Links()->TestingProfile->text().isEmpty());
  // Back to the stored one, emptied, and away again: the link is removed.
  Choose(Links()->ProfileSourceList, "23andMe");
  EXPECT_EQ(Links()->TestingProfile->text(), "kit-9");
  Links()->TestingProfile->selectAll();
  QTest::keyClick(Links()->TestingProfile, Qt::Key_Delete);
  // An emptied field is a pending edit as well: switching away deletes the stored row.
  // SaveTreeLink() on an emptied tree field, further down, leaves the row alone.
  Choose(Links()->ProfileSourceList, "FTDNA");
  EXPECT_EQ(Count("SELECT count(*) FROM RelativeLinks WHERE TypeURL = 'Profile'"), 0);

  // The tree field the same way, and never under -1.
  const qint64 bob = Linked("Bob");
  Open(bob);
  ASSERT_EQ(Links()->FTSourceList->currentText(), "23andMe");
  QTest::keyClicks(Links()->FamilyTree, "key-23");
  Choose(Links()->FTSourceList, "GedMatch");
  EXPECT_EQ(Stored("Tree", bob, 1), "key-23");
  EXPECT_EQ(Count("SELECT count(*) FROM RelativeLinks WHERE DataSource < 0"), 0);
  // Return saves and says so; an edit of a stored link replaces it.
  Choose(Links()->FTSourceList, "23andMe");
  ASSERT_EQ(Links()->FamilyTree->text(), "key-23");
  // Typed at the end of the loaded text, so "key-23" becomes "key-23b".
  QTest::keyClicks(Links()->FamilyTree, "b");
  QTest::keyClick(Links()->FamilyTree, Qt::Key_Return);
  EXPECT_EQ(Stored("Tree", bob, 1), "key-23b");
  EXPECT_EQ(frame->Status()->text(), "FamilyTree for 23andMe saved");
  // An empty field stores nothing and says nothing.
  frame->Status()->clear();
  Links()->FamilyTree->clear();
  EXPECT_TRUE(Links()->SaveTreeLink(true));
  EXPECT_EQ(Stored("Tree", bob, 1), "key-23b");
  EXPECT_TRUE(frame->Status()->text().isEmpty());
}

TEST_F(LinksPanelTest, PastedAndRefiledTreeLinksReachTheRecordSave) {
  const qint64 ann = Linked("Ann");
  Open(ann);
  Choose(Links()->FTSourceList, "FTDNA");
  QApplication::clipboard()->setText("https://ftdna.example/tree");
  // A paste has to mark the field as changed just as typing does, or the page's save below would
  // store nothing.
  EXPECT_TRUE(Links()->FamilyTree_ContextualMenuAction("Paste"));
  EXPECT_EQ(Links()->FamilyTree->text(), "https://ftdna.example/tree");
  page->CheckForChange();
  EXPECT_EQ(Stored("Tree", ann, 2), "https://ftdna.example/tree");

  // Under 23andMe an Ancestry address is filed under source 5.
  Choose(Links()->FTSourceList, "23andMe");
  QTest::keyClicks(Links()->FamilyTree, "https://www.ancestry.com/family-tree/7");
  QTest::keyClick(Links()->FamilyTree, Qt::Key_Return);
  EXPECT_EQ(Stored("Tree", ann, 5), "https://www.ancestry.com/family-tree/7");
  EXPECT_EQ(Stored("Tree", ann, 1), "<none>");

  // Deleting through the menu removes the row; with nothing stored it says so.
  Choose(Links()->FTSourceList, "FTDNA");
  EXPECT_TRUE(Links()->FamilyTree_ContextualMenuAction("Delete Family Tree Link"));
  EXPECT_EQ(Stored("Tree", ann, 2), "<none>");
  EXPECT_TRUE(Links()->FamilyTree->text().isEmpty());
  EXPECT_FALSE(Links()->FamilyTree_ContextualMenuAction("Delete Family Tree Link"));
}

TEST_F(LinksPanelTest, GoOpensOnlyWebAddressesAndKeysBuiltIntoThem) {
  const qint64 ann = Linked("Ann");
  Open(ann);
  App().Main().CurrentProfile()->MatchKeys.clear();
  App().Options->MHMemberId = "M1";
  struct Case {
    QString source;  // the row of the profile pop-up
    QString text;
    bool withKits;
    QString expected;  // empty: nothing opens
  };
  // Reserved characters in a key are escaped, so "ab/c d" stays one path segment, "ab%2Fc%20d".
  // The Archived and MyHeritage addresses contain the profile's own kit, and Archived opens
  // nothing without one. FTDNA opens a fixed page that does not contain the text. Under Other the
  // text must start with a web scheme, in upper or lower case; "http" further along does not
  // count.
  const std::vector<Case> cases = {
      {"23andMe", "ab/c d", false, "https://you.23andme.com/profile/ab%2Fc%20d/"},
      {"Archived", "K1", false, ""},
      {"Archived", "K1", true, "https://www.ancestry.com/discoveryui-matches/compare/AN-KIT/with/K1"},
      {"FTDNA", "anything", false, "https://www.familytreedna.com/my/familyfinder/matches/detail-view"},
      {"MyHeritage", "R9", true, "https://www.myheritage.com/dna/match/MH-KIT-R9/M1"},
      {"Other", "HTTPS://Tree.Example/A", false, "https://tree.example/A"},
      {"Other", "bare-key", false, ""},
      {"Other", "file:///C:/x.exe?http", false, ""},
      {"Other", "javascript:alert(1)//http", false, ""},
  };
  for (const Case& c : cases) {
    urls.clear();
    // The profile's keys are rebuilt for each case, so a kit of the case before cannot complete an
    // address.
    auto& kits = App().Main().CurrentProfile()->MatchKeys;
    kits.clear();
    if (c.withKits) {
      kits.push_back({});
      kits.back().Key = "AN-KIT";
      kits.back().MatchSource = 5;
      kits.push_back({});
      kits.back().Key = "MH-KIT";
      kits.back().MatchSource = 6;
    }
    Choose(Links()->ProfileSourceList, c.source);
    // Set after the switch, which loads the field for the new source and would overwrite the text.
    Links()->TestingProfile->setText(c.text);
    Links()->btnProfile_MouseUp();
    EXPECT_EQ(urls, c.expected.isEmpty() ? QStringList{} : QStringList{c.expected}) << c.text.toStdString();
  }
  // The tree field: a 23andMe key builds the profile page; anything else must be a web address.
  const std::vector<std::pair<QString, QString>> tree = {
      {"23andMe", "k#1"}, {"23andMe", "https://x.example/t"}, {"FTDNA", "\\\\host\\share"}, {"FTDNA", "www.x"}};
  const QStringList expected = {"https://you.23andme.com/profile/k%231/", "https://x.example/t"};
  urls.clear();
  for (const auto& [source, text] : tree) {
    Choose(Links()->FTSourceList, source);
    Links()->FamilyTree->setText(text);
    Links()->btnFamilyTree_MouseUp();
  }
  EXPECT_EQ(urls, expected);
}

TEST_F(LinksPanelTest, SendEmailCopiesTheLetterMarksTheRelativeAndMailsTheStoredAddress) {
  App().Options->myName = "Bea";
  App().Options->myEmail = "";
  App().Options->myFormLetter = "Shall we compare?~Thanks";
  // The greeting takes the name up to the comma, so "Smith, Ann" gives "Hi Smith,". The two
  // addresses, parted by "; " here, reach the mail parted by a comma.
  const qint64 ann = Linked("Smith, Ann", 1, "ann@x.org; a2@y.org");
  Open(ann);
  Links()->btnEmail_MouseUp();
  EXPECT_EQ(QApplication::clipboard()->text(),
            "Hi Smith,\r\n\r\nShall we compare?\r\nThanks\r\n\r\nSincerely\r\nBea\r\n");
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].startsWith("mailto:ann@x.org,a2@y.org?subject=DNA%20Match%20with%20Smith%2C%20Ann&body=Hi%20"))
      << mails[0].toStdString();
  EXPECT_EQ(page->btnStatusSelect->currentData().toLongLong(), 1);
  EXPECT_EQ(page->StatusDate->text(), RelativePageData::TodaySql());
  // The button only fills the fields of the page; CheckForChange() below writes them.
  EXPECT_TRUE(page->didDataChange);
  page->CheckForChange();
  EXPECT_EQ(Text("SELECT Status FROM Relatives WHERE Id = ?", {ann}), "1");
  // The date's separators are evened out, so either form in the database passes.
  EXPECT_EQ(Text("SELECT StatusDate FROM Relatives WHERE Id = ?", {ann}).replace('/', '-'),
            RelativePageData::TodaySql());

  // No mail opened: the letter is still copied, a refused address is named,
  // and the relative is not marked as mailed.
  struct Refusal {
    const char* field;
    const char* message;  // null: none
    bool opens;
  };
  const Refusal refusals[] = {
      {"ann@x.org?bcc=spy@z.org", "Email not sent: \"ann@x.org?bcc=spy@z.org\" is not a usable email address", false},
      {"ok@x.org; two words@y.org", "Email not sent: \"two words@y.org\" is not a usable email address", false},
      {"", nullptr, false},
      {"ann@x.org", "Email not sent: no mail program could be opened", true},
  };
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.field);
    // Status 0 and an old date are set before each row, so marking the relative as mailed would
    // change them.
    page->btnStatusSelect->setCurrentIndex(page->btnStatusSelect->findData(qint64(0)));
    page->StatusDate->setText("2001-02-03");
    mails.clear();
    QApplication::clipboard()->clear();
    // messages keeps what earlier rows showed, so the check is on the growth.
    const size_t before = messages->shown.size();
    Links()->Email->setText(r.field);
    // Stands for a computer without a mail program. It stays set after the loop, hence the
    // recording opener put back there; a row placed after this one could no longer show that a
    // mail was opened.
    if (r.opens) ui::SetMailOpener([](const QUrl&) { return false; });
    Links()->btnEmail_MouseUp();
    EXPECT_TRUE(mails.isEmpty());
    EXPECT_TRUE(QApplication::clipboard()->text().startsWith("Hi Smith,"));
    ASSERT_EQ(messages->shown.size(), before + (r.message ? 1 : 0));
    if (r.message) EXPECT_EQ(messages->Texts().last(), r.message);
    EXPECT_EQ(page->btnStatusSelect->currentData().toLongLong(), 0);
    EXPECT_EQ(page->StatusDate->text(), "2001-02-03");
  }
  ui::SetMailOpener([this](const QUrl& url) {
    mails << url.toString(QUrl::FullyEncoded);
    return true;
  });

  // A line break in the relative's name stays out of the subject line.
  mails.clear();
  Links()->Email->setText("ann@x.org");
  // Each break character becomes one blank, so "\r\n" leaves two (%20%20) and "\n" leaves one.
  page->RelativeName->setText("Ann\r\nSmith\nJr");
  Links()->btnEmail_MouseUp();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].contains("?subject=DNA%20Match%20with%20Ann%20%20Smith%20Jr&body=")) << mails[0].toStdString();

  // Privacy mode: the field shows a substitute and cannot be edited; the
  // mail goes to the stored address, which a save leaves alone.
  const qint64 bob = Linked("Bob Ray", 1, "bob@x.org");
  // Loading the relative puts the substitute into the field, so the flag is set before Open().
  App().Privatize = true;
  Open(bob);
  EXPECT_TRUE(Links()->Email->isReadOnly());
  mails.clear();
  Links()->btnEmail_MouseUp();
  ASSERT_EQ(mails.size(), 1);
  EXPECT_TRUE(mails[0].startsWith("mailto:bob@x.org?")) << mails[0].toStdString();
  page->CheckForChange();
  EXPECT_EQ(Text("SELECT ContactEmail FROM Relatives WHERE Id = ?", {bob}), "bob@x.org");
}

TEST_F(LinksPanelTest, EmailSearchListsThisProfilesRelativesWithEitherAddress) {
  const qint64 ann = Linked("Ann", 1, "ann@x.org");
  const qint64 cat = Linked("Cat", 1, "CAT@y.org;other@z.org");
  Linked("Dan", 1, "dan@x.org");
  const qint64 own2 = AddRelative("Second Person");
  const qint64 second = AddProfile("Second Person", "SP", own2);
  Linked("Eve", 1, "ann@x.org", second);  // another profile's relative
  Open(ann);
  Links()->SearchEmail("ann@x.org;cat@y.org");
  QList<qint64> listed;
  // A row's tag holds the relative's id, so the result is compared by relative and in order.
  for (int r = 0; r < page->RelativeList->RowCount(); ++r) listed << page->RelativeList->RowTag(r).toLongLong();
  EXPECT_EQ(listed, (QList<qint64>{ann, cat}));
  Links()->SearchEmail("");
  EXPECT_EQ(page->RelativeList->RowCount(), 0);
}

// An address list ending in ";" and blanks, or a part of blanks only
// between addresses, searches no empty address: the relatives with any
// address at all are not listed.
TEST_F(LinksPanelTest, EmailSearchSkipsPartsOfBlanksOnly) {
  const qint64 ann = Linked("Ann", 1, "ann@x.org");
  const qint64 cat = Linked("Cat", 1, "cat@y.org");
  Linked("Dan", 1, "dan@x.org");
  // These two hold nothing but a blank or an empty address, which a search for a blank part could
  // match; Dan would show a search that matches any address.
  Linked("Blank", 1, " ");
  Linked("Empty", 1, "");
  Open(ann);
  const struct {
    const char* text;
    QList<qint64> listed;
  } cases[] = {
      {"ann@x.org;", {ann}},
      {"ann@x.org; ", {ann}},
      {"ann@x.org;  ", {ann}},
      {"ann@x.org;   ", {ann}},
      {"ann@x.org;\t", {ann}},
      {"ann@x.org;  ;cat@y.org", {ann, cat}},
      {"cat@y.org; ;ann@x.org", {ann, cat}},
      {";", {}},
      {" ; ", {}},
      {";  ;  ", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    Links()->SearchEmail(c.text);
    QList<qint64> listed;
    for (int r = 0; r < page->RelativeList->RowCount(); ++r) listed << page->RelativeList->RowTag(r).toLongLong();
    EXPECT_EQ(listed, c.listed);
  }
}

}  // namespace
