// Downloads that the testing companies wrote (tests/fixtures/import/realdata,
// see its README), imported as the program imports a file: the task reads
// the file through a template whose map fits the download's columns.
// Expected counts and rows were taken from the files by hand.

#include "common/ImportFileLines.h"
#include "core/ProjectDatabase.h"
#include "core/UserOptions.h"
#include "import/BuiltinTemplates.h"
#include "import/engine/EngineFixture.h"
#include "import/task/ImportTask.h"
#include "model/ProfileMethods.h"

namespace {

constexpr qint64 kFtdna = 2, kGedmatch = 3;
const char* const kGedmatchKit = "VBdigghjf";  // the tester of the GEDmatch files

// Full Name as key and name; Shared DNA, Longest Block, Ancestral Surnames,
// Y-DNA and mtDNA haplogroups, Notes.
const char* const kFtdnaMatches = "26:1;27:1;48:7;29:8;42:10;40:11;37:12;38:13";
// Match Name as key and name; Chromosome, Start, End, Centimorgans, Matching SNPs.
const char* const kFtdnaSegments = "8:1;10:1;12:2;13:3;14:4;15:5;16:6";
// PrimaryKit as the profile; MatchedKit, MatchedName, MatchedEmail,
// LargestSeg, TotalCM, TestCompany.
const char* const kGedmatchMatches = "36:1;26:4;27:5;31:6;29:7;48:8;30:14";
// PrimaryKit and PrimaryName, MatchedKit and MatchedName; chr, B37Start,
// B37End, segment CM, SNPs.
const char* const kGedmatchSegments = "8:1;10:2;9:5;11:11;12:6;13:7;14:8;15:9;16:10";

class RealDownloadsTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    AddKey(own, kGedmatchKit, kGedmatch);
    App().Main().CurrentProfile()->MatchKeys.push_back(MatchKey{-1, kGedmatchKit, kGedmatch, own});
    task = std::make_unique<ImportTask>(*engine);
  }
  void TearDown() override {
    task.reset();
    EngineTest::TearDown();
  }

  // Imports one file to its end; false unless it ended normally.
  bool Import(const QString& file, const QString& table, const QString& map, const QString& source,
              const QString& location, bool header = true) {
    Configure(table, map, source, location);
    engine->CurrentTemplate->HasHeaderRow = header;
    engine->isCSV = true;
    engine->ImportFile = QString(TARNWICK_FIXTURES) + "/import/realdata/" + file;
    const qint64 count = ImportFileLines::CountRecords(engine->ImportFile);
    engine->ProgressSetup(count);
    task->ImportData_Run();
    task->RunToEnd();
    const QList<QVariantMap> posted = engine->TakePosted();
    tallies.clear();
    for (const ErrorMessage& e : engine->ErrorMessages) tallies[e.Desc] = e.Qty;
    records = count;
    // Without a header row the first line is read as a record too.
    return !posted.isEmpty() && posted.last().contains("Finish") && engine->Progress == count + (header ? 0 : 1);
  }
  // Imports through the built-in template of that description.
  bool ImportBuiltin(const QString& file, const QString& description) {
    for (const QString& record : BuiltinTemplates::Records()) {
      const QStringList f = record.split('|');
      if (f[2] == description) return Import(file, f[4], f[7], f[1], f[6], f[8] == "True");
    }
    ADD_FAILURE() << "no built-in template " << description.toStdString();
    return false;
  }
  // Every line of the file has exactly one outcome.
  qint64 Outcomes() const {
    qint64 total = 0;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) total += it.value();
    return total;
  }
  QString Summary() const {
    QStringList parts;
    for (auto it = tallies.cbegin(); it != tallies.cend(); ++it) parts << it.key() + ": " + QString::number(it.value());
    return parts.join(", ");
  }

  struct Person {
    QString name, paternal, maternal, surnames, email, user;
    double cms = -1, largest = -1;
    qint64 keys = 0;
  };
  // The relative that owns the key at the source, with its totals against
  // the profile.
  Person ByKey(const QString& key, qint64 source) const {
    Person p;
    RowSetPtr rs = Db()->Select(
        "Select r.RelativeName, r.PaternalHaplogroup, r.MaternalHaplogroup, r.SurnameList, r.ContactEmail, "
        "r.UserDefined, i.cMs, i.LargestSegment, (Select count(*) from MatchKeys x where x.MatchKey = k.MatchKey "
        "and x.MatchSource = k.MatchSource) from MatchKeys k join Relatives r on r.Id = k.RelativeId left join ICWs i "
        "on (i.RelativeId1 = ? and i.RelativeId2 = r.Id) or (i.RelativeId2 = ? and i.RelativeId1 = r.Id) "
        "where k.MatchKey = ? and k.MatchSource = ?",
        {own, own, key, source});
    if (!rs || rs->IsEmpty()) return p;
    p.name = rs->At(0, 0).StringValue();
    p.paternal = rs->At(0, 1).StringValue();
    p.maternal = rs->At(0, 2).StringValue();
    p.surnames = rs->At(0, 3).StringValue();
    p.email = rs->At(0, 4).StringValue();
    p.user = rs->At(0, 5).StringValue();
    p.cms = rs->At(0, 6).IsNull() ? -1 : rs->At(0, 6).DoubleValue();
    p.largest = rs->At(0, 7).IsNull() ? -1 : rs->At(0, 7).DoubleValue();
    p.keys = rs->At(0, 8).IntegerValue();
    return p;
  }
  struct Segment {
    qint64 chr;
    double start, end, cms;
    qint64 snps;
    bool operator==(const Segment&) const = default;
  };
  // The relative's stored segments with the profile on one chromosome.
  std::vector<Segment> Segments(const QString& key, qint64 source, qint64 chr) const {
    std::vector<Segment> out;
    RowSetPtr rs = Db()->Select(
        "Select m.Chr, m.StartPoint, m.EndPoint, m.cMs, m.SNPs from Matches m join MatchKeys k on "
        "k.RelativeId in (m.RelativeId1, m.RelativeId2) where k.MatchKey = ? and k.MatchSource = ? and m.Chr = ? "
        "and ? in (m.RelativeId1, m.RelativeId2) order by m.StartPoint",
        {key, source, chr, own});
    for (int i = 0; rs && i < rs->RowCount(); ++i)
      out.push_back({rs->At(i, 0).IntegerValue(), rs->At(i, 1).DoubleValue(), rs->At(i, 2).DoubleValue(),
                     rs->At(i, 3).DoubleValue(), rs->At(i, 4).IntegerValue()});
    return out;
  }

  std::unique_ptr<ImportTask> task;
  QMap<QString, qint64> tallies;
  qint64 records = 0;
};

