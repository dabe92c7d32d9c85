/* The coordinate reference of the shape engine: the grid of system units for x/y, z and m, the
 * coordinate and vertical systems, SRID, precision and cluster tolerances, with creation, copy,
 * equality, setters, getters, snapping and the grid of the cell codes. The conversions
 * themselves are in tq_units.cpp. */
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <unordered_map>

#include "shape/model/tq_neighbours.h"
#include "shape/model/tq_shape.h"

namespace {

// TqCoordRefCreate writes these four bytes, terminator included, into a new record and
// TqCoordRefFree clears them. The public functions compare all four before they trust the other
// fields.
constexpr char kCoordRefMarker[4] = {'C', 'r', 'S', '\0'};

// Units that differ by no more than this (scaled by the smaller unit) are the same grid.
constexpr double kUnitsScaledTolerance = 5.551115123125784e-17;
// Relative tolerance of S_UnitsEqual and S_OriginsEqual. It is multiplied by the mean magnitude
// plus one, so that values near zero still get a tolerance of about this size instead of none.
constexpr double kEps52 = 2.220446049250313e-16;  // 2^-52
constexpr double kEps48 = 3.552713678800501e-15;  // 2^-48
// False origins count as equal within half a system unit.
constexpr double kHalfSystemUnit = 0.5;
// Ratio of the two spreading ranges, one way and the other.
constexpr double k64To32 = 2.3841857876849565e-07;
constexpr double k32To64 = 4194304.005859374;
// Ratio test of grid compatibility: the ratio must be a whole number.
constexpr double kCompatScale = 2147483647.0;
// One millimetre in metres; default cluster tolerances never go below two system units.
constexpr double kMillimetre = 0.001;
constexpr double kMinTolSystemUnits = 2.0;
// Metres per degree used to size a geographic cell grid.
constexpr double kMetresPerDegree = 111320.0;
// 359 degrees in radians: a horizon at least this wide spans the whole world.
constexpr double kWorldSpan = 1127.8317626387357;
constexpr double kPi = 3.14159265358979323846;
// TqCoordRefSetByDescription accepts this word and the next as a request for no system, and
// TqCoordRefGetDescription writes this one when neither system is set.
constexpr const char *kUnknown = "UNKNOWN";
constexpr const char *kUnspecified = "UNSPECIFIED";

bool S_Active(const TqCoordRef *c) {
  return TqsCoordRefIsActive(c) != 0;
}

// Units are system units per coordinate unit: the range the integers offer divided by the extent
// that must fit into it. Halving the extent therefore doubles the units and makes the grid finer.
double S_CalcUnitsFromRange32(double r) {
  return TQ_RANGE_32 / r;
}
double S_CalcUnitsFromRange64(double r) {
  return TQ_RANGE_64 / r;
}
// Puts the origin one system unit below the minimum, so the minimum itself lies at system value 1
// and not 0. With a minimum of 0 and 1000 units the origin is -0.001.
double S_CalcFalseOriginFromRange(double min, double u) {
  return min - 1 / u;
}
double S_ChangeUnitsFrom64To32(double u) {
  return u * k64To32;
}
double S_ChangeUnitsFrom32To64(double u) {
  return u * k32To64;
}
double S_CalcMaxValue32(double f, double u) {
  return f + TQ_RANGE_32 / u;
}
double S_CalcMaxValue64(double f, double u) {
  return f + TQ_RANGE_64 / u;
}

// The half unit is derived from the rounding value just written, so the two calls must keep this
// order.
void S_SetGrid(double units, double *u, double *rounding, double *half) {
  *u = units;
  TqsCalcCRound(rounding, units);
  TqsCalcHalfSU(half, *rounding);
}

// Only the 64-bit flag selects the larger range. A reference of precision 0, as TqsCoordRefReset
// leaves it, shares the smaller range with one of precision 32.
double S_UnitsFromRange(const TqCoordRef *c, double r) {
  return (c->precision_bits & TQ_PRECISION_64) ? S_CalcUnitsFromRange64(r)
                                               : S_CalcUnitsFromRange32(r);
}

double S_MaxValue(const TqCoordRef *c, double f, double u) {
  return (c->precision_bits & TQ_PRECISION_64) ? S_CalcMaxValue64(f, u) : S_CalcMaxValue32(f, u);
}

// Passes on either of two tests: the difference scaled by the smaller units, or the relative one.
// For 1000 and the next double above it the difference is about 1.14e-13, within 1001 * 2^-52 =
// 2.22e-13, so they are equal; two doubles further on, at 2.27e-13, they are not.
bool S_UnitsEqual(double u1, double u2) {
  if (u1 == u2) return true;
  const double d = std::fabs(u1 - u2);
  return d * std::fmin(u1, u2) <= kUnitsScaledTolerance ||
         d <= ((std::fabs(u1) + std::fabs(u2)) / 2 + 1) * kEps52;
}

bool S_OriginsEqual(double f1, double f2, double u1, double u2) {
  if (f1 == f2) return true;
  const double d = std::fabs(f1 - f2);
  return d * std::fmin(u1, u2) <= kHalfSystemUnit ||
         d <= ((std::fabs(f1) + std::fabs(f2)) / 2 + 1) * kEps52;
}

// ---- Held systems ----
// A coordinate or vertical system held by a reference is never changed in place: copies of a
// reference share it, a reference that wants another system drops its hold and takes a new one,
// and the last holder deletes it; a caller asking for a system gets its own copy. The count of
// holders (and facts derived once from the system) live here, keyed by the object, so the public
// record keeps its plain pointer. An object a reference holds without an entry (set directly in
// the record) has that one holder.
struct Held {
  // S_Hold and S_Share raise this and S_Release lowers it; the entry is erased when it reaches
  // zero, and the facts below go with it.
  uint32_t holders = 0;
  int8_t extent_state = 0;  // 0 not asked yet, 1 has a projected extent, -1 has none
  int8_t self_equal = 0;    // 0 not asked yet, 1 compares equal to itself (and its copies), -1 not
  double extent[4] = {0, 0, 0, 0};
};

// One lock guards the map and the fields of its entries. Cloning, deleting and the extent query
// run after it is released, so an entry must be looked up again after relocking: another thread
// may have erased it or made the map rehash.
struct HeldTable {
  std::mutex lock;
  std::unordered_map<const qo_struct_t *, Held> held;
};

// Never destroyed: references may still be freed while the process exits.
HeldTable &S_Held() {
  static HeldTable *table = new HeldTable;
  return *table;
}

// Starts counting a new object that a reference now holds; null when obj is null.
qo_struct_t *S_Hold(qo_struct_t *obj) {
  // Passing null through lets callers wrap a factory, parser or clone call directly and test the
  // stored pointer for failure afterwards.
  if (obj == nullptr) return nullptr;
  HeldTable &t = S_Held();
  const std::lock_guard<std::mutex> guard(t.lock);
  ++t.held[obj].holders;
  return obj;
}

// Another hold on an object a reference holds, or a counted copy of one no reference holds.
qo_struct_t *S_Share(const qo_struct_t *obj) {
  if (obj == nullptr) return nullptr;
  HeldTable &t = S_Held();
  {
    // This scope has to close before S_Hold is called below, since S_Hold takes the same mutex and
    // std::mutex cannot be locked twice by one thread.
    const std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.held.find(obj);
    if (it != t.held.end()) {
      ++it->second.holders;
      // The cast only matches the type of the record's field; the object itself stays unchanged
      // while it is shared.
      return const_cast<qo_struct_t *>(obj);
    }
  }
  // Without an entry the object belongs to the caller, who may change or delete it, so the
  // reference takes a clone of its own. A failed clone comes back as null.
  return S_Hold(TqsNbClone(obj));
}

// Drops one hold; the last deletes the object.
void S_Release(qo_struct_t *obj) {
  if (obj == nullptr) return;
  HeldTable &t = S_Held();
  {
    const std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.held.find(obj);
    if (it != t.held.end()) {
      if (--it->second.holders > 0) return;
      // Erased before the object is deleted. Otherwise a new object allocated at the same address
      // could meet the old entry with its count and cached facts.
      t.held.erase(it);
    }
  }
  // Also reached by an object without an entry, which has this one holder.
  TqsNbDelete(obj);
}

// Whether two references' systems compare equal under eq; one system held by both is compared
// with itself once, which answers as the comparison of two copies of it did.
bool S_SystemsEqual(const qo_struct_t *a, const qo_struct_t *b,
                    int (*eq)(const qo_struct_t *, const qo_struct_t *)) {
  // Two different objects, or two nulls, go straight to eq; a result is remembered only for an
  // object compared with itself.
  if (a != b || a == nullptr) return eq(a, b) != 0;
  HeldTable &t = S_Held();
  {
    const std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.held.find(a);
    // Without an entry there is nowhere to keep the answer, so it is worked out on each call.
    if (it == t.held.end()) return eq(a, a) != 0;
    if (it->second.self_equal != 0) return it->second.self_equal > 0;
  }
  // Compared with the lock released, so two threads may both do the work; each then stores the
  // answer to the same question. The result is not assumed to be true, because eq may find that a
  // system differs even from itself.
  const bool equal = eq(a, a) != 0;
  const std::lock_guard<std::mutex> guard(t.lock);
  auto it = t.held.find(a);
  if (it != t.held.end()) it->second.self_equal = equal ? 1 : -1;
  return equal;
}

// Each returns whether there was an object to remove.
bool S_DeleteCoordSys(TqCoordRef *c) {
  // Noted before the pointer is cleared. TqCoordRefSetById and TqCoordRefSetByDescription use the
  // answer to zero the SRID even when no new system could be made.
  const bool present = c->coordsys != nullptr;
  if (TqsNbIsCoordsys(c->coordsys)) S_Release(c->coordsys);
  c->coordsys = nullptr;
  return present;
}

bool S_DeleteVertCs(TqCoordRef *c) {
  const bool present = c->vertcs != nullptr;
  if (TqsNbIsVertcs(c->vertcs)) S_Release(c->vertcs);
  c->vertcs = nullptr;
  return present;
}

// TqCoordRefSetXYByEnvelope and S_SetByRange set a derived bit when they work out units from a
// range. Such units depend on the precision's range and change by the same ratio as it does; units
// without the bit keep their value.
void S_ScaleDerivedUnits(TqCoordRef *c, double (*scale)(double)) {
  if (c->derived_bits & TQ_DERIVED_M) c->m_units = scale(c->m_units);
  if (c->derived_bits & TQ_DERIVED_XY) c->xy_units = scale(c->xy_units);
  if (c->derived_bits & TQ_DERIVED_Z) c->z_units = scale(c->z_units);
}

// One millimetre in the horizontal system's unit; false when the system cannot say.
bool S_MillimetreInSystem(const qo_struct_t *cs, double *t) {
  // A projected system's factor is metres per unit, so a foot of 0.3048 m gives 0.001 / 0.3048,
  // about 0.00328 feet.
  if (TqsNbIsProjcs(cs)) {
    const double f = TqsNbLinearFactor(cs);
    // Written as a negated comparison so that a NaN factor is refused as well as zero and negative
    // ones.
    if (!(f > 0)) return false;
    *t = kMillimetre / f;
    return true;
  }
  if (TqsNbIsGeogcs(cs)) {
    const double f = TqsNbAngularFactor(cs);
    double axis = 0, flattening = 0;
    // The angular factor is radians per unit, and times the semi-major axis it gives metres per
    // unit along the equator. For degrees on an axis of 6378137 m that is about 111319.5 m, so a
    // millimetre is about 8.98e-9 degrees.
    if (!(f > 0) || TqsNbSpheroid(cs, &axis, &flattening) != 0 || !(axis > 0)) return false;
    *t = kMillimetre / (f * axis);
    return true;
  }
  return false;
}

// Stores the larger of one millimetre and two system units, or just the latter when the system
// gives no millimetre. For metres at 10000 units the two system units are 0.0002, so 0.001 is
// stored; at 1000 units they are 0.002, which is stored instead. The z and m tolerances use the
// horizontal system's millimetre too.
int S_SetDefaultClusterTol(TqCoordRef *c, double units, double *field) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  const double floor_tol = kMinTolSystemUnits / units;
  double t = 0;
  if (!S_MillimetreInSystem(c->coordsys, &t)) {
    *field = floor_tol;
    return TQ_OK;
  }
  *field = t < floor_tol ? floor_tol : t;
  return TQ_OK;
}

