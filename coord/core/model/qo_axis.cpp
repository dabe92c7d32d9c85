/* Axis objects: construction from "Name (abbreviation)" and a direction text, the coordinate-type,
 * direction and axis-code tables, the order and unit checks of a system's axes and the default
 * axes of an axis code. Coordinate systems hold the axes; they are not built here. */
#include "coord/core/model/qo_axis.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

extern "C" {

// Turns axis texts into typed records by table lookup, checks that a system's axes fit together,
// and makes default axes from a code. New axes and copies are both built in make, which takes over
// the unit only when it succeeds. qo_axis_check_order works on a whole array: it settles the order
// numbers, moves the axes into place and then checks types, directions and units, so it changes
// the array it checks. qo_axis_fill goes from a code to directions to axes, and
// qo_axis_determine_axis_code reads a code back from the directions.
const qo_axis_coord_type_entry qo_axis_coord_type_tbl[] = {
    {QO_AXIS_COORD_EASTWEST, QO_TYPE_ANGUNIT, "longitude", "lon"},
    {QO_AXIS_COORD_EASTWEST, QO_TYPE_LINUNIT, "easting", "E"},
    {QO_AXIS_COORD_EASTWEST, QO_TYPE_LINUNIT, "easting", "X"},
    {QO_AXIS_COORD_EASTWEST, QO_TYPE_LINUNIT, "westing", "W"},
    {QO_AXIS_COORD_NORTHSOUTH, QO_TYPE_ANGUNIT, "latitude", "lat"},
    {QO_AXIS_COORD_NORTHSOUTH, QO_TYPE_LINUNIT, "northing", "N"},
    {QO_AXIS_COORD_NORTHSOUTH, QO_TYPE_LINUNIT, "northing", "Y"},
    {QO_AXIS_COORD_NORTHSOUTH, QO_TYPE_LINUNIT, "southing", "S"},
    {QO_AXIS_COORD_VERTICAL, QO_TYPE_LINUNIT, "ellipsoidal height", "h"},
    {QO_AXIS_COORD_VERTICAL, QO_TYPE_LINUNIT, "gravity-related height", "H"},
    {QO_AXIS_COORD_VERTICAL, QO_TYPE_LINUNIT, "depth", "D"},
    {0, 0, nullptr, nullptr},
};

// find_dir_type reads rows until the zero direction at the end, so any new row must go above that
// one.
const qo_axis_dir_type_entry qo_axis_dir_type_tbl[] = {
    {QO_AXIS_DIR_EAST, "east"},
    {QO_AXIS_DIR_WEST, "west"},
    {QO_AXIS_DIR_NORTH, "north"},
    {QO_AXIS_DIR_SOUTH, "south"},
    {QO_AXIS_DIR_UP, "up"},
    {QO_AXIS_DIR_DOWN, "down"},
    {0, nullptr},
};

#define QO_AXIS_E QO_AXIS_DIR_EAST
#define QO_AXIS_W QO_AXIS_DIR_WEST
#define QO_AXIS_N QO_AXIS_DIR_NORTH
#define QO_AXIS_S QO_AXIS_DIR_SOUTH
#define QO_AXIS_U QO_AXIS_DIR_UP
#define QO_AXIS_D QO_AXIS_DIR_DOWN

// 16 + k for the eight horizontal pairs, 32 + k with up and 48 + k with down as third axis.
const qo_axis_code_entry qo_axis_codes_tbl[] = {
    {1, "U", {QO_AXIS_U, 0, 0}},
    {2, "D", {QO_AXIS_D, 0, 0}},
    {17, "EN", {QO_AXIS_E, QO_AXIS_N, 0}},
    {18, "WN", {QO_AXIS_W, QO_AXIS_N, 0}},
    {19, "ES", {QO_AXIS_E, QO_AXIS_S, 0}},
    {20, "WS", {QO_AXIS_W, QO_AXIS_S, 0}},
    {21, "NE", {QO_AXIS_N, QO_AXIS_E, 0}},
    {22, "NW", {QO_AXIS_N, QO_AXIS_W, 0}},
    {23, "SE", {QO_AXIS_S, QO_AXIS_E, 0}},
    {24, "SW", {QO_AXIS_S, QO_AXIS_W, 0}},
    {33, "ENU", {QO_AXIS_E, QO_AXIS_N, QO_AXIS_U}},
    {34, "WNU", {QO_AXIS_W, QO_AXIS_N, QO_AXIS_U}},
    {35, "ESU", {QO_AXIS_E, QO_AXIS_S, QO_AXIS_U}},
    {36, "WSU", {QO_AXIS_W, QO_AXIS_S, QO_AXIS_U}},
    {37, "NEU", {QO_AXIS_N, QO_AXIS_E, QO_AXIS_U}},
    {38, "NWU", {QO_AXIS_N, QO_AXIS_W, QO_AXIS_U}},
    {39, "SEU", {QO_AXIS_S, QO_AXIS_E, QO_AXIS_U}},
    {40, "SWU", {QO_AXIS_S, QO_AXIS_W, QO_AXIS_U}},
    {49, "END", {QO_AXIS_E, QO_AXIS_N, QO_AXIS_D}},
    {50, "WND", {QO_AXIS_W, QO_AXIS_N, QO_AXIS_D}},
    {51, "ESD", {QO_AXIS_E, QO_AXIS_S, QO_AXIS_D}},
    {52, "WSD", {QO_AXIS_W, QO_AXIS_S, QO_AXIS_D}},
    {53, "NED", {QO_AXIS_N, QO_AXIS_E, QO_AXIS_D}},
    {54, "NWD", {QO_AXIS_N, QO_AXIS_W, QO_AXIS_D}},
    {55, "SED", {QO_AXIS_S, QO_AXIS_E, QO_AXIS_D}},
    {56, "SWD", {QO_AXIS_S, QO_AXIS_W, QO_AXIS_D}},
    {0, nullptr, {0, 0, 0}},
};

#undef QO_AXIS_E
#undef QO_AXIS_W
#undef QO_AXIS_N
#undef QO_AXIS_S
#undef QO_AXIS_U
#undef QO_AXIS_D

}  // extern "C"

