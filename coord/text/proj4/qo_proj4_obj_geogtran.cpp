/* Datum shifts in PROJ.4 strings: "+towgs84=" (three translations or seven Helmert values) and
 * "+nadgrids=" (a grid) become a geographic transformation from the string's geographic system to
 * WGS 1984; a transformation is written back as its shift text alone. */
#include <cstdio>
#include <cstring>

#include "coord/core/model/qo_datum.h"
#include "coord/core/base/qo_file.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parm_codes.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"

namespace {

constexpr char kTowgs84Routine[] = "qo_proj4_str_to_geogtran_towgs84";
constexpr char kNadgridsRoutine[] = "qo_proj4_str_to_geogtran_nadgrids";
constexpr char kName[] = "unnamed_geogtran";

// The reader asks for the translation and position-vector methods by code and makes the grid
// methods by name; the writer's switch goes by these codes.
constexpr int32_t kGeocentricTranslation = 9603;
constexpr int32_t kPositionVector = 9606;
constexpr int32_t kCoordinateFrame = 9607;
constexpr int32_t kBursaWolf = 109607;
constexpr int32_t kNadcon = 9613;
constexpr int32_t kNtv2 = 9615;
constexpr int32_t kHarn = 109613;

constexpr int32_t kFirstShiftCode = qo_parm::X_Axis_Translation;  // six more follow
constexpr int32_t kDatasetSlot = 15;
constexpr size_t kGridNameSize = 80;
// Radians in one arc second, pi / 648000; "+towgs84=" gives its rotations in arc seconds.
constexpr double kArcsecond = 4.84813681109536e-06;
constexpr double kPpm = 1e-06;

// "Dataset_" before the grid name in a data-set parameter's name.
constexpr size_t kDatasetPrefix = 8;

void release(qo_struct_t **parms) {
  for (int32_t i = 0; i < QO_PARM_ARRAY_SIZE; ++i) qo_parameter_del(parms[i]);
}

// Builds the target from the inside out, each object taking over the parts given to it. No error
// record is passed, so a failure shows only as a null result.
qo_struct_t *wgs84() {
  qo_struct_t *unit = qo_angunit_new_errext("Degree", QO_DEG_TO_RAD, nullptr);
  qo_struct_t *pm = qo_primem_new_errext("Greenwich", 0, nullptr);
  qo_struct_t *sph = qo_spheroid_new_errext("WGS_1984", 6378137.0, 0.0033528106647474805, nullptr);
  qo_struct_t *datum = sph ? qo_datum_new_errext("D_WGS_1984", sph, nullptr) : nullptr;
  if (datum == nullptr) qo_spheroid_del(sph);
  qo_struct_t *gcs = qo_geogcs_new_errext("GCS_WGS_1984", datum, pm, unit, nullptr);
  if (gcs == nullptr) {
    qo_object_del(datum);
    qo_object_del(pm);
    qo_object_del(unit);
  }
  return gcs;
}

// The transformation from the parts, marked; everything is released when it cannot be made.
qo_struct_t *build(qo_struct_t *source, qo_struct_t *target, qo_struct_t *method,
                   qo_struct_t **parms, qo_errext *err) {
  // A null method skips the constructor and takes the same release path, so callers need not check
  // it first. Either way the caller has given up source, target, method and parameters.
  qo_struct_t *gt =
      method ? qo_geogtran_new_errext(kName, source, target, method, parms, err) : nullptr;
  if (gt == nullptr) {
    qo_object_del(source);
    qo_object_del(target);
    qo_object_del(method);
    release(parms);
    return nullptr;
  }
  qo_proj4_impl::mark(gt);
  return gt;
}

bool all_zero(const double *v, int n) {
  for (int i = 0; i < n; ++i)
    if (v[i] != 0) return false;
  return true;
}

}  // namespace

