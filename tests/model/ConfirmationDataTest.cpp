// The parental confirmation page's and the research-document page's rules
// against a real project: the associated groups, the lists, the report
// texts and the storage of both kinds of document.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>

#include "GroupTestSupport.h"
#include "common/Rtf.h"
#include "common/StyledDocument.h"
#include "core/ProjectDatabase.h"
#include "model/ConfirmationData.h"

namespace C = ConfirmationData;
namespace SD = StyledDocument;

namespace {

// The helpers write rows directly into the project tables instead of going through the functions
// under test, so a test states exactly what is stored before the rules are applied.
class ConfirmationDataTest : public GroupDbTest {
 protected:
  void SetUp() override {
    GroupDbTest::SetUp();
    // The reports shorten given names to initials, so this name appears in the expected texts as A
    // M Profile.
    App().Main().CurrentProfile()->ProfileName = "Ann Mary Profile";
  }
  static qint64 Entry(qint64 relative, qint64 seq, const QString& name, const QString& group = QString(),
                      qint64 born = 0, qint64 died = 0) {
    return Db()->AddRow("Ahnentafels", DatabaseRow()
                                           .Set("RelativeId", relative)
                                           .Set("Seq", seq)
                                           .Set("Name", name)
                                           .Set("GroupName", group)
                                           .Set("BirthYear", born)
                                           .Set("DeathYear", died));
  }
  // With link false no ProfileToRelative row is written, so the relative has no side, note or
  // family group for this profile. The status goes in by a separate update because AddRelativeRow
  // is given the name alone.
  qint64 Relative(const QString& name, const QString& side = "M", qint64 status = 0, const QString& family = "",
                  const QString& note = "", bool link = true) {
    const qint64 id = AddRelativeRow(name);
    Db()->Execute("Update Relatives set Status = ? where Id = ?", {status, id});
    if (link)
      Db()->AddRow("ProfileToRelative", DatabaseRow()
                                            .Set("ProfileId", profile)
                                            .Set("RelativeId", id)
                                            .Set("Side", side)
                                            .Set("FamilyGroup", family)
                                            .Set("MRCANote", note));
    return id;
  }
  // A segment needs two rows: Matches holds the stretch, with the smaller relative id first, and
  // ProfileToMatches holds what this profile says about it. The side there is fixed at M, so a
  // test that varies the side does it through the relative's link. The id returned is that of the
  // ProfileToMatches row.
  qint64 Segment(qint64 relative, int chr, double start, double end, const QString& group = "", bool confirmed = false,
                 double cms = 10) {
    const qint64 match = Db()->AddRow("Matches", DatabaseRow()
                                                     .Set("RelativeId1", std::min(own, relative))
                                                     .Set("RelativeId2", std::max(own, relative))
                                                     .Set("Chr", chr)
                                                     .Set("StartPoint", start)
                                                     .Set("EndPoint", end)
                                                     .Set("cMs", cms));
    return Db()->AddRow("ProfileToMatches", DatabaseRow()
                                                .Set("ProfileId", profile)
                                                .Set("MatchId", match)
                                                .Set("RelativeId", relative)
                                                .Set("Side", "M")
                                                .Set("GroupName", group)
                                                .Set("isConfirmed", confirmed)
                                                .Set("isHidden", false));
  }
  // The pair is stored once with the smaller id first, so the arguments may come in either order.
  static void Icw(qint64 a, qint64 b) {
    Db()->AddRow("ICWs", DatabaseRow()
                             .Set("RelativeId1", std::min(a, b))
                             .Set("RelativeId2", std::max(a, b))
                             .Set("cMs", 20)
                             .Set("MatchSource", 1));
  }
  // Entries 1..last of the profile, entry n in group "g<n>".
  void Tree(qint64 last) {
    // The groups are stored with a capital G while Groups builds names with a small g, so
    // comparing the two also shows that results come back in lower case.
    for (qint64 n = 1; n <= last; ++n) Entry(own, n, QString("Person %1").arg(n), QString("G%1").arg(n));
  }
  static QStringList Groups(std::initializer_list<int> seqs) {
    QStringList out;
    for (int s : seqs) out << QString("g%1").arg(s);
    return out;
  }
  // Keeps the row order, so comparing with a list of ids checks the sequence too.
  static std::vector<qint64> Ids(const std::vector<C::ListRow>& rows) {
    std::vector<qint64> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
  }
  // Sums up the look of a document in one string for comparison: Cbu is a centred, bold,
  // underlined paragraph, and an empty paragraph gives just its letter.
  static QString Styles(const QTextDocument& doc) {
    // One token per paragraph: alignment letter and b/i/u of its first character.
    QStringList out;
    for (int i = 0; i < SD::ParagraphCount(doc); ++i) {
      const SD::Span span = SD::Paragraph(doc, i);
      QTextCursor c(const_cast<QTextDocument*>(&doc));
      // QTextCursor::charFormat reports the format of the character before the position, so the
      // cursor goes one past the start to read the first character. The const_cast is there
      // because the cursor takes a non-const document; nothing is written through it.
      c.setPosition(span.start + (span.length > 0 ? 1 : 0));
      const QTextCharFormat f = c.charFormat();
      QString token(SD::AlignmentLetter(doc, i));
      if (span.length > 0)
        token += QString(f.fontWeight() > QFont::Normal ? "b" : "") + (f.fontItalic() ? "i" : "") +
                 (f.fontUnderline() ? "u" : "");
      out << token;
    }
    return out.join(' ');
  }
};

// ---------------------------------------------------------- the groups

TEST_F(ConfirmationDataTest, AssociatedGroupsFollowTheWalkOrder) {
  Tree(31);
  // The list starts with the entry itself, goes down by halving (5, 2) and stops before 1, then
  // goes up depth first: 10 with its parents 20 and 21, then 11 with 22 and 23. From entry 1 the
  // 30 groups are the 31 stored less the profile's own.
  EXPECT_EQ(C::AssociatedGroups(App().Main().CurrentProfile(), 5), Groups({5, 2, 10, 20, 21, 11, 22, 23}));
  QStringList one = C::AssociatedGroups(App().Main().CurrentProfile(), 1);
  EXPECT_EQ(one.size(), 30);
  EXPECT_EQ(one.mid(0, 6), Groups({2, 4, 8, 16, 17, 9}));

  const auto groups = C::ProfileGroups(App().Main().CurrentProfile());
  QStringList out;
  // AddParents appends the entry and then its ancestors at 2n and 2n + 1, up to the given last
  // number. With 7, entry 2 brings in 4 and 5, while the parents of 4 would be 8 and 9 and are cut
  // off. It adds to the list it is given, so out is cleared in between.
  C::AddParents(groups, 2, 7, out);
  EXPECT_EQ(out, Groups({2, 4, 5}));
  out.clear();
  C::AddParents(groups, 4, 7, out);
  EXPECT_EQ(out, Groups({4}));

  // An entry far out finishes at once, in the walk's place; missing
  // numbers between give nothing.
  Entry(own, qint64(1) << 40, "Far", "Far-Away");
  // 2 to the 40th halves down to 16, so Far-Away comes right after g16 and before g17. The size is
  // the 15 groups from entry 2 upwards (1 + 2 + 4 + 8) plus this one.
  const QStringList far = C::AssociatedGroups(App().Main().CurrentProfile(), 2);
  EXPECT_EQ(far.mid(0, 6), (QStringList{"g2", "g4", "g8", "g16", "far-away", "g17"}));
  EXPECT_EQ(far.size(), 16);
  EXPECT_EQ(C::GroupTitle("van der berg-smith"), "Van Der Berg-Smith");
}

TEST_F(ConfirmationDataTest, EmptyGroupsDropOutAndNamesAreLowerCase) {
  Entry(own, 1, "Me", "Smith-Jones");
  Entry(own, 3, "Mother", "");
  Entry(own, 6, "Grandfather", "Brown-Green");
  // The walk goes on past entry 3 although its empty group adds nothing, and so reaches 6.
  // ReturnGroupName does give the group of entry 1, which the walk leaves out, and an empty text
  // for a number with no entry.
  EXPECT_EQ(C::AssociatedGroups(App().Main().CurrentProfile(), 3), (QStringList{"brown-green"}));
  EXPECT_EQ(C::ReturnGroupName(App().Main().CurrentProfile(), 1), "smith-jones");
  EXPECT_EQ(C::ReturnGroupName(App().Main().CurrentProfile(), 99), "");
}

// ------------------------------------------------------------ the lists

TEST_F(ConfirmationDataTest, SegmentModeRelatives) {
  const qint64 three = Relative("John Quincy Adams", "M", 0, "", "line one\r\nline two");
  const qint64 both = Relative("Bea Both", "B");
  const qint64 unlinked = Relative("Una Linked", "", 0, "", "", false);
  const qint64 unconfirmed = Relative("Ursula Unconfirmed", "P");
  const qint64 other = Relative("Otto Other", "P");
  Segment(three, 1, 10, 20, "Smith-Jones", true);
  Segment(both, 2, 10, 20, "smith-jones", true);
  Segment(three, 3, 10, 20, "SMITH-JONES", true);
  Segment(unlinked, 4, 10, 20, "Smith-Jones", true);
  Segment(three, 5, 10, 20, "Smith-Jones", true);
  Segment(unconfirmed, 6, 10, 20, "Smith-Jones", false);
  Segment(other, 7, 10, 20, "Brown-Green", true);
  // John has three confirmed segments in two spellings of the group and is listed once. Bea drops
  // out because her link says B, since Segment writes M for her too; Una has no link and stays.
  // Ursula's segment is unconfirmed and Otto's is in another group.
  const auto rows = C::SegmentRelatives(App().Main().CurrentProfile(), "smith-jones");
  EXPECT_EQ(Ids(rows), (std::vector<qint64>{three, unlinked}));
  // Given names shrink to initials and the last name is kept; CR and LF each turn into one slash.
  EXPECT_EQ(rows[0].cells, (QStringList{"J Q Adams", "line one//line two"}));
}

// The page lower-cases the couple's group with QString::toLower; stored
// groups that begin with a capital outside ASCII still match.
TEST_F(ConfirmationDataTest, GroupsWithCapitalsOutsideAscii) {
  // SQLite's own lower() folds ASCII letters only, so a comparison left to it would keep the
  // capital Ö, Ø or É and miss the lower-case group. The loop clears the links of the previous
  // spelling but keeps the profile's own.
  for (const char* stored : {"Öberg-Åkesson", "Østby-Łukasz", "Émile-Straße", "ÖBERG-ÅKESSON"}) {
    SCOPED_TRACE(stored);
    const QString group = QString::fromUtf8(stored);
    Db()->Execute("Delete from ProfileToMatches");
    Db()->Execute("Delete from ProfileToRelative where RelativeId <> ?", {own});
    const qint64 seg = Relative("Sven Segment");
    const qint64 fam = Relative("Frida Family", "M", 5, group);
    Segment(seg, 1, 10, 20, group, true);
    EXPECT_EQ(Ids(C::SegmentRelatives(App().Main().CurrentProfile(), group.toLower())), (std::vector<qint64>{seg}));
    EXPECT_EQ(Ids(C::FamilyGroupRelatives(App().Main().CurrentProfile(), group.toLower())), (std::vector<qint64>{fam}));
    // The report's profile line finds the couple's entry too.
    Db()->Execute("Delete from Ahnentafels");
    // No parents of entry 3 are stored, so the check looks at the start of the text: an unmatched
    // group would leave the document empty.
    Entry(own, 3, "Karin", group, 1800);
    QTextDocument doc;
    C::AddProfileAncestors(App().Main().CurrentProfile(), doc, group.toLower());
    EXPECT_TRUE(doc.toPlainText().startsWith("A M Profile\t")) << doc.toPlainText().toStdString();
  }
}

TEST_F(ConfirmationDataTest, FamilyGroupModeListsStatusFiveWithSideMOrP) {
  // The wanted group is compared in any case. Nora fails on status 4 and Bob on side B; unlike
  // segment mode, this list needs no segments.
  const qint64 listed = Relative("Mary Listed", "M", 5, "SMITH-jones");
  Relative("Nora Notfive", "M", 4, "Smith-Jones");
  Relative("Bob Both", "B", 5, "Smith-Jones");
  const qint64 paternal = Relative("Paul Paternal", "P", 5, "smith-jones");
  EXPECT_EQ(Ids(C::FamilyGroupRelatives(App().Main().CurrentProfile(), "Smith-Jones")),
            (std::vector<qint64>{listed, paternal}));
}

TEST_F(ConfirmationDataTest, TriangulatedSegments) {
  const qint64 chosen = Relative("Carl Chosen");
  const qint64 third = Relative("Tess Third");
  const qint64 fourth = Relative("Fred Fourth");
  Segment(chosen, 1, 10, 20, "", false);  // unconfirmed, still used to look
  Segment(chosen, 1, 15, 30, "", false);
  Segment(chosen, 2, 50, 60, "Smith-Jones", true);           // its own confirmed one, listed
  Segment(third, 1, 12.34, 25, "BROWN-GREEN", true, 12.34);  // overlaps both of chosen's chr 1 segments
  Segment(fourth, 1, 11, 19, "Other-Group", true);           // not an associated group
  Segment(fourth, 1, 11, 19, "Smith-Jones", false);          // unconfirmed
  Segment(third, 9, 1, 5, "Smith-Jones", true);              // no overlap
  // A row is given per overlapping pair: Tess's 12.34-25 meets both 10-20 and 15-30, so she
  // appears twice. The last row is the chosen relative's own segment on chromosome 2. The cells
  // hold the short name, the group as stored, side, chromosome, start, end, cMs and comment, with
  // the numbers to tenths.
  const auto rows = C::TriangulatedSegments(App().Main().CurrentProfile(), chosen, {"smith-jones", "brown-green"});
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].cells, (QStringList{"T Third", "BROWN-GREEN", "M", "1", "12.3", "25.0", "12.3", ""}));
  EXPECT_EQ(rows[1].id, third);
  EXPECT_EQ(rows[2].id, chosen);
  EXPECT_EQ(rows[2].cells[3], "2");

  // The one overlap rule: strict, the range taken to tenths.
  EXPECT_TRUE(C::OverlapsRange(10, 20, 19.94, 30));
  // 19.94 above becomes 19.9, which lies below 20, while 19.96 becomes 20.0 and merely touches the
  // end.
  EXPECT_FALSE(C::OverlapsRange(10, 20, 19.96, 30));
  EXPECT_FALSE(C::OverlapsRange(10, 20, 20, 30));
}

