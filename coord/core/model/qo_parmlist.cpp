/* The parameter list and its lookups by code and by name. The list is read-only data; parameter
 * objects made from it belong to the parameter type, not here. */
#include "coord/core/model/qo_parmlist.h"

#include "coord/core/base/qo_names.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_synonym.h"

namespace {

// Every lookup here ends in one of two finders that walk the table from the top until the row of
// code 0. One finder compares codes; the other first resolves a name through the synonyms and then
// compares canonical names. The getters for slot, default and unit type call a finder and read one
// field of the row, turning a miss into a fixed value. The presence check uses a row's slot to
// look into a caller's parameter array and reports what is absent. Rows are handed out as pointers
// into the constant table, so callers never free them.
constexpr int32_t kProjcs = QO_TYPE_PROJCS;
constexpr int32_t kVertcs = QO_TYPE_VERTCS;
constexpr int32_t kGeogtran = QO_TYPE_GEOGTRAN;
constexpr int32_t kVerttran = QO_TYPE_VERTTRAN;
constexpr int32_t kTransform = QO_TYPE_TRANSFORM;
constexpr int32_t kNone = QO_PARM_UNIT_NONE;
constexpr int32_t kAng = QO_PARM_UNIT_ANGULAR;
constexpr int32_t kLin = QO_PARM_UNIT_LINEAR;
constexpr int32_t kScale = QO_PARM_UNIT_SCALE;

// Room for a resolved name: the synonyms' 80 characters and a margin.
constexpr int kResolvedNameSize = 88;

}  // namespace

// Parameters share a slot only when no object uses them together.
const qo_parmlist_entry qo_parmlist_tbl[] = {
    {100001, "False_Easting", 0.0, 0, kProjcs, kLin},
    {100002, "False_Northing", 0.0, 1, kProjcs, kLin},
    {100003, "Scale_Factor", 1.0, 5, kProjcs, kScale},
    {100004, "Azimuth", 45.0, 7, kProjcs, kAng},
    {100005, "Height", 0.0, 14, kProjcs, kLin},
    {100006, "Vertical_Shift", 0.0, 0, kVertcs, kLin},
    {100007, "Direction", 1.0, 1, kVertcs, kNone},
    {100010, "Central_Meridian", 0.0, 2, kProjcs, kAng},
    {100011, "Longitude_Of_Origin", 0.0, 2, kProjcs, kAng},
    {100012, "Longitude_Of_Center", -75.0, 10, kProjcs, kAng},
    {100013, "Longitude_Of_1st_Point", 0.0, 8, kProjcs, kAng},
    {100014, "Longitude_Of_2nd_Point", 60.0, 9, kProjcs, kAng},
    {100020, "Central_Parallel", 0.0, 6, kProjcs, kAng},
    {100021, "Latitude_Of_Origin", 0.0, 6, kProjcs, kAng},
    {100022, "Latitude_Of_Center", 40.0, 11, kProjcs, kAng},
    {100023, "Latitude_Of_1st_Point", 0.0, 3, kProjcs, kAng},
    {100024, "Latitude_Of_2nd_Point", 60.0, 4, kProjcs, kAng},
    {100025, "Standard_Parallel_1", 60.0, 3, kProjcs, kAng},
    {100026, "Standard_Parallel_2", 60.0, 4, kProjcs, kAng},
    {100027, "Pseudo_Standard_Parallel_1", 60.0, 3, kProjcs, kAng},
    {100035, "Auxiliary_Sphere_Type", 0.0, 12, kProjcs, kNone},
    {100036, "Option", 0.0, 15, kProjcs, kNone},
    {100037, "X_Scale", 1.0, 12, kProjcs, kScale},
    {100038, "Y_Scale", 1.0, 13, kProjcs, kScale},
    {100039, "XY_Plane_Rotation", 0.0, 14, kProjcs, kAng},
    {100040, "X_Axis_Translation", 0.0, 0, kGeogtran, kLin},
    {100041, "Y_Axis_Translation", 0.0, 1, kGeogtran, kLin},
    {100042, "Z_Axis_Translation", 0.0, 2, kGeogtran, kLin},
    {100043, "X_Axis_Rotation", 0.0, 3, kGeogtran, kAng},
    {100044, "Y_Axis_Rotation", 0.0, 4, kGeogtran, kAng},
    {100045, "Z_Axis_Rotation", 0.0, 5, kGeogtran, kAng},
    {100046, "Scale_Difference", 0.0, 6, kGeogtran, kScale},
    {100047, "Dataset_", 0.0, 15, kTransform, kNone},
    {100048, "X_Coordinate_of_Rotation_Origin", 0.0, 7, kGeogtran, kLin},
    {100049, "Y_Coordinate_of_Rotation_Origin", 0.0, 8, kGeogtran, kLin},
    {100050, "Z_Coordinate_of_Rotation_Origin", 0.0, 9, kGeogtran, kLin},
    {100051, "Longitude_Offset", 0.0, 10, kGeogtran, kAng},
    {100052, "Latitude_Offset", 0.0, 11, kGeogtran, kAng},
    {100060, "Vertical_Offset", 0.0, 0, kVerttran, kLin},
    {100061, "Latitude_Of_Evaluation", 0.0, 6, kVerttran, kAng},
    {100062, "Longitude_Of_Evaluation", 0.0, 2, kVerttran, kAng},
    {100063, "Inclination_North", 0.0, 13, kVerttran, kAng},
    {100064, "Inclination_East", 0.0, 14, kVerttran, kAng},
    {100065, "Interpolation_Type", 0.0, 12, kTransform, kNone},
    {100070, "Aspect_Ratio", 0.6, 5, kProjcs, kNone},
    {100071, "Perspective_Ratio", 1.0, 16, kProjcs, kNone},
    {100072, "X_Axis_Translation_Rate", 0.0, 7, kGeogtran, kLin},
    {100073, "Y_Axis_Translation_Rate", 0.0, 8, kGeogtran, kLin},
    {100074, "Z_Axis_Translation_Rate", 0.0, 9, kGeogtran, kLin},
    {100075, "X_Axis_Rotation_Rate", 0.0, 10, kGeogtran, kAng},
    {100076, "Y_Axis_Rotation_Rate", 0.0, 11, kGeogtran, kAng},
    {100077, "Z_Axis_Rotation_Rate", 0.0, 12, kGeogtran, kAng},
    {100078, "Scale_Difference_Rate", 0.0, 13, kGeogtran, kScale},
    {100079, "Reference_Time", 0.0, 14, kGeogtran, kNone},
    {0, nullptr, 0.0, 0, 0, 0},
};