qo_struct_t *qo_proj4_str_to_geogtran(qo_str_tokens *t, int32_t name_flag, qo_errext *err) {
  const char *towgs84 = nullptr, *nadgrids = nullptr;
  const bool has_towgs84 = qo_proj4_parm_lookup_string(t, "towgs84", &towgs84) != 0;
  const bool has_nadgrids = qo_proj4_parm_lookup_string(t, "nadgrids", &nadgrids) != 0;
  // A string without a shift is not an error: the result is null and no message is set.
  if (!has_towgs84 && !has_nadgrids) return nullptr;
  // The values point into the set; the coordinate-system reader only appends behind them.
  qo_struct_t *source = qo_proj4_str_to_coordsys(t, name_flag, err);
  if (source == nullptr) return nullptr;
  // The shift joins geographic systems, so a projected source is replaced by its geographic part.
  // That part belongs to the projected system and must be cloned before the projected system is
  // deleted.
  if (qo_object_type(source) == 0x2) {
    qo_struct_t *gcs = qo_geogcs_clone(qo_projcs_geogcs(source));
    qo_object_del(source);
    source = gcs;
    if (source == nullptr) return nullptr;
  }
  qo_struct_t *target = wgs84();
  if (target == nullptr) {
    qo_object_del(source);
    return nullptr;
  }
  // When both are given, "+towgs84=" wins and the grid is ignored. The chosen reader takes over
  // source and target, whatever the outcome.
  return has_towgs84 ? qo_proj4_str_to_geogtran_towgs84(source, target, towgs84, err)
                     : qo_proj4_str_to_geogtran_nadgrids(source, target, nadgrids, err);
}

qo_struct_t *qo_proj4_str_to_geogtran_towgs84(qo_struct_t *source, qo_struct_t *target,
                                              const char *value, qo_errext *err) {
  qo_str_tokens parts;
  const int count = qo_str_tokenize(&parts, value ? value : "", ",", 7);
  if (count != 3 && count != 7) {
    qo_object_del(source);
    qo_object_del(target);
    qo_proj4_impl::error(err, QO_ERR_PROJ4_TOWGS84, kTowgs84Routine, value);
    return nullptr;
  }
  // Unread places stay zero, so the three-value form passes the translation test below. Seven
  // values ending in four zeros, such as "1,2,3,0,0,0,0", become a plain translation too.
  double v[7] = {};
  for (int i = 0; i < count; ++i) v[i] = qo_atod(parts.tokens[i]);
  const bool translation = all_zero(v + 3, 4);
  // An all-zero shift gives null with no error, unlike a wrong count of values.
  if (translation && all_zero(v, 3)) {
    qo_object_del(source);
    qo_object_del(target);
    return nullptr;
  }
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  const int n = translation ? 3 : 7;
  for (int i = 0; i < n; ++i) qo_proj4_parm_set_value(parms, kFirstShiftCode + i, err, v[i]);
  // Seven values use the position-vector method because "+towgs84=" rotations follow that sign
  // convention.
  qo_struct_t *method =
      qo_methlist_method_from_code(translation ? kGeocentricTranslation : kPositionVector, err);
  return build(source, target, method, parms, err);
}

qo_struct_t *qo_proj4_str_to_geogtran_nadgrids(qo_struct_t *source, qo_struct_t *target,
                                               const char *value, qo_errext *err) {
  auto refuse = [&](bool report) -> qo_struct_t * {
    qo_object_del(source);
    qo_object_del(target);
    if (report) qo_proj4_impl::error(err, QO_ERR_PROJ4_NADGRIDS, kNadgridsRoutine, value);
    return nullptr;
  };
  qo_str_tokens grids;
  if (qo_str_tokenize(&grids, value ? value : "", ",", 0) < 1) return refuse(true);
  // Only the first grid of a list is used, without its "@" prefix: "@conus,alaska" reads as
  // "conus".
  const char *grid = grids.tokens[0];
  if (*grid == '@') ++grid;
  if (qo_strcmp_ci(grid, "null") == 0) return refuse(false);
  // The grid names a data set under the data home; it is a plain file name of bounded length.
  if (std::strlen(grid) >= kGridNameSize || !qo_proj4_impl::plain_file_name(grid))
    return refuse(true);
  char name[kGridNameSize];
  qo_strncpy(name, grid, sizeof name);

  // The extra 16 bytes cover the longest form: 8 for the prefix, 79 for the name, 4 for "hpgn" and
  // 1 for the terminator make 92 of 96.
  char dataset[kGridNameSize + 16];
  const char *method_name = nullptr;
  // The spelling picks the method: "ntv2_0.gsb" gives NTv2 with "Dataset_ntv2_0.gsb", "WO" gives
  // HARN with "Dataset_wohpgn", and "conus" gives NADCON with "Dataset_conus". An extension other
  // than gsb is refused.
  if (const char *ext = qo_path_ext_get(name)) {
    if (qo_strcmp_ci(ext, "gsb") != 0) return refuse(true);
    method_name = "NTv2";
    std::snprintf(dataset, sizeof dataset, "Dataset_%s", name);
  } else if (qo_isupper(static_cast<unsigned char>(name[0]))) {
    method_name = "HARN";
    char lower[kGridNameSize];
    qo_strlower(lower, name);
    std::snprintf(dataset, sizeof dataset, "Dataset_%shpgn", lower);
  } else {
    method_name = "NADCON";
    std::snprintf(dataset, sizeof dataset, "Dataset_%s", name);
  }
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  qo_struct_t *method = qo_method_new_errext(method_name, err);
  if (method != nullptr) parms[kDatasetSlot] = qo_parameter_new_errext(dataset, 0, err);
  return build(source, target, method, parms, err);
}