TEST_F(ConfirmationDataTest, CommonSharedMatches) {
  const qint64 a = Relative("A A");
  const qint64 b = Relative("B B");
  const qint64 third = Relative("T T");
  const qint64 onlyA = Relative("O A");
  const qint64 stranger = Relative("S S", "M", 0, "", "", false);
  Icw(a, third);
  Icw(b, third);
  Icw(a, onlyA);
  Icw(a, stranger);
  Icw(b, stranger);
  struct Case {
    const char* what;
    std::vector<qint64> selected, common;
  };
  // A relative's set is itself plus its matches, and the result is what the sets of those selected
  // share. a has {a, third, onlyA} and b has {b, third}, which leaves third; third has a in its
  // own set, so the pair a and third survives. The stranger matches both but has no link to the
  // profile. An empty selection gives nothing rather than everyone.
  const std::vector<Case> cases = {
      {"one selected: itself and its matches", {a}, {a, third, onlyA}},
      {"not mutual: neither listed", {a, b}, {third}},
      {"mutual pair stays", {a, third}, {a, third}},
      {"none selected", {}, {}},
  };
  for (const Case& k : cases) {
    std::vector<qint64> want = k.common;
    // The function returns ids in ascending order, so the expected list is sorted before the two
    // are compared.
    std::sort(want.begin(), want.end());
    EXPECT_EQ(C::CommonICWRelatives(App().Main().CurrentProfile(), k.selected), want) << k.what;
  }

  const qint64 noTree = Relative("N Tree", "M", 13, "Smith-Jones");
  const qint64 mrca = Relative("M Rca", "M", 5, "smith-jones", "x\ny");
  const qint64 plain = Relative("P Lain", "M", 4, "Smith-Jones");
  const qint64 elsewhere = Relative("E W", "M", 5, "Other-Group");
  const std::vector<qint64> ids{noTree, mrca, plain, elsewhere};
  // Status 13 is left out in either mode, and the last argument narrows the rest to status 5,
  // which drops plain with its 4. The group must be one of those passed in, compared in any case.
  EXPECT_EQ(Ids(C::ICWRelativeRows(App().Main().CurrentProfile(), ids, {"smith-jones"}, false)),
            (std::vector<qint64>{mrca, plain}));
  const auto only = C::ICWRelativeRows(App().Main().CurrentProfile(), ids, {"smith-jones"}, true);
  ASSERT_EQ(Ids(only), (std::vector<qint64>{mrca}));
  EXPECT_EQ(only[0].cells, (QStringList{"M Rca", "smith-jones", "", "", "", "", "", "x/y"}));
}

