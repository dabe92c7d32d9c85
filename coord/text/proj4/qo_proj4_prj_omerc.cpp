/* PROJ.4 converter of "+proj=omerc": the Hotine oblique Mercator and rectified skew orthomorphic
 * forms, by two points or by a centre and azimuth, measured from the natural origin ("+no_uoff")
 * or from the centre. */
#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

namespace {

// Projection codes of the oblique Mercator forms, pairing each way of giving the central line with
// its place of measurement, natural origin or centre. The writer takes the code and derives from
// it which keys to emit. The reader works the other way: the keys it finds choose the form, and
// the code is returned last, once the parameters are stored.
enum : int32_t {
  kTwoPointNatural = 43025,
  kTwoPointCenter = 43035,
  kAzimuthNatural = 43036,
  kAzimuthCenter = 43037,
  kRsoNatural = 43053,
  kRsoCenter = 43054,
};

}  // namespace

int32_t qo_proj4_prj_out_omerc(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "omerc", mode, 1, size, buf));
  const int32_t code = projection_code(pcs);
  const bool two_point = code == kTwoPointNatural || code == kTwoPointCenter;
  add(out, "k_0", Form::kNumber, value(pcs, qo_parm::Scale_Factor));
  if (!two_point) add(out, "lonc", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_Center));
  add(out, "lat_0", Form::kLatitude, value(pcs, qo_parm::Latitude_Of_Center));
  if (two_point) {
    add(out, "lat_1", Form::kLatitude, value(pcs, qo_parm::Latitude_Of_1st_Point));
    add(out, "lat_2", Form::kLatitude, value(pcs, qo_parm::Latitude_Of_2nd_Point));
    add(out, "lon_1", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_1st_Point));
    add(out, "lon_2", Form::kLongitude, value(pcs, qo_parm::Longitude_Of_2nd_Point));
  } else {
    add(out, "alpha", Form::kDegrees, value(pcs, qo_parm::Azimuth));
    if (code == kRsoNatural || code == kRsoCenter)
      add(out, "gamma", Form::kDegrees, value(pcs, qo_parm::XY_Plane_Rotation));
  }
  // Only the natural forms carry the flag; its absence is what makes the reader pick a centre
  // form.
  if (code == kTwoPointNatural || code == kAzimuthNatural || code == kRsoNatural)
    out.add("+no_uoff");
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_omerc(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  static const char kRoutine[] = "qo_proj4_prj_inp_omerc";
  double k = 0;
  // The short-circuit makes k_0 win over k. With neither, no scale factor is set here.
  if (qo_proj4_parm_lookup_double(t, "k_0", &k) || qo_proj4_parm_lookup_double(t, "k", &k))
    qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, k);
  double lat0 = 0, lat1 = 0, lat2 = 0, lonc = 0, lon1 = 0, lon2 = 0, alpha = 0, gamma = 0;
  const bool has_lat0 = qo_proj4_parm_lookup_dms(t, "lat_0", &lat0);
  const bool has_lat1 = qo_proj4_parm_lookup_dms(t, "lat_1", &lat1);
  const bool has_lat2 = qo_proj4_parm_lookup_dms(t, "lat_2", &lat2);
  const bool has_lonc = qo_proj4_parm_lookup_dms(t, "lonc", &lonc);
  const bool has_lon1 = qo_proj4_parm_lookup_dms(t, "lon_1", &lon1);
  const bool has_lon2 = qo_proj4_parm_lookup_dms(t, "lon_2", &lon2);
  const bool has_alpha = qo_proj4_parm_lookup_dms(t, "alpha", &alpha);
  const bool has_gamma = qo_proj4_parm_lookup_dms(t, "gamma", &gamma);
  // Any one of these three flags selects the natural origin; the writer uses only the first.
  const bool natural = qo_proj4_parm_lookup_present(t, "no_uoff") ||
                       qo_proj4_parm_lookup_present(t, "no_off") ||
                       qo_proj4_parm_lookup_present(t, "rot_conv");
  // An absent gamma copies alpha, so the comparison at the end finds them equal and picks the
  // plain azimuth form.
  if (!has_gamma) gamma = alpha;
  bool failed = false;
  if (has_lat0) {
    qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Center, err, lat0);
  } else {
    // Reading goes on after this so that other missing keys are reported too; the failure flag
    // makes both branches below return null.
    missing(err, kRoutine, "lat_0");
    failed = true;
  }
  // Keeps the first failure: a later message goes to the log only.
  auto note = [&](const char *key) {
    if (failed) {
      qo_errext later = {};
      missing(&later, kRoutine, key);
    } else {
      missing(err, kRoutine, key);
    }
    failed = true;
  };
  // A single point key commits the string to the two-point form. With lat_1 alone, the other three
  // are reported missing and lonc and alpha are not considered.
  if (has_lat1 || has_lat2 || has_lon1 || has_lon2) {
    if (!has_lat1) note("lat_1");
    if (!has_lat2) note("lat_2");
    if (!has_lon1) note("lon_1");
    if (!has_lon2) note("lon_2");
    // On this return parms may already hold the scale factor and the centre latitude.
    if (failed) return nullptr;
    qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_1st_Point, err, lat1);
    qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_2nd_Point, err, lat2);
    qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_1st_Point, err, lon1);
    qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_2nd_Point, err, lon2);
    return qo_projlist_projection_from_code(natural ? kTwoPointNatural : kTwoPointCenter, err);
  }
  if (!has_lonc) note("lonc");
  if (!has_alpha) {
    note("alpha");
    return nullptr;
  }
  qo_proj4_parm_set_value(parms, qo_parm::Longitude_Of_Center, err, lonc);
  qo_proj4_parm_set_value(parms, qo_parm::Azimuth, err, alpha);
  if (failed) return nullptr;
  // The skew forms are kept for a rotation that differs from the azimuth: alpha 53.3 with gamma
  // 53.1 stores the rotation and returns a skew code, while equal angles leave the rotation unset.
  if (qo_eq(alpha, gamma))
    return qo_projlist_projection_from_code(natural ? kAzimuthNatural : kAzimuthCenter, err);
  qo_proj4_parm_set_value(parms, qo_parm::XY_Plane_Rotation, err, gamma);
  return qo_projlist_projection_from_code(natural ? kRsoNatural : kRsoCenter, err);
}
