/* Stand-ins for the readers and writers of object types whose own files are not part of the
 * library yet: a reader answers as for a keyword it does not know, a writer writes nothing and
 * answers -1. A type's own file replaces them by defining the functions. */
#include "coord/core/qo_error.h"
#include "coord/text/qo_wkt.h"

namespace {

constexpr int32_t kMsgNoKeyword = 466;

qo_struct_t *unknown(const char *keyword, qo_errext *err) {
  qo_err_str(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgNoKeyword, keyword, keyword);
  return nullptr;
}

}  // namespace

#define QO_WKT_WEAK_READERS(t)                                                               \
  extern "C" __attribute__((weak))                                                           \
  qo_struct_t *qo_wkt_##t##_from_str(const char *, const char *, qo_errext *err) {           \
    return unknown(#t, err);                                                                 \
  }                                                                                          \
  extern "C" __attribute__((weak))                                                           \
  int32_t qo_wkt_##t##_to_str(const qo_struct_t *, const char *, int32_t, int32_t, char *) { \
    return -1;                                                                               \
  }

#define QO_WKT_WEAK_TYPE(t)                                                      \
  QO_WKT_WEAK_READERS(t)                                                         \
  extern "C" __attribute__((weak)) qo_struct_t *qo_wkt_##t##_from_tokens(        \
      const qo_wkt_tokens *, const char *, int32_t, int32_t *, qo_errext *err) { \
    return unknown(#t, err);                                                     \
  }

QO_WKT_WEAK_TYPE(geogcs)
QO_WKT_WEAK_TYPE(projcs)
QO_WKT_WEAK_TYPE(geoxyzcs)
QO_WKT_WEAK_TYPE(vertcs)
QO_WKT_WEAK_TYPE(hvcoordsys)
QO_WKT_WEAK_TYPE(datum)
QO_WKT_WEAK_TYPE(vdatum)
QO_WKT_WEAK_TYPE(geogtran)
QO_WKT_WEAK_TYPE(primem)
QO_WKT_WEAK_TYPE(spheroid)
QO_WKT_WEAK_TYPE(method)
QO_WKT_WEAK_TYPE(htmethod)
QO_WKT_WEAK_TYPE(projection)
QO_WKT_WEAK_TYPE(parameter)
QO_WKT_WEAK_TYPE(adjhcs)
QO_WKT_WEAK_TYPE(array)
QO_WKT_WEAK_TYPE(verttran)
QO_WKT_WEAK_TYPE(vtmethod)

QO_WKT_WEAK_READERS(coordsys)
QO_WKT_WEAK_READERS(hvdatum)
QO_WKT_WEAK_READERS(transform)
