// Pasted pages of 2,000 matches on the generated 50,000-relative,
// 500,000-segment project: each parse with its list rows, Add/Update
// Relatives against plain prepared inserts of the same rows (the ratio is
// printed), Add/Update ICWs of 2,000 pairs, segment tables of 300 rows, and
// Add/Update Segments against plain prepared inserts of the same segments.
// Every run is rolled back.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QLocale>
#include <QTemporaryDir>
#include <cstdio>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "import/webparsers/WebPaste.h"
#include "support/SyntheticDb.h"

namespace {

// Matches on a page, and also the number of rows Parse expects unless told otherwise. Pages of
// another size pass their own count.
constexpr int kMatches = 2000;
// Source ids, used both for the MatchSource of the keys World stores and for the SourceId of a
// paste. The two must agree for a page's people to be looked up among the right keys.
constexpr qint64 kAn = 5;
constexpr qint64 k23 = 1;
constexpr qint64 kFT = 2;
constexpr qint64 kGM = 3;
constexpr qint64 kMH = 6;
constexpr int kTableRows = 300;
constexpr int kGmRows = 1000;
// The profile's own keys, which World stores for the profile's relative. kOwnGm, kOwnMh, kListId
// and kSharedId also appear in the pages, so a change here reaches both sides.
const QString kOwnFt = QStringLiteral("OWNFTKEY0000000000000000");
const QString kOwnGm = QStringLiteral("A000001");
const QString kOwnMh = QStringLiteral("D-AAAAAAAA-1111-4111-8111-000000000001");
// The other person of the MhShared page. It has the same start as the keys from MhKey but ends in
// letters, where those end in decimal digits, so it can never equal one of them.
const QString kPageMh = QStringLiteral("D-BBBBBBBB-2222-4222-8222-ffffffffffff");
const QString kListId = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString kSharedId = QStringLiteral("1f2e3d4c-5b6a-4c7d-8a9b-0c1d2e3f4a5b");
// The match whose shared matches AncestryShared lists. World stores no key for it.
const QString kCompared = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

// Pads the number to eight hex digits, so each match has its own key of constant length: 26 gives
// 0000001a at the front. Both Ancestry pages use the same keys.
QString AnKey(int i) { return QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 16, QLatin1Char('0')); }
// The same idea with sixteen hex digits. Numbers below kMatches stay far from the two fixed keys
// in TwentyThreeShared.
QString Key23(int i) { return QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')); }

// The same page structure as tests/fixtures/webpages, with 2,000 matches.
ClipboardData AncestryList() {
  ClipboardData c;
  c.HasHtml = true;
  // The id is written in lower case here while World stores it in upper case, so this page also
  // covers a key that differs from the stored one in case only.
  c.Html =
      "Version:0.9\r\nSourceURL:https://www.ancestry.com/discoveryui-matches/list/" + kListId.toLower() + "\r\n<html>";
  QStringList lines = {"DNA Matches", "Sort by relationship"};
  for (int i = 0; i < kMatches; ++i) {
    // The links carry the keys and the text carries names and figures. The link text is not the
    // name shown in the lines, so what ties the two together here is position: link i belongs to
    // block i.
    c.Html +=
        QStringLiteral("<a href=\"/m/compare/%1/compare/%2\">Match %3</a>").arg(kListId.toLower(), AnKey(i)).arg(i);
    // The figures cycle to vary the rows: match 1000 is on the paternal side with 120 cM.
    lines << QStringLiteral("Match Person %1").arg(i) << (i % 2 ? "Maternal side" : "Paternal side") << "3rd cousin"
          << QStringLiteral("%1 cM | 1% shared DNA").arg(20 + i % 900) << "More options"
          << "Compare";
  }
  // Closing lines of the page, which follow the last match and belong to none.
  lines << "Items per page"
        << "50";
  c.Text = lines.join("\r\n");
  c.Html += "</html>";
  return c;
}

ClipboardData AncestryShared() {
  ClipboardData c;
  c.HasHtml = true;
  // The address names both people, first the profile's kSharedId and then the compared match.
  c.Html = "Version:0.9\r\nSourceURL:https://www.ancestry.com/discoveryui-matches/" + kSharedId + "/compare/" +
           kCompared + "/shared-matches\r\n<html>";
  QStringList lines = {"DNA Matches", "You and Compared Match", "Paternal side", "57 cM across 4 segments",
                       "Shared match:"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += QStringLiteral("<a href=\"/m/compare/%1/with/%2\">x</a>").arg(kSharedId, AnKey(i));
    // Each person has two totals, one of 20 to 919 cM and, after the side, one of 10 to 309 cM.
    lines << QStringLiteral("Shared Person %1").arg(i) << QStringLiteral("%1 cM").arg(20 + i % 900) << "Maternal side"
          << QStringLiteral("%1 cM").arg(10 + i % 300);
  }
  lines << "Items per page"
        << "50";
  c.Text = lines.join("\r\n");
  c.Html += "</html>";
  return c;
}

ClipboardData TwentyThreeRelatives() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://you.23andme.com/family/relatives/\r\n<html>";
  QStringList lines = {"DNA Relatives", "Showing relatives"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html +=
        QStringLiteral("<a href=\"https://you.23andme.com/profile/%1/\">Relative Person %2</a>").arg(Key23(i)).arg(i);
    lines << QStringLiteral("Relative Person %1").arg(i) << "Third cousin"
          << QStringLiteral("0.%1% DNA Shared, %2 segments").arg(10 + i % 89).arg(1 + i % 9);
  }
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData TwentyThreeShared() {
  ClipboardData c;
  c.HasHtml = true;
  // The first link is the profile's own key, which World stores, and the second is the relative
  // whose page this is. Both stand before the shared matches, and the second's name returns in the
  // heading and in the last line of each match.
  c.Html =
      "Version:0.9\r\nSourceURL:https://you.23andme.com/family/relatives/in-common/\r\n<html>"
      "<a href=\"https://you.23andme.com/profile/0123456789abcd00/\">You</a>"
      "<a href=\"https://you.23andme.com/profile/ffffffffffffffff/\">Page Relative</a>";
  QStringList lines = {"Relatives in Common", "Page Relative and you", "You share DNA with these relatives"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html +=
        QStringLiteral("<a href=\"https://you.23andme.com/profile/%1/\">Shared Person %2</a>").arg(Key23(i)).arg(i);
    lines << QStringLiteral("Shared Person %1").arg(i) << "Fourth cousin"
          << "(0.50% shared with you)"
          << "(0.30% shared with Page Relative)";
  }
  c.Text = lines.join("\r\n");
  return c;
}

// 24 characters, as long as kOwnFt. World gives the first thirty of these keys to stored
// relatives.
QString FtKey(int i) { return QStringLiteral("FT%1").arg(i, 22, 10, QLatin1Char('0')); }
QString MhKey(int i) { return QStringLiteral("D-BBBBBBBB-2222-4222-8222-%1").arg(i, 12, 10, QLatin1Char('0')); }
// Seven characters in the form of kOwnGm: 7 gives K000007.
QString GmKit(int i) { return QStringLiteral("K%1").arg(i, 6, 10, QLatin1Char('0')); }
const QString kFtHead = QStringLiteral("Version:0.9\r\nSourceURL:https://www.familytreedna.com/my/matches\r\n<html>");
// The name in the link is the same as in the text lines of the pages that use it, so the two have
// to be changed together.
QString FtLink(int i) {
  return QStringLiteral("<a href=\"/profile?ekit=%1&p=1\">Match Person %2 Smith</a>").arg(FtKey(i)).arg(i);
}

ClipboardData FtList() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = kFtHead;
  QStringList lines = {"Family Finder Matches", "Show all"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += FtLink(i);
    // An empty line comes before each name, as part of the page's layout.
    lines << "" << QStringLiteral("Match Person %1 Smith").arg(i) << "Shared DNA"
          << QStringLiteral("%1 cM").arg(20 + i % 900) << "Longest Block" << QStringLiteral("%1 cM").arg(7 + i % 60)
          << "Match date: 01/02/2023";
  }
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData FtInCommon() {
  ClipboardData c;
  c.HasHtml = true;
  // The owner's number lies well above kMatches, so the owner is not also one of the matches.
  c.Html = kFtHead + QStringLiteral("<a href=\"/profile?ekit=%1\">Owner Person</a>").arg(FtKey(999999));
  QStringList lines = {"In Common With", "Owner Person"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += FtLink(i);
    lines << "" << QStringLiteral("Match Person %1 Smith").arg(i) << "Shared DNA"
          << QStringLiteral("1,%1 cM").arg(100 + i % 800) << "Longest Block" << QStringLiteral("%1 cM").arg(7 + i % 60);
  }
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData FtTable() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = kFtHead;
  QStringList lines = {"Chromosome Browser", "Matching SNPs"};
  for (int i = 0; i < kTableRows; ++i) {
    // A link and a name open each block of ten rows, so 300 rows belong to 30 people. These are
    // the same thirty whose keys World stores.
    if (i % 10 == 0) {
      c.Html += FtLink(i / 10);
      lines << QStringLiteral("Match Person %1 Smith").arg(i / 10);
    }
    // Row 25 belongs to person 2 and reads chromosome 4, 1250000 to 9250000, 13.5 cM, 1225 SNPs.
    // The start moves with each row, so no two rows are the same segment.
    lines << QStringLiteral("%1\t%2\t%3\t%4\t%5")
                 .arg(1 + i % 22)
                 .arg(1000000 + i * 10000)
                 .arg(9000000 + i * 10000)
                 .arg(8.5 + i % 20)
                 .arg(1200 + i);
  }
  lines << "Family Tree DNA";
  c.Text = lines.join("\r\n");
  return c;
}

QString GmRow(int i) {
  // A row has 19 tab-separated columns, of which five are filled. The empty ones keep their tabs,
  // so the filled ones stay at their positions.
  QStringList f(19);
  f[2] = GmKit(i);
  f[3] = QStringLiteral("Kit Person %1").arg(i);
  f[7] = i % 2 ? "M" : "F";
  // The marker is %1 and the rest is plain text, so row 3 gives 23.5 here and 10.2 in the next
  // column.
  f[8] = QStringLiteral("%1.5").arg(20 + i % 300);
  f[9] = QStringLiteral("%1.2").arg(7 + i % 40);
  return f.join('\t');
}

ClipboardData GmOneToMany() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://www.gedmatch.com/tools/one-to-many\r\n<html></html>";
  // This page has no links: the profile's kit and the rows all stand in the text.
  QStringList lines = {"GEDmatch", "One-to-many DNA comparison", kOwnGm, "Kit\tName"};
  for (int i = 0; i < kGmRows; ++i) lines << GmRow(i);
  lines << "Tag time: 1 s";
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData GmOneToOne() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://www.gedmatch.com/tools/one-to-one\r\n<html></html>";
  // The line naming both kits is the only place that says who is compared. GmKit(0) is among the
  // kits World gives to stored relatives.
  QStringList lines = {"GEDmatch",
                       "Comparing Kit " + kOwnGm + " (*Profile Person) and Kit " + GmKit(0) + " (*Kit Person)",
                       "Chr\tStart\tEnd\tcM\tSNPs\tThreshold\tBunch\tRatio"};
  for (int i = 0; i < kTableRows; ++i)
    lines << QStringLiteral("%1\t%2\t%3\t%4\t%5\t200\t100\t0.4")
                 .arg(1 + i % 22)
                 .arg(1000000 + i * 10000)
                 .arg(9000000 + i * 10000)
                 .arg(8.5 + i % 20)
                 .arg(1200 + i);
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData MhList() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://www.myheritage.com/dna/matches\r\n<html>";
  QStringList lines = {"DNA Matches", "Clear filters"};
  for (int i = 0; i < kMatches; ++i) {
    // The link joins the profile's key and the match's key with a hyphen. Both keys contain
    // hyphens themselves, so the hyphen alone does not show where one ends.
    c.Html += QStringLiteral("<a href=\"#dnamatch-%1-%2\">Match Person %3 Smith</a>").arg(kOwnMh, MhKey(i)).arg(i);
    lines << QStringLiteral("Match Person %1 Smith").arg(i) << QStringLiteral("1.0% (%1.5 cM)").arg(20 + i % 900)
          << "Shared DNA" << QString::number(1 + i % 9) << "Shared segments"
          << QStringLiteral("%1.2 cM").arg(7 + i % 60) << "Largest segment"
          << "Review DNA Match"
          << "View tree";
  }
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData MhShared() {
  ClipboardData c;
  c.HasHtml = true;
  // The address pairs the profile with kPageMh, while the labels below pair the profile with each
  // shared match.
  c.Html = "Version:0.9\r\nSourceURL:https://www.myheritage.com/dna/match/" + kOwnMh + "-" + kPageMh + "\r\n<html>";
  QStringList lines = {"Page Match", "Shared match", "Sort by"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += QStringLiteral("<label id=\"match_checkbox_label_dnamatch-%1-%2\">x</label>").arg(kOwnMh, MhKey(i));
    // The figures for one person stand on both sides of the name: share and total with
    // relationship before it, a second share and total after it.
    lines << QStringLiteral("%1.0% (%2.5 cM)").arg(1 + i % 3).arg(20 + i % 900) << "Third cousin"
          << QStringLiteral("Shared Person %1").arg(i) << QStringLiteral("0.5% (%1.5 cM)").arg(10 + i % 300);
  }
  lines << "Load more"
        << "Footer";
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData MhSegments() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html =
      "Version:0.9\r\nSourceURL:https://www.myheritage.com/dna/chromosome-browser?match_ids=x&match_ids=" + kOwnMh +
      "-" + MhKey(0) + "\r\n<html></html>";
  QStringList lines = {"You and Match Person 0 Smith share 100 cM", "Shared DNA segments info"};
  for (int i = 0; i < kTableRows; ++i)
    lines << QStringLiteral("%1\t%2\t%3\trs1\trs2\t%4 cM\t%5")
                 .arg(1 + i % 22)
                 .arg(QLocale(QLocale::English).toString(1000000 + i * 10000))
                 .arg(QLocale(QLocale::English).toString(9000000 + i * 10000))
                 .arg(8.5 + i % 20)
                 .arg(1200 + i);
  c.Text = lines.join("\r\n");
  return c;
}

// The generated project that all the benchmarks share. What is added here is committed, while each
// benchmark works in a transaction it rolls back, so they all start from this state in whatever
// order they run.
struct World {
  QTemporaryDir dir;
  SyntheticInfo info;
  World() {
    App().Options = std::make_unique<UserOptions>();
    App().InitializeStaticArrays();
    QString error;
    if (!CreateSyntheticProject(dir.path(), SyntheticSpec{}, &info, &error))
      std::fprintf(stderr, "synthetic project: %s\n", qPrintable(error));
    const SyntheticProfile& p = info.Profiles.front();
    // Two keys at kAn, because the list page and the shared page name the profile by different
    // ids. The first entry spells out std::pair, which gives the list its type; the others convert
    // to it.
    for (const auto& [key, source] : {std::pair{kListId, kAn},
                                      {kSharedId, kAn},
                                      {QString("0123456789abcd00"), k23},
                                      {kOwnFt, kFT},
                                      {kOwnGm, kGM},
                                      {kOwnMh, kMH}})
      Db()->AddRow("MatchKeys", DatabaseRow()
                                    .Set("RelativeId", p.RelativeId)
                                    .Set("MatchKey", key)
                                    .Set("MatchSource", source)
                                    .Set("isPrimaryKey", true));
    auto profile = std::make_shared<Profile>();
    profile->Id = p.Id;
    profile->RelativeId = p.RelativeId;
    // Parse and the save benchmarks take their PasteProfile from CurrentProfile, so the profile is
    // set before any of them runs.
    SetTestProfile(profile);
    // Half the one-to-many kits and the first FamilyTreeDNA and MyHeritage
    // matches are known relatives.
    Db()->Begin();
    // Kit i goes to the relative at index i, even numbers only. The keys below go to indexes 2000
    // to 2029 and 3000, so no relative gets two of them, and the project needs more than 3000
    // relatives.
    for (int i = 0; i < kGmRows; i += 2)
      Db()->AddRow("MatchKeys", DatabaseRow()
                                    .Set("RelativeId", info.Relatives[static_cast<size_t>(i)])
                                    .Set("MatchKey", GmKit(i))
                                    .Set("MatchSource", kGM)
                                    .Set("isPrimaryKey", true));
    // Thirty is kTableRows / 10, the people of FtTable. If that page grows, this count has to grow
    // too, or some of its segments belong to people who are not stored.
    for (int i = 0; i < 30; ++i) {
      Db()->AddRow("MatchKeys", DatabaseRow()
                                    .Set("RelativeId", info.Relatives[static_cast<size_t>(2000 + i)])
                                    .Set("MatchKey", FtKey(i))
                                    .Set("MatchSource", kFT)
                                    .Set("isPrimaryKey", true));
    }
    Db()->AddRow("MatchKeys", DatabaseRow()
                                  .Set("RelativeId", info.Relatives[3000])
                                  .Set("MatchKey", MhKey(0))
                                  .Set("MatchSource", kMH)
                                  .Set("isPrimaryKey", true));
    Db()->Commit();
  }
};

// Generates the project at the first call and returns the same one afterwards. Benchmarks call it
// ahead of their loop, so that the generation is not measured.
World& TheWorld() {
  static World world;
  return world;
}

// Times Paste and the rows it shows for one page. In the calls below kind is 1 for match lists, 2
// for shared matches and also for the one-to-many page, and 3 for segment tables.
void Parse(benchmark::State& state, ClipboardData (*page)(), qint64 source, int kind, size_t rows = kMatches) {
  TheWorld();
  // Built once outside the loop, so that only the parsing is timed, not the making of the page.
  const ClipboardData clip = page();
  for (auto _ : state) {
    // Opened before Paste, so that whatever it writes is undone and the next iteration finds the
    // same project. Begin and Rollback are part of the measured time.
    Db()->Begin();
    WebPaste paste;
    paste.PasteProfile = App().Main().CurrentProfile();
    paste.SourceId = source;
    paste.Paste(kind, clip);
    benchmark::DoNotOptimize(paste.ShownRows().size());
    // A page that is not understood would look very fast, so too few rows count as an error. The
    // iteration still goes on to Rollback, and no transaction stays open.
    if (paste.ShownRows().size() < rows) state.SkipWithError("rows missing");
    Db()->Rollback();
  }
}
void BM_AncestryList(benchmark::State& s) { Parse(s, AncestryList, kAn, 1); }
void BM_AncestryShared(benchmark::State& s) { Parse(s, AncestryShared, kAn, 2); }
void BM_23Relatives(benchmark::State& s) { Parse(s, TwentyThreeRelatives, k23, 1); }
void BM_23Shared(benchmark::State& s) { Parse(s, TwentyThreeShared, k23, 2); }
BENCHMARK(BM_AncestryList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_AncestryShared)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_23Relatives)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_23Shared)->Unit(benchmark::kMillisecond)->Iterations(5);
void BM_FtList(benchmark::State& s) { Parse(s, FtList, kFT, 1); }
void BM_FtInCommon(benchmark::State& s) { Parse(s, FtInCommon, kFT, 2); }
// This page has fewer rows than kMatches, so it names its own count; the default would report
// missing rows.
void BM_FtTable(benchmark::State& s) { Parse(s, FtTable, kFT, 3, kTableRows); }
void BM_GmOneToMany(benchmark::State& s) { Parse(s, GmOneToMany, kGM, 2, kGmRows); }
void BM_GmOneToOne(benchmark::State& s) { Parse(s, GmOneToOne, kGM, 3, kTableRows); }
void BM_MhList(benchmark::State& s) { Parse(s, MhList, kMH, 1); }
void BM_MhShared(benchmark::State& s) { Parse(s, MhShared, kMH, 2); }
void BM_MhTable(benchmark::State& s) { Parse(s, MhSegments, kMH, 3, kTableRows); }
BENCHMARK(BM_FtList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FtInCommon)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FtTable)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_GmOneToMany)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_GmOneToOne)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MhList)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_MhShared)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_MhTable)->Unit(benchmark::kMillisecond)->Iterations(5);