// ------------------------------------------------------- report texts

TEST_F(ConfirmationDataTest, ProfileAncestorsByTable) {
  struct Case {
    const char* what;
    std::vector<std::pair<qint64, QString>> entries;  // seq, group ("" none)
    QString text;
  };
  // The block opens with the parents of the entry holding the group, 2n and 2n + 1, a missing one
  // leaving its place blank. Then come that entry and its halvings: 12, 6, 3. The chain ends at
  // the first missing number, so without 6 the stored 3 is not reached, and entry 1 is printed
  // only when it holds the group itself.
  const std::vector<Case> cases = {
      {"group on 12",
       {{24, ""}, {25, ""}, {12, "Smith-Jones"}, {6, ""}, {3, ""}, {1, ""}},
       "A M Profile\tP24 m. P25\n\t\tP12 (1800-0) \n\t\tP6 (1800-0) \n\t\tP3 (1800-0) \n\n"},
      {"6 missing",
       {{24, ""}, {25, ""}, {12, "Smith-Jones"}, {3, ""}},
       "A M Profile\tP24 m. P25\n\t\tP12 (1800-0) \n\n"},
      {"group on 13",
       {{13, "smith-jones"}, {6, ""}, {3, ""}},
       "A M Profile\t m. \n\t\tP13 (1800-0) \n\t\tP6 (1800-0) \n\t\tP3 (1800-0) \n\n"},
      {"group on 1", {{1, "SMITH-JONES"}, {2, ""}, {3, ""}}, "A M Profile\tP2 m. P3\n\t\tP1 (1800-0) \n\n"},
      {"husband missing",
       {{5, "Smith-Jones"}, {11, ""}, {2, ""}},
       "A M Profile\t m. P11\n\t\tP5 (1800-0) \n\t\tP2 (1800-0) \n\n"},
      {"no entry holds the group", {{5, "Other-One"}}, ""},
  };
  for (const Case& k : cases) {
    Db()->Execute("Delete from Ahnentafels");
    for (const auto& [seq, group] : k.entries) Entry(own, seq, QString("P%1").arg(seq), group, 1800);
    QTextDocument doc;
    C::AddProfileAncestors(App().Main().CurrentProfile(), doc, "smith-jones");
    EXPECT_EQ(doc.toPlainText(), k.text) << k.what;
  }
}

