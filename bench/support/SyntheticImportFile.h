#pragma once
// The import files the benchmarks read, made from a synthetic project: a
// segment file of Key1, Key2, Chr, Start, End (base pairs, as 23andMe
// writes them), cMs and SNPs, one line a segment, and the template row
// that reads it.

#include <QHash>
#include <QString>
#include <QStringList>
#include <vector>

#include "core/Database.h"
#include "import/DataTemplate.h"
#include "support/SyntheticDb.h"

namespace SyntheticImportFile {

// 23andMe: positions in base pairs.
constexpr qint64 kSource = 1;
inline const QString kSegmentHeader = QStringLiteral("Key1,Key2,Chr,Start,End,cMs,SNPs");
inline const QString kSegmentMap = QStringLiteral("8:1;9:2;12:3;13:4;14:5;15:6;16:7");

// Gives every relative without a key at source one ("S-<id>"); the first
// key of each relative there.
QHash<qint64, QString> KeysAtSource(Database& db, qint64 source);

// Lists each pair's segments together, as a company's download does; the
// pairs come in the order they were first drawn, unrelated to their ids.
void GroupByPair(std::vector<SyntheticSegment>& segments);

// One line a segment, in the columns of kSegmentHeader.
QStringList SegmentLines(const std::vector<SyntheticSegment>& segments, const QHash<qint64, QString>& keyOf);

// The header row, then the lines, each ended by CR LF. False when the file
// cannot be written.
bool WriteCsv(const QString& path, const QString& header, const QStringList& lines);

// A CSV template of the given table and field map, with a header row.
DataTemplate Template(const QString& table, const QString& map);
// Stores it in Templates, the import recorded; false when that fails.
bool AddTemplateRow(Database& db, const DataTemplate& t);

}  // namespace SyntheticImportFile
