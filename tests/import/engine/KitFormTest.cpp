// A GEDmatch kit has one stored form, trimmed and upper-cased, whichever
// path stores it (typed, imported by a template, left by an older file),
// and every look-up of one compares in that form; other sources' keys stay
// exact.
#include "EngineFixture.h"
#include "core/KitKeys.h"
#include "core/ProjectDatabase.h"
#include "model/ManualEntry.h"
#include "model/RelativeMethods.h"

namespace {

enum class Path { Typed, Imported, Older };

class KitFormTest : public EngineTest {
 protected:
  // Stores the key at the source by the path; the relative that holds it.
  qint64 Store(Path path, const QString& key, const QString& sourceName, const QString& name) {
    const qint64 source = sourceName == "GedMatch" ? 3 : 4;
    switch (path) {
      case Path::Typed: {
        ManualEntry::Form f;
        f.name = name;
        f.key = key;
        f.source = source;
        f.sourceIndex = 1;
        f.profile = profile;
        EXPECT_TRUE(ManualEntry::SaveRelativeData(f).saved) << f.status.toStdString();
        return f.rId;
      }
      case Path::Imported:
        Configure("Relatives", "26:1;27:2;48:3", sourceName);
        engine->ImportRelative(key + "~" + name + "~30");
        engine->FinishRun();
        return RelativeMethods::ToRelativeId(KitKeys::Form(sourceName, key), source);
      case Path::Older: {
        // As an earlier version left it, then the open's own step.
        const qint64 id = AddRelative(name, source);
        AddKey(id, key, source);
        EXPECT_TRUE(KitKeys::StoreInOneForm(*Db()));
        return id;
      }
    }
    return -1;
  }
};

TEST_F(KitFormTest, TheSameKitInAnotherCaseIsTheSameRelativeAtGedmatchOnly) {
  const struct {
    const char* name;
    const char* source;
    Path first;
    const char* firstKey;
    Path second;
    const char* secondKey;
    bool same;
  } cases[] = {
      {"typed, then typed in capitals", "GedMatch", Path::Typed, "qq1234", Path::Typed, "QQ1234", true},
      {"typed in capitals, then typed with blanks", "GedMatch", Path::Typed, "QQ5678", Path::Typed, " qq5678 ", true},
      {"imported by a template, then typed", "GedMatch", Path::Imported, "EPfhbcijd", Path::Typed, "epfhbcijd", true},
      {"typed, then imported", "GedMatch", Path::Typed, "tq1111", Path::Imported, "TQ1111", true},
      {"an older file's row, then typed", "GedMatch", Path::Older, "XMgehfiff", Path::Typed, "xmgehfiff", true},
      {"an older file's row, then imported", "GedMatch", Path::Older, " RRcdjebfc", Path::Imported, "rrCDJEBFC", true},
      {"another source, typed", "CoA", Path::Typed, "ab12", Path::Typed, "AB12", false},
      {"another source, imported then typed", "CoA", Path::Imported, "Kab7", Path::Typed, "kab7", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const qint64 source = QString(c.source) == "GedMatch" ? 3 : 4;
    const qint64 first = Store(c.first, c.firstKey, c.source, "First Person");
    ASSERT_GT(first, 0);
    // A look-up of the second spelling at the source.
    const qint64 bySource = RelativeMethods::ToRelativeId(c.secondKey, source);
    const qint64 second = Store(c.second, c.secondKey, c.source, "Second Person");
    ASSERT_GT(second, 0);
    const QString form = QString(c.firstKey).trimmed().toUpper();
    const qint64 holders =
        Count("Select count(distinct RelativeId) from MatchKeys where MatchSource = ? and upper(trim(MatchKey)) = ?",
              {source, form});
    if (c.same) {
      EXPECT_EQ(second, first);
      EXPECT_EQ(bySource, first);
      EXPECT_EQ(holders, 1);
      EXPECT_EQ(Text("Select group_concat(MatchKey, '|') from MatchKeys where RelativeId = ?", {first}), form);
    } else {
      EXPECT_NE(second, first);
      EXPECT_EQ(bySource, -1);
      EXPECT_EQ(holders, 2);
      EXPECT_EQ(Text("Select MatchKey from MatchKeys where RelativeId = ?", {second}), c.secondKey);
    }
  }
}

}  // namespace
