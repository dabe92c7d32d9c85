/* The PROJ.4 name tables: projections and their converters, engine projection codes, ellipses,
 * datums, linear units and prime meridians, and their lookups by name (PROJ.4 or engine name,
 * letter case ignored), by engine code and by value. */
#include <cstring>

#include "coord/core/base/qo_number.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/proj4/qo_proj4_prj.h"

/* The projections PROJ.4 names, in alphabetical order; each row's reader and writer are the
 * projection's converter pair. */
const qo_proj4_projection_row pj_projections[] = {
    {"adams_ws2", qo_proj4_prj_inp_adams_ws2, qo_proj4_prj_out_adams_ws2},
    {"adams_wsII", qo_proj4_prj_inp_adams_wsII, qo_proj4_prj_out_adams_wsII},
    {"aea", qo_proj4_prj_inp_aea, qo_proj4_prj_out_aea},
    {"aeqd", qo_proj4_prj_inp_aeqd, qo_proj4_prj_out_aeqd},
    {"aitoff", qo_proj4_prj_inp_aitoff, qo_proj4_prj_out_aitoff},
    {"bonne", qo_proj4_prj_inp_bonne, qo_proj4_prj_out_bonne},
    {"cass", qo_proj4_prj_inp_cass, qo_proj4_prj_out_cass},
    {"cea", qo_proj4_prj_inp_cea, qo_proj4_prj_out_cea},
    {"comill", qo_proj4_prj_inp_comill, qo_proj4_prj_out_comill},
    {"crast", qo_proj4_prj_inp_crast, qo_proj4_prj_out_crast},
    {"eck1", qo_proj4_prj_inp_eck1, qo_proj4_prj_out_eck1},
    {"eck2", qo_proj4_prj_inp_eck2, qo_proj4_prj_out_eck2},
    {"eck3", qo_proj4_prj_inp_eck3, qo_proj4_prj_out_eck3},
    {"eck4", qo_proj4_prj_inp_eck4, qo_proj4_prj_out_eck4},
    {"eck5", qo_proj4_prj_inp_eck5, qo_proj4_prj_out_eck5},
    {"eck6", qo_proj4_prj_inp_eck6, qo_proj4_prj_out_eck6},
    {"eck_greif", qo_proj4_prj_inp_eck_greif, qo_proj4_prj_out_eck_greif},
    {"eqc", qo_proj4_prj_inp_eqc, qo_proj4_prj_out_eqc},
    {"eqdc", qo_proj4_prj_inp_eqdc, qo_proj4_prj_out_eqdc},
    {"eqearth", qo_proj4_prj_inp_eqearth, qo_proj4_prj_out_eqearth},
    {"gall", qo_proj4_prj_inp_gall, qo_proj4_prj_out_gall},
    {"geos", qo_proj4_prj_inp_geos, qo_proj4_prj_out_geos},
    {"gnom", qo_proj4_prj_inp_gnom, qo_proj4_prj_out_gnom},
    {"goode", qo_proj4_prj_inp_goode, qo_proj4_prj_out_goode},
    {"hammer", qo_proj4_prj_inp_hammer, qo_proj4_prj_out_hammer},
    {"igh", qo_proj4_prj_inp_igh, qo_proj4_prj_out_igh},
    {"krovak", qo_proj4_prj_inp_krovak, qo_proj4_prj_out_krovak},
    {"labrd", qo_proj4_prj_inp_labrd, qo_proj4_prj_out_labrd},
    {"laea", qo_proj4_prj_inp_laea, qo_proj4_prj_out_laea},
    {"lcc", qo_proj4_prj_inp_lcc, qo_proj4_prj_out_lcc},
    {"loxim", qo_proj4_prj_inp_loxim, qo_proj4_prj_out_loxim},
    {"mbtfpq", qo_proj4_prj_inp_mbtfpq, qo_proj4_prj_out_mbtfpq},
    {"merc", qo_proj4_prj_inp_merc, qo_proj4_prj_out_merc},
    {"mill", qo_proj4_prj_inp_mill, qo_proj4_prj_out_mill},
    {"moll", qo_proj4_prj_inp_moll, qo_proj4_prj_out_moll},
    {"natearth", qo_proj4_prj_inp_natearth, qo_proj4_prj_out_natearth},
    {"natearth2", qo_proj4_prj_inp_natearth2, qo_proj4_prj_out_natearth2},
    {"nsper", qo_proj4_prj_inp_nsper, qo_proj4_prj_out_nsper},
    {"nzmg", qo_proj4_prj_inp_nzmg, qo_proj4_prj_out_nzmg},
    {"omerc", qo_proj4_prj_inp_omerc, qo_proj4_prj_out_omerc},
    {"ortho", qo_proj4_prj_inp_ortho, qo_proj4_prj_out_ortho},
    {"patterson", qo_proj4_prj_inp_patterson, qo_proj4_prj_out_patterson},
    {"peirce_q", qo_proj4_prj_inp_peirce_q, qo_proj4_prj_out_peirce_q},
    {"poly", qo_proj4_prj_inp_poly, qo_proj4_prj_out_poly},
    {"qsc", qo_proj4_prj_inp_qsc, qo_proj4_prj_out_qsc},
    {"qua_aut", qo_proj4_prj_inp_qua_aut, qo_proj4_prj_out_qua_aut},
    {"robin", qo_proj4_prj_inp_robin, qo_proj4_prj_out_robin},
    {"sinu", qo_proj4_prj_inp_sinu, qo_proj4_prj_out_sinu},
    {"somerc", qo_proj4_prj_inp_somerc, qo_proj4_prj_out_somerc},
    {"stere", qo_proj4_prj_inp_stere, qo_proj4_prj_out_stere},
    {"sterea", qo_proj4_prj_inp_sterea, qo_proj4_prj_out_sterea},
    {"tcea", qo_proj4_prj_inp_tcea, qo_proj4_prj_out_tcea},
    {"times", qo_proj4_prj_inp_times, qo_proj4_prj_out_times},
    {"tmerc", qo_proj4_prj_inp_tmerc, qo_proj4_prj_out_tmerc},
    {"tobler_1", qo_proj4_prj_inp_tobler_1, qo_proj4_prj_out_tobler_1},
    {"tobler_2", qo_proj4_prj_inp_tobler_2, qo_proj4_prj_out_tobler_2},
    {"tpeqd", qo_proj4_prj_inp_tpeqd, qo_proj4_prj_out_tpeqd},
    {"ups", qo_proj4_prj_inp_ups, qo_proj4_prj_out_ups},
    {"utm", qo_proj4_prj_inp_utm, qo_proj4_prj_out_utm},
    {"vandg", qo_proj4_prj_inp_vandg, qo_proj4_prj_out_vandg},
    {"wag4", qo_proj4_prj_inp_wag4, qo_proj4_prj_out_wag4},
    {"wag5", qo_proj4_prj_inp_wag5, qo_proj4_prj_out_wag5},
    {"wag7", qo_proj4_prj_inp_wag7, qo_proj4_prj_out_wag7},
    {"wink1", qo_proj4_prj_inp_wink1, qo_proj4_prj_out_wink1},
    {"wink2", qo_proj4_prj_inp_wink2, qo_proj4_prj_out_wink2},
    {"wintri", qo_proj4_prj_inp_wintri, qo_proj4_prj_out_wintri},
    {nullptr, nullptr, nullptr}};

