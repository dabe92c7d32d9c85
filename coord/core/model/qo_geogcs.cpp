/* Geographic coordinate systems: construction from a datum, prime meridian, angular unit and axes,
 * accessors, equality, copies (also in another angular unit), default axes and the lazily loaded
 * geodesic series constants. The parts themselves live in their own files. */
#include "coord/core/model/qo_geogcs.h"

#include <cstring>
#include <memory>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"
#include "coord/linetype/qo_geodesic_series.h"

namespace {

// Every constructor goes through construct, so an error names this routine even when the caller
// used qo_geogcs_new_errext.
constexpr char kRoutine[] = "qo_geogcs_ext_new_errext";
constexpr char kDegreeName[] = "Degree";
constexpr char kGreenwichName[] = "Greenwich";
// The prefix that geographic system names often carry ("GCS_WGS_1984"); equality skips it.
constexpr char kNamePrefix[] = "GCS_";
// Must equal the length of kNamePrefix without its terminator, because without_prefix both
// compares and skips this many characters.
constexpr int kNamePrefixLength = 4;
// Below this eccentricity squared the spheroid is a sphere and needs no geodesic series.
constexpr double kSphereE2 = QO_EPS;
// First integer constant: the kind of constants held (the geodesic series).
constexpr int32_t kGeodesicConstantsKind = 2;

// The record owns its parts, and qo_geogcs_del deletes them with it. The angular unit sits either
// in angunit or on the first axis, so read it through qo_geogcs_unit. The constants pointer is set
// only while constants_state is QO_GEOGCS_CONSTANTS_LOADED.
struct GeogcsRec {
  qo_header header;
  qo_struct_t *datum;
  qo_struct_t *primem;
  qo_struct_t *angunit;
  qo_struct_t *axes[QO_GEOGCS_MAX_AXES];
  qo_struct_t *metadata;
  qo_struct_t *remark;
  qo_constants *constants;
  char frame[QO_GEOGCS_FRAME_SIZE];
  double epoch;
  int32_t dimension;
  int32_t constants_state;
};

// Returns null for anything that is not a geographic system, which is how the public functions
// turn away a wrong object. It drops const, so the setters use it as well.
GeogcsRec *geogcs_of(const qo_struct_t *obj) {
  return qo_family::as<GeogcsRec>(obj, QO_TYPE_GEOGCS);
}

// A part made here, deleted again unless the new system adopts it.
using MadePart = qo_family::ObjectPtr;

qo_struct_t *new_degree() {
  return qo_angunit_new(kDegreeName, QO_DEG_TO_RAD);
}

// What the prime meridian receives when it comes without a unit.
enum class BarePrimemUnit { kSystemUnit, kDegree };

// Works in three stages: check the arguments, make the missing parts in holders, then allocate the
// record and adopt everything. On success the system owns the parts passed in; on a null return
// they still belong to the caller, and the holders delete whatever was made here.
qo_struct_t *construct(const char *name, qo_struct_t *datum, qo_struct_t *primem, int32_t dimension,
                       qo_struct_t **axes, qo_struct_t *angunit, qo_struct_t *metadata,
                       qo_struct_t *remark, qo_errext *err, BarePrimemUnit bare_primem_unit) {
  qo_err_clear(err);
  if (name == nullptr) name = "";
  qo_family::name_too_long(name, err, kRoutine);  // the header keeps the first 79 characters
  // The datum is the one part that must be given; the others may be null.
  if (!qo_datum_p(datum)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_GEOGCS_DATUM, kRoutine, name);
    return nullptr;
  }
  // The result serves both as the test and as the error code to report, with 0 meaning that the
  // axes are acceptable. The check also runs when axes is null, as it is for qo_geogcs_new.
  if (int32_t code = qo_axis_check_order(QO_AXIS_KIND_GEOGRAPHIC, axes, dimension)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, code, name, nullptr);
    return nullptr;
  }

  // The caller's parts are changed only once the system exists: on failure they stay as given.
  qo_struct_t *axis_unit = axes != nullptr ? qo_axis_unit(axes[0]) : nullptr;
  // An explicit unit takes precedence. When the first axis carries one too, the two must be equal,
  // because a system has a single angular unit.
  qo_struct_t *unit = angunit;
  MadePart unit_made;
  if (unit != nullptr && axis_unit != nullptr && !qo_angunit_eq(axis_unit, unit)) {
    qo_err_str(err, QO_SEV_ERROR, QO_CAT_ARGUMENT, QO_ERR_AXIS_MISMATCHED_UNITS, name, nullptr);
    return nullptr;
  }
  // In two dimensions the unit belongs in the system's own field, and the axes give theirs up on
  // adoption. In three dimensions the axes keep their units and no default unit is made.
  const bool units_to_system = dimension == 2;
  if (unit == nullptr && units_to_system) {
    // A two-dimensional system keeps its unit in its own field, taken from the axes when they
    // carry one.
    unit_made.reset(axis_unit != nullptr ? qo_object_clone(axis_unit) : new_degree());
    // Copied, not taken over, because a later step may still fail and the caller's axis must then
    // be unchanged.
    if (!unit_made) {
      qo_err_str(err, QO_SEV_ERROR, QO_CAT_MEMORY, QO_ERR_NO_MEMORY, kRoutine, name);
      return nullptr;
    }
    unit = unit_made.get();
  }

  MadePart primem_made;
  MadePart primem_unit;
  if (primem == nullptr) {
    // Greenwich with its own "Degree"; should that fail the system does without.
    primem_made.reset(qo_primem_ext_new(kGreenwichName, 0.0, nullptr));
  } else if (qo_primem_unit(primem) == nullptr) {
    // With kDegree a bare meridian is given degrees whatever the system's unit is: a system in
    // grads still gets a meridian in degrees. With kSystemUnit it gets the system's unit, or stays
    // bare when there is none, as in three dimensions without angunit.
    if (bare_primem_unit == BarePrimemUnit::kDegree) {
      primem_unit.reset(new_degree());
    } else if (unit != nullptr) {
      // A copy, so that the meridian and the system do not both hold the same unit object.
      primem_unit.reset(qo_object_clone(unit));
    }
  }

  // The last step that can fail. Past this point the holders can be released and the caller's
  // parts altered, as no error return follows.
  auto *rec = qo_family::alloc<GeogcsRec>(err, kRoutine, name);
  if (rec == nullptr) return nullptr;
  qo_header_init(&rec->header, QO_TYPE_GEOGCS, name);
  rec->datum = datum;
  rec->primem = primem != nullptr ? primem : primem_made.release();
  // primem_unit is set only when the caller passed a meridian, so the meridian changed here is the
  // caller's and not the Greenwich made above.
  if (primem_unit) qo_primem_unit_set(rec->primem, primem_unit.release());
  // When unit_made holds the unit, unit points to the same object; releasing it keeps the holder
  // from deleting what the record now owns.
  rec->angunit = unit_made ? unit_made.release() : unit;
  for (int32_t k = 0; axes != nullptr && k < dimension; ++k) {
    rec->axes[k] = axes[k];
    // The unit has already been copied into angunit or found equal to it, so nothing is lost by
    // clearing it from the axis.
    if (units_to_system && axes[k] != nullptr) qo_axis_unit_set(axes[k], nullptr);
  }
  rec->metadata = metadata;
  rec->remark = remark;
  rec->dimension = dimension;
  rec->frame[0] = '\0';
  rec->epoch = 0.0;
  rec->constants = nullptr;
  rec->constants_state = QO_GEOGCS_CONSTANTS_NOT_LOADED;
  return qo_family::object(rec);
}

