#pragma once
// A synthetic project database of realistic shape for benchmarks and large
// tests: relatives across the sources with keys and profile links, three
// profiles, segments of realistic lengths on all 23 chromosomes, shared-match
// totals, sides on the profile links and segments, a few ancestral groups
// with painted (confirmed) segments. The profiles' trees and those of a
// share of the relatives are stored and named by the program's own
// ancestor routines (standard surnames and their spellings, group names,
// places in standard form), and the profiles' regions are stored.
//
// TARNWICK_BENCH_SCALE=N (a whole number from 1 to 100, 1 when unset)
// multiplies the relatives, segments and relative pairs of every generated
// project, and the ancestor lists the analysis benchmarks add.

#include <QString>
#include <QTemporaryDir>
#include <vector>

#include "core/Database.h"

// The multiplier TARNWICK_BENCH_SCALE names. A value that is not a whole
// number from 1 to 100 ends the program with a message saying so.
int BenchScale();

// The sizes below are those of scale 1; FillSyntheticDb multiplies them.
struct SyntheticSpec {
  int relatives = 50000;
  int segments = 500000;
  int profiles = 3;
  int relativePairs = 60000;     // shared-match rows between two ordinary relatives
  double confirmedShare = 0.02;  // share of profile segments given a group and side
  unsigned seed = 20240611;
  // Extras for the maintenance benchmark, drawn after everything else from
  // a second generator, so that the rows above stay as they are.
  int oldFormatRows = 0;         // shared-match rows of the old format (Matches, Chr 0)
  int falsePositiveRegions = 0;  // regions per profile
  int unlinkedSegments = 0;      // further segments between two relatives that no profile sees
  // Share of the ordinary relatives marked found MRCAs (Status 5), each
  // profile link of theirs given one of the groups as its family group;
  // drawn from a generator of its own, so that every other row stays.
  double foundShare = 0;
};

struct SyntheticProfile {
  qint64 Id = -1;
  qint64 RelativeId = -1;  // the profile's own relative record
};

// One generated segment, as an import line would carry it.
struct SyntheticSegment {
  qint64 RelativeId1 = -1, RelativeId2 = -1;  // lower id first
  int Chr = 0;
  double StartPoint = 0, EndPoint = 0, cMs = 0;
  qint64 SNPs = 0, MatchSource = 1;
};

struct SyntheticInfo {
  std::vector<SyntheticProfile> Profiles;
  std::vector<qint64> Relatives;  // ordinary relatives, ascending
  std::vector<QString> Groups;
};

// spec with its relatives, segments and pairs multiplied by BenchScale():
// the sizes the generator makes.
SyntheticSpec ScaledSpec(SyntheticSpec spec);

// Chromosome lengths in megabases, index 1 to 23 (23 = X).
double SyntheticChromosomeLength(int chr);

// Opens a new project database in `folder` as Db() with the schema and
// the default sources, then fills it. False with the database's message.
bool CreateSyntheticProject(const QString& folder, const SyntheticSpec& spec, SyntheticInfo* info, QString* error);

// Copies a generated project kept by an earlier run (kept itself is only
// read) to copy and opens that as Db(), as CreateSyntheticProject opens a
// new one: the schema's statements, the status codes, the sources. Its
// profiles and relatives in *info; false when it cannot be copied or opened.
bool OpenSyntheticCopy(const QString& kept, const QString& copy, SyntheticInfo* info);

// Fills an open project database (schema present) through `db`.
bool FillSyntheticDb(Database& db, const SyntheticSpec& spec, SyntheticInfo* info, QString* error);

// What a generated project kept from an earlier run holds: its profiles,
// its ordinary relatives and the groups of its first profile's entries 2 to
// 7 (in the order FillSyntheticDb gives them).
SyntheticInfo ReadSyntheticInfo(Database& db);

// `count` further segments between the profiles' own relatives and their
// relatives: about `overlapShare` of them re-report a stored segment (so
// they merge), the rest are new.
std::vector<SyntheticSegment> SyntheticImportBatch(Database& db, const SyntheticInfo& info, int count,
                                                   double overlapShare, unsigned seed);
