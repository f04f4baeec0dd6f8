// The lists whose reads name an index list the same rows in the same order
// on a file with this version's indexes and on the same file as an earlier
// version left it (the reads then go without them).

#include <QRegularExpression>
#include <functional>

#include "PartReads.h"
#include "SegmentFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ICWMethods.h"
#include "model/RelativeListData.h"
#include "model/SegmentListData.h"

namespace {

class IndexOrderTest : public SegmentFixture {
 protected:
  void SetUp() override {
    SegmentFixture::SetUp();
    profile = MakeProfile("AA", &own, true);
    other = MakeProfile("BB", &otherOwn);
    Link(profile, own);
    // Relatives in id order; their rows are written last first, so that an
    // index's later columns (a relative's id) order ties against the rows'
    // own ids.
    for (int i = 0; i < 6; ++i) relatives.push_back(Relative(QString("Rel %1").arg(i)));
    for (auto r = relatives.rbegin(); r != relatives.rend(); ++r) {
      const int i = static_cast<int>(*r - relatives.front());
      Add("ProfileToRelative", DatabaseRow()
                                   .Set("ProfileId", profile)
                                   .Set("RelativeId", *r)
                                   .Set("Side", "?")
                                   .Set("MRCANote", QString("note %1").arg(i)));
      if (i % 2 == 0) Link(other, *r);
      // Some relatives with an ahnentafel; one with ancestors only, and
      // one with its first entry twice.
      if (i % 3 != 1) Add("Ahnentafels", DatabaseRow().Set("RelativeId", *r).Set("Seq", i % 3 == 0 ? 1 : 2));
      if (i == 3) Add("Ahnentafels", DatabaseRow().Set("RelativeId", *r).Set("Seq", 1));
      // Equal totals, some pairs stored with the partner first.
      const bool reversed = i % 3 == 0;
      Add("ICWs", DatabaseRow()
                      .Set("RelativeId1", reversed ? *r : own)
                      .Set("RelativeId2", reversed ? own : *r)
                      .Set("cMs", i < 4 ? 50 : 80)
                      .Set("NumSegments", 2)
                      .Set("LargestSegment", 10.5)
                      .Set("MatchSource", 1));
      // Equal segments on chromosome 1, a second tie nearer its end.
      SegmentLink(profile, Segment(own, *r, 1, 10, 40, 12), *r);
      SegmentLink(profile, Segment(own, *r, 1, 70, 90, i < 3 ? 8 : 9), *r);
    }
    app.ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                   116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
  }

  // Every list, as text rows in their order.
  std::vector<std::pair<const char*, QStringList>> Lists() {
    std::vector<std::pair<const char*, QStringList>> lists;
    const auto segments = [&](const char* name, int mode, size_t part) {
      SegmentListData::LoadRequest q;
      q.ProfileId = profile;
      q.ProfileRelativeId = own;
      q.Mode = mode;
      q.Chr = 1;
      q.StartPoint = 4;
      q.EndPoint = 95;
      SegmentListData::SegmentReader reader(q);
      reader.ReadWithoutWaiting();
      std::vector<SegmentListData::SegmentRow> rows;
      while (NextInto(reader, rows, part)) {
      }
      QStringList out;
      for (const auto& r : rows)
        out << QString("%1 %2 %3 %4 %5 %6")
                   .arg(r.MatchId)
                   .arg(r.RelativeName)
                   .arg(r.StartPoint)
                   .arg(r.cMs)
                   .arg(r.MRCANote)
                   .arg(r.HasAhnentafel ? "ahnentafel" : "none");
      lists.emplace_back(name, out);
    };
    segments("Chromosome Browser, a whole chromosome", SegmentListData::AllSegments, 1000);
    segments("Chromosome Browser, a whole chromosome in parts of one", SegmentListData::AllSegments, 1);
    segments("Chromosome Browser, overlapping segments", SegmentListData::Overlapping, 1000);
    segments("Chromosome Browser, unique to the profile", SegmentListData::UniqueToProfile, 1000);
    const auto relativeList = [&](const char* name, qint64 maxCms) {
      RelativeListData::ListFilters f;
      f.ProfileId = profile;
      f.OwnRelativeId = own;
      f.MinCMS = 0;
      f.MaxCMS = maxCms;
      f.Source = 9999;
      QStringList out;
      for (const auto& r : RelativeListData::LoadRelatives(f, nullptr).Rows)
        out << QString("%1 %2 %3").arg(r.RelativeName).arg(r.cMs).arg(r.MRCANote);
      lists.emplace_back(name, out);
    };
    relativeList("relative list, a range of totals", 7200);
    relativeList("relative list, every total", 0);
    QStringList partners;
    for (qint64 id : ICWMethods::ToICWs(own, 0, 0)) partners << QString::number(id);
    lists.emplace_back("shared matches of the profile's own relative", partners);
    return lists;
  }

  qint64 profile = -1, own = -1, other = -1, otherOwn = -1;
  std::vector<qint64> relatives;
};

TEST_F(IndexOrderTest, EveryListIsTheSameWithAndWithoutThisVersionsIndexes) {
  const auto with = Lists();
  for (const auto& [name, rows] : with) ASSERT_GE(rows.size(), 6) << name;
  // The browser's rows say which relatives have an ahnentafel.
  EXPECT_EQ(with[0].second.filter(QRegularExpression(" ahnentafel$")).size(), 4);
  EXPECT_EQ(with[0].second.filter(QRegularExpression(" none$")).size(), 8);
  // As an earlier version left the file: its narrow indexes, none of the
  // covering ones.
  for (const char* index : {"overlapCover", "M2MCover", "PtMCover", "PtRCover", "RelCover", "r1cMsCover", "r2cMsCover",
                            "GACover", "MapCover", "GroupLinkIdx", "PseudoRelIdx", "StatusIndex", "AhnRootIdx"})
    ASSERT_TRUE(Db()->Execute(QString("DROP INDEX ") + index)) << index;
  ASSERT_TRUE(Db()->Execute(
      "CREATE INDEX overlapIndex ON Matches (Chr, StartPoint, EndPoint); "
      "CREATE INDEX M2MIndex ON ProfileToMatches (MatchId); CREATE INDEX GAIndex ON Ahnentafels (GroupName); "
      "CREATE INDEX MapIndex ON ProfileToMatches (ProfileId, isConfirmed); "
      "CREATE INDEX r1cMsICW ON ICWs (RelativeId1, cMs); CREATE INDEX r2cMsICW ON ICWs (RelativeId2, cMs)"));
  ASSERT_FALSE(Db()->HasIndex("PtMCover"));
  const auto without = Lists();
  ASSERT_EQ(without.size(), with.size());
  for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(without[i].second, with[i].second) << with[i].first;
  EXPECT_TRUE(messages->Texts().isEmpty()) << messages->Texts().join("|").toStdString();
}

}  // namespace