/* Engine projection codes and the PROJ.4 name each is written with; the first row of a code
 * answers. */
const qo_proj4_pid_row pj_pids[] = {
    {"adams_ws2", 43087}, {"adams_wsII", 43087}, {"aitoff", 43043},    {"aea", 43007},
    {"aeqd", 43032},      {"aeqd", 43132},       {"bonne", 43024},     {"cass", 43028},
    {"crast", 43046},     {"qsc", 43055},        {"cea", 43034},       {"comill", 43080},
    {"sterea", 43038},    {"eck1", 43015},       {"eck2", 43014},      {"eck3", 43013},
    {"eck4", 43012},      {"eck4", 43112},       {"eck5", 43011},      {"eck6", 43010},
    {"eck6", 43110},      {"eck_greif", 43073},  {"eqearth", 43085},   {"eqdc", 43027},
    {"eqc", 43002},       {"eqc", 43102},        {"mbtfpq", 43045},    {"gall", 43016},
    {"tmerc", 43005},     {"geos", 43084},       {"gnom", 43047},      {"gnom", 43147},
    {"goode", 43059},     {"igh", 43059},        {"hammer", 43071},    {"somerc", 43037},
    {"omerc", 43037},     {"omerc", 43036},      {"omerc", 43035},     {"omerc", 43025},
    {"omerc", 43054},     {"omerc", 43053},      {"krovak", 43039},    {"labrd", 43063},
    {"laea", 43033},      {"laea", 43133},       {"lcc", 43020},       {"lcc", 43091},
    {"lcc", 43092},       {"loxim", 43023},      {"merc", 43004},      {"merc", 43104},
    {"merc", 43069},      {"merc", 43070},       {"mill", 43003},      {"mill", 43103},
    {"moll", 43009},      {"moll", 43109},       {"natearth", 43077},  {"natearth2", 43078},
    {"nsper", 43049},     {"nzmg", 43040},       {"ortho", 43041},     {"ortho", 43141},
    {"patterson", 43079}, {"peirce_q", 43086},   {"poly", 43021},      {"qua_aut", 43022},
    {"qua_aut", 43072},   {"robin", 43030},      {"sinu", 43008},      {"ups", 43066},
    {"stere", 43026},     {"stere", 43126},      {"stere", 43050},     {"stere", 43051},
    {"tcea", 43082},      {"times", 43048},      {"tobler_1", 43088},  {"tobler_2", 43089},
    {"tmerc", 43006},     {"tpeqd", 43031},      {"utm", 43081},       {"vandg", 43029},
    {"vandg", 43129},     {"wag4", 43074},       {"wag5", 43075},      {"wag7", 43076},
    {"wink1", 43018},     {"wink2", 43019},      {"wintri", 43042},    {nullptr, 0}};

