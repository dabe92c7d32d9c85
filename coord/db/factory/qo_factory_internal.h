/* Shared inside the factory's sources: the start-up lock, the walk of the database list and a
 * few text helpers. Nothing here is exported. */
#ifndef STGEOM_QO_FACTORY_INTERNAL_H
#define STGEOM_QO_FACTORY_INTERNAL_H

#include <mutex>

#include "coord/db/factory/qo_factory.h"

namespace qo_factory_detail {

// The lock that start-up, shut-down, opening and closing take: the list changes only under it,
// and a thread that finds the list still starting waits for it here.
std::recursive_mutex &StartLock();

// One node of the database list, newest first.
struct DbNode {
  DbNode *next;
  qo_database *db;
};
DbNode *ListHead();

// The one database that a search of every database (no id, no language, no temporary ones)
// asks, when exactly one would be asked; null when none or several would be.
const qo_database *SoleSearchedDatabase();

// Bounded copy into a fixed field (always terminated).
template <size_t N>
void Copy(char (&dst)[N], const char *src) {
  qo_strncpy(dst, src ? src : "", static_cast<int>(N));
}

// The member types a composite type is tried in: data records, synonym-like records.
int MemberTypes(int32_t type, bool synonym_order, int32_t out[3]);

// The name a database record's object gets: its synonym's actual name, else the record's name.
// Record names are canonical, so the walk of unit display names that typed names need is left
// out.
const char *RecordName(int32_t type, const char *name, const char *authority, char *buf);

// The "do not use" test and the status of a record answered by a restrict database miss.
inline bool DoNotUse(int32_t status) {
  return (status & QO_STATUS_DO_NOT_USE) != 0;
}

}  // namespace qo_factory_detail

#endif
