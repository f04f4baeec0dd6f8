#include "model/RelativeSql.h"

#include <QHash>
#include <memory>

#include "core/ProjectDatabase.h"

#include <sqlite3.h>

namespace RelativeSql {

namespace {

struct Cache {
  sqlite3* handle = nullptr;
  QHash<const char*, std::shared_ptr<Statement>> statements;
};

// Never destroyed, as the connection it serves may close while the
// program's statics end; its statements go before that close.
Cache& TheCache() {
  static Cache* cache = [] {
    Database::OnClosing([](sqlite3* handle) {
      if (TheCache().handle == handle) Clear();
    });
    return new Cache;
  }();
  return *cache;
}

// The kept statement for the text, reset and with its values bound.
Statement* Prepared(const char* sql, const Params& params) {
  if (!OpenDb()) {
    Clear();
    if (Db()) Db()->SetError(21, QStringLiteral("no database is open"));
    return nullptr;
  }
  Cache& cache = TheCache();
  if (cache.handle != Db()->Handle()) {
    cache.statements.clear();
    cache.handle = Db()->Handle();
  }
  std::shared_ptr<Statement>& st = cache.statements[sql];
  if (!st) {
    st = std::make_shared<Statement>(Db()->Prepare(QString::fromUtf8(sql)));
    if (!st->IsValid()) {
      st.reset();
      cache.statements.remove(sql);
      return nullptr;
    }
  }
  st->Reset();
  if (!st->BindAll(params)) return nullptr;
  return st.get();
}

}  // namespace

std::optional<QVariantList> First(const char* sql, const Params& params, bool* ok) {
  *ok = false;
  Statement* st = Prepared(sql, params);
  if (!st) return std::nullopt;
  std::optional<QVariantList> row;
  if (st->Next()) {
    QVariantList values;
    const int n = st->ColumnCount();
    values.reserve(n);
    for (int i = 0; i < n; ++i) values.append(st->ColumnValue(i));
    row = std::move(values);
  }
  *ok = !st->Failed();
  st->Reset();
  return *ok ? row : std::nullopt;
}

bool Run(const char* sql, const Params& params) {
  Statement* st = Prepared(sql, params);
  if (!st) return false;
  const bool ok = st->Execute();
  st->Reset();
  return ok;
}

qint64 Insert(const char* sql, const Params& params) {
  if (!Run(sql, params)) return -1;
  return Db()->LastInsertId();
}

void Clear() {
  TheCache().statements.clear();
  TheCache().handle = nullptr;
}

RecordGuard::RecordGuard() {
  // A connection lent to a worker is refused here (recorded), before
  // anything of it is read.
  if (!OpenDb() || Db()->Refuses()) return;
  // Through the database's own nesting, so that a writer called inside the
  // record may still open (and close) a savepoint of its own.
  ownTransaction_ = Db()->Autocommit() && Db()->TransactionDepth() == 0;
  active_ = ownTransaction_ ? Db()->Begin() : true;
  // A new relative's record undoes three inserts.
  if (active_ && !ownTransaction_) undo_.reserve(4);
}

RecordGuard::~RecordGuard() { Rollback(); }

void RecordGuard::OnUndo(const QString& sql, const Params& params) {
  if (active_ && !ownTransaction_) undo_.emplace_back(sql, params);
}

bool RecordGuard::Release() {
  if (!active_) return false;
  active_ = false;
  undo_.clear();
  if (!ownTransaction_) return true;
  return Db() && Db()->Commit();  // a failed commit is rolled back there
}

void RecordGuard::Rollback() {
  if (!active_) return;
  active_ = false;
  const DatabaseError error = Db() ? Db()->LastError() : DatabaseError{};
  if (ownTransaction_) {
    if (Db()) Db()->Rollback();
  } else {
    for (auto it = undo_.rbegin(); it != undo_.rend(); ++it) Db()->Execute(it->first, it->second);
    undo_.clear();
  }
  if (Db() && error.IsError()) Db()->SetError(error.code, error.message);
}

}  // namespace RelativeSql