int32_t qo_proj4_str_from_geogtran(const qo_struct_t *gt, int32_t, int32_t size, char *buf) {
  // Room for seven numbers of any length; a text that long is then not written.
  char piece[8 * QO_DTOA_BUFSIZE] = "";
  if (gt == nullptr) return qo_proj4_impl::one_piece(piece, size, buf);
  qo_struct_t *const *parms = qo_geogtran_parameters_ptr(gt);
  const int32_t code = qo_method_code(qo_geogtran_method(gt));
  auto si = [&](int slot) { return parms ? qo_parameter_value_si(parms[slot]) : 0.0; };
  char name[QO_HEADER_NAME_SIZE] = "";
  if (parms != nullptr && parms[kDatasetSlot] != nullptr)
    qo_parameter_name(parms[kDatasetSlot], name);
  // Skips eight characters, so "Dataset_conus" gives "conus"; a name of eight characters or fewer
  // gives an empty grid. The pointer leads into name, which must not change while grid is in use.
  const char *grid = std::strlen(name) > kDatasetPrefix ? name + kDatasetPrefix : "";

  char n[7][QO_DTOA_BUFSIZE];
  switch (code) {
    case kGeocentricTranslation:
      std::snprintf(piece, sizeof piece, "+towgs84=%s,%s,%s", qo_proj4_dtoa(n[0], si(0)),
                    qo_proj4_dtoa(n[1], si(1)), qo_proj4_dtoa(n[2], si(2)));
      break;
    case kPositionVector:
    case kCoordinateFrame:
    case kBursaWolf: {
      // Rotations are held in radians, and the two frame methods turn the opposite way from the
      // position vector. A coordinate-frame rotation of 4.84813681109536e-06 is written as -1, the
      // same position-vector rotation as 1.
      const double rot = code == kPositionVector ? kArcsecond : -kArcsecond;
      for (int i = 0; i < 3; ++i) qo_proj4_dtoa(n[i], si(i));
      for (int i = 3; i < 6; ++i) qo_proj4_dtoa(n[i], si(i) / rot);
      // The scale difference is held as a ratio and written in parts per million: 2.5e-06 becomes
      // 2.5.
      qo_proj4_dtoa(n[6], si(6) / kPpm);
      std::snprintf(piece, sizeof piece, "+towgs84=%s,%s,%s,%s,%s,%s,%s", n[0], n[1], n[2], n[3],
                    n[4], n[5], n[6]);
      break;
    }
    case kNadcon:
      std::snprintf(piece, sizeof piece, "+nadgrids=%s", grid);
      break;
    case kNtv2:
      // The ".gsb" ending is added when the name has no extension, because the reader knows an
      // NTv2 grid by it: "Dataset_ntv2_0" gives "+nadgrids=ntv2_0.gsb".
      std::snprintf(piece, sizeof piece, "+nadgrids=%s%s", qo_path_basename(grid),
                    qo_path_ext_get(name) ? "" : ".gsb");
      break;
    case kHarn: {
      // Undoes the reader's HARN spelling: "Dataset_wohpgn" is cut to "Dataset_wo", raised to
      // "DATASET_WO" and written as "WO". The upper case matters, since the reader takes "wo" for
      // a NADCON grid.
      if (char *cut = std::strstr(name, "hpgn")) *cut = '\0';
      char upper[QO_HEADER_NAME_SIZE];
      qo_strupper(upper, name);
      std::snprintf(piece, sizeof piece, "+nadgrids=%s",
                    std::strlen(upper) > kDatasetPrefix ? upper + kDatasetPrefix : "");
      break;
    }
    // A method not listed above leaves the piece empty, which gives an empty text and the result
    // 0.
    default:
      break;
  }
  return qo_proj4_impl::one_piece(piece, size, buf);
}