// The closing row of code 0 is not counted, so valid rows run from 0 to this count less one.
const int32_t qo_parmlist_tbl_cnt =
    static_cast<int32_t>(sizeof(qo_parmlist_tbl) / sizeof(qo_parmlist_tbl[0])) - 1;

// Refuses zero and negative codes first, so the closing row can never be returned as a match.
const qo_parmlist_entry *qo_parmlist_from_code(int32_t code) {
  if (code <= 0) return nullptr;
  for (const qo_parmlist_entry *row = qo_parmlist_tbl; row->code != 0; ++row) {
    if (row->code == code) return row;
  }
  return nullptr;
}

// A miss gives -1 because 0 is a real slot: 100001 gives 0, 100003 gives 5. Test for a negative
// result before indexing an array with it.
int32_t qo_parmlist_index_from_code(int32_t code) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  return row != nullptr ? row->index : -1;
}

// The 0.0 of an unknown code looks the same as a listed default of 0. Angular defaults come back
// in degrees, as the table holds them: 100012 gives -75.0, not radians.
double qo_parmlist_default_from_code(int32_t code) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  return row != nullptr ? row->dflt : 0.0;
}

// The 0 of an unknown code equals QO_PARM_UNIT_NONE, so it cannot be told from a listed parameter
// without a unit, such as 100036.
int32_t qo_parmlist_unit_type_from_code(int32_t code) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  return row != nullptr ? row->unit_type : 0;
}

int32_t qo_parmlist_count(void) {
  return qo_parmlist_tbl_cnt;
}

const qo_parmlist_entry *qo_parmlist_from_name(const char *name) {
  if (name == nullptr) return nullptr;
  // The resolved text is needed only during this call. The result is a row of the static table, so
  // nothing returned points into this buffer.
  char buffer[kResolvedNameSize] = "";
  const char *resolved =
      qo_synonym_lookup_by_syn(QO_TYPE_PARAMETER, name, nullptr, buffer, nullptr);
  // Whole names are tried before the "Dataset_" prefix, so the prefix test sees only names that
  // match no row, such as "Dataset_" followed by a file name.
  for (const qo_parmlist_entry *row = qo_parmlist_tbl; row->code != 0; ++row) {
    if (qo_strcmp_ci(resolved, row->name) == 0) return row;
  }
  // Grid-based transformations name their grid-file parameter "Dataset_<file>".
  if (qo_strncmp_i2(resolved, "dataset_") == 0) return qo_parmlist_from_code(QO_PARM_DATASET);
  return nullptr;
}

// Same -1 for a miss as the lookup by code; a null name counts as a miss.
int32_t qo_parmlist_index_from_name(const char *name) {
  const qo_parmlist_entry *row = qo_parmlist_from_name(name);
  return row != nullptr ? row->index : -1;
}

// Gives the list default, not a value held by any parameter object; "Scale_Factor" gives 1.0.
double qo_parmlist_default_from_name(const char *name) {
  const qo_parmlist_entry *row = qo_parmlist_from_name(name);
  return row != nullptr ? row->dflt : 0.0;
}

// As with the lookup by code, 0 stands both for an unknown name and for a parameter without a
// unit.
int32_t qo_parmlist_unit_type_from_name(const char *name) {
  const qo_parmlist_entry *row = qo_parmlist_from_name(name);
  return row != nullptr ? row->unit_type : 0;
}

int32_t qo_parmlist_check_present(qo_struct_t *const *slots, int32_t code, int32_t severity,
                                  const char *name, qo_errext *err) {
  const qo_parmlist_entry *row = qo_parmlist_from_code(code);
  // An unlisted code has no slot to look at and no canonical name to report, so it passes.
  if (row == nullptr) return 1;
  // The array is indexed without a bounds check, so a non-null one must have room for all
  // QO_PARM_ARRAY_SIZE entries. Only occupancy counts: where parameters share a slot, either one
  // satisfies the check.
  if (slots != nullptr && slots[row->index] != nullptr) return 1;
  qo_err_arg(err, severity, QO_CAT_ARGUMENT, QO_ERR_MISSING_PARAMETER, name != nullptr ? name : "",
             's', row->name);
  // The report has been made by now at either severity; the severity decides only whether the
  // caller is told to fail.
  return severity == QO_SEV_ERROR ? 0 : 1;
}
