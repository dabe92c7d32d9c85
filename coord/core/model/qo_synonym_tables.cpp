/* The built-in synonym tables, one per object type, compiled into the engine.
 * Rows are sorted by synonym and then by authority under the engine's separator-blind name
 * comparison, which the reading lookup's binary search relies on; fuller data keeps that order. */
#include "coord/core/model/qo_synonym.h"

namespace {

// geogcs (0x1): 21 rows.
constexpr qo_synonym_entry qo_obj_geogcs_synonym_list[] = {
    {"AGD66", "Australian_1966", "EPSG", 0},
    {"AGD66", "Australian_1966", "Oracle", 0},
    {"AGD66", "Australian_1966", "PostGIS", 0},
    {"AGD66", "Australian_1966", "SpatiaLite", 0},
    {"AGD66", "Australian_1966", "SQLserver", 0},
    {"AGD66", "Australian_1966", "Teradata", 0},
    {"GCS_K0_1949", "GCS_Kerguelen_Island_1949", nullptr, 1},
    {"GCS_Reunion", "GCS_Reunion_1947", nullptr, 1},
    {"ITRF92 (3D)", "ITRF_1992_3D", "EPSG", 0},
    {"NAD83", "North_American_1983", "EPSG", 0},
    {"NAD83", "North_American_1983", "Oracle", 0},
    {"NAD83", "North_American_1983", "PostGIS", 0},
    {"NAD83", "North_American_1983", "SpatiaLite", 0},
    {"NAD83", "North_American_1983", "SQLserver", 0},
    {"NAD83", "North_American_1983", "Teradata", 0},
    {"WGS 84", "WGS_1984", "EPSG", 0},
    {"WGS 84", "WGS_1984", "Oracle", 0},
    {"WGS 84", "WGS_1984", "PostGIS", 0},
    {"WGS 84", "WGS_1984", "SpatiaLite", 0},
    {"WGS 84", "WGS_1984", "SQLserver", 0},
    {"WGS 84", "WGS_1984", "Teradata", 0},
    {nullptr, nullptr, nullptr, 0},
};
// The count of 21 leaves out the closing row of nulls: six rows each for AGD66, NAD83 and WGS 84
// make 18, and three single rows complete it. The number is written by hand, so it must change
// with every row added or removed. Too low, and a search bounded by it misses the last rows; too
// high, and the search can reach the null row and compare absent names.
constexpr qo_synonym_set qo_obj_geogcs_synonym_tbl = {qo_obj_geogcs_synonym_list, 21};

// projcs (0x2): 13 rows.
constexpr qo_synonym_entry qo_obj_projcs_synonym_list[] = {
    {"Accra / Ghana National Grid", "Accra_Ghana_Grid", "EPSG", 0},
    {"Accra / Ghana National Grid", "Accra_Ghana_Grid", "Oracle", 0},
    {"Accra / Ghana National Grid", "Accra_Ghana_Grid", "PostGIS", 0},
    {"Accra / Ghana National Grid", "Accra_Ghana_Grid", "SpatiaLite", 0},
    {"Accra / Ghana National Grid", "Accra_Ghana_Grid", "Teradata", 0},
    {"Alaska_Albers_Equal_Area_Conic", "NAD_1983_Alaska_Albers", nullptr, 0},
    {"Irish_National_Grid", "TM65_Irish_Grid", nullptr, 1},
    {"NAD_1927_StatePlane_Vermont_FIPS_3400", "NAD_1927_StatePlane_Vermont_FIPS_4400", nullptr, 1},
    {"NAD83(HARN) / Illinois West", "NAD_1983_HARN_StatePlane_Illinois_West_FIPS_1202", "EPSG", 0},
    {"NAD83(HARN) / Illinois West", "NAD_1983_HARN_StatePlane_Illinois_West_FIPS_1202", "Oracle",
     0},
    {"NAD83(HARN) / Illinois West", "NAD_1983_HARN_StatePlane_Illinois_West_FIPS_1202", "PostGIS",
     0},
    {"NAD83(HARN) / Illinois West", "NAD_1983_HARN_StatePlane_Illinois_West_FIPS_1202",
     "SpatiaLite", 0},
    {"NAD83(HARN) / Illinois West", "NAD_1983_HARN_StatePlane_Illinois_West_FIPS_1202", "Teradata",
     0},
    {nullptr, nullptr, nullptr, 0},
};
// NAD_1927_StatePlane_Vermont_FIPS_3400 stands before NAD83(HARN) because the order ignores the
// underscore: "nad1927" is compared with "nad83", and 1 comes before 8. In plain byte order the
// underscore comes after the digits and these rows would change places, so sorting this list with
// an ordinary byte comparison would break the binary search.
constexpr qo_synonym_set qo_obj_projcs_synonym_tbl = {qo_obj_projcs_synonym_list, 13};

// geoxyzcs (0x4): 0 rows.
constexpr qo_synonym_entry qo_obj_geoxyzcs_synonym_list[] = {
    {nullptr, nullptr, nullptr, 0},
};
// C++ has no arrays of zero length, so an empty table still holds its closing row. That keeps the
// list pointer non-null: a loop bounded by the count does nothing, and one that runs until a null
// synonym stops at once.
constexpr qo_synonym_set qo_obj_geoxyzcs_synonym_tbl = {qo_obj_geoxyzcs_synonym_list, 0};

// vertcs (0x8): 4 rows.
constexpr qo_synonym_entry qo_obj_vertcs_synonym_list[] = {
    {"AHD height", "AHD", "EPSG", 0},
    {"Baltic 1977 depth", "Baltic_depth", "EPSG", 0},
    {"NAVD88_height_Ft_US", "NAVD88_height_(ftUS)", nullptr, 0},
    {"NVN99", "SVS2000", nullptr, 1},
    {nullptr, nullptr, nullptr, 0},
};
// The flag decides whether the spelling survives reading. "AHD height" becomes AHD with flag 0, so
// the spelling as read is kept as the original name. "NVN99" becomes SVS2000 with flag 1, so
// nothing is kept and the object carries the canonical name alone.
constexpr qo_synonym_set qo_obj_vertcs_synonym_tbl = {qo_obj_vertcs_synonym_list, 4};

// hvcoordsys (0x10): 1 rows.
constexpr qo_synonym_entry qo_obj_hvcoordsys_synonym_list[] = {
    {"Amersfoort / RD New + NAP height", "HVC_Amersfoort_RD_New_and_NAP_Height", "EPSG", 0},
    {nullptr, nullptr, nullptr, 0},
};
// A compound name is matched as one whole string. Its halves are no help, since neither
// "Amersfoort / RD New" nor "NAP height" has a row in the projected or vertical table, so each
// compound spelling needs a row of its own here.
constexpr qo_synonym_set qo_obj_hvcoordsys_synonym_tbl = {qo_obj_hvcoordsys_synonym_list, 1};

// datum (0x20): 4 rows.
constexpr qo_synonym_entry qo_obj_datum_synonym_list[] = {
    {"Abidjan 1987 (EPSG ID 6143)", "Abidjan_1987", "Oracle", 0},
    {"D_K0_1949", "D_Kerguelen_Island_1949", nullptr, 1},
    {"Japanese Geodetic Datum 2000", "JGD_2000", "SQLserver", 0},
    {"World Geodetic System 1984 ensemble", "WGS_1984", "EPSG", 0},
    {nullptr, nullptr, nullptr, 0},
};
// WGS_1984 is a canonical name both here and in the geogcs table, but the EPSG spellings differ:
// "World Geodetic System 1984 ensemble" for the datum, "WGS 84" for the coordinate system. A
// canonical name therefore identifies a row only together with its object type.
constexpr qo_synonym_set qo_obj_datum_synonym_tbl = {qo_obj_datum_synonym_list, 4};

// vdatum (0x40): 32 rows.
constexpr qo_synonym_entry qo_obj_vdatum_synonym_list[] = {
    {"Auckland 1946", "Auckland", "EPSG", 0},
    {"Baltic 1977", "Baltic_Sea", "EPSG", 0},
    {"Belfast Lough", "Belfast", "EPSG", 0},
    {"Bluff 1955", "Bluff", "EPSG", 0},
    {"Canadian Geodetic Vertical Datum of 2013 (CGG2013)",
     "Canadian_Geodetic_Vertical_Datum_of_2013", "EPSG", 0},
    {"Deutsches Haupthoehennetz 1985", "Deutches_Haupthoehennetz_1985", "EPSG", 0},
    {"Deutsches Haupthoehennetz 1992", "Deutches_Haupthoehennetz_1992", "EPSG", 0},
    {"Dunedin 1958", "Dunedin", "EPSG", 0},
    {"Gisborne 1926", "Gisborne", "EPSG", 0},
    {"Guadeloupe 1988", "IGN_1988", "EPSG", 0},
    {"Instantaneous Water Level", "Sea_Level", "EPSG", 0},
    {"Japanese_Standard_Levelling_Datum_1949", "Japanese_Standard_Levelling_Datum_1969", nullptr,
     1},
    {"Lyttelton 1937", "Lyttelton", "EPSG", 0},
    {"Lyttleton", "Lyttelton", nullptr, 1},
    {"Martinique 1987", "IGN_1987", "EPSG", 0},
    {"Moturiki 1953", "Moturiki", "EPSG", 0},
    {"Napier 1962", "Napier", "EPSG", 0},
    {"National_Vertical_Network_1999", "Slovenian_Vertical_System_2000", nullptr, 1},
    {"National Vertical Network 1999", "Slovenian_Vertical_System_2000", nullptr, 1},
    {"Nelson 1955", "Nelson", "EPSG", 0},
    {"One Tree Point 1964", "One_Tree_Point", "EPSG", 0},
    {"Ostend", "Oostende", "EPSG", 0},
    {"PNG08", "Papua_New_Guinea_2008", "EPSG", 0},
    {"Reunion 1989", "IGN_1989", "EPSG", 0},
    {"St. Helena Tritan Vertical Datum 2011", "St_Helena_Tritan_Vertical_Datum_2011", "EPSG", 0},
    {"St. Helena Vertical Datum 2015", "St_Helena_Vertical_Datum_2015", "EPSG", 0},
    {"Staatlichen Nivellementnetzes 1976", "SNN76", "EPSG", 0},
    {"Stewart Island 1977", "Stewart_Island", "EPSG", 0},
    {"Taranaki 1970", "Taranaki", "EPSG", 0},
    {"Tararu 1952", "Tararu", "EPSG", 0},
    {"Waitangi (Chatham Island) 1959", "Chatham_Island", "EPSG", 0},
    {"Wellington 1953", "Wellington", "EPSG", 0},
    {nullptr, nullptr, nullptr, 0},
};
// The two rows for the 1999 national vertical network differ only in separators, so they compare
// as equal. They carry the same canonical name, authority and flag, and must stay alike, because a
// binary search may stop at either one. The St. Helena rows are in the right place only while the
// comparison counts the dot: "st." sorts before "sta", but with the dot skipped "sth" would belong
// after "Staatlichen".
constexpr qo_synonym_set qo_obj_vdatum_synonym_tbl = {qo_obj_vdatum_synonym_list, 32};

// geogtran (0x80): 4 rows.
constexpr qo_synonym_entry qo_obj_geogtran_synonym_list[] = {
    {"Abidjan 1987 to WGS 84 (1)", "Abidjan_1987_To_WGS_1984", "EPSG", 0},
    {"Accra to WGS 84 (3)", "Accra_To_WGS_1984_3", "EPSG", 0},
    {"Amersfoort_To_ETRF_1989", "Amersfoort_To_ETRS_1989", nullptr, 1},
    {"S-JTSK_To_WGS_1984_3", "S_JTSK_To_WGS_1984_NGA", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// The number in brackets can't be turned into a suffix by rule: "Accra to WGS 84 (3)" gives
// Accra_To_WGS_1984_3, while "Abidjan 1987 to WGS 84 (1)" gives a name with no number at all. Each
// transformation therefore needs its pair written out in full.
constexpr qo_synonym_set qo_obj_geogtran_synonym_tbl = {qo_obj_geogtran_synonym_list, 4};

// linunit (0x100): 59 rows.
constexpr qo_synonym_entry qo_obj_linunit_synonym_list[] = {
    {"British chain (Benoit 1895 A)", "Chain_Benoit_1895_A", nullptr, 0},
    {"British chain (Benoit 1895 B)", "Chain_Benoit_1895_B", nullptr, 0},
    {"British chain (Sears 1922)", "Chain_Sears", nullptr, 0},
    {"British chain (Sears 1922 truncated)", "Chain_Sears_1922_Truncated", nullptr, 0},
    {"British foot (1865)", "Foot_1865", nullptr, 0},
    {"British foot (1936)", "Foot_British_1936", nullptr, 0},
    {"British foot (Benoit 1895 A)", "Foot_Benoit_1895_A", nullptr, 0},
    {"British foot (Benoit 1895 B)", "Foot_Benoit_1895_B", nullptr, 0},
    {"British foot (Sears 1922)", "Foot_Sears", nullptr, 0},
    {"British foot (Sears 1922 truncated)", "Foot_Sears_1922_Truncated", nullptr, 0},
    {"British link (Benoit 1895 A)", "Link_Benoit_1895_A", nullptr, 0},
    {"British link (Benoit 1895 B)", "Link_Benoit_1895_B", nullptr, 0},
    {"British link (Sears 1922)", "Link_Sears", nullptr, 0},
    {"British link (Sears 1922 truncated)", "Link_Sears_1922_Truncated", nullptr, 0},
    {"British yard (Benoit 1895 A)", "Yard_Benoit_1895_A", nullptr, 0},
    {"British yard (Benoit 1895 B)", "Yard_Benoit_1895_B", nullptr, 0},
    {"British yard (Sears 1922)", "Yard_Sears", nullptr, 0},
    {"British yard (Sears 1922 truncated)", "Yard_Sears_1922_Truncated", nullptr, 0},
    {"Centimeters", "Centimeter", nullptr, 0},
    {"Centimetre", "Centimeter", nullptr, 0},
    {"Centimetres", "Centimeter", nullptr, 0},
    {"Chain (Benoit)", "Chain_Benoit_1895_B", nullptr, 0},
    {"Clarke's chain", "Chain_Clarke", nullptr, 0},
    {"Clarke's foot", "Foot_Clarke", nullptr, 0},
    {"Clarke's link", "Link_Clarke", nullptr, 0},
    {"Clarke's yard", "Yard_Clarke", nullptr, 0},
    {"Feet", "Foot", nullptr, 0},
    {"Feet_Intl", "Foot", nullptr, 0},
    {"Feet_US", "Foot_US", nullptr, 0},
    {"Foot (International)", "Foot", nullptr, 0},
    {"Foot_Intl", "Foot", nullptr, 0},
    {"German legal metre", "Meter_German", nullptr, 0},
    {"Gold Coast foot", "Foot_Gold_Coast", nullptr, 0},
    {"Indian Foot", "Foot_Indian", nullptr, 0},
    {"Indian foot (1937)", "Foot_Indian_1937", nullptr, 0},
    {"Indian foot (1962)", "Foot_Indian_1962", nullptr, 0},
    {"Indian foot (1975)", "Foot_Indian_1975", nullptr, 0},
    {"Indian yard", "Yard_Indian", nullptr, 0},
    {"Indian yard (1937)", "Yard_Indian_1937", nullptr, 0},
    {"Indian yard (1962)", "Yard_Indian_1962", nullptr, 0},
    {"Indian yard (1975)", "Yard_Indian_1975", nullptr, 0},
    {"Kilometers", "Kilometer", nullptr, 0},
    {"Kilometre", "Kilometer", nullptr, 0},
    {"Kilometres", "Kilometer", nullptr, 0},
    {"km", "Kilometer", nullptr, 0},
    {"Link (Benoit)", "Link_Benoit_1895_B", nullptr, 0},
    {"Meters", "Meter", nullptr, 0},
    {"Metre", "Meter", nullptr, 0},
    {"Metres", "Meter", nullptr, 0},
    {"Mile", "Statute_Mile", nullptr, 0},
    {"Millimeters", "Millimeter", nullptr, 0},
    {"Millimetre", "Millimeter", nullptr, 0},
    {"Millimetres", "Millimeter", nullptr, 0},
    {"U.S. Foot", "Foot_US", nullptr, 0},
    {"US Foot", "Foot_US", nullptr, 0},
    {"US survey chain", "Chain_US", nullptr, 0},
    {"US survey foot", "Foot_US", nullptr, 0},
    {"US survey link", "Link_US", nullptr, 0},
    {"US survey mile", "Mile_US", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// Several spellings share one canonical name: "Kilometers", "Kilometre", "Kilometres" and "km" all
// stand for Kilometer. The canonical column is also out of order, with Yard_Sears_1922_Truncated
// followed by Centimeter, so only a search by synonym can use bisection on this list; one by
// canonical name can't rely on the row order.
constexpr qo_synonym_set qo_obj_linunit_synonym_tbl = {qo_obj_linunit_synonym_list, 59};

// angunit (0x200): 11 rows.
constexpr qo_synonym_entry qo_obj_angunit_synonym_list[] = {
    {"centesimal minute", "Minute_Centesimal", nullptr, 0},
    {"centesimal second", "Second_Centesimal", nullptr, 0},
    {"Decimal_Degree", "Degree", nullptr, 0},
    {"Decimal_Degrees", "Degree", nullptr, 0},
    {"Degrees", "Degree", nullptr, 0},
    {"Grads", "Grad", nullptr, 0},
    {"Minute", "Arcminute", nullptr, 0},
    {"Minutes", "Arcminute", nullptr, 0},
    {"Radians", "Radian", nullptr, 0},
    {"Second", "Arcsecond", nullptr, 0},
    {"Seconds", "Arcsecond", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// The lower-case "centesimal" rows come first because the order ignores case; by byte value they
// would follow "Seconds". A bare "Minute" or "Second" is read as the arc unit, Arcminute or
// Arcsecond, and the centesimal units are reached only through their full spelling.
constexpr qo_synonym_set qo_obj_angunit_synonym_tbl = {qo_obj_angunit_synonym_list, 11};

// primem (0x400): 1 rows.
constexpr qo_synonym_entry qo_obj_primem_synonym_list[] = {
    {"Greenwich (degree)", "Greenwich", "Oracle", 0},
    {nullptr, nullptr, nullptr, 0},
};
// The one row belongs to Oracle, so a lookup limited to rows without authority ("!") has nothing
// to match here, while "*" accepts it. Plain "Greenwich" needs no row, as it is already the
// canonical name.
constexpr qo_synonym_set qo_obj_primem_synonym_tbl = {qo_obj_primem_synonym_list, 1};

// spheroid (0x800): 6 rows.
constexpr qo_synonym_entry qo_obj_spheroid_synonym_list[] = {
    {"Airy Modified 1849", "Airy_Modified", "EPSG", 0},
    {"Airy Modified 1849", "Airy_Modified", "PostGIS", 0},
    {"Airy Modified 1849", "Airy_Modified", "SpatiaLite", 0},
    {"Airy Modified 1849", "Airy_Modified", "SQLserver", 0},
    {"Airy Modified 1849", "Airy_Modified", "Teradata", 0},
    {"Airy Modified 1849 (EPSG ID 7002)", "Airy_Modified", "Oracle", 0},
    {nullptr, nullptr, nullptr, 0},
};
// Oracle's spelling carries the EPSG number in the name itself, so it is a different synonym and
// sorts after the five rows of the shorter name it begins with. Among those five, SpatiaLite
// precedes SQLserver because case is ignored and p comes before q; by byte value the capital Q
// would come first.
constexpr qo_synonym_set qo_obj_spheroid_synonym_tbl = {qo_obj_spheroid_synonym_list, 6};

// method (0x1000): 0 rows.
constexpr qo_synonym_entry qo_obj_method_synonym_list[] = {
    {nullptr, nullptr, nullptr, 0},
};
// Projection names have a type and table of their own (0x4000), so they don't belong here. The
// first real row added must go before the null row and raise the count to 1.
constexpr qo_synonym_set qo_obj_method_synonym_tbl = {qo_obj_method_synonym_list, 0};

// htmethod (0x2000): 0 rows.
constexpr qo_synonym_entry qo_obj_htmethod_synonym_list[] = {
    {nullptr, nullptr, nullptr, 0},
};
// The contents match the method set, but this is a separate object, so rows added for one of the
// two types never show up under the other.
constexpr qo_synonym_set qo_obj_htmethod_synonym_tbl = {qo_obj_htmethod_synonym_list, 0};

// projection (0x4000): 42 rows.
constexpr qo_synonym_entry qo_obj_projection_synonym_list[] = {
    {"Albers_Conical_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Conic_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Equal_Area", "Albers", nullptr, 0},
    {"Albers_Equal_Area_Conic", "Albers", nullptr, 0},
    {"American Polyconic", "Polyconic", nullptr, 0},
    {"Cassini-Soldner", "Cassini", nullptr, 0},
    {"Columbia Urban", "IGAC_Plano_Cartesiano", nullptr, 0},
    {"Equidistant Cylindrical (Spherical)", "Equidistant_Cylindrical_Auxiliary_Sphere", nullptr, 0},
    {"Equirectangular", "Plate_Carree", nullptr, 0},
    {"Gall", "Gall_Stereographic", nullptr, 0},
    {"Guam Projection", "Polyconic", nullptr, 0},
    {"Hotine_Oblique_Mercator", "Hotine_Oblique_Mercator_Azimuth_Natural_Origin", nullptr, 0},
    {"Hotine Oblique Mercator (variant A)", "Hotine_Oblique_Mercator_Azimuth_Natural_Origin",
     nullptr, 0},
    {"Hotine Oblique Mercator (variant B)", "Hotine_Oblique_Mercator_Azimuth_Center", nullptr, 0},
    {"Krovak (EPSG OP 19952)", "Krovak", "Oracle", 0},
    {"Krovak (North Orientated)", "Krovak", nullptr, 0},
    {"Krovak Oblique Conic Conformal", "Krovak", nullptr, 0},
    {"Laborde Grid (EPSG OP 19911)", "Laborde_Oblique_Mercator", "Oracle", 0},
    {"Laborde Madagascar", "Laborde_Oblique_Mercator", nullptr, 0},
    {"Lambert Azimuthal Equal Area (Spherical)", "Lambert_Azimuthal_Equal_Area_Auxiliary_Sphere",
     nullptr, 0},
    {"Lambert Conic Conformal (1SP)", "Lambert_Conformal_Conic_1SP", nullptr, 0},
    {"Lambert Conic Conformal (2SP)", "Lambert_Conformal_Conic_2SP", nullptr, 0},
    {"Mercator_1SP", "Mercator_Auxiliary_Sphere", "EPSG", 0},
    {"Mercator_1SP", "Mercator", "PostGIS", 0},
    {"Mercator_1SP", "Mercator", "SpatiaLite", 0},
    {"Mercator_1SP", "Mercator", "Teradata", 0},
    {"Mercator_2SP", "Mercator", nullptr, 0},
    {"Mercator_Auxiliary_Sphere", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Mercator_Variant_B", "Mercator", nullptr, 0},
    {"New Zealand Map Grid (EPSG OP 19917)", "New_Zealand_Map_Grid", "Oracle", 0},
    {"Oblique Mercator", "Hotine_Oblique_Mercator_Azimuth_Center", nullptr, 0},
    {"Oblique Stereographic", "Double_Stereographic", nullptr, 0},
    {"Plate Carree (EPSG OP 19968)", "Plate_Carree", "Oracle", 0},
    {"Popular Visualisation Mercator", "Mercator", "Oracle", 0},
    {"Popular Visualisation Pseudo Mercator", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Popular Visualization Pseudo Mercator", "Mercator_Auxiliary_Sphere", nullptr, 0},
    {"Rectified Skew Orthomorphic Borneo Grid (chains) (EPSG OP 19956)",
     "Rectified_Skew_Orthomorphic_Natural_Origin", "Oracle", 0},
    {"Rectified Skew Orthomorphic Borneo Grid (feet) (EPSG OP 19957)",
     "Rectified_Skew_Orthomorphic_Natural_Origin", "Oracle", 0},
    {"Rectified Skew Orthomorphic Borneo Grid (metres) (EPSG OP 19958)",
     "Rectified_Skew_Orthomorphic_Natural_Origin", "Oracle", 0},
    {"Rectified Skew Orthomorphic Malaya Grid (EPSG OP 19935)",
     "Rectified_Skew_Orthomorphic_Natural_Origin", "Oracle", 0},
    {"Winkel III", "Winkel_Tripel", nullptr, 0},
    {"World Mercator", "Mercator", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// The authority can change the answer, not just the spelling. "Mercator_1SP" gives
// Mercator_Auxiliary_Sphere for EPSG but Mercator for PostGIS, SpatiaLite and Teradata, so these
// four rows can't be merged into one without authority. Names here also come closest to the size
// of the lookup buffers: the Borneo Grid (metres) spelling has 64 characters, 65 with its
// terminator, out of the 80 available. A longer row has to stay within 79 characters.
constexpr qo_synonym_set qo_obj_projection_synonym_tbl = {qo_obj_projection_synonym_list, 42};

// parameter (0x8000): 30 rows.
constexpr qo_synonym_entry qo_obj_parameter_synonym_list[] = {
    {"Angle from Rectified to Skew Grid", "XY_Plane_Rotation", nullptr, 0},
    {"Azimuth of initial line", "Azimuth", nullptr, 0},
    {"Co-latitude of cone axis", "Azimuth", nullptr, 0},
    {"Easting at false origin", "False_Easting", nullptr, 0},
    {"Easting at projection centre", "False_Easting", nullptr, 0},
    {"Inclination in latitude", "Inclination_North", nullptr, 0},
    {"Inclination in longitude", "Inclination_East", nullptr, 0},
    {"Latitude of 1st standard parallel", "Standard_Parallel_1", nullptr, 0},
    {"Latitude of 2nd standard parallel", "Standard_Parallel_2", nullptr, 0},
    {"Latitude of false origin", "Latitude_Of_Origin", nullptr, 0},
    {"Latitude of natural origin", "Latitude_Of_Origin", nullptr, 0},
    {"Latitude of projection centre", "Latitude_Of_Center", nullptr, 0},
    {"Latitude of pseudo standard parallel", "Pseudo_Standard_Parallel_1", nullptr, 0},
    {"Latitude of standard parallel", "Standard_Parallel_1", nullptr, 0},
    {"Longitude of false origin", "Longitude_Of_Origin", nullptr, 0},
    {"Longitude of natural origin", "Longitude_Of_Origin", nullptr, 0},
    {"Longitude of projection centre", "Longitude_Of_Center", nullptr, 0},
    {"Northing at false origin", "False_Northing", nullptr, 0},
    {"Northing at projection centre", "False_Northing", nullptr, 0},
    {"Ordinate 1 of evaluation point", "X_Coordinate_Of_Rotation_Origin", nullptr, 0},
    {"Ordinate 2 of evaluation point", "Y_Coordinate_Of_Rotation_Origin", nullptr, 0},
    {"Ordinate 3 of evaluation point", "Z_Coordinate_Of_Rotation_Origin", nullptr, 0},
    {"Projection plane origin height", "Height", nullptr, 0},
    {"rectified_grid_angle", "XY_Plane_Rotation", nullptr, 0},
    {"Scale factor at natural origin", "Scale_Factor", nullptr, 0},
    {"Scale factor on initial line", "Scale_Factor", nullptr, 0},
    {"Scale factor on pseudo standard parallel", "Scale_Factor", nullptr, 0},
    {"Spherical latitude of origin", "Latitude_Of_Origin", nullptr, 0},
    {"Spherical longitude of origin", "Longitude_Of_Origin", nullptr, 0},
    {"Standard Parallel", "Standard_Parallel_1", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// Reading merges distinctions: the latitudes of false origin, of natural origin and the spherical
// latitude of origin all become Latitude_Of_Origin, and both "Azimuth of initial line" and
// "Co-latitude of cone axis" become Azimuth. The canonical name alone can't tell them apart
// afterwards. Flag 0 on each row keeps the spelling as read, which is what still records the
// difference.
constexpr qo_synonym_set qo_obj_parameter_synonym_tbl = {qo_obj_parameter_synonym_list, 30};

// verttran (0x80000): 3 rows.
constexpr qo_synonym_entry qo_obj_verttran_synonym_list[] = {
    {"Baltic 1977 height to EVRF2007 height (2)", "Baltic_Height_To_EVRF_2007_Height_2", "EPSG", 0},
    {"NZVD2009_To_Lyttleton_1", "NZVD2009_To_Lyttelton_1", nullptr, 0},
    {"WGS 84 to EGM96 height (1)", "WGS_1984_To_EGM_1996_Geoid_1", "EPSG", 0},
    {nullptr, nullptr, nullptr, 0},
};
// The type bit 0x80000 has one zero more than the 0x8000 of the parameter table above, and mixing
// them up selects the wrong table. The "Lyttleton" spelling has flag 0 here and is kept as
// original name, whereas the vertical datum row for the same spelling has flag 1 and drops it.
constexpr qo_synonym_set qo_obj_verttran_synonym_tbl = {qo_obj_verttran_synonym_list, 3};

// vtmethod (0x100000): 7 rows.
constexpr qo_synonym_entry qo_obj_vtmethod_synonym_list[] = {
    {"EGM08_bl", "EGM08_Bilinear", nullptr, 0},
    {"EGM08_ns", "EGM08_Natural_Spline", nullptr, 0},
    {"EGM84_Bilinear", "EGM84", nullptr, 0},
    {"EGM84_bl", "EGM84", nullptr, 0},
    {"EGM84_ns", "EGM84_Natural_Spline", nullptr, 0},
    {"EGM96_bl", "EGM96", nullptr, 0},
    {"EGM96_ns", "EGM96_Natural_Spline", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// The short suffix has no uniform meaning in the canonical names: "EGM08_bl" becomes
// EGM08_Bilinear, but "EGM84_bl" and "EGM96_bl" become the bare EGM84 and EGM96. "EGM84_Bilinear"
// is itself only a synonym, so the long form can't be assumed canonical for every model.
constexpr qo_synonym_set qo_obj_vtmethod_synonym_tbl = {qo_obj_vtmethod_synonym_list, 7};

// scaleunit (0x400000): 0 rows.
constexpr qo_synonym_entry qo_obj_scaleunit_synonym_list[] = {
    {nullptr, nullptr, nullptr, 0},
};
constexpr qo_synonym_set qo_obj_scaleunit_synonym_tbl = {qo_obj_scaleunit_synonym_list, 0};

// areaunit (0x4000000): 4 rows.
constexpr qo_synonym_entry qo_obj_areaunit_synonym_list[] = {
    {"Acres", "Acre", nullptr, 0},  {"Acres_US", "Acre_US", nullptr, 0},
    {"Ares", "Are", nullptr, 0},    {"Hectares", "Hectare", nullptr, 0},
    {nullptr, nullptr, nullptr, 0},
};
// The rows stand two to a line here, so count rows and not lines: two lines of two give 4. "Acres"
// comes before "Acres_US" because a name sorts ahead of any longer name that begins with it.
constexpr qo_synonym_set qo_obj_areaunit_synonym_tbl = {qo_obj_areaunit_synonym_list, 4};

}  // namespace

// The set is a compile-time constant with static storage, so the pointer is the same on each call,
// stays valid for the whole run and must not be freed. No constructor has to run first, which
// means that even the initialisers of other static objects may call this. The same holds for the
// functions below.
const qo_synonym_set *qo_obj_geogcs_synonym_tbl_rtn(void) {
  return &qo_obj_geogcs_synonym_tbl;
}
const qo_synonym_set *qo_obj_projcs_synonym_tbl_rtn(void) {
  return &qo_obj_projcs_synonym_tbl;
}
// An empty table still comes back as a real set with count 0, not as null. Callers have to look at
// the count to learn whether there is anything to search.
const qo_synonym_set *qo_obj_geoxyzcs_synonym_tbl_rtn(void) {
  return &qo_obj_geoxyzcs_synonym_tbl;
}
const qo_synonym_set *qo_obj_vertcs_synonym_tbl_rtn(void) {
  return &qo_obj_vertcs_synonym_tbl;
}
const qo_synonym_set *qo_obj_hvcoordsys_synonym_tbl_rtn(void) {
  return &qo_obj_hvcoordsys_synonym_tbl;
}
const qo_synonym_set *qo_obj_datum_synonym_tbl_rtn(void) {
  return &qo_obj_datum_synonym_tbl;
}
const qo_synonym_set *qo_obj_vdatum_synonym_tbl_rtn(void) {
  return &qo_obj_vdatum_synonym_tbl;
}
const qo_synonym_set *qo_obj_geogtran_synonym_tbl_rtn(void) {
  return &qo_obj_geogtran_synonym_tbl;
}
const qo_synonym_set *qo_obj_linunit_synonym_tbl_rtn(void) {
  return &qo_obj_linunit_synonym_tbl;
}
const qo_synonym_set *qo_obj_angunit_synonym_tbl_rtn(void) {
  return &qo_obj_angunit_synonym_tbl;
}
const qo_synonym_set *qo_obj_primem_synonym_tbl_rtn(void) {
  return &qo_obj_primem_synonym_tbl;
}
const qo_synonym_set *qo_obj_spheroid_synonym_tbl_rtn(void) {
  return &qo_obj_spheroid_synonym_tbl;
}
const qo_synonym_set *qo_obj_method_synonym_tbl_rtn(void) {
  return &qo_obj_method_synonym_tbl;
}
const qo_synonym_set *qo_obj_htmethod_synonym_tbl_rtn(void) {
  return &qo_obj_htmethod_synonym_tbl;
}
// Synonyms are not unique in this set, so a caller that walks it directly has to compare the
// authority too. Stopping at the first "Mercator_1SP" would give the EPSG answer to everyone.
const qo_synonym_set *qo_obj_projection_synonym_tbl_rtn(void) {
  return &qo_obj_projection_synonym_tbl;
}
// No row of this set names an authority. A null authority compares as "", so these rows sort by
// synonym alone.
const qo_synonym_set *qo_obj_parameter_synonym_tbl_rtn(void) {
  return &qo_obj_parameter_synonym_tbl;
}
// Holds vertical transformations only; the geographic ones have their own set under 0x80. The kind
// of a transformation must therefore be known before its name is looked up.
const qo_synonym_set *qo_obj_verttran_synonym_tbl_rtn(void) {
  return &qo_obj_verttran_synonym_tbl;
}
const qo_synonym_set *qo_obj_vtmethod_synonym_tbl_rtn(void) {
  return &qo_obj_vtmethod_synonym_tbl;
}
const qo_synonym_set *qo_obj_scaleunit_synonym_tbl_rtn(void) {
  return &qo_obj_scaleunit_synonym_tbl;
}
// A further object type needs the same three pieces as this one: a sorted list closed by a null
// row, a set with its count, and a function like this with a declaration in the header. The lists
// and sets sit in an unnamed namespace, so the function is what makes them reachable from other
// sources.
const qo_synonym_set *qo_obj_areaunit_synonym_tbl_rtn(void) {
  return &qo_obj_areaunit_synonym_tbl;
}
