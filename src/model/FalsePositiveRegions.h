#pragma once
// The rules behind the false-positive region panel: its list rows, the
// field checks, the stored changes of its menu and the regions shown as
// segments of the false-positive pseudo-relative.

#include <QString>
#include <QStringList>
#include <vector>

namespace FalsePositiveRegions {

// A start or end as the list writes it: the shortest text that reads back
// to the same number.
QString PositionText(double value);
double ReadPositionText(const QString& text);

// One row of the list: its three cells and the region's Id.
struct ListRow {
  QStringList Cells;
  qint64 Id = -1;
};
// Reloads App().FalsePositives and gives the profile's regions in cache order.
std::vector<ListRow> LoadRows(qint64 profileId);

// The warning a field draws when it loses the focus, or empty.
enum class Field { Chr, Start, End };
QString FieldWarning(Field field, const QString& text);
// The chromosome field's reading (leading number, period) and the
// locale-aware reading of the position fields (0 when no number).
double ReadChr(const QString& text);
double ReadLocaleNumber(const QString& text);

// The false-positive pseudo-relative's Id; -1 when there is none, -2 when
// the read failed.
qint64 PseudoRelativeId();

// What Add does with the three typed texts.
enum class AddOutcome { Nothing, EndBeforeStart, BadChromosome, Stored };
AddOutcome AddRegion(qint64 profileId, const QString& chr, const QString& start, const QString& end);

// The profile's regions replaced by the defaults, in one transaction; a
// failure rolls back and is reported with the menu's context.
bool ResetToDefaults(qint64 profileId);
bool DeleteRegion(qint64 regionId);
bool DeleteAllRegions(qint64 profileId);

// A listed region: chromosome, start and end cells.
struct Region {
  QString Chr, Start, End;
};
// Replaces the profile's pseudo-relative segments by the listed regions,
// in one transaction, then shows "Added". False when nothing was written.
bool AddFP2Profile(const std::vector<Region>& regions, qint64 profileId, qint64 ownRelativeId);
// Deletes the profile's pseudo-relative segments, in one transaction;
// "Deleted" when announce and something was deleted.
bool DeleteFPfromProfile(qint64 profileId, bool announce);

}  // namespace FalsePositiveRegions
