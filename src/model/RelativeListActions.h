#pragma once
// The bulk actions of the relative list's context menu, without a widget:
// each takes ids and values, runs its reads as a few queries over the whole
// set and its writes in one transaction, and answers what the page shows.
// A failed read stops an action before it writes anything; a failed write
// rolls the whole action back. Errors are reported once, under the
// context the caller names. Every writing action runs in a CallTransaction:
// its own, or the one the caller has open (a bulk action's task, whose
// chunks call it) without a savepoint: after an error there the caller
// takes that whole transaction back.

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

#include "core/ChunkSizer.h"
#include "model/RelativeListData.h"
#include "model/RelativePageData.h"

class MaintenanceRunner;
class MaintenanceRoutine;
class QElapsedTimer;

namespace RelativeListActions {

inline const QString kMenuContext = QStringLiteral("RelativeListBox/MenuAction");

// ---- Bulk deletion

struct BulkResult {
  bool Failed = false;  // reported; nothing was changed
  std::vector<qint64> Deleted;
  std::vector<qint64> Unlinked;
};

// The profile's relatives holding a key at the source, each once, in link
// order. Nothing on a failed read (reported).
std::optional<std::vector<qint64>> SourceCandidates(qint64 profileId, qint64 source);
// The same read a window of ProfileToRelative's ids at a time, for a task's
// slices: bound to the profile, the source, then the window ("Id > ? AND
// Id <= ?"); in link order, a relative possibly more than once.
QString SourceCandidatesInWindow();
// That read in a task's slices, each relative once, where its first link is.
class SourceCandidateRead {
 public:
  SourceCandidateRead(qint64 profileId, qint64 source);
  ~SourceCandidateRead();
  // Reads until the slice is over; true once every candidate is read or
  // the run failed.
  bool Read(MaintenanceRunner& run, const QElapsedTimer& slice);
  const std::vector<qint64>& Ids() const { return ids_; }

