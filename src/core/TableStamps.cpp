#include "core/TableStamps.h"

#include "core/Database.h"

#include <sqlite3.h>

#include <QByteArray>
#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <utility>
#include <vector>

namespace TableStamps {

namespace {

// One clock for every connection, so no two stamps are ever equal.
std::atomic<quint64> g_clock{0};
quint64 Next() { return ++g_clock; }

struct Table {
  QByteArray name;
  quint64 stamp = 0;     // at its last change
  bool watched = false;  // someone asked for its stamp
};

struct Connection {
  quint64 opened = 0;
  // Written by the rollback hook, on whichever thread holds the connection
  // (a task's rollback runs on a worker).
  std::atomic<quint64> rolledBack{0};
  // The rest only on the thread that holds the connection: Of answers no
  // other, and the end of a loan orders the borrower's changes before it.
  std::vector<Table> tables;
  size_t last = 0;      // rows mostly change in one table at a time
  QByteArray dropping;  // the table of the DROP TABLE being prepared

  Table* Find(const char* name) {
    if (last < tables.size() && qstricmp(tables[last].name.constData(), name) == 0) return &tables[last];
    for (size_t i = 0; i < tables.size(); ++i) {
      if (qstricmp(tables[i].name.constData(), name) == 0) {
        last = i;
        return &tables[i];
      }
    }
    return nullptr;
  }
  Table& Get(const char* name) {
    if (Table* t = Find(name)) return *t;
    tables.push_back({QByteArray(name), 0, false});
    last = tables.size() - 1;
    return tables.back();
  }
};

// Each connection's entry is used by the thread that holds the connection;
// the map itself under a lock, since a connection beside the window opens
// on its worker. The map is never destroyed: the application object is,
// after the static objects, and its database still runs a statement (and so
// the hooks) when it closes.
std::unordered_map<const Database*, std::unique_ptr<Connection>>& Connections() {
  static auto* map = new std::unordered_map<const Database*, std::unique_ptr<Connection>>;
  return *map;
}
std::mutex& ConnectionsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

Connection* Of(const Database& db) {
  std::lock_guard<std::mutex> lock(ConnectionsLock());
  const auto it = Connections().find(&db);
  return it == Connections().end() ? nullptr : it->second.get();
}

}  // namespace

void Opened(const Database& db, sqlite3* handle) {
  auto c = std::make_unique<Connection>();
  c->opened = Next();
  Connection* self = c.get();
  {
    std::lock_guard<std::mutex> lock(ConnectionsLock());
    Connections()[&db] = std::move(c);
  }
  sqlite3_update_hook(
      handle,
      [](void* p, int, const char*, const char* table, sqlite3_int64) {
        static_cast<Connection*>(p)->Get(table).stamp = Next();
      },
      self);
  sqlite3_rollback_hook(
      handle, [](void* p) { static_cast<Connection*>(p)->rolledBack = Next(); }, self);
  // A DELETE without WHERE empties a table without calling the row hook:
  // for a watched table the rows go one by one instead, so its stamp moves.
  sqlite3_set_authorizer(
      handle,
      [](void* p, int action, const char* table, const char*, const char*, const char*) {
        Connection* c = static_cast<Connection*>(p);
        // A DROP TABLE asks for the delete of its rows right after the drop
        // itself; ignoring that would skip the drop without an error.
        const QByteArray dropped = std::exchange(c->dropping, QByteArray());
        if (action == SQLITE_DROP_TABLE && table) {
          c->dropping = table;
          return SQLITE_OK;
        }
        if (action != SQLITE_DELETE || !table) return SQLITE_OK;
        Table* t = c->Find(table);
        if (!dropped.isEmpty() && qstricmp(dropped.constData(), table) == 0) {
          if (t) t->stamp = Next();
          return SQLITE_OK;
        }
        return t && t->watched ? SQLITE_IGNORE : SQLITE_OK;
      },
      self);
}

void Closed(const Database& db) {
  std::lock_guard<std::mutex> lock(ConnectionsLock());
  Connections().erase(&db);
}

void SavepointRolledBack(const Database& db) {
  if (Connection* c = Of(db)) c->rolledBack = Next();
}

quint64 Of(const Database& db, const char* table) {
  // The hooks of a connection lent to a worker change its tables there; the
  // loan's end orders them before any use here.
  if (db.OtherThread()) return 0;
  Connection* c = Of(db);
  if (!c) return 0;
  Table& t = c->Get(table);
  t.watched = true;
  return std::max({c->opened, c->rolledBack.load(), t.stamp});
}

}  // namespace TableStamps
