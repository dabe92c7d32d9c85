/* The spatial predicates (ST_Intersects, ST_Contains, ST_Within, ST_Disjoint, ST_Touches,
 * ST_Crosses, ST_Overlaps, ST_Equals, ST_OrderingEquals, ST_Relate, ST_EqualSRS), their relation
 * dispatch, and the per-call-site cache that keeps a repeated argument decoded and taken apart
 * for the search test between calls: keyed by the argument's bytes, or for a large out-of-line
 * value by its toast pointer, never by its address alone. Code here holds no object with a
 * destructor, so a raised error skips nothing. */
#include "binding/st_value.h"

extern "C" {
#include "access/detoast.h"
#include "storage/proc.h"
#include "utils/memutils.h"
}

#include <cmath>
#include <cstring>
#include <utility>

#include "binding/st_coordref.h"
#include "binding/st_errors.h"
#include "binding/st_pip.h"
#include "binding/st_relate.h"
#include "shape/model/tq_build.h"
#include "shape/model/tq_neighbours.h"
#include "shape/relate/tqs_measure.h"
#include "shape/relate/tqs_geom.h"
#include "shape/relate/tqs_label.h"
#include "shape/relate/tqs_runs.h"
#include "shape/relate/tqs_search.h"

namespace {

enum RelationCode {
  kContains = ST_REL_CONTAINS, kWithin = ST_REL_WITHIN, kIntersects = ST_REL_INTERSECTS,
  kOverlaps = ST_REL_OVERLAPS, kTouches = ST_REL_TOUCHES, kCrosses = ST_REL_CROSSES,
  kOrderingEquals = ST_REL_ORDERING_EQUALS, kEquals = ST_REL_EQUALS, kDisjoint = ST_REL_DISJOINT,
  kDistance = ST_REL_DISTANCE, kEqualSrs = ST_REL_EQUAL_SRS, kNoRelation = ST_REL_NONE,
  kRelate = ST_REL_RELATE
};

constexpr int32_t kCallSiteMarker = 0x52454c53;
constexpr double kEnvelopeTolerance = 1e-12;
constexpr int kInvalidRelation = 20010;

bool g_use_feature_spec_cache = true;

/* Where a value came from: the bytes it was decoded from, and the serial of the kept argument it
 * was read as (0 when it was not), which names it without comparing bytes. */
struct ValueKey {
  char *bytes;
  int32_t length;
  uint64_t kept;
};

/* One argument position of the relation path: the decoded shape (`record`, whose arrays are the
 * engine's; `shape` points to it while it holds one) and the shape taken apart for the search test
 * (the engine's, made on first use). */
struct SpecSlot {
  ValueKey key;
  TqShape record;
  TqShape *shape;
  TqsSrchPrepared *prepared;
  int32_t valid;
};

/* A large out-of-line argument read by a predicate in this transaction: while its toast pointer
 * names the same value, the kept copy stands for it, with the area of the point-in-area path once
 * made. Kept for the backend rather than the call site, since a predicate behind an SQL wrapper
 * that is not inlined (an argument holding a subquery) gets a new call site on every call. Each
 * value has a memory context of its own under the transaction's, gone with the transaction. */
struct KeptArg {
  Oid toast_relation;
  Oid value_id;
  MemoryContext memory;  // null for a free entry
  st_geometry_datum *value;
  FeatureInfo *area;
  uint64_t serial;  // names the value for the call sites' keys; never reused
  uint64_t used;
};

constexpr int kKeptArgs = 4;
KeptArg g_kept_args[kKeptArgs];
LocalTransactionId g_kept_transaction = InvalidLocalTransactionId;
uint64_t g_kept_serials = 0, g_kept_clock = 0;

/* Everything a predicate's call site keeps, in fn_extra: the relation path's slots and compiled
 * relation text, and the point-in-area path's area. One record, so that a call site that takes
 * both paths (points and other values against one polygon) keeps both. */
struct CallSite {
  int32_t marker;
  SpecSlot slot[2];
  FeatureCache *areas;  // of the point-in-area path
  char text[64];  // the relation text compiled in `code`
  TqCode code;
  MemoryContextCallback release;
};

/* Releases what the engine holds for a slot (also when the call site's memory goes). */
void S_free_slot(SpecSlot *s) {
  if (s->shape != nullptr) TqsShapeFree(s->shape);
  s->shape = nullptr;
  TqsSrchPreparedFree(s->prepared);
  s->prepared = nullptr;
  s->valid = 0;
  s->key.length = 0;
  s->key.kept = 0;
}

/* Shapes, prepared shapes and compiled texts are the engine's: released when the call site's
 * memory goes. */
void S_release_call_site(void *arg) {
  CallSite *c = static_cast<CallSite *>(arg);
  for (SpecSlot &s : c->slot) S_free_slot(&s);
  TqCodeFree(c->code);
  c->code = nullptr;
}

/* The call site's record, made on first use. */
CallSite *S_call_site(FunctionCallInfo fcinfo) {
  FmgrInfo *flinfo = fcinfo->flinfo;
  CallSite *c = static_cast<CallSite *>(flinfo->fn_extra);
  if (c != nullptr && c->marker == kCallSiteMarker) return c;
  c = static_cast<CallSite *>(MemoryContextAllocZero(getContextMemory(fcinfo), sizeof *c));
  c->marker = kCallSiteMarker;
  c->release.func = S_release_call_site;
  c->release.arg = c;
  MemoryContextRegisterResetCallback(getContextMemory(fcinfo), &c->release);
  flinfo->fn_extra = c;
  return c;
}

/* The kept arguments of this transaction; those of an earlier one are forgotten (their memory
 * went with it). */
KeptArg *S_kept_args() {
  if (g_kept_transaction != MyProc->lxid) {
    std::memset(static_cast<void *>(g_kept_args), 0, sizeof g_kept_args);
    g_kept_transaction = MyProc->lxid;
  }
  return g_kept_args;
}

/* The kept argument that `value` is, or null. */
KeptArg *S_kept_of(const st_geometry_datum *value) {
  for (int i = 0; i < kKeptArgs; ++i) {
    KeptArg &k = S_kept_args()[i];
    if (k.memory != nullptr && k.value == value) return &k;
  }
  return nullptr;
}

uint64_t S_kept_serial(const st_geometry_datum *value) {
  const KeptArg *k = S_kept_of(value);
  return k != nullptr ? k->serial : 0;
}

/* The value a key was taken from is `value`: the same kept argument, or the same bytes. */
bool S_same_value(const ValueKey &key, const st_geometry_datum *value) {
  if (key.bytes == nullptr) return false;
  if (key.kept != 0 && key.kept == S_kept_serial(value)) return true;
  return key.length == st_geometry_size(value) &&
         std::memcmp(key.bytes, value, static_cast<size_t>(key.length)) == 0;
}

/* Makes `key` name `value`, its bytes copied into the call site's memory. */
void S_set_key(FunctionCallInfo fcinfo, ValueKey *key, const st_geometry_datum *value) {
  if (key->bytes != nullptr) pfree(key->bytes);
  key->bytes = nullptr;
  const int32_t size = st_geometry_size(value);
  key->bytes = static_cast<char *>(MemoryContextAlloc(getContextMemory(fcinfo), size));
  std::memcpy(key->bytes, value, static_cast<size_t>(size));
  key->length = size;
  key->kept = S_kept_serial(value);
}

}  // namespace

