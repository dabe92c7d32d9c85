/* The one header of the module that includes the server's headers.
 * Glue files include it first, before any standard header. It makes the
 * server's C headers usable from C++: C linkage for everything they
 * declare, default visibility for the SQL entry points, and C++ forms of
 * the few macros that rely on C-only compiler built-ins. */
#ifndef STGEOM_BINDING_PG_H
#define STGEOM_BINDING_PG_H

/* SQL entry points and the magic block must be found by the server's
 * loader although the module is compiled with hidden visibility. */
#define PGDLLEXPORT __attribute__((visibility("default")))

extern "C" {
#include "postgres.h"
#include "fmgr.h"
#include "funcapi.h"
#include "utils/builtins.h"
}

/* g++ has no __builtin_types_compatible_p. */
#undef AssertVariableIsOfType
#define AssertVariableIsOfType(varname, typename) \
  static_assert(std::is_same_v<decltype(varname), typename>, #varname " has wrong type")
#undef AssertVariableIsOfTypeMacro
#define AssertVariableIsOfTypeMacro(varname, typename) ((void)0)
#undef unconstify
#define unconstify(underlying_type, expr) const_cast<underlying_type>(expr)
#undef unvolatize
#define unvolatize(underlying_type, expr) const_cast<underlying_type>(expr)

#include <type_traits>

/* Declares an SQL-callable function with C linkage. */
#define STGEOM_SQL_FUNCTION(name) \
  extern "C" {                    \
  PG_FUNCTION_INFO_V1(name);      \
  }                               \
  extern "C" PGDLLEXPORT Datum name(PG_FUNCTION_ARGS)

#endif
