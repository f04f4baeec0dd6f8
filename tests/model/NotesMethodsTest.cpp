/*
 * Checks the research note functions and the MRCA path text against a project database by storing
 * rows directly, calling the function and reading the tables back. Two kinds of note are involved:
 * pages in RelativeNotes and the MRCANote column of ProfileToRelative, which a replace run changes
 * together. The helpers Page, Link and Entry write rows without going through the tested
 * functions, so a fault there cannot hide in the setup. Failures come from a lost connection or
 * from triggers that abort a write, and the recorded messages show what the user was told. The
 * MRCA path tests build on the same fixture and add a small ancestor table.
 */
#include <QDateTime>

#include "RelativeTestSupport.h"
#include "core/ProjectDatabase.h"
#include "model/NotesMethods.h"

namespace {

class NotesMethodsTest : public RelativeDbTest {
 protected:
  // Every page made here has the same dates, so it suits tests that do not depend on page order;
  // the strip test uses its own dated helper instead.
  qint64 Page(qint64 relativeId, const QString& text) {
    return Db()->AddRow("RelativeNotes", DatabaseRow()
                                             .Set("RelativeId", relativeId)
                                             .Set("DateCreated", "2024-03-05 14:02:11")
                                             .Set("DateUpdated", "2024-03-05 14:02:11")
                                             .Set("ResearchNotes", text));
  }
  // Stores the link between a profile and a relative with its MRCA note, the second place where
  // ReplaceInAllNotes looks for text.
  qint64 Link(qint64 relativeId, qint64 profileId, const QString& note) {
    return Db()->AddRow("ProfileToRelative",
                        DatabaseRow().Set("ProfileId", profileId).Set("RelativeId", relativeId).Set("MRCANote", note));
  }
  // An unknown year is stored as 0 and not as NULL, and the path prints it that way: Mum, born
  // 1952 with no death year, appears as "1952-0".
  void Entry(qint64 relativeId, qint64 seq, const QString& name, qint64 born = 0, qint64 died = 0,
             const QString& group = QString()) {
    Db()->AddRow("Ahnentafels", DatabaseRow()
                                    .Set("RelativeId", relativeId)
                                    .Set("Seq", seq)
                                    .Set("Name", name)
                                    .Set("BirthYear", born)
                                    .Set("DeathYear", died)
                                    .Set("GroupName", group));
  }
  // Flattens all notes into one string, pages first and MRCA notes after them, both in Id order. A
  // page "Jones" with the two link notes "a Jones" and "Jones b" gives "Jones|a Jones|Jones b", so
  // one comparison also catches a note that was changed by mistake.
  static QString Notes() {
    QStringList all;
    RowSetPtr rs = Db()->Select("Select ResearchNotes from RelativeNotes Order By Id");
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) all << rs->ColumnAt(0).StringValue();
    rs = Db()->Select("Select MRCANote from ProfileToRelative Order By Id");
    for (rs->MoveToFirstRow(); !rs->AfterLastRow(); rs->MoveToNextRow()) all << rs->ColumnAt(0).StringValue();
    return all.join('|');
  }
};

TEST_F(NotesMethodsTest, PagesGoInStripOrderAndTheNewestWrittenOneIsFound) {
  const qint64 r = AddRelativeRow("Ann");
  const qint64 bare = AddRelativeRow("Bo");
  auto dated = [](qint64 relativeId, const QString& created, const QString& text) {
    return Db()->AddRow("RelativeNotes", DatabaseRow()
                                             .Set("RelativeId", relativeId)
                                             .Set("DateCreated", created)
                                             .Set("DateUpdated", created)
                                             .Set("ResearchNotes", text));
  };
  // Stored out of their order: the strip follows the dates.
  const qint64 third = dated(r, "2024-03-01 10:00:00", " \n\t");
  // The March page was stored first and has the lowest Id, so an order by Id would put it at the
  // front; by date it becomes page 3.
  const qint64 first = dated(r, "2024-01-01 10:00:00", "first");
  const qint64 second = dated(r, "2024-02-01 10:00:00", "");
  EXPECT_EQ(NotesMethods::PageCount(r), 3);
  EXPECT_EQ(NotesMethods::PageCount(bare), 0);
  // The search starts at the given page and goes back: page 3 holds white space and page 2 is
  // empty, so both count as unwritten and page 1 is the answer.
  EXPECT_EQ(NotesMethods::NewestWrittenPage(r, 3), 1);
  // With no page at all, the number passed in comes back unchanged.
  EXPECT_EQ(NotesMethods::NewestWrittenPage(bare, 5), 5);

  struct Case {
    qint64 page, id;
    int index;
  };
  // Page numbers count from 1 while Index counts from 0. Numbers outside the range are pulled to
  // the nearest end: 0 shows the first page and 9 the third.
  for (const Case& c :
       {Case{1, first, 0}, Case{2, second, 1}, Case{3, third, 2}, Case{0, first, 0}, Case{9, third, 2}}) {
    const auto shown = NotesMethods::PageAt(r, c.page);
    ASSERT_TRUE(shown) << c.page;
    EXPECT_EQ(shown->Id, c.id) << c.page;
    EXPECT_EQ(shown->Index, c.index) << c.page;
  }
  EXPECT_EQ(NotesMethods::PageAt(r, 1)->Text, "first");
  EXPECT_EQ(NotesMethods::PageAt(r, 1)->Created, "2024-01-01 10:00:00");
  // Pulling a number into range needs at least one page; a relative without pages gets no result.
  EXPECT_FALSE(NotesMethods::PageAt(bare, 1));

  // The newest page now has text, so the search ends where it starts.
  dated(r, "2024-04-01 10:00:00", "late");
  EXPECT_EQ(NotesMethods::NewestWrittenPage(r, 4), 4);

  // A failed count is no count of 0: nothing, so no page is added for it.
  App().isConnected = false;
  EXPECT_FALSE(NotesMethods::PageCount(r));
  App().isConnected = true;
}