TEST_F(ConfirmationDataTest, ReportSectionsComparedExactly) {
  QTextDocument doc;
  // A year of 0 is printed as it is and a space follows the bracket; the expected texts depend on
  // both.
  C::FormatLine(doc, {1, "John Smith", "", 1850, 0});
  EXPECT_EQ(doc.toPlainText(), "\t\tJohn Smith (1850-0) \n");

  doc.clear();
  C::AddCommentsSection(doc);
  EXPECT_EQ(doc.toPlainText(), "\nComments\n");
  // The text has a line break at its end, yet two tokens come out: the empty block after the last
  // break is not counted as a paragraph.
  EXPECT_EQ(Styles(doc), "L Cbu");

  doc.clear();
  C::AddSelectedSegments(doc, {{{"Tess Third", "Smith-Jones", "M", "1", "12.3", "25.0", "12.3", ""}, 7}});
  EXPECT_EQ(doc.toPlainText(),
            "Triangulated DNA Segments\n\nName\t\tGroup\t\tSide\tChr\tStart\tEnd\tcMs\tComments\n"
            "T Third\tSmith-Jones\tM\t1\t12.3\t25.0\t12.3\t\t\n");
  EXPECT_EQ(Styles(doc), "Cbu L Lb L");

  // One relative found by the second look-up (its group in capitals), one
  // with no entry of the group: name and note only, no empty line after it.
  Entry(own, 6, "Profile Grandfather", "Smith-Jones", 1820);
  const qint64 found = Relative("Rita Found", "M", 0, "", "half 2nd cousin");
  const qint64 lost = Relative("Lou Lost", "M", 0, "", "no tree");
  Entry(found, 4, "Her Grandfather", "SMITH-JONES", 1821, 1890);
  Entry(found, 2, "Her Father", "", 1850);
  doc.clear();
  // The profile's own line from entry 6 comes first, with blank parents as 12 and 13 are not
  // stored. Rita's line then follows her own entries, 4 and 2, not the profile's.
  C::AddSelectedRelatives(App().Main().CurrentProfile(), doc, false, "smith-jones",
                          {{{"Rita Found", "Smith-Jones"}, found}, {{"Lou Lost", "Smith-Jones"}, lost}});
  EXPECT_EQ(doc.toPlainText(),
            "Triangulated Relatives\n\nA M Profile\t m. \n\t\tProfile Grandfather (1820-0) \n\n"
            "R Found\thalf 2nd cousin\n\t\tHer Grandfather (1821-1890) \n\t\tHer Father (1850-0) \n\n"
            "L Lost\tno tree\n\n");
  EXPECT_EQ(Styles(doc).section(' ', 0, 2), "Cbu L L");
}