namespace {

constexpr const char *kRoutine = "qo_axis_new_errext";
constexpr size_t kTextMax = QO_AXIS_TEXT_SIZE - 1;
constexpr int32_t kMaxAxes = 3;
// The direction bit that marks the negative sense (west, south, down).
constexpr int32_t kNegativeBit = 0x1;

// Each axis needs unit objects of its own: qo_axis_del deletes both that it holds, so one shared
// between two axes would be deleted twice.
struct Record {
  qo_header header;
  char abbr[QO_AXIS_TEXT_SIZE];
  char direction[QO_AXIS_TEXT_SIZE];
  qo_struct_t *unit;           // owned, may be null
  qo_struct_t *meridian_unit;  // owned angular unit, may be null
  double meridian_angle;       // in the meridian unit
  int32_t order;               // 1-based position in the system, 0 unspecified
  int32_t coord_type;
  int32_t dir_type;
};

Record *record(const qo_struct_t *a) {
  return qo_family::as<Record>(a, QO_TYPE_AXIS);
}

bool is_vertical_coord(int32_t coord_type) {
  return coord_type == QO_AXIS_COORD_VERTICAL;
}
bool is_horizontal_coord(int32_t coord_type) {
  return coord_type == QO_AXIS_COORD_EASTWEST || coord_type == QO_AXIS_COORD_NORTHSOUTH;
}
bool is_vertical_dir(int32_t dir_type) {
  return dir_type == QO_AXIS_DIR_UP || dir_type == QO_AXIS_DIR_DOWN;
}
// A direction of 0 fails the first test, so an unknown direction or an empty slot in a code row
// does not count as horizontal.
bool is_horizontal_dir(int32_t dir_type) {
  return (dir_type & QO_AXIS_DIR_HORIZONTAL) != 0 && (dir_type & QO_AXIS_DIR_UP) == 0;
}

// Gives the first row that matches by name, by an abbreviation written as the name, or by the
// abbreviation itself. Callers use only the coordinate type and unit mask of the row, so rows that
// share both can stand in for each other.
const qo_axis_coord_type_entry *find_coord_type(const char *name, const char *abbr) {
  for (const qo_axis_coord_type_entry *row = qo_axis_coord_type_tbl; row->coord_type != 0; ++row) {
    // "Westing (X)" stops at the easting row with X, before the westing row is reached. Both rows
    // are east-west with a linear unit, so the result is the same.
    if (qo_strcmp_ci(name, row->name) == 0 || qo_strcmp_ci(name, row->abbr) == 0 ||
        qo_strcmp_ci(abbr, row->abbr) == 0) {
      return row;
    }
  }
  return nullptr;
}

int32_t find_dir_type(const char *direction) {
  for (const qo_axis_dir_type_entry *row = qo_axis_dir_type_tbl; row->dir_type != 0; ++row) {
    if (qo_strcmp_ci(direction, row->name) == 0) return row->dir_type;
  }
  return 0;
}

// "Name (abbreviation)" split into its trimmed parts; both fit their fields.
struct SplitName {
  char name[QO_AXIS_TEXT_SIZE] = {};
  char abbr[QO_AXIS_TEXT_SIZE] = {};
};

// "Easting (X)" is cut at the bracket into "Easting " and "X", and trimming drops the space left
// in the name. A text with no bracket gives an empty abbreviation.
SplitName split_name(const char *text) {
  SplitName out;
  qo_strncpy(out.name, text, QO_AXIS_TEXT_SIZE);
  char *open = std::strchr(out.name, '(');
  if (open != nullptr) {
    *open = '\0';
    const char *start = open + 1;
    const char *close = std::strchr(start, ')');
    // Without a closing bracket the rest of the text counts as the abbreviation: "Height (h" gives
    // "h".
    size_t len = close != nullptr ? static_cast<size_t>(close - start) : std::strlen(start);
    len = std::min(len, kTextMax);
    std::memcpy(out.abbr, start, len);
    out.abbr[len] = '\0';
  }
  qo_str_trim_buf(out.name);
  qo_str_trim_buf(out.abbr);
  return out;
}

// Steps shared by the constructor and the copy: classify, check the unit kind and make the
// record. caller_name is the text the caller gave, for the reports.
qo_struct_t *make(const char *caller_name, const char *name, const char *abbr,
                  const char *direction, int32_t order, qo_struct_t *unit, qo_errext *err) {
  // The unit belongs to the caller until make succeeds. Each null return leaves it untouched, so
  // callers that created it must delete it themselves.
  const qo_axis_coord_type_entry *row = find_coord_type(name, abbr);
  if (row == nullptr) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_AXIS_NAME, kRoutine, caller_name);
    return nullptr;
  }
  const int32_t dir_type = find_dir_type(direction);
  // The direction must be known, and a horizontal axis cannot point up or down, nor a vertical one
  // sideways. Within the horizontal directions nothing is matched against the name.
  if (dir_type == 0 || (is_horizontal_coord(row->coord_type) && is_vertical_dir(dir_type)) ||
      (is_vertical_coord(row->coord_type) && is_horizontal_dir(dir_type))) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_AXIS_DIRECTION, caller_name, direction);
    return nullptr;
  }
  // Unit types are bits tested against the row's mask, so a linear unit on a longitude is refused.
  // An axis with no unit passes; check_units decides later whether a system accepts that.
  if (unit != nullptr && (qo_object_type(unit) & row->unit_mask) == 0) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_AXIS_UNIT_TYPE, caller_name,
               qo_type_to_name(row->unit_mask));
    return nullptr;
  }

  Record *r = qo_family::alloc<Record>(err, kRoutine, caller_name);
  if (r == nullptr) return nullptr;
  qo_header_init(&r->header, QO_TYPE_AXIS, name);
  if (r->header.data == nullptr) {
    qo_family::release(r);
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, caller_name);
    return nullptr;
  }
  qo_strncpy(r->abbr, abbr, QO_AXIS_TEXT_SIZE);
  qo_strncpy(r->direction, direction, QO_AXIS_TEXT_SIZE);
  r->unit = unit;
  r->meridian_unit = nullptr;
  r->meridian_angle = 0.0;
  r->order = order;
  r->coord_type = row->coord_type;
  r->dir_type = dir_type;
  return qo_family::object(r);
}

