/* The public editing entries: they check their arguments, convert points from coordinates to
 * system units, make a parametric shape ordinary, reserve room for the added points and hand over
 * to the editing routines, whose status they return. */
#include <cmath>
#include <cstdlib>
#include <initializer_list>

#include "shape/model/tq_measure.h"
#include "shape/relate/tqs_edit.h"
#include "shape/relate/tqs_parametric.h"

namespace {

// The checks every entry makes first: an active shape, the required points, a writable shape.
int Common(const TqShape *shape, std::initializer_list<const void *> required) {
  // The null test comes first because TqsShapeIsActive is handed the pointer itself. The order of
  // the checks decides which code is reported: a read-only shape given with a missing point
  // answers TQ_ERR_NULL_POINTER, not TQ_ERR_READ_ONLY.
  if (shape == nullptr || !TqsShapeIsActive(shape)) return TQ_ERR_INACTIVE_SHAPE;
  // The caller lists just the pointers it cannot do without; an optional one, such as the via
  // point of TqShapeChangePath, is left out of the list.
  for (const void *p : required)
    if (p == nullptr) return TQ_ERR_NULL_POINTER;
  if (shape->flags & TQ_FLAG_READ_ONLY) return TQ_ERR_READ_ONLY;
  return TQ_OK;
}

// One point in system units; an absent optional point stays absent.
int Convert(const TqShape *shape, const TqPointZM *in, TqIntPointZM *out, const TqIntPointZM **p) {
  *p = nullptr;
  // Absence counts as success, so the status alone does not tell whether there is a point; *p
  // does.
  if (in == nullptr) return TQ_OK;
  const int status = TqsPointsToSystem(shape->coordref, 1, in, out);
  // *p points into the caller's own storage, which must outlive its use. After a failed conversion
  // it stays null.
  if (status == TQ_OK) *p = out;
  return status;
}

// The from, via and to points of a path in system units.
int ConvertPath(const TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                const TqPointZM *to, TqIntPointZM ends[3], const TqIntPointZM **pa,
                const TqIntPointZM **pb, const TqIntPointZM **pc) {
  // The first failure stops the chain and leaves the later pointers unwritten, so callers start
  // all three at null.
  int status = Convert(shape, from, &ends[0], pa);
  if (status == TQ_OK) status = Convert(shape, via, &ends[1], pb);
  if (status == TQ_OK) status = Convert(shape, to, &ends[2], pc);
  return status;
}

// An array of new points in system units, released with the object.
class Converted {
 public:
  Converted() = default;
  // The object owns a raw array; a copy would free it a second time.
  Converted(const Converted &) = delete;
  Converted &operator=(const Converted &) = delete;
  ~Converted() { std::free(points_); }
  int Make(const TqShape *shape, const TqPointZM *in, int32_t count) {
    // With nothing to convert the array stays null and the call succeeds, which a path change with
    // count 0 relies on.
    if (in == nullptr || count <= 0) return TQ_OK;
    points_ = static_cast<TqIntPointZM *>(std::malloc(sizeof(TqIntPointZM) * static_cast<size_t>(count)));
    if (points_ == nullptr) return TQ_ERR_NO_MEMORY;
    // If the conversion fails here, the array is still released by the destructor.
    return TqsPointsToSystem(shape->coordref, count, in, points_);
  }
  // Ownership stays with the object, so the pointer is good just as long as the object lives:
  // callers keep it in scope across the edit.
  const TqIntPointZM *get() const { return points_; }

 private:
  TqIntPointZM *points_ = nullptr;
};

// Room for extra more points, keeping the shape's z and m arrays.
int Reserve(TqShape *shape, int64_t extra) {
  // Summed in 64 bits so that it cannot wrap: 2,000,000,000 points and 200,000,000 more give
  // 2,200,000,000, which is above INT32_MAX and is refused below.
  const int64_t want = static_cast<int64_t>(shape->num_points) + extra;
  if (want > INT32_MAX) return TQ_ERR_NO_MEMORY;
  // The size asked for is the new total, not the addition.
  return TqsShapeAllocate(shape, static_cast<int>(want), shape->z != nullptr ? 1 : 0,
                          shape->m != nullptr ? 1 : 0);
}

}  // namespace