 private:
  struct Reading;
  std::unique_ptr<Reading> reading_;
  std::vector<qint64> ids_;
  qint64 profileId_;
  qint64 source_;
};
// How many links the profile has, counted no further than `cap`: a bound
// on the candidates that reads none of them.
std::optional<qint64> ProfileLinkCount(qint64 profileId, qint64 cap);

// The source's relatives of the profile without a segment seen by the
// profile: deleted when linked to no other profile and without any segment;
// otherwise unlinked from the profile.
BulkResult DeleteRelativeNoSegments(qint64 profileId, qint64 source);
// The same over candidates already read (a slice of them).
BulkResult DeleteRelativeNoSegments(qint64 profileId, const std::vector<qint64>& candidates);

// The source's relatives of the profile whose recomputed total with the
// profile's own relative is below minimumCms: deleted when linked to no
// other profile, otherwise unlinked (with that total's row) when the
// profile sees none of their segments.
BulkResult DeleteRelativesBelowMinCMS(qint64 profileId, qint64 ownRelativeId, qint64 source, double minimumCms);
BulkResult DeleteRelativesBelowMinCMS(qint64 profileId, qint64 ownRelativeId, const std::vector<qint64>& candidates,
                                      double minimumCms);

// The delete cascade over many relatives in one transaction; a profile's own
// record and an id without a Relatives row are skipped. The ids deleted, or
// nothing after an error (reported; rolled back unless the caller's
// transaction was joined).
std::optional<std::vector<qint64>> DeleteRelatives(const std::vector<qint64>& ids);
// The same as an all-or-nothing routine of a bulk run: the deletable ids
// found a chunk at a time, then each statement of the cascade over all of
// them, a window of ids at a time, before the next statement, so that a
// statement changes the pages of one table and its indexes in key order
// (as one set statement does) rather than every table's in every chunk.
// *deleted gets the ids deleted, in id order.
std::unique_ptr<MaintenanceRoutine> MakeDeleteRelatives(std::vector<qint64> ids,
                                                        std::shared_ptr<std::vector<qint64>> deleted);

// Removes the profile's link of each relative the profile sees no segment
// of. The ids unlinked, or nothing after an error (rolled back, reported).
std::optional<std::vector<qint64>> UnlinkRelatives(const std::vector<qint64>& ids, qint64 profileId);

// Every segment of the source with its links to every profile: the number
// removed, 0 when the source has none, -1 after an error (rolled back).
int RemoveSourceSegments(qint64 source);
// The source's segments, by id, and their number; nothing on a failed read
// (reported).
std::optional<std::vector<qint64>> SourceSegmentIds(qint64 source);
// How many segments the source has, counted no further than `cap`: Matches
// has no index on its source, and a stop at the cap keeps the read short.
std::optional<qint64> SourceSegmentCount(qint64 source, qint64 cap);
// The segments with their links to every profile; false after an error
// (rolled back, reported).
bool RemoveSegments(const std::vector<qint64>& segmentIds);

// ---- Sides and groups

// The side a relative gets from its segment sides in chromosome order
// (only the profile's own segment views; letter case ignored); "?" when
// none of them is M, P, B or I.
QString SideFromSegments(const QStringList& sides);

// "Set the Side Values": for each relative with segment views (of any
// profile), the side derived from the profile's views, written to its link
// with the profile. The sides written, by relative; relatives without a
// link to the profile, or without any segment view, are absent. Nothing
// after an error.
std::optional<QHash<qint64, QString>> SetSideValues(const std::vector<qint64>& ids, qint64 profileId);

struct SideGroup {
  QString Side;
  QString FamilyGroup;
};

// Writes one side and group to each relative's link with the profile; the
// values written, by relative (absent without a link).
std::optional<QHash<qint64, SideGroup>> MarkFamilyGroup(const std::vector<qint64>& ids, qint64 profileId,
                                                        const QString& side, const QString& group);

// Each relative gets the side and group of its first segment view of the
// profile that carries a group; absent when none does or without a link.
std::optional<QHash<qint64, SideGroup>> MarkFamilyGroupFromSegments(const std::vector<qint64>& ids, qint64 profileId);

struct SegmentGroup {
  qint64 RelativeId = -1;
  QString Group;
};

// Every segment view of each relative, in every profile, gets the group and
// that group's side in the view's profile ("?" for an empty group or one the
// profile's ahnentafel lacks); a relative at status 5 (MRCA found) also has
// them confirmed. False after an error (rolled back, reported).
bool SetSegmentsToGroups(const std::vector<SegmentGroup>& relatives);

// ---- Record edits

// Copies the profile's MRCA note of each relative to its links with every
// other profile. False after an error.
bool CopyMRCANote(const std::vector<qint64>& ids, qint64 profileId);

// "Compute Shared cMs" for the relatives, in the caller's transaction;
// false after a database error.
bool SummarizeSharedCMs(const std::vector<qint64>& ids);
// "Set Relative Lists to Ahnentafel Values": each relative's surname and
// location lists from its ahnentafel, in one transaction. False after a
// database error (reported, nothing changed).
bool SetListsToAhnentafel(const std::vector<qint64>& ids);

// The stored name of the relative in title case, stored; nothing when the
// relative has no row or the write failed.
std::optional<QString> CapitalizeRelativeName(qint64 relativeId);

// ---- Views

// The relatives of the rows to keep for "Unique to this Profile" (unique
// true) or "on Multiple Profiles": a relative without any link is kept by
// both. Nothing on a failed read.
std::optional<QSet<qint64>> KeepByProfiles(const std::vector<qint64>& ids, qint64 profileId, bool unique);

// The profile's MRCA relatives with an unconfirmed segment view not marked
// "I", in any profile, read in two steps so that the second can go a part
// at a time: the profile's relatives at status 5 (nothing on a failed
// read), then those of some of them with such a view, in the order given.
std::optional<std::vector<qint64>> MRCARelatives(qint64 profileId);
std::optional<std::vector<qint64>> WithUnassignedSegments(const std::vector<qint64>& ids);

// Escapes LIKE's wildcards and the escape character itself, for ESCAPE '\'.
QString EscapeLike(const QString& text);

// The views that look for relatives over every link of the project read
// ProfileToRelative a window of its ids at a time, each window sized from
// the time the last took, so that a part stays short on any project. A read
// is one or more passes over every window: each pass's statement is bound
// to the pass's values, then to the window ("p.Id > ? AND p.Id <= ?", in
// the links' order), and the reader's Judge sees each row and names the
// relatives it finds. A PartReader of windows: Ids() holds each relative
// found so far once, in the order found. The links' bounds or a window that
// cannot be read is reported and ends the read (Failed); what was found
// before it stays, or goes with DropFound.
class LinkWindowReader : public PartReader {
 public:
  static constexpr qint64 kWindowNanos = 10'000'000;
  enum class OnFailure { KeepFound, DropFound };

  const std::vector<qint64>& Ids() const { return ids_; }
  // Narrows the windows (tests: a read of many small windows).
  void SetWidth(size_t first, size_t ceiling);