int S_SetClusterTol(TqCoordRef *c, double tolerance, double *field) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  // Zero is a valid tolerance; only negative ones are refused, before anything is changed.
  if (tolerance < 0) return TQ_ERR_BAD_VALUE;
  *field = tolerance;
  // TqCoordRefIsEqualEx lets two nonzero SRIDs decide without looking at any other field. An SRID
  // kept after a change would make this reference pass for one it no longer matches, so setters
  // that change a compared value zero it.
  c->srid = 0;
  return TQ_OK;
}

int S_GetClusterTol(const TqCoordRef *c, double *tolerance, double value) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (tolerance == nullptr) return TQ_ERR_NULL_POINTER;
  // This flag marks the tolerances as absent whatever the fields hold, so the caller gets an error
  // and its variable is left alone.
  if (c->derived_bits & TQ_DERIVED_NO_CLUSTER_TOL) return TQ_ERR_NO_CLUSTER_TOL;
  *tolerance = value;
  return TQ_OK;
}

int S_SetByRange(TqCoordRef *c, double min, double max, int bit, double *f, double *u,
                 double *rounding, double *half) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (min >= max) return TQ_ERR_BAD_VALUE;
  // The extent as it survives being added to min and taken off again in doubles. The order of the
  // operations is the point here; simplified to max - min, the result could differ in its last
  // bits.
  const double r = ((max - min) + min) - min;
  const double units = S_UnitsFromRange(c, r);
  *f = S_CalcFalseOriginFromRange(min, units);
  S_SetGrid(units, u, rounding, half);
  // Remembered so that TqCoordRefSetPrecision rescales these units when the range changes.
  c->derived_bits |= bit;
  c->srid = 0;
  return TQ_OK;
}

