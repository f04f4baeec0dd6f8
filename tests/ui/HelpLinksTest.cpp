/*
 * Checks how a page, tab and view become a help path, how that path is joined to the website
 * address kept in the settings, and which URLs count as openable. The path and scheme tests need
 * no setup, while the address test stores a website of its own, reads the addresses built from it
 * and then clears it again.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSettings>
#include <QStandardPaths>

#include "ui/HelpLinks.h"

TEST(HelpLinks, PathFollowsPageTabAndView) {
  struct Case {
    int page, tab, view;
    const char* path;
  };
  // -1 stands for no tab or no view. An unknown tab is treated differently by page: on page 3 tab
  // 6 gives an empty path, on page 6 tab 7 falls back to the preferences path. On page 9 the views
  // 1 to 4 have paths, while 0 and 5 give none.
  const Case cases[] = {
      {0, -1, -1, ""},
      {1, -1, -1, "file-edit-menus/profiles"},
      {2, -1, -1, "profile-views/chromosome-browser-f7"},
      {3, 0, -1, "relative-views/notes-f1"},
      {3, 1, -1, "relative-views/ahnentafel-f2"},
      {3, 2, -1, "relative-views/family-comparison-f3"},
      {3, 3, -1, "relative-views/dna-comparison-f4"},
      {3, 4, -1, "relative-views/merge-relatives"},
      {3, 5, -1, "relative-views/icw-analysis-f5"},
      {3, 6, -1, ""},
      {3, -1, -1, ""},
      {4, -1, -1, "profile-views/ancestor-list-f6"},
      {5, -1, -1, "profile-views/segment-map-f9"},
      {6, 0, -1, "file-edit-menus/preferences-f10"},
      {6, 1, -1, "edit-menu/import-templates-f11"},
      {6, 7, -1, "file-edit-menus/preferences-f10"},
      {7, -1, -1, "profile-views/relative-list-f8"},
      {8, -1, -1, "import-data-menu/import-results-page"},
      {9, -1, 0, ""},
      {9, -1, 1, "mrca/segment-mrcas"},
      {9, -1, 2, "mrca/groups-associated-with-mrcas"},
      {9, -1, 3, "mrca/icw-profile-group"},
      {9, -1, 4, "mrca/region-clusters"},
      {9, -1, 5, ""},
      {10, -1, -1, "profile-views/parental-confirmation"},
      {11, -1, -1, "profile-views/document-ancestor-research"},
      {12, -1, -1, "utilities/manage-surnames"},
      {13, -1, -1, "profile-views/compare-ahnentafel-details#group-analysis"},
      {14, -1, -1, "profile-views/compare-ahnentafel-details#surname-analysis"},
      {15, -1, -1, "profile-views/compare-group-relatives"},
      {16, -1, -1, "mrca/chromosome-analysis"},
      {17, -1, -1, "utilities/copy-paste-web-data-f12"},
      {18, -1, -1, ""},
      {-1, -1, -1, ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpLinks::HelpPath(static_cast<Page>(c.page), c.tab, c.view), QString::fromLatin1(c.path))
        << "page " << c.page << " tab " << c.tab << " view " << c.view;
  }
  // The tab matters only on pages 3 and 6, the view only on page 9.
  EXPECT_EQ(HelpLinks::HelpPath(Page::RelativeList, 5, 3), HelpLinks::HelpPath(Page::RelativeList, -1, -1));
}

TEST(HelpLinks, AddressesComeFromTheSettingsWithAFinalSlash) {
  QStandardPaths::setTestModeEnabled(true);
  // Must come before the QSettings object is made, because its default constructor takes the
  // organization name to choose the store.
  QCoreApplication::setOrganizationName(QStringLiteral("TarnwickHelpLinksTest"));
  QSettings settings;
  settings.setValue(QStringLiteral("Web/Website"), QStringLiteral("https://help.example.org/base"));
  // The stored website has no final slash, so one has to be added before the path. The # must stay
  // a fragment mark; taken as part of the path it would come out as %23.
  EXPECT_EQ(HelpLinks::HelpAddress(Page::GroupAnalysis, -1, -1).toString(),
            QStringLiteral("https://help.example.org/base/profile-views/compare-ahnentafel-details#group-analysis"));
  EXPECT_EQ(HelpLinks::HelpAddress(Page::Help, -1, -1).toString(), QStringLiteral("https://help.example.org/base/"));
  EXPECT_EQ(HelpLinks::DownloadAddress().toString(), QStringLiteral("https://help.example.org/base/home/download"));
  // Without a stored website the address still has to end in a slash; its value is left open here.
  settings.clear();
  EXPECT_TRUE(HelpLinks::WebsiteAddress().endsWith(QLatin1Char('/')));
  // The name holds for the whole process, so it is reset for the tests that run after this one.
  QCoreApplication::setOrganizationName(QString());
}

TEST(HelpLinks, OnlyWebAddressesAreOpened) {
  EXPECT_TRUE(HelpLinks::IsOpenable(QUrl(QStringLiteral("https://a.example/x"))));
  EXPECT_TRUE(HelpLinks::IsOpenable(QUrl(QStringLiteral("http://a.example/"))));
  EXPECT_FALSE(HelpLinks::IsOpenable(QUrl(QStringLiteral("file:///etc/passwd"))));
  EXPECT_FALSE(HelpLinks::IsOpenable(QUrl(QStringLiteral("javascript:alert(1)"))));
  EXPECT_FALSE(HelpLinks::IsOpenable(QUrl()));
}
