/*
 * Maps the page on view to a path on the help site and joins it to a base address from the
 * settings. HelpPath holds the whole table, WebsiteAddress supplies the base, and HelpAddress and
 * DownloadAddress put the two together. IsOpenable is a separate test that the address builders do
 * not call themselves.
 */
#include "ui/HelpLinks.h"

#include <QSettings>

namespace HelpLinks {

// Paths carry no leading slash because the base already ends in one. tab counts only for the
// relative and preferences pages, view only for the MRCA analysis page; other pages ignore both.
QString HelpPath(Page page, int tab, int view) {
  switch (page) {
    case Page::Profiles: return QStringLiteral("file-edit-menus/profiles");
    case Page::SegmentList: return QStringLiteral("profile-views/chromosome-browser-f7");
    case Page::Relative:
      switch (tab) {
        case 0: return QStringLiteral("relative-views/notes-f1");
        case 1: return QStringLiteral("relative-views/ahnentafel-f2");
        case 2: return QStringLiteral("relative-views/family-comparison-f3");
        case 3: return QStringLiteral("relative-views/dna-comparison-f4");
        case 4: return QStringLiteral("relative-views/merge-relatives");
        case 5: return QStringLiteral("relative-views/icw-analysis-f5");
        // A tab outside 0 to 5 gives an empty path, which leads to the home page.
        default: return QString();
      }
    case Page::Ancestors: return QStringLiteral("profile-views/ancestor-list-f6");
    case Page::SegmentMap: return QStringLiteral("profile-views/segment-map-f9");
    case Page::Preferences:
      // Tab 1 has a help page of its own; any other number, even one out of range, falls to the
      // general preferences page.
      return tab == 1 ? QStringLiteral("edit-menu/import-templates-f11")
                      : QStringLiteral("file-edit-menus/preferences-f10");
    case Page::RelativeList: return QStringLiteral("profile-views/relative-list-f8");
    case Page::DataImport: return QStringLiteral("import-data-menu/import-results-page");
    case Page::MRCAAnalysis:
      // Views count from 1, unlike the relative page's tabs, so view 0 gives the empty path.
      switch (view) {
        case 1: return QStringLiteral("mrca/segment-mrcas");
        case 2: return QStringLiteral("mrca/groups-associated-with-mrcas");
        case 3: return QStringLiteral("mrca/icw-profile-group");
        case 4: return QStringLiteral("mrca/region-clusters");
        default: return QString();
      }
    case Page::Confirmation: return QStringLiteral("profile-views/parental-confirmation");
    case Page::Documentation: return QStringLiteral("profile-views/document-ancestor-research");
    case Page::Surnames: return QStringLiteral("utilities/manage-surnames");
    // QUrl takes the part after '#' as a fragment, so this page and the next share one web page
    // and differ in the section shown.
    case Page::GroupAnalysis: return QStringLiteral("profile-views/compare-ahnentafel-details#group-analysis");
    case Page::SurnameAnalysis: return QStringLiteral("profile-views/compare-ahnentafel-details#surname-analysis");
    case Page::GroupCompare: return QStringLiteral("profile-views/compare-group-relatives");
    case Page::ChromosomeAnalysis: return QStringLiteral("mrca/chromosome-analysis");
    case Page::CopyPaste: return QStringLiteral("utilities/copy-paste-web-data-f12");
    default: return QString();
  }
}

namespace {
// The fallback serves only when the key is absent; a key stored with an empty value returns that
// empty text.
QString Setting(const char* key, const char* fallback) {
  QSettings settings;
  return settings.value(QString::fromLatin1(key), QString::fromLatin1(fallback)).toString();
}
}  // namespace

QString WebsiteAddress() {
  QString base = Setting("Web/Website", "https://tarnwick.example/");
  // Without the slash, a base ending in the host name would run into the first word of the path.
  if (!base.endsWith(QLatin1Char('/'))) base += QLatin1Char('/');
  return base;
}
QString UserGroupAddress() { return Setting("Web/UserGroup", "https://groups.tarnwick.example/"); }
QString VideoAddress() { return Setting("Web/Videos", "https://videos.tarnwick.example/"); }
QString DonateAddress() { return Setting("Web/Donate", "https://tarnwick.example/donate"); }

// Page::Relative with tab 2 gives the base followed by "relative-views/family-comparison-f3".
QUrl HelpAddress(Page page, int tab, int view) { return QUrl(WebsiteAddress() + HelpPath(page, tab, view)); }

QUrl DownloadAddress() { return QUrl(WebsiteAddress() + QStringLiteral("home/download")); }

bool IsOpenable(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  // An address without a scheme, or with one such as file or mailto, is refused even when QUrl
  // finds it valid.
  return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

}  // namespace HelpLinks