TEST_F(NotesMethodsTest, APageIsAddedWrittenOnlyAsTheRelativesOwnAndDeleted) {
  const qint64 r = AddRelativeRow("Ann");
  const qint64 other = AddRelativeRow("Bo");
  const qint64 id = NotesMethods::AddPage(r);
  ASSERT_GT(id, 0);
  // Count returns the number in the first cell, so with this query it reads the owner's Id rather
  // than a number of rows.
  EXPECT_EQ(Count("Select RelativeId from RelativeNotes where Id = ?", {id}), r);
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where Id = ?", {id}), "");
  // A new page gets one time stamp for both date columns. Parsing with the exact pattern matters
  // because the strip is ordered by this text.
  const QString created = Text("Select DateCreated from RelativeNotes where Id = ?", {id});
  EXPECT_TRUE(QDateTime::fromString(created, "yyyy-MM-dd HH:mm:ss").isValid()) << created.toStdString();
  EXPECT_EQ(Text("Select DateUpdated from RelativeNotes where Id = ?", {id}), created);

  EXPECT_TRUE(NotesMethods::SavePage(id, r, "typed"));
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where Id = ?", {id}), "typed");
  // A save must match both the page Id and its relative. A page of someone else and a page that no
  // longer exists both give false and leave the stored text alone.
  EXPECT_FALSE(NotesMethods::SavePage(id, other, "not hers"));
  EXPECT_FALSE(NotesMethods::SavePage(id + 100, r, "gone"));
  EXPECT_EQ(Text("Select ResearchNotes from RelativeNotes where Id = ?", {id}), "typed");
  // Missing the row is no database error, so the two refused saves above showed no message.
  EXPECT_TRUE(messages->shown.empty());

  // The triggers make SQLite abort each write to the table. Updates and inserts need one each,
  // since SavePage and AddPage take different paths.
  Db()->Execute("Create trigger Refuse before update on RelativeNotes begin select raise(abort, 'no'); end");
  Db()->Execute("Create trigger RefuseAdd before insert on RelativeNotes begin select raise(abort, 'no'); end");
  EXPECT_FALSE(NotesMethods::SavePage(id, r, "lost?"));
  EXPECT_EQ(NotesMethods::AddPage(r), -1);
  // One message for each of the two failed calls, unlike the silent refusals earlier.
  ASSERT_EQ(messages->shown.size(), 2u);
  for (const auto& shown : messages->shown)
    EXPECT_TRUE(shown.message.startsWith("Research Notes Database Error: ")) << shown.message.toStdString();

  // The triggers cover updates and inserts but not deletes, so the page can be removed while they
  // are still in place.
  EXPECT_TRUE(NotesMethods::DeletePage(id));
  EXPECT_EQ(Count("Select count(*) from RelativeNotes"), 0);
}

TEST_F(NotesMethodsTest, RemoveBlanksDeletesOnlyTheRelativesWhiteSpacePages) {
  const qint64 r = AddRelativeRow("Ann");
  const qint64 other = AddRelativeRow("Bo");
  Page(r, " \t\r\n ");
  Page(r, "");
  // White space around real text does not make a page blank.
  const qint64 kept = Page(r, "  kept\n");
  Page(other, "   ");
  // A NULL note counts as blank too. It is inserted by plain SQL so that the column holds NULL and
  // not an empty string.
  Db()->Execute("Insert into RelativeNotes (RelativeId, ResearchNotes) values (?, NULL)", {r});
  ASSERT_TRUE(NotesMethods::RemoveBlanks(r));
  EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ?", {r}), 1);
  // The single row left must be the written page; the count alone would also pass if a blank one
  // had survived.
  EXPECT_EQ(Count("Select Id from RelativeNotes where RelativeId = ?", {r}), kept);
  EXPECT_EQ(Count("Select count(*) from RelativeNotes where RelativeId = ?", {other}), 1);
}