// The x of every non-empty tab-separated item of a paragraph, as the
// document lays it out.
std::vector<std::pair<QString, qreal>> ItemPositions(const QTextBlock& b) {
  // Asking for the rectangle makes Qt lay the block out; until then its QTextLayout may hold no
  // lines to take a position from.
  b.document()->documentLayout()->blockBoundingRect(b);
  std::vector<std::pair<QString, qreal>> out;
  int at = 0;
  for (const QString& item : b.text().split('\t')) {
    // Doubled tabs give empty items, which are dropped, but at still moves on by their tab so that
    // later offsets stay right.
    if (!item.isEmpty()) out.emplace_back(item, b.layout()->lineForTextPosition(at).cursorToX(at));
    at += int(item.size()) + 1;
  }
  return out;
}

// Names narrower than "Name" and one wider than any fixed column, groups of
// three widths: every value stands at its heading's x, as the page adds the
// table to a report and again after the report is saved and loaded.
TEST_F(ConfirmationDataTest, TheSegmentTableLinesUpWhateverTheWidths) {
  const std::vector<C::SelectedRow> rows = {
      {{"Dag Ek", "Ek-Li", "M", "1", "12.3", "25.0", "12.3", ""}, 7},
      {{"Eva Wik", "Lindqvist-Sundberg-Wikander", "P", "12", "101.5", "140.2", "38.7", "seen twice"}, 8},
      {{"Sven Lindqvist-Sundberg", "Wik-Andersson", "M", "23", "3.0", "9.9", "7.0", ""}, 9}};
  auto check = [](QTextDocument& doc, const char* what) {
    // Wide enough that no row wraps; a wrapped row would put items at the x of a second line. The
    // lineCount check below confirms it.
    doc.setTextWidth(4000);
    QTextBlock heading = doc.begin();
    while (heading.isValid() && !heading.text().startsWith("Name\t")) heading = heading.next();
    ASSERT_TRUE(heading.isValid()) << what;
    const auto head = ItemPositions(heading);
    ASSERT_EQ(head.size(), 8u) << what;
    QStringList names;
    for (QTextBlock b = heading.next(); b.isValid() && !b.text().isEmpty(); b = b.next()) {
      const auto row = ItemPositions(b);
      // Two of the rows have an empty comment, so seven items are enough. The first seven are
      // filled in all three rows, which keeps index c on the same column in row and heading.
      ASSERT_GE(row.size(), 7u) << what << " " << b.text().toStdString();
      names << row[0].first;
      for (size_t c = 0; c < row.size(); ++c)
        EXPECT_NEAR(row[c].second, head[c].second, 0.01)
            << what << ": " << head[c].first.toStdString() << " / " << row[c].first.toStdString();
      EXPECT_EQ(b.layout()->lineCount(), 1);
    }
    // Without this the check would pass if the loop met no rows.
    EXPECT_EQ(names, QStringList({"D Ek", "E Wik", "S Lindqvist-Sundberg"})) << what;
    // The line after the table is on the default stops again.
    for (QTextBlock b = heading.next(); b.isValid(); b = b.next())
      if (b.text().isEmpty()) {
        EXPECT_TRUE(b.blockFormat().tabPositions().isEmpty()) << what;
        break;
      }
  };
  QTextDocument doc;
  // No report is stored yet, so this builds the title block and returns -1. The tab stops are set
  // after loading in both passes.
  EXPECT_EQ(C::LoadNarrative(App().Main().CurrentProfile(), doc, "ek-li", "Ek-Li", "Dag Ek"), -1);
  C::SetReportTabStops(doc);
  C::AddSelectedSegments(doc, rows);
  check(doc, "added");

  const C::SaveResult saved = C::SaveNarrative(App().Main().CurrentProfile(), doc, "ek-li", -1, "x");
  ASSERT_TRUE(saved.ok);
  QTextDocument back;
  EXPECT_EQ(C::LoadNarrative(App().Main().CurrentProfile(), back, "ek-li", "Ek-Li", "Dag Ek"), saved.id);
  C::SetReportTabStops(back);
  check(back, "loaded");
}

TEST_F(ConfirmationDataTest, SignatureAndRelativeList) {
  const QDateTime when(QDate(2024, 3, 5), QTime(14, 7));
  // The expected stamp is taken from SignatureTime itself, so this test fixes where the time
  // stands, not how it is written.
  const QString stamp = C::SignatureTime(when);
  // An empty name still gives its line; without a final line break the
  // first break only ends the last line.
  for (const auto& [start, text] : {std::pair<QString, QString>{"Report\n", "Report\n\n\n" + stamp + "\n"},
                                    std::pair<QString, QString>{"Report", "Report\n\n" + stamp + "\n"}}) {
    QTextDocument doc;
    SD::Append(doc, start);
    QTextCursor c(&doc);
    // Selects two letters inside Report. The signature goes to the end of the document all the
    // same, the selected text stays, and the cursor comes back with no selection.
    c.setPosition(2);
    c.setPosition(4, QTextCursor::KeepAnchor);
    C::AddSignature(c, "", when);
    EXPECT_EQ(doc.toPlainText(), text);
    EXPECT_FALSE(c.hasSelection());
    const int n = SD::ParagraphCount(doc);
    EXPECT_EQ(SD::AlignmentLetter(doc, n - 1), 'R');
    EXPECT_EQ(SD::AlignmentLetter(doc, n - 2), 'R');
    EXPECT_EQ(SD::AlignmentLetter(doc, 0), 'L');
  }
  QTextDocument doc;
  SD::Append(doc, "Report\n");
  QTextCursor c(&doc);
  C::AddSignature(c, "Jane Researcher", when);
  EXPECT_EQ(doc.toPlainText(), "Report\n\nJane Researcher\n" + stamp + "\n");
  EXPECT_EQ(Styles(doc), "L L R R");

  const qint64 a = Relative("Anna Bell", "M", 0, "", "note a");
  doc.clear();
  // 999 is no stored relative: its line is still written from the row's cell, with the note left
  // empty.
  C::AddRelativeList(App().Main().CurrentProfile(), doc, {{{"A Bell"}, a}, {{"Nobody Here"}, 999}});
  EXPECT_EQ(doc.toPlainText(), "\nMRCA Relative List\n\nA Bell\tnote a\nN Here\t\n\n");
  EXPECT_EQ(Styles(doc), "L Cbu L L L L");
}