// Each row holds the PROJ.4 name, the semi-major axis in metres, the inverse flattening and the
// engine name, null where the row has none. An inverse flattening of 0 marks the sphere. Row order
// matters to the lookup by value, which takes the first match: NWL9D and WGS66 both hold 6378145
// and 298.25, so those values answer NWL9D. GRS80 also stands before WGS84, with the same axis and
// inverse flattenings only about 0.0000015 apart. The row with a null name ends every scan and
// must stay last.
const qo_proj4_ellipse_row pj_ellipses[] = {
    {"MERIT", 6378137.0, 298.257, nullptr},
    {"SGS85", 6378136.0, 298.257, nullptr},
    {"GRS80", 6378137.0, 298.257222101, "GRS_1980"},
    {"IAU76", 6378140.0, 298.257, "Xian_1980"},
    {"airy", 6377563.396, 299.3249753150345, nullptr},
    {"APL4.9", 6378137.0, 298.25, nullptr},
    {"NWL9D", 6378145.0, 298.25, nullptr},
    {"mod_airy", 6377340.189, 299.3249373654824, "Airy_Modified"},
    {"andrae", 6377104.43, 300.0, nullptr},
    {"aust_SA", 6378160.0, 298.25, nullptr},
    {"GRS67", 6378160.0, 298.247167427, "GRS_1967"},
    {"bessel", 6377397.155, 299.1528128, "Bessel_1841"},
    {"bess_nam", 6377483.865, 299.1528128, "Bessel_Namibia"},
    {"clrk66", 6378206.4, 294.9786982138982, "Clarke_1866"},
    {"clrk80", 6378249.145, 293.4663, "Clarke_1880"},
    {"clrk80ign", 6378249.2, 293.4660212936269, "Clarke_1880_IGN"},
    {"CPM", 6375738.7, 334.29, nullptr},
    {"delmbr", 6376428.0, 311.5, nullptr},
    {"engelis", 6378136.05, 298.2566, nullptr},
    {"evrst30", 6377276.345, 300.8017, "Everest_1830"},
    {"evrst48", 6377304.063, 300.8017, "Everest_1830_Modified"},
    {"evrst56", 6377301.243, 300.8017, "Everest_Definition_1962"},
    {"evrst69", 6377295.664, 300.8017, "Everest_Modified_1969"},
    {"evrstSS", 6377298.556, 300.8017, "Everest_Definition_1967"},
    {"fschr60", 6378166.0, 298.3, "Fischer_1960"},
    {"fschr60m", 6378155.0, 298.3, "Fischer_Modified"},
    {"fschr68", 6378150.0, 298.3, "Fischer_1968"},
    {"helmert", 6378200.0, 298.3, "Helmert_1906"},
    {"hough", 6378270.0, 297.0, "Hough_1960"},
    {"intl", 6378388.0, 297.0, "International_1924"},
    {"krass", 6378245.0, 298.3, "Krasovsky_1940"},
    {"kaula", 6378163.0, 298.24, nullptr},
    {"lerch", 6378139.0, 298.257, nullptr},
    {"mprts", 6397300.0, 191.0, nullptr},
    {"new_intl", 6378157.5, 298.2496153900135, nullptr},
    {"plessis", 6376523.0, 308.64099709583735, "Plessis_1817"},
    {"SEasia", 6378155.0, 298.3000002408657, nullptr},
    {"walbeck", 6376896.0, 302.78000018165636, "Walbeck"},
    {"WGS60", 6378165.0, 298.3, nullptr},
    {"WGS66", 6378145.0, 298.25, "WGS_1966"},
    {"WGS72", 6378135.0, 298.26, "WGS_1972"},
    {"WGS84", 6378137.0, 298.257223563, "WGS_1984"},
    {"sphere", 6370997.0, 0.0, "Sphere"},
    {nullptr, 0, 0, nullptr}};