TEST_F(RealDownloadsTest, FamilyTreeDnaMatchListSegmentsAndSharedMatches) {
  const QString relatives = "Select count(*) from Relatives";
  const qint64 before = Count(relatives);

  // The match list: 1729 rows, 1722 names; seven names come twice.
  ASSERT_TRUE(Import("ftdna/FTDNA_match_data.csv", "Relatives", kFtdnaMatches, "FTDNA", "Use Current Profile"));
  EXPECT_EQ(records, 1729);
  EXPECT_EQ(tallies.value("Added"), 1722) << Summary().toStdString();
  EXPECT_EQ(tallies.value("Same Key as Earlier Line"), 7) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1729) << Summary().toStdString();
  EXPECT_EQ(Count(relatives), before + 1722);
  {
    const Person first = ByKey("Glexkx Difzhifze", kFtdna);  // the file's first row
    EXPECT_EQ(first.name, "Glexkx Difzhifze");
    EXPECT_DOUBLE_EQ(first.cms, 61.61);
    EXPECT_DOUBLE_EQ(first.largest, 27.14);
    const Person haplo = ByKey("Axsfa Molzevwhx", kFtdna);
    EXPECT_DOUBLE_EQ(haplo.cms, 28.15);
    EXPECT_EQ(haplo.paternal, "R-M269");
    EXPECT_EQ(haplo.maternal, "W3a1");
    // Two blanks inside the name: one blank in key and name.
    const Person blanks = ByKey("Jo. Kfhlixv Sxibov Mbzebkhfk", kFtdna);
    EXPECT_EQ(blanks.name, "Jo. Kfhlixv Sxibov Mbzebkhfk");
    EXPECT_DOUBLE_EQ(blanks.cms, 16.88);
    EXPECT_EQ(blanks.maternal, "H1a2");
    // 7,748 characters of surnames, first and last kept.
    const Person surnames = ByKey("Axkfbi Qeljxp Yltjxk", kFtdna);
    EXPECT_DOUBLE_EQ(surnames.cms, 9.44);
    EXPECT_TRUE(surnames.surnames.contains("Tlla")) << surnames.surnames.left(80).toStdString();
    const Person last = ByKey("Xkgx Jxofb Lbk", kFtdna);  // the file's last row
    EXPECT_DOUBLE_EQ(last.cms, 7.23);
    EXPECT_DOUBLE_EQ(last.largest, 7.23);
    // Two people of one name: one relative with the first one's values, and
    // the second line in the log for the researcher to part them.
    const Person twice = ByKey("Qxqfxkx Yowbwfzhx", kFtdna);
    EXPECT_EQ(twice.keys, 1);
    EXPECT_DOUBLE_EQ(twice.cms, 19.29);
    const QStringList log = LogLines();
    EXPECT_TRUE(log.contains(R"("Same Key as Earlier Line","Qxqfxkx Yowbwfzhx","Qxqfxkx","","Yowbwfzhx","3/27/2023",)"
                             R"("4th Cousin - Remote","13.44","13.44","","Yowbwfzhf","","","","None","7 cM",)"))
        << log.filter("Qxqfxkx").join("\n").toStdString();
  }

  // The segments: " X" is chromosome 23; 209 names are not in the match
  // list and become relatives of the profile.
  ASSERT_TRUE(Import("ftdna/FTDNA_segment_data.csv", "DNA Segments", kFtdnaSegments, "FTDNA", "Use Current Profile"));
  EXPECT_EQ(records, 2786);
  EXPECT_EQ(tallies.value("Added"), 1831 + 209) << Summary().toStdString();
  EXPECT_EQ(tallies.value("Merged"), 8) << Summary().toStdString();
  EXPECT_EQ(tallies.value("< Minimum cMs"), 177) << Summary().toStdString();
  EXPECT_EQ(tallies.value("< Minimum X cMs"), 770) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 2786 + 209) << Summary().toStdString();
  EXPECT_EQ(Count("Select count(*) from Matches"), 1831);
  EXPECT_EQ(Count("Select count(*) from Matches where Chr = 23"), 797 - 770);
  EXPECT_EQ(Count(relatives), before + 1722 + 209);
  // Positions in megabases to one decimal, as the source is set up.
  EXPECT_EQ(Segments("Hbkkbqe Arocbb", kFtdna, 1), (std::vector<Segment>{{1, 120.1, 153.6, 7.984378, 2211}}));
  EXPECT_EQ(ByKey("Hbkkbqe Arocbb", kFtdna).name, "Hbkkbqe Arocbb");
  EXPECT_EQ(Segments("Ixfix Jxofx Bifpxybq Dfpqbaq", kFtdna, 1),
            (std::vector<Segment>{{1, 54.8, 61.1, 9.609482, 2633}}));
  EXPECT_EQ(Segments("Pfalkx Axkhtloqe", kFtdna, 23),
            (std::vector<Segment>{{23, 45.5, 70.0, 12.439807, 2675}, {23, 100.3, 114.7, 10.041691, 2215}}));
  EXPECT_TRUE(Segments("Mbqbo Zexmjxk Exii", kFtdna, 1).empty());  // 6.06 cM
  EXPECT_TRUE(Segments("Xjybo Mxixafkf", kFtdna, 23).empty());     // the last row: 9.38 cM on X
  // The name's two people share one relative, so their overlapping
  // segments on chromosome 6 became one.
  EXPECT_EQ(Segments("Qxqfxkx Yowbwfzhx", kFtdna, 6), (std::vector<Segment>{{6, 21.1, 36.3, 13.443386, 10961}}));

  // The in-common-with lists have the match list's columns; every name in
  // them is already a relative.
  const struct {
    const char* file;
    qint64 rows;
  } shared[] = {{"ftdna/YbqqvXkkbKlfo_shared_matches.csv", 21}, {"ftdna/XaxjHvmov_shared_matches.csv", 5}};
  for (const auto& s : shared) {
    SCOPED_TRACE(s.file);
    ASSERT_TRUE(Import(s.file, "Relatives", kFtdnaMatches, "FTDNA", "Use Current Profile"));
    EXPECT_EQ(records, s.rows);
    EXPECT_EQ(tallies.value("Updated"), s.rows) << Summary().toStdString();
    EXPECT_EQ(Outcomes(), s.rows);
  }
  EXPECT_EQ(Count(relatives), before + 1722 + 209);
  // Their totals are the sums of the segments imported before.
  EXPECT_NEAR(ByKey("Pexolk Wlpfrh", kFtdna).cms, 9.39, 0.005);
  EXPECT_NEAR(ByKey("Pbodbv Mfphrkls", kFtdna).cms, 8.57, 0.005);
}

