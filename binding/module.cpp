/* The module block and the library's version functions.
 * The version texts are fixed: clients compare them to decide what the
 * installed library can do. */
#include "binding/pg.h"

extern "C" {
PG_MODULE_MAGIC;
}

namespace {
constexpr const char kVersionPrefix[] = "10.9.0";
}  // namespace

/* ST_Geometry_Release(): the library release, "1.29.4.8". */
STGEOM_SQL_FUNCTION(ST_Geometry_Release) {
  (void)fcinfo;
  PG_RETURN_TEXT_P(cstring_to_text(psprintf("%s.%s.%s.%s", "1", "29", "4", "8")));
}

/* ST_Geometry_Version(): the product version followed by the release. */
STGEOM_SQL_FUNCTION(ST_Geometry_Version) {
  (void)fcinfo;
  PG_RETURN_TEXT_P(
      cstring_to_text(psprintf("%s.%s.%s.%s.%s", kVersionPrefix, "1", "29", "4", "8")));
}
