/*
 * Checks the link helpers in two ways: letter and mail address building as plain text in and out,
 * and stored links against a project database. A letter is composed with "~" for each line break,
 * turned into CRLF lines and then percent-encoded into a mailto address. The database tests share
 * a fixture whose message recorder shows what was reported, so a failing save or delete is checked
 * by its return value, the rows left and the reported text.
 */
#include <gtest/gtest.h>

#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/LinkMethods.h"

namespace {

TEST(FormLetterTest, SalutationAndSignatureFollowTheNamesAndOptions) {
  const QString body = QStringLiteral("Shall we compare trees?");
  struct Case {
    QString contact, relative, myName, myEmail, expected;
  };
  // The contact is greeted before the relative, by the first word that is a name: "- John Smith"
  // gives John, and "Smith, John" gives Smith without a doubled comma. A contact that is an
  // address is not repeated in the greeting. The signature hangs on the sender's name, so an email
  // alone adds nothing, while a name alone still ends with "~".
  const std::vector<Case> cases = {
      {"Smith, John", "", "", "", "Hi Smith,~~" + body},
      {"- John Smith", "Other Name", "", "", "Hi John,~~" + body},
      {"a@b.c", "Ann Lee", "", "", "Hi Private email,~~" + body},
      {"Tom Wade Ray", "Ann Lee", "", "", "Hi Tom,~~" + body},
      {"", "Ann Lee", "", "", "Hi Ann,~~" + body},
      {"", "", "", "", "Hi ,~~" + body},
      {"", "Ann", "", "me@x.org", "Hi Ann,~~" + body},
      {"", "Ann", "Bea", "", "Hi Ann,~~" + body + "~~Sincerely~Bea~"},
      {"", "Ann", "Bea", "me@x.org", "Hi Ann,~~" + body + "~~Sincerely~Bea~me@x.org"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(LinkMethods::CreateFormLetter(c.contact, c.relative, body, c.myName, c.myEmail), c.expected)
        << c.contact.toStdString() << " / " << c.relative.toStdString();
  EXPECT_EQ(LinkMethods::LetterLines("Hi A,~~Line one~two"), "Hi A,\r\n\r\nLine one\r\ntwo");
}

TEST(MailAddressTest, AddressesAreValidatedAndEveryPartEncoded) {
  const QString address =
      LinkMethods::MailToAddress("a@b.c; d@e.f", "DNA Match with A & B #1", "Hi A,\r\n\r\n100% sure é");
  // The blank after the semicolon is dropped and recipients are joined by a comma. Spaces become
  // %20, CRLF becomes %0D%0A, and é becomes its two UTF-8 bytes, %C3%A9.
  EXPECT_EQ(address,
            "mailto:a@b.c,d@e.f?subject=DNA%20Match%20with%20A%20%26%20B%20%231"
            "&body=Hi%20A%2C%0D%0A%0D%0A100%25%20sure%20%C3%A9");
  const auto two = LinkMethods::MailAddresses("a@b.c;d@e.f");
  // Must stop the test here, as the next line dereferences the optional.
  ASSERT_TRUE(two);
  EXPECT_EQ(*two, (QStringList{"a@b.c", "d@e.f"}));
  // One bad part refuses the whole list, even behind a valid first address. A "?", "&" or "%" let
  // through could add fields to the mailto address.
  for (const char* refused : {"a@b.c?bcc=x@y.z", "a b@c.d", "@c.d", "a@", "a@@b.c", "a@b.c&x", "<a@b.c>",
                              "a@b.c;x@y.z?cc=q@r.s", "a@b.c%0Abcc:x@y.z", "a@b\x01.c", "a\tb@c.d"})
    EXPECT_TRUE(LinkMethods::MailToAddress(refused, "s", "b").isEmpty()) << refused;
  EXPECT_TRUE(LinkMethods::MailToAddress("", "s", "b").isEmpty());
  // Separators and blanks alone count as no recipient.
  EXPECT_TRUE(LinkMethods::MailToAddress(" ; ", "s", "b").isEmpty());
}

class StoredLinkTest : public SegmentFixture {
 protected:
  // Counts across all relatives and profiles. The type is pasted between quotes, so it must not
  // contain an apostrophe.
  qint64 Links(const QString& type, qint64 source) {
    return Count("SELECT count(*) FROM RelativeLinks WHERE TypeURL = '" + type +
                 "' AND DataSource = " + QString::number(source));
  }
};

TEST_F(StoredLinkTest, TreeLinkSaveReplacesAndFilesUnder23andMe) {
  const qint64 r = Relative("Ann");
  EXPECT_FALSE(LinkMethods::StoreTreeLink(r, 2, "   "));
  EXPECT_EQ(Count("SELECT count(*) FROM RelativeLinks"), 0);
  EXPECT_TRUE(LinkMethods::StoreTreeLink(r, 2, "https://a.example/1"));
  EXPECT_TRUE(LinkMethods::StoreTreeLink(r, 2, "https://a.example/2"));  // the panel's own edit replaces
  // Tree links are read with profile id -1, since they belong to the relative and not to one
  // profile.
  EXPECT_EQ(LinkMethods::StoredLink(r, -1, 2), std::optional<QString>("https://a.example/2"));
  EXPECT_EQ(Links("Tree", 2), 1);
  // Under 23andMe an address of another company is filed under it; a key stays.
  EXPECT_TRUE(LinkMethods::StoreTreeLink(r, 1, "https://www.ancestry.com/family-tree/9"));
  EXPECT_EQ(Links("Tree", 5), 1);
  EXPECT_TRUE(LinkMethods::StoreTreeLink(r, 1, "ab12cd"));
  EXPECT_EQ(LinkMethods::StoredLink(r, -1, 1), std::optional<QString>("ab12cd"));
  // A relative deleted meanwhile: refused by the foreign key and reported.
  EXPECT_FALSE(LinkMethods::StoreTreeLink(r + 1000, 2, "https://gone.example"));
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("SaveTreeLink Database Error: "));
}

TEST_F(StoredLinkTest, DeletesRemoveTheFirstRowAndReportFailures) {
  const qint64 r = Relative("Ann");
  // Both tree rows are added directly because StoreTreeLink would replace the first with the
  // second.
  Add("RelativeLinks", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("ProfileId", -1)
                           .Set("DataSource", 2)
                           .Set("TypeURL", "Tree")
                           .Set("TheURL", "one"));
  Add("RelativeLinks", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("ProfileId", -1)
                           .Set("DataSource", 2)
                           .Set("TypeURL", "Tree")
                           .Set("TheURL", "two"));
  Add("RelativeLinks", DatabaseRow()
                           .Set("RelativeId", r)
                           .Set("ProfileId", 7)
                           .Set("DataSource", 2)
                           .Set("TypeURL", "Profile")
                           .Set("TheURL", "p"));
  EXPECT_EQ(LinkMethods::DeleteTreeLink(r, 2), LinkMethods::DeleteResult::Deleted);
  EXPECT_EQ(LinkMethods::StoredLink(r, -1, 2), std::optional<QString>("two"));
  // The row belongs to profile 7, so asking for 8 finds nothing and leaves it for the next delete.
  EXPECT_EQ(LinkMethods::DeleteProfileLink(r, 8, 2), LinkMethods::DeleteResult::NotFound);
  EXPECT_EQ(LinkMethods::DeleteProfileLink(r, 7, 2), LinkMethods::DeleteResult::Deleted);
  // From here SQLite aborts every delete of a link row, so this must follow the deletes that
  // should succeed. The row "two" is still there to be found, which makes the result Failed and
  // not NotFound.
  ASSERT_TRUE(
      Db()->Execute("CREATE TRIGGER nodel BEFORE DELETE ON RelativeLinks BEGIN SELECT RAISE(ABORT, 'kept'); END"));
  EXPECT_EQ(LinkMethods::DeleteTreeLink(r, 2), LinkMethods::DeleteResult::Failed);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("DeleteTreeLink Database Error: "));
  EXPECT_EQ(LinkMethods::StoredLink(r, -1, 2), std::optional<QString>("two"));
}

}  // namespace