TEST_F(RealDownloadsTest, GedmatchMatchListAndSegments) {
  // Every field after the first begins with a blank, the header too.
  ASSERT_TRUE(
      Import("gedmatch/GEDmatch_match_data.csv", "Relatives", kGedmatchMatches, "GedMatch", "Find Profile in File"));
  EXPECT_EQ(records, 1000);
  EXPECT_EQ(tallies.value("Added"), 1000) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1000);
  {
    // Each kit is stored in its one form, whatever case the file writes.
    EXPECT_EQ(Count("Select count(*) from MatchKeys where MatchSource = ? and MatchKey <> upper(trim(MatchKey))",
                    {kGedmatch}),
              1);  // the profile's own kit, as the fixture stored it
    const Person first = ByKey("EPFHBCIJD", kGedmatch);
    EXPECT_EQ(first.name, "Glexkkx DiXrzhifze");
    EXPECT_EQ(first.email, "coxkqfh.gxkqpbwkxj.zw");
    EXPECT_DOUBLE_EQ(first.cms, 53.649);
    EXPECT_DOUBLE_EQ(first.largest, 20.196);
    EXPECT_EQ(first.user, "MyHeritage");
    const Person second = ByKey("TKDECIGJA", kGedmatch);
    EXPECT_EQ(second.name, "Gbkkfcbo Dltfk Eraplk");
    EXPECT_DOUBLE_EQ(second.cms, 35.853);
    EXPECT_EQ(second.user, "23andMe");
    // A free-text company of question marks keeps nothing of it.
    const Person unknown = ByKey("YRIDIBGID", kGedmatch);
    EXPECT_EQ(unknown.name, "uppppppp");
    EXPECT_DOUBLE_EQ(unknown.cms, 26.232);
    EXPECT_EQ(unknown.user, "");
    const Person blank = ByKey("QJHHIIEED", kGedmatch);
    EXPECT_EQ(blank.name, "Jfzexbi Exoofp");
    EXPECT_EQ(blank.user, "");
    // The last row: no autosomal total; 0 is no value and passes.
    const Person last = ByKey("XDJEEIDCD", kGedmatch);
    EXPECT_EQ(last.name, "Ybqe Yxbobkolaq");
    EXPECT_DOUBLE_EQ(last.cms, 0.0);
  }

  // The segments: X is written as 23; two kits are not in the match list.
  ASSERT_TRUE(Import("gedmatch/GEDmatch_segments_gl.csv", "DNA Segments", kGedmatchSegments, "GedMatch",
                     "Find Profile in File"));
  EXPECT_EQ(records, 1883);
  EXPECT_EQ(tallies.value("Added"), 1748 + 2) << Summary().toStdString();
  EXPECT_EQ(tallies.value("< Minimum X cMs"), 135) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1883 + 2) << Summary().toStdString();
  EXPECT_EQ(Count("Select count(*) from Matches"), 1748);
  EXPECT_EQ(Count("Select count(*) from Matches where Chr = 23"), 145 - 135);
  EXPECT_EQ(Segments("EPFHBCIJD", kGedmatch, 5), (std::vector<Segment>{{5, 154.8, 169.7, 20.2, 3037}}));
  EXPECT_EQ(Segments("TKDECIGJA", kGedmatch, 18),
            (std::vector<Segment>{{18, 7.4, 9.7, 8.2, 371}, {18, 71.2, 73.7, 8.4, 469}}));
  EXPECT_EQ(Segments("CSEBEBFEG", kGedmatch, 23), (std::vector<Segment>{{23, 42.3, 48.5, 10.6, 359}}));
  EXPECT_EQ(Segments("MYHGGDBGD", kGedmatch, 1), (std::vector<Segment>{{1, 0.7, 3.0, 7.5, 319}}));
  // A kit the match list does not hold becomes a relative of the profile.
  EXPECT_EQ(ByKey("UDJGBEAEI", kGedmatch).name, "uJ");
  EXPECT_EQ(Segments("UDJGBEAEI", kGedmatch, 15), (std::vector<Segment>{{15, 27.7, 31.2, 7.7, 318}}));
}