bool S_NearlyEqual48(double a, double b) {
  return a == b || std::fabs(a - b) <= ((std::fabs(a) + std::fabs(b)) / 2 + 1) * kEps48;
}

}  // namespace

extern "C" {

// Accepts null, but any other pointer must lead to readable memory, since the marker is read to
// decide.
int TqsCoordRefIsActive(const TqCoordRef *coordref) {
  return coordref != nullptr &&
         std::memcmp(coordref->marker, kCoordRefMarker, sizeof kCoordRefMarker) == 0;
}

// Does not touch the false origins, the description or the marker. The two system pointers must be
// null or valid on entry because they are examined and released here.
void TqsCoordRefReset(TqCoordRef *c) {
  S_SetGrid(1.0, &c->xy_units, &c->xy_round, &c->xy_half);
  S_SetGrid(1.0, &c->z_units, &c->z_round, &c->z_half);
  S_SetGrid(1.0, &c->m_units, &c->m_round, &c->m_half);
  c->xy_cluster_tol = c->z_cluster_tol = c->m_cluster_tol = 0.0;
  c->srid = 0;
  c->precision_bits = TQ_PRECISION_0;
  c->derived_bits = 0;
  if (TqsNbIsCoordsys(c->coordsys)) S_DeleteCoordSys(c);
  if (TqsNbIsVertcs(c->vertcs)) S_DeleteVertCs(c);
}

int TqCoordRefCreate(TqCoordRef **out) {
  if (out == nullptr) return TQ_ERR_NULL_POINTER;
  // The zeroed memory matters: it gives the false origins their value of 0 and makes the
  // description and both systems null, which TqsCoordRefReset relies on when it looks at them.
  TqCoordRef *c = static_cast<TqCoordRef *>(std::calloc(1, sizeof(TqCoordRef)));
  *out = c;
  if (c == nullptr) return TQ_ERR_NO_MEMORY;
  std::memcpy(c->marker, kCoordRefMarker, sizeof kCoordRefMarker);
  TqsCoordRefReset(c);
  return TQ_OK;
}

void TqCoordRefFree(TqCoordRef *c) {
  if (!S_Active(c)) return;
  // Gives up this reference's holds only; a system shared with another reference lives on until
  // its last holder releases it.
  S_Release(c->coordsys);
  S_Release(c->vertcs);
  std::free(c->description);
  std::memset(c->marker, 0, sizeof c->marker);
  std::free(c);
}

// Copies the whole record, marker and SRID included, without checking that either side is active;
// null arguments and a copy onto itself do nothing.
void TqsCoordRefMemcpy(TqCoordRef *target, const TqCoordRef *source) {
  if (target == nullptr || source == nullptr || target == source) return;
  // Kept aside because the assignment below overwrites both pointers, and the holds behind them
  // still have to be dropped.
  qo_struct_t *old_cs = target->coordsys;
  qo_struct_t *old_vcs = target->vertcs;
  std::free(target->description);
  *target = *source;
  // The description is not carried over. Leaving the pointer copied from the source would have
  // both records free the same text.
  target->description = nullptr;
  // The copied pointers have not been counted as holds, so they are cleared and set again only
  // through S_Share. A system that fails its type test stays null in the target.
  target->coordsys = nullptr;
  target->vertcs = nullptr;
  // Taken before the old ones are dropped: target and source may hold the same systems.
  if (TqsNbIsCoordsys(source->coordsys)) target->coordsys = S_Share(source->coordsys);
  if (TqsNbIsVertcs(source->vertcs)) target->vertcs = S_Share(source->vertcs);
  if (TqsNbIsCoordsys(old_cs)) S_Release(old_cs);
  if (TqsNbIsVertcs(old_vcs)) S_Release(old_vcs);
}

int TqCoordRefDuplicate(const TqCoordRef *source, TqCoordRef *target) {
  if (!S_Active(source) || !S_Active(target)) return TQ_ERR_INACTIVE_COORDREF;
  // Equal nonzero SRIDs are taken as proof that there is nothing to copy.
  if (source->srid != 0 && source->srid == target->srid) return TQ_OK;
  // A target that already compares equal is left entirely as it is, so it also keeps its own SRID,
  // even a 0 where the source has a number.
  if (!TqCoordRefIsEqual(target, source)) TqsCoordRefMemcpy(target, source);
  return TQ_OK;
}

// Mode 1 leaves the cluster tolerances out of the comparison; other modes require them to match
// exactly. Inactive or null references are unequal to everything, themselves included.
int TqCoordRefIsEqualEx(const TqCoordRef *a, const TqCoordRef *b, int mode) {
  if (!S_Active(a) || !S_Active(b)) return 0;
  if (a == b) return 1;
  if (a->srid != 0 && b->srid != 0) return a->srid == b->srid ? 1 : 0;
  if (!S_UnitsEqual(a->xy_units, b->xy_units) ||
      !S_OriginsEqual(a->false_x, b->false_x, a->xy_units, b->xy_units) ||
      !S_OriginsEqual(a->false_y, b->false_y, a->xy_units, b->xy_units) ||
      !S_UnitsEqual(a->z_units, b->z_units) ||
      !S_OriginsEqual(a->false_z, b->false_z, a->z_units, b->z_units) ||
      !S_UnitsEqual(a->m_units, b->m_units) ||
      !S_OriginsEqual(a->false_m, b->false_m, a->m_units, b->m_units))
    return 0;
  if (mode != 1 &&
      (!(a->xy_cluster_tol == b->xy_cluster_tol) || !(a->z_cluster_tol == b->z_cluster_tol) ||
       !(a->m_cluster_tol == b->m_cluster_tol)))
    return 0;
  // Bits other than the two precision flags must agree. The flags may differ only if both occur
  // between the two references, so 64 and 0 count as alike, while 32, which has neither flag,
  // differs from plain 0 and from plain 64.
  if (a->precision_bits != b->precision_bits) {
    const int32_t both = a->precision_bits | b->precision_bits;
    const int32_t low = TQ_PRECISION_64 | TQ_PRECISION_0;
    if ((a->precision_bits & ~low) != (b->precision_bits & ~low)) return 0;
    if (!(both & TQ_PRECISION_0) || !(both & TQ_PRECISION_64)) return 0;
  }
  if (a->coordsys != nullptr || b->coordsys != nullptr) {
    if (!S_SystemsEqual(a->coordsys, b->coordsys, TqsNbCoordsysEq)) return 0;
    if (a->vertcs != nullptr || b->vertcs != nullptr)
      return S_SystemsEqual(a->vertcs, b->vertcs, TqsNbVertcsEq) ? 1 : 0;
    return 1;
  }
  // Descriptions are consulted only when neither reference has a horizontal system; two missing
  // ones are equal, one missing is not.
  if (a->description == nullptr && b->description == nullptr) return 1;
  if (a->description != nullptr && b->description != nullptr)
    return std::strcmp(a->description, b->description) == 0 ? 1 : 0;
  return 0;
}

int TqCoordRefIsEqual(const TqCoordRef *a, const TqCoordRef *b) {
  return TqCoordRefIsEqualEx(a, b, 0);
}

int TqCoordrefHighBasicCompatible(const TqCoordRef *high, const TqCoordRef *basic, int with_z,
                                  int with_m) {
  if (!S_Active(high) || !S_Active(basic)) return TQ_ERR_INACTIVE_COORDREF;
  // Tests whether the basic units are a whole multiple of the high ones, rounding the ratio to
  // steps of 1/2147483647 to absorb floating-point noise. 2000 over 1000 gives 4294967294, a
  // multiple of the scale, and passes; 1000 over 2000 gives 1073741824 and fails.
  auto whole_ratio = [](double basic_units, double high_units) {
    if (basic_units == high_units) return true;
    const double k = std::trunc(basic_units / high_units * kCompatScale + 0.5);
    return std::fmod(k, kCompatScale) == 0;
  };
  if (!whole_ratio(basic->xy_units, high->xy_units) ||
      (with_z && !whole_ratio(basic->z_units, high->z_units)) ||
      (with_m && !whole_ratio(basic->m_units, high->m_units)))
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  // The basic origin must not lie above the high one on any axis taken part in, or values at the
  // low end of the high grid would fall below the basic grid.
  if (basic->false_x > high->false_x || basic->false_y > high->false_y ||
      (with_z && basic->false_z > high->false_z) || (with_m && basic->false_m > high->false_m))
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  // References that share one system hold the same pointer, which spares the comparison; unlike
  // S_SystemsEqual, this takes a system as equal to itself.
  if (high->coordsys != basic->coordsys && !TqsNbCoordsysEq(high->coordsys, basic->coordsys))
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  if (high->vertcs != basic->vertcs && !TqsNbVertcsEq(high->vertcs, basic->vertcs))
    return TQ_ERR_INCOMPATIBLE_COORDREF;
  return TQ_OK;
}

int TqCoordRefSetXY(TqCoordRef *c, double false_x, double false_y, double units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  // Checked before the first field is written, so a refused call leaves the reference as it was.
  if (units < 1) return TQ_ERR_BAD_VALUE;
  c->false_x = false_x;
  c->false_y = false_y;
  S_SetGrid(units, &c->xy_units, &c->xy_round, &c->xy_half);
  c->srid = 0;
  return TQ_OK;
}

int TqCoordRefSetZ(TqCoordRef *c, double false_z, double units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (units < 1) return TQ_ERR_BAD_VALUE;
  c->false_z = false_z;
  S_SetGrid(units, &c->z_units, &c->z_round, &c->z_half);
  c->srid = 0;
  return TQ_OK;
}

int TqCoordRefSetM(TqCoordRef *c, double false_m, double units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (units < 1) return TQ_ERR_BAD_VALUE;
  c->false_m = false_m;
  S_SetGrid(units, &c->m_units, &c->m_round, &c->m_half);
  c->srid = 0;
  return TQ_OK;
}

int TqCoordRefSetXYByEnvelope(TqCoordRef *c, const TqEnvelope *e) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (e == nullptr) return TQ_ERR_NULL_POINTER;
  if (e->minx >= e->maxx || e->miny >= e->maxy) return TQ_ERR_BAD_ENVELOPE;
  const double dx = e->maxx - e->minx;
  const double dy = e->maxy - e->miny;
  // x and y share one units value, so the longer side sets it and the shorter one fits as well.
  const double r = ((dx > dy ? dx : dy) + e->minx) - e->minx;
  const double units = S_UnitsFromRange(c, r);
  c->false_x = S_CalcFalseOriginFromRange(e->minx, units);
  c->false_y = S_CalcFalseOriginFromRange(e->miny, units);
  S_SetGrid(units, &c->xy_units, &c->xy_round, &c->xy_half);
  c->derived_bits |= TQ_DERIVED_XY;
  c->srid = 0;
  return TQ_OK;
}