// Each row holds the PROJ.4 name, the PROJ.4 name of its ellipse, the shift to WGS84 as a
// parameter without its leading '+', and the engine name. The ellipse names are all rows of
// pj_ellipses, so a new datum needs its ellipse there for qo_proj4_tbl_lookup_ellipse to find it.
// A towgs84 list has three values (translations in metres) or seven (rotations in arc seconds and
// a scale difference in parts per million added); NAD27 names a grid file instead.
const qo_proj4_datum_row pj_datums[] = {
    {"WGS84", "WGS84", "towgs84=0,0,0", "D_WGS_1984"},
    {"GGRS87", "GRS80", "towgs84=-199.87,74.79,246.62", "D_GGRS_1987"},
    {"NAD83", "GRS80", "towgs84=0,0,0", "D_North_American_1983"},
    {"NAD27", "clrk66", "nadgrids=@ntv2_0.gsb", "D_North_American_1927"},
    {"potsdam", "bessel", "towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7", "D_Potsdam_1983"},
    {"carthage", "clrk80ign", "towgs84=-263.0,6.0,431.0", "D_Carthage"},
    {"hermannskogel", "bessel", "towgs84=577.326,90.129,463.919,5.137,1.474,5.297,2.4232",
     "D_MGI_1901"},
    {"ire65", "mod_airy", "towgs84=482.530,-130.596,564.557,-1.042,-0.214,-0.631,8.15", "D_TM65"},
    {"nzgd49", "intl", "towgs84=59.47,-5.04,187.44,0.47,-0.1,1.024,-4.5993", "D_New_Zealand_1949"},
    {"OSGB36", "airy", "towgs84=446.448,-125.157,542.060,0.1502,0.2470,0.8421,-20.4894",
     "D_OSGB_1936"},
    {nullptr, nullptr, nullptr, nullptr}};