/* ---- The call site's decoded areas and lines ---- */

constexpr int kFeatureCacheEntries = 8;
/* Bytes the entries may hold together; the newest entry is kept whatever its size. */
constexpr Size kFeatureCacheBytes = 16 * 1024 * 1024;

struct FeatureCacheEntry {
  MemoryContext memory;  // null until first used
  ValueKey key;          // in `memory`; bytes null while the entry holds nothing
  FeatureInfo *info;
  uint64_t used;
};

struct FeatureCache {
  FeatureCacheEntry entry[kFeatureCacheEntries];
  uint64_t clock;
};

namespace {

void S_empty_entry(FeatureCacheEntry *e) {
  if (e->memory != nullptr) MemoryContextReset(e->memory);
  e->key = ValueKey{nullptr, 0, 0};
  e->info = nullptr;
}

/* Empties the least recently used entries, other than `keep`, while the entries hold more than
 * the budget. */
void S_trim_cache(FeatureCache *c, const FeatureCacheEntry *keep) {
  for (;;) {
    Size total = 0;
    FeatureCacheEntry *oldest = nullptr;
    for (FeatureCacheEntry &e : c->entry) {
      if (e.info == nullptr) continue;
      total += MemoryContextMemAllocated(e.memory, false);
      if (&e != keep && (oldest == nullptr || e.used < oldest->used)) oldest = &e;
    }
    if (total <= kFeatureCacheBytes || oldest == nullptr) return;
    S_empty_entry(oldest);
  }
}

}  // namespace

int ST_Cached_Feature(FunctionCallInfo fcinfo, FeatureCache **cache, const st_geometry_datum *value,
                      FeatureDecoder decode, FeatureInfo **out) {
  *out = nullptr;
  FeatureCache *c = *cache;
  if (c == nullptr) {
    c = static_cast<FeatureCache *>(
        MemoryContextAllocZero(getContextMemory(fcinfo), sizeof(FeatureCache)));
    *cache = c;
  }
  FeatureCacheEntry *slot = &c->entry[0];
  for (FeatureCacheEntry &e : c->entry) {
    if (e.info != nullptr && S_same_value(e.key, value)) {
      e.used = ++c->clock;
      *out = e.info;
      return 0;
    }
    if (slot->info != nullptr && (e.info == nullptr || e.used < slot->used)) slot = &e;
  }
  // The free or least recently used entry takes the value; it holds nothing until decoded.
  S_empty_entry(slot);
  if (slot->memory == nullptr)
    slot->memory = AllocSetContextCreate(getContextMemory(fcinfo), "stgeom decoded feature",
                                         ALLOCSET_DEFAULT_SIZES);
  MemoryContext old = MemoryContextSwitchTo(slot->memory);
  FeatureInfo *info = nullptr;
  const int status = decode(value, &info);
  MemoryContextSwitchTo(old);
  if (status != 0 || info == nullptr) {
    MemoryContextReset(slot->memory);
    return status != 0 ? status : QRV_SQL_ERR_FAILED;
  }
  const int32_t size = st_geometry_size(value);
  slot->key.bytes = static_cast<char *>(MemoryContextAlloc(slot->memory, size));
  std::memcpy(slot->key.bytes, value, static_cast<size_t>(size));
  slot->key.length = size;
  slot->key.kept = S_kept_serial(value);
  slot->info = info;
  slot->used = ++c->clock;
  S_trim_cache(c, slot);
  *out = info;
  return 0;
}

