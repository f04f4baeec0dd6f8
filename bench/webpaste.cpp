// Pasted pages of 2,000 matches on the generated 50,000-relative,
// 500,000-segment project: each parse with its list rows, Add/Update
// Relatives against plain prepared inserts of the same rows (the ratio is
// printed), and Add/Update ICWs of 2,000 pairs. Every run is rolled back.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QDate>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <cstdio>

#include "core/App.h"
#include "import/webparsers/WebPaste.h"
#include "model/Profile.h"
#include "support/SyntheticDb.h"

namespace {

constexpr int kMatches = 2000;
constexpr qint64 kAn = 5;
constexpr qint64 k23 = 1;
const QString kListId = QStringLiteral("0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D");
const QString kSharedId = QStringLiteral("1f2e3d4c-5b6a-4c7d-8a9b-0c1d2e3f4a5b");
const QString kCompared = QStringLiteral("9a8b7c6d-5e4f-4a3b-8c2d-1e0f9a8b7c6d");

QString AnKey(int i) { return QStringLiteral("%1-0000-4000-8000-000000000000").arg(i, 8, 16, QLatin1Char('0')); }
QString Key23(int i) { return QStringLiteral("%1").arg(i, 16, 16, QLatin1Char('0')); }

// The same page structure as tests/fixtures/webpages, with 2,000 matches.
ClipboardData AncestryList() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://www.ancestry.com/discoveryui-matches/list/" + kListId.toLower() + "\r\n<html>";
  QStringList lines = {"DNA Matches", "Sort by relationship"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += QStringLiteral("<a href=\"/m/compare/%1/compare/%2\">Match %3</a>").arg(kListId.toLower(), AnKey(i)).arg(i);
    lines << QStringLiteral("Match Person %1").arg(i) << (i % 2 ? "Maternal side" : "Paternal side") << "3rd cousin"
          << QStringLiteral("%1 cM | 1% shared DNA").arg(20 + i % 900) << "More options" << "Compare";
  }
  lines << "Items per page" << "50";
  c.Text = lines.join("\r\n");
  c.Html += "</html>";
  return c;
}

ClipboardData AncestryShared() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://www.ancestry.com/discoveryui-matches/" + kSharedId + "/compare/" + kCompared +
           "/shared-matches\r\n<html>";
  QStringList lines = {"DNA Matches", "You and Compared Match", "Paternal side", "57 cM across 4 segments",
                       "Shared match:"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += QStringLiteral("<a href=\"/m/compare/%1/with/%2\">x</a>").arg(kSharedId, AnKey(i));
    lines << QStringLiteral("Shared Person %1").arg(i) << QStringLiteral("%1 cM").arg(20 + i % 900) << "Maternal side"
          << QStringLiteral("%1 cM").arg(10 + i % 300);
  }
  lines << "Items per page" << "50";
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
    c.Html += QStringLiteral("<a href=\"https://you.23andme.com/profile/%1/\">Relative Person %2</a>").arg(Key23(i)).arg(i);
    lines << QStringLiteral("Relative Person %1").arg(i) << "Third cousin"
          << QStringLiteral("0.%1% DNA Shared, %2 segments").arg(10 + i % 89).arg(1 + i % 9);
  }
  c.Text = lines.join("\r\n");
  return c;
}

ClipboardData TwentyThreeShared() {
  ClipboardData c;
  c.HasHtml = true;
  c.Html = "Version:0.9\r\nSourceURL:https://you.23andme.com/family/relatives/in-common/\r\n<html>"
           "<a href=\"https://you.23andme.com/profile/0123456789abcd00/\">You</a>"
           "<a href=\"https://you.23andme.com/profile/ffffffffffffffff/\">Page Relative</a>";
  QStringList lines = {"Relatives in Common", "Page Relative and you", "You share DNA with these relatives"};
  for (int i = 0; i < kMatches; ++i) {
    c.Html += QStringLiteral("<a href=\"https://you.23andme.com/profile/%1/\">Shared Person %2</a>").arg(Key23(i)).arg(i);
    lines << QStringLiteral("Shared Person %1").arg(i) << "Fourth cousin" << "(0.50% shared with you)"
          << "(0.30% shared with Page Relative)";
  }
  c.Text = lines.join("\r\n");
  return c;
}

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
    for (const auto& [key, source] : {std::pair{kListId, kAn}, {kSharedId, kAn}, {QString("0123456789abcd00"), k23}})
      App().db->AddRow("MatchKeys", DatabaseRow()
                                        .Set("RelativeId", p.RelativeId)
                                        .Set("MatchKey", key)
                                        .Set("MatchSource", source)
                                        .Set("isPrimaryKey", true));
    auto profile = std::make_shared<Profile>();
    profile->Id = p.Id;
    profile->RelativeId = p.RelativeId;
    App().Main().CurrentProfile = profile;
  }
};

World& TheWorld() {
  static World world;
  return world;
}

void Parse(benchmark::State& state, ClipboardData (*page)(), qint64 source, int kind) {
  TheWorld();
  const ClipboardData clip = page();
  for (auto _ : state) {
    App().db->Begin();
    WebPaste paste;
    paste.SourceId = source;
    paste.Paste(kind, clip);
    benchmark::DoNotOptimize(paste.DataRows.size());
    if (paste.DataRows.size() < kMatches) state.SkipWithError("rows missing");
    App().db->Rollback();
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

// Plain prepared inserts of the rows a relative save writes for new people.
double PlainInserts(const std::vector<std::shared_ptr<Relative>>& people, qint64 profileId, qint64 own) {
  Database& db = *App().db;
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

void BM_SaveRelativesRatio(benchmark::State& state) {
  World& w = TheWorld();
  for (auto _ : state) {
    App().db->Begin();
    WebPaste paste;
    paste.SourceId = k23;
    paste.Paste(1, TwentyThreeRelatives());
    QElapsedTimer timer;
    timer.start();
    paste.UpdateRelatives();
    const double saveMs = timer.nsecsElapsed() / 1e6;
    App().db->Rollback();
    const double plainMs = PlainInserts(paste.Relatives, w.info.Profiles.front().Id, w.info.Profiles.front().RelativeId);
    state.counters["save_ms"] = saveMs;
    state.counters["plain_ms"] = plainMs;
    state.counters["ratio"] = saveMs / plainMs;
    std::printf("Add/Update Relatives of %d: %.1f ms, plain inserts %.1f ms, ratio %.2f\n", kMatches, saveMs, plainMs,
                saveMs / plainMs);
  }
}
BENCHMARK(BM_SaveRelativesRatio)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_SaveICWs(benchmark::State& state) {
  TheWorld();
  for (auto _ : state) {
    App().db->Begin();
    WebPaste paste;
    paste.SourceId = kAn;
    paste.Paste(2, AncestryShared());
    QElapsedTimer timer;
    timer.start();
    paste.UpdateICWs();
    state.counters["save_ms"] = timer.nsecsElapsed() / 1e6;
    App().db->Rollback();
  }
}
BENCHMARK(BM_SaveICWs)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
