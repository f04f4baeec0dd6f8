/*
 * Builds the main window's pages as children of the page panel, files each in a slot by its page
 * number, then adds them to the panel in slot order. Construction order and panel order are
 * therefore independent. With a panel that starts out empty, a page's stack index equals its page
 * number, which the page switching relies on.
 */
#include "shell/PageRegistry.h"

#include <QStackedWidget>

#include "pages/ahnentafel/AncestorContainer.h"
#include "pages/chromosomeanalysis/SegmentAnalysisContainer.h"
#include "pages/confirmation/ConfirmAncestorsControl.h"
#include "pages/confirmation/DocumentationControl.h"
#include "pages/copypaste/CopyPasteWebData.h"
#include "pages/dataimport/ImportDataControl.h"
#include "pages/groupanalysis/GroupAnalysisContainer.h"
#include "pages/groupanalysis/GroupCompareContainer.h"
#include "pages/groupanalysis/SurnameAnalysisContainer.h"
#include "pages/mrca/MRCAAnalysisContainer.h"
#include "pages/preferences/OptionsContainer.h"
#include "pages/profiles/ProfileControl.h"
#include "pages/relative/RelativeContainer.h"
#include "pages/relativelist/RelativeListContainer.h"
#include "pages/segmentlist/MatchControl.h"
#include "pages/segmentmap/MapSegmentsControl.h"
#include "pages/surnames/SurnameContainer.h"
#include "shell/HelpPage.h"
#include "ui/Look.h"

PageRegistry::PageRegistry(QStackedWidget* panel) {
  // Files by number, not by call order: the preferences page is built fourth but lands in slot 6,
  // so it becomes index 6 on the panel.
  auto put = [this](Page page, QWidget* widget) { pages_[static_cast<size_t>(PageNumber(page))] = widget; };
  // Built in this order, the one the pages have always been made in.
  put(Page::Profiles, new ProfileControl(panel));
  put(Page::Relative, new RelativeContainer(panel));
  put(Page::Ancestors, new AncestorContainer(panel));
  put(Page::Preferences, new OptionsContainer(panel));
  put(Page::RelativeList, new RelativeListContainer(panel));
  put(Page::SegmentList, new MatchControl(panel));
  put(Page::SegmentMap, new MapSegmentsControl(panel));
  put(Page::DataImport, new ImportDataControl(panel));
  put(Page::Help, new AboutPage(panel));
  put(Page::Confirmation, new ConfirmAncestorsControl(panel));
  put(Page::Documentation, new DocumentationControl(panel));
  put(Page::Surnames, new SurnameContainer(panel));
  put(Page::GroupAnalysis, new GroupAnalysisContainer(panel));
  put(Page::GroupCompare, new GroupCompareContainer(panel));
  put(Page::SurnameAnalysis, new SurnameAnalysisContainer(panel));
  put(Page::MRCAAnalysis, new MRCAAnalysisContainer(panel));
  put(Page::ChromosomeAnalysis, new SegmentAnalysisContainer(panel));
  put(Page::CopyPaste, new CopyPasteWebData(panel));
  // Each slot must be filled by now, because the loop dereferences it. A new Page value needs its
  // own put() above, with the class that Get() callers will name.
  for (QWidget* page : pages_) {
    // Pop-up boxes are laid out narrower than some of their rows.
    ui::KeepPopupTextsWhole(*page);
    panel->addWidget(page);
  }
}