int TqCoordRefSetZByRange(TqCoordRef *c, double min, double max) {
  // Checked here because the addresses of the reference's fields are formed in the call below;
  // S_SetByRange would test it too late.
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  return S_SetByRange(c, min, max, TQ_DERIVED_Z, &c->false_z, &c->z_units, &c->z_round, &c->z_half);
}

int TqCoordRefSetMByRange(TqCoordRef *c, double min, double max) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  return S_SetByRange(c, min, max, TQ_DERIVED_M, &c->false_m, &c->m_units, &c->m_round, &c->m_half);
}

int TqCoordRefSetPrecision(TqCoordRef *c, int precision) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (precision < 0) return TQ_ERR_BAD_VALUE;
  // Precisions 0 and 32 use the same range, so a move between them changes flags only. A move to
  // or from 64 also rescales the derived units: 1000 becomes about 4194304005.86 on the way up and
  // returns to about 1000 on the way down.
  int32_t &bits = c->precision_bits;
  switch (precision) {
    case 0:
      if (bits & TQ_PRECISION_0) break;
      if (bits & TQ_PRECISION_64) {
        S_ScaleDerivedUnits(c, S_ChangeUnitsFrom64To32);
        bits &= ~TQ_PRECISION_64;
      }
      bits |= TQ_PRECISION_0;
      break;
    case 32:
      // Neither flag set means the precision is 32 already.
      if (!(bits & (TQ_PRECISION_64 | TQ_PRECISION_0))) break;
      if (bits & TQ_PRECISION_64) {
        S_ScaleDerivedUnits(c, S_ChangeUnitsFrom64To32);
        bits &= ~TQ_PRECISION_64;
      }
      bits &= ~TQ_PRECISION_0;
      break;
    case 64:
      if ((bits & TQ_PRECISION_64) && !(bits & TQ_PRECISION_0)) break;
      S_ScaleDerivedUnits(c, S_ChangeUnitsFrom32To64);
      bits |= TQ_PRECISION_64;
      bits &= ~TQ_PRECISION_0;
      break;
    default:
      // Any other non-negative number changes nothing and still returns TQ_OK.
      break;
  }
  return TQ_OK;
}