// --------------------------------------------------- report storage

TEST_F(ConfirmationDataTest, ReportStorageByTable) {
  const QString rtf = "{\\rtf1 Smith-Jones\\par Stored\\par}";
  // Asks for the current profile at the time of the call, so the same lambda serves the second
  // profile after SetTestProfile.
  auto load = [](QTextDocument& doc) {
    return C::LoadNarrative(App().Main().CurrentProfile(), doc, "smith-jones", "Smith-Jones", "John Smith");
  };

  // A new group: the title block, nothing written.
  QTextDocument doc;
  EXPECT_EQ(load(doc), -1);
  EXPECT_EQ(doc.toPlainText(), "Smith-Jones\nJohn Smith\nDNA Confirmation\n\n");
  EXPECT_EQ(SD::ParagraphCount(doc), 4);
  EXPECT_EQ(Styles(doc), "Cb Cb Cb L");
  EXPECT_EQ(Count("Select count(*) from Narratives"), 0);

  // First save: the row in title case, a lower-case pointer; a second save adds nothing.
  const C::SaveResult first =
      C::SaveNarrative(App().Main().CurrentProfile(), doc, "smith-jones", -1, "btnSave_MouseUp");
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(Text("Select GroupName from Narratives where Id = ?", {first.id}), "Smith-Jones");
  EXPECT_EQ(Count("Select ProfileId from Narratives where Id = ?", {first.id}), profile);
  EXPECT_EQ(Text("Select GroupName || '|' || WorkingKey || '|' || NarrativeKey from DocumentPointers"),
            QString("smith-jones|-1|%1").arg(first.id));
  // With an id the save updates that row; the -1 above asked for a new one.
  EXPECT_EQ(C::SaveNarrative(App().Main().CurrentProfile(), doc, "smith-jones", first.id, "x").id, first.id);
  EXPECT_EQ(Count("Select count(*) from Narratives"), 1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 1);

  // Another profile does not find it without a pointer; with one it loads
  // and saves into the same row, which keeps its owner.
  const qint64 ownB = AddRelativeRow("Bee");
  const qint64 b = AddProfile("Bee", "B", ownB);
  const auto profileA = App().Main().CurrentProfile();
  auto pb = std::make_shared<Profile>();
  pb->Id = b;
  pb->RelativeId = ownB;
  SetTestProfile(pb);
  QTextDocument other;
  EXPECT_EQ(load(other), -1);
  // The mixed-case group is found all the same, and 77 is a marker: it has to survive loading,
  // saving and deleting the report.
  Db()->AddRow("DocumentPointers", DatabaseRow()
                                       .Set("ProfileId", b)
                                       .Set("GroupName", "Smith-Jones")
                                       .Set("WorkingKey", 77)
                                       .Set("NarrativeKey", first.id));
  EXPECT_EQ(load(other), first.id);
  // The document still held the title block, so equal text shows that loading replaces the
  // contents instead of adding to them.
  EXPECT_EQ(other.toPlainText(), doc.toPlainText());
  EXPECT_EQ(Styles(other), Styles(doc));
  EXPECT_EQ(C::SaveNarrative(App().Main().CurrentProfile(), other, "smith-jones", first.id, "x").id, first.id);
  EXPECT_EQ(Count("Select ProfileId from Narratives where Id = ?", {first.id}), profile);

  // Deleting clears both profiles' pointers and keeps the rows and their
  // working keys.
  EXPECT_TRUE(C::DeleteNarrative(first.id, "btnDelete_MouseUp"));
  EXPECT_EQ(Count("Select count(*) from Narratives"), 0);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers where NarrativeKey = -1"), 2);
  EXPECT_EQ(Count("Select WorkingKey from DocumentPointers where ProfileId = ?", {b}), 77);

  // A report of every profile (-1): found through the fallback after a
  // pointer of -1, the pointer repaired; it keeps -1 when saved.
  const qint64 common = Db()->AddRow("Narratives", DatabaseRow()
                                                       .Set("ProfileId", -1)
                                                       .Set("GroupName", "SMITH-JONES")
                                                       .Set("Narrative", rtf)
                                                       .Set("ColumnAlignments", "C~L~L"));
  EXPECT_EQ(load(other), common);
  EXPECT_EQ(other.toPlainText(), "Smith-Jones\nStored\n");
  EXPECT_EQ(Styles(other), "L C");
  EXPECT_EQ(Count("Select NarrativeKey from DocumentPointers where ProfileId = ?", {b}), common);
  C::SaveNarrative(App().Main().CurrentProfile(), other, "smith-jones", common, "x");
  EXPECT_EQ(Count("Select ProfileId from Narratives where Id = ?", {common}), -1);

  // A dangling key falls back too, and is repaired.
  Db()->Execute("Update DocumentPointers set NarrativeKey = 4242 where ProfileId = ?", {b});
  EXPECT_EQ(load(other), common);
  EXPECT_EQ(Count("Select NarrativeKey from DocumentPointers where ProfileId = ?", {b}), common);
  SetTestProfile(profileA);
}

