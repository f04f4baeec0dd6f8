#pragma once
// What the benchmarks that drive a page of the real main window, offscreen,
// share: the synthetic project (kept in the folder an environment variable
// names, else in a temporary one), the window shown with the first profile
// current, the fastest-run timer for same-run ratios, and a statement count.
// Header only: it needs the upper library, which only those benchmarks link.

#include <benchmark/benchmark.h>

#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <memory>

#include <sqlcipher/sqlite3.h>

#include "CurrentProfileSeam.h"
#include "core/Profile.h"
#include "core/ProjectDatabase.h"
#include "shell/MainWindow.h"
#include "support/SyntheticDb.h"

// The fastest run of a piece of work, wall and processor time, in ms.
struct Fastest {
  double wall = 1e300, cpu = 1e300;
  bool Measured() const { return wall < 1e300; }
};

inline double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

// Runs work once and keeps its times when they are the fastest yet.
template <typename Work>
void Timed(Fastest& fastest, Work&& work) {
  QElapsedTimer wall;
  const double cpu = CpuMs();
  wall.start();
  work();
  fastest.wall = std::min(fastest.wall, wall.nsecsElapsed() / 1e6);
  fastest.cpu = std::min(fastest.cpu, CpuMs() - cpu);
}

// One line of figures: the fastest wall and processor times, and the ratios
// to a plain form's when that was measured.
inline void PrintFastest(const char* what, const Fastest& t, const Fastest* against = nullptr) {
  if (!t.Measured()) return;
  std::printf("%-52s %8.1f ms wall %8.1f ms cpu", what, t.wall, t.cpu);
  if (against && against->Measured())
    std::printf("   ratio %.2f wall, %.2f cpu", t.wall / against->wall, t.cpu / against->cpu);
  std::printf("\n");
}

// The plain form of a read: the statement prepared and stepped through in
// one transaction, one column of each row touched, timed. The row count.
inline size_t PlainRead(Fastest& fastest, const QString& sql, const Params& params, int column) {
  Database& db = *Db();
  size_t rows = 0;
  Timed(fastest, [&] {
    Transaction t(db);
    Statement st = db.Prepare(sql);
    st.BindAll(params);
    while (st.Next()) {
      benchmark::DoNotOptimize(st.Text(column));
      ++rows;
    }
    t.Commit();
  });
  return rows;
}

// The statements the project connection starts while work runs.
template <typename Work>
int CountStatements(Work&& work) {
  int statements = 0;
  sqlite3_trace_v2(
      Db()->Handle(), SQLITE_TRACE_STMT,
      [](unsigned, void* counter, void*, void*) {
        ++*static_cast<int*>(counter);
        return 0;
      },
      &statements);
  work();
  sqlite3_trace_v2(Db()->Handle(), 0, nullptr, nullptr);
  return statements;
}

class PageBench {
 public:
  // Builds the project and shows the main window with the first profile
  // current. False, with the message printed, when the project cannot be made.
  bool Open(const char* keepVariable, const SyntheticSpec& spec) {
    const QString keep = qEnvironmentVariable(keepVariable);
    const QString folder = keep.isEmpty() ? temp_.path() : keep;
    QDir().mkpath(folder);
    QString error;
    QElapsedTimer build;
    build.start();
    if (!CreateSyntheticProject(folder, spec, &info, &error)) {
      std::fprintf(stderr, "synthetic project failed: %s\n", error.toUtf8().constData());
      return false;
    }
    const SyntheticSpec made = ScaledSpec(spec);
    std::printf("synthetic project: %d relatives, %d segments, %d profile(s), built in %.1f s\n", made.relatives,
                made.segments, made.profiles, build.elapsed() / 1000.0);
    return ShowWindow();
  }

  // The same on a copy of a project kept by an earlier run (kept itself is
  // only read), made in the keep variable's folder as Open makes its own.
  bool OpenCopyOf(const QString& kept, const char* keepVariable) {
    const QString keep = qEnvironmentVariable(keepVariable);
    const QString folder = keep.isEmpty() ? temp_.path() : keep;
    QDir().mkpath(folder);
    if (!OpenSyntheticCopy(kept, QDir(folder).filePath(QStringLiteral("Synthetic.db")), &info)) {
      std::fprintf(stderr, "cannot open a copy of %s\n", qPrintable(kept));
      return false;
    }
    std::printf("project: a copy of %s\n", qPrintable(kept));
    return ShowWindow();
  }

  ~PageBench() {
    if (!window) return;
    SetTestProfile(nullptr);
    App().SetMainHooks(nullptr);
    window.reset();
  }

  SyntheticInfo info;
  std::unique_ptr<MainWindow> window;
  std::shared_ptr<Profile> profile;

 private:
  bool ShowWindow() {
    App().ChrSize = {250, 243, 200, 192, 181, 171, 160, 147, 142, 136, 135, 134,
                     116, 108, 102, 91,  82,  78,  64,  63,  49,  52,  155};
    window = std::make_unique<MainWindow>();
    App().SetMainHooks(window.get());
    window->resize(1280, 760);
    window->show();
    profile = std::make_shared<Profile>();
    profile->Id = info.Profiles[0].Id;
    profile->RelativeId = info.Profiles[0].RelativeId;
    SetTestProfile(profile);
    return true;
  }

  QTemporaryDir temp_;
};