// Returns a pointer into the given name, not a copy: "GCS_WGS_1984" gives "WGS_1984", and "gcs_"
// in lower case is skipped as well. The length test keeps the pointer within the string.
const char *without_prefix(const char *name) {
  if (qo_strncmp_i(name, kNamePrefix, kNamePrefixLength) == 0 &&
      std::strlen(name) >= kNamePrefixLength) {
    return name + kNamePrefixLength;
  }
  return name;
}

// Resets the state too, so unloading after a failed load allows qo_geogcs_load_constants to try
// again.
void delete_constants(GeogcsRec *rec) {
  qo_constants_del(rec->constants);
  rec->constants = nullptr;
  rec->constants_state = QO_GEOGCS_CONSTANTS_NOT_LOADED;
}

}  // namespace

int32_t qo_geogcs_p(const qo_struct_t *obj) {
  return geogcs_of(obj) != nullptr;
}

// Unlike qo_geogcs_new_errext, this gives a meridian that has no unit the system's own unit and
// not degrees.
qo_struct_t *qo_geogcs_ext_new_errext(const char *name, qo_struct_t *datum, qo_struct_t *primem,
                                      int32_t dimension, qo_struct_t **axes, qo_struct_t *angunit,
                                      qo_struct_t *metadata, qo_struct_t *remark, qo_errext *err) {
  return construct(name, datum, primem, dimension, axes, angunit, metadata, remark, err,
                   BarePrimemUnit::kSystemUnit);
}