qo_struct_t *unit_of(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->unit : nullptr;
}

// Places every axis at the position its order names. Orders are distinct and in 1..count.
void place_by_order(qo_struct_t **axes, int32_t count) {
  // A second array is needed, since writing straight into axes could overwrite one not read yet.
  // With orders 2 and 1, the first axis goes to slot 1 and the second to slot 0.
  std::array<qo_struct_t *, kMaxAxes> placed{};
  for (int32_t i = 0; i < count; ++i) placed[qo_axis_order(axes[i]) - 1] = axes[i];
  for (int32_t i = 0; i < count; ++i) axes[i] = placed[i];
}

// Orders of two or three axes: refused when out of range or repeated; axes without an order
// take the free positions in array order; then each axis moves to its position.
int32_t settle_orders(qo_struct_t **axes, int32_t count) {
  // Indexed by the order itself, so slot 0 stays unused and one extra entry is needed.
  std::array<bool, kMaxAxes + 1> taken{};
  for (int32_t i = 0; i < count; ++i) {
    const int32_t order = qo_axis_order(axes[i]);
    if (order < 0 || order > count) return QO_ERR_AXIS_ORDERING;
    if (order == 0) continue;
    if (taken[order]) return QO_ERR_AXIS_DUPLICATE;
    taken[order] = true;
  }
  // Orders 0, 1, 0 become 2, 1, 3: position 1 is taken, so the first axis gets 2 and the last gets
  // 3. The search cannot pass count, because each axis without an order leaves one position free.
  int32_t next = 1;
  for (int32_t i = 0; i < count; ++i) {
    if (qo_axis_order(axes[i]) != 0) continue;
    while (taken[next]) ++next;
    taken[next] = true;
    qo_axis_order_set(axes[i], next);
  }
  place_by_order(axes, count);
  return 0;
}