int TqCoordRefSetXYClusterTol(TqCoordRef *c, double t) {
  // No field address is taken from a null reference; S_SetClusterTol refuses null before it would
  // write through the pointer.
  return S_SetClusterTol(c, t, c ? &c->xy_cluster_tol : nullptr);
}
int TqCoordRefSetZClusterTol(TqCoordRef *c, double t) {
  return S_SetClusterTol(c, t, c ? &c->z_cluster_tol : nullptr);
}
int TqCoordRefSetMClusterTol(TqCoordRef *c, double t) {
  return S_SetClusterTol(c, t, c ? &c->m_cluster_tol : nullptr);
}

int TqCoordRefSetDefaultXYClusterTol(TqCoordRef *c) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  return S_SetDefaultClusterTol(c, c->xy_units, &c->xy_cluster_tol);
}
int TqCoordRefSetDefaultZClusterTol(TqCoordRef *c) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  return S_SetDefaultClusterTol(c, c->z_units, &c->z_cluster_tol);
}
int TqCoordRefSetDefaultMClusterTol(TqCoordRef *c) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  return S_SetDefaultClusterTol(c, c->m_units, &c->m_cluster_tol);
}

// Call this after the grid, system and explicit tolerance setters, since they put the SRID back to
// 0. Zero means no SRID and makes comparisons look at the fields.
int TqCoordRefSetSrId(TqCoordRef *c, int32_t srid) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (srid < 0) return TQ_ERR_BAD_VALUE;
  c->srid = srid;
  return TQ_OK;
}