 protected:
  // No passes: nothing to read.
  LinkWindowReader(QString sql, std::vector<Params> passes, OnFailure onFailure = OnFailure::KeepFound);
  // One row of a window.
  virtual void Judge(const Statement& row) = 0;
  // The relative is found (again: nothing changes).
  void Find(qint64 relativeId);

  // The windows' width, sized from the time the last took.
  ChunkSizer width_{4096, 1, size_t{1} << 40, kWindowNanos};

 private:
  bool Part(size_t windows) override;
  bool Exhausted() const override { return done_; }
  bool Open();

  QString sql_;
  std::vector<Params> passes_;
  OnFailure onFailure_;
  size_t pass_ = 0;
  qint64 lo_ = 0, low_ = 0, max_ = 0;
  bool opened_ = false, done_ = false;
  QSet<qint64> seen_;
  std::vector<qint64> ids_;
};

// The relative first, then every relative (of any profile) whose contact
// e-mail equals one of the relative's addresses (split at ";"), ignoring
// letter case, in the order of their links; each once, the ids so far the
// whole read's first ones, in its order. None when the relative has no
// e-mail. One pass per address: the relatives a window of their own ids at
// a time, in the table's order (joined to every link, the rows were read
// in an order unrelated to theirs), then the links of those found, a chunk
// of them a part. A window that cannot read ends the read with what was
// found.
class SameEmailReader : public LinkWindowReader {
 public:
  SameEmailReader(qint64 relativeId, const QString& email);

 private:
  void Judge(const Statement& row) override;
  bool Part(size_t windows) override;
  bool Exhausted() const override { return finished_; }
  bool Open();
  // One window of the relatives, one chunk of their links, or the pass's end.
  bool Step();

  std::vector<QString> addresses_;
  size_t pass_ = 0;
  qint64 lo_ = 0, low_ = 0, max_ = 0;
  bool opened_ = false, finished_ = false;
  std::vector<qint64> matches_;                   // the pass's relatives
  size_t linked_ = 0;                             // of them, those whose links are read
  std::vector<std::pair<qint64, qint64>> links_;  // their links: id, relative
};

// The profile's links of the ids, the first per relative, in the order of
// the ids; ids without a link are left out.
std::vector<RelativeListData::LinkRow> ProfileLinks(const std::vector<qint64>& ids, qint64 profileId,
                                                    bool* failed = nullptr);

// The relative page's result row of each id, the relative's first link
// with the profile, in the order of the ids (an id given twice gives its
// row twice); ids without a link are left out. One read for all.
std::vector<RelativePageData::ResultRow> MergeCandidates(const std::vector<qint64>& ids, qint64 profileId);

struct NameOptions {
  bool AllSources = false;
  bool SegmentNamesOnly = false;
  bool SkipReviewed = false;
};
// The key the duplicate-name review compares: the cleaned name, lower case.
QString NameKey(const QString& name);
// The profile's relatives whose keys equal a neighbour's in key order and
// whose pair passes the common-chromosome test, as list links by id.
std::vector<RelativeListData::LinkRow> RelativesWithIdenticalNames(qint64 profileId, const NameOptions& options);
// The same judgement a window of ProfileToRelative's ids at a time (a
// LinkWindowReader of one pass). A key's neighbour in key order is the last
// link of that key read before it, so each pair is judged once its second
// link is read. Ids() holds each relative found so far once, in the order
// found; with SegmentNamesOnly a relative waits there until a link of its
// key has segment data. Once done, Ids() sorted are the whole read's
// relatives. A window that could not be read (reported) fails it: the whole
// read lists nothing.
class IdenticalNamesReader : public LinkWindowReader {
 public:
  IdenticalNamesReader(qint64 profileId, const NameOptions& options);

 private:
  void Judge(const Statement& row) override;
  void Weigh(qint64 relativeId, const QString& name, qint64 source);
  void Found(qint64 relativeId, const QString& key);

  NameOptions options_;
  QHash<QString, qint64> last_;         // key -> its last candidate read
  QSet<QString> segmentKeys_;           // keys with a link of segment data
  QHash<QString, QList<qint64>> held_;  // found, waiting for their key's segment data
  QHash<qint64, bool> hasSegments_;     // source -> segment data
  QSet<qint64> named_;                  // found or held
};

// The report of the relative's closest segment partners, or the empty text
// when it has no segment partner ("No triangulation data found").
QString ShowRelativeRelationships(qint64 relativeId, qint64 profileId);

// One step of the mutual shared-match narrowing: of the relative's shared
// matches (its own id last), those among the candidates.
std::vector<qint64> MutualStep(const std::vector<qint64>& shared, const QList<qint64>& candidates);

}  // namespace RelativeListActions