int32_t check_units(int32_t kind, qo_struct_t **axes, int32_t count) {
  const qo_struct_t *u1 = unit_of(axes[0]);
  const qo_struct_t *u2 = unit_of(axes[1]);
  const qo_struct_t *u3 = count == 3 ? unit_of(axes[2]) : nullptr;
  // Geographic systems with a height need all three units. Other three-axis systems may lack some,
  // and the horizontal pair is compared only when both units are there.
  if (count == 3 && kind == QO_AXIS_KIND_GEOGRAPHIC &&
      (u1 == nullptr || u2 == nullptr || u3 == nullptr)) {
    return QO_ERR_AXIS_MISSING;
  }
  if (count == 2 && (u1 == nullptr) != (u2 == nullptr)) return QO_ERR_AXIS_MISSING;
  if (u1 != nullptr && u2 != nullptr) {
    const int32_t type = qo_object_type(u1);
    if (type != qo_object_type(u2) || !qo_unit_eq(u1, u2)) return QO_ERR_AXIS_MISMATCHED_UNITS;
    // Both units have one type by now, so testing the first covers the pair: an angular unit fits
    // a geographic system, a linear one a projected system.
    if (kind == QO_AXIS_KIND_GEOGRAPHIC && type != QO_TYPE_ANGUNIT) {
      return QO_ERR_AXIS_MISMATCHED_UNITS;
    }
    if (kind == QO_AXIS_KIND_PROJECTED && type != QO_TYPE_LINUNIT) {
      return QO_ERR_AXIS_MISMATCHED_UNITS;
    }
  }
  if (u3 != nullptr && (qo_object_type(u3) & QO_TYPE_LINUNIT) == 0) {
    return QO_ERR_AXIS_MISMATCHED_UNITS;
  }
  return 0;
}