TEST_F(NotesMethodsTest, ReplaceCountsChangedNotesIgnoringCase) {
  using R = NotesMethods::ReplaceResult;
  struct Case {
    const char* name;
    QString oldValue, newValue;
    QStringList pages, mrca;  // mrca: the notes of the first and second profile
    R::Outcome outcome;
    // Counts changed notes, not hits: "ab-AB" holds the old value twice but adds 1.
    int count;
    QString after;
  };
  // The new value goes in exactly as typed, whatever the case of the text it replaces. Inserted
  // text is not searched again, so "Smith and smith" becomes "Smithson and Smithson" and not
  // "Smithsonson". Finding nothing is still Replaced, with a count of 0, while an empty old value
  // has its own outcome and touches nothing.
  const Case cases[] = {
      {"other case", "Smith", "Jones", {"smith family"}, {}, R::Replaced, 1, "Jones family"},
      {"page and two profiles",
       "Smith",
       "Jones",
       {"Smith"},
       {"a smith", "SMITH b"},
       R::Replaced,
       3,
       "Jones|a Jones|Jones b"},
      {"twice in one note", "ab", "X", {"ab-AB"}, {}, R::Replaced, 1, "X-X"},
      {"new value holds the old",
       "Smith",
       "Smithson",
       {"Smith and smith"},
       {},
       R::Replaced,
       1,
       "Smithson and Smithson"},
      {"not found", "zzz", "y", {"Smith"}, {"Smith"}, R::Replaced, 0, "Smith|Smith"},
      {"quotes and SQL stored as typed",
       "O'Neil",
       "x'; drop table Relatives; --",
       {"O'NEIL"},
       {},
       R::Replaced,
       1,
       "x'; drop table Relatives; --"},
      {"empty old value refused", "", "Q", {"ab"}, {"cd"}, R::EmptyOldValue, 0, "ab|cd"},
  };
  // Two MRCA notes for one relative need two profiles, as each link row joins one profile to one
  // relative.
  const qint64 second = AddProfile("Second", "SE", AddRelativeRow("Second Person"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The replace covers the notes of all relatives and Notes() reads every row, so anything left
    // from the previous case would change both the count and the text.
    Db()->Execute("Delete from RelativeNotes");
    Db()->Execute("Delete from ProfileToRelative");
    const qint64 r = AddRelativeRow("Relative");
    for (const QString& p : c.pages) Page(r, p);
    for (qsizetype i = 0; i < c.mrca.size(); ++i) Link(r, i == 0 ? profile : second, c.mrca[i]);
    const R result = NotesMethods::ReplaceInAllNotes(c.oldValue, c.newValue);
    EXPECT_EQ(result.outcome, c.outcome);
    EXPECT_EQ(result.count, c.count);
    EXPECT_EQ(Notes(), c.after);
  }
  // Neither an empty old value nor a search without hits shows a message; the caller learns of
  // them from the result.
  EXPECT_TRUE(messages->Texts().isEmpty());
}

// With no profile and no relative stored, the outcome is NoRelatives, which a caller can tell
// apart from a run that found no match.
TEST_F(NotesMethodsTest, ReplaceWithoutRelativesFindsNone) {
  Db()->Execute("Delete from Profiles");
  Db()->Execute("Delete from Relatives");
  EXPECT_EQ(NotesMethods::ReplaceInAllNotes("a", "b").outcome, NotesMethods::ReplaceResult::NoRelatives);
}

TEST_F(NotesMethodsTest, AnErrorMidRunLeavesEveryNoteAsBefore) {
  const qint64 r = AddRelativeRow("Relative");
  Page(r, "smith one");
  Page(r, "smith two");
  Link(r, profile, "smith three");
  // The pages are written first; the MRCA note's update then fails.
  ASSERT_TRUE(Db()->Execute(
      "Create Trigger NoMRCA before update on ProfileToRelative begin select raise(abort, 'injected'); end"));
  const auto result = NotesMethods::ReplaceInAllNotes("smith", "Jones");
  EXPECT_EQ(result.outcome, NotesMethods::ReplaceResult::Failed);
  // Both pages had already been rewritten when the link update failed, so their old text shows
  // that the whole run is one transaction that was rolled back.
  EXPECT_EQ(Notes(), "smith one|smith two|smith three");
  ASSERT_EQ(messages->Texts().size(), 1);
  EXPECT_TRUE(messages->Texts()[0].startsWith("NotesReplace/btnGo/Pressed Database Error: "))
      << messages->Texts()[0].toStdString();
  // A depth above 0 would mean the failed run left its transaction open, and later writes would
  // fall into it.
  EXPECT_EQ(Db()->TransactionDepth(), 0);
}

// ------------------------------------------------------------- MRCA path

class MRCAPathTest : public NotesMethodsTest {
 protected:
  // The base set-up has to come first, because the rows need the open project. Entries use
  // Ahnentafel numbers: the father of n is 2n, the mother 2n + 1 and the child n / 2 rounded down.
  // Thus 12 and 13 are the parents of 6, and 24 and 25 those of 12.
  void SetUp() override {
    NotesMethodsTest::SetUp();
    r = AddRelativeRow("Rel");
    Entry(r, 1, "Rel Self", 1980, 0);
    Entry(r, 2, "Dad", 1950, 2010);
    Entry(r, 3, "Mum", 1952, 0);
    Entry(r, 6, "Gramps", 1920, 1990);
    Entry(r, 7, "Gran", 1922, 1999);
    // The group name sits on the child of the shared couple, not on the couple: entry 12 carries
    // it, and its parents 24 and 25 are Karl Berg and Lena Holt.
    Entry(r, 12, "Child", 1890, 1960, "Berg-Holt");
    Entry(r, 13, "Wife", 1892, 1970);
    Entry(r, 24, "Karl Berg", 1860, 1930);
    Entry(r, 25, "Lena Holt", 1862, 1940);
  }
  // The couple's text is handed in and appears in the heading as given; it is not looked up from
  // the entries.
  QString Path(const QString& group, const QString& couple = "Karl Berg m. Lena Holt thru Child") const {
    return NotesText::MRCAPath(r, group, r, couple, "Rel Name");
  }
  // The heading is printed even when no path follows it, so the cases without a path expect
  // exactly this text.
  static QString Head(const QString& couple) {
    return "\n\tMRCA Path for Rel Name\n\t" + QString(58, '-') + "\n\t" + couple + "\n";
  }
  qint64 r = -1;
};

// The walk halves the number at each step: 12, 6, 3, and it stops before 1, the relative. A spouse
// is the neighbour in the pair, 13 for 12 and 7 for 6, but 2 for the odd number 3. Years are shown
// for the person on the path and not for the spouse.
TEST_F(MRCAPathTest, ThePathRunsFromTheGroupsEntryDownToTheParent) {
  EXPECT_EQ(Path("Berg-Holt"), Head("Karl Berg m. Lena Holt thru Child") +
                                   "\tChild (1890-1960) m. Wife\n"
                                   "\tGramps (1920-1990) m. Gran\n"
                                   "\tMum (1952-0) m. Dad\n"
                                   "\n");
}

TEST_F(MRCAPathTest, OddAhnentafels) {
  Db()->Execute("Update Ahnentafels set GroupName = 'Self-Group' where RelativeId = ? and Seq = 1", {r});
  Db()->Execute("Update Ahnentafels set GroupName = 'Dad-Group' where RelativeId = ? and Seq = 2", {r});
  struct Case {
    const char* name;
    QString group, couple, expected;
  };
  // The group is matched without regard to case. Entry 1 is printed when it carries the group
  // itself, with no spouse and with the space after the years left in place. An unknown group
  // gives the heading alone, without the blank line that closes a path.
  const Case cases[] = {
      {"lower-case match only", "berg-holt", "c",
       Head("c") + "\tChild (1890-1960) m. Wife\n\tGramps (1920-1990) m. Gran\n\tMum (1952-0) m. Dad\n\n"},
      {"the relative's own entry", "Self-Group", "", Head("") + "\tRel Self (1980-0) \n\n"},
      {"a parent", "Dad-Group", "", Head("") + "\tDad (1950-2010) m. Mum\n\n"},
      {"unknown group", "Nobody-None", "", Head("")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Path(c.group, c.couple), c.expected);
  }
}

TEST_F(MRCAPathTest, AMissingSpouseOrGenerationShortensThePath) {
  // Without 13 the line for 12 loses its " m." part. Without 6 the walk ends there, although entry
  // 3 further down still exists.
  Db()->Execute("Delete from Ahnentafels where RelativeId = ? and Seq in (6, 13)", {r});
  EXPECT_EQ(Path("Berg-Holt", "x"), Head("x") + "\tChild (1890-1960) \n\n");
  // A relative with no entries gives the same result as an unknown group.
  const qint64 bare = AddRelativeRow("No Tree");
  EXPECT_EQ(NotesText::MRCAPath(bare, "Berg-Holt", bare, "", "Rel Name"), Head(""));
}

}  // namespace
