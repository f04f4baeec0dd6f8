#pragma once
// Folding one relative record (the from relative) into another (the kept
// relative): the chosen field values, notes, keys, ancestors, links,
// segments, shared-match totals and profile links move to the kept record
// and the from relative is deleted. A merge cannot be undone, so it runs in
// one transaction and leaves both records as they were when any step fails.

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

// One merge field: a Relatives column, "ResearchNotes" or "Ahnentafel".
class FieldData {
 public:
  FieldData() = default;
  FieldData(const QString& fieldName, const QString& displayName, bool isP2R = false) {
    Constructor(fieldName, displayName, isP2R);
  }
  void Constructor(const QString& fieldName, const QString& displayName, bool isP2R) {
    FieldName = fieldName;
    DisplayName = displayName;
    this->isP2R = isP2R;
  }
  QString FieldName;
  QString DisplayName;
  // The ancestors row: merged by moving entries, not by copying a value.
  bool isP2R = false;
};

// What the researcher chose on the merge form.
struct MergeChoice {
  enum class Mode { SamePerson, Other };
  Mode mode = Mode::SamePerson;
  // The field names of the ticked rows. Names outside the merge fields are
  // ignored; Contact Email is always joined.
  QStringList Ticked;
  bool SamePerson() const { return mode == Mode::SamePerson; }
};

namespace MergeMethods {

// The merge fields in the order of the form.
const std::vector<FieldData>& MergeFields();
// True for a field whose values are joined rather than replaced.
bool IsJoinedField(const FieldData& field);

// The stored value of a joined field: ContactEmail and FamilyLocations as a
// sorted list of distinct parts, SurnameList as a sorted surname list.
QString JoinedValue(const QString& fieldName, const QString& keptValue, const QString& fromValue);

enum class MergeOutcome {
  Merged,   // committed: the from relative no longer exists
  Refused,  // nothing written: same relative, a profile's own record, or a record gone
  Failed,   // rolled back completely; the error was reported once
};

// The whole merge in one transaction, committed beside the window
// (CommitBeside): then(outcome) follows once the commit has returned, or at
// once when nothing is committed. A failed step, a failed read, or a
// service that reports failure rolls everything back, and the first error
// is reported once with an empty context. The pages' lists are left to the
// caller.
void MergeRelatives(qint64 from, qint64 to, const MergeChoice& choice, std::function<void(MergeOutcome)> then);

// The moving steps, for use inside MergeRelatives' transaction: false when
// the step failed (the caller rolls back). The mode-dependent ones do
// nothing for Other.
bool MergeAhnentafel(qint64 from, qint64 to);
bool MergeLinks(qint64 from, qint64 to, const MergeChoice& choice);
bool MergeMatches(qint64 from, qint64 to, const MergeChoice& choice);
bool MergeP2R(qint64 from, qint64 to, const MergeChoice& choice);

// What the form shows for a field of a relative: the column as text, the
// newest note for "ResearchNotes", "True"/"False" for "Ahnentafel", and the
// empty text for an empty name.
QString GetRelativeValue(qint64 relativeId, const QString& fieldName);
QString GetRelativeNote(qint64 relativeId);

// The relative's segment links, one fixed-pitch line each under the heading
// "Profile  -Segment- cMs * Group", sorted as text, joined by CR LF; empty
// without segments.
QString FormatMatchString(qint64 relativeId);

}  // namespace MergeMethods