// One default axis, or null when it cannot be made.
qo_struct_t *default_axis(const char *name, const char *direction, int32_t order,
                          qo_struct_t *unit) {
  // qo_axis_new takes the unit only on success, so the clone made for it is deleted here
  // otherwise.
  qo_struct_t *axis = qo_axis_new(name, direction, order, unit);
  if (axis == nullptr) qo_object_del(unit);
  return axis;
}

qo_struct_t *default_horizontal(int32_t kind, int32_t dir_type, int32_t order,
                                const qo_struct_t *unit) {
  // This relies on west sharing a bit with east that north and south lack. The negative bit then
  // tells west from east, or south from north.
  const bool east_west = (dir_type & QO_AXIS_DIR_EAST) != 0;
  const bool negative = (dir_type & kNegativeBit) != 0;
  if (kind == QO_AXIS_KIND_GEOGRAPHIC) {
    return default_axis(east_west ? "Longitude (lon)" : "Latitude (lat)",
                        east_west ? (negative ? "west" : "east") : (negative ? "south" : "north"),
                        order, qo_angunit_clone(unit));
  }
  // The letters do not change with the sense: west gives "Westing (X)" and south "Southing (Y)",
  // both of which find_coord_type knows by letter.
  const char *name = east_west ? (negative ? "Westing (X)" : "Easting (X)")
                               : (negative ? "Southing (Y)" : "Northing (Y)");
  return default_axis(name,
                      east_west ? (negative ? "west" : "east") : (negative ? "south" : "north"),
                      order, qo_linunit_clone(unit));
}

}  // namespace

int32_t qo_axis_p(const qo_struct_t *a) {
  return record(a) != nullptr;
}

int32_t qo_axis_order(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->order : 0;
}

qo_struct_t *qo_axis_unit(const qo_struct_t *a) {
  return unit_of(a);
}

int32_t qo_axis_coord_type(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->coord_type : 0;
}

int32_t qo_axis_dir_type(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->dir_type : 0;
}

double qo_axis_get_meridian_angle(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->meridian_angle : 0.0;
}

qo_struct_t *qo_axis_get_meridian_unit(const qo_struct_t *a) {
  const Record *r = record(a);
  return r != nullptr ? r->meridian_unit : nullptr;
}

char *qo_axis_direction(const qo_struct_t *a, char *buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  const Record *r = record(a);
  if (r != nullptr) qo_strncpy(buffer, r->direction, QO_AXIS_TEXT_SIZE);
  return buffer;
}

char *qo_axis_abbrev(const qo_struct_t *a, char *buffer) {
  if (buffer == nullptr) return nullptr;
  buffer[0] = '\0';
  const Record *r = record(a);
  if (r != nullptr) qo_strncpy(buffer, r->abbr, QO_AXIS_TEXT_SIZE);
  return buffer;
}

void qo_axis_order_set(qo_struct_t *a, int32_t order) {
  Record *r = record(a);
  if (r != nullptr) r->order = order;
}

// The axis owns whatever unit it holds, so the one replaced goes whatever its kind.
void qo_axis_unit_set(qo_struct_t *a, qo_struct_t *unit) {
  Record *r = record(a);
  if (r == nullptr) return;
  // Setting the unit the axis already holds must not delete it, or the axis would keep a dead
  // pointer.
  if (r->unit != unit) qo_object_del(r->unit);
  r->unit = unit;
}

void qo_axis_set_meridian(qo_struct_t *a, qo_struct_t *unit, double angle) {
  Record *r = record(a);
  if (r == nullptr) return;
  // The same rule as for the unit. The angle is stored in either case, so a new angle can be set
  // by passing the unit already held.
  if (r->meridian_unit != unit) qo_object_del(r->meridian_unit);
  r->meridian_unit = unit;
  r->meridian_angle = angle;
}