namespace {

/* An argument of a predicate. A large out-of-line value comes back as the kept copy while its
 * toast pointer names a value read before in this transaction (a polygon on the constant side of
 * a join arrives so row after row), without detoasting or copying it again. */
const st_geometry_datum *S_arg(FunctionCallInfo fcinfo, int n) {
  const Datum datum = PG_GETARG_DATUM(n);
  const struct varlena *stored = reinterpret_cast<const struct varlena *>(DatumGetPointer(datum));
  if (!VARATT_IS_EXTERNAL_ONDISK(stored)) return st_geometry_detoast(datum);
  struct varatt_external pointer;
  VARATT_EXTERNAL_GET_POINTER(pointer, stored);
  KeptArg *kept = S_kept_args(), *slot = &kept[0];
  for (int i = 0; i < kKeptArgs; ++i) {
    KeptArg &k = kept[i];
    if (k.memory != nullptr && k.toast_relation == pointer.va_toastrelid &&
        k.value_id == pointer.va_valueid) {
      k.used = ++g_kept_clock;
      return k.value;
    }
    if (k.memory == nullptr || (slot->memory != nullptr && k.used < slot->used)) slot = &k;
  }
  st_geometry_datum *value = st_geometry_detoast(datum);
  if (slot->memory != nullptr) MemoryContextDelete(slot->memory);
  std::memset(static_cast<void *>(slot), 0, sizeof *slot);
  slot->memory = AllocSetContextCreate(TopTransactionContext, "stgeom kept argument",
                                       ALLOCSET_SMALL_SIZES);
  const int32_t size = st_geometry_size(value);
  slot->value = static_cast<st_geometry_datum *>(
      MemoryContextAllocExtended(slot->memory, size, MCXT_ALLOC_NO_OOM));
  if (slot->value == nullptr) {
    MemoryContextDelete(slot->memory);
    slot->memory = nullptr;
    return value;
  }
  std::memcpy(static_cast<void *>(slot->value), value, static_cast<size_t>(size));
  pfree(value);
  slot->toast_relation = pointer.va_toastrelid;
  slot->value_id = pointer.va_valueid;
  slot->serial = ++g_kept_serials;
  slot->used = ++g_kept_clock;
  return slot->value;
}

void S_decode_or_raise(const st_geometry_datum *value, TqShape *shape) {
  std::memset(static_cast<void *>(shape), 0, sizeof *shape);
  const int status = ST_Get_TqShape(value, shape);
  if (status != 0) {
    TqsShapeFree(shape);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting ST_Get_TqShape: \"%d\"", status);
  }
}

/* The decoded shape of the argument at one position, decoded again only when it is another value
 * than the one the slot holds. */
void S_cached_shape(FunctionCallInfo fcinfo, CallSite *c, int position,
                   const st_geometry_datum *value) {
  SpecSlot *s = &c->slot[position];
  if (s->valid && S_same_value(s->key, value)) {
    // The reference is the process cache's, which may have been emptied since: look it up again.
    TqCoordRef *ref = nullptr;
    Get_Coordref(value->srid, &ref);
    s->shape->coordref = ref;
    return;
  }
  S_free_slot(s);
  std::memset(static_cast<void *>(&s->record), 0, sizeof s->record);
  const int status = ST_Get_TqShape(value, &s->record);
  if (status != 0) {
    TqsShapeFree(&s->record);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error getting shape: \"%d\"", status);
  }
  s->shape = &s->record;
  S_set_key(fcinfo, &s->key, value);
  s->valid = 1;
}

/* The call site's slots brought up to date for both arguments (either may be null). */
CallSite *S_slots(FunctionCallInfo fcinfo, const st_geometry_datum *a,
                               const st_geometry_datum *b) {
  CallSite *c = S_call_site(fcinfo);
  if (a != nullptr) S_cached_shape(fcinfo, c, 0, a);
  if (b != nullptr) S_cached_shape(fcinfo, c, 1, b);
  return c;
}

bool S_same_points(const TqShape *a, const TqShape *b) {
  if (a->entity != b->entity || a->num_points != b->num_points) return false;
  if (a->num_points == 0) return true;
  return std::memcmp(a->points, b->points, sizeof(TqSimpleIntPoint) * a->num_points) == 0;
}

const char *S_relation_text(int code, const char *pattern, char *buffer, size_t room) {
  switch (code) {
    case kContains: return "G1 CONTAIN G2";
    case kWithin: return "G1 IN G2";
    case kIntersects:
    case kDisjoint: return "G1 DISJOINT G2";
    case kOverlaps: return "G1 OVERLAP G2";
    case kTouches: return "G1 TOUCH G2";
    case kCrosses: return "G1 CROSS G2";
    case kEquals: pattern = "T*F**FFF*"; [[fallthrough]];
    case kRelate: pg_snprintf(buffer, room, "RELATE(G1,G2,'%s')", pattern); return buffer;
    default: return nullptr;
  }
}

/* The compiled relation text between a spec's shape and a second shape: 0 with the evaluation's
 * answer (1 true, 0 false, negative when it fails), or the status of the search test. */
int S_find_relation(TqsFeatureSpec *spec, TqShape *second, TqCode code, int *value) noexcept {
  *value = 0;
  if (TqCoordRefIsEqual(spec->shape->coordref, second->coordref) != 1)
    return TQ_ERR_INACTIVE_COORDREF;
  if (spec->shape->entity == TQ_ENTITY_NIL || second->entity == TQ_ENTITY_NIL) return 0;
  TqsRelationMatrix matrix;
  int32_t flags = 0;
  const int status = TqsShapeFindRelation2(spec, second, &matrix, &flags);
  if (status != 0) return status;
  *value = TqEvaluateRelation(spec->shape->entity, second->entity, flags, &matrix, code);
  return 0;
}

/* The relation of a spec's shape and another shape: 0 with the answer, or a shape-engine status.
 * A text the language refuses answers false. */
int S_evaluate(TqsFeatureSpec *a, TqShape *b, int code, const char *pattern,
               bool *answer) noexcept {
  *answer = false;
  if (a->shape->num_points == 0 || b->num_points == 0) return 0;  // an empty value meets nothing
  if (code == kOrderingEquals) {
    *answer = S_same_points(a->shape, b);
    return 0;
  }
  char buffer[64];
  const char *text = S_relation_text(code, pattern, buffer, sizeof buffer);
  if (text == nullptr) return TQ_ERR_FAILURE;
  TqCode compiled = nullptr;
  if (TqCompareCompile(text, &compiled) != 0) return 0;
  int value = 0;
  int status = S_find_relation(a, b, compiled, &value);
  TqCodeFree(compiled);
  if (status != 0) return status;
  if (value < 0) return 0;  // a failing evaluation answers false
  *answer = code == kIntersects ? value == 0 : value == 1;
  return 0;
}