int TqCoordRefSetCoordSys(TqCoordRef *c, const qo_struct_t *coordsys) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (c->coordsys != nullptr) {
    S_DeleteCoordSys(c);
    c->srid = 0;
  }
  // An argument that fails this test leaves the reference without a horizontal system and the call
  // succeeds, which is how a system is removed.
  if (TqsNbIsCoordsys(coordsys)) {
    // Takes another hold on a system some reference already holds, or a copy of the caller's own
    // object, so the caller keeps ownership of what it passed in.
    c->coordsys = S_Share(coordsys);
    c->srid = 0;
    if (c->coordsys == nullptr) return TQ_ERR_NO_MEMORY;
  }
  return TQ_OK;
}

int TqCoordRefSetVertCs(TqCoordRef *c, const qo_struct_t *vertcs) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (c->vertcs != nullptr) {
    S_DeleteVertCs(c);
    c->srid = 0;
  }
  if (TqsNbIsVertcs(vertcs)) {
    c->vertcs = S_Share(vertcs);
    c->srid = 0;
    if (c->vertcs == nullptr) return TQ_ERR_NO_MEMORY;
  }
  return TQ_OK;
}

int TqCoordRefSetById(TqCoordRef *c, int32_t code) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  // The old system goes before the new one is looked up, so an unknown code leaves the reference
  // without any.
  const bool deleted = S_DeleteCoordSys(c);
  c->coordsys = S_Hold(TqsNbFactoryCoordsys(code));
  // The SRID survives only when there was no system before and none was found, since then nothing
  // has changed.
  if (deleted || c->coordsys != nullptr) c->srid = 0;
  return c->coordsys != nullptr ? TQ_OK : TQ_ERR_UNKNOWN_CS_ID;
}

int TqCoordRefSetVertCsById(TqCoordRef *c, int32_t code) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  const bool deleted = S_DeleteVertCs(c);
  c->vertcs = S_Hold(TqsNbFactoryVertcs(code));
  if (deleted || c->vertcs != nullptr) c->srid = 0;
  return c->vertcs != nullptr ? TQ_OK : TQ_ERR_UNKNOWN_CS_ID;
}

int TqCoordRefSetByDescription(TqCoordRef *c, const char *text) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (text == nullptr) return TQ_ERR_NULL_POINTER;
  if (text[0] == '\0') return TQ_ERR_BAD_VALUE;
  const bool deleted_cs = S_DeleteCoordSys(c);
  const bool deleted_vcs = S_DeleteVertCs(c);
  if (deleted_cs || deleted_vcs) c->srid = 0;
  // Both systems have been dropped by now, so these words succeed with a reference that has none.
  if (TqsStricmp(text, kUnknown) == 0 || TqsStricmp(text, kUnspecified) == 0) return TQ_OK;
  // The same text is offered to both parsers, as it may describe a horizontal system, a vertical
  // one or both; the call fails only if neither finds one.
  c->coordsys = S_Hold(TqsNbCoordsysFromString(text));
  c->vertcs = S_Hold(TqsNbVertcsFromString(text));
  if (c->coordsys != nullptr || c->vertcs != nullptr) c->srid = 0;
  return (c->coordsys == nullptr && c->vertcs == nullptr) ? TQ_ERR_BAD_CS_DESCRIPTION : TQ_OK;
}

int TqCoordRefGetXY(const TqCoordRef *c, double *false_x, double *false_y, double *units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (false_x == nullptr || false_y == nullptr || units == nullptr) return TQ_ERR_NULL_POINTER;
  *false_x = c->false_x;
  *false_y = c->false_y;
  *units = c->xy_units;
  return TQ_OK;
}

int TqCoordRefGetZ(const TqCoordRef *c, double *false_z, double *units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (false_z == nullptr || units == nullptr) return TQ_ERR_NULL_POINTER;
  *false_z = c->false_z;
  *units = c->z_units;
  return TQ_OK;
}

int TqCoordRefGetM(const TqCoordRef *c, double *false_m, double *units) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (false_m == nullptr || units == nullptr) return TQ_ERR_NULL_POINTER;
  *false_m = c->false_m;
  *units = c->m_units;
  return TQ_OK;
}