// The factor is the number of metres in one unit, so related rows must agree: a chain is 66 feet,
// 66 * 0.3048 = 20.1168, and a link is a hundredth of that, 0.201168. The US survey units differ
// from the international ones only from about the sixth digit (0.3048006 against 0.3048 for the
// foot), so their factors need their full length to stay distinct. The last unit, ind-ch, has no
// engine name and is found by PROJ.4 name or by factor only.
const qo_proj4_linunit_row pj_linunits[] = {
    {"km", 1000.0, "Kilometer"},
    {"m", 1.0, "Meter"},
    {"dm", 0.1, "Decimeter"},
    {"cm", 0.01, "Centimeter"},
    {"mm", 0.001, "Millimeter"},
    {"kmi", 1852.0, "Nautical_Mile"},
    {"in", 0.0254, "Inch"},
    {"ft", 0.3048, "Foot"},
    {"yd", 0.9144, "Yard"},
    {"mi", 1609.344, "Statute_Mile"},
    {"fath", 1.8288, "Fathom"},
    {"ch", 20.1168, "Chain"},
    {"link", 0.201168, "Link"},
    {"us-in", 0.025400050800101603, "Inch_US"},
    {"us-ft", 0.304800609601219, "Foot_US"},
    {"us-yd", 0.914401828803658, "Yard_US"},
    {"us-ch", 20.11684023368047, "Chain_US"},
    {"us-mi", 1609.347218694437, "Mile_US"},
    {"ind-yd", 0.91439523, "Yard_Indian_1937"},
    {"ind-ft", 0.30479841, "Foot_Indian_1937"},
    {"ind-ch", 20.11669506, nullptr},
    {nullptr, 0, nullptr}};

// Longitudes are decimal degrees from Greenwich, east positive: Paris at 2d20'14.025" is 2 + 20/60
// + 14.025/3600 = 2.337229..., and Ferro, to the west, is negative. These rows carry no engine
// name, unlike the ellipses, datums and units.
const qo_proj4_primem_row pj_primems[] = {
    {"greenwich", 0.0},
    {"lisbon", -9.131906111111112},
    {"paris", 2.337229166666667},
    {"bogota", -74.08091666666667},
    {"madrid", -3.687938888888889},
    {"rome", 12.452333333333332},
    {"bern", 7.439583333333333},
    {"jakarta", 106.80771944444444},
    {"ferro", -17.666666666666668},
    {"brussels", 4.3679749999999995},
    {"stockholm", 18.05827777777778},
    {"athens", 23.716337499999998},
    {"oslo", 10.722916666666666},
    {nullptr, 0}};

namespace {

// Null equals nothing, not even another null. The engine name column relies on this, since several
// ellipses and one unit leave it null.
bool same(const char *a, const char *b) {
  return a != nullptr && b != nullptr && qo_strcmp_ci(a, b) == 0;
}

// First row whose PROJ.4 name, or else engine name, equals the name (case ignored).
template <class Row>
const Row *by_name(const Row *rows, const char *name) {
  // The result would be null without this test too, as same() refuses a null name on every row; it
  // only spares the scan.
  if (name == nullptr) return nullptr;
  // Both names of a row are tried before the next row, so an earlier row's engine name wins over a
  // later row's PROJ.4 name. "Krasovsky_1940" fails against "krass" and then matches that same
  // row's engine name. The loop has no length to go by and stops only at the row with a null name,
  // so a table passed here must end with one.
  for (const Row *r = rows; r->name != nullptr; ++r)
    if (same(r->name, name) || same(r->engine, name)) return r;
  return nullptr;
}

}  // namespace