/* Rewrites a shape's points into the grid of another coordinate reference of the same
 * coordinate system (other false origin or resolution): 0, or -2021 for a point off that grid. */
int S_move_to_grid(TqShape *shape, TqCoordRef *target) noexcept {
  for (int32_t i = 0; i < shape->num_points; ++i) {
    TqSimpleIntPoint &p = shape->points[i];
    if (p.x == -1) continue;  // part separator
    TqSimplePoint xy;
    int status = TqsSimplePointsToPlane(shape->coordref, 1, 0, &p, nullptr, nullptr, &xy,
                                        nullptr, nullptr);
    if (status == 0)
      status = TqsSimplePointsToSystem(target, 1, &xy, nullptr, nullptr, &p, nullptr, nullptr);
    if (status != 0) return status;
  }
  shape->coordref = target;
  TqsShapeSetExtentFlag(shape, 0);
  return TqsNvelop(shape);
}

/* Minimum distance of two shapes on one grid, by the shape engine: with a unit name in that
 * linear unit (along the spheroid for a geographic system), without one in the units of their
 * coordinate system. 0, or a shape-engine status (-2053 for a name that is no linear unit). */
int S_distance(TqShape *a, TqShape *b, const char *unit, double *distance) noexcept {
  *distance = 0.0;
  return QrvNoThrow(
      [&] {
        return unit != nullptr && unit[0] != '\0'
                   ? TqShapeCalculateDistanceLU(a, b, unit, distance, 1)
                   : TqShapeCalculateDistance(a, b, distance, 1);
      },
      TQ_ERR_NO_MEMORY);
}

/* When the search test may stop for a relation: the pattern whose F cells each decide the
 * relation false (for intersects: true) once found, or whose T cells together decide it true.
 * Zero masks for a relation that no single finding decides. */
TqsSrchGoal S_goal(int code, const char *pattern) {
  switch (code) {
    case kIntersects:
    case kDisjoint: return TqsSrchPatternGoal("FF*FF****");
    case kContains: return TqsSrchPatternGoal("T*****FF*");
    case kWithin: return TqsSrchPatternGoal("T*F**F***");
    case kTouches: return TqsSrchPatternGoal("F********");
    case kEquals: return TqsSrchPatternGoal("T*F**FFF*");
    case kRelate: return TqsSrchPatternGoal(pattern);
    default: return TqsSrchGoal{0, 0};
  }
}

/* The compiled relation text, kept by the call site for the next call; null when the language
 * refuses the text or memory is short. */
TqCode S_compiled(CallSite *c, const char *text) {
  if (c->code != nullptr && std::strcmp(c->text, text) == 0) return c->code;
  TqCodeFree(c->code);
  c->code = nullptr;
  if (std::strlen(text) >= sizeof c->text) return nullptr;
  TqCode compiled = nullptr;
  if (TqCompareCompile(text, &compiled) != 0) return nullptr;
  std::strcpy(c->text, text);
  c->code = compiled;
  return compiled;
}

/* A slot's shape brought to what the search test reads, as the relation entry points bring it,
 * and taken apart on first use: 0 or the engine's status. */
int S_staged(SpecSlot *s) noexcept {
  TqShape *shape = s->shape;
  if (TqsFindComparisonType(shape->entity, shape->entity, nullptr) != TQ_OK)
    return TQ_ERR_BAD_ENTITY;
  if (shape->points == nullptr) return TQ_ERR_NULL_POINTER;
  if (!(shape->flags & TQ_FLAG_EXTENT_CURRENT)) {
    const int status = TqsNvelop(shape);
    if (status != TQ_OK) return status;
    shape->flags = static_cast<uint16_t>(shape->flags | TQ_FLAG_EXTENT_CURRENT);
  }
  if (!(shape->entity & TQ_ENTITY_POINT) && !(shape->flags & TQ_FLAG_LENGTH_CURRENT)) {
    shape->length = TqsShapeLength(shape);
    shape->flags = static_cast<uint16_t>(shape->flags | TQ_FLAG_LENGTH_CURRENT);
  }
  if (s->prepared != nullptr) return 0;
  const int status = TqsSrchPrepare(shape, &s->prepared);
  return status == TQ_ERR_FAILURE ? TQ_ERR_INVALID_SHAPE : status;
}

/* S_evaluate over the call site's slots: the same answer, with the compiled text kept, both
 * shapes kept taken apart for the search test, and the test stopped once the answer is known. */
int S_evaluate_staged(CallSite *c, SpecSlot *a, SpecSlot *b, int code, const char *pattern,
                      bool *answer) noexcept {
  *answer = false;
  TqShape *sa = a->shape, *sb = b->shape;
  if (sa->num_points == 0 || sb->num_points == 0) return 0;  // an empty value meets nothing
  if (code == kOrderingEquals) {
    *answer = S_same_points(sa, sb);
    return 0;
  }
  char buffer[64];
  const char *text = S_relation_text(code, pattern, buffer, sizeof buffer);
  if (text == nullptr) return TQ_ERR_FAILURE;
  const TqCode compiled = S_compiled(c, text);
  if (compiled == nullptr) return 0;
  if (TqCoordRefIsEqual(sa->coordref, sb->coordref) != 1) return TQ_ERR_INACTIVE_COORDREF;
  int value = 0;
  if (sa->entity != TQ_ENTITY_NIL && sb->entity != TQ_ENTITY_NIL) {
    int status = S_staged(a);
    if (status == 0) status = S_staged(b);
    if (status != 0) return status;
    TqsRelationMatrix matrix;
    int32_t flags = 0;
    const TqsSrchGoal goal = S_goal(code, pattern);
    status = TqsSrchTestPrepared(a->prepared, b->prepared, &goal, &flags, &matrix);
    if (status != 0) return status == TQ_ERR_FAILURE ? TQ_ERR_INVALID_SHAPE : status;
    value = TqEvaluateRelation(sa->entity, sb->entity, flags, &matrix, compiled);
  }
  if (value < 0) return 0;  // a failing evaluation answers false
  *answer = code == kIntersects ? value == 0 : value == 1;
  return 0;
}