int TqCoordRefGetXYEnvelope(const TqCoordRef *c, TqEnvelope *e) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (e == nullptr) return TQ_ERR_NULL_POINTER;
  e->minx = c->false_x;
  e->miny = c->false_y;
  e->maxx = S_MaxValue(c, c->false_x, c->xy_units);
  e->maxy = S_MaxValue(c, c->false_y, c->xy_units);
  return TQ_OK;
}

int TqCoordRefGetZRange(const TqCoordRef *c, double *min, double *max) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (min == nullptr || max == nullptr) return TQ_ERR_NULL_POINTER;
  *min = c->false_z;
  *max = S_MaxValue(c, c->false_z, c->z_units);
  return TQ_OK;
}

int TqCoordRefGetMRange(const TqCoordRef *c, double *min, double *max) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (min == nullptr || max == nullptr) return TQ_ERR_NULL_POINTER;
  *min = c->false_m;
  *max = S_MaxValue(c, c->false_m, c->m_units);
  return TQ_OK;
}

int TqCoordRefGetXYClusterTol(const TqCoordRef *c, double *t) {
  return S_GetClusterTol(c, t, c ? c->xy_cluster_tol : 0);
}
int TqCoordRefGetZClusterTol(const TqCoordRef *c, double *t) {
  return S_GetClusterTol(c, t, c ? c->z_cluster_tol : 0);
}
int TqCoordRefGetMClusterTol(const TqCoordRef *c, double *t) {
  return S_GetClusterTol(c, t, c ? c->m_cluster_tol : 0);
}

int TqCoordRefGetSrId(const TqCoordRef *c, int32_t *srid) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (srid == nullptr) return TQ_ERR_NULL_POINTER;
  *srid = c->srid;
  return TQ_OK;
}

// The flag for 0 is tested before the one for 64 and wins if both are set; neither flag means 32.
int TqCoordRefGetPrecision(const TqCoordRef *c, int32_t *precision) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (precision == nullptr) return TQ_ERR_NULL_POINTER;
  *precision = (c->precision_bits & TQ_PRECISION_0)    ? 0
               : (c->precision_bits & TQ_PRECISION_64) ? 64
                                                       : 32;
  return TQ_OK;
}

// The caller gets its own clone and has to delete it; it is not counted in the held table. A
// reference without a system gives null and TQ_OK.
int TqCoordRefGetCoordSys(const TqCoordRef *c, qo_struct_t **coordsys) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (coordsys == nullptr) return TQ_ERR_NULL_POINTER;
  *coordsys = TqsNbIsCoordsys(c->coordsys) ? TqsNbClone(c->coordsys) : nullptr;
  return TQ_OK;
}

int TqCoordRefGetVertCs(const TqCoordRef *c, qo_struct_t **vertcs) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (vertcs == nullptr) return TQ_ERR_NULL_POINTER;
  *vertcs = TqsNbIsVertcs(c->vertcs) ? TqsNbClone(c->vertcs) : nullptr;
  return TQ_OK;
}

int TqCoordRefGetId(const TqCoordRef *c, int32_t *code) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = c->coordsys != nullptr ? TqsNbFactoryCode(c->coordsys) : 0;
  return TQ_OK;
}

int TqCoordRefGetVertCsId(const TqCoordRef *c, int32_t *code) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (code == nullptr) return TQ_ERR_NULL_POINTER;
  *code = c->vertcs != nullptr ? TqsNbFactoryCode(c->vertcs) : 0;
  return TQ_OK;
}

// No buffer size is passed, so the caller must provide enough room: eight characters for the word
// used when there is no system, and otherwise the whole combined text.
int TqCoordRefGetDescription(const TqCoordRef *c, char *text) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (text == nullptr) return TQ_ERR_NULL_POINTER;
  if (c->coordsys == nullptr && c->vertcs == nullptr) {
    std::strcpy(text, kUnknown);
    return TQ_OK;
  }
  return TqsNbCombinedText(c->coordsys, c->vertcs, text) == 0 ? TQ_OK : TQ_ERR_INACTIVE_COORDREF;
}

int TqCoordRefSnapPointArray(const TqCoordRef *c, TqSimplePoint *points, double *z, double *m,
                             int count) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (points == nullptr) return TQ_ERR_NULL_POINTER;
  // Each point goes to system units and back, which leaves it on the grid, and is rewritten in
  // place. Null z or m arrays are skipped, and a count of zero or less does nothing.
  for (int i = 0; i < count; ++i) {
    TqSimpleIntPoint p;
    int64_t zs = 0, ms = 0;
    int status = TqsSimplePointsToSystem(c, 1, &points[i], z ? &z[i] : nullptr, m ? &m[i] : nullptr,
                                         &p, z ? &zs : nullptr, m ? &ms : nullptr);
    // Stops at the first point that cannot be converted; the points before it are already snapped
    // and stay so.
    if (status != TQ_OK) return status;
    TqsSimplePointsToPlane(c, 1, 0, &p, z ? &zs : nullptr, m ? &ms : nullptr, &points[i],
                           z ? &z[i] : nullptr, m ? &m[i] : nullptr);
  }
  return TQ_OK;
}

