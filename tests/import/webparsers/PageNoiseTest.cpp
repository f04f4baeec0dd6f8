// Every copied page of tests/fixtures/webpages read again with the noise
// real copies carry (blank lines between lines, non-breaking spaces, other
// line ends, lines of only white space) must give exactly the rows, records
// and stores of the clean copy.

#include <QRegularExpression>
#include <functional>

#include "WebPasteSupport.h"
#include "core/ProjectDatabase.h"
#include "model/Match.h"

using namespace webpaste_test;

namespace {
// Each fixture page is pasted once clean and once under every entry of kNoise, and the written-out
// outcomes must be equal. Outcome does one paste on a new page inside a transaction, turns rows,
// records, messages and table counts into text through the Describe functions, and rolls back.
// Every run therefore starts from the database that SetUp prepared, and the runs can be compared
// in any order. A second test checks that a truncated page is still refused under the same noise.
constexpr qint64 kFT = 2;
constexpr qint64 kGM = 3;
constexpr qint64 kMH = 6;

// 17 significant digits tell any two different doubles apart, so a value that differs in its last
// bit fails the comparison instead of being rounded away.
QString Num(double v) { return QString::number(v, 'g', 17); }

// Empty fields keep their place between the bars, so a value that moves to another field changes
// the text.
QString Describe(const Relative& r) {
  return QStringList{r.RelativeName,
                     r.PrimaryKey,
                     r.Side,
                     Num(r.TotalCMS),
                     QString::number(r.TotalSegments),
                     Num(r.LargestSegment),
                     r.MRCANote,
                     r.Hint ? "hint" : ""}
      .join('|');
}

QString Describe(const Match& m) {
  QStringList parts = {m.MatchId1,
                       m.MatchId2,
                       QString::number(m.RelativeId1),
                       QString::number(m.RelativeId2),
                       QString::number(m.Chr),
                       Num(m.StartPoint),
                       Num(m.EndPoint),
                       Num(m.cMS),
                       QString::number(m.SNPs),
                       QString::number(m.NumSegments),
                       m.ProfileSide,
                       m.ImportNote};
  // A match without relative data leaves this part out, so its text also differs from one whose
  // data is merely empty.
  if (m.RelativeData) parts << "data " + Describe(*m.RelativeData);
  return parts.join('|');
}

// The function takes its text by value, so the clean copy stays intact for the next entry; what
// names the noise in a failure.
struct Noise {
  const char* what;
  std::function<QString(QString)> apply;
};

// "a\r\nb" becomes "a\r\n\r\nb". Like the other line noises, it looks for CR LF and does nothing
// to text with other line ends.
QString BlankLines(QString t) { return t.replace("\r\n", "\r\n\r\n"); }
// Replaces every blank, also those inside names and between a number and its unit.
QString NoBreakSpaces(QString t) { return t.replace(QChar(' '), QChar(0x00A0)); }
QString BareLineFeeds(QString t) { return t.replace("\r\n", "\n"); }
QString TabLines(QString t) { return t.replace("\r\n", "\r\n\t \r\n"); }

// In the last entry the order counts, innermost first: BareLineFeeds must come last because
// BlankLines and TabLines search for CR LF, and NoBreakSpaces comes before TabLines so that the
// added lines keep an ordinary blank.
const Noise kNoise[] = {
    {"a blank line between lines", BlankLines},
    {"non-breaking spaces for blanks", NoBreakSpaces},
    {"narrow non-breaking spaces for blanks", [](QString t) { return t.replace(QChar(' '), QChar(0x202F)); }},
    {"bare LF line ends", BareLineFeeds},
    {"CR CR LF line ends", [](QString t) { return t.replace("\r\n", "\r\r\n"); }},
    {"lines of a tab and a blank between lines", TabLines},
    {"all of them at once", [](QString t) { return BareLineFeeds(TabLines(NoBreakSpaces(BlankLines(t)))); }},
};
}  // namespace

class PageNoiseTest : public WebPasteTest {
 protected:
  // Runs before each test, outside the transaction of Outcome, so these relatives and keys survive
  // every rollback.
  void SetUp() override {
    WebPasteTest::SetUp();
    // What the fixture pages need known: the profile's keys at each source
    // and the relatives whose lists or tables were copied.
    AddKey(own, "OWNFTKEY0000000000000000", kFT);
    AddKey(own, "D-AAAAAAAA-1111-4111-8111-000000000001", kMH);
    const qint64 jane = AddRelative("Jane Smith", kFT);
    AddKey(jane, "A1B2C3D4E5F6A7B8C9D0E1F2", kFT);
    const qint64 ann = AddRelative("Ann Example", k23);
    AddKey(ann, "a1a1a1a1a1a1a1a1", k23);
    const qint64 first = AddRelative("First Match", kMH);
    AddKey(first, "D-BBBBBBBB-2222-4222-8222-000000000001", kMH);
    const qint64 merged = AddRelative("Merged Into", kMH);
    // A secondary key, so that the shared-match page also goes through its merged-relative branch
    // under noise.
    AddKey(merged, "D-BBBBBBBB-2222-4222-8222-000000000003", kMH, false);
  }