/* The relation of two stored values, through the call site's cache or decoding both afresh. */
bool S_relation(FunctionCallInfo fcinfo, const st_geometry_datum *a, const st_geometry_datum *b,
                int code, const char *pattern) {
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) return false;
  if (a->srid != b->srid || !g_use_feature_spec_cache) {
    int32_t flag = 0;
    ST_Spatial_Relations(a, b, code, pattern, nullptr, &flag, nullptr);
    return flag == 1;
  }
  CallSite *c = S_slots(fcinfo, a, b);
  bool answer = false;
  const int status = S_evaluate_staged(c, &c->slot[0], &c->slot[1], code, pattern, &answer);
  TqsShapeSortStoreFree(c->slot[0].shape);
  TqsShapeSortStoreFree(c->slot[1].shape);
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape info [%d]:", status);
  return answer;
}

}  // namespace

/* ---- Relation dispatch ---- */

int ST_MoveToGrid(TqShape *shape, TqCoordRef *target) {
  return S_move_to_grid(shape, target);
}

int S_ShapeFindRelation(TqsFeatureSpec *spec, TqShape *second, TqCode code) {
  int value = 0;
  return S_find_relation(spec, second, code, &value) == 0 && value == 1 ? 1 : 0;
}

int ST_Spatial_Relations(const st_geometry_datum *a, const st_geometry_datum *b, int code,
                         const char *matrix, const char *unit, int32_t *flag, double *distance) {
  *flag = 0;
  const bool known = (code >= kContains && code <= kDistance) || code == kRelate;
  if (!known || (code == kDistance && distance == nullptr))
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid spatial relation function [%d]:",
                  kInvalidRelation);
  // The second value is put onto the first one's grid; from another coordinate system it is
  // moved there (projected, without a geographic transformation).
  const bool other_system = a->srid != b->srid && isSameCoordref(a->srid, b->srid) != 0;
  TqShape first, second, moved;
  S_decode_or_raise(a, &first);
  std::memset(static_cast<void *>(&second), 0, sizeof second);
  int status = ST_Get_TqShape(b, &second);
  if (status != 0) {
    TqsShapeFree(&first);
    TqsShapeFree(&second);
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape [%d]:", status);
  }
  QrvActivateShape(&moved);
  moved.coordref = first.coordref;
  if (other_system) {
    status = QrvNoThrow([&] { return TqShapeChangeCoordRef(&second, first.coordref, nullptr, &moved); },
                        TQ_ERR_NO_MEMORY);
    if (status == 0) std::swap(second, moved);
  } else if (a->srid != b->srid) {
    status = S_move_to_grid(&second, first.coordref);
  }
  TqsShapeFree(&moved);
  if (status != 0) {
    TqsShapeFree(&first);
    TqsShapeFree(&second);
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error changing coordref (SHAPE2) [%d]:", 20012);
  }
  bool answer = false;
  if (code == kDistance) {
    status = S_distance(&first, &second, unit, distance);
  } else {
    TqsFeatureSpec spec;
    std::memset(&spec, 0, sizeof spec);
    spec.shape = &first;
    status = S_evaluate(&spec, &second, code, matrix, &answer);
    TqsFreeFeatureSpec(&spec);
  }
  TqsShapeFree(&first);
  TqsShapeFree(&second);
  if (code == kDistance && status == TQS_ERR_NOT_LINEAR_UNIT)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: Invalid linear unit name [%d]: ", status);
  if (code == kDistance && status != 0)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: error calculating area [%d]:", QrvTqToPgError(status));
  if (status != 0)
    QrvRaiseError(QRV_STATE_COORDREF, "ZELK: error getting shape info [%d]:", status);
  *flag = answer ? 1 : 0;
  return 0;
}

int ST_Spatial_Relations1(int32_t srid1, int32_t srid2, int code, int32_t *flag) {
  *flag = 0;
  if (code != kEqualSrs && code != kNoRelation)
    QrvRaiseError(QRV_STATE_INPUT, "ZELK: invalid spatial relation function [%d]:",
                  kInvalidRelation);
  TqCoordRef *r1 = nullptr, *r2 = nullptr;
  Get_Coordref(srid1, &r1);
  Get_Coordref(srid2, &r2);
  if (code == kEqualSrs && r1 != nullptr && r2 != nullptr && TqCoordRefIsEqual(r1, r2) == 1)
    *flag = 1;
  return 0;
}

/* ---- Call-site memory ---- */

MemoryContext getContextMemory(FunctionCallInfo fcinfo) {
  return fcinfo->flinfo->fn_mcxt;
}

namespace {

/* A copy of `count` elements in the call site's memory; null when out of memory. */
template <typename T>
T *S_context_copy(MemoryContext context, const T *source, int64_t count) {
  if (source == nullptr || count <= 0) return nullptr;
  const size_t size = sizeof(T) * static_cast<size_t>(count);
  void *copy = MemoryContextAllocExtended(context, size, MCXT_ALLOC_NO_OOM);
  if (copy != nullptr) std::memcpy(copy, source, size);
  return static_cast<T *>(copy);
}

}  // namespace