qo_struct_t *qo_geogcs_ext_new(const char *name, qo_struct_t *datum, qo_struct_t *primem,
                               int32_t dimension, qo_struct_t **axes, qo_struct_t *angunit,
                               qo_struct_t *metadata, qo_struct_t *remark) {
  return construct(name, datum, primem, dimension, axes, angunit, metadata, remark, nullptr,
                   BarePrimemUnit::kSystemUnit);
}

// Makes a two-dimensional system without axes, metadata or remark. When angunit is null the system
// gets degrees.
qo_struct_t *qo_geogcs_new_errext(const char *name, qo_struct_t *datum, qo_struct_t *primem,
                                  qo_struct_t *angunit, qo_errext *err) {
  return construct(name, datum, primem, 2, nullptr, angunit, nullptr, nullptr, err,
                   BarePrimemUnit::kDegree);
}

qo_struct_t *qo_geogcs_new(const char *name, qo_struct_t *datum, qo_struct_t *primem,
                           qo_struct_t *angunit) {
  return construct(name, datum, primem, 2, nullptr, angunit, nullptr, nullptr, nullptr,
                   BarePrimemUnit::kDegree);
}

// ---- Accessors ----

qo_struct_t *qo_geogcs_datum(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->datum : nullptr;
}
qo_struct_t *qo_geogcs_primem(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->primem : nullptr;
}
qo_struct_t *qo_geogcs_angunit(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->angunit : nullptr;
}
qo_struct_t *qo_geogcs_metadata(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->metadata : nullptr;
}
qo_struct_t *qo_geogcs_remark(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->remark : nullptr;
}
// Does not load anything: the result is null until qo_geogcs_load_constants has succeeded, and
// stays null for a sphere.
qo_constants *qo_geogcs_constants(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->constants : nullptr;
}
int32_t qo_geogcs_constants_status(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->constants_state : 0;
}
int32_t qo_geogcs_dimension(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? rec->dimension : 0;
}

qo_struct_t *qo_geogcs_unit(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return nullptr;
  // The first axis is asked before the system's own field, because qo_geogcs_check_axes moves the
  // unit there and leaves angunit null. The result still belongs to the system.
  qo_struct_t *axis_unit = qo_axis_unit(rec->axes[0]);
  return axis_unit != nullptr ? axis_unit : rec->angunit;
}

qo_struct_t *qo_geogcs_vert_unit(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  // The vertical unit has no field of its own; it is the unit of the third axis, so a system of
  // two dimensions has none.
  return rec != nullptr && rec->dimension == 3 ? qo_axis_unit(rec->axes[2]) : nullptr;
}

// Positions count from 1, so n = 1 gives axes[0]; 0, or 3 in a two-dimensional system, gives null.
qo_struct_t *qo_geogcs_axis_by_order(const qo_struct_t *gcs, int32_t n) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr || n < 1 || n > rec->dimension || n > QO_GEOGCS_MAX_AXES) return nullptr;
  return rec->axes[n - 1];
}

qo_struct_t *qo_geogcs_axis_by_type(const qo_struct_t *gcs, int32_t coord_type) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return nullptr;
  for (int32_t k = 0; k < rec->dimension && k < QO_GEOGCS_MAX_AXES; ++k) {
    if (rec->axes[k] != nullptr && qo_axis_coord_type(rec->axes[k]) == coord_type) {
      return rec->axes[k];
    }
  }
  return nullptr;
}

