/* Stand-ins for the WKT2 readers and writers of object types whose own files are not part of the
 * library yet: a reader answers as for a keyword it does not know (466), a writer writes nothing
 * and answers -1. A type's own file replaces them by defining the functions. */
#include "coord/core/qo_error.h"
#include "coord/text/qo_wkt2.h"

namespace {

// Message number for a keyword that is not known; every reader below reports it.
constexpr int32_t kMsgNoKeyword = 466;

qo_struct_t *unknown(const char *keyword, qo_errext *err) {
  qo_err_str(err, QO_SEV_ERROR, QO_CAT_STRING, kMsgNoKeyword, keyword, keyword);
  return nullptr;
}

}  // namespace

// The linker takes an ordinary definition over a weak one without a duplicate symbol error. The
// choice is made per function, so a type that defines only its readers keeps the writer from here.
// The name is pasted together, datum giving qo_wkt2_datum_from_tokens, and must match exactly for
// the replacement to work. The int32_t pointer is left untouched.
#define QO_WKT2_WEAK_FROM_TOKENS(t, kw)                                          \
  extern "C" __attribute__((weak)) qo_struct_t *qo_wkt2_##t##_from_tokens(       \
      const qo_wkt_tokens *, const char *, int32_t, int32_t *, qo_errext *err) { \
    return unknown(kw, err);                                                     \
  }
#define QO_WKT2_WEAK_FROM_STR(t, kw)                                                \
  extern "C" __attribute__((weak))                                                  \
  qo_struct_t *qo_wkt2_##t##_from_str(const char *, const char *, qo_errext *err) { \
    return unknown(kw, err);                                                        \
  }
// The buffer is emptied only when it has room for the terminator; -1 is returned either way.
#define QO_WKT2_WEAK_TO_STR(t)                                               \
  extern "C" __attribute__((weak)) int32_t qo_wkt2_##t##_to_str(             \
      const qo_struct_t *, const char *, int32_t, int32_t size, char *buf) { \
    if (buf != nullptr && size > 0) buf[0] = '\0';                           \
    return -1;                                                               \
  }
// Makes all three functions of one type; the keyword reaches only the two readers, for their error
// text.
#define QO_WKT2_WEAK_TYPE(t, kw)  \
  QO_WKT2_WEAK_FROM_TOKENS(t, kw) \
  QO_WKT2_WEAK_FROM_STR(t, kw)    \
  QO_WKT2_WEAK_TO_STR(t)

// The first argument forms the function names and the second is just the reported keyword, so
// types may share one: hvdatum reports "datum", and the four operation types report
// "coordinateoperation". Metadata is built from the single macros because it gets no from_str
// reader here.
QO_WKT2_WEAK_TYPE(geogcs, "geogcrs")
QO_WKT2_WEAK_TYPE(base_geogcrs, "basegeogcrs")
QO_WKT2_WEAK_TYPE(projcs, "projcrs")
QO_WKT2_WEAK_TYPE(conversion, "conversion")
QO_WKT2_WEAK_TYPE(vertcs, "vertcrs")
QO_WKT2_WEAK_TYPE(hvcoordsys, "compoundcrs")
QO_WKT2_WEAK_TYPE(coordsys, "geogcrs")
QO_WKT2_WEAK_TYPE(datum, "datum")
QO_WKT2_WEAK_TYPE(vdatum, "vdatum")
QO_WKT2_WEAK_TYPE(hvdatum, "datum")
QO_WKT2_WEAK_TYPE(primem, "primem")
QO_WKT2_WEAK_TYPE(spheroid, "ellipsoid")
QO_WKT2_WEAK_TYPE(geogtran, "coordinateoperation")
QO_WKT2_WEAK_TYPE(verttran, "coordinateoperation")
QO_WKT2_WEAK_TYPE(transform, "coordinateoperation")
QO_WKT2_WEAK_TYPE(coordop, "coordinateoperation")
QO_WKT2_WEAK_TYPE(angunit, "angleunit")
QO_WKT2_WEAK_TYPE(linunit, "lengthunit")
QO_WKT2_WEAK_TYPE(scaleunit, "scaleunit")
QO_WKT2_WEAK_TYPE(unit, "unit")
QO_WKT2_WEAK_TYPE(method, "method")
QO_WKT2_WEAK_TYPE(vtmethod, "method")
QO_WKT2_WEAK_TYPE(projection, "method")
QO_WKT2_WEAK_TYPE(parameter, "parameter")
QO_WKT2_WEAK_TYPE(paramfile, "parameterfile")
QO_WKT2_WEAK_TYPE(authority, "id")
QO_WKT2_WEAK_FROM_TOKENS(metadata, "usage")
QO_WKT2_WEAK_TO_STR(metadata)
QO_WKT2_WEAK_TYPE(axis, "axis")
QO_WKT2_WEAK_TYPE(epoch, "epoch")
QO_WKT2_WEAK_TYPE(remark, "remark")