// Plain prepared inserts of the rows a relative save writes for new people.
double PlainInserts(const std::vector<std::shared_ptr<Relative>>& people, qint64 profileId, qint64 own) {
  // Writes four rows a person: relative, key, profile link and shared-match row. Preparing the
  // statements counts in the time, the rollback does not, and neither this nor the save it is
  // compared with includes a commit.
  Database& db = *Db();
  QElapsedTimer timer;
  timer.start();
  db.Begin();
  Statement relative = db.Prepare(
      "Insert into Relatives (RelativeName, DataSource, Status, StatusDate, AhnentafelLocked, isProfileRelative) "
      "values (?, ?, 0, ?, 0, 0)");
  Statement key = db.Prepare(
      "Insert into MatchKeys (MatchSource, MatchKey, RelativeId, MatchName, isPrimaryKey) values (?, ?, ?, ?, 1)");
  Statement link = db.Prepare(
      "Insert into ProfileToRelative (ProfileId, RelativeId, Relationship, Side, FamilyGroup, MRCANote, Hint) "
      "values (?, ?, '', '', '', '', 0)");
  Statement icw = db.Prepare(
      "Insert into ICWs (RelativeId1, RelativeId2, MatchSource, cMs, NumSegments, LargestSegment, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?)");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  for (const auto& r : people) {
    relative.Reset();
    relative.BindAll({r->RelativeName, k23, today});
    relative.Execute();
    // Taken before the key insert, which would replace it; the other three rows all need it.
    const qint64 id = db.LastInsertId();
    key.Reset();
    key.BindAll({k23, r->PrimaryKey, id, r->RelativeName});
    key.Execute();
    link.Reset();
    link.BindAll({profileId, id});
    link.Execute();
    icw.Reset();
    icw.BindAll({own, id, k23, r->TotalCMS, r->TotalSegments, 0.0, today});
    icw.Execute();
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  db.Rollback();
  return ms;
}

// Compares saving a pasted page with plain inserts of the same people. The benchmark's own time
// also covers the parsing and the plain inserts, so the figures to read are the counters, which
// keep the last iteration.
void BM_SaveRelativesRatio(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    Db()->Begin();
    WebPaste paste;
    paste.PasteProfile = App().Main().CurrentProfile();
    paste.SourceId = k23;
    paste.Paste(1, TwentyThreeRelatives());
    // Started after Paste, so that only the save is measured.
    QElapsedTimer timer;
    timer.start();
    paste.UpdateRelatives();
    const double saveMs = timer.nsecsElapsed() / 1e6;
    // Undone before the plain inserts, so that they start from the same tables as the save.
    // paste.Relatives stays in memory and still supplies the people.
    Db()->Rollback();
    const double plainMs =
        PlainInserts(paste.Relatives, w.info.Profiles.front().Id, w.info.Profiles.front().RelativeId);
    state.counters["save_ms"] = saveMs;
    state.counters["plain_ms"] = plainMs;
    // Time over time: 30 ms against 20 ms gives 1.5, and a larger figure means a slower save.
    state.counters["ratio"] = saveMs / plainMs;
    std::printf("Add/Update Relatives of %d: %.1f ms, plain inserts %.1f ms, ratio %.2f\n", kMatches, saveMs, plainMs,
                saveMs / plainMs);
  }
}
BENCHMARK(BM_SaveRelativesRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

// Measures only UpdateICWs. The page is parsed first in the same transaction, and save_ms, not the
// benchmark's own time, is the cost of storing the pairs.
void BM_SaveICWs(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    Db()->Begin();
    WebPaste paste;
    paste.PasteProfile = App().Main().CurrentProfile();
    paste.SourceId = kAn;
    paste.Paste(2, AncestryShared());
    QElapsedTimer timer;
    timer.start();
    paste.UpdateICWs();
    state.counters["save_ms"] = timer.nsecsElapsed() / 1e6;
    Db()->Rollback();
  }
}
BENCHMARK(BM_SaveICWs)->Unit(benchmark::kMillisecond)->Iterations(3);