// Matches the whole PROJ.4 name, letter case ignored: "UTM" finds the utm row, while "eck" finds
// none of the eck rows. The result points into the constant table, so the caller must not free it;
// null means an unknown or null name. The row gives both converters of the projection.
const qo_proj4_projection_row *qo_proj4_tbl_lookup_projection(const char *name) {
  if (name == nullptr) return nullptr;
  for (const qo_proj4_projection_row *r = pj_projections; r->name != nullptr; ++r)
    if (same(r->name, name)) return r;
  return nullptr;
}

// Goes from an engine code to the name it is written with; that name can then be given to
// qo_proj4_tbl_lookup_projection for the writer, as each name in pj_pids also has a row in
// pj_projections. Where codes repeat, order decides: 43059 answers goode and not igh, and 43037
// answers somerc and not omerc. Code 0 gives null, because the loop stops at the end row before
// comparing its 0.
const qo_proj4_pid_row *qo_proj4_tbl_lookup_pid(int32_t code) {
  for (const qo_proj4_pid_row *r = pj_pids; r->name != nullptr; ++r)
    if (r->code == code) return r;
  return nullptr;
}

// Accepts either naming, so "clrk66" and "Clarke_1866" reach the same row. For a row without an
// engine name, such as MERIT, only the PROJ.4 name works.
const qo_proj4_ellipse_row *qo_proj4_tbl_lookup_ellipse(const char *name) {
  return by_name(pj_ellipses, name);
}

// The engine name must include its "D_" prefix: "D_WGS_1984" and "WGS84" both find the first row,
// while "WGS_1984" finds nothing here, being the engine name of an ellipse.
const qo_proj4_datum_row *qo_proj4_tbl_lookup_datum(const char *name) {
  return by_name(pj_datums, name);
}

// "Foot_US" and "us-ft" give the same row. Names are compared whole, so "Foot" answers ft and
// never one of the longer foot names.
const qo_proj4_linunit_row *qo_proj4_tbl_lookup_linunit(const char *name) {
  return by_name(pj_linunits, name);
}

// Has its own loop because by_name also reads an engine name, a member the prime meridian rows are
// not given.
const qo_proj4_primem_row *qo_proj4_tbl_lookup_primem(const char *name) {
  if (name == nullptr) return nullptr;
  for (const qo_proj4_primem_row *r = pj_primems; r->name != nullptr; ++r)
    if (same(r->name, name)) return r;
  return nullptr;
}

// Both values must match in one row, since the axis alone is not enough: 6378137 belongs to MERIT,
// GRS80, APL4.9 and WGS84. How close counts as equal is left to qo_eq, and the first row it
// accepts is returned. A sphere has to be asked for with an inverse flattening of 0, and then only
// the axis 6370997 matches.
const qo_proj4_ellipse_row *qo_proj4_tbl_lookup_ellipse_val(double axis, double inv_flattening) {
  for (const qo_proj4_ellipse_row *r = pj_ellipses; r->name != nullptr; ++r)
    if (qo_eq(r->axis, axis) && qo_eq(r->inv_flattening, inv_flattening)) return r;
  return nullptr;
}

// The factor is in metres per unit, so 1609.344 answers mi. A factor of 0 gives null, as the end
// row holding 0 is never compared.
const qo_proj4_linunit_row *qo_proj4_tbl_lookup_linunit_val(double factor) {
  for (const qo_proj4_linunit_row *r = pj_linunits; r->name != nullptr; ++r)
    if (qo_eq(r->factor, factor)) return r;
  return nullptr;
}

// The longitude is in degrees; 0 answers greenwich from the first row, not the end row that also
// holds 0. Null means that the meridian has no PROJ.4 name here, so the caller has to handle it by
// its number.
const qo_proj4_primem_row *qo_proj4_tbl_lookup_primem_val(double longitude) {
  for (const qo_proj4_primem_row *r = pj_primems; r->name != nullptr; ++r)
    if (qo_eq(r->longitude, longitude)) return r;
  return nullptr;
}