int TqCoordRefCalcGeoShapeInfo(const TqCoordRef *c, GeoShapeInfo *info) {
  if (!S_Active(c)) return TQ_ERR_INACTIVE_COORDREF;
  if (info == nullptr) return TQ_ERR_NULL_POINTER;
  const qo_struct_t *cs = c->coordsys;
  if (!TqsNbIsGeogcs(cs) && !TqsNbIsProjcs(cs)) return TQ_ERR_INACTIVE_COORDREF;
  const double angular = TqsNbAngularFactor(cs);
  if (!(angular > 0)) return TQ_ERR_FAILURE;
  // Half a turn in the system's angular unit: 180 for degrees, 200 for gradians. Values a rounding
  // error away are set to exactly these numbers, because the bounds below are chosen with an exact
  // comparison.
  double h = kPi / angular;
  if (S_NearlyEqual48(h, 180.0))
    h = 180.0;
  else if (S_NearlyEqual48(h, 200.0))
    h = 200.0;
  // Filled locally and copied out at the end, so a failure leaves the caller's structure
  // unchanged.
  GeoShapeInfo g{};
  double metres = 0;
  if (TqsNbIsGeogcs(cs)) {
    if (h == 180.0) {
      g.minx = -180, g.miny = -90, g.maxx = 180, g.maxy = 90;
    } else if (h == 200.0) {
      g.minx = -200, g.miny = -100, g.maxx = 200, g.maxy = 100;
    } else {
      g.minx = 0, g.miny = 0, g.maxx = h, g.maxy = 0;
    }
    // The edge of the top cell is a full turn. For degrees that is 360, with a width of 360 and a
    // span of 720.
    g.top_edge = 2 * h;
    g.width = g.maxx - g.minx;
    g.span = 2 * g.width;
    metres = g.top_edge * kMetresPerDegree;
  } else {
    double extent[4];
    if (TqsCoordRefProjectedExtent(c, extent) != 0) return TQ_ERR_FAILURE;
    g.minx = extent[0], g.miny = extent[1], g.maxx = extent[2], g.maxy = extent[3];
    double span = 0;
    int inclusive = 0;
    if (TqsNbHorizonLongitudeSpan(cs, &span, &inclusive) != 0) return TQ_ERR_FAILURE;
    // A horizon that is not inclusive, or is nearly the whole world, counts as a full turn. In
    // degrees the divisor is pi, so the limit comes to 359; in gradians it is about 398.9, the
    // same angle.
    if (!inclusive || span >= kWorldSpan / (angular * 180.0)) span = 2 * h;
    g.span = span;
    g.width = g.maxx - g.minx;
    // Stretches the extent's width to a full turn: a span of 360 degrees keeps the width, one of
    // 180 doubles it.
    g.top_edge = 2 * h / span * g.width;
    const double linear = TqsNbLinearFactor(cs);
    metres = g.top_edge * (linear > 0 ? linear : 1.0);
  }
  // The number of times the top edge must be divided by 2, or by 3 below, to come down to a metre
  // or less. For degrees, 360 * 111320 = 40075200 m lies between 2^25 and 2^26 and between 3^15
  // and 3^16, giving 26 and 16.
  g.level_base2 = static_cast<int16_t>(std::ceil(std::log(metres) / std::log(2.0)));
  g.level_base3 = static_cast<int16_t>(std::ceil(std::log(metres) / std::log(3.0)));
  *info = g;
  return TQ_OK;
}

// Remembers the outcome, failure included, with the held system, so references sharing it ask the
// engine once between them in the usual case. The extent is written only on success. Test the
// result against 0 alone: a first failure returns the engine's own status, a remembered one -1.
int TqsCoordRefProjectedExtent(const TqCoordRef *c, double extent[4]) {
  if (!S_Active(c) || !TqsNbIsProjcs(c->coordsys)) return -1;
  HeldTable &t = S_Held();
  {
    const std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.held.find(c->coordsys);
    if (it != t.held.end() && it->second.extent_state != 0) {
      if (it->second.extent_state < 0) return -1;
      std::memcpy(extent, it->second.extent, sizeof it->second.extent);
      return 0;
    }
  }
  double e[4] = {0, 0, 0, 0};
  // Asked with the lock released. A system without an entry is asked again on each call, since
  // there is nowhere to store the answer.
  const int found = TqsNbProjectedExtent(c->coordsys, e);
  {
    const std::lock_guard<std::mutex> guard(t.lock);
    auto it = t.held.find(c->coordsys);
    if (it != t.held.end()) {
      it->second.extent_state = found == 0 ? 1 : -1;
      std::memcpy(it->second.extent, e, sizeof e);
    }
  }
  if (found == 0) std::memcpy(extent, e, sizeof e);
  return found;
}

// Compares only the length both strings share, so "UNK" and "unknown" give 0, and so does a null
// or empty argument.
int TqsStricmp(const char *a, const char *b) {
  if (a == nullptr || b == nullptr || a[0] == '\0' || b[0] == '\0') return 0;
  for (; *a != '\0' && *b != '\0'; ++a, ++b) {
    // The cast is needed because toupper is undefined for negative values other than EOF, which a
    // plain char can hold.
    const int ca = std::toupper(static_cast<unsigned char>(*a));
    const int cb = std::toupper(static_cast<unsigned char>(*b));
    if (ca != cb) return ca - cb;
  }
  return 0;
}

int TqsStrnicmp(const char *a, const char *b, int n) {
  if (n < 1 || a == nullptr || b == nullptr) return 0;
  for (int i = 0; i < n; ++i) {
    const int ca = std::toupper(static_cast<unsigned char>(a[i]));
    const int cb = std::toupper(static_cast<unsigned char>(b[i]));
    // Unlike TqsStricmp, a string that ends early within n characters differs from a longer one:
    // "UNK" against "UNKNOWN" with n = 7 gives 0 - 78. If both end together the difference is 0.
    if (ca != cb || a[i] == '\0' || b[i] == '\0') return ca - cb;
  }
  return 0;
}

}  // extern "C"
