/*
 * Runs one table of inputs through the line converter and compares each whole result. Despite the
 * function's name, the separator in the results is a tilde, not a tab. A failed row prints its
 * description and the rest still run.
 */
#include <gtest/gtest.h>

#include "common/ConvertToTabDelimitedLine.h"

namespace {

struct SplitCase {
  const char* what;
  QString input;
  QString expected;
};

TEST(LineSplitting, Cases) {
  // How the record ends decides what doubled quotes become: when the input ends with it, "a""",b
  // keeps one quote and gives a"~b; when a line break ends it, "x""y",z loses them all and gives
  // xy~z. A tilde in the input is not escaped, so a~b,c comes out as three fields.
  const SplitCase cases[] = {
      {"quoted comma stays, quotes go", QStringLiteral("\"Smith, John\",42"), QStringLiteral("Smith, John~42")},
      {"empty field between commas", QStringLiteral("a,,b"), QStringLiteral("a~~b")},
      {"trailing comma gives empty last field", QStringLiteral("a,"), QStringLiteral("a~")},
      {"n commas give n + 1 fields", QStringLiteral(",,,"), QStringLiteral("~~~")},
      {"empty line", QString(), QString()},
      {"doubled quote at the end of the line", QStringLiteral("\"say \"\"hi\"\"\""), QStringLiteral("say \"hi\"")},
      {"doubled quote before a comma", QStringLiteral("\"a\"\"\",b"), QStringLiteral("a\"~b")},
      {"quote inside an unquoted field opens a quoted part", QStringLiteral("ab\"c,d\"e,f"),
       QStringLiteral("abc,de~f")},
      {"text after a closing quote joins the field", QStringLiteral("\"abc\"def,g"), QStringLiteral("abcdef~g")},
      {"tab is kept", QStringLiteral("a\tb,c"), QStringLiteral("a\tb~c")},
      {"tilde splits its field", QStringLiteral("a~b,c"), QStringLiteral("a~b~c")},
      {"line break outside quotes ends the record", QStringLiteral("a,b\nc,d"), QStringLiteral("a~b")},
      {"record end removes every quote, doubled ones too", QStringLiteral("\"x\"\"y\",z\r\nmore"),
       QStringLiteral("xy~z")},
      {"line break inside quotes is kept", QStringLiteral("\"a\nb\",c"), QStringLiteral("a\nb~c")},
      {"leading line breaks are skipped", QStringLiteral("\r\n\na,b"), QStringLiteral("a~b")},
      {"only line breaks", QStringLiteral("\r\n"), QString()},
      {"unclosed quote takes the rest of the line", QStringLiteral("a,\"bc,d"), QStringLiteral("a~bc,d")},
      {"non-ASCII letters copied", QStringLiteral("Jos\u00e9,\u00c5sa"), QStringLiteral("Jos\u00e9~\u00c5sa")},
  };
  for (const SplitCase& c : cases) EXPECT_EQ(ImportLines::ConvertToTabDelimitedLine(c.input), c.expected) << c.what;
}

}  // namespace
