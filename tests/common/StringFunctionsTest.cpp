/*
 * Checks the letter test, the two character filters, the quote removers and the sorted-list
 * helpers against fixed inputs. The first two run from tables whose texts are UTF-8 and are
 * converted to QString just before the call. Each row names extra characters to let through,
 * beside the letters, digits or blanks the function accepts by itself. The list checks cover both
 * the joined-string form and the form that changes a QStringList in place.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "common/StringFunctions.h"

using namespace StringFunctions;

namespace {

struct AlphaCase {
  const char* text;
  const char* allowed;
  bool expected;
};

TEST(StringFunctionsTest, IsAlphaFollowsTheLetterRanges) {
  // A blank passes without being listed ("MARY ann"), a tab does not. Empty text has no character
  // to object to and passes.
  const AlphaCase cases[] = {
      {"", "", true},          {"Zo\u00eb", "", true},  {"\u0141ukasz", "", true},
      {"O'Brien", "", false},  {"O'Brien", "'", true},  {"a\tb", "", false},
      {"\u00d7", "", true},   // 215 counts as a letter
      {"\u00bf", "", false},  // 191 does not
      {"Mary-Ann", "-", true}, {"Mary-Ann", "", false}, {"MARY ann", "", true},
      {"x", "X", true},  // allowed characters ignore case
  };
  for (const auto& c : cases) {
    EXPECT_EQ(isAlpha(QString::fromUtf8(c.text), QString::fromUtf8(c.allowed)), c.expected) << c.text;
  }
}

struct FilterCase {
  bool alphanumeric;
  const char* text;
  const char* allowed;
  const char* expected;
};

TEST(StringFunctionsTest, FiltersKeepWhatTheyAllowAndTidyBlanks) {
  // Characters are dropped first and blanks tidied afterwards: "a  , b" loses its comma, and the
  // three blanks left shrink to one. Blanks at either end go too. Dropping works by character and
  // not by word, so "3rd" becomes "rd" under the letters filter.
  const FilterCase cases[] = {
      {false, "  Mary-Ann  O'Neil 3rd ", "-", "Mary-Ann ONeil rd"},
      {true, "Kit #A12-34", "-", "Kit A12-34"},
      {true, "Kit #A12-34", "", "Kit A1234"},
      {false, "Anne", "n", "Anne"},
      {false, "a  , b", "- ( ) . _ * < > '", "a b"},
      {false, "(J.) <x> *y_ O'Hara", "- ( ) . _ * < > '", "(J.) <x> *y_ O'Hara"},
      {false, "\u0141ukasz \u017b\u00f3\u0142w", "", "\u0141ukasz \u017b\u00f3\u0142w"},
      {false, "Robert'); DROP TABLE Relatives;--", "'", "Robert' DROP TABLE Relatives"},
      {false, "\t", "", ""},
      {true, "Ann \U0001F600 #2", "", "Ann \U0001F600 2"},  // a pair of surrogates stays whole
      {true, " Ann  Lee 2 ", "", "Ann Lee 2"},              // every character kept: still tidied
      {true, "Ann Lee#", "", "Ann Lee"},                    // the last one goes
  };
  for (const auto& c : cases) {
    const QString text = QString::fromUtf8(c.text);
    const QString allowed = QString::fromUtf8(c.allowed);
    const QString got = c.alphanumeric ? toAlphanumeric(text, allowed) : toAlpha(text, allowed);
    EXPECT_EQ(got, QString::fromUtf8(c.expected)) << c.text;
  }
  // A surrogate without its other half reads as the replacement character,
  // also in a text whose other characters all stay.
  const QString lone = QStringLiteral("Ann ") + QChar(char16_t(0xD83D)) + QStringLiteral(" Lee");
  // The high half is followed by a blank instead of a low half, so it is replaced and not removed.
  EXPECT_EQ(toAlphanumeric(lone, QString()), QStringLiteral("Ann \uFFFD Lee"));
  // Two low halves with no high half before them become one replacement character each.
  EXPECT_EQ(toAlpha(lone + QChar(char16_t(0xDE00)) + QChar(char16_t(0xDE00)), QString()),
            QStringLiteral("Ann \uFFFD Lee\uFFFD\uFFFD"));
}

TEST(StringFunctionsTest, QuoteRemovers) {
  EXPECT_EQ(NoQuote("\"'\"'"), "");
  EXPECT_EQ(NoDoubleQuote("a\"b'c"), "ab'c");
  EXPECT_EQ(NoQuote("a\"b'c"), "abc");
}

TEST(StringFunctionsTest, SortedListsTrimDropEmptiesAndDuplicates) {
  // Pieces are trimmed before they are compared: "c " becomes "c", and the empty piece between the
  // two semicolons disappears.
  EXPECT_EQ(ToSortedListString("b; a;;c ;b", ";"), "a;b;c");
  EXPECT_EQ(ToSortedListString(" ; ;;", ";"), "");
  // Names that differ only in case count as one. Which spelling stays is checked below.
  const QString one = ToSortedListString("Smith;SMITH", ";");
  EXPECT_EQ(one.compare("smith", Qt::CaseInsensitive), 0);
  EXPECT_FALSE(one.contains(';'));

  // Of names equal but for case the first written is kept, in a short list
  // (a relative's surnames) and a long one alike.
  EXPECT_EQ(ToSortedListString("smith;Jones;SMITH;jones;Brown", ";"), "Brown;Jones;smith");
  // "W5" goes in first, followed by w19 down to w0, which makes 21 entries. w5 is a duplicate of
  // W5, so 20 remain and the earlier spelling wins.
  QStringList many{"W5"};
  for (int i = 19; i >= 0; --i) many << QStringLiteral("w%1").arg(i);
  ToSortedList(many);
  EXPECT_EQ(many.size(), 20);
  EXPECT_TRUE(many.contains("W5"));
  EXPECT_FALSE(many.contains("w5"));
  // The order ignores case as well; by plain code order W5 would come before w0.
  EXPECT_TRUE(std::is_sorted(many.begin(), many.end(),
                             [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; }));

  QStringList blanks{" ", ""};
  // The list is sorted in place and the same object is returned, so the caller's own list changes.
  QStringList& same = ToSortedList(blanks);
  EXPECT_EQ(&same, &blanks);
  EXPECT_TRUE(blanks.isEmpty());

  // Repeated numbers are dropped too: two 3s leave one.
  EXPECT_EQ(ToSortedIntegerList({3, 1, 3, 2}), (QList<qint64>{1, 2, 3}));
  EXPECT_TRUE(ToSortedIntegerList({}).isEmpty());
}

}  // namespace