qo_struct_t *qo_axis_new_errext(const char *name, const char *direction, int32_t order,
                                qo_struct_t *unit, qo_errext *err) {
  qo_err_clear(err);
  if (name == nullptr) {
    qo_err_set(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_AXIS_NAME, kRoutine);
    return nullptr;
  }
  // The limit covers the whole "Name (abbreviation)" text, so each part is sure to fit its field
  // after the split.
  if (std::strlen(name) > kTextMax) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kRoutine, name);
    return nullptr;
  }
  const SplitName split = split_name(name);
  if (direction == nullptr) {
    qo_err_set(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_AXIS_DIRECTION, kRoutine);
    return nullptr;
  }
  if (std::strlen(direction) > kTextMax) {
    qo_err_str(err, QO_SEV_WARNING, QO_CAT_ARGUMENT, QO_ERR_NAME_TOO_LONG, kRoutine, direction);
    return nullptr;
  }
  return make(name, split.name, split.abbr, direction, order, unit, err);
}

qo_struct_t *qo_axis_new(const char *name, const char *direction, int32_t order,
                         qo_struct_t *unit) {
  return qo_axis_new_errext(name, direction, order, unit, nullptr);
}

// The copy is made from the stored name and abbreviation directly: rebuilding "name (abbr)" and
// reading it again could exceed the name limit for an axis that was valid when read.
qo_struct_t *qo_axis_clone(const qo_struct_t *a) {
  const Record *r = record(a);
  if (r == nullptr) return nullptr;
  qo_struct_t *unit = qo_object_clone(r->unit);
  qo_struct_t *meridian_unit = qo_object_clone(r->meridian_unit);
  // A null clone is a failure only when there was a unit to clone; an axis without one is copied
  // without one.
  if ((r->unit != nullptr && unit == nullptr) ||
      (r->meridian_unit != nullptr && meridian_unit == nullptr)) {
    qo_object_del(unit);
    qo_object_del(meridian_unit);
    return nullptr;
  }
  const char *name = qo_header_get_name(&r->header);
  std::string caller_name = name;
  if (r->abbr[0] != '\0') {
    if (!caller_name.empty()) caller_name += ' ';
    caller_name += '(';
    caller_name += r->abbr;
    caller_name += ')';
  }
  qo_struct_t *copy =
      make(caller_name.c_str(), name, r->abbr, r->direction, r->order, unit, nullptr);
  // make has not taken the unit, and the meridian unit was not handed over yet, so both are
  // deleted here.
  if (copy == nullptr) {
    qo_object_del(unit);
    qo_object_del(meridian_unit);
    return nullptr;
  }
  qo_header_copy(qo_header_get(copy), &r->header);
  // make leaves the meridian empty, so it is set here, and the copy then owns the cloned unit.
  qo_axis_set_meridian(copy, meridian_unit, r->meridian_angle);
  return copy;
}

void qo_axis_del(qo_struct_t *a) {
  Record *r = record(a);
  if (r == nullptr) return;
  qo_object_del(r->unit);
  qo_object_del(r->meridian_unit);
  qo_family::release(r);
}

int32_t qo_axis_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const Record *ra = record(a);
  const Record *rb = record(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Name, abbreviation, order and meridian are not compared: "Easting (E)" and "Easting (X)", both
  // pointing east with equal units, are equal.
  if (ra->coord_type != rb->coord_type || ra->dir_type != rb->dir_type) return 0;
  if (ra->unit == nullptr && rb->unit == nullptr) return 1;
  return qo_unit_eq(ra->unit, rb->unit);
}

