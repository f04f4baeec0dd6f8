// The relative routines that need no database.
#include <gtest/gtest.h>

#include "CurrentProfileSeam.h"
#include "core/App.h"
#include "core/Profile.h"
#include "core/Sources.h"
#include "model/Relative.h"
#include "model/RelativeMethods.h"

using namespace RelativeMethods;

namespace {

// The first character decides, in either case, and nothing is trimmed: "maternal" gives M but " M"
// gives "?".
TEST(RelativeRoutinesTest, SideCodes) {
  const std::pair<const char*, const char*> cases[] = {{"", "?"},         {"x", "?"},    {" M", "?"}, {"maternal", "M"},
                                                       {"Paternal", "P"}, {"both", "B"}, {"i", "I"},  {"?", "?"}};
  for (const auto& [in, out] : cases) EXPECT_EQ(ToSideCode(in), out) << in;
}

// Names are trimmed and capitalised word by word before duplicates go, so "SMITH;smith" leaves one
// Smith.
TEST(RelativeRoutinesTest, SurnameLists) {
  EXPECT_EQ(toSortedSurnameList("smith; jones;;brown "), "Brown;Jones;Smith");
  EXPECT_EQ(toSortedSurnameList("SMITH;smith"), "Smith");
  EXPECT_EQ(toSortedSurnameList("de la cruz"), "De La Cruz");
  EXPECT_EQ(toSortedSurnameList(";;"), "");
  Relative r;
  // The member function also splits at bars, slashes and commas before sorting.
  EXPECT_EQ(r.FormatSurnameList("Smith|Jones/Smith, Brown"), "Brown;Jones;Smith");
  EXPECT_EQ(r.FormatEthnicity("[England, Scotland]"), "England\r\nScotland");
  EXPECT_EQ(r.FormatEthnicity("Ireland 45%"), "Ireland45%");
  EXPECT_EQ(r.FormatEthnicity(""), "");
  EXPECT_EQ(r.FormatLocations("Ohio,,USA"), "Ohio,USA");
  EXPECT_EQ(r.FormatLocations("A &amp; B"), "A & B");
  EXPECT_EQ(r.FormatLocations("A\r\nB"), "A,\nB");
  // Double commas are replaced in a single pass, so three shrink to two and not to one.
  EXPECT_EQ(r.FormatLocations("a,,,b"), "a,,b");
}

// Lower bounds belong to their band: 17.99 is still distant and 18.0 is a 4th cousin. Exactly zero
// gives no text, while a negative value falls into the lowest band.
TEST(RelativeRoutinesTest, RelationshipBands) {
  const std::pair<double, const char*> cases[] = {{0.0, ""},
                                                  {-5.0, "Distant Cousin"},
                                                  {17.99, "Distant Cousin"},
                                                  {18.0, "4th Cousin"},
                                                  {72.0, "3rd Cousin"},
                                                  {144.0, "2nd Cousin"},
                                                  {418.0, "1st Cousin"},
                                                  {1138.9, "1st Cousin"},
                                                  {1139.0, "Close Family"},
                                                  {3400.0, "Close Family"}};
  for (const auto& [cm, band] : cases) EXPECT_EQ(CalcRelationship(cm), band) << cm;
}

// Titles, suffixes and periods go, and blanks are squeezed, but the letter case stays. A lone V is
// dropped even in the middle of a name, unlike the initial Q.
TEST(RelativeRoutinesTest, CleanNames) {
  EXPECT_EQ(toCleanName("Dr. John Q. Smith Jr."), "John Q Smith");
  EXPECT_EQ(toCleanName("John V Doe"), "John Doe");
  EXPECT_EQ(toCleanName("Jr."), "");
  EXPECT_EQ(toCleanName("MARY  ann"), "MARY ann");
}

// Replaces the current profile with one holding two known kits and sets the options that the
// addresses are built from.
class AddressTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    // Must be read before SetTestProfile replaces it, since TearDown puts it back.
    saved = App().Main().CurrentProfile();
    auto p = std::make_shared<Profile>();
    p->Id = 1;
    p->MatchKeys.push_back(MatchKey{1, "KIT-AN", 5, 10});
    p->MatchKeys.push_back(MatchKey{2, "D-ABC-123", 6, 10});
    SetTestProfile(p);
    App().Options->myDomain = ".com";
    App().Options->MHMemberId = "M1";
    App().Options->MHMemberId2 = "M2";
  }
  void TearDown() override {
    SetTestProfile(saved);
    App().Options->MHMemberId.clear();
    App().Options->MHMemberId2.clear();
  }
  std::shared_ptr<Profile> saved;
};

