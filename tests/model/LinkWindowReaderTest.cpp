// The windowed link reader the relative list's views read through: every
// pass over every window of the links' ids, each row judged once, each
// relative found once in the order found, and a failed window's end.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <limits>

#include "RelativeListFixture.h"
#include "core/ProjectDatabase.h"
#include "model/RelativeListActions.h"

namespace {

namespace A = RelativeListActions;

// Links whose relative id is a multiple of the pass's value, judged by a
// rule of the test.
class JudgedLinks : public A::LinkWindowReader {
 public:
  JudgedLinks(std::vector<Params> passes, std::function<bool(qint64)> keep, OnFailure onFailure)
      : LinkWindowReader(QStringLiteral("SELECT p.RelativeId FROM ProfileToRelative p JOIN Relatives r ON r.Id = "
                                        "p.RelativeId WHERE p.RelativeId % ? = 0 AND p.Id > ? AND p.Id <= ? "
                                        "ORDER BY p.Id"),
                         std::move(passes), onFailure),
        keep_(std::move(keep)) {}
  int judged = 0;

 private:
  void Judge(const Statement& row) override {
    ++judged;
    if (keep_(row.Int(0))) Find(row.Int(0));
  }
  std::function<bool(qint64)> keep_;
};

class LinkWindowReaderTest : public RelativeListFixture {};

TEST_F(LinkWindowReaderTest, EveryPassReadsEveryWindowAndFindsEachRelativeOnce) {
  std::vector<qint64> relatives;
  for (int i = 0; i < 12; ++i) relatives.push_back(Rel({.name = QString("R%1").arg(i)}));
  // Gaps in the links' ids, a relative linked twice, and a first link that
  // is no longer the smallest id.
  Db()->Execute("DELETE FROM ProfileToRelative WHERE RelativeId IN (?, ?)", {relatives[3], relatives[4]});
  Link(relatives[0], profile, "?");
  // Every link in id order: what the windows must give between them.
  std::vector<qint64> links;
  RowSetPtr rs = Db()->Select("SELECT RelativeId FROM ProfileToRelative ORDER BY Id");
  for (int i = 0; rs && i < rs->RowCount(); ++i) links.push_back(rs->At(i, 0).IntegerValue());
  ASSERT_GT(links.size(), 10u);

  const std::vector<std::pair<const char*, std::function<bool(qint64)>>> judges = {
      {"all", [](qint64) { return true; }}, {"odd", [](qint64 id) { return id % 2 != 0; }}, {"none", [](qint64) {
                                                                                               return false;
                                                                                             }}};
  const std::vector<std::vector<Params>> passList = {{{1}}, {{3}, {2}}, {}};
  for (const auto& passes : passList)
    for (const auto& [name, keep] : judges)
      for (size_t width : {size_t{1}, size_t{2}, size_t{5}, size_t{1} << 30}) {
        SCOPED_TRACE(QString("%1 passes, %2, width %3").arg(passes.size()).arg(name).arg(width).toStdString());
        std::vector<qint64> found;
        int rows = 0;
        for (const Params& pass : passes)
          for (qint64 id : links)
            if (id % pass[0].toLongLong() == 0) {
              ++rows;
              if (keep(id) && std::find(found.begin(), found.end(), id) == found.end()) found.push_back(id);
            }
        JudgedLinks reader(passes, keep, A::LinkWindowReader::OnFailure::KeepFound);
        reader.SetWidth(width, width);
        int windows = 0;
        while (reader.Next(1)) ASSERT_LT(++windows, 10000);
        EXPECT_TRUE(reader.Done());
        EXPECT_FALSE(reader.Failed());
        EXPECT_EQ(reader.Ids(), found);
        EXPECT_EQ(reader.judged, rows);
        if (width == 1 && !passes.empty()) EXPECT_GE(windows, static_cast<int>(links.size() * passes.size()) - 1);
      }

  // Without any link there is nothing to read.
  Db()->Execute("DELETE FROM ProfileToRelative");
  JudgedLinks none(
      {{1}}, [](qint64) { return true; }, A::LinkWindowReader::OnFailure::KeepFound);
  EXPECT_FALSE(none.Next(std::numeric_limits<size_t>::max()));
  EXPECT_TRUE(none.Done() && !none.Failed() && none.Ids().empty());
}

// A window that cannot be read is said once and ends the read, keeping or
// dropping what the windows before it found.
TEST_F(LinkWindowReaderTest, AFailedWindowEndsTheReadAsTheReaderSays) {
  for (int i = 0; i < 8; ++i) Rel({.name = QString("R%1").arg(i)});
  for (const auto onFailure : {A::LinkWindowReader::OnFailure::KeepFound, A::LinkWindowReader::OnFailure::DropFound}) {
    messages->shown.clear();
    JudgedLinks reader(
        {{1}}, [](qint64) { return true; }, onFailure);
    reader.SetWidth(3, 3);
    ASSERT_TRUE(reader.Next(1));
    const std::vector<qint64> before = reader.Ids();
    ASSERT_FALSE(before.empty());
    ASSERT_TRUE(Db()->Execute("ALTER TABLE Relatives RENAME TO RelativesGone"));
    int windows = 0;
    while (reader.Next(1)) ASSERT_LT(++windows, 10000);
    ASSERT_TRUE(Db()->Execute("ALTER TABLE RelativesGone RENAME TO Relatives"));
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(reader.Done() && reader.Failed());
    EXPECT_EQ(reader.Ids(), onFailure == A::LinkWindowReader::OnFailure::KeepFound ? before : std::vector<qint64>{});
    EXPECT_EQ(messages->Texts().size(), 1);
  }
}

}  // namespace
