/*
 * Runs the surnames page against a test project, typing into its fields through key events and
 * comparing the list, the stored rows and the two lookups built from them: page->alt and
 * App().MySurnames. Each row holds a standard surname and a comma-separated list of its spellings,
 * and a spelling may belong to one surname only. Changes are written to the table first and reach
 * the list and lookups through a reload, which needs a current profile. The fixture stores three
 * surnames before it builds the page, so that the first load finds them.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include "TestProject.h"
#include "TestSupport.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "pages/surnames/SurnameContainer.h"
#include "ui/CustomControls.h"
#include "ui/ListBox.h"
#include "ui/Look.h"
#include "ui/UiTestSupport.h"

namespace {

// Members are destroyed in reverse order, so the page goes before the hooks, the recorder and the
// project it works with.
class SurnamesPageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    SetTestProfile(std::make_shared<Profile>(), main.hooks);
    main.hooks.CurrentProfile()->Id = 1;
    AddRow("Jones", "Jones");
    AddRow("Smith", "Smith,Smyth,Smythe");  // as the ahnentafel pass writes it
    AddRow("brown", "brown");
    page = std::make_unique<SurnameContainer>();
    page->show();
    QApplication::processEvents();
  }

  // Writes directly to the table, past the page's normalising, which is how "brown" can be stored
  // in lower case.
  static void AddRow(const QString& surname, const QString& alternates) {
    Db()->AddRow("Surnames", DatabaseRow().Set("Surname", surname).Set("AlternateList", alternates));
  }
  // Replaces the field's text and sends just the release of one key, since the page acts on the
  // release. Other keys than Return can be passed to show what they do.
  static void Type(QLineEdit* field, const QString& text, int key = Qt::Key_Return) {
    field->setText(text);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(field, &release);
    QApplication::processEvents();
  }
  QStringList Column(ui::ListBox* list, int column) {
    QStringList out;
    for (int r = 0; r < list->RowCount(); ++r) out << list->Cell(r, column);
    return out;
  }
  static QString Stored(const QString& surname) {
    RowSetPtr rs = Db()->Select("Select AlternateList from Surnames where Surname = ?", {surname});
    return rs && !rs->IsEmpty() ? rs->ColumnAt(0).StringValue() : QString("<none>");
  }
  static qint64 Rows() { return Db()->Select("Select Id from Surnames")->RowCount(); }
  int Row(const QString& surname) { return Column(page->SurnameList(), 0).indexOf(surname); }
  // A point inside a row, in the list's own coordinates; below the rows for -1.
  QPoint PointOf(ui::ListBox* list, int row) {
    // For -1 the last row's rectangle is moved down 60 pixels, into the empty part of the list.
    const QRect r = row >= 0 ? list->visualRect(list->model()->index(row, 0))
                             : list->visualRect(list->model()->index(list->LastIndex(), 0)).translated(0, 60);
    return list->viewport()->mapTo(list, r.center());
  }
  // Unlike a selection, the point decides here: a menu can be asked for beside the rows while one
  // of them is still selected.
  QStringList Menu(ui::ListBox* list, int row) {
    const QPoint at = PointOf(list, row);
    auto menu = list->BuildContextualMenu(at);
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QString("-") : a->text());
    return out;
  }

  TestProject project;
  MessageRecorder messages;
  HooksInstalled main;
  std::unique_ptr<SurnameContainer> page;
};

TEST_F(SurnamesPageTest, ShowsTheTableSortedAndFillsTheDictionary) {
  // The order ignores case; otherwise "brown" would come after "Smith".
  EXPECT_EQ(Column(page->SurnameList(), 0), QStringList({"brown", "Jones", "Smith"}));
  EXPECT_EQ(page->SurnameList()->Cell(2, 1), "Smith,Smyth,Smythe");
  // Holds each spelling once in lower case, which is what makes the later duplicate checks
  // independent of case.
  EXPECT_EQ(page->alt, QStringList({"brown", "jones", "smith", "smyth", "smythe"}));
  // The dictionary leads from any spelling to its standard surname.
  EXPECT_EQ(App().MySurnames.value("Smythe"), "Smith");
  EXPECT_FALSE(page->NewAltSurname()->isEnabled());

  // The spellings of a bare-comma row, one per row, without the standard one.
  page->SurnameList()->SetListIndex(Row("Smith"));
  EXPECT_EQ(page->StdSurname()->text(), "Smith");
  EXPECT_EQ(Column(page->AlternateNames(), 0), QStringList({"Smyth", "Smythe"}));
  // The field for spellings is enabled only while a surname is selected, as a spelling needs one
  // to belong to.
  EXPECT_TRUE(page->NewAltSurname()->isEnabled());
  page->ClearAltFields();
  EXPECT_EQ(page->StdSurname()->text(), "Select Standard Surname on Left");
  EXPECT_EQ(page->AlternateNames()->RowCount(), 0);
  EXPECT_FALSE(page->NewAltSurname()->isEnabled());
}

TEST_F(SurnamesPageTest, AddingAStandardSurnameNormalisesAndRefusesKnownSpellings) {
  struct Case {
    const char* typed;
    const char* surname;
    const char* alternates;
  };
  // The standard form drops spaces and the apostrophe and capitalises the first letter, so
  // "o'brien" gives "Obrien". The typed form is kept as a spelling if it differs by more than case
  // and outer spaces: "  miller " leaves just "Miller".
  for (const Case& c : {Case{"van der berg", "Vanderberg", "Vanderberg, van der berg"},
                        Case{"o'brien", "Obrien", "Obrien, o'brien"}, Case{"  miller ", "Miller", "Miller"}}) {
    Type(page->NewSurname(), c.typed);
    EXPECT_EQ(Stored(c.surname), QString(c.alternates)) << c.typed;
    EXPECT_GE(Row(c.surname), 0) << c.typed;
    EXPECT_EQ(page->NewSurname()->text(), "") << c.typed;
  }
  EXPECT_TRUE(page->alt.contains("van der berg"));
  EXPECT_TRUE(messages->shown.empty());

  const qint64 before = Rows();
  // Nothing is stored for digits, and no message appears either: the two texts below come from the
  // next two entries.
  Type(page->NewSurname(), "123");
  Type(page->NewSurname(), "Smyth");  // a spelling of Smith
  Type(page->NewSurname(), "SMITH");
  EXPECT_EQ(Rows(), before);
  // The messages quote the normalised name, so "SMITH" is reported as "Smith".
  EXPECT_EQ(messages->Texts(), QStringList({"Smyth is already a standard or alternate surname.",
                                            "Smith is already a standard or alternate surname."}));
  EXPECT_EQ(page->NewSurname()->text(), "");

  // A double quote is taken out at once; other keys do nothing.
  page->NewSurname()->setText("Ha\"ll");
  Type(page->NewSurname(), page->NewSurname()->text(), Qt::Key_QuoteDbl);
  EXPECT_EQ(page->NewSurname()->text(), "Hall");
  // Hall is not a known surname, so only the missing Return keeps it from being stored.
  Type(page->NewSurname(), "Hall", Qt::Key_A);
  EXPECT_EQ(Rows(), before);
}

TEST_F(SurnamesPageTest, SpellingsAreAddedAndDeletedOnTheSelectedSurname) {
  Type(page->NewAltSurname(), "Jonas");  // nothing selected: nothing happens
  EXPECT_EQ(page->NewAltSurname()->text(), "Jonas");
  page->SurnameList()->SetListIndex(Row("Jones"));
  Type(page->NewAltSurname(), "jonas");
  // The list is kept in alphabetical order, so the new spelling lands before the standard one.
  EXPECT_EQ(Stored("Jones"), "Jonas, Jones");
  EXPECT_EQ(Column(page->AlternateNames(), 0), QStringList({"Jonas"}));
  Type(page->NewAltSurname(), "van der berg");
  Type(page->NewAltSurname(), "smythe");  // another row's spelling
  // A spelling keeps a capital for each word, "VanDerBerg", where a standard surname would become
  // "Vanderberg".
  EXPECT_EQ(Stored("Jones"), "Jonas, Jones, VanDerBerg");
  EXPECT_EQ(messages->Texts(), QStringList({"Smythe is already a standard or alternate surname."}));
  // The lookup key has one capital only, so it differs from the stored spelling.
  EXPECT_EQ(App().MySurnames.value("Vanderberg"), "Jones");

  // Two deletions in a row, without selecting the surname again.
  for (int i = 0; i < 2; ++i) {
    // Index 0 is "Jonas" the first time and "VanDerBerg" the second, because the list closes up
    // after a deletion.
    page->AlternateNames()->SetListIndex(0);
    EXPECT_EQ(Menu(page->AlternateNames(), 0), QStringList({"Delete Entry"}));
    QAction del("Delete Entry");
    EXPECT_TRUE(page->AlternateNames_ContextualMenuAction(&del));
  }
  // The standard surname stays in its own list after all the others are gone.
  EXPECT_EQ(Stored("Jones"), "Jones");
  EXPECT_EQ(page->AlternateNames()->RowCount(), 0);
  EXPECT_EQ(page->StdSurname()->text(), "Jones");
}

// The text is compared as typed apart from case: a leading space finds nothing and leaves the list
// without a selection, while "sM" finds Smith.
TEST_F(SurnamesPageTest, ScrollFindsTheFirstSurnameByItsLetters) {
  Type(page->ScrollText(), " sm");
  EXPECT_EQ(page->SurnameList()->ListIndex(), -1);
  Type(page->ScrollText(), "sM");
  EXPECT_EQ(page->SurnameList()->ListIndex(), Row("Smith"));
  EXPECT_EQ(page->ScrollText()->text(), "sM");
}

// Deleting has to clear the dictionary along with the row, or the name would still count as known.
TEST_F(SurnamesPageTest, ContextMenuDeletesOneOrAllEntries) {
  ui::ListBox* list = page->SurnameList();
  list->SetListIndex(Row("Jones"));
  EXPECT_TRUE(Menu(list, -1).isEmpty());  // below the last row
  EXPECT_EQ(Menu(list, Row("Jones")), QStringList({"Copy Surname", "-", "Delete Entry", "Delete All Entries", "-",
                                                   "Export Displayed Data to .csv file"}));
  QAction one("Delete Entry");
  page->SurnameList_ContextualMenuAction(&one);
  EXPECT_EQ(Column(list, 0), QStringList({"brown", "Smith"}));
  EXPECT_EQ(Stored("Jones"), "<none>");
  EXPECT_FALSE(App().MySurnames.contains("Jones"));

  list->SetListIndex(0);
  QAction all("Delete All Entries");
  // Two answers in order: the first run of the command is refused and the second accepted.
  messages->yesNoAnswers = {false, true};
  page->SurnameList_ContextualMenuAction(&all);
  // Brown and Smith are still stored after the "no".
  EXPECT_EQ(Rows(), 2);
  ASSERT_FALSE(messages->shown.empty());
  EXPECT_EQ(messages->shown[0].title, "Delete All Surnames?");
  EXPECT_EQ(messages->shown[0].message, "Do you want to delete all of the listed surnames?");
  EXPECT_EQ(messages->shown[0].explanation, "These will be repopulated when a gedcom is loaded.");
  // Selects a row again, so that the second run starts under the same conditions as the first.
  list->SetListIndex(0);
  page->SurnameList_ContextualMenuAction(&all);
  EXPECT_EQ(Rows(), 0);
  EXPECT_EQ(list->RowCount(), 0);
  EXPECT_TRUE(page->alt.isEmpty());
  EXPECT_TRUE(App().MySurnames.isEmpty());
}

// Saving does not depend on the profile but reloading does, so the row is in the table while the
// list and the lookup stay as they were.
TEST_F(SurnamesPageTest, WithoutACurrentProfileTheRowIsStoredButNothingReloads) {
  SetTestProfile(nullptr, main.hooks);
  Type(page->NewSurname(), "Hall");
  EXPECT_EQ(Stored("Hall"), "Hall");
  EXPECT_EQ(Row("Hall"), -1);
  EXPECT_FALSE(page->alt.contains("hall"));
}

// Adds five surnames through the page itself to fill the list before the picture is taken.
TEST_F(SurnamesPageTest, PageImage) {
  for (const char* s : {"Anderson", "Baker", "Clark", "Davis", "Evans"}) Type(page->NewSurname(), s);
  page->SurnameList()->SetListIndex(Row("Smith"));
  QApplication::processEvents();
  const QImage image = page->grab().toImage();
  // The pixel positions below hold for this size only, so a different one ends the test.
  ASSERT_EQ(image.size(), QSize(1240, 650));
  // The page's frame, and its fill between the two lists.
  EXPECT_EQ(image.pixelColor(0, 300), ui::kFrameTopLeft);
  EXPECT_EQ(image.pixelColor(1239, 300), ui::kFrameTopLeft);
  EXPECT_EQ(image.pixelColor(923, 300), ui::kPageBackground);
  EXPECT_TRUE(image.save(project.Documents().File("surnames_page.png")));
}

}  // namespace