TEST_F(ConfirmationDataTest, OldPlainTextReports) {
  struct Case {
    const char* what;
    QString stored;
    QString text;
    QString styles;
  };
  // A lone CR ends a line in the stored text, and so does a tilde. Once there are several lines
  // the first two are styled as titles; the T and A handed to LoadNarrative do not show up, since
  // a stored report was found.
  const std::vector<Case> cases = {
      {"three lines", "Smith-Jones\rJohn Smith\rTriangulated Relatives",
       "Smith-Jones\nJohn Smith\nTriangulated Relatives\n", "Cb Cb Cbu"},
      {"one line stays plain", "Only a line", "Only a line\n", "L"},
      {"a tilde starts a line", "T\rA\rx~name row", "T\nA\nx\nname row\n", "Cb Cb L Lb"},
  };
  for (const Case& k : cases) {
    // Loading can repair a pointer on its own, as the storage test shows, so both tables are
    // emptied to keep the cases apart.
    Db()->Execute("Delete from Narratives");
    Db()->Execute("Delete from DocumentPointers");
    Db()->AddRow("Narratives", DatabaseRow()
                                   .Set("ProfileId", profile)
                                   .Set("GroupName", "Smith-Jones")
                                   .Set("Narrative", k.stored)
                                   .Set("ColumnAlignments", ""));
    QTextDocument doc;
    EXPECT_GT(C::LoadNarrative(App().Main().CurrentProfile(), doc, "smith-jones", "T", "A"), 0) << k.what;
    EXPECT_EQ(doc.toPlainText(), k.text) << k.what;
    EXPECT_EQ(Styles(doc), k.styles) << k.what;
    // Not written back until saved.
    EXPECT_EQ(Text("Select Narrative from Narratives"), k.stored) << k.what;
  }
}

TEST_F(ConfirmationDataTest, AFailedPointerWriteLeavesNoReport) {
  // The trigger makes the pointer insert fail, and the report row must go with it: both are
  // written or neither. The message starts with the caller name passed to SaveNarrative.
  Db()->Execute("Create Trigger failing Before Insert on DocumentPointers Begin Select Raise(Abort, 'injected'); End");
  QTextDocument doc;
  SD::Append(doc, "Report\n");
  const C::SaveResult r = C::SaveNarrative(App().Main().CurrentProfile(), doc, "smith-jones", -1, "btnSave_MouseUp");
  EXPECT_FALSE(r.ok);
  EXPECT_EQ(Count("Select count(*) from Narratives"), 0);
  ASSERT_FALSE(messages->Texts().isEmpty());
  EXPECT_TRUE(messages->Texts().last().startsWith("btnSave_MouseUp Database Error:"));
  EXPECT_TRUE(messages->Texts().last().contains("injected"));
}

// ----------------------------------------------- research documents

TEST_F(ConfirmationDataTest, ResearchDocumentStorage) {
  QTextDocument doc;
  EXPECT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), doc, 12, "Smith-Jones", "John Smith"), -1);
  EXPECT_EQ(doc.toPlainText(), "John Smith\nWorking Document\n\n");
  EXPECT_EQ(SD::ParagraphCount(doc), 3);
  EXPECT_EQ(Styles(doc), "Cb Cb L");
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 0);

  SD::Append(doc, "Right line\n");
  // Paragraphs count from 0: three came from the title block, so the added line is number 3.
  SD::SetAlignment(doc, 3, "R");
  const C::SaveResult first = C::SaveWorkingDocument(App().Main().CurrentProfile(), doc, -1, 12, "Smith-Jones",
                                                     "John Smith", "btnSave_MouseUp");
  ASSERT_TRUE(first.ok);
  EXPECT_EQ(
      C::SaveWorkingDocument(App().Main().CurrentProfile(), doc, first.id, 12, "Smith-Jones", "John Smith", "x").id,
      first.id);
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 1);
  EXPECT_EQ(Count("Select count(*) from DocumentPointers"), 1);
  // One letter per paragraph, joined by tildes, the empty third one included.
  EXPECT_EQ(Text("Select ColumnAlignments from WorkingDocuments"), "C~C~L~R");

  // Loaded back: every alignment, the first and the last included.
  QTextDocument back;
  // The group is found in any case, and the name passed in has no effect once a document is found.
  EXPECT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), back, 12, "smith-JONES", "ignored"), first.id);
  EXPECT_EQ(back.toPlainText(), doc.toPlainText());
  EXPECT_EQ(Styles(back), "Cb Cb L R");

  // A shared document saved through this profile keeps its owner, number and name.
  Db()->Execute("Update WorkingDocuments set ProfileId = 99, Seq = 3, AncestorName = 'Owner Name'");
  C::SaveWorkingDocument(App().Main().CurrentProfile(), back, first.id, 12, "Smith-Jones", "Other Name", "x");
  EXPECT_EQ(Text("Select ProfileId || '|' || Seq || '|' || AncestorName from WorkingDocuments"), "99|3|Owner Name");

  // The fallback: a pointer of -1 or a dangling one goes by number.
  struct Case {
    const char* what;
    qint64 key;
    qint64 seq;
    bool found;
  };
  // Gives the document back to this profile under number 12, so that the cases below can find it
  // by number.
  Db()->Execute("Update WorkingDocuments set ProfileId = ?, Seq = 12", {profile});
  // The first case asks for number 5 although the document is stored under 12: a valid pointer
  // wins over the number. Wherever the document is found, the pointer must end up holding its id
  // again.
  const std::vector<Case> cases = {
      {"pointer", first.id, 5, true},
      {"pointer -1, by number", -1, 12, true},
      {"dangling pointer, by number", 5555, 12, true},
      {"pointer -1, no such number", -1, 13, false},
  };
  for (const Case& k : cases) {
    Db()->Execute("Update DocumentPointers set WorkingKey = ?", {k.key});
    QTextDocument d;
    EXPECT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), d, k.seq, "Smith-Jones", "New") >= 0, k.found)
        << k.what;
    if (k.found) {
      EXPECT_EQ(Count("Select WorkingKey from DocumentPointers"), first.id) << k.what;
    }
  }

  EXPECT_TRUE(C::DeleteWorkingDocument(first.id, "btnDelete_MouseUp"));
  EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 0);
  // The pointer row stays, with its key set back to -1.
  EXPECT_EQ(Count("Select WorkingKey from DocumentPointers"), -1);
}

