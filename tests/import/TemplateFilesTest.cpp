/*
 * Checks how template records are turned into text, saved and read through file dialogs, and how
 * one sample input line is prepared and spread over grid rows. Sample() supplies the record for
 * the format test, which compares the joined text and then splits it again. The dialog test drives
 * the application through recorders whose paths stand for the user's choice, so an unset path acts
 * as a cancelled dialog. The last two tests run small tables of inputs against expected results.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ImportTestSupport.h"
#include "TestProject.h"
#include "TestSupport.h"
#include "core/TextFiles.h"
#include "import/TemplateFiles.h"
#include "import/TemplateTestLine.h"

namespace {

TemplateFiles::FileRecord Sample() {
  TemplateFiles::FileRecord r;
  r.Provider = QStringLiteral("Mine");
  r.SourceCode = QStringLiteral("3");
  r.SourceName = QStringLiteral("FTDNA");
  r.Description = QStringLiteral("2: Tier ~1");
  r.InputType = QStringLiteral(".csv");
  r.DataType = QStringLiteral("ICWs");
  // Three kinds of line end in one text: CR LF, LF and CR. Each becomes one "~" in the file, CR LF
  // included, so four lines give three "~".
  r.Instructions = QStringLiteral("one\r\ntwo\nthree\rfour");
  r.ProfileLocation = QStringLiteral("Not Applicable");
  r.ColumnMap = QStringLiteral("8:1;9:2");
  r.HasHeaderRow = true;
  return r;
}

TEST(TemplateFileFormat, TenFieldsNineFieldsAndCodeLine) {
  const auto r = Sample();
  EXPECT_EQ(TemplateFiles::FileText(r),
            "Mine|3|FTDNA|2: Tier ~1|.csv|ICWs|one~two~three~four|Not Applicable|8:1;9:2|True");
  // The nine-field form leaves out only the source code "3"; the other fields keep their order.
  EXPECT_EQ(TemplateFiles::NineFieldRecord(r),
            "Mine|FTDNA|2: Tier ~1|.csv|ICWs|one~two~three~four|Not Applicable|8:1;9:2|True");
  EXPECT_EQ(TemplateFiles::CodeLine(r), "BuiltinTemplates.AddRow(\"" + TemplateFiles::NineFieldRecord(r) + "\")");

  const auto fields = TemplateFiles::SplitFields(TemplateFiles::FileText(r));
  ASSERT_TRUE(fields.has_value());
  // Index 6 is the instructions field. The kind of line end is not kept: all three come back as
  // LF.
  EXPECT_EQ(TemplateFiles::InstructionsFromFile((*fields)[6]), "one\ntwo\nthree\nfour");
  EXPECT_EQ((*fields)[3], "2: Tier ~1");  // a "~" outside the instructions stays

  auto piped = r;
  // The field separator is not escaped, so this text splits into eleven fields instead of ten and
  // the whole record is refused.
  piped.Instructions = QStringLiteral("a | b");
  EXPECT_FALSE(TemplateFiles::SplitFields(TemplateFiles::FileText(piped)).has_value());
  EXPECT_FALSE(TemplateFiles::SplitFields(QString()).has_value());
}

TEST(TemplateFileFormat, SuggestedNameAndSourceCode) {
  // The colon becomes " - " and the blank after it stays, hence the two blanks before "Tier".
  EXPECT_EQ(TemplateFiles::SuggestedFileName(QStringLiteral("2: Tier 1 Segment Search")), "2 -  Tier 1 Segment Search");
  EXPECT_EQ(TemplateFiles::SourceCodeField(QStringLiteral("-1")), -1);
  EXPECT_FALSE(TemplateFiles::SourceCodeField(QStringLiteral("2.5")).has_value());
  EXPECT_FALSE(TemplateFiles::SourceCodeField(QStringLiteral("x")).has_value());
}

TEST(TemplateTextFiles, WriteAndReadThroughTheDialogs) {
  MessageRecorder messages;
  HooksRecorder main;
  TestProject project;
  const QString path = project.Documents().File(QStringLiteral("t.txt"));

  EXPECT_FALSE(App().WriteTextFile(QStringLiteral("name"), QStringLiteral("Save"), App().textType.Filter(), "x"));
  EXPECT_EQ(main->saveName, "name");
  EXPECT_EQ(main->saveFolder, TextFiles::InitialFolder());

  main->savePath = path;
  ASSERT_TRUE(QFile(path).open(QIODevice::WriteOnly));  // an older file is replaced
  ASSERT_TRUE(App().WriteTextFile(QStringLiteral("name"), QStringLiteral("Save"), App().textType.Filter(),
                                  QStringLiteral("\u00e9|x")));
  QFile written(path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), QByteArray("\xc3\xa9|x"));  // no byte-order mark, no line end

  EXPECT_EQ(App().ReadTextFile(QStringLiteral("Open")), "");  // cancelled
  main->openPath = path;
  EXPECT_EQ(App().ReadTextFile(QStringLiteral("Open")), "\u00e9|x");
  EXPECT_EQ(main->openFolder, TextFiles::InitialFolder());
  // The limit counts bytes: the text has three characters, but the accented one takes two bytes in
  // UTF-8, so the file holds four.
  EXPECT_EQ(App().ReadTextFile(QStringLiteral("Open"), 3), "");  // larger than allowed
  main->openPath = project.Documents().File(QStringLiteral("missing.txt"));
  EXPECT_EQ(App().ReadTextFile(QStringLiteral("Open")), "");
  EXPECT_TRUE(messages->Texts().isEmpty());
}

TEST(TemplateTestLine, PreparingTheSampleLine) {
  using TemplateTestLine::PrepareLine;
  const QString profile = TemplateTestLine::ProfileLinkPrefix();
  const QString match = TemplateTestLine::MatchLinkPrefix();
  struct Case {
    QString line, source;
    bool paste;
    QString expected;
  };
  // Only the first separator of each kind is replaced, and a link prefix is cut only at the line
  // start. The GedMatch name form changes only when pasted: "1,234 - Smith, J - 5" loses its
  // commas and its first " - " becomes "~".
  const Case cases[] = {
      {"a\tb,c", "FTDNA", false, "a~b,c"},
      {profile + "abc123," + profile + "x", "FTDNA", false, "abc123," + profile + "x"},
      {match + "m1,n", "GedMatch", false, "m1,n"},
      {"A / B vs C / D vs E", "23andme", false, "A~B,C / D vs E"},
      {"1,234 - Smith, J - 5", "GedMatch", true, "1234~Smith J - 5"},
      {"1,234 - Smith", "GedMatch", false, "1,234 - Smith"},
  };
  for (const Case& c : cases) EXPECT_EQ(PrepareLine(c.line, c.source, c.paste), c.expected) << c.line.toStdString();
}

TEST(TemplateTestLine, FieldOfEachRowsColumn) {
  std::vector<GridRow> rows{{1, "a", "3", "old"},  {2, "b", "2.7", ""},    {3, "c", "0.5", ""},  {4, "d", "", "kept"},
                            {5, "e", "0", "kept"}, {6, "f", "-1", "kept"}, {7, "g", "9", "kept"}};
  // The quoted comma does not split, so there are three fields. Columns act as if one were taken
  // off before the fraction is cut: 2.7 gives index 1, 0.5 gives index 0, while 0 gives -1 and
  // keeps the old value, as do an empty column and 9.
  TemplateTestLine::FillTestValues(rows, QStringLiteral("\"x, y\", second ,third"));
  const char* expected[] = {"third", " second ", "x, y", "kept", "kept", "kept", "kept"};
  for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].TestValue, expected[i]) << i;
}

}  // namespace
