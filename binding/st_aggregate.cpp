/* The union aggregate of ST_Geometry: the transition function collects a group's values in a
 * server array, the final function hands that array to ST_Aggregate_Union, which is also callable
 * on an array. The values are united in a balanced order, pairs and then pairs of the results, so
 * that a group of n adjoining values costs about n log n instead of the n^2 of uniting each value
 * with an ever larger running result. Code here holds no object with a destructor. */
#include "binding/st_value.h"

extern "C" {
#include "utils/array.h"
#include "utils/datum.h"
#include "utils/lsyscache.h"
}

#include <cstdlib>
#include <cstring>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "binding/st_accessors.h"
#include "binding/st_coordref.h"
#include "binding/st_relate.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_interrupt.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_overlay.h"

extern "C" {

/* The transition state: the collected values and a copy of the optional extra argument. SQL
 * sees it only as `internal`, which no query can store, hand back or forge. */
typedef struct st_state_data_type {
  ArrayBuildState *build;
  Datum extra;
} st_state_data_type;

}  // extern "C"

static_assert(sizeof(st_state_data_type) == 16, "the state type is 16 bytes");

namespace {

constexpr int kChangeCoordrefFailed = 20012;

/* The kinds that unite with each other: 0 empty, 1 points, 2 lines, 3 areas, -1 none. */
int S_union_family(int entity) {
  if (entity == 0) return 0;
  const int dimension = QrvEntityDimension(entity);
  return dimension < 0 ? -1 : dimension + 1;
}

/* The first index k whose value the running union of values 0 .. k - 1 may not be united with
 * (an empty running union takes anything; a non-empty one only its own family), or n. */
int32_t S_first_incompatible(st_geometry_datum *const *values, int32_t n) {
  int family = S_union_family(values[0]->entity);
  for (int32_t k = 1; k < n; ++k) {
    const int next = S_union_family(values[k]->entity);
    if (family == 0) {
      family = next;
    } else if (family != next || family == -1) {
      return k;
    }
  }
  return n;
}

/* Where a failed union stopped, for the message. */
enum class Failure { kNone, kDecode, kMove, kUnion, kIncompatible };

struct UnionWork {
  st_geometry_datum *const *values;
  int32_t n;
  TqCoordRef *ref;         /* the first value's reference, which the result takes */
  const bool *same_system; /* per value: its srid names the first one's coordinate system */
  TqShape *records;        /* one per value: decoded, then the unions */
  TqShape *scratch;        /* the record a union is built in */
  Failure failure;
  bool *united;            /* per record: it holds a union's result, a verified area */
  bool *distinct;          /* per record: its points are distinct but where its rings close */
};

void S_free_shape(TqShape *shape) {
  if (shape != nullptr) TqsShapeFree(shape);
}

/* Reads a value into the record as ST_Get_TqShape reads it (envelope and length made when the
 * value lacks them, on its srid's cached reference), but the record takes the decoded arrays over
 * instead of a copy of them. A circle, ellipse or wedge kept as its definition goes the general
 * way, which hands on its outline. */
int S_read_value(const st_geometry_datum *value, TqShape *shape) {
  TqCoordRef *ref = nullptr;
  Get_Coordref(value->srid, &ref);
  KRS_comp_feature f;
  int status = st_geometry_decode_stored(value, ref, &f);
  if (status == 0 && TqShapeIsParametric(&f.shape)) {
    QrvCompFeatureFree(&f);
    return ST_Get_TqShape(value, shape);
  }
  if (status == 0) status = st_shape_complete_measures(&f.shape);
  if (status == 0) {
    *shape = f.shape;
    shape->coordref = ref;
    QrvActivateShape(&f.shape);
  } else {
    QrvActivateShape(shape);
    shape->coordref = ref;
  }
  QrvCompFeatureFree(&f);
  return status;
}

/* Decodes value i into record i on the first value's grid. */
int S_decode(UnionWork *w, int32_t i) {
  TqShape *shape = &w->records[i];
  int status = S_read_value(w->values[i], shape);
  if (status != 0) {
    w->failure = Failure::kDecode;
    return status;
  }
  // Every shape takes the one reference: the engine copies a result's reference onto the
  // reference its record holds, which must never be another cached one.
  if (shape->coordref == w->ref || TqCoordRefIsEqual(shape->coordref, w->ref) == 1) {
    shape->coordref = w->ref;
    return 0;
  }
  if (w->same_system[i]) {
    status = ST_MoveToGrid(shape, w->ref);
  } else {
    TqShape moved;
    QrvActivateShape(&moved);
    moved.coordref = w->ref;
    status = QrvNoThrow([&] { return TqShapeChangeCoordRef(shape, w->ref, nullptr, &moved); },
                        TQ_ERR_NO_MEMORY);
    TqsShapeFree(shape);
    *shape = moved;
  }
  if (status != 0) w->failure = Failure::kMove;
  return status;
}

/* a ∪ b into a, through the scratch record; b's arrays are released. The scratch record keeps
 * the point array of a spent operand (the larger one of the last union), so that the next union
 * is built in it instead of in a new allocation; it holds no z, m or sort arrays between unions. */
int S_unite(UnionWork *w, TqShape *a, TqShape *b, bool trusted = false,
            bool distinct_a = false, bool distinct_b = false, bool *distinct = nullptr) {
  TqShape *result = w->scratch;
  result->coordref = w->ref;
  if (TqInterruptRequested() != 0) return TQ_ERR_INTERRUPTED;
  // A union of areas starts with room for twice the points of its operands. When the kept array
  // is shorter, a new one is taken as it is: growing the old one would copy what it held, and a
  // zeroed one would be written over anyway.
  const int64_t room = 2 * (static_cast<int64_t>(a->num_points) + b->num_points);
  if (room > result->capacity && room <= INT32_MAX) {
    std::free(result->points);
    result->points = static_cast<TqSimpleIntPoint *>(
        std::malloc(static_cast<size_t>(room) * sizeof(TqSimpleIntPoint)));
    result->capacity = result->points != nullptr ? static_cast<int32_t>(room) : 0;
  }
  // Two results of earlier unions were verified when they were made: their union may cut only
  // where they come near each other.
  // Results whose points the union found distinct are vouched for as such when they are united.
  int made_distinct = 0;
  const int status = QrvNoThrow(
      [&] {
        return TqShapeUnionVouched(a, b, result, trusted ? 1 : 0, distinct_a ? 1 : 0,
                                   distinct_b ? 1 : 0, &made_distinct);
      },
      TQ_ERR_NO_MEMORY);
  if (distinct != nullptr) *distinct = status == 0 && made_distinct != 0;
  if (status == TQ_ERR_INCOMPATIBLE_TYPES)
    w->failure = Failure::kIncompatible;
  else if (status != 0)
    w->failure = Failure::kUnion;
  if (status != 0) {
    S_free_shape(b);
    return status;
  }
  TqShape *keep = a->capacity >= b->capacity ? a : b;
  TqShape *drop = keep == a ? b : a;
  S_free_shape(drop);
  TqSimpleIntPoint *points = keep->points;
  const int32_t capacity = keep->capacity;
  keep->points = nullptr;
  S_free_shape(keep);
  *a = *result;  // the record takes the result's arrays over
  QrvActivateShape(b);
  QrvActivateShape(result);
  result->points = points;
  result->capacity = points != nullptr ? capacity : 0;
  return 0;
}

/* The unions of a group allocate and release working arrays of similar sizes one after another.
 * By default the C library hands the freed top of the heap back to the system after each union and
 * the next one faults the same pages in again, which costs a quarter to a third of the group's
 * time. While a group is united, freed memory stays in the process (large blocks come from the
 * heap too); at the end the thresholds go back to the library's defaults and what is free is
 * returned at once. */
void S_retain_freed_memory(bool retain) {
#if defined(__GLIBC__)
  constexpr int kDefaultThreshold = 128 * 1024;
  constexpr int kRetainedTrim = 512 * 1024 * 1024;
  constexpr int kLargeFromHeap = 32 * 1024 * 1024;
  mallopt(M_MMAP_THRESHOLD, retain ? kLargeFromHeap : kDefaultThreshold);
  mallopt(M_TRIM_THRESHOLD, retain ? kRetainedTrim : kDefaultThreshold);
  if (!retain) malloc_trim(0);
#else
  (void)retain;
#endif
}

/* The union of the n values into record 0: in a balanced order, pairs and then pairs of the
 * results, or (balanced false) as a left fold. On failure every record is released. */
int S_union_values(UnionWork *w, bool balanced) noexcept {
  const int32_t n = w->n;
  TqShape *r = w->records;
  int status = 0;
  for (int32_t i = 0; i < n && status == 0; ++i) status = S_decode(w, i);
  // Only engine work from here on: nothing raises before the thresholds are set back.
  S_retain_freed_memory(true);
  if (status == 0 && balanced) {
    for (int32_t m = n; m > 1 && status == 0; m = (m + 1) / 2) {
      // Pair k goes to record k, whose own value was taken by an earlier pair (or is pair 0's).
      int32_t k = 0;
      for (; 2 * k + 1 < m && status == 0; ++k) {
        const bool trusted =
            w->united != nullptr && w->united[2 * k] && w->united[2 * k + 1];
        bool *const distinct = w->distinct;
        bool made_distinct = false;
        status = S_unite(w, &r[2 * k], &r[2 * k + 1], trusted,
                         distinct != nullptr && distinct[2 * k],
                         distinct != nullptr && distinct[2 * k + 1], &made_distinct);
        if (status == 0 && w->united != nullptr) w->united[k] = true;
        if (status == 0 && distinct != nullptr) distinct[k] = made_distinct;
        if (status == 0 && k > 0) {
          r[k] = r[2 * k];
          QrvActivateShape(&r[2 * k]);
        }
      }
      if (status == 0 && m % 2 == 1) {
        r[k] = r[m - 1];
        if (w->united != nullptr) w->united[k] = w->united[m - 1];
        if (w->distinct != nullptr) w->distinct[k] = w->distinct[m - 1];
        QrvActivateShape(&r[m - 1]);
      }
    }
  } else if (status == 0) {
    for (int32_t k = 1; k < n && status == 0; ++k) status = S_unite(w, &r[0], &r[k]);
  }
  if (status != 0)
    for (int32_t i = 0; i < n; ++i) S_free_shape(&r[i]);
  S_free_shape(w->scratch);
  S_retain_freed_memory(false);
  return status;
}

/* The union of the non-null ones of count values as a value, or null. Raises. */
Datum S_aggregate_union(FunctionCallInfo fcinfo, const Datum *elements, const bool *nulls,
                        int count, bool balanced) {
  int32_t n = 0, only = -1;
  for (int i = 0; i < count; ++i)
    if (!nulls[i]) {
      ++n;
      only = i;
    }
  if (n == 0) PG_RETURN_NULL();
  // One value is answered as a copy: the values may be the aggregate's own state.
  if (n == 1) PG_RETURN_DATUM(datumCopy(elements[only], false, -1));
  st_geometry_datum **values =
      static_cast<st_geometry_datum **>(palloc(sizeof(st_geometry_datum *) * n));
  bool *same_system = static_cast<bool *>(palloc(sizeof(bool) * n));
  n = 0;
  for (int i = 0; i < count; ++i)
    if (!nulls[i]) values[n++] = st_geometry_detoast(elements[i]);
  // Every reference and catalogue look-up that may raise comes before the shapes are made.
  TqCoordRef *ref = nullptr;
  Get_Coordref(values[0]->srid, &ref);
  int32_t last_srid = values[0]->srid;
  bool last_same = true;
  for (int32_t i = 0; i < n; ++i) {
    if (values[i]->srid != last_srid) {
      TqCoordRef *other = nullptr;
      Get_Coordref(values[i]->srid, &other);
      last_srid = values[i]->srid;
      last_same = isSameCoordref(values[0]->srid, last_srid) == 0;
    }
    same_system[i] = last_same;
  }
  // The running union fails on the first value of another kind: name the union before it.
  const int32_t stop = S_first_incompatible(values, n);
  TqShape scratch;
  UnionWork w{values, stop, ref, same_system, nullptr, &scratch, Failure::kNone, nullptr, nullptr};
  w.united = static_cast<bool *>(palloc0(sizeof(bool) * (stop > 0 ? stop : 1)));
  w.distinct = static_cast<bool *>(palloc0(sizeof(bool) * (stop > 0 ? stop : 1)));
  w.records = static_cast<TqShape *>(palloc_extended(
      sizeof(TqShape) * stop, MCXT_ALLOC_HUGE | MCXT_ALLOC_NO_OOM | MCXT_ALLOC_ZERO));
  if (w.records == nullptr) S_memory_error();
  QrvActivateShape(&scratch);
  TqShape *result = &w.records[0];
  int status = stop > 1 ? S_union_values(&w, balanced) : 0;
  if (status == 0 && stop < n) {
    const char *first_name = "", *second_name = "";
    const int entity = stop > 1 ? result->entity : values[0]->entity;
    S_free_shape(result);
    if (map_entity_to_type(entity, &first_name) &&
        map_entity_to_type(values[stop]->entity, &second_name))
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: Incompatible types. Cannot create Union of %s and %s.",
                    first_name, second_name);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Aggregate ST_Union");
  }
  if (status == TQ_ERR_INTERRUPTED) QrvServeInterrupts();
  switch (w.failure) {
    case Failure::kNone:
      break;
    case Failure::kDecode:
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error making shape from arguments [%d]: ", status);
    case Failure::kMove:
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: error changing coordref [%d]: ", kChangeCoordrefFailed);
    case Failure::kIncompatible:
      QrvRaiseError(QRV_STATE_INPUT, "ZELK: Aggregate ST_Union");
    case Failure::kUnion:
      QrvRaiseError(QRV_STATE_INPUT,
                    "ZELK: error getting shape union [%d]: ", QrvTqToPgError(status));
  }
  if (status != 0) QrvRaiseError(QRV_STATE_INPUT, "ZELK: Aggregate ST_Union");
  // The result as a value of the first srid, with no SQL type of its own.
  st_geometry_datum *out = nullptr;
  status = QrvValueFromShape(
      values[0]->srid, 0, ref, [&](TqShape *shape) { return TqsShapeDuplicate(result, shape); },
      &out);
  S_free_shape(result);
  if (status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error generating type from shape[%d]: ", status);
  PG_RETURN_POINTER(out);
}

/* The union of the non-null elements of an array. Raises. */
Datum S_array_union(FunctionCallInfo fcinfo, ArrayType *array, bool balanced) {
  if (ARR_NDIM(array) == 0 || ArrayGetNItems(ARR_NDIM(array), ARR_DIMS(array)) == 0)
    PG_RETURN_NULL();
  int16 typlen;
  bool typbyval;
  char typalign;
  get_typlenbyvalalign(ARR_ELEMTYPE(array), &typlen, &typbyval, &typalign);
  Datum *elements;
  bool *nulls;
  int count;
  deconstruct_array(array, ARR_ELEMTYPE(array), typlen, typbyval, typalign, &elements, &nulls,
                    &count);
  return S_aggregate_union(fcinfo, elements, nulls, count, balanced);
}

}  // namespace