// Most ancestors past the grandparents carry no group: each keeps its own
// document by number, and an old pointer with an empty group serves none.
TEST_F(ConfirmationDataTest, UngroupedAncestorsKeepTheirOwnDocuments) {
  for (const bool oldEmptyPointer : {false, true}) {
    SCOPED_TRACE(oldEmptyPointer ? "file with an empty-group pointer" : "fresh file");
    Db()->Execute("Delete from WorkingDocuments");
    Db()->Execute("Delete from DocumentPointers");
    QTextDocument a;
    ASSERT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), a, 16, "", "Entry Sixteen"), -1);
    SD::Append(a, "Sixteen's notes\n");
    const C::SaveResult sixteen =
        C::SaveWorkingDocument(App().Main().CurrentProfile(), a, -1, 16, "", "Entry Sixteen", "x");
    ASSERT_TRUE(sixteen.ok);
    // Entry 17 has an empty group too, so if empty groups were looked up by pointer, this row
    // would hand it the document of entry 16.
    if (oldEmptyPointer)
      Db()->AddRow("DocumentPointers", DatabaseRow()
                                           .Set("ProfileId", profile)
                                           .Set("GroupName", "")
                                           .Set("WorkingKey", sixteen.id)
                                           .Set("NarrativeKey", -1));

    QTextDocument b;
    EXPECT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), b, 17, "", "Entry Seventeen"), -1);
    EXPECT_EQ(b.toPlainText(), "Entry Seventeen\nWorking Document\n\n");
    SD::Append(b, "Seventeen's notes\n");
    const C::SaveResult seventeen =
        C::SaveWorkingDocument(App().Main().CurrentProfile(), b, -1, 17, "", "Entry Seventeen", "x");
    ASSERT_TRUE(seventeen.ok);
    EXPECT_NE(seventeen.id, sixteen.id);

    for (const auto& [seq, text] : {std::pair{16, "Sixteen's notes"}, std::pair{17, "Seventeen's notes"}}) {
      QTextDocument d;
      EXPECT_EQ(C::LoadWorkingDocument(App().Main().CurrentProfile(), d, seq, "", "x"),
                seq == 16 ? sixteen.id : seventeen.id);
      EXPECT_TRUE(d.toPlainText().contains(text)) << seq;
    }
    EXPECT_EQ(Count("Select count(*) from WorkingDocuments"), 2);
    // No pointer is written for an empty group; an old one stays as it was.
    EXPECT_EQ(Count("Select count(*) from DocumentPointers"), oldEmptyPointer ? 1 : 0);
    if (oldEmptyPointer) EXPECT_EQ(Count("Select WorkingKey from DocumentPointers"), sixteen.id);
  }
}

TEST_F(ConfirmationDataTest, TimelineFromTheEventSummary) {
  struct Case {
    const char* what;
    QVariant summary;
    QString added;
  };
  // The first line of the summary is left out and the others are indented by two tabs. CR LF
  // counts as one break, a lone CR or LF does too, and an empty line in between is kept.
  const std::vector<Case> cases = {
      {"three lines, CR LF", "John Smith\r\nb. 1850 Leeds\r\nd. 1900", "\t\tb. 1850 Leeds\n\t\td. 1900\n"},
      {"lone CR and LF", "John\rb. 1850\nd. 1900", "\t\tb. 1850\n\t\td. 1900\n"},
      {"empty line kept", "John\n\nd. 1900", "\t\t\n\t\td. 1900\n"},
      {"single line", "John", ""},
      {"empty", "", ""},
      {"null", QVariant(), ""},
  };
  for (const Case& k : cases) {
    Db()->Execute("Delete from Ahnentafels");
    Db()->AddRow("Ahnentafels",
                 DatabaseRow().Set("RelativeId", own).Set("Seq", 6).Set("Name", "John").Set("EventSummary", k.summary));
    QString summary;
    // The result tells whether the entry exists, not whether it has a summary: null and empty both
    // return true, and number 7, which is not stored, returns false.
    ASSERT_TRUE(C::EventSummary(App().Main().CurrentProfile(), 6, &summary)) << k.what;
    QTextDocument doc;
    SD::Append(doc, "Doc\n");
    QTextCursor c(&doc);
    C::AddTimeline(c, summary);
    // The heading is written even when there are no events to list.
    EXPECT_EQ(doc.toPlainText(), "Doc\n\nTimeline\n\n" + k.added) << k.what;
    EXPECT_EQ(Styles(doc).section(' ', 0, 3), "L L Cbu L") << k.what;
  }
  QString none;
  EXPECT_FALSE(C::EventSummary(App().Main().CurrentProfile(), 7, &none));
}

}  // namespace
