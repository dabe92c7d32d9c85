/* The PROJ.4 projection converters: one writer (qo_proj4_prj_out_<name>) and one reader
 * (qo_proj4_prj_inp_<name>) per row of the projection table, and the shared steps they are
 * built from (keys written and read in a fixed order, parameter values, flags). */
#ifndef STGEOM_QO_PROJ4_PRJ_H
#define STGEOM_QO_PROJ4_PRJ_H

#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4.h"

#define QO_PROJ4_CONVERTERS(X) \
  X(adams_ws2)                 \
  X(adams_wsII)                \
  X(aea)                       \
  X(aeqd)                      \
  X(aitoff)                    \
  X(bonne)                     \
  X(cass)                      \
  X(cea)                       \
  X(comill)                    \
  X(crast)                     \
  X(eck1)                      \
  X(eck2)                      \
  X(eck3)                      \
  X(eck4)                      \
  X(eck5)                      \
  X(eck6)                      \
  X(eck_greif)                 \
  X(eqc)                       \
  X(eqdc)                      \
  X(eqearth)                   \
  X(gall)                      \
  X(geos)                      \
  X(gnom)                      \
  X(goode)                     \
  X(hammer)                    \
  X(igh)                       \
  X(krovak)                    \
  X(labrd)                     \
  X(laea)                      \
  X(lcc)                       \
  X(loxim)                     \
  X(mbtfpq)                    \
  X(merc)                      \
  X(mill)                      \
  X(moll)                      \
  X(natearth)                  \
  X(natearth2)                 \
  X(nsper)                     \
  X(nzmg)                      \
  X(omerc)                     \
  X(ortho)                     \
  X(patterson)                 \
  X(peirce_q)                  \
  X(poly)                      \
  X(qsc)                       \
  X(qua_aut)                   \
  X(robin)                     \
  X(sinu)                      \
  X(somerc)                    \
  X(stere)                     \
  X(sterea)                    \
  X(tcea)                      \
  X(times)                     \
  X(tmerc)                     \
  X(tobler_1)                  \
  X(tobler_2)                  \
  X(tpeqd)                     \
  X(ups)                       \
  X(utm)                       \
  X(vandg)                     \
  X(wag4)                      \
  X(wag5)                      \
  X(wag7)                      \
  X(wink1)                     \
  X(wink2)                     \
  X(wintri)

STGEOM_EXTERN_C_BEGIN
#define QO_PROJ4_DECLARE_PAIR(name)                                                              \
  STGEOM_EXPORT int32_t qo_proj4_prj_out_##name(const qo_struct_t *pcs, int32_t mode,            \
                                                int32_t size, char *buf);                        \
  STGEOM_EXPORT qo_struct_t *qo_proj4_prj_inp_##name(qo_str_tokens *tokens, qo_struct_t **parms, \
                                                     qo_errext *err);
QO_PROJ4_CONVERTERS(QO_PROJ4_DECLARE_PAIR)
#undef QO_PROJ4_DECLARE_PAIR
STGEOM_EXTERN_C_END

#ifdef __cplusplus
#include <span>

namespace qo_proj4_prj {

// How a key's value is written: an angle with its hemisphere letter, or a plain number.
// kDegrees: an angle written as plain degrees.
enum class Form { kLongitude, kLatitude, kNumber, kDegrees };

struct Key {
  const char *name;  // PROJ.4 key, without "+"
  int32_t code;      // engine parameter
  Form form;
  bool required;  // on reading; "k_0" is optional everywhere and accepts "k"
};

// A parameter of the projected system: its value (0 when the system does not carry it, 1 for an
// absent scale factor, as the projections take it), and whether it is carried.
double value(const qo_struct_t *pcs, int32_t code);
bool present(const qo_struct_t *pcs, int32_t code);
int32_t projection_code(const qo_struct_t *pcs);

// Appends "+<key>=<value in form>" under the writer convention.
void add(qo_proj4_impl::Pieces &out, const char *key, Form form, double v);

// Prolog with the given name, then the keys in order; the writer's result.
int32_t write_keys(const qo_struct_t *pcs, const char *name, int32_t mode, int32_t size, char *buf,
                   std::span<const Key> keys);

// The keys read in order into the slots (every key is read; the record keeps the first
// failure). True when every key read.
bool read_keys(const qo_str_tokens *tokens, qo_struct_t **parms, qo_errext *err,
               std::span<const Key> keys);

// The keys read, then the projection of the given code; null after a failure.
qo_struct_t *read_pair(const qo_str_tokens *tokens, qo_struct_t **parms, qo_errext *err,
                       std::span<const Key> keys, int32_t code);

// "Central_Meridian" from the "lon_0" angle, 0 when absent or unreadable (nothing is posted),
// then the projection of the given code.
qo_struct_t *read_meridian_or_zero(const qo_str_tokens *tokens, qo_struct_t **parms,
                                   qo_errext *err, int32_t code);

// The keys read, then "Option" set to option whatever the tokens hold, then the projection of
// the given code; null after a failure of the keys.
qo_struct_t *read_pair_with_option(const qo_str_tokens *tokens, qo_struct_t **parms,
                                   qo_errext *err, std::span<const Key> keys, int32_t code,
                                   double option);

// Error 704 for a key the converter itself found missing.
void missing(qo_errext *err, const char *routine, const char *key);

}  // namespace qo_proj4_prj

// A converter reader of a fixed list of keys, and a pair that also writes them.
#define QO_PROJ4_PLAIN_READER(name, code, ...)                                     \
  qo_struct_t *qo_proj4_prj_inp_##name(qo_str_tokens *tokens, qo_struct_t **parms, \
                                       qo_errext *err) {                           \
    static constexpr qo_proj4_prj::Key kKeys[] = {__VA_ARGS__};                    \
    return qo_proj4_prj::read_pair(tokens, parms, err, kKeys, code);               \
  }
#define QO_PROJ4_PLAIN_PAIR(name, code, ...)                                                       \
  namespace {                                                                                      \
  constexpr qo_proj4_prj::Key k_##name##_keys[] = {__VA_ARGS__};                                   \
  }                                                                                                \
  int32_t qo_proj4_prj_out_##name(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) { \
    return qo_proj4_prj::write_keys(pcs, #name, mode, size, buf, k_##name##_keys);                 \
  }                                                                                                \
  qo_struct_t *qo_proj4_prj_inp_##name(qo_str_tokens *tokens, qo_struct_t **parms,                 \
                                       qo_errext *err) {                                           \
    return qo_proj4_prj::read_pair(tokens, parms, err, k_##name##_keys, code);                     \
  }

// A pair of the single key "lon_0", read as the meridian 0 when absent or unreadable.
#define QO_PROJ4_MERIDIAN_OR_ZERO_PAIR(name, code)                                                 \
  int32_t qo_proj4_prj_out_##name(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) { \
    static constexpr qo_proj4_prj::Key kKeys[] = {                                                 \
        {"lon_0", qo_parm::Central_Meridian, qo_proj4_prj::Form::kLongitude, false}};              \
    return qo_proj4_prj::write_keys(pcs, #name, mode, size, buf, kKeys);                           \
  }                                                                                                \
  qo_struct_t *qo_proj4_prj_inp_##name(qo_str_tokens *tokens, qo_struct_t **parms,                 \
                                       qo_errext *err) {                                           \
    return qo_proj4_prj::read_meridian_or_zero(tokens, parms, err, code);                          \
  }

#endif

#endif