int32_t qo_geogcs_axis_code(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  return rec ? qo_axis_determine_axis_code(rec->axes, rec->dimension) : 0;
}

// Gives default axes to a system that has none and moves the angular unit onto them. A system
// whose first axis is set is left alone, so repeated calls do no harm.
void qo_geogcs_check_axes(qo_struct_t *gcs, int32_t axis_code) {
  GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr || rec->axes[0] != nullptr) return;
  // The axes are built aside first, so that a partial set never reaches the record.
  qo_struct_t *made[QO_GEOGCS_MAX_AXES] = {};
  qo_struct_t *unit = qo_geogcs_unit(gcs);
  const int32_t ok = qo_axis_fill(made, QO_AXIS_KIND_GEOGRAPHIC, rec->dimension, axis_code, unit,
                                  qo_geogcs_vert_unit(gcs));
  // The axes replace the system's unit only when every one was made and the first carries the
  // unit; otherwise the system keeps its unit and stays without axes.
  bool complete = ok != 0;
  for (int32_t k = 0; complete && k < rec->dimension; ++k) complete = made[k] != nullptr;
  if (complete && unit != nullptr && qo_axis_unit(made[0]) == nullptr) complete = false;
  for (int32_t k = 0; k < QO_GEOGCS_MAX_AXES; ++k) {
    if (complete && k < rec->dimension) {
      rec->axes[k] = made[k];
    } else {
      qo_axis_del(made[k]);  // beyond the dimension, or an incomplete set
    }
  }
  if (!complete) return;
  // The first axis now carries the unit, and qo_geogcs_unit finds it there. Deleting this one
  // relies on the axis holding a unit of its own and not this pointer.
  qo_object_del(rec->angunit);
  rec->angunit = nullptr;
}

// ---- Dynamic frame and metadata ----

int32_t qo_geogcs_is_dynamic(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  // An epoch of 0.0 stands for a static system; a frame name alone does not make it dynamic.
  return rec != nullptr && rec->epoch != 0.0;
}

// Returns the epoch and, when buf is given, copies the frame name into it; buf must then hold
// QO_GEOGCS_FRAME_SIZE characters. An object of another type gives "" and 0.0.
double qo_geogcs_get_dynamic(const qo_struct_t *gcs, char *buf) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (buf != nullptr) {
    buf[0] = '\0';
    if (rec != nullptr) qo_strncpy(buf, rec->frame, QO_GEOGCS_FRAME_SIZE);
  }
  return rec ? rec->epoch : 0.0;
}

// Both values are replaced together: a null frame clears the name, and an epoch of 0.0 makes the
// system static again.
void qo_geogcs_set_dynamic(qo_struct_t *gcs, const char *frame, double epoch) {
  GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return;
  qo_strncpy(rec->frame, frame != nullptr ? frame : "", QO_GEOGCS_FRAME_SIZE);
  rec->epoch = epoch;
}

void qo_geogcs_metadata_set(qo_struct_t *gcs, qo_struct_t *metadata) {
  GeogcsRec *rec = geogcs_of(gcs);
  // Setting the metadata already held must change nothing, as the delete below would otherwise
  // free the object about to be stored. The system owns what is set here, and null just removes
  // the old metadata.
  if (rec == nullptr || rec->metadata == metadata) return;
  qo_object_del(rec->metadata);
  rec->metadata = metadata;
}

// ---- Geodesic constants ----

