// What a backup or restore of the synthetic project costs: the plain file
// copy (the fastest form of the same work), the copy flushed to the disk,
// and the proof that reads every page of the copy with its key. The window
// waits for the copy and the proof in one piece, so the longest slice is
// their sum.

#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <cstdio>

#include "core/DatabaseFiles.h"
#include "core/DurableFiles.h"
#include "core/ProjectDatabase.h"
#include "support/SyntheticDb.h"

namespace {

QTemporaryDir* g_dir = nullptr;
QString g_project;
double g_plain = 1e300, g_flushed = 1e300, g_proof = 1e300;

QString Target() { return g_dir->filePath("copy.db"); }

template <typename Work>
void Timed(benchmark::State& state, double& fastest, Work&& work) {
  for (auto _ : state) {
    state.PauseTiming();
    QFile::remove(Target());
    state.ResumeTiming();
    QElapsedTimer t;
    t.start();
    if (!work()) state.SkipWithError("the step failed");
    const double ms = t.nsecsElapsed() / 1e6;
    if (ms < fastest) fastest = ms;
  }
}

void BM_PlainCopy(benchmark::State& state) {
  Timed(state, g_plain, [] { return QFile::copy(g_project, Target()); });
}

void BM_FlushedCopy(benchmark::State& state) {
  Timed(state, g_flushed, [] { return DurableFiles::Copy(g_project, Target(), nullptr); });
}

void BM_WholeProof(benchmark::State& state) {
  QFile::remove(Target());
  QFile::copy(g_project, Target());
  for (auto _ : state) {
    QElapsedTimer t;
    t.start();
    if (!DatabaseFiles::TestOpenProject(Target())) state.SkipWithError("the proof failed");
    const double ms = t.nsecsElapsed() / 1e6;
    if (ms < g_proof) g_proof = ms;
  }
}

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FlushedCopy)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_WholeProof)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QTemporaryDir dir;
  g_dir = &dir;
  SyntheticInfo info;
  QString error;
  if (!CreateSyntheticProject(dir.path(), SyntheticSpec{}, &info, &error)) {
    std::fprintf(stderr, "synthetic project: %s\n", error.toUtf8().constData());
    return 1;
  }
  g_project = Db()->Path();
  Db()->Close();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf("project %.1f MB; fastest: plain copy %.0f ms, flushed copy %.0f ms (%.2fx), whole proof %.0f ms\n",
              QFileInfo(g_project).size() / 1048576.0, g_plain, g_flushed, g_flushed / g_plain, g_proof);
  std::printf("longest slice of a restore (flushed copy + proof): %.0f ms, %.2fx the plain copy\n", g_flushed + g_proof,
              (g_flushed + g_proof) / g_plain);
  return 0;
}