TEST_F(AddressTest, CompanyPages) {
  const WebHosts& h = Hosts();
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "23", "abc123"), h.Site23 + "/profile/abc123/");
  // The address joins the site, the domain option, the profile's own kit for source 5 and the key
  // of the match.
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "An", "XYZ"),
            h.SiteAncestry + ".com/discoveryui-matches/compare/KIT-AN/with/XYZ");
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "FT", "anything"), h.SiteFT + "/my/familyfinder/matches/detail-view");
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "mh", "XYZ"), h.SiteMH + "/dna/match/D-ABC-123-XYZ/M1");
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "GM", "k"), "");
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "", "k"), "");
  // A key that is itself a web address is returned unchanged, even for a source without a page.
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "GM", "HTTPS://example.org/tree"), "HTTPS://example.org/tree");
  App().Options->myDomain = ".co.uk";
  EXPECT_TRUE(GetURL(App().Main().CurrentProfile(), "An", "XYZ").startsWith(h.SiteAncestry + ".co.uk/"));
  // A domain stored by an older build that would leave the company's host.
  App().Options->myDomain = ".com@evil.example";
  // In a URL, text before an at sign is user information and the host follows it. Such a domain is
  // replaced by ".com".
  EXPECT_TRUE(
      GetURL(App().Main().CurrentProfile(), "An", "XYZ").startsWith(h.SiteAncestry + ".com/discoveryui-matches/"));
  App().Options->myDomain = ".com";
}

TEST_F(AddressTest, HostileKeysAreEncodedAndOnlyWebAddressesPass) {
  // The slashes, question mark and hash are percent-encoded, so the key stays one path segment.
  const QString url = GetURL(App().Main().CurrentProfile(), "23", "a/../b?x=1#y \"<script>");
  EXPECT_EQ(url, Hosts().Site23 + "/profile/a%2F..%2Fb%3Fx%3D1%23y%20%22%3Cscript%3E/");
  EXPECT_TRUE(IsWebAddress(url));
  // Containing "http" is not enough, as the scheme itself must be a web one; other schemes give
  // empty text.
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "23", "javascript:alert('http')"), "");
  EXPECT_EQ(GetURL(App().Main().CurrentProfile(), "FT", "file:///etc/passwd#http"), "");
  EXPECT_FALSE(IsWebAddress("mailto:x@y.z"));
  EXPECT_FALSE(IsWebAddress("http://"));
  EXPECT_TRUE(IsWebAddress("http://example.org/a"));
}

TEST_F(AddressTest, MyHeritageComparison) {
  // The source list is shared by the application, so it is emptied before and after.
  App().SourceList.clear();
  auto mh = std::make_shared<Sources>();
  mh->SourceCode = 6;
  mh->Name = "MyHeritage";
  mh->ShortName = "MH";
  App().SourceList.push_back(mh);
  // The profile's kit D-ABC-123 loses its "D-" in kit_id but stays whole in match_ids, followed by
  // the key of the match.
  const QString url = GetMHSegmentsURL(App().Main().CurrentProfile(), "XYZ");
  EXPECT_EQ(url,
            Hosts().SiteMH + "/dna/chromosome-browser/compare/M1?kit_id=ABC-123&member_id=M2&match_ids=D-ABC-123-XYZ");
  // The ampersand and equals sign are encoded, or they would read as another parameter.
  EXPECT_TRUE(GetMHSegmentsURL(App().Main().CurrentProfile(), "X&Y=Z").endsWith("match_ids=D-ABC-123-X%26Y%3DZ"));
  App().SourceList.clear();
  // Without the source in the list no address is built.
  EXPECT_EQ(GetMHSegmentsURL(App().Main().CurrentProfile(), "XYZ"), "");
}

}  // namespace
