#pragma once
// What the files of the ahnentafel rows share: the owner of their messages,
// the steps through the numbering, and their statements with the rule for a
// failure.

#include <QObject>
#include <QString>
#include <functional>

#include "core/Database.h"
#include "model/AhnentafelRows.h"

namespace AhnentafelRows {

QObject* Owner();

// The child of n.
qint64 Child(qint64 n);

// Doubling that stops before it passes the limit or overflows.
bool CanDouble(qint64 e, qint64 limit);

// Work of several statements in one transaction: rolled back and reported
// when the step says it failed. A step that reported its own error passes
// reported = true.
Outcome InTransaction(const QString& context, const std::function<bool(bool& reported)>& step);

bool Execute(const QString& sql, const Params& params);

// A read that failed, as opposed to one that found nothing.
bool ReadFailed(const RowSetPtr& rs);

}  // namespace AhnentafelRows