int ST_Get_TqShape_Cache(const st_geometry_datum *value, FunctionCallInfo fcinfo, TqShape **out) {
  *out = nullptr;
  TqShape temporary;
  std::memset(static_cast<void *>(&temporary), 0, sizeof temporary);
  int status = ST_Get_TqShape(value, &temporary);
  MemoryContext context = getContextMemory(fcinfo);
  TqShape *copy = nullptr;
  if (status == 0) {
    copy = S_context_copy(context, &temporary, 1);
    if (copy == nullptr) status = TQ_ERR_NO_MEMORY;
  }
  if (copy != nullptr) {
    const int32_t n = temporary.num_points;
    copy->points = S_context_copy(context, temporary.points, n);
    copy->z = S_context_copy(context, temporary.z, n);
    copy->m = S_context_copy(context, temporary.m, n);
    copy->capacity = n;
    copy->sort_store = nullptr;
    copy->parametric = nullptr;
    if ((n > 0 && copy->points == nullptr) || (temporary.z != nullptr && copy->z == nullptr) ||
        (temporary.m != nullptr && copy->m == nullptr)) {
      STShapeFree(copy);
      pfree(copy);
      copy = nullptr;
      status = TQ_ERR_NO_MEMORY;
    }
  }
  TqsShapeFree(&temporary);
  *out = copy;
  return status;
}

void STShapeFree(TqShape *shape) {
  if (shape == nullptr) return;
  TqsShapeSortStoreFree(shape);
  if (shape->points != nullptr) pfree(shape->points);
  if (shape->z != nullptr) pfree(shape->z);
  if (shape->m != nullptr) pfree(shape->m);
  shape->points = nullptr;
  shape->z = nullptr;
  shape->m = nullptr;
  shape->num_points = 0;
  shape->capacity = 0;
}

int ST_Copy_FeatureSpec_Cache(const TqsFeatureSpec *source, FunctionCallInfo fcinfo,
                              TqsFeatureSpec *destination) {
  (void)fcinfo;  // the copy's block is the engine's, released with the call site's memory
  const int status = TqsCopyFeatureSpec(source, destination);
  return status == TQ_ERR_NO_MEMORY ? -2018 : status;
}

namespace {

/* ---- Envelope tests on the stored header ---- */

bool Is_disjoint_envelope(const st_geometry_datum *a, const st_geometry_datum *b) {
  return a->minx > b->maxx || a->miny > b->maxy || b->minx > a->maxx || b->miny > a->maxy;
}
bool Is_equal_envelope(const st_geometry_datum *a, const st_geometry_datum *b) {
  return a->minx == b->minx && a->miny == b->miny && a->maxx == b->maxx && a->maxy == b->maxy;
}
bool Is_envelope(const st_geometry_datum *v) {
  return v->numpts == 5 && v->entity == TQ_ENTITY_AREA &&
         std::fabs(v->area - std::fabs(v->maxx - v->minx) * std::fabs(v->maxy - v->miny)) <=
             v->area * 1e-12 / 100;
}
bool S_encloses(const st_geometry_datum *a, const st_geometry_datum *b) {
  return a->maxx - b->maxx > kEnvelopeTolerance && a->maxy - b->maxy > kEnvelopeTolerance &&
         b->minx - a->minx > kEnvelopeTolerance && b->miny - a->miny > kEnvelopeTolerance;
}
bool Is_contain_envelope(const st_geometry_datum *a, const st_geometry_datum *b) {
  return (Is_envelope(a) && S_encloses(a, b)) || (Is_envelope(b) && S_encloses(b, a));
}
/* a's envelope contains b's within the tolerance. */
bool S_envelope_contains(const st_geometry_datum *a, const st_geometry_datum *b) {
  return b->minx >= a->minx - kEnvelopeTolerance && b->miny >= a->miny - kEnvelopeTolerance &&
         b->maxx <= a->maxx + kEnvelopeTolerance && b->maxy <= a->maxy + kEnvelopeTolerance;
}
bool S_envelopes_overlap(const st_geometry_datum *a, const st_geometry_datum *b) {
  return a->minx <= b->maxx + kEnvelopeTolerance && b->minx <= a->maxx + kEnvelopeTolerance &&
         a->miny <= b->maxy + kEnvelopeTolerance && b->miny <= a->maxy + kEnvelopeTolerance;
}

bool S_is_area(const st_geometry_datum *v) {
  return v->entity == TQ_ENTITY_AREA || v->entity == (TQ_ENTITY_AREA | TQ_ENTITY_MULTIPART);
}
bool S_is_point(const st_geometry_datum *v) {
  return v->entity == TQ_ENTITY_POINT && v->numpts == 1;
}

/* ---- Point in area through the call site's GeometryCache ---- */

/* A FeatureInfo of a stored area in the given memory context: 0, or a negative code. */
int getFeatureFromGeometryIn(const st_geometry_datum *value, MemoryContext context,
                             FeatureInfo **out) {
  TqShape shape;
  S_decode_or_raise(value, &shape);
  const int32_t n = shape.num_points;
  FeatureInfo *info =
      static_cast<FeatureInfo *>(MemoryContextAllocZero(context, sizeof(FeatureInfo)));
  info->entity = shape.entity;
  info->points = static_cast<double *>(MemoryContextAlloc(context, sizeof(double) * 2 * (n + 1)));
  info->part_starts = static_cast<int32_t *>(MemoryContextAlloc(context, sizeof(int32_t) * (n + 2)));
  info->ring_starts = static_cast<int32_t *>(MemoryContextAlloc(context, sizeof(int32_t) * (n + 2)));
  int32_t count = 0, parts = 0, rings = 0;
  // The rings as the shape operations read them: a ring may pass again through its first point
  // (a hole touching its shell there, kept in the shell's ring), so a ring does not end at the
  // first return to its start.
  int status = tqs_runs::ForEachRing(&shape, [&](int32_t start, int32_t length, int32_t part,
                                                 int32_t) {
    while (parts <= part) info->part_starts[parts++] = rings;
    info->ring_starts[rings++] = count;
    TqSimplePoint xy[1];
    for (int32_t j = start; j < start + length; ++j) {
      const int converted = TqsSimplePointsToPlane(shape.coordref, 1, 0, &shape.points[j], nullptr,
                                                   nullptr, xy, nullptr, nullptr);
      if (converted != 0) return converted;
      info->points[2 * count] = xy[0].x;
      info->points[2 * count + 1] = xy[0].y;
      ++count;
    }
    return 0;
  });
  info->part_starts[parts] = rings;
  info->ring_starts[rings] = count;
  info->point_count = count;
  info->part_count = parts;
  info->ring_count = rings;
  TqsShapeFree(&shape);
  *out = info;
  return status;
}

void S_raise_not_area(const st_geometry_datum *value) {
  QrvRaiseError(QRV_STATE_INPUT, "invalid geometry type \"%d or %d\": \"%d\"", value->entity,
                TQ_ENTITY_POINT, ST_PIP_WRONG_KIND);
}

int S_decode_area(const st_geometry_datum *value, FeatureInfo **out) {
  return getFeatureFromGeometryIn(value, CurrentMemoryContext, out);
}

/* The area of a value for the point-in-area path: the kept argument's when the value is one (made
 * once in its memory), else from the call site's cache of the last few areas. */
const FeatureInfo *S_area_of(FunctionCallInfo fcinfo, const st_geometry_datum *value) {
  if (KeptArg *k = S_kept_of(value)) {
    if (k->area == nullptr) {
      FeatureInfo *info = nullptr;
      if (getFeatureFromGeometryIn(value, k->memory, &info) != 0) S_raise_not_area(value);
      k->area = info;
    }
    return k->area;
  }
  FeatureInfo *info = nullptr;
  if (ST_Cached_Feature(fcinfo, &S_call_site(fcinfo)->areas, value, S_decode_area, &info) != 0)
    S_raise_not_area(value);
  return info;
}

/* Contains (code 1) or intersects (code 3) of a container and another value, with the
 * point-in-area path when the container is an area and the other one point. */
bool isContains(FunctionCallInfo fcinfo, int code, const st_geometry_datum *container,
                const st_geometry_datum *other) {
  if (S_is_area(container) && S_is_point(other)) {
    const int answer = pointInPolygon(S_area_of(fcinfo, container), other->minx, other->miny);
    if (answer == ST_PIP_WRONG_KIND || answer == ST_PIP_BAD_PART)
      QrvRaiseError(QRV_STATE_INPUT, "invalid geometry type \"%d or %d\": \"%d\"",
                    container->entity, other->entity, ST_PIP_WRONG_KIND);
    if (answer == 1) return true;
    if (answer == 0) return code == kIntersects;
    return false;
  }
  return S_relation(fcinfo, container, other, code, nullptr);
}

/* Topological dimension of a kind: 0 points, 1 lines, 2 areas, -1 anything else. */
int S_get_shape_dim(int entity) {
  switch (entity) {
    case 1: case 257: return 0;
    case 2: case 4: case 258: case 260: return 1;
    case 8: case 264: return 2;
    default: return -1;
  }
}

/* Kinds of one dimension (a nil value compares with nothing). */
bool S_CanCompare(int a, int b) {
  return S_get_shape_dim(a) >= 0 && S_get_shape_dim(a) == S_get_shape_dim(b);
}

/* Step S: the first value made comparable with the second. Values of equal srids, or of two
 * srids of one coordinate system (compared grid to grid), are used as they are; otherwise the
 * first value is moved into the second's srid as ST_Transform moves it. An empty value has
 * nothing to move. */
const st_geometry_datum *S_comparable(const st_geometry_datum *a, const st_geometry_datum *b) {
  if (a->srid == b->srid || a->entity == TQ_ENTITY_NIL || a->numpts == 0) return a;
  if (isSameCoordref(a->srid, b->srid) == 0) return a;
  return project_geometry(a, b->srid);
}

/* A DE-9IM pattern: nine characters of T, F, *, 0, 1, 2 (either case for the letters). */
bool validate_filter_pattern(const char *p) {
  if (std::strlen(p) != 9) return false;
  for (int i = 0; i < 9; ++i)
    if (!std::strchr("TtFf*012", p[i])) return false;
  return true;
}

bool S_pattern_is(const char *p, const char *what) {
  return pg_strcasecmp(p, what) == 0;
}

}  // namespace