// Plain prepared inserts of the rows a segment save writes: the segment and
// the profile's link to it.
double PlainSegmentInserts(const std::vector<MatchPtr>& segments, qint64 profileId) {
  // Timed as in PlainInserts: statements and rows count, the rollback does not. Two rows are
  // written for each segment.
  Database& db = *Db();
  QElapsedTimer timer;
  timer.start();
  db.Begin();
  Statement segment = db.Prepare(
      "Insert into Matches (RelativeId1, RelativeId2, MatchSource, Chr, StartPoint, EndPoint, cMs, SNPs, DateAdded) "
      "values (?, ?, ?, ?, ?, ?, ?, ?, ?)");
  Statement link = db.Prepare(
      "Insert into ProfileToMatches (ProfileId, MatchId, RelativeId, Side, GroupName, isConfirmed, isHidden) "
      "values (?, ?, ?, '?', '', 0, 0)");
  const QString today = QDate::currentDate().toString("yyyy-MM-dd");
  for (const auto& m : segments) {
    segment.Reset();
    segment.BindAll(
        {m->RelativeId1, m->RelativeId2, m->MatchSource, m->Chr, m->StartPoint, m->EndPoint, m->cMS, m->SNPs, today});
    segment.Execute();
    // The link row needs the new segment's id, so it is read before the link is inserted.
    const qint64 id = db.LastInsertId();
    link.Reset();
    link.BindAll({profileId, id, m->RelativeId2});
    link.Execute();
  }
  const double ms = timer.nsecsElapsed() / 1e6;
  db.Rollback();
  return ms;
}

void BM_SaveSegmentsRatio(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    Db()->Begin();
    WebPaste paste;
    paste.PasteProfile = App().Main().CurrentProfile();
    paste.SourceId = kFT;
    // The people of this page are the thirty that World stored keys for, so the segments belong to
    // relatives who exist before the save.
    paste.Paste(3, FtTable());
    QElapsedTimer timer;
    timer.start();
    paste.UpdateSegments();
    const double saveMs = timer.nsecsElapsed() / 1e6;
    // For a segment page paste.ICWs holds the segments. The list is copied after the save, and its
    // size, not kTableRows, is the count printed below.
    const std::vector<MatchPtr> saved = paste.ICWs;
    Db()->Rollback();
    const double plainMs = PlainSegmentInserts(saved, w.info.Profiles.front().Id);
    state.counters["save_ms"] = saveMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = saveMs / plainMs;
    std::printf("Add/Update Segments of %zu: %.1f ms, plain inserts %.1f ms, ratio %.2f\n", saved.size(), saveMs,
                plainMs, saveMs / plainMs);
  }
}
BENCHMARK(BM_SaveSegmentsRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

// The project is generated only when a benchmark first asks for it, so listing the benchmarks or
// filtering them all out does not build one.
int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
