#pragma once
// The rules behind the chromosome analysis page: its row model, the rows a
// rebuild and an expansion add, the uncovered stretches of a side, the
// confirmation marks, the partition edits and the menu captions. The page
// copies these rows into its list and hands every event here.

#include <QColor>
#include <QHash>
#include <QRect>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

class Profile;
class MapSegment;

namespace ChromosomeAnalysisData {

enum Column {
  ColGroup = 0,
  ColGeneration = 1,
  ColAncestor = 2,
  ColSide = 3,
  ColGroupName = 4,
  ColChr = 5,
  ColStart = 6,
  ColEnd = 7,
  ColCMs = 8,
  ColSource = 9,
  ColGraphic = 10,
  ColumnCount = 11
};

QStringList Headings();
QString ColumnWidths();

// "##0.0" and its reading back.
QString Mb(double value);
double CellNumber(const QString& cell);
// A typed position: false when the text is no number.
bool ReadPosition(const QString& text, double* value);

// The chromosome the page shows for the option: outside 1 to 23 it is 1.
int ShownChromosome(qint64 analysisChr);
// The chromosome's length in whole Mb (App().ChrSize), 0 when unknown.
double ChromosomeLength(int chr);

// One row of the list, as the page inserts it.
struct Row {
  QStringList Cells = QStringList(ColumnCount);
  QVariant Tag;
  int Depth = 0;
  bool Folder = false;
  // The ancestor's stored name beside the shown (maybe disguised) one.
  QString StoredAncestor;
  QString NameTip;  // the tool tip of column 0
};

enum class Kind { Side, ConfirmedGroup, Partition, Gap, Segment };
// Tags decide first ("Gap", "UP…" in any case), then the depth.
Kind KindOf(int depth, const QVariant& tag);
// The Gaps id of a partition tag ("UP12" gives 12), -1 when it does not parse.
qint64 PartitionId(const QVariant& tag);

// ---- rebuild
// The paternal and the maternal side rows of the profile's own ahnentafel
// entries 2 and 3, from one read.
std::vector<Row> SideRows(qint64 ownRelativeId, int chr);

// ---- side expansion
// The profile's partitions (Confirmed 0) of the chromosome on that side
// that meet start..end.
std::vector<Row> PartitionRows(qint64 profileId, int chr, const QString& side, double start, double end);

// Generation and ancestor name by group from one read of the profile's own
// ahnentafel, by the same rules as the single-row lookups.
class GroupLookup {
 public:
  explicit GroupLookup(qint64 ownRelativeId);
  qint64 Generation(const QString& group) const;     // -1 when absent
  QString AncestorName(const QString& group) const;  // empty when absent

 private:
  QHash<QString, qint64> seqByLower_;
  QHash<QString, QString> nameByGroup_;
};

// The confirmed-group rows of the painted segments of that side whose group
// is not the side row's own.
std::vector<Row> ConfirmedGroupRows(const std::vector<MapSegment>& painted, const QString& side,
                                    const QString& sideGroup, int chr, const GroupLookup& lookup);

struct Span {
  QString Caption;
  double Start = 0;
  double End = 0;
};
struct GapRange {
  double Start = 0;
  double End = 0;
};
// The stretches of a side that no covering child explains. Covering
// children are those whose caption neither contains "Gap" nor equals the
// side row's caption; they are taken in start order whatever their order.
std::vector<GapRange> FindGaps(std::vector<Span> children, const QString& sideCaption, double chrLength,
                               double overlappingLength);
Row GapRow(const GapRange& gap, const QString& side, int chr);

// ---- confirmed-group expansion
// The profile's confirmed segments of the side and group under start..end,
// with the names and notes of their relatives read in one query.
std::vector<Row> SegmentRows(qint64 profileId, int chr, const QString& side, const QString& group, double start,
                             double end);
// The line of descent shown from an MRCA note.
QString MRCANoteTail(const QString& note);
// The name cell's tip from the profile's MRCA note (before privacy).
QString NoteTip(const QString& note);

// ---- paint
// The first region of App().FalsePositives the row meets, as the tip reads.
QString SideToolTip(const QStringList& cells);
QColor RowColor(int depth, const QVariant& tag, bool confirmed, bool selected);
int Round(double v);
// The bar of column 10: the whole chromosome on a side row, else the range.
QRect Bar(int depth, const QStringList& cells, int chr, double ratio);

// ---- confirmations
// The current profile's confirmations of one chromosome, held for painting.
class Confirmations {
 public:
  void Load(qint64 profileId, int chr);
  void Clear() { keys_.clear(); }
  bool Has(const QString& ancestor, const QStringList& cells) const;

 private:
  QHash<QString, int> keys_;
};
// Replaces the row's confirmation for the profile, in one transaction: a
// refused or failed add keeps the old one. True when stored.
bool MarkSegmentConfirmed(const std::shared_ptr<Profile>& profile, const QString& ancestor, const QStringList& cells);
// Deletes the first matching confirmation; true when one was deleted.
bool RemoveConfirmation(qint64 profileId, const QString& ancestor, const QStringList& cells);

// ---- partitions
// Stores a partition of the profile over the whole side row (its caption as
// name and group).
bool AddUserPartition(const std::shared_ptr<Profile>& profile, const QStringList& sideCells);
// Writes one field of a partition; the text to show ("Not found" when gone).
QString UpdateGapField(qint64 id, const QString& field, const QString& value);
bool DeletePartition(qint64 id);

// ---- actions
// The context menu for a row kind: a caption tree, "-" a separator, and
// the submenu "Select Chromosome" given by its items.
struct MenuItem {
  QString Caption;
  QStringList Submenu;
};
std::vector<MenuItem> MenuCaptions(Kind kind);
// "1" to "22" and "X" (23); 0 for anything else.
int ChromosomeItem(const QString& caption);
// The Seq of the profile's own entry carrying the group (any case), -1.
qint64 ConfirmationSeq(qint64 ownRelativeId, const QString& group);

}  // namespace ChromosomeAnalysisData