int32_t qo_geogcs_load_constants(qo_struct_t *gcs) {
  GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return 0;
  // The outcome of the first call is remembered, so the series is computed once and a failure is
  // not retried until the constants are unloaded.
  switch (rec->constants_state) {
    case QO_GEOGCS_CONSTANTS_FAILED:
      return 0;
    case QO_GEOGCS_CONSTANTS_LOADED:
    case QO_GEOGCS_CONSTANTS_NOT_NEEDED:
      return 1;
    default:
      break;
  }
  const double e2 = qo_spheroid_esquared(qo_datum_spheroid(rec->datum));
  // A sphere has e2 = 0 and ends here with success but no constants, so a return of 1 does not
  // promise that qo_geogcs_constants is non-null. An ellipsoid such as WGS 84, with e2 near
  // 0.0067, goes on to the series.
  if (e2 < kSphereE2) {
    rec->constants_state = QO_GEOGCS_CONSTANTS_NOT_NEEDED;
    return 1;
  }
  qo_constants *constants = qo_constants_new();
  auto *ivals = static_cast<int32_t *>(qo_allocate_rtn(2 * sizeof(int32_t), 0, 0));
  int count = 0;
  double *matrix = qo_geodesic_constants_array_new(&count, e2);
  // All three allocations are tried before this one test, so a single clean-up covers every
  // combination of failures.
  if (constants == nullptr || ivals == nullptr || matrix == nullptr) {
    if (matrix != nullptr) qo_deallocate_rtn(matrix, 0, 0);
    if (ivals != nullptr) qo_deallocate_rtn(ivals, 0, 0);
    qo_constants_del(constants);
    rec->constants_state = QO_GEOGCS_CONSTANTS_FAILED;
    return 0;
  }
  // The integer pair describes the matrix: first the kind of constants, then the count that
  // qo_geodesic_constants_array_new reported.
  ivals[0] = kGeodesicConstantsKind;
  ivals[1] = count;
  qo_constants_ivals_set(constants, ivals);
  qo_constants_dvals_set(constants, matrix);
  // Stored only when complete, so the record never points to a set that lacks one of its arrays.
  rec->constants = constants;
  rec->constants_state = QO_GEOGCS_CONSTANTS_LOADED;
  return 1;
}

void qo_geogcs_unload_constants(qo_struct_t *gcs) {
  if (GeogcsRec *rec = geogcs_of(gcs)) delete_constants(rec);
}

// ---- Copy, delete, compare ----

qo_struct_t *qo_geogcs_clone(const qo_struct_t *gcs) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return nullptr;
  // Each copied part has a holder, so any early return below deletes the parts made so far.
  MadePart datum(qo_object_clone(rec->datum));
  MadePart primem(qo_object_clone(rec->primem));
  MadePart unit(qo_object_clone(rec->angunit));
  MadePart metadata(qo_object_clone(rec->metadata));
  MadePart remark(qo_object_clone(rec->remark));
  MadePart axis_parts[QO_GEOGCS_MAX_AXES];
  qo_struct_t *axes[QO_GEOGCS_MAX_AXES] = {};
  for (int32_t k = 0; k < rec->dimension && k < QO_GEOGCS_MAX_AXES; ++k) {
    axes[k] = qo_object_clone(rec->axes[k]);
    // The plain array is what the constructor takes, while the holder beside it keeps ownership
    // until the copy exists.
    axis_parts[k].reset(axes[k]);
  }
  // A part that exists but could not be copied makes the copy fail rather than differ.
  const bool copied = (datum || !rec->datum) && (primem || !rec->primem) &&
                      (unit || !rec->angunit) && (metadata || !rec->metadata) &&
                      (remark || !rec->remark);
  bool axes_copied = true;
  for (int32_t k = 0; k < rec->dimension && k < QO_GEOGCS_MAX_AXES; ++k) {
    axes_copied = axes_copied && (axes[k] != nullptr || rec->axes[k] == nullptr);
  }
  if (!copied || !axes_copied) return nullptr;
  // A system without axes passes null, not an array of nulls, and so takes the constructor's path
  // for no axes.
  const bool any_axis = axes[0] != nullptr || axes[1] != nullptr || axes[2] != nullptr;
  // The constructor's rules apply again. If a two-dimensional source has its unit on the axes,
  // after qo_geogcs_check_axes, the copy has it back in angunit; qo_geogcs_unit gives an equal
  // unit for both.
  qo_struct_t *copy =
      qo_geogcs_ext_new(qo_header_get_name(&rec->header), datum.get(), primem.get(), rec->dimension,
                        any_axis ? axes : nullptr, unit.get(), metadata.get(), remark.get());
  if (copy == nullptr) return nullptr;  // the clones are deleted by their holders
  // The copy owns the parts from here on; without these releases the holders would delete them a
  // second time.
  datum.release();
  primem.release();
  unit.release();
  metadata.release();
  remark.release();
  for (MadePart &axis : axis_parts) axis.release();
  qo_header_copy(qo_header_get(copy), &rec->header);
  GeogcsRec *out = geogcs_of(copy);
  // Frame and epoch are not constructor parameters, so they are copied by hand. The geodesic
  // constants are not copied: the new system starts in the not-loaded state and computes its own
  // on demand.
  qo_strncpy(out->frame, rec->frame, QO_GEOGCS_FRAME_SIZE);
  out->epoch = rec->epoch;
  return copy;
}

