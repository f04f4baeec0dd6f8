// The Import Data menu rebuilt from the Templates table.
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include "ShellFixture.h"
#include "core/ProjectDatabase.h"
#include "model/ImportMenu.h"

namespace {

class ImportMenuTest : public ProjectShellTest {
 protected:
  void AddTemplate(const QString& provider, const QString& source, const QString& description) {
    Db()->AddRow("Templates",
                 DatabaseRow().Set("Provider", provider).Set("DataSource", source).Set("Description", description));
  }
  QMenu* ImportMenu() { return frame->MenuBar()->Menus().value(2); }
  // Texts of a menu's lines, "-" for separators.
  static QStringList Lines(QMenu* menu) {
    QStringList out;
    for (QAction* a : menu->actions()) out << (a->isSeparator() ? QStringLiteral("-") : a->text());
    return out;
  }
};

}  // namespace

TEST_F(ImportMenuTest, OneSubmenuPerProviderWithTemplatesGroupedBySource) {
  AddTemplate("Pellhaven", "2", "Segments");
  AddTemplate("GedMatch", "4", "One to One");
  AddTemplate("Pellhaven", "1", "Matches & Notes");
  AddTemplate("Pellhaven", "1", "  Ancestors ");
  AddTemplate("Pellhaven", "2", "   ");  // blank: deleted on the way
  AddTemplate("", "1", "No provider");
  AddTemplate("  ", "1", "Blank provider");
  AddTemplate(" GedMatch ", "4", "Padded provider");
  AddTemplate("Lee & Co", "1", "Kits");

  frame->AddImportMenu();
  QMenu* menu = ImportMenu();
  ASSERT_NE(menu, nullptr);
  EXPECT_EQ(menu->title(), "Import Data");
  EXPECT_EQ(menu->objectName(), "Import Data");
  EXPECT_EQ(frame->MenuBar()->Menus().size(), 8);
  EXPECT_EQ(Lines(menu),
            (QStringList{"From GedMatch", "-", "From Lee && Co", "-", "From Pellhaven", "-", "Import Results Page"}));

  QMenu* gedmatch = menu->actions()[0]->menu();
  QMenu* pellhaven = menu->actions()[4]->menu();
  EXPECT_EQ(Lines(gedmatch), (QStringList{"One to One"}));  // not the padded provider's
  EXPECT_EQ(Lines(pellhaven), (QStringList{"  Ancestors ", "Matches && Notes", "-", "Segments"}));
  EXPECT_EQ(pellhaven->actions()[0]->data().toString(), "Pellhaven");
  EXPECT_EQ(Db()->Select("select count(*) from Templates where trim(Description) = ''")->ColumnAt(0).IntegerValue(), 0);

  QSignalSpy chosen(frame, &MainFrame::ImportTemplateChosen);
  pellhaven->actions()[1]->trigger();
  ASSERT_EQ(chosen.size(), 1);
  EXPECT_EQ(chosen[0][0].toString(), "Matches & Notes");
  EXPECT_EQ(chosen[0][1].toString(), "Pellhaven");
  menu->actions().last()->trigger();
  EXPECT_EQ(frame->CurrentPage(), Page::DataImport);

  // Rebuilding leaves one Import Data menu at its place, also while the bar
  // is hidden for an import.
  frame->ToggleMenuBar();
  AddTemplate("Ancestry", "3", "Matches");
  frame->AddImportMenu();
  frame->ToggleMenuBar();
  QStringList titles;
  for (QMenu* m : frame->MenuBar()->Menus()) titles << m->title();
  EXPECT_EQ(titles, (QStringList{"&File", "&Edit", "Import Data", "Relative", "Profile", "MRCA", "Utilities", "Help"}));
  EXPECT_EQ(Lines(ImportMenu()).first(), "From Ancestry");
  // The registry's title handler is no longer reached through the bar.
  EXPECT_EQ(frame->MenuBar()->Item("ImportMenu"), nullptr);
}

TEST_F(ImportMenuTest, WithoutTemplatesTheMenuIsEmpty) {
  frame->AddImportMenu();
  ASSERT_NE(ImportMenu(), nullptr);
  EXPECT_TRUE(ImportMenu()->actions().isEmpty());
  // A provider whose templates all lack a description keeps an empty submenu.
  AddTemplate("Pellhaven", "1", "");
  auto menus = ImportMenu::Build(QString());
  ASSERT_TRUE(menus.has_value());
  ASSERT_EQ(menus->size(), 1u);
  EXPECT_TRUE((*menus)[0].Entries.empty());
}

TEST_F(ImportMenuTest, AClickOnTheMenuTitleLeavesTheShortcutKeysWorking) {
  App().AppLoaded = true;
  window->resize(1280, 760);
  window->show();
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  MainMenuBar* bar = frame->MenuBar();
  auto clickTitle = [&] {
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(ImportMenu()->menuAction()).center());
    QApplication::processEvents();
  };
  auto pressF6 = [&] {
    QWidget* target = QApplication::activePopupWidget() ? QApplication::activePopupWidget() : window->focusWidget();
    QTest::keyClick(target ? target : window.get(), Qt::Key_F6);
    QApplication::processEvents();
  };

  // Without templates the menu holds nothing: a click opens nothing that
  // would take the keys.
  frame->SelectPage(Page::RelativeList);
  ASSERT_TRUE(ImportMenu()->isEmpty());
  clickTitle();
  EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
  pressF6();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);

  // With a template the menu opens as usual, and the keys act once it is closed.
  AddTemplate("Pellhaven", "1", "Matches");
  frame->SelectPage(Page::RelativeList);
  ASSERT_FALSE(ImportMenu()->isEmpty());
  EXPECT_TRUE(ImportMenu()->isEnabled());
  clickTitle();
  EXPECT_EQ(QApplication::activePopupWidget(), ImportMenu());
  QTest::keyClick(ImportMenu(), Qt::Key_Escape);
  QApplication::processEvents();
  if (QApplication::activePopupWidget()) QTest::keyClick(bar, Qt::Key_Escape);
  QApplication::processEvents();
  pressF6();
  EXPECT_EQ(frame->CurrentPage(), Page::Ancestors);
}