STGEOM_SQL_FUNCTION(st_intersects) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  const st_geometry_datum *a = S_comparable(S_arg(fcinfo, 0), b);
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) PG_RETURN_BOOL(false);
  if (Is_disjoint_envelope(a, b)) PG_RETURN_BOOL(false);
  if (Is_contain_envelope(a, b)) PG_RETURN_BOOL(true);
  if (!S_envelopes_overlap(a, b)) PG_RETURN_BOOL(false);
  if (S_is_area(a) && b->entity == TQ_ENTITY_POINT) PG_RETURN_BOOL(isContains(fcinfo, kIntersects, a, b));
  if (S_is_area(b) && a->entity == TQ_ENTITY_POINT) PG_RETURN_BOOL(isContains(fcinfo, kIntersects, b, a));
  PG_RETURN_BOOL(S_relation(fcinfo, a, b, kIntersects, nullptr));
}

STGEOM_SQL_FUNCTION(st_disjoint) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  const st_geometry_datum *a = S_comparable(S_arg(fcinfo, 0), b);
  if (a->entity != TQ_ENTITY_NIL && b->entity != TQ_ENTITY_NIL && Is_disjoint_envelope(a, b) &&
      a->srid == b->srid)
    PG_RETURN_BOOL(true);
  PG_RETURN_BOOL(S_relation(fcinfo, a, b, kDisjoint, nullptr));
}

/* Containment of `inner` by `outer` (made comparable already): the envelope shortcuts, then the
 * point-in-area path or the relation test. */
static bool S_contains(FunctionCallInfo fcinfo, const st_geometry_datum *outer,
                       const st_geometry_datum *inner) {
  if (outer->entity == TQ_ENTITY_NIL || inner->entity == TQ_ENTITY_NIL) return false;
  if (Is_disjoint_envelope(outer, inner)) return false;
  if (Is_envelope(outer) && S_encloses(outer, inner)) return true;
  if (!S_envelope_contains(outer, inner)) return false;
  return isContains(fcinfo, kContains, outer, inner);
}

