// The class and property columns of the projection list answer, for every projection code and
// for every kind of parameters the properties depend on, what the two switches they replaced
// answered. The switches are kept here unchanged as the reference.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

#include "coord/core/apply/qo_pcsinfo.h"
#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_projlist.h"

namespace projfacts_test {

namespace {

// These are indices into the parameter array. The latitude is in radians, as polar() compares it
// with half pi.
constexpr int kLatitudeOfOriginSlot = 6;
constexpr int kAuxiliarySphereSlot = 12;
constexpr int kOptionSlot = 15;
constexpr double kIntegerNudge = 0.001;
constexpr int32_t kAuthalicSphere = 3;
constexpr double kHalfPi = std::numbers::pi / 2.0;

// Compares the latitude with the pole on its own side of the equator, so both poles qualify. Zero
// is compared with the north pole, and so is a NaN, because NaN < 0.0 is false.
bool polar(const double *parm) {
  const double lat = parm[kLatitudeOfOriginSlot];
  return qo_eq(lat, lat < 0.0 ? -kHalfPi : kHalfPi);
}

// Maps a projection code to its class and answers 0 for a code it does not know. codes() feeds in
// the whole projection list, so a projection added there with a non-zero class fails the
// comparison until it has a label here.
int32_t old_proj_class(int32_t code) {
  switch (code) {
    case QO_PRJ_PLATE_CARREE:
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL:
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE:
    case QO_PRJ_MILLER_CYLINDRICAL:
    case QO_PRJ_PATTERSON:
    case QO_PRJ_COMPACT_MILLER:
    case QO_PRJ_ASPECT_ADAPTIVE_CYLINDRICAL:
    case QO_PRJ_TOBLER_CYLINDRICAL_I:
    case QO_PRJ_TOBLER_CYLINDRICAL_II:
    case QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE:
    case QO_PRJ_MERCATOR:
    case QO_PRJ_MERCATOR_VARIANT_A:
    case QO_PRJ_MERCATOR_VARIANT_C:
    case QO_PRJ_MERCATOR_AUXILIARY_SPHERE:
    case QO_PRJ_GAUSS_KRUGER:
    case QO_PRJ_TRANSVERSE_MERCATOR:
    case QO_PRJ_TRANSVERSE_MERCATOR_COMPLEX:
    case QO_PRJ_TRANSVERSE_MERCATOR_NGA_2014:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_CENTER:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_NATURAL_ORIGIN:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_CENTER:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_NATURAL_ORIGIN:
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_CENTER:
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN:
    case QO_PRJ_LABORDE_OBLIQUE_MERCATOR:
    case QO_PRJ_CASSINI:
    case QO_PRJ_BEHRMANN:
    case QO_PRJ_CYLINDRICAL_EQUAL_AREA:
    case QO_PRJ_TRANSVERSE_CYLINDRICAL_EQUAL_AREA:
    case QO_PRJ_GALL_STEREOGRAPHIC:
    case QO_PRJ_PERSPECTIVE_CYLINDRICAL:
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL_ELLIPSOIDAL:
      return QO_PROJ_CLASS_CYLINDRIC;
    // Has the full array length and static lifetime, so parm can point at it for the rest of the
    // call. A null parm therefore means latitude 0, auxiliary sphere type 0 and option 0.
    case QO_PRJ_NEW_ZEALAND_MAP_GRID:
      // Must come before polar() and the two reads below, which index parm without a check.
      return QO_PROJ_CLASS_MODIFIED_CYLINDRIC;
    case QO_PRJ_SINUSOIDAL:
    case QO_PRJ_MOLLWEIDE:
    case QO_PRJ_ECKERT_VI:
    case QO_PRJ_ECKERT_IV:
    case QO_PRJ_ECKERT_II:
    case QO_PRJ_QUARTIC_AUTHALIC:
    case QO_PRJ_FLAT_POLAR_QUARTIC:
    case QO_PRJ_CRASTER_PARABOLIC:
    case QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE:
    case QO_PRJ_ECKERT_VI_AUXILIARY_SPHERE:
    case QO_PRJ_ECKERT_IV_AUXILIARY_SPHERE:
    case QO_PRJ_QUARTIC_AUTHALIC_ELLIPSOIDAL:
    case QO_PRJ_WAGNER_IV:
    case QO_PRJ_EQUAL_EARTH:
    case QO_PRJ_ECKERT_V:
    case QO_PRJ_ECKERT_III:
    case QO_PRJ_ECKERT_I:
    case QO_PRJ_WINKEL_I:
    case QO_PRJ_WINKEL_II:
    case QO_PRJ_ROBINSON:
    case QO_PRJ_ROBINSON_MERVANT:
    case QO_PRJ_TIMES:
    case QO_PRJ_WAGNER_V:
    case QO_PRJ_NATURAL_EARTH:
    case QO_PRJ_NATURAL_EARTH_II:
    case QO_PRJ_LOXIMUTHAL:
    case QO_PRJ_GOODE_HOMOLOSINE:
      return QO_PROJ_CLASS_PSEUDOCYLINDRIC;
    case QO_PRJ_ALBERS:
    case QO_PRJ_EQUIDISTANT_CONIC:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP:
    case QO_PRJ_KROVAK:
      return QO_PROJ_CLASS_CONIC;
    case QO_PRJ_BONNE:
      return QO_PROJ_CLASS_PSEUDOCONIC;
    case QO_PRJ_POLYCONIC:
    case QO_PRJ_VAN_DER_GRINTEN_I:
    case QO_PRJ_VAN_DER_GRINTEN_I_AUXILIARY_SPHERE:
      return QO_PROJ_CLASS_POLYCONIC;
    case QO_PRJ_NEY_MODIFIED_CONIC:
      return QO_PROJ_CLASS_MODIFIED_CONIC;
    case QO_PRJ_AZIMUTHAL_EQUIDISTANT:
    case QO_PRJ_AZIMUTHAL_EQUIDISTANT_AUXILIARY_SPHERE:
    case QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA:
    case QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA_AUXILIARY_SPHERE:
    case QO_PRJ_STEREOGRAPHIC:
    case QO_PRJ_DOUBLE_STEREOGRAPHIC:
    case QO_PRJ_STEREOGRAPHIC_AUXILIARY_SPHERE:
    case QO_PRJ_STEREOGRAPHIC_NORTH_POLE:
    case QO_PRJ_STEREOGRAPHIC_SOUTH_POLE:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_A:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_B:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_C:
    case QO_PRJ_ORTHOGRAPHIC:
    case QO_PRJ_ORTHOGRAPHIC_AUXILIARY_SPHERE:
    case QO_PRJ_VERTICAL_NEAR_SIDE_PERSPECTIVE:
    case QO_PRJ_LOCAL:
    case QO_PRJ_GNOMONIC:
    case QO_PRJ_GNOMONIC_AUXILIARY_SPHERE:
    case QO_PRJ_GNOMONIC_ELLIPSOIDAL:
    case QO_PRJ_GEOSTATIONARY_SATELLITE:
      return QO_PROJ_CLASS_AZIMUTHAL;
    case QO_PRJ_HAMMER_AITOFF:
    case QO_PRJ_TWO_POINT_EQUIDISTANT:
    case QO_PRJ_HAMMER_ELLIPSOIDAL:
    case QO_PRJ_ECKERT_GREIFENDORFF:
    case QO_PRJ_WAGNER_VII:
    case QO_PRJ_WINKEL_TRIPEL:
    case QO_PRJ_AITOFF:
    case QO_PRJ_PEIRCE_QUINCUNCIAL:
    case QO_PRJ_ADAMS_SQUARE_II:
    case QO_PRJ_IGAC_PLANO_CARTESIANO:
      return QO_PROJ_CLASS_MODIFIED_AZIMUTHAL;
    case QO_PRJ_CUBE:
    case QO_PRJ_BERGHAUS_STAR:
    case QO_PRJ_FULLER:
      return QO_PROJ_CLASS_FACED;
    default:
      return 0;
  }
}

// Builds the property bits for a code. Depending on the code, the result also turns on whether e2
// counts as a sphere, whether the latitude of origin is a pole, and the auxiliary sphere and
// option parameters. Each of these is worked out once before the switch.
int32_t old_proj_props(int32_t code, const double *parm, double e2) {
  constexpr int32_t kNone = QO_PROJ_PROPERTY_NONE;
  constexpr int32_t kConformal = QO_PROJ_PROPERTY_CONFORMAL;
  constexpr int32_t kEqArea = QO_PROJ_PROPERTY_EQ_AREA;
  constexpr int32_t kEntire = QO_PROJ_PROPERTY_ENTIRE_WORLD;
  constexpr int32_t kNotEntire = QO_PROJ_PROPERTY_NOT_ENTIRE_WORLD;
  constexpr int32_t kAphylactic = QO_PROJ_PROPERTY_WORLD_APHYLACTIC;
  constexpr int32_t kPerspective = QO_PROJ_PROPERTY_PERSPECTIVE;
  constexpr int32_t kTrueDir = QO_PROJ_PROPERTY_TRUE_DIRECTION_CENTER;
  // Already contains the not-entire-world bit, so cases returning it add nothing more.
  constexpr int32_t kMercator = kConformal | QO_PROJ_PROPERTY_TRUE_DIRECTION_LOXODROMES |
                                QO_PROJ_PROPERTY_STRAIGHT_LOXODROMES | kNotEntire;
  // The answer for the gnomonic cases on a sphere. Off the sphere those cases build their own
  // bits, without straight great circles.
  constexpr int32_t kGnomonicSphere =
      kTrueDir | QO_PROJ_PROPERTY_STRAIGHT_GREAT_CIRCLES | kNotEntire | kPerspective;

  static const qo_parm_array kZeros = {};
  if (parm == nullptr) parm = kZeros;
  const bool sphere = qo_sphere(e2);
  const bool pole = polar(parm);
  // Truncation goes towards zero after the nudge: 3.5 gives 3, while -3.0 becomes -2.999 and gives
  // -2. A NaN stays NaN and equals no type.
  const double aux = std::trunc(parm[kAuxiliarySphereSlot] + kIntegerNudge);
  // The nudge moves negative whole numbers towards zero: -1.0 becomes -0.999 and truncates to
  // zero, -2.0 becomes -1.999 and gives -1. So -1.0 behaves like option 0 below, and -2.0 does
  // not.
  const double option = std::trunc(parm[kOptionSlot] + kIntegerNudge);
  // False for a NaN type, and true for 2.9995, 3.0 and 3.5 alike.
  const bool authalic = aux == kAuthalicSphere;

  switch (code) {
    case QO_PRJ_PLATE_CARREE:
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL:
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL_AUXILIARY_SPHERE:
      // The parentheses matter: | binds tighter than ?:, so without them the entire-world bit
      // would join just the non-sphere branch.
      return (sphere ? QO_PROJ_PROPERTY_EQ_DIST_MERID : kNone) | kEntire;
    case QO_PRJ_MILLER_CYLINDRICAL:
    case QO_PRJ_PATTERSON:
    case QO_PRJ_COMPACT_MILLER:
    case QO_PRJ_ASPECT_ADAPTIVE_CYLINDRICAL:
    case QO_PRJ_TOBLER_CYLINDRICAL_I:
    case QO_PRJ_TOBLER_CYLINDRICAL_II:
    case QO_PRJ_MILLER_CYLINDRICAL_AUXILIARY_SPHERE:
      return kNone | kEntire | kAphylactic;
    case QO_PRJ_MERCATOR:
    case QO_PRJ_MERCATOR_VARIANT_A:
    case QO_PRJ_MERCATOR_VARIANT_C:
      return kMercator;
    case QO_PRJ_MERCATOR_AUXILIARY_SPHERE:
      // Parsed as sphere ? kMercator : (kNone | kNotEntire). Both branches still carry the
      // not-entire-world bit, because kMercator includes it.
      return sphere ? kMercator : kNone | kNotEntire;
    case QO_PRJ_GAUSS_KRUGER:
    case QO_PRJ_TRANSVERSE_MERCATOR:
    case QO_PRJ_TRANSVERSE_MERCATOR_COMPLEX:
    case QO_PRJ_TRANSVERSE_MERCATOR_NGA_2014:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_CENTER:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_AZIMUTH_NATURAL_ORIGIN:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_CENTER:
    case QO_PRJ_HOTINE_OBLIQUE_MERCATOR_TWO_POINT_NATURAL_ORIGIN:
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_CENTER:
    case QO_PRJ_RECTIFIED_SKEW_ORTHOMORPHIC_NATURAL_ORIGIN:
    case QO_PRJ_LABORDE_OBLIQUE_MERCATOR:
    case QO_PRJ_NEW_ZEALAND_MAP_GRID:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC_1SP:
    case QO_PRJ_LAMBERT_CONFORMAL_CONIC_2SP:
    case QO_PRJ_KROVAK:
    case QO_PRJ_NEY_MODIFIED_CONIC:
      // Properties cut across classes: cylindric, conic, modified cylindric and modified conic
      // codes share this one answer.
      return kConformal | kNotEntire;
    case QO_PRJ_CASSINI:
      return QO_PROJ_PROPERTY_EQ_DIST_OTHER | kNotEntire;
    case QO_PRJ_BEHRMANN:
    case QO_PRJ_CYLINDRICAL_EQUAL_AREA:
    case QO_PRJ_TRANSVERSE_CYLINDRICAL_EQUAL_AREA:
      return kEqArea | kEntire | kPerspective;
    case QO_PRJ_GALL_STEREOGRAPHIC:
      return kNone | kEntire | kAphylactic | kPerspective;
    case QO_PRJ_PERSPECTIVE_CYLINDRICAL:
      return kNone | kEntire | kPerspective;
    case QO_PRJ_EQUIDISTANT_CYLINDRICAL_ELLIPSOIDAL:
    case QO_PRJ_EQUIDISTANT_CONIC:
      return QO_PROJ_PROPERTY_EQ_DIST_MERID | kEntire;
    case QO_PRJ_SINUSOIDAL:
      return kEqArea | QO_PROJ_PROPERTY_EQ_DIST_PARALLEL | kEntire;
    case QO_PRJ_MOLLWEIDE:
    case QO_PRJ_ECKERT_VI:
    case QO_PRJ_ECKERT_IV:
    case QO_PRJ_ECKERT_II:
    case QO_PRJ_QUARTIC_AUTHALIC:
    case QO_PRJ_FLAT_POLAR_QUARTIC:
    case QO_PRJ_CRASTER_PARABOLIC:
      // These keep equal area just on a sphere; on an ellipsoid the auxiliary sphere type makes no
      // difference to them.
      return (sphere ? kEqArea : kNone) | kEntire;
    case QO_PRJ_MOLLWEIDE_AUXILIARY_SPHERE:
    case QO_PRJ_ECKERT_VI_AUXILIARY_SPHERE:
    case QO_PRJ_ECKERT_IV_AUXILIARY_SPHERE:
      // Unlike the group above, equal area also survives on an ellipsoid when the auxiliary sphere
      // type is 3. With e2 = 0.00669, type 3.0 keeps the bit and type 2.0 loses it.
      return (sphere || authalic ? kEqArea : kNone) | kEntire;
    case QO_PRJ_QUARTIC_AUTHALIC_ELLIPSOIDAL:
    case QO_PRJ_WAGNER_IV:
    case QO_PRJ_EQUAL_EARTH:
    case QO_PRJ_ALBERS:
    case QO_PRJ_BONNE:
    case QO_PRJ_HAMMER_ELLIPSOIDAL:
    case QO_PRJ_ECKERT_GREIFENDORFF:
    case QO_PRJ_WAGNER_VII:
      return kEqArea | kEntire;
    case QO_PRJ_ECKERT_V:
    case QO_PRJ_ECKERT_III:
    case QO_PRJ_ECKERT_I:
    case QO_PRJ_WINKEL_I:
    case QO_PRJ_WINKEL_II:
    case QO_PRJ_ROBINSON:
    case QO_PRJ_ROBINSON_MERVANT:
    case QO_PRJ_TIMES:
    case QO_PRJ_WAGNER_V:
    case QO_PRJ_NATURAL_EARTH:
    case QO_PRJ_NATURAL_EARTH_II:
    case QO_PRJ_VAN_DER_GRINTEN_I:
    case QO_PRJ_VAN_DER_GRINTEN_I_AUXILIARY_SPHERE:
    case QO_PRJ_WINKEL_TRIPEL:
    case QO_PRJ_AITOFF:
      return kNone | kEntire | kAphylactic;
    case QO_PRJ_LOXIMUTHAL:
      // Straight loxodromes through the centre are claimed for a sphere and dropped otherwise.
      return (sphere ? QO_PROJ_PROPERTY_STRAIGHT_LOXODROMES_CENTER : kNone) | kEntire;
    case QO_PRJ_GOODE_HOMOLOSINE:
      // Two independent conditions: the sphere decides equal area, the option decides
      // interruption. Option 0.9995 truncates to 1 and counts as interrupted, while -2.0 and NaN
      // do not.
      return (sphere ? kEqArea : kNone) | (option > 0 ? QO_PROJ_PROPERTY_INTERRUPTED : 0) | kEntire;
    case QO_PRJ_POLYCONIC:
      return kNone | kEntire;
    case QO_PRJ_AZIMUTHAL_EQUIDISTANT:
      return QO_PROJ_PROPERTY_EQ_DIST_ONE_PT | kTrueDir | kEntire;
    case QO_PRJ_AZIMUTHAL_EQUIDISTANT_AUXILIARY_SPHERE:
      // On a sphere both the distance and the direction property hold. On an ellipsoid the
      // distance property goes, and direction remains for a polar origin.
      if (sphere) return QO_PROJ_PROPERTY_EQ_DIST_ONE_PT | kTrueDir | kEntire;
      return pole ? kTrueDir | kEntire : kNone | kEntire;
    case QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA:
      // The condition groups as (sphere || pole). Equal area holds in both branches; just the true
      // direction depends on it.
      return sphere || pole ? kEqArea | kTrueDir | kEntire : kEqArea | kEntire;
    case QO_PRJ_LAMBERT_AZIMUTHAL_EQUAL_AREA_AUXILIARY_SPHERE:
      // The order of tests matters. A sphere or a polar authalic case has both properties, a
      // non-polar authalic one keeps area alone, and a polar origin with another sphere type keeps
      // direction alone.
      if (sphere || (pole && authalic)) return kEqArea | kTrueDir | kEntire;
      if (authalic) return kEqArea | kEntire;
      return pole ? kTrueDir | kEntire : kNone | kEntire;
    case QO_PRJ_STEREOGRAPHIC:
    case QO_PRJ_DOUBLE_STEREOGRAPHIC:
      // Conformal in all cases. The parentheses keep the conditional bit from swallowing the two
      // bits after it.
      return kConformal | (sphere || pole ? kTrueDir : 0) | kNotEntire | kPerspective;
    case QO_PRJ_STEREOGRAPHIC_AUXILIARY_SPHERE:
      // Off the sphere the conformal bit is lost here, unlike in the plain stereographic case
      // above.
      if (sphere) return kConformal | kTrueDir | kNotEntire | kPerspective;
      return (pole ? kTrueDir : kNone) | kNotEntire | kPerspective;
    case QO_PRJ_STEREOGRAPHIC_NORTH_POLE:
    case QO_PRJ_STEREOGRAPHIC_SOUTH_POLE:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_A:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_B:
    case QO_PRJ_POLAR_STEREOGRAPHIC_VARIANT_C:
      // Does not consult polar(): these codes get true direction whatever latitude the parameters
      // hold.
      return kConformal | kTrueDir | kNotEntire | kPerspective;
    case QO_PRJ_ORTHOGRAPHIC:
    case QO_PRJ_ORTHOGRAPHIC_AUXILIARY_SPHERE:
    case QO_PRJ_VERTICAL_NEAR_SIDE_PERSPECTIVE:
    case QO_PRJ_LOCAL:
      return (sphere || pole ? kTrueDir : kNone) | kNotEntire | kPerspective;
    case QO_PRJ_GNOMONIC:
    case QO_PRJ_GNOMONIC_AUXILIARY_SPHERE:
      if (sphere) return kGnomonicSphere;
      return (pole ? kTrueDir : kNone) | kNotEntire | kPerspective;
    case QO_PRJ_GNOMONIC_ELLIPSOIDAL:
      if (sphere) return kGnomonicSphere;
      // Off the sphere, straight great elliptics take the place of the straight great circles in
      // kGnomonicSphere.
      return (pole ? kTrueDir : 0) | QO_PROJ_PROPERTY_STRAIGHT_GREAT_ELLIPTICS | kNotEntire |
             kPerspective;
    case QO_PRJ_GEOSTATIONARY_SATELLITE:
      return kNone | kNotEntire | kPerspective;
    case QO_PRJ_HAMMER_AITOFF:
      return (sphere ? kEqArea : kNone) | kEntire;
    case QO_PRJ_TWO_POINT_EQUIDISTANT:
      return (sphere ? QO_PROJ_PROPERTY_EQ_DIST_TWO_PT : kNone) | kEntire;
    case QO_PRJ_PEIRCE_QUINCUNCIAL:
    case QO_PRJ_ADAMS_SQUARE_II:
      return kConformal | kEntire;
    case QO_PRJ_IGAC_PLANO_CARTESIANO:
      return kNone | kNotEntire;
    case QO_PRJ_CUBE:
    case QO_PRJ_BERGHAUS_STAR:
      return kNone | QO_PROJ_PROPERTY_INTERRUPTED | kEntire;
    case QO_PRJ_FULLER:
      // Options are tested after nudge and truncation. 0.0, -0.5 and -1.0 all land on zero and
      // count as interrupted; 0.9995 and 1.0 fall in the next test. What remains is -2.0, which
      // becomes -1, and NaN, which fails both comparisons.
      if (option == 0) return kNone | QO_PROJ_PROPERTY_INTERRUPTED | kEntire;
      if (option >= 1) return kNone | kNotEntire;
      return kNone | kEntire;
    default:
      // Codes without a projection still get the entire-world bit, in contrast to
      // old_proj_class(), which gives them 0.
      return kEntire;
  }
}

// Every listed code, its neighbours and a few codes no projection has.
std::vector<int32_t> codes() {
  // Fixed probes that do not depend on the list, including zero and a negative code.
  std::vector<int32_t> out = {0, -1, 1, 43000, 43093, 43200, 53004};
  for (int32_t i = 0; i < qo_projlist_count(); ++i) {
    const int32_t code = qo_projlist_from_indx(i)->code;
    // Four entries per listed projection. A neighbour may itself be a listed code, so duplicates
    // occur; they just repeat a comparison.
    out.insert(out.end(), {code, code + 1, code - 1, code + 100});
  }
  return out;
}

TEST(ProjfactsTest, ClassOfEveryCodeAsBefore) {
  // EXPECT lets the loop go on, so one run reports all differing codes, each printed with its
  // number.
  for (int32_t code : codes()) EXPECT_EQ(qo_proj_class(code), old_proj_class(code)) << code;
}

// Runs the full cross product of the values below: 6 latitudes, 8 sphere types, 8 options and 3
// eccentricities make 1152 combinations per code.
TEST(ProjfactsTest, PropertiesOfEveryCodeAndParameterKindAsBefore) {
  // Latitudes in radians: the equator, both poles, 89.9 degrees as a near miss of the pole, an
  // ordinary value and NaN.
  const double latitudes[] = {0.0, kHalfPi,     -kHalfPi, 89.9 * std::numbers::pi / 180,
                              1.0, std::nan("")};
  // 2.9995 and 3.5 probe the nudge and truncation around type 3, and -3.0 shows that the sign
  // matters.
  const double aux_types[] = {0.0, 1.0, 2.0, 2.9995, 3.0, 3.5, -3.0, std::nan("")};
  const double options[] = {-2.0, -1.0, -0.5, 0.0, 0.9995, 1.0, 2.0, std::nan("")};
  // An exact zero, a value barely above zero, and an ellipsoid's squared eccentricity.
  const double e2s[] = {0.0, 1e-16, 0.0066943799901413165};
  int compared = 0;
  for (int32_t code : codes()) {
    // The null parameter array is compared separately, since the loops below always pass a real
    // one.
    EXPECT_EQ(qo_proj_props(code, nullptr, 0.0), old_proj_props(code, nullptr, 0.0)) << code;
    for (double lat : latitudes) {
      for (double aux : aux_types) {
        for (double option : options) {
          for (double e2 : e2s) {
            // Zeroed afresh in each round, so the three slots set below are the only ones that can
            // differ from zero.
            qo_parm_array parm = {};
            parm[kLatitudeOfOriginSlot] = lat;
            parm[kAuxiliarySphereSlot] = aux;
            parm[kOptionSlot] = option;
            // ASSERT ends the test at the first mismatch instead of flooding the output with
            // related failures; the message gives the whole combination.
            ASSERT_EQ(qo_proj_props(code, parm, e2), old_proj_props(code, parm, e2))
                << "code " << code << " lat " << lat << " aux " << aux << " option " << option
                << " e2 " << e2;
            ++compared;
          }
        }
      }
    }
  }
  // Guards against a list that came back short, which would let the loops pass on little work. At
  // 1152 per code with 7 fixed probes and 4 per listed projection, at least 21 listed projections
  // are needed: 91 * 1152 = 104832.
  EXPECT_GT(compared, 104 * 1000);
}

}  // namespace

}  // namespace projfacts_test
