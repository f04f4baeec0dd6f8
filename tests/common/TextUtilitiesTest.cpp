/*
 * Checks small text, number, date and name routines, largely from tables of input and expected
 * result. Some routines read settings from the shared App() object, and the local time follows the
 * TZ variable of the process. The tests that touch these put the old value back or switch the
 * setting off at the end, so that later tests in the same process do not inherit it. Where the
 * result is random or depends on the clock, its shape or a range is checked instead of a fixed
 * text.
 */
#include <gtest/gtest.h>

#include <QThread>

#include <QRegularExpression>

#include "TestSupport.h"
#include "common/TextUtilities.h"
#include "core/App.h"

using namespace Utilities;

namespace {

// Holds the ReplaceData option for the length of a test and puts it back on destruction, also when
// an ASSERT leaves the test early. If there were no options yet, it creates them and leaves them
// in place. The options must still exist when it is destroyed.
class OptionsGuard {
 public:
  OptionsGuard() {
    if (!App().Options) App().Options = std::make_unique<UserOptions>();
    saved_ = App().Options->ReplaceData;
  }
  ~OptionsGuard() { App().Options->ReplaceData = saved_; }

 private:
  bool saved_;
};

TEST(TextUtilitiesTest, QuotingAndCSVFields) {
  EXPECT_EQ(DoubleQuote(""), "\"\"");
  EXPECT_EQ(DoubleQuote("a\"b"), "\"a\"\"b\"");
  // The flag marks the last field of a row: without it a comma follows the closing quote.
  EXPECT_EQ(toCSV("x", false), "\"x\",");
  EXPECT_EQ(toCSV("x", true), "\"x\"");
  // A carriage return with its line feed becomes one semicolon. In the reverse order the two are
  // no pair and give one each.
  EXPECT_EQ(toCSV("a\r\nb", true), "\"a;b\"");
  EXPECT_EQ(toCSV("a\n\rb", true), "\"a;;b\"");
  EXPECT_EQ(toCSV("say \"hi\"", false), "\"say \"\"hi\"\"\",");
}

TEST(TextUtilitiesTest, SmallTextRoutines) {
  EXPECT_EQ(PadLeft("abc", 5), "  abc");
  // Both pads also cut to the width: PadLeft keeps the end of the text, PadRight the beginning.
  EXPECT_EQ(PadLeft("abc", 2), "bc");
  EXPECT_EQ(PadLeft("abc", 0), "");
  EXPECT_EQ(PadRight("abc", 2), "ab");
  EXPECT_EQ(PadRight("abc", 5), "abc  ");
  EXPECT_EQ(RemoveDoubleSpaces("  a   b  "), "a b");
  EXPECT_TRUE(StartsWith("Smithson", "smith"));
  EXPECT_FALSE(StartsWith("Sm", "Smi"));
  EXPECT_TRUE(StartsWith("x", ""));
  EXPECT_TRUE(Contains("Mary-Ann", "ANN"));
  // In C++ -3 % 2 is -1, so a comparison with 1 would miss negative odd numbers.
  EXPECT_TRUE(isOdd(-3));
  EXPECT_TRUE(isEven(0));
  for (const char* t : {"TRUE", "True", "true"}) EXPECT_TRUE(StringToBoolean(t)) << t;
  // The whole text must be the word, in whatever case; a blank after it already makes it false.
  for (const char* t : {"1", "yes", "True ", ""}) EXPECT_FALSE(StringToBoolean(t)) << t;
}

TEST(TextUtilitiesTest, LeadingNumbers) {
  EXPECT_EQ(toInt("12.9"), 12);
  // The fraction is cut off towards zero, not rounded down to -4.
  EXPECT_EQ(toInt("-3.7"), -3);
  EXPECT_EQ(toInt("abc"), 0);
  EXPECT_EQ(toInt("7 cM"), 7);
  // A number too large for 64 bits stops at the highest value instead of wrapping round.
  EXPECT_EQ(toInt("99999999999999999999999"), std::numeric_limits<qint64>::max());
  EXPECT_DOUBLE_EQ(toNumber("6.9cM"), 6.9);
  EXPECT_DOUBLE_EQ(toNumber("n/a"), 0.0);
  EXPECT_DOUBLE_EQ(toNumber("-"), 0.0);
  // Exact values, short and long texts alike (the long ones take another reader).
  const QString longDigits = "1" + QString(300, '0');
  const QString tiny = "0." + QString(400, '0') + "1";
  // Reading stops at the first character that is not part of a plain decimal, so "1e5" is 1 and
  // not 100000. 9007199254740993 is 2^53 + 1, which a double cannot hold, and it rounds to 2^53.
  // Too large a number gives 0, not infinity.
  const struct {
    QString text;
    double value;
  } exact[] = {{"0.1", 0.1},
               {"+5", 5.0},
               {"-.5", -0.5},
               {"5.", 5.0},
               {"1e5", 1.0},
               {" 15649999 ", 15649999.0},
               {"1234567890.123456789", 1234567890.123456789},
               {"9007199254740993", 9007199254740992.0},
               {"0.30000000000000000000000000000000000000001", 0.3},
               {longDigits, 1e300},
               {"1" + QString(400, '0'), 0.0},  // too large for a double
               {tiny, 0.0},
               {"-0", -0.0}};
  // EXPECT_EQ asks for the very same double, without the tolerance of EXPECT_DOUBLE_EQ. It treats
  // -0.0 and 0.0 as equal, so the sign of "-0" is not tested.
  for (const auto& c : exact) EXPECT_EQ(toNumber(c.text), c.value) << c.text.toStdString();
}

TEST(TextUtilitiesTest, DatesInBothOrders) {
  EXPECT_EQ(ToYYYYMMDD(""), "");
  // With the year first, just the separators change and nothing is padded. With the year last, the
  // parts are reordered and padded to two digits. A two-digit year leaves the text as it was.
  EXPECT_EQ(ToYYYYMMDD("2021-3-4"), "2021/3/4");
  EXPECT_EQ(ToYYYYMMDD("3-4-2021"), "2021/03/04");
  EXPECT_EQ(ToYYYYMMDD("12/25/1999"), "1999/12/25");
  EXPECT_EQ(ToYYYYMMDD("2021-03-04"), "2021/03/04");
  EXPECT_EQ(ToYYYYMMDD("3/4/21"), "3/4/21");

  // The year is the first group of four digits, wherever it stands; "0000" is passed over and
  // three digits are not enough.
  EXPECT_EQ(ToYear("ABT 1850"), "1850");
  EXPECT_EQ(ToYear("12 MAR 1850"), "1850");
  EXPECT_EQ(ToYear("1850-1900"), "1850");
  EXPECT_EQ(ToYear("0000/1850"), "1850");
  EXPECT_EQ(ToYear("about 185"), "");

  const QRegularExpression mmddyyyy("^\\d\\d/\\d\\d/\\d{4}$");
  EXPECT_TRUE(mmddyyyy.match(toMMDDYYYY()).hasMatch()) << toMMDDYYYY().toStdString();
}

TEST(TextUtilitiesTest, LocalNowFollowsTheZoneIncludingAChangeOfZone) {
  const QByteArray saved = qgetenv("TZ");
  // An unset variable and an empty one read alike through qgetenv, so whether it was set is
  // remembered separately.
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  for (const char* zone : {"XST-05:30", "YST+03"}) {
    qputenv("TZ", zone);
    // The offset is looked up again when the second changes.
    QThread::msleep(1100);
    // Taken before LocalNow, so the difference below cannot be negative unless LocalNow is behind.
    const QDateTime before = QDateTime::currentDateTime();
    const QDateTime now = LocalNow();
    EXPECT_EQ(now.offsetFromUtc(), before.offsetFromUtc()) << zone;
    // POSIX zone texts count westwards, so "-05:30" lies east of UTC: 5.5 * 3600 = 19800 seconds.
    // "+03" lies west and gives -10800.
    EXPECT_EQ(now.offsetFromUtc(), QByteArray(zone) == "XST-05:30" ? 19800 : -10800) << zone;
    EXPECT_GE(before.msecsTo(now), 0) << zone;
    EXPECT_LT(before.msecsTo(now), 1000) << zone;
    // The same wall-clock text as the library's local time of that instant.
    const char* format = "yyyy-MM-dd HH:mm:ss.zzz";
    // The library's time is moved on to LocalNow's instant first, so that both texts describe the
    // same millisecond.
    EXPECT_EQ(now.toString(format), before.addMSecs(before.msecsTo(now)).toString(format)) << zone;
  }
  if (hadZone) qputenv("TZ", saved);
  else qunsetenv("TZ");
}

TEST(TextUtilitiesTest, DaysApartCountsWholeDaysAndRefusesUnusableDates) {
  // The reference is at 15:00, yet its own date counts as 0 days apart and 4 March as a full 10:
  // the time of day plays no part.
  const QDateTime ref(QDate(2021, 3, 14), QTime(15, 0));
  EXPECT_EQ(DaysApart("2021-03-04", ref), 10);
  EXPECT_EQ(DaysApart("03/04/2021", ref), 10);
  EXPECT_EQ(DaysApart("2021/03/24", ref), 10);  // never negative
  EXPECT_EQ(DaysApart("03/14/2021", ref), 0);
  // 99999 stands for a date that cannot be used, including days that do not exist such as 31
  // February. An invalid reference date gives the same.
  for (const char* bad : {"3/4/21", "", "2021/03", "March 4, 2021", "02/31/2021", "13/01/2021"}) {
    EXPECT_EQ(DaysApart(bad, ref), 99999) << bad;
  }
  EXPECT_EQ(DaysApart("2021-03-04", QDateTime()), 99999);
}

TEST(TextUtilitiesTest, UpdateValueIfEmptyFillsAndReplacesOnlyWhenBothAllow) {
  OptionsGuard guard;
  struct Case {
    bool option;
    const char* current;
    const char* incoming;
    bool allow;
    const char* expected;
  };
  // A filled value is replaced when both the option and the argument allow it; an empty one is
  // filled regardless. An empty incoming value does not erase anything. Double quotes are taken
  // out of the result, even when the current value stays.
  const Case cases[] = {
      {false, "Smith", "Smyth", true, "Smith"}, {true, "Smith", "Smyth", false, "Smith"},
      {true, "Smith", "Smyth", true, "Smyth"},  {false, "", "Smyth", false, "Smyth"},
      {true, "", "Smyth", true, "Smyth"},       {true, "Smith", "", true, "Smith"},
      {false, "Sm\"ith", "", true, "Smith"},    {false, "", "\"Smyth\"", true, "Smyth"},
  };
  for (const auto& c : cases) {
    App().Options->ReplaceData = c.option;
    EXPECT_EQ(UpdateValueIfEmpty(c.current, c.incoming, c.allow), c.expected)
        << c.option << " " << c.current << " " << c.incoming << " " << c.allow;
  }
}

TEST(TextUtilitiesTest, NameRoutines) {
  EXPECT_EQ(ToFirstName(""), "");
  // An address is replaced as a whole, so no part of it shows up as a name.
  EXPECT_EQ(ToFirstName("ann@example.org"), "Private email");
  EXPECT_EQ(ToFirstName("Ann"), "Ann");
  EXPECT_EQ(ToFirstName("Smith, John"), "Smith");
  EXPECT_EQ(ToFirstName("- John Smith"), "John");
  EXPECT_EQ(ToFirstName(" John"), "");

  EXPECT_EQ(ToInitialsLastName("John Henry Smith"), "J H Smith");
  EXPECT_EQ(ToInitialsLastName("mary ann jones"), "m a jones");
  // Two blanks in a row do not produce an empty initial.
  EXPECT_EQ(ToInitialsLastName("John  Smith"), "J Smith");
  EXPECT_EQ(ToInitialsLastName("John Smith "), "J S");
  EXPECT_EQ(ToInitialsLastName("Smith"), "Smith");
  EXPECT_EQ(ToInitialsLastName(""), "");

  // Plain ASCII and other text give words alike: blanks kept, the first
  // letter up, the rest down, whatever the script.
  const struct {
    const char* in;
    const char* out;
  } titled[] = {{"mARY ann-LEE", "Mary Ann-lee"}, {"  two  BLANKS ", "  Two  Blanks "},
                {"1st o'NEIL", "1st O'neil"},     {"", ""},
                {"émile ZOLA", "Émile Zola"},     {"ÅSA öberg", "Åsa Öberg"}};
  // Blanks alone separate words: the letter after a hyphen or an apostrophe goes down, as in
  // "Ann-lee" and "O'neil".
  for (const auto& t : titled) EXPECT_EQ(ToTitleCase(QString::fromUtf8(t.in)), QString::fromUtf8(t.out)) << t.in;
}

TEST(TextUtilitiesTest, PrivatizedNames) {
  // With the switch off, a name comes back unchanged, blanks included.
  App().Privatize = false;
  for (const char* n : {"John Smith", "", "   "}) EXPECT_EQ(ToPrivatizedName(n), n);

  App().Privatize = true;
  App().UseInitialsLastName = true;
  EXPECT_EQ(ToPrivatizedName("John Henry Smith"), "J H Smith");
  EXPECT_EQ(ToPrivatizedName("Smith"), "Smith");

  App().UseInitialsLastName = false;
  // Each letter is replaced by one of its own kind: "John" is consonant, vowel, consonant,
  // consonant, and the pattern asks for the same. Word lengths and the blank between the words
  // stay.
  const QRegularExpression johnSmith(
      "^[B-DF-HJ-NP-TV-Z][aeiou][b-df-hj-np-tv-z]{2} [B-DF-HJ-NP-TV-Z][b-df-hj-np-tv-z][aeiou][b-df-hj-np-tv-z]{2}$");
  for (int i = 0; i < 20; ++i) {
    const QString p = ToPrivatizedName("John Smith");
    EXPECT_TRUE(johnSmith.match(p).hasMatch()) << p.toStdString();
  }
  const QString oneil = ToPrivatizedName("O'Neil");
  // The apostrophe is replaced by a letter as well, so the length stays 6 and the inner capital N
  // comes out small.
  EXPECT_EQ(oneil.size(), 6);
  EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{5}$").match(oneil).hasMatch()) << oneil.toStdString();
  // Digits count as consonants, and the first character of each word is a capital: "12" becomes
  // two consonants.
  EXPECT_TRUE(QRegularExpression("^[A-Z][a-z]{2} [B-DF-HJ-NP-TV-Z][b-df-hj-np-tv-z]$")
                  .match(ToPrivatizedName("Kit 12"))
                  .hasMatch());
  EXPECT_EQ(ToPrivatizedName(""), "");
  EXPECT_EQ(ToPrivatizedName("  "), "  ");
  // Reduces a name to its vowel and consonant pattern, so that two made-up names can be compared
  // by shape: "ANNA" gives "vccv".
  auto pattern = [](const QString& s) {
    QString p;
    for (QChar c : s) p += QStringLiteral("aeiou").contains(c.toLower()) ? 'v' : 'c';
    return p;
  };
  EXPECT_EQ(pattern(ToPrivatizedName("ANNA")), pattern(ToPrivatizedName("anna")));
  EXPECT_EQ(pattern(ToPrivatizedName("ANNA")), "vccv");
  // The switch is shared by the whole process, so it is turned off again for the tests that
  // follow.
  App().Privatize = false;
}

}  // namespace