STGEOM_SQL_FUNCTION(st_contains) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  PG_RETURN_BOOL(S_contains(fcinfo, S_comparable(S_arg(fcinfo, 0), b), b));
}

STGEOM_SQL_FUNCTION(st_within) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  PG_RETURN_BOOL(S_contains(fcinfo, b, S_comparable(S_arg(fcinfo, 0), b)));
}

static Datum S_simple(FunctionCallInfo fcinfo, int code) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  const st_geometry_datum *a = S_arg(fcinfo, 0);
  // Values of kinds that never overlap answer before any move.
  if (code == kOverlaps && !S_CanCompare(a->entity, b->entity)) PG_RETURN_BOOL(false);
  a = S_comparable(a, b);
  if (a->entity == TQ_ENTITY_NIL || b->entity == TQ_ENTITY_NIL) PG_RETURN_BOOL(false);
  if (Is_disjoint_envelope(a, b)) PG_RETURN_BOOL(false);
  if (code == kOverlaps && S_is_point(a) && S_is_point(b) && Is_equal_envelope(a, b))
    PG_RETURN_BOOL(false);
  if (code == kEquals && !Is_equal_envelope(a, b) && a->srid == b->srid) PG_RETURN_BOOL(false);
  PG_RETURN_BOOL(S_relation(fcinfo, a, b, code, nullptr));
}

STGEOM_SQL_FUNCTION(st_crosses) { return S_simple(fcinfo, kCrosses); }
STGEOM_SQL_FUNCTION(st_touches) { return S_simple(fcinfo, kTouches); }
STGEOM_SQL_FUNCTION(st_overlaps) { return S_simple(fcinfo, kOverlaps); }
STGEOM_SQL_FUNCTION(st_equals) { return S_simple(fcinfo, kEquals); }
STGEOM_SQL_FUNCTION(st_orderingequals) { return S_simple(fcinfo, kOrderingEquals); }

STGEOM_SQL_FUNCTION(st_relate) {
  const st_geometry_datum *b = S_arg(fcinfo, 1);
  const st_geometry_datum *a = S_comparable(S_arg(fcinfo, 0), b);
  const char *pattern = text_to_cstring(PG_GETARG_TEXT_PP(2));
  if (!validate_filter_pattern(pattern))
    QrvRaiseError(QRV_STATE_INPUT, "ST_Relate unknown matrix [%d]: %s", 20021, pattern);
  char upper[10];
  for (int i = 0; i < 10; ++i) upper[i] = pg_toupper(static_cast<unsigned char>(pattern[i]));
  const bool same_srid = a->srid == b->srid;
  static const char *const kMeeting[] = {"T*F**F***", "T*****FF*", "T********", "*T*******",
                                         "***T*****", "****T****", "F**T*****", "F***T****",
                                         "T*T***T**", "1*T***T**", "T*T******", "0********"};
  for (const char *m : kMeeting)
    if (S_pattern_is(upper, m) && same_srid && Is_disjoint_envelope(a, b)) PG_RETURN_BOOL(false);
  if (S_pattern_is(upper, "T*F**FFF*") && same_srid && !Is_equal_envelope(a, b))
    PG_RETURN_BOOL(false);
  if (S_pattern_is(upper, "FF*FF****") && same_srid && Is_disjoint_envelope(a, b))
    PG_RETURN_BOOL(true);
  PG_RETURN_BOOL(S_relation(fcinfo, a, b, kRelate, upper));
}

STGEOM_SQL_FUNCTION(st_equalsrs) {
  int32_t flag = 0;
  ST_Spatial_Relations1(PG_GETARG_INT32(0), PG_GETARG_INT32(1), kEqualSrs, &flag);
  PG_RETURN_BOOL(flag == 1);
}

/* Two coordinate-system texts describe the same system; a text that is none answers false. */
STGEOM_SQL_FUNCTION(st_equalcoordsys) {
  const char *t1 = text_to_cstring(PG_GETARG_TEXT_PP(0));
  const char *t2 = text_to_cstring(PG_GETARG_TEXT_PP(1));
  qo_struct_t *c1 = TqsNbCoordsysFromString(t1);
  qo_struct_t *c2 = c1 != nullptr ? TqsNbCoordsysFromString(t2) : nullptr;
  const bool equal = c1 != nullptr && c2 != nullptr && TqsNbCoordsysEq(c1, c2) == 1;
  TqsNbDelete(c1);
  TqsNbDelete(c2);
  PG_RETURN_BOOL(equal);
}

/* The relation dispatch on two values, for tests: the flag of a relation code, or the distance
 * of code 10 in the given unit. Not installed by the extension. */
STGEOM_SQL_FUNCTION(st_spatial_relations_probe) {
  if (PG_ARGISNULL(0) || PG_ARGISNULL(1) || PG_ARGISNULL(2)) PG_RETURN_NULL();
  const st_geometry_datum *a = PG_GETARG_ST_GEOMETRY(0), *b = PG_GETARG_ST_GEOMETRY(1);
  const int code = PG_GETARG_INT32(2);
  const char *matrix = PG_ARGISNULL(3) ? nullptr : text_to_cstring(PG_GETARG_TEXT_PP(3));
  const char *unit = PG_ARGISNULL(4) ? nullptr : text_to_cstring(PG_GETARG_TEXT_PP(4));
  int32_t flag = 0;
  double distance = 0.0;
  ST_Spatial_Relations(a, b, code, matrix, unit, &flag, &distance);
  PG_RETURN_FLOAT8(code == kDistance ? distance : flag);
}

STGEOM_SQL_FUNCTION(st_enable_feature_spec_cache) {
  g_use_feature_spec_cache = PG_GETARG_BOOL(0);
  QrvRaiseWarning(QRV_STATE_TYPE, g_use_feature_spec_cache
                                      ? "ZELK: Enabled feature spec caching."
                                      : "ZELK: Disabled feature spec caching.");
  PG_RETURN_INT32(0);
}

