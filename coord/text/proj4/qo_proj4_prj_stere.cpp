/* PROJ.4 converter of "+proj=stere": the oblique and polar stereographic forms; a polar origin
 * with a standard parallel and unit scale reads as the north or south pole form. */
#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4_prj.h"

using namespace qo_proj4_prj;

// Writes and reads the stereographic forms, where the codes 43050 and 43051 stand for the north
// and south pole. For these the writer takes lat_0 from the code and the scale as 1, ignoring any
// stored origin or scale; other codes write their stored values.
int32_t qo_proj4_prj_out_stere(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  qo_proj4_impl::Pieces out(size, buf, qo_proj4_projcs_prolog(pcs, "stere", mode, 1, size, buf));
  const int32_t code = projection_code(pcs);
  add(out, "lon_0", Form::kLongitude, value(pcs, qo_parm::Central_Meridian));
  if (code == 43050 || code == 43051) {
    add(out, "lat_0", Form::kLatitude, code == 43050 ? 90 : -90);
    add(out, "lat_ts", Form::kLatitude, value(pcs, qo_parm::Standard_Parallel_1));
    add(out, "k_0", Form::kNumber, 1);
  } else {
    add(out, "lat_0", Form::kLatitude, value(pcs, qo_parm::Latitude_Of_Origin));
    add(out, "k_0", Form::kNumber, value(pcs, qo_parm::Scale_Factor));
  }
  return out.result();
}

qo_struct_t *qo_proj4_prj_inp_stere(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  static const char kRoutine[] = "qo_proj4_prj_inp_stere";
  double lat0 = 0, lon0 = 0;
  // A missing centre key is reported, yet reading continues with 0 and still returns a projection.
  if (!qo_proj4_parm_lookup_dms(t, "lat_0", &lat0)) {
    missing(err, kRoutine, "lat_0");
    lat0 = 0;
  }
  if (!qo_proj4_parm_lookup_dms(t, "lon_0", &lon0)) {
    missing(err, kRoutine, "lon_0");
    lon0 = 0;
  }
  double k = 1;
  // The order matters: k_0 comes last and overrides k when both are given.
  for (const char *key : {"k", "k_0"}) {
    double v = 0;
    if (qo_proj4_parm_lookup_string(t, key, nullptr)) {
      qo_proj4_parm_lookup_double(t, key, &v);
      k = v;
    }
  }
  double lat_ts = 0;
  // All three conditions are needed. With lat_0 90, lat_ts 71 and scale 1 the result is 43050 with
  // parallel 71; with scale 0.994 it is 43026 and lat_ts is not stored.
  const bool polar = qo_eq(k, 1) && qo_proj4_parm_lookup_dms(t, "lat_ts", &lat_ts) &&
                     (qo_eq(lat0, 90) || qo_eq(lat0, -90));
  qo_proj4_parm_set_value(parms, qo_parm::Central_Meridian, err, lon0);
  if (polar) {
    qo_proj4_parm_set_value(parms, qo_parm::Standard_Parallel_1, err, lat_ts);
    return qo_projlist_projection_from_code(qo_eq(lat0, 90) ? 43050 : 43051, err);
  }
  qo_proj4_parm_set_value(parms, qo_parm::Scale_Factor, err, k);
  qo_proj4_parm_set_value(parms, qo_parm::Latitude_Of_Origin, err, lat0);
  return qo_projlist_projection_from_code(43026, err);
}
