#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QResizeEvent>

#include "CurrentProfileSeam.h"
#include "core/App.h"
#include "core/MainHooks.h"
#include "core/Profile.h"
#include "pages/PageContainer.h"
#include "ui/ResizeMyControls.h"

namespace {

// The resizing helper acts only while resizing is on and the program loaded.
struct ResizingOn {
  ResizingOn() : use(App().UseResizeMyControls), loaded(App().AppLoaded) {
    App().UseResizeMyControls = true;
    App().AppLoaded = true;
  }
  ~ResizingOn() {
    App().UseResizeMyControls = use;
    App().AppLoaded = loaded;
  }
  bool use, loaded;
};

// A panel that counts its lifecycle's calls; a label at (10, 10, 100, 20) on
// a design of 200 x 100. Its host is shown, so that a resize arrives at once.
class Probe : public PageContainer {
 public:
  Probe(QWidget* host, PageLifecycleOptions options) : PageContainer(host, options) {
    label = new QLabel(this);
    label->setGeometry(10, 10, 100, 20);
    resize(200, 100);
    if (options.openedByConstructor) Event_Open();
  }
  void Event_Open() override {
    ++opens;
    PageContainer::Event_Open();
  }
  void Event_Resized() override {
    ++relayouts;
    PageContainer::Event_Resized();
  }
  void FitToSize() override { ++fits; }

  // A hidden panel gets its resize at the next show; it is sent here at
  // once, as is a layout pass that keeps the size.
  void Resize(QSize to) {
    const QSize from = size();
    resize(to);
    if (isVisible() && from != to) return;
    QResizeEvent e(to, from);
    QCoreApplication::sendEvent(this, &e);
  }

  QLabel* label;
  int opens = 0, relayouts = 0, fits = 0;
};

TEST(PageContainer, TheFirstShowOpensOnceAndAResizeOnceOpenScalesTheForm) {
  const ResizingOn on;
  QWidget host;
  host.resize(500, 300);
  host.show();
  Probe page(&host, {.design = {200, 100}});
  page.Resize({300, 150});
  EXPECT_EQ(page.relayouts, 0) << "not open yet";
  EXPECT_EQ(page.fits, 1);
  EXPECT_FALSE(page.IsOpen());

  page.resize(200, 100);
  page.show();
  page.hide();
  page.show();
  EXPECT_EQ(page.opens, 1);
  EXPECT_TRUE(page.IsOpen());
  EXPECT_TRUE(page.ResizeMyControls1()->IsInitialised());

  const int before = page.relayouts;
  page.Resize({400, 200});
  EXPECT_EQ(page.relayouts, before + 1);
  EXPECT_EQ(page.label->geometry(), QRect(20, 20, 200, 40));
}

TEST(PageContainer, TheOptionsKeepEachFormsOwnLifecycle) {
  struct Case {
    const char* name;
    PageLifecycleOptions options;
    int opensOnShow;        // Event_Open calls the first show makes
    bool relaysBeforeOpen;  // a resize before the show lays out
    bool relaysSameSize;    // once open, a resize to the same size lays out
  };
  const Case cases[] = {
      {"usual", {.design = {200, 100}}, 1, false, true},
      {"opened by the constructor", {.design = {200, 100}, .openedByConstructor = true}, 0, false, true},
      {"after the base show", {.design = {200, 100}, .openAfterShow = true}, 1, false, true},
      {"relays out before open", {.design = {200, 100}, .relayoutBeforeOpen = true}, 1, true, true},
      {"a change of size only", {.relayoutBeforeOpen = true, .relayoutOnSizeChangeOnly = true}, 1, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QWidget host;
    host.resize(500, 300);
    host.show();
    Probe page(&host, c.options);
    const int opensBefore = page.opens;
    page.Resize({220, 110});
    EXPECT_EQ(page.relayouts, c.relaysBeforeOpen ? 1 : 0);
    page.show();
    EXPECT_EQ(page.opens - opensBefore, c.opensOnShow);
    // The design size is recorded on the first show, whoever opened the form.
    EXPECT_EQ(page.ResizeMyControls1()->IsInitialised(), !c.options.design.isEmpty());
    const int before = page.relayouts;
    page.Resize(page.size());
    EXPECT_EQ(page.relayouts - before, c.relaysSameSize ? 1 : 0);
    page.Resize(page.size() + QSize(10, 10));
    EXPECT_EQ(page.relayouts - before, c.relaysSameSize ? 2 : 1);
  }
}

TEST(PageContainer, AWindowOfThePagesOpensOnceToo) {
  struct Window : PageWindow {
    Window() : PageWindow(nullptr, {.openAfterShow = true}) {}
    void Event_Open() override { ++opens; }
    int opens = 0;
  } window;
  window.show();
  window.hide();
  window.show();
  EXPECT_EQ(window.opens, 1);
}

TEST(PageContainer, TheCurrentProfileIdIsMinusOneWithoutAProfile) {
  const std::shared_ptr<Profile> kept = App().Main().CurrentProfile();
  SetTestProfile(nullptr);
  EXPECT_EQ(PageContainer::CurrentProfileId(), -1);
  auto current = std::make_shared<Profile>();
  current->Id = 7;
  SetTestProfile(current);
  EXPECT_EQ(PageContainer::CurrentProfileId(), 7);
  EXPECT_EQ(PageContainer::Current(), current);
  SetTestProfile(kept);
}

}  // namespace
