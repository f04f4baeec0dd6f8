#pragma once
// The ancestor lists the group analysis benchmarks add: 63-entry
// ahnentafels for the first `count` of a profile's relatives (by id, the
// profiles' own records left out) whose groups are the profile's own
// (a fifth of the entries) or 300 others. Written in one transaction.

#include <QString>
#include <vector>

#include "core/Database.h"

bool AddGroupAncestorLists(Database& db, qint64 profileId, const std::vector<QString>& ownGroups, int count);