  // One paste on the project as it is, everything it shows, keeps and
  // stores written out; its writes are rolled back.
  QStringList Outcome(qint64 source, int dataType, const ClipboardData& clip) {
    // Some pastes store relatives as they read. Without the rollback the second run would find
    // them known and show an empty status where the first showed "New".
    Db()->Begin();
    // A new page for each run, so no list, key or flag is carried over from the run before.
    WebPaste fresh;
    fresh.SourceId = source;
    fresh.PasteProfile = App().Main().CurrentProfile();
    // The message list and the status belong to the test fixture, not to the new page, and need
    // clearing by hand.
    messages->shown.clear();
    hooks.status.clear();
    fresh.Paste(dataType, clip);
    QStringList out;
    for (const auto& r : fresh.DataRows)
      out << "row " + r.Cells.join('|') + " #" + QString::number(r.Tag) + " " + r.Tip0 + "|" + r.Tip1;
    for (const auto& r : fresh.SegmentRows) out << "segment " + r.Cells.join('|') + " #" + QString::number(r.Tag);
    for (const auto& r : fresh.Relatives) out << "relative " + Describe(*r);
    for (const auto& m : fresh.ICWs) out << "icw " + Describe(*m);
    for (const auto& m : fresh.myICWs) out << "my " + Describe(*m);
    out << "keys " + fresh.pKey + "|" + fresh.rKey + "|" + fresh.rKey4ICW;
    out << "messages " + messages->Texts().join('|') << "status " + hooks.status;
    // Counted before the rollback, while the rows written by this paste can still be seen.
    out << "stored " + QString::number(Count("Select count(*) from Relatives")) + " " +
               QString::number(Count("Select count(*) from MatchKeys")) + " " +
               QString::number(Count("Select count(*) from ProfileToRelative"));
    Db()->Rollback();
    return out;
  }
};

TEST_F(PageNoiseTest, EveryFixtureReadsTheSameUnderEveryNoise) {
  const struct {
    const char* stem;
    qint64 source;
    int dataType;
  } pages[] = {
      {"23andme-relatives", k23, 1}, {"23andme-shared", k23, 2},    {"ancestry-list", kAn, 1},
      {"ancestry-shared", kAn, 2},   {"ftdna-list", kFT, 1},        {"ftdna-icw", kFT, 2},
      {"ftdna-segments", kFT, 3},    {"gedmatch-many", kGM, 2},     {"gedmatch-one", kGM, 3},
      {"myheritage-list", kMH, 1},   {"myheritage-shared", kMH, 2}, {"myheritage-segments", kMH, 3},
  };
  for (const auto& p : pages) {
    const ClipboardData clean = Page(p.stem);
    // Stops the test if a page came without html, since two equally failed pastes would compare as
    // equal.
    ASSERT_TRUE(clean.HasHtml) << p.stem;
    const QStringList expected = Outcome(p.source, p.dataType, clean);
    // The clean copy itself reads: rows and no message.
    EXPECT_TRUE(expected.first().startsWith("row ") || expected.first().startsWith("segment ")) << p.stem;
    // contains() matches whole entries, so "messages " with nothing behind it means that no box
    // was shown.
    EXPECT_TRUE(expected.contains("messages ")) << p.stem << ": " << expected.join("\n").toStdString();
    for (const Noise& n : kNoise) {
      // Only the text gets the noise; the html with its links and keys stays as copied.
      ClipboardData noisy = clean;
      noisy.Text = n.apply(clean.Text);
      EXPECT_EQ(Outcome(p.source, p.dataType, noisy), expected) << p.stem << " with " << n.what;
    }
  }
}

TEST_F(PageNoiseTest, APageCutShortIsRefusedUnderNoise) {
  // A match list ending at its "Shared DNA" label: the noise does not turn
  // it into a row.
  const QString html =
      "Version:0.9\r\nSourceURL:https://www.familytreedna.com/my/matches\r\n"
      "<a href=\"/profile?ekit=A1B2C3D4E5F6A7B8C9D0E1F2&p=1\">Jane</a>";
  const ClipboardData cut = Clip(html, {"Matches", "Jane", "Shared DNA"});
  for (const Noise& n : kNoise) {
    ClipboardData noisy = cut;
    noisy.Text = n.apply(cut.Text);
    const QStringList outcome = Outcome(kFT, 1, noisy);
    // The failure's own box comes first (the dispatch's report follows).
    EXPECT_TRUE(outcome.filter(QRegularExpression("^messages "))
                    .value(0)
                    .startsWith("messages " + WebPaste::ErrMsgText("Invalid clipboard data", "")))
        << n.what << ": " << outcome.join("\n").toStdString();
    // first() is valid even with no rows, because Outcome always adds its keys, messages, status
    // and counts.
    EXPECT_FALSE(outcome.first().startsWith("row ")) << n.what;
  }
}
