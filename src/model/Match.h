#pragma once
// One shared DNA segment between two relatives on its way into the database,
// and the light view of a stored segment from one of its ends.
//
// A segment is stored once (lower relative id first) in Matches; each profile
// whose own relative is one of the two ends sees it through its own
// ProfileToMatches row.

#include <QDateTime>
#include <QHash>
#include <QPair>
#include <QSet>
#include <QString>
#include <memory>

#include "core/Database.h"
#include "model/ICWMethods.h"

class Profile;
class Relative;
class SegmentWriter;

class Match {
 public:
  Match();
  virtual ~Match() = default;

  // Exchanges the two ends (ids, keys and names together) when the second id
  // is the lower one.
  virtual void Swap();

  // Stores the segment as a new Matches row (its id then in Id) and links it
  // to the profiles at either end. False when refused (equal ids, an unresolved end) or on a
  // database error; after an error nothing of the segment is left behind.
  virtual bool AddMatchToDatabase(SegmentWriter* writer = nullptr);

  // Adds the missing ProfileToMatches rows of segment matchId for each end
  // that is a profile's own relative. False after a database error.
  virtual bool AddProfileToMatch(qint64 matchId, bool confirmed, SegmentWriter* writer = nullptr);

  // Folds the segment into the first stored segment of the same pair and
  // chromosome that overlaps it (positions taken to the nearest tenth).
  // True when an overlapping row was found (ErrorMsg "Merged", or "Segment
  // Skipped" with skipOnly). True with ErrorMsg "Match Merge Error" after a
  // database error, so that no caller inserts a second copy. False only when
  // no stored row overlaps. On "Merged", Id names the widened row.
  virtual bool MatchMerged(bool skipOnly, SegmentWriter* writer = nullptr);

  // Finds or creates the relative with that key at the source and links it
  // to the profile (-1: the given current one): its id, -1 when skipped (the
  // store's reason then in ErrorMsg), 0 after a database error.
  virtual qint64 AddRelativeToDatabase(const std::shared_ptr<Profile>& profile, qint64 profileId,
                                       const QString& primaryKey, const QString& relativeName, qint64 dataSource);

  // Stores a shared-match line (Chr 0) as the pair's totals with the
  // keep-maximum rule, creating unknown ends first (linked to the current
  // profile given, and with useCurrentProfile to it alone). Nothing for a
  // segment. True when the totals were written.
  virtual bool UpdateICWData(const std::shared_ptr<Profile>& profile, bool useCurrentProfile);

  int Chr = 0;
  double cMS = 0.0;
  QDateTime DateAdded;
  double EndPoint = 0.0;
  QString ErrorMsg;
  QString GroupName;
  qint64 Id = 0;
  QString ImportNote;
  bool isHidden = false;
  // Largest shared segment in cM for a record carrying shared-match totals;
  // kept with its fraction, as the ICWs column is REAL.
  double LargestSegment = 0.0;
  QString MatchId1;
  QString MatchId2;
  qint64 MatchSource = 0;
  qint64 NumSegments = 0;
  QString ProfileSide = QStringLiteral("?");
  // The profile whose new segment link takes ProfileSide; the other
  // profiles' links get "?".
  qint64 SideProfileId = -1;
  std::shared_ptr<Relative> RelativeData;
  qint64 RelativeId1 = -1;
  qint64 RelativeId2 = -1;
  QString rName1;
  QString rName2;
  qint64 SNPs = 0;
  double StartPoint = 0.0;
};

using MatchPtr = std::shared_ptr<Match>;

// One stored segment seen from one relative.
struct BasicMatch {
  BasicMatch() = default;
  // From a Matches row (or a row set with its columns) at its current row.
  BasicMatch(const RowSet& row, qint64 relativeId);
  // Same, with the profile ids of profiles' own relatives already known
  // (RelativeId -> ProfileId), so that no query runs per row.
  BasicMatch(const RowSet& row, qint64 relativeId, const QHash<qint64, qint64>& profileOfRelative);

  int Chr = 0;
  double EndPoint = 0.0;
  qint64 MatchSource = 0;
  qint64 ProfileId = -1;
  qint64 RelativeId = -1;
  double StartPoint = 0.0;
};

// Prepared statements and the profile map of the segment write path, kept
// for a run of many segments (an import chunk). Built on Db(); drop it
// before the connection closes. Profiles are read once, at construction.
class SegmentWriter {
 public:
  SegmentWriter();
  ~SegmentWriter();
  SegmentWriter(const SegmentWriter&) = delete;
  SegmentWriter& operator=(const SegmentWriter&) = delete;

  // False when a statement could not be prepared, or when Db() is no
  // longer the connection the statements were prepared on.
  bool IsValid() const;
  // The id of the profile whose own relative the id is, or -1.
  qint64 ProfileOfRelative(qint64 relativeId) const { return profiles_.value(relativeId, -1); }
  // Profiles' own relatives -> profile ids, for isFalsePositive on many segments.
  const QHash<qint64, qint64>& ProfileMap() const { return profiles_; }
  // A file lists one pair's segments on consecutive lines, so the writer
  // keeps the stored segments of the last pair it merged into, and the
  // highest segment id any link names, and updates both with its own
  // writes. It re-reads them after any other write on the connection; this
  // drops them outright (a commit, a pause for the user).
  void ForgetStoredRows();
  // Off: every merge check reads the pair afresh and every new segment's
  // links are looked up (a test compares the two).
  static inline bool ReusePairRows = true;
  // With a set given, every (relative, profile) pair whose shared totals
  // the writer's writes change is added to it: a new link, and every link
  // of a stored segment it widens. Null: nothing is recorded.
  void RecordChangedTotals(QSet<QPair<qint64, qint64>>* pairs) { changed_ = pairs; }
  // Inside a transaction the writer also keeps the totals' columns of every
  // segment it read or wrote (up to a bound), while nothing but its own
  // writes changed the file: null once anything else may have.
  const ICWMethods::KnownSegments* KnownSegments() const;
  // The caller's writes since KnownSegments() touched no segment and no
  // link (the totals' own): what is kept still holds.
  void KeepKnownSegments();
  void ForgetKnownSegments();

 private:
  friend class Match;
  struct Impl;
  std::unique_ptr<Impl> d_;
  QSet<QPair<qint64, qint64>>* changed_ = nullptr;
  QHash<qint64, qint64> profiles_;
  const void* handle_ = nullptr;
  bool valid_ = false;
};

namespace MatchMethods {
// Position taken to the nearest tenth of a megabase, as the segment range
// tests compare it.
double ToTenth(double value);
// Profiles' own relatives: RelativeId -> the profile's Id (the first profile
// when two share one). Empty on error (then Db()->LastFailed()).
QHash<qint64, qint64> ToProfileRelativeMap(bool* ok = nullptr);
}  // namespace MatchMethods