extern "C" {

/* The collected values as a one-dimensional array from 1, nulls included, in the given memory
 * context; the build state stays as it is. */
ArrayType *st_geometry_accum_finalfn(st_state_data_type *state, MemoryContext context) {
  int dims[1] = {state->build->nelems};
  int lbs[1] = {1};
  return DatumGetArrayTypeP(makeMdArrayResult(state->build, 1, dims, lbs, context, false));
}

}  // extern "C"

STGEOM_SQL_FUNCTION(st_geometry_accum_func) {
  const Oid type = get_fn_expr_argtype(fcinfo->flinfo, 1);
  if (type == InvalidOid) QrvRaiseError(QRV_STATE_ARGUMENT, "Type id mismatch.");
  MemoryContext aggregate;
  if (!AggCheckCallContext(fcinfo, &aggregate)) elog(ERROR, "Could not call function.");
  st_state_data_type *state =
      PG_ARGISNULL(0) ? nullptr : reinterpret_cast<st_state_data_type *>(PG_GETARG_POINTER(0));
  if (state == nullptr) {
    state = static_cast<st_state_data_type *>(MemoryContextAllocZero(aggregate, sizeof *state));
    if (PG_NARGS() == 3 && !PG_ARGISNULL(2)) {
      int16 length;
      bool by_value;
      get_typlenbyval(get_fn_expr_argtype(fcinfo->flinfo, 2), &length, &by_value);
      MemoryContext old = MemoryContextSwitchTo(aggregate);
      state->extra = datumCopy(PG_GETARG_DATUM(2), by_value, length);
      MemoryContextSwitchTo(old);
    }
  }
  const bool null = PG_ARGISNULL(1);
  state->build =
      accumArrayResult(state->build, null ? Datum(0) : PG_GETARG_DATUM(1), null, type, aggregate);
  PG_RETURN_POINTER(state);
}

STGEOM_SQL_FUNCTION(st_geometry_final_calc_func) {
  if (!AggCheckCallContext(fcinfo, nullptr)) elog(ERROR, "Could not call function.");
  if (PG_ARGISNULL(0)) PG_RETURN_NULL();
  st_state_data_type *state = reinterpret_cast<st_state_data_type *>(PG_GETARG_POINTER(0));
  if (state->build == nullptr) PG_RETURN_NULL();
  // The collected values are read where the build state holds them (each a detoasted copy made
  // when it was added), without gathering them into an array first.
  const ArrayBuildState *build = state->build;
  return S_aggregate_union(fcinfo, build->dvalues, build->dnulls, build->nelems, true);
}

STGEOM_SQL_FUNCTION(st_aggregate_union) {
  return S_array_union(fcinfo, PG_GETARG_ARRAYTYPE_P(0), true);
}

/* The same union as a left fold, ((e1 ∪ e2) ∪ e3) ∪ ..., for comparisons in benchmarks. Not
 * installed by the extension. */
STGEOM_SQL_FUNCTION(st_aggregate_union_fold) {
  return S_array_union(fcinfo, PG_GETARG_ARRAYTYPE_P(0), false);
}