// Returns 0 or the error code that applies, and may renumber and move the axes. The new order
// stays in place even when a later check refuses the system.
int32_t qo_axis_check_order(int32_t kind, qo_struct_t **axes, int32_t count) {
  if (count < 1 || count > kMaxAxes) return QO_ERR_AXIS_DIMENSION;
  // No array means the system gives no axes. That is accepted, except for a geographic system of
  // three axes.
  if (axes == nullptr) {
    return count == 3 && kind == QO_AXIS_KIND_GEOGRAPHIC ? QO_ERR_AXIS_MISSING : 0;
  }
  int32_t present = 0;
  for (int32_t i = 0; i < count; ++i) present += axes[i] != nullptr ? 1 : 0;
  if (present == 0) return count == 3 ? QO_ERR_AXIS_MISSING : 0;
  if (present != count) return QO_ERR_AXIS_MISSING;
  // Anything that is not an axis in the array is no axis of the system.
  for (int32_t i = 0; i < count; ++i) {
    if (!qo_axis_p(axes[i])) return QO_ERR_AXIS_MISSING;
  }

  if (count == 1) {
    qo_axis_order_set(axes[0], 0);
    if (!is_vertical_coord(qo_axis_coord_type(axes[0]))) return QO_ERR_AXIS_TYPE;
    const qo_struct_t *unit = unit_of(axes[0]);
    if (unit != nullptr && (qo_object_type(unit) & QO_TYPE_LINUNIT) == 0) {
      return QO_ERR_AXIS_MISMATCHED_UNITS;
    }
    return 0;
  }

  // From here on the array is in its final order: the checks below read slot 2 as the height and
  // slots 0 and 1 as the horizontal pair.
  const int32_t status = settle_orders(axes, count);
  if (status != 0) return status;
  if (count == 3) {
    if (!is_vertical_coord(qo_axis_coord_type(axes[2]))) return QO_ERR_AXIS_TYPE;
    if (!is_vertical_dir(qo_axis_dir_type(axes[2]))) return QO_ERR_AXIS_DIRECTION;
  }
  const int32_t c1 = qo_axis_coord_type(axes[0]);
  const int32_t c2 = qo_axis_coord_type(axes[1]);
  if (!is_horizontal_coord(c1) || !is_horizontal_coord(c2)) return QO_ERR_AXIS_TYPE;
  if (!is_horizontal_dir(qo_axis_dir_type(axes[0])) ||
      !is_horizontal_dir(qo_axis_dir_type(axes[1]))) {
    return QO_ERR_AXIS_DIRECTION;
  }
  // A horizontal pair needs one east-west and one north-south axis; easting with westing is
  // refused as a duplicate.
  if (c1 == c2) return QO_ERR_AXIS_DUPLICATE;
  return check_units(kind, axes, count);
}

// Returns 0 when the kind, count or code cannot be used. Both units are cloned for the axes, so
// the caller keeps its own.
int32_t qo_axis_fill(qo_struct_t **axes, int32_t kind, int32_t count, int32_t code,
                     const qo_struct_t *horizontal_unit, const qo_struct_t *vertical_unit) {
  if (axes == nullptr || kind < 1) return 0;
  const bool planar = kind == QO_AXIS_KIND_GEOGRAPHIC || kind == QO_AXIS_KIND_PROJECTED;
  if (planar && count != 2 && count != 3) return 0;
  if (kind == QO_AXIS_KIND_VERTICAL && count != 1) return 0;
  if (!planar && kind != QO_AXIS_KIND_VERTICAL) return 0;

  // Cleared once the kind and count are accepted, so a code refused below leaves an array of nulls
  // and not old pointers.
  for (int32_t i = 0; i < count; ++i) axes[i] = nullptr;
  // Code 0 asks for the default: U for one axis, EN for two, ENU for three.
  if (code == 0)
    code = count == 1 ? QO_AXIS_CODE_U : count == 2 ? QO_AXIS_CODE_EN : QO_AXIS_CODE_ENU;
  const qo_axis_code_entry *row = qo_axis_find_by_code(code);
  if (row == nullptr) return 0;
  const int32_t *dirs = row->dir_types;

  if (kind == QO_AXIS_KIND_VERTICAL) {
    // Only a code of one vertical direction describes a vertical system's axis.
    if (!is_vertical_dir(dirs[0]) || dirs[1] != 0) return 0;
    axes[0] = default_axis("Gravity-related height (H)", dirs[0] == QO_AXIS_DIR_UP ? "up" : "down",
                           0, qo_linunit_clone(vertical_unit));
    return 1;
  }

  // A horizontal system needs a code whose first two directions are horizontal.
  if (!is_horizontal_dir(dirs[0]) || !is_horizontal_dir(dirs[1])) return 0;
  // Code 22 (NW) in a projected system gives "Northing (Y)" as axis 1 and "Westing (X)" as axis 2.
  axes[0] = default_horizontal(kind, dirs[0], 1, horizontal_unit);
  axes[1] = default_horizontal(kind, dirs[1], 2, horizontal_unit);
  if (dirs[2] != 0) {
    axes[2] = default_axis("Ellipsoidal height (h)", (dirs[2] & kNegativeBit) ? "down" : "up", 3,
                           qo_linunit_clone(vertical_unit));
  }
  return 1;
}

