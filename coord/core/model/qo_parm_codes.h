/* Named parameter codes: one constant per row of the parameter list, named as the parameter's
 * canonical name (qo_parm::False_Easting is 100001, "False_Easting"), for the projections,
 * horizons, methods and text forms to use in place of the bare numbers. The Dataset_ row, whose
 * names carry the data set behind the underscore, is qo_parm::Dataset. And the slot each
 * projection parameter takes in a projected system's parameter array (qo_slot::Scale_Factor). */
#ifndef STGEOM_QO_PARM_CODES_H
#define STGEOM_QO_PARM_CODES_H

#include <stdint.h>

/* X(name, code) for every row of the parameter list, in code order. */
#define QO_PARM_CODES(X)                     \
  X(False_Easting, 100001)                   \
  X(False_Northing, 100002)                  \
  X(Scale_Factor, 100003)                    \
  X(Azimuth, 100004)                         \
  X(Height, 100005)                          \
  X(Vertical_Shift, 100006)                  \
  X(Direction, 100007)                       \
  X(Central_Meridian, 100010)                \
  X(Longitude_Of_Origin, 100011)             \
  X(Longitude_Of_Center, 100012)             \
  X(Longitude_Of_1st_Point, 100013)          \
  X(Longitude_Of_2nd_Point, 100014)          \
  X(Central_Parallel, 100020)                \
  X(Latitude_Of_Origin, 100021)              \
  X(Latitude_Of_Center, 100022)              \
  X(Latitude_Of_1st_Point, 100023)           \
  X(Latitude_Of_2nd_Point, 100024)           \
  X(Standard_Parallel_1, 100025)             \
  X(Standard_Parallel_2, 100026)             \
  X(Pseudo_Standard_Parallel_1, 100027)      \
  X(Auxiliary_Sphere_Type, 100035)           \
  X(Option, 100036)                          \
  X(X_Scale, 100037)                         \
  X(Y_Scale, 100038)                         \
  X(XY_Plane_Rotation, 100039)               \
  X(X_Axis_Translation, 100040)              \
  X(Y_Axis_Translation, 100041)              \
  X(Z_Axis_Translation, 100042)              \
  X(X_Axis_Rotation, 100043)                 \
  X(Y_Axis_Rotation, 100044)                 \
  X(Z_Axis_Rotation, 100045)                 \
  X(Scale_Difference, 100046)                \
  X(Dataset, 100047)                         \
  X(X_Coordinate_of_Rotation_Origin, 100048) \
  X(Y_Coordinate_of_Rotation_Origin, 100049) \
  X(Z_Coordinate_of_Rotation_Origin, 100050) \
  X(Longitude_Offset, 100051)                \
  X(Latitude_Offset, 100052)                 \
  X(Vertical_Offset, 100060)                 \
  X(Latitude_Of_Evaluation, 100061)          \
  X(Longitude_Of_Evaluation, 100062)         \
  X(Inclination_North, 100063)               \
  X(Inclination_East, 100064)                \
  X(Interpolation_Type, 100065)              \
  X(Aspect_Ratio, 100070)                    \
  X(Perspective_Ratio, 100071)               \
  X(X_Axis_Translation_Rate, 100072)         \
  X(Y_Axis_Translation_Rate, 100073)         \
  X(Z_Axis_Translation_Rate, 100074)         \
  X(X_Axis_Rotation_Rate, 100075)            \
  X(Y_Axis_Rotation_Rate, 100076)            \
  X(Z_Axis_Rotation_Rate, 100077)            \
  X(Scale_Difference_Rate, 100078)           \
  X(Reference_Time, 100079)

namespace qo_parm {
#define QO_PARM_CODE_CONSTANT(name, code) inline constexpr int32_t name = code;
QO_PARM_CODES(QO_PARM_CODE_CONSTANT)
#undef QO_PARM_CODE_CONSTANT
}  // namespace qo_parm

/* Named slots of the parameter array of a projected system.
 * X(name, slot) for every projection parameter, named as its canonical name (qo_parm::name is
 * its code). Parameters that share a slot are alternatives: a projection takes one of them. */
#define QO_PRJ_SLOTS(X)            \
  X(False_Easting, 0)              \
  X(False_Northing, 1)             \
  X(Central_Meridian, 2)           \
  X(Longitude_Of_Origin, 2)        \
  X(Standard_Parallel_1, 3)        \
  X(Latitude_Of_1st_Point, 3)      \
  X(Pseudo_Standard_Parallel_1, 3) \
  X(Standard_Parallel_2, 4)        \
  X(Latitude_Of_2nd_Point, 4)      \
  X(Scale_Factor, 5)               \
  X(Aspect_Ratio, 5)               \
  X(Latitude_Of_Origin, 6)         \
  X(Central_Parallel, 6)           \
  X(Azimuth, 7)                    \
  X(Longitude_Of_1st_Point, 8)     \
  X(Longitude_Of_2nd_Point, 9)     \
  X(Longitude_Of_Center, 10)       \
  X(Latitude_Of_Center, 11)        \
  X(Auxiliary_Sphere_Type, 12)     \
  X(X_Scale, 12)                   \
  X(Y_Scale, 13)                   \
  X(Height, 14)                    \
  X(XY_Plane_Rotation, 14)         \
  X(Option, 15)                    \
  X(Perspective_Ratio, 16)

namespace qo_slot {
#define QO_PRJ_SLOT_CONSTANT(name, slot) inline constexpr int name = slot;
QO_PRJ_SLOTS(QO_PRJ_SLOT_CONSTANT)
#undef QO_PRJ_SLOT_CONSTANT
}  // namespace qo_slot

#endif