// The profiles page stores a typed GEDmatch kit upper-cased and without
// blanks; the file writes it as the company shows it. At GEDmatch the two
// are one kit, at any other source a key is taken exactly.
TEST_F(RealDownloadsTest, GedmatchKitAsTheProfilesPageStoresItFindsTheProfile) {
  const QString stored = ProfileMethods::ToStoredKitKey("GedMatch", QStringLiteral(" VBdigghjf "));
  ASSERT_EQ(stored, "VBDIGGHJF");
  EXPECT_EQ(ProfileMethods::ToStoredKitKey("FTDNA", " VBdigghjf "), " VBdigghjf ");
  ASSERT_TRUE(Db()->Execute("Update MatchKeys set MatchKey = ? where MatchKey = ?", {stored, kGedmatchKit}));
  for (MatchKey& k : App().Main().CurrentProfile()->MatchKeys)
    if (k.Key == kGedmatchKit) k.Key = stored;

  ASSERT_TRUE(
      Import("gedmatch/GEDmatch_match_data.csv", "Relatives", kGedmatchMatches, "FTDNA", "Find Profile in File"));
  EXPECT_EQ(tallies.value("Skipped other Profile Relatives"), 1000) << Summary().toStdString();

  ASSERT_TRUE(
      Import("gedmatch/GEDmatch_match_data.csv", "Relatives", kGedmatchMatches, "GedMatch", "Find Profile in File"));
  EXPECT_EQ(tallies.value("Added"), 1000) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1000);
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative p join MatchKeys k on k.RelativeId = p.RelativeId "
                  "where p.ProfileId = ? and k.MatchSource = ?",
                  {profile, kGedmatch}),
            1000);
}