// The result is a two-dimensional system without axes, whatever the source has; metadata, remark,
// frame and epoch are not carried over either. The given unit is copied, so the caller keeps it.
qo_struct_t *qo_geogcs_clone_alterunits(const qo_struct_t *gcs, const qo_struct_t *angunit) {
  const GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return nullptr;
  // Without a usable angular unit there is nothing to alter, and the result is a full clone.
  if (!qo_angunit_p(angunit)) return qo_geogcs_clone(gcs);
  MadePart datum(qo_object_clone(rec->datum));
  MadePart primem(qo_object_clone(rec->primem));
  MadePart unit(qo_object_clone(angunit));
  // A source without a prime meridian is accepted, and the constructor then supplies Greenwich.
  if (!datum || !unit || (rec->primem != nullptr && !primem)) return nullptr;
  qo_struct_t *copy =
      qo_geogcs_new(qo_header_get_name(&rec->header), datum.get(), primem.get(), unit.get());
  if (copy == nullptr) return nullptr;
  datum.release();
  primem.release();
  unit.release();
  // The copy no longer matches the published definition: names and status stay, codes, authority
  // and display name go.
  qo_header_copy(qo_header_get(copy), &rec->header);
  qo_header_clear(qo_header_get(copy));
  return copy;
}

void qo_geogcs_del(qo_struct_t *gcs) {
  GeogcsRec *rec = geogcs_of(gcs);
  if (rec == nullptr) return;
  // The record is released last, because each step before it still reads its fields.
  delete_constants(rec);
  for (int32_t k = 0; k < rec->dimension && k < QO_GEOGCS_MAX_AXES; ++k) {
    qo_object_del(rec->axes[k]);
  }
  qo_object_del(rec->datum);
  qo_object_del(rec->primem);
  qo_object_del(rec->angunit);
  qo_object_del(rec->metadata);
  qo_object_del(rec->remark);
  qo_family::release(rec);
}

// Compares datum, prime meridian and angular unit but no names. The units are read through
// qo_geogcs_unit, so a system with its unit on the axes can equal one that keeps it in its own
// field.
int32_t qo_geogcs_eq_datum(const qo_struct_t *a, const qo_struct_t *b) {
  const GeogcsRec *ra = geogcs_of(a);
  const GeogcsRec *rb = geogcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  if (!qo_datum_eq(ra->datum, rb->datum) || !qo_primem_eq(ra->primem, rb->primem)) return 0;
  return qo_angunit_eq(qo_geogcs_unit(a), qo_geogcs_unit(b)) ? 1 : 0;
}

int32_t qo_geogcs_eq(const qo_struct_t *a, const qo_struct_t *b) {
  const GeogcsRec *ra = geogcs_of(a);
  const GeogcsRec *rb = geogcs_of(b);
  if (ra == nullptr || rb == nullptr) return 0;
  // Case and the prefix are ignored, so "GCS_WGS_1984" and "wgs_1984" count as the same name.
  if (qo_strcmp_ci(without_prefix(qo_header_get_name(&ra->header)),
                   without_prefix(qo_header_get_name(&rb->header))) != 0) {
    return 0;
  }
  if (!qo_geogcs_eq_datum(a, b)) return 0;
  if (ra->dimension != rb->dimension) return 0;
  // Only three-dimensional systems have a vertical unit to compare. Axis order, epoch, metadata
  // and remark play no part, so systems that differ only in these are equal.
  return ra->dimension != 3 || qo_linunit_eq(qo_geogcs_vert_unit(a), qo_geogcs_vert_unit(b));
}

const qo_objvec qo_geogcs_objvec = {QO_TYPE_GEOGCS, qo_geogcs_clone, qo_geogcs_del, qo_geogcs_eq};

QO_FAMILY_DEFINE_STANDARD(geogcs, QO_TYPE_GEOGCS)
QO_FAMILY_DEFINE_CANON(geogcs)
