/* ST_GeometryFromCollection, the set-returning function that gives one row per part of a
 * multipart value (its path and the part), and the two exported routines that print the
 * library's identification texts. */
#include "binding/st_value.h"

extern "C" {
#include "utils/memutils.h"
}

#include <cstdio>
#include <cstring>

#include "binding/st_accessors.h"
#include "binding/st_coordref.h"
#include "shape/model/tq_parts.h"
#include "shape/relate/tqs_parametric.h"

namespace {

/* Cross-call state of one call, in the multi-call memory context. The work shape's arrays come
 * from the C heap and are released when that context goes, also when the set is not read to
 * its end. */
struct CollectionState {
  st_geometry_datum *value; /* null once a single-part value has given its row */
  bool multipart;
  int32_t next;  /* next part index, from 0 */
  int32_t parts; /* part count */
  int32_t *offsets; /* where each part begins, found in one pass; null when not found */
  int32_t found;    /* parts whose offsets were found */
  TqShape shape; /* the decoded value on its srid's reference */
  bool has_shape;
  AttInMetadata *meta;
  MemoryContextCallback release;
};

void S_release_state(void *arg) {
  CollectionState *s = static_cast<CollectionState *>(arg);
  if (!s->has_shape) return;
  TqsShapeFree(&s->shape);
  std::free(s->shape.parametric);
  s->shape.parametric = nullptr;
  s->has_shape = false;
}

Datum S_row(FuncCallContext *call, const char *path, const st_geometry_datum *part) {
  CollectionState *s = static_cast<CollectionState *>(call->user_fctx);
  char *values[2] = {const_cast<char *>(path), st_geo_to_comp_hexa_binary(part)};
  HeapTuple tuple = BuildTupleFromCStrings(s->meta, values);
  return HeapTupleGetDatum(tuple);
}

}  // namespace

STGEOM_SQL_FUNCTION(st_geometryfromcollection) {
  if (SRF_IS_FIRSTCALL()) {
    FuncCallContext *call = SRF_FIRSTCALL_INIT();
    MemoryContext old = MemoryContextSwitchTo(call->multi_call_memory_ctx);
    st_geometry_datum *value = PG_GETARG_ST_GEOMETRY(0);
    if (reinterpret_cast<Pointer>(value) == DatumGetPointer(PG_GETARG_DATUM(0))) {
      // Keep a copy that lives as long as the set.
      st_geometry_datum *copy = static_cast<st_geometry_datum *>(palloc(st_geometry_size(value)));
      std::memcpy(copy, value, static_cast<size_t>(st_geometry_size(value)));
      value = copy;
    }
    CollectionState *s = static_cast<CollectionState *>(palloc0(sizeof(CollectionState)));
    s->value = value;
    /* The row type is the function's declared result, found without the search path. */
    TupleDesc desc = nullptr;
    if (get_call_result_type(fcinfo, nullptr, &desc) != TYPEFUNC_COMPOSITE)
      QrvRaiseError(QRV_STATE_INTERNAL, "ZELK: the result of %s must be a row type",
                    "ST_GeometryFromCollection");
    s->meta = TupleDescGetAttInMetadata(desc);
    call->max_calls = 0;
    if (value->entity != 0 && Check_sql_type_collection(value->sqltype)) {
      int32_t parts = 0, rings = 0;
      const int status = getGeometryCollectionInfo(value, &parts, &rings);
      if (status != 0)
        QrvRaiseError(QRV_STATE_INPUT, "ZELK: error counting the parts of a collection [%d]:",
                      status);
      std::memset(static_cast<void *>(&s->shape), 0, sizeof s->shape);
      s->release.func = S_release_state;
      s->release.arg = s;
      MemoryContextRegisterResetCallback(call->multi_call_memory_ctx, &s->release);
      Get_shape(value, &s->shape);
      s->has_shape = true;
      // Every part's offset in one pass, so that each row takes its part without a rescan.
      if (parts > 0 && TqsShapeGenerateParametricPts(&s->shape) == TQ_OK) {
        s->offsets = static_cast<int32_t *>(palloc(sizeof(int32_t) * static_cast<size_t>(parts)));
        s->found = TqsShapeGetPartOffsets(&s->shape, s->offsets, parts);
      }
      s->multipart = true;
      s->parts = parts;
      call->max_calls = static_cast<uint64>(parts);
    }
    call->user_fctx = s;
    MemoryContextSwitchTo(old);
  }
  FuncCallContext *call = SRF_PERCALL_SETUP();
  CollectionState *s = static_cast<CollectionState *>(call->user_fctx);
  if (s->value == nullptr || s->value->entity == 0) SRF_RETURN_DONE(call);
  if (!s->multipart) {
    const Datum row = S_row(call, "{}", s->value);
    s->value = nullptr;
    SRF_RETURN_NEXT(call, row);
  }
  if (s->next < s->parts) {
    st_geometry_datum *part = nullptr;
    if (s->offsets != nullptr && s->next < s->found)
      ST_GeometryPart_Operation(s->value, &part, s->next + 1, &s->shape, s->offsets[s->next]);
    else
      ST_GeometryN_Operation(s->value, &part, s->next + 1, true, &s->shape);
    if (part == nullptr || part->entity == 0) SRF_RETURN_DONE(call);
    char path[16];
    snprintf(path, sizeof path, "{%d}", s->next + 1);
    ++s->next;
    SRF_RETURN_NEXT(call, S_row(call, path, part));
  }
  SRF_RETURN_DONE(call);
}

/* ---- Identification texts ---- */

extern "C" PGDLLEXPORT int st_geometry_id(void) {
  return printf("QRV ST Geometry Library for PostgreSQL %s\n", PG_MAJORVERSION);
}

extern "C" PGDLLEXPORT int zelk_qfeid(void) {
  return printf("%s", "@(#)Zelk Tarvex-111  Build:  11.1.0.2560");
}