// The built-in one-to-many and segment templates read the files of another
// tool and an older download layout. Read with them, today's GEDmatch
// downloads must change nothing, with a reason for every line.
TEST_F(RealDownloadsTest, BuiltinGedmatchTemplatesStoreNothingWrongFromTodaysDownloads) {
  const qint64 relatives = Count("Select count(*) from Relatives");
  // The key column holds the tester's own kit on every line.
  ASSERT_TRUE(ImportBuiltin("gedmatch/GEDmatch_match_data.csv", "1: GedMatch One-To-Many (PT file)"));
  EXPECT_EQ(tallies.value("Profile's Own Key"), 1000) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1000);
  EXPECT_EQ(Text("Select ifnull(Sex, '') || ifnull(ContactEmail, '') from Relatives where Id = ?", {own}), "");
  EXPECT_EQ(Count("Select count(*) from ProfileToRelative where RelativeId = ?", {own}), 0);
  EXPECT_EQ(Count("Select count(*) from ICWs"), 0);

  // Three columns more than the template knows: every line refused.
  ASSERT_TRUE(ImportBuiltin("gedmatch/GEDmatch_segments_gl.csv", "2: Tier 1 Segment Search"));
  EXPECT_EQ(tallies.value("Added"), 0) << Summary().toStdString();
  EXPECT_EQ(Outcomes(), 1884);  // the header line is read as a line too
  EXPECT_EQ(Count("Select count(*) from Matches"), 0);
  EXPECT_EQ(Count("Select count(*) from Relatives"), relatives);
}

}  // namespace