extern "C" {

int TqShapeMovePoint(TqShape *shape, const TqPointZM *point, const TqPointZM *new_point) {
  int status = Common(shape, {point, new_point});
  if (status != TQ_OK) return status;
  TqIntPointZM v, w;
  const TqIntPointZM *pv = nullptr, *pw = nullptr;
  status = Convert(shape, point, &v, &pv);
  if (status == TQ_OK) status = Convert(shape, new_point, &w, &pw);
  // Done after both conversions, so a point that cannot be converted returns with a parametric
  // shape still parametric.
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  return TqsShapeMovePoint(shape, pv, pw);
}

int TqShapeDeletePoint(TqShape *shape, const TqPointZM *point) {
  int status = Common(shape, {point});
  if (status != TQ_OK) return status;
  TqIntPointZM v;
  const TqIntPointZM *pv = nullptr;
  status = Convert(shape, point, &v, &pv);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  return TqsShapeDeletePoint(shape, pv);
}

int TqShapeExtendLine(TqShape *shape, const TqPointZM *end, const TqPointZM *points,
                      int32_t count) {
  int status = Common(shape, {end, points});
  if (status != TQ_OK) return status;
  // Tested after the pointers: null points with a count of 0 report TQ_ERR_NULL_POINTER.
  if (count < 1) return TQ_ERR_BAD_VALUE;
  TqIntPointZM v;
  const TqIntPointZM *pv = nullptr;
  status = Convert(shape, end, &v, &pv);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  Converted fresh;
  status = fresh.Make(shape, points, count);
  // The room is reckoned from num_points, so it is reserved once the shape is ordinary.
  if (status == TQ_OK) status = Reserve(shape, count);
  if (status != TQ_OK) return status;
  return TqsShapeExtendLine(shape, pv, fresh.get(), count);
}

int TqShapeChangePath(TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                      const TqPointZM *to, const TqPointZM *points, int32_t count) {
  int status = Common(shape, {from, to});
  if (status != TQ_OK) return status;
  // Null points are accepted with a count of 0 alone; a negative count with null points also ends
  // here, and with points given it ends at the next test.
  if (count != 0 && points == nullptr) return TQ_ERR_NULL_POINTER;
  if (count < 0) return TQ_ERR_BAD_VALUE;
  status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  TqIntPointZM ends[3];
  const TqIntPointZM *pa = nullptr, *pb = nullptr, *pc = nullptr;
  status = ConvertPath(shape, from, via, to, ends, &pa, &pb, &pc);
  Converted fresh;
  if (status == TQ_OK) status = fresh.Make(shape, points, count);
  if (status == TQ_OK) status = Reserve(shape, count);
  if (status != TQ_OK) return status;
  // A count of 0 hands over null, the form in which TqShapeDeletePath asks for a path to be
  // replaced by nothing.
  return TqsShapeChangePath(shape, pa, pb, pc, count > 0 ? fresh.get() : nullptr, count);
}

int TqShapeDeletePath(TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                      const TqPointZM *to) {
  // Unlike TqShapeChangePath, deletion insists on the via point.
  const int status = Common(shape, {from, via, to});
  if (status != TQ_OK) return status;
  return TqShapeChangePath(shape, from, via, to, nullptr, 0);
}

int TqShapeReplacePathWithArc(TqShape *shape, const TqPointZM *from, const TqPointZM *via,
                              const TqPointZM *to, int32_t arc_points, double radius) {
  int status = Common(shape, {from, to});
  if (status != TQ_OK) return status;
  TqIntPointZM ends[3];
  const TqIntPointZM *pa = nullptr, *pb = nullptr, *pc = nullptr;
  status = ConvertPath(shape, from, via, to, ends, &pa, &pb, &pc);
  if (status == TQ_OK) status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  int64_t r = 0;
  // A radius is a length, so it is scaled with an offset of 0.0 instead of the grid's false
  // origin. Its sign is taken off here and put back below: at 1000 units, -2.5 becomes 2500 and is
  // passed on as -2500.
  status = TqsValueToSystem(&r, 0.0, shape->coordref->xy_units, std::fabs(radius));
  // fabs keeps a NaN, and this explicit test refuses it even when the conversion reported success.
  if (status == TQ_OK && std::isnan(radius)) status = TQ_ERR_OUT_OF_GRID;
  // A negative arc_points reserves by its magnitude. It is widened before the sign is dropped
  // because INT32_MIN has no positive 32-bit counterpart; its 2,147,483,648 is then refused by
  // Reserve.
  if (status == TQ_OK) status = Reserve(shape, std::llabs(static_cast<int64_t>(arc_points)));
  if (status != TQ_OK) return status;
  const double signed_radius = radius < 0 ? -static_cast<double>(r) : static_cast<double>(r);
  return TqsShapeReplacePathWithArc(shape, pa, pb, pc, arc_points, signed_radius);
}

int TqShapeAddIsland(TqShape *shape, const TqPointZM *points, int32_t count) {
  int status = Common(shape, {points});
  if (status != TQ_OK) return status;
  // The smallest closed ring is a triangle: three corners and the closing point, which repeats the
  // first.
  if (count < 4) return TQ_ERR_BAD_VALUE;
  status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  Converted fresh;
  status = fresh.Make(shape, points, count);
  if (status == TQ_OK) status = Reserve(shape, count);
  if (status != TQ_OK) return status;
  return TqsShapeAddDonut(shape, fresh.get(), count);
}

int TqShapeDeleteIsland(TqShape *shape, const TqSimplePoint *point) {
  int status = Common(shape, {point});
  if (status != TQ_OK) return status;
  status = TqsShapeMakeNonParametric(shape);
  if (status != TQ_OK) return status;
  TqSimpleIntPoint xy;
  status = TqsSimplePointsToSystem(shape->coordref, 1, point, nullptr, nullptr, &xy, nullptr,
                                   nullptr);
  if (status != TQ_OK) return status;
  // The caller gives x and y alone, so z and the measure are filled with neutral values to make up
  // the vertex type the routine takes.
  const TqIntPointZM v{xy.x, xy.y, 0, TQ_NO_MEASURE};
  return TqsShapeDeleteDonut(shape, &v);
}

}  // extern "C"
