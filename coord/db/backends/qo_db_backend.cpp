/* The registry of named database back-ends and the rule that chooses a back-end from a database
 * name; a name that matches no row is a separately loaded database library. */
#include <cstring>
#include <string>

#include "coord/core/base/qo_file.h"
#include "coord/core/base/qo_string.h"
#include "coord/db/backends/qo_db.h"
#include "coord/db/backends/qo_db_objedit.h"
#include "coord/db/backends/qo_db_xml.h"
#include "coord/db/factory/qo_factory.h"

extern "C" {

// Back-ends that are not linked in yet keep their row (and its place in the order) with a null
// table function. The built-in row's init routine opens the built-in database at start-up.
const qo_db_create_rtn qo_factory_database_create_rtns[] = {
    {"temp", qo_db_temp_vector, nullptr},
    {"builtin", qo_db_builtin_vector, qo_db_builtin_check},
    {"objedit", qo_db_objedit_vector, qo_db_objedit_check},
    {"xmledit", qo_db_xmledit_vector, nullptr},
    {nullptr, nullptr, nullptr},
};

const qo_db_create_rtn *qo_db_backend_find(const char *name) {
  if (!name || !*name) return nullptr;
  std::string base = qo_path_basename(name);
  const size_t dot = base.rfind('.');
  if (dot != std::string::npos) base.resize(dot);
  for (const qo_db_create_rtn *r = qo_factory_database_create_rtns; r->name; r++) {
    if (qo_strcmp_ci(base.c_str(), r->name) == 0) return r;
  }
  return nullptr;
}

}  // extern "C"