const qo_axis_code_entry *qo_axis_find_by_code(int32_t code) {
  if (code == 0) return nullptr;
  for (const qo_axis_code_entry *row = qo_axis_codes_tbl; row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

int32_t qo_axis_dir_types_to_axis_code(const int32_t *directions, int32_t count) {
  if (directions == nullptr || count < 1 || count > kMaxAxes) return 0;
  // Zero filled, because the table rows pad with zeros as well. East and north become {east,
  // north, 0}, which matches row 17 and not row 33 with its third direction.
  std::array<int32_t, kMaxAxes> wanted{};
  for (int32_t i = 0; i < count; ++i) wanted[i] = directions[i];
  for (const qo_axis_code_entry *row = qo_axis_codes_tbl; row->code != 0; ++row) {
    if (std::equal(wanted.begin(), wanted.end(), row->dir_types)) return row->code;
  }
  return 0;
}

int32_t qo_axis_determine_axis_code(qo_struct_t *const *axes, int32_t count) {
  if (axes == nullptr || axes[0] == nullptr || count < 1 || count > kMaxAxes) return 0;
  std::array<int32_t, kMaxAxes> dirs{};
  // The directions are read in array order, so the axes must stand in place first: east then north
  // gives 17, north then east 21.
  for (int32_t i = 0; i < count; ++i) dirs[i] = qo_axis_dir_type(axes[i]);
  return qo_axis_dir_types_to_axis_code(dirs.data(), count);
}

char *qo_axis_code_to_abbr(int32_t code, char *buffer) {
  if (buffer == nullptr) return nullptr;
  const qo_axis_code_entry *row = qo_axis_find_by_code(code);
  if (row != nullptr) {
    qo_strncpy(buffer, row->abbr, QO_AXIS_CODE_ABBR_SIZE);
  } else {
    // An unknown code is written as its number, which qo_axis_abbr_to_code can read back: 99
    // becomes "99".
    std::snprintf(buffer, QO_AXIS_CODE_ABBR_SIZE, "%d", code);
  }
  return buffer;
}

int32_t qo_axis_abbr_to_code(const char *text) {
  if (text == nullptr) return 0;
  // A text that starts with a digit is read as a number and not looked up; "17" and "EN" both give
  // 17.
  if (qo_isdigit(static_cast<unsigned char>(text[0]))) {
    // strtol sets errno on overflow but does not clear it on success, so an old value must be
    // removed first.
    errno = 0;
    const long value = std::strtol(text, nullptr, 10);
    // A number too large for a code names no code.
    if (errno == ERANGE || value > INT32_MAX) return 0;
    return static_cast<int32_t>(value);
  }
  for (const qo_axis_code_entry *row = qo_axis_codes_tbl; row->code != 0; ++row) {
    if (qo_strcmp_i(text, row->abbr) == 0) return row->code;
  }
  return 0;
}

extern "C" const qo_objvec qo_axis_objvec = {QO_TYPE_AXIS, qo_axis_clone, qo_axis_del, qo_axis_eq};

QO_FAMILY_DEFINE_STANDARD(axis, QO_TYPE_AXIS)
