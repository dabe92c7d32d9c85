/* The standard unit tables and the spheroid table, and the validation that compares units and
 * spheroids read from text with them, snapping a value to the tabled one when name and value
 * agree. Nothing here makes an object or reports a message. */
#include <cmath>
#include <limits>

#include "coord/core/base/qo_number.h"
#include "coord/core/base/qo_string.h"
#include "coord/core/model/qo_unit.h"

namespace {

// Agreement of a spheroid read from text with its tabled values (axis, flattening): text forms
// carry fewer digits than a double, so these are far looser than the engine tolerance.
constexpr double kSpheroidAxisEps = 1.0 / (1u << 29);        // 2^-29
// Both tolerances are powers of two, so the constants are exact in binary. This one is about
// 3.73e-9, twice the axis tolerance of about 1.86e-9. It applies to the flattening itself, not to
// its inverse: for WGS_1984 the value compared is 1/298.257223563, about 0.0033528107, and not
// 298.257223563.
constexpr double kSpheroidFlatteningEps = 1.0 / (1u << 28);  // 2^-28

// Values not compiled in: comparisons with NaN never agree, so such a row snaps nothing.
constexpr double kUnknown = std::numeric_limits<double>::quiet_NaN();

}  // namespace

// Radians per unit.
const qo_unit_tbl_entry qo_angunit_tbl[] = {
    {9103, "Arcminute", 0.0002908882086657216},  // pi/10800
    {9104, "Arcsecond", 4.84813681109536e-06},   // pi/648000
    {9102, "Degree", 0.017453292519943295},      // pi/180
    {9106, "Gon", 0.015707963267948967},         // pi/200
    {9105, "Grad", 0.015707963267948967},        // pi/200
    {9109, "Microradian", 1e-06},
    {9114, "Mil_6400", 0.0009817477042468104},  // pi/3200
    {1031, "Milliarcsecond", 4.84813681109536e-09},
    {9112, "Minute_Centesimal", 0.00015707963267948965},  // pi/20000
    {9101, "Radian", 1.0},
    {9113, "Second_Centesimal", 1.5707963267948967e-06},  // pi/2000000
    {0, nullptr, 0.0},
};

// Factors here are plain ratios with no base dimension. Unity has the same factor, 1.0, as Radian
// and Meter in the neighbouring tables, so a factor alone can't tell which kind of unit is meant.
// As in the other unit tables, the closing row with code 0 is what stops the searches, so new rows
// go above it and need a nonzero code.
const qo_unit_tbl_entry qo_scaleunit_tbl[] = {
    {9202, "Parts_Per_Million", 1e-06},
    {9201, "Unity", 1.0},
    {0, nullptr, 0.0},
};

// Metres per unit. The first 62 rows are sorted by name; the last five give Yard, Chain, Link,
// Centimeter and Millimeter a second code, so a search by name or factor finds the first row.
const qo_unit_tbl_entry qo_linunit_tbl[] = {
    {109031, "150_Kilometers", 150000.0},
    {109030, "50_Kilometers", 50000.0},
    {1033, "Centimeter", 0.01},
    {9097, "Chain", 20.1168},
    {9052, "Chain_Benoit_1895_A", 20.1167824},
    {9062, "Chain_Benoit_1895_B", 20.116782494375872},
    {9038, "Chain_Clarke", 20.1166195164},
    {9042, "Chain_Sears", 20.116765121552632},
    {9301, "Chain_Sears_1922_Truncated", 20.116756},
    {9033, "Chain_US", 20.11684023368047},
    {109005, "Decimeter", 0.1},
    {9014, "Fathom", 1.8288},
    {9002, "Foot", 0.3048},
    {9070, "Foot_1865", 0.30480083333333335},
    {9051, "Foot_Benoit_1895_A", 0.3047997333333333},
    {9061, "Foot_Benoit_1895_B", 0.30479973476327077},
    {9095, "Foot_British_1936", 0.3048007491},
    {9005, "Foot_Clarke", 0.3047972654},
    {9094, "Foot_Gold_Coast", 0.3047997101815088},
    {9080, "Foot_Indian", 0.30479951024814694},
    {9081, "Foot_Indian_1937", 0.30479841},
    {9082, "Foot_Indian_1962", 0.3047996},
    {9083, "Foot_Indian_1975", 0.3047995},
    {9041, "Foot_Sears", 0.3047994715386762},
    {9300, "Foot_Sears_1922_Truncated", 0.30479933333333337},
    {9003, "Foot_US", 0.30480060960121924},
    {109008, "Inch", 0.0254},
    {109009, "Inch_US", 0.025400050800101603},
    {9036, "Kilometer", 1000.0},
    {9098, "Link", 0.201168},
    {9053, "Link_Benoit_1895_A", 0.201167824},
    {9063, "Link_Benoit_1895_B", 0.2011678249437587},
    {9039, "Link_Clarke", 0.201166195164},
    {9043, "Link_Sears", 0.2011676512155263},
    {9302, "Link_Sears_1922_Truncated", 0.20116756},
    {9034, "Link_US", 0.2011684023368047},
    {9001, "Meter", 1.0},
    {9031, "Meter_German", 1.0000135965},
    {109017, "Micrometer", 1e-06},
    {9035, "Mile_US", 1609.3472186944375},
    {1025, "Millimeter", 0.001},
    {109018, "Nanometer", 1e-09},
    {9030, "Nautical_Mile", 1852.0},
    {109013, "Nautical_Mile_UK", 1853.184},
    {109012, "Nautical_Mile_US", 1853.248},
    {109016, "Point", 0.00035277777777777776},
    {109010, "Rod", 5.0292},
    {109011, "Rod_US", 5.029210058420118},
    {109014, "Smoot", 1.7018},
    {9093, "Statute_Mile", 1609.344},
    {109015, "Vara_TX", 0.8466683600033867},
    {9096, "Yard", 0.9144},
    {9050, "Yard_Benoit_1895_A", 0.9143992},
    {9060, "Yard_Benoit_1895_B", 0.9143992042898124},
    {9037, "Yard_Clarke", 0.9143917962},
    {9084, "Yard_Indian", 0.9143985307444408},
    {9085, "Yard_Indian_1937", 0.91439523},
    {9086, "Yard_Indian_1962", 0.9143988},
    {9087, "Yard_Indian_1975", 0.9143985},
    {9040, "Yard_Sears", 0.9143984146160287},
    {9099, "Yard_Sears_1922_Truncated", 0.914398},
    {109002, "Yard_US", 0.9144018288036576},
    {109001, "Yard", 0.9144},
    {109003, "Chain", 20.1168},
    {109004, "Link", 0.201168},
    {109006, "Centimeter", 0.01},
    {109007, "Millimeter", 0.001},
    {0, nullptr, 0.0},
};

// Square metres per unit: "Square_" rows hold the square of the linear factor in double
// precision.
const qo_unit_tbl_entry qo_areaunit_tbl[] = {
    {109402, "Acre", 4046.8564224},
    {109403, "Acre_US", 4046.872609874252},
    {109463, "Are", 100.0},
    {109401, "Hectare", 10000.0},
    {109461, "Square_150_Kilometers", 22500000000.0},
    {109460, "Square_50_Kilometers", 2500000000.0},
    {109451, "Square_Centimeter", 0.0001},
    {109444, "Square_Chain", 404.68564224000005},
    {109424, "Square_Chain_Benoit_1895_A", 404.6849341289498},
    {109428, "Square_Chain_Benoit_1895_B", 404.68493792602754},
    {109416, "Square_Chain_Clarke", 404.67838076760535},
    {109420, "Square_Chain_Sears", 404.68423895571647},
    {109448, "Square_Chain_Sears_1922_Truncated", 404.683871963536},
    {109411, "Square_Chain_US", 404.6872609874253},
    {109450, "Square_Decimeter", 0.010000000000000002},
    {109408, "Square_Fathom", 3.34450944},
    {109405, "Square_Foot", 0.09290304},
    {109430, "Square_Foot_1865", 0.09290354800069446},
    {109423, "Square_Foot_Benoit_1895_A", 0.0929028774400711},
    {109427, "Square_Foot_Benoit_1895_B", 0.09290287831176021},
    {109441, "Square_Foot_British_1936", 0.09290349665192114},
    {109407, "Square_Foot_Clarke", 0.09290137299531805},
    {109440, "Square_Foot_Gold_Coast", 0.09290286332673177},
    {109431, "Square_Foot_Indian", 0.09290274144751023},
    {109432, "Square_Foot_Indian_1937", 0.09290207073852812},
    {109433, "Square_Foot_Indian_1962", 0.09290279616016},
    {109434, "Square_Foot_Indian_1975", 0.09290273520025},
    {109419, "Square_Foot_Sears", 0.09290271785025629},
    {109447, "Square_Foot_Sears_1922_Truncated", 0.09290263360044447},
    {109406, "Square_Foot_US", 0.09290341161327487},
    {109453, "Square_Inch", 0.00064516},
    {109454, "Square_Inch_US", 0.0006451625806477421},
    {109414, "Square_Kilometer", 1000000.0},
    {109445, "Square_Link", 0.040468564224000005},
    {109425, "Square_Link_Benoit_1895_A", 0.040468493412894976},
    {109429, "Square_Link_Benoit_1895_B", 0.04046849379260275},
    {109417, "Square_Link_Clarke", 0.040467838076760534},
    {109421, "Square_Link_Sears", 0.04046842389557164},
    {109449, "Square_Link_Sears_1922_Truncated", 0.0404683871963536},
    {109412, "Square_Link_US", 0.040468726098742525},
    {109404, "Square_Meter", 1.0},
    {109410, "Square_Meter_German", 1.000027193184865},
    {109465, "Square_Micrometer", 1e-12},
    {109413, "Square_Mile_US", 2589998.4703195216},
    {109452, "Square_Millimeter", 1e-06},
    {109466, "Square_Nanometer", 1e-18},
    {109409, "Square_Nautical_Mile", 3429904.0},
    {109458, "Square_Nautical_Mile_UK", 3434290.937856},
    {109457, "Square_Nautical_Mile_US", 3434528.1495040003},
    {109464, "Square_Point", 1.2445216049382715e-07},
    {109455, "Square_Rod", 25.292852640000003},
    {109456, "Square_Rod_US", 25.29295381171408},
    {109459, "Square_Smoot", 2.89612324},
    {109439, "Square_Statute_Mile", 2589988.110336},
    {109462, "Square_Vara_TX", 0.7168473118308245},
    {109442, "Square_Yard", 0.83612736},
    {109422, "Square_Yard_Benoit_1895_A", 0.83612589696064},
    {109426, "Square_Yard_Benoit_1895_B", 0.836125904805842},
    {109415, "Square_Yard_Clarke", 0.8361123569578623},
    {109435, "Square_Yard_Indian", 0.836124673027592},
    {109436, "Square_Yard_Indian_1937", 0.8361186366467529},
    {109437, "Square_Yard_Indian_1962", 0.8361251654414399},
    {109438, "Square_Yard_Indian_1975", 0.83612461680225},
    {109418, "Square_Yard_Sears", 0.8361244606523066},
    {109446, "Square_Yard_Sears_1922_Truncated", 0.8361237024040001},
    {109443, "Square_Yard_US", 0.8361307045194736},
    {0, nullptr, 0.0},
};

// Semi-major axis in metres and flattening of the ellipsoids and bodies the engine knows by name:
// published defining parameters (inverse flattening, or the semi-minor axis where that defines
// the figure). Rows whose published values are not compiled in are kept by name with NaN values
// and code -1, so fuller data can be dropped in row by row.
const qo_spheroid_tbl_entry qo_spheroid_tbl[] = {
    {-1, "Adrastea_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Amalthea_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Ananke_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Ariel_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Atlas_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Belinda_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Bianca_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Callisto_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Calypso_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Carme_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Charon_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Cordelia_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Cressida_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Deimos_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Desdemona_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Despina_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Dione_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Elara_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Enceladus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Epimetheus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Europa_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Galatea_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Ganymede_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Helene_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Himalia_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Hyperion_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Iapetus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Io_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Janus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Juliet_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Jupiter_2000_IAU_IAG", 71492000.0, (71492000.0 - 66854000.0) / 71492000.0},
    {-1, "Larissa_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Leda_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Lysithea_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Mars_2000_IAU_IAG", 3396190.0, (3396190.0 - 3376200.0) / 3396190.0},
    {-1, "Mercury_2000_IAU_IAG", 2439700.0, 0.0},
    {-1, "Metis_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Mimas_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Miranda_2000_IAU_IAG", kUnknown, kUnknown},
    {107903, "Moon_2000_IAU_IAG", 1737400.0, 0.0},
    {-1, "Naiad_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Neptune_2000_IAU_IAG", 24764000.0, (24764000.0 - 24341000.0) / 24764000.0},
    {-1, "Nereid_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Oberon_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Ophelia_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Pan_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Pandora_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Pasiphae_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Phobos_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Phoebe_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Pluto_2000_IAU_IAG", 1195000.0, 0.0},
    {-1, "Portia_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Prometheus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Proteus_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Puck_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Rhea_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Rosalind_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Saturn_2000_IAU_IAG", 60268000.0, (60268000.0 - 54364000.0) / 60268000.0},
    {-1, "Sinope_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Telesto_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Tethys_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Thalassa_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Thebe_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Titan_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Titania_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Triton_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Umbriel_2000_IAU_IAG", kUnknown, kUnknown},
    {-1, "Uranus_2000_IAU_IAG", 25559000.0, (25559000.0 - 24973000.0) / 25559000.0},
    {-1, "Venus_2000_IAU_IAG", 6051800.0, 0.0},
    {-1, "GRS_1980_Adj_WI_AD_JN", kUnknown, kUnknown},
    {107800, "GRS_1980_Adj_WI_AL", 6378471.92, 1.0 / 298.272883775229},
    {-1, "GRS_1980_Adj_WI_BA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_BF", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_BN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_BR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_BU", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_CK", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_CL_FL_OG_WN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_CO", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_CP", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_CR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_DD_JF", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_DG", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_DN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_DR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_DU", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_EC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_FN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_FR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_GL_MQ", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_GR_LF", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_GT", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_IA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_IR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_JA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_KN_MW_OZ_RA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_KW_MT_SG", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_LC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_LG", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_LN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_MA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_ME", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_MN", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_MR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_OC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_ON", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_PK", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_PP_PC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_PR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_PT", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_RC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_RK", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_RS", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_SC", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_SH", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_SK", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_SW", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_TA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_TR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_VI", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_VR", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WA", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WB", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WD", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WK", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WP", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WS", kUnknown, kUnknown},
    {-1, "GRS_1980_Adj_WI_WW", kUnknown, kUnknown},
    {107700, "S_GRS_1980_Adj_MN_Anoka", 6378418.941, 1.0 / 298.2572221008827},
    {-1, "S_GRS_1980_Adj_MN_Becker", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Beltrami_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Beltrami_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Benton", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Big_Stone", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Blue_Earth", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Brown", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Carlton", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Carver", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Cass_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Cass_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Chippewa", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Chisago", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Cook_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Cook_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Cottonwood", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Crow_Wing", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Dakota", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Dodge", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Douglas", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Faribault", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Fillmore", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Freeborn", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Goodhue", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Grant", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Hennepin", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Houston", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Isanti", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Itasca_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Itasca_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Jackson", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Kanabec", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Kandiyohi", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Kittson", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Koochiching", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Lac_Qui_Parle", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Lake_of_the_Woods_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Lake_of_the_Woods_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Le_Sueur", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Lincoln", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Lyon", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Mahnomen", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Marshall", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Martin", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_McLeod", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Meeker", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Morrison", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Mower", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Murray", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Nicollet", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Nobles", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Norman", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Olmsted", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Ottertail", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Pennington", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Pine", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Pipestone", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Polk", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Pope", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Ramsey", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Red_Lake", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Redwood", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Renville", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Rice", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Rock", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Roseau", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Scott", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Sherburne", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Sibley", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_St_Louis", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_St_Louis_Central", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_St_Louis_North", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_St_Louis_South", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Stearns", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Steele", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Stevens", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Swift", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Todd", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Traverse", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Wabasha", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Wadena", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Waseca", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Watonwan", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Winona", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Wright", kUnknown, kUnknown},
    {-1, "S_GRS_1980_Adj_MN_Yellow_Medicine", kUnknown, kUnknown},
    {-1, "1_Ceres_2015", kUnknown, kUnknown},
    {-1, "4_Vesta_2015", kUnknown, kUnknown},
    {-1, "ATS_1977", 6378135.0, 1.0 / 298.257},
    {-1, "Airy_1830", 6377563.396, 1.0 / 299.3249646},
    {-1, "Airy_Modified", 6377340.189, 1.0 / 299.3249646},
    {-1, "Australian", 6378160.0, 1.0 / 298.25},
    {-1, "Bessel_1841", 6377397.155, 1.0 / 299.1528128},
    {-1, "Bessel_Modified", 6377492.018, 1.0 / 299.1528128},
    {-1, "Bessel_Namibia", 6377483.865, 1.0 / 299.1528128},
    {1024, "CGCS2000", 6378137.0, 1.0 / 298.257222101},
    {-1, "Clarke_1858", kUnknown, kUnknown},
    {7008, "Clarke_1866", 6378206.4, 1.0 / 294.9786982},
    {-1, "Clarke_1866_Michigan", kUnknown, kUnknown},
    {-1, "Clarke_1880", kUnknown, kUnknown},
    {-1, "Clarke_1880_Arc", 6378249.145, 1.0 / 293.4663077},
    {-1, "Clarke_1880_Benoit", 6378300.789, (6378300.789 - 6356566.435) / 6378300.789},
    {-1, "Clarke_1880_IGN", 6378249.2, (6378249.2 - 6356515.0) / 6378249.2},
    {-1, "Clarke_1880_Intl_Ft", kUnknown, kUnknown},
    {-1, "Clarke_1880_RGS", 6378249.145, 1.0 / 293.465},
    {-1, "Clarke_1880_SGA", 6378249.2, 1.0 / 293.46598},
    {-1, "Danish_1876", 6377019.27, 1.0 / 300.0},
    {-1, "Everest_1830", kUnknown, kUnknown},
    {-1, "Everest_1830_Modified", 6377304.063, 1.0 / 300.8017},
    {-1, "Everest_Adjustment_1937", 6377276.345, 1.0 / 300.8017},
    {-1, "Everest_Definition_1962", 6377301.243, 1.0 / 300.8017255},
    {-1, "Everest_Definition_1967", 6377298.556, 1.0 / 300.8017},
    {-1, "Everest_Definition_1975", 6377299.151, 1.0 / 300.8017255},
    {-1, "Everest_Modified_1969", 6377295.664, 1.0 / 300.8017},
    {-1, "Fischer_1960", 6378166.0, 1.0 / 298.3},
    {-1, "Fischer_1968", 6378150.0, 1.0 / 298.3},
    {-1, "Fischer_Modified", 6378155.0, 1.0 / 298.3},
    {-1, "GEM_10C", 6378137.0, 1.0 / 298.257223563},
    {-1, "GRS_1967", 6378160.0, 1.0 / 298.247167427},
    {-1, "GRS_1967_Truncated", 6378160.0, 1.0 / 298.25},
    {7019, "GRS_1980", 6378137.0, 1.0 / 298.257222101},
    {-1, "GSK-2011", 6378136.5, 1.0 / 298.2564151},
    {-1, "Helmert_1906", 6378200.0, 1.0 / 298.3},
    {-1, "Hough_1960", 6378270.0, 1.0 / 297.0},
    {-1, "Hughes_1980", 6378273.0, 1.0 / 298.279411123064},
    {-1, "Indonesian", 6378160.0, 1.0 / 298.247},
    {7022, "International_1924", 6378388.0, 1.0 / 297.0},
    {-1, "International_1967", kUnknown, kUnknown},
    {-1, "Krasovsky_1940", 6378245.0, 1.0 / 298.3},
    {-1, "Mars_1979_IAU_IAG", 3393400.0, (3393400.0 - 3375730.0) / 3393400.0},
    {107971, "Mars_2000_(Sphere)", 3396190.0, 0.0},
    {-1, "Mercury_2015", kUnknown, kUnknown},
    {-1, "NWL_10D", 6378135.0, 1.0 / 298.26},
    {-1, "NWL_9D", 6378145.0, 1.0 / 298.25},
    {-1, "OSU_86F", 6378136.2, 1.0 / 298.25722},
    {-1, "OSU_91A", 6378136.3, 1.0 / 298.25722},
    {-1, "PZ_1990", 6378136.0, 1.0 / 298.257839303},
    {-1, "Plessis_1817", 6376523.0, 1.0 / 308.64},
    {7035, "Sphere", 6371000.0, 0.0},
    {107008, "Sphere_MERVANT", 6370997.0, 0.0},
    {-1, "Sphere_Clarke_1866_Authalic", 6370997.0, 0.0},
    {-1, "Sphere_EMEP", 6370000.0, 0.0},
    {-1, "Sphere_GRS_1980_Authalic", 6371007.0, 0.0},
    {-1, "Sphere_GRS_1980_Mean_Radius", kUnknown, kUnknown},
    {-1, "Sphere_International_1924_Authalic", 6371228.0, 0.0},
    {-1, "Struve_1860", 6378298.3, 1.0 / 294.73},
    {-1, "Sun_2015", 695700000.0, 0.0},
    {-1, "Venus_1985_IAU_IAG_COSPAR", 6051000.0, 0.0},
    {-1, "WGS_1966", 6378145.0, 1.0 / 298.25},
    {7043, "WGS_1972", 6378135.0, 1.0 / 298.26},
    {7030, "WGS_1984", 6378137.0, 1.0 / 298.257223563},
    {7059, "WGS_1984_Major_Auxiliary_Sphere", 6378137.0, 0.0},
    {-1, "Walbeck", 6376896.0, 1.0 / 302.78},
    {-1, "War_Office", 6378300.0, 1.0 / 296.0},
    {-1, "Xian_1980", 6378140.0, 1.0 / 298.257},
    {-1, "Zach_1812", 6376045.0, 1.0 / 310.0},
    {0, nullptr, 0.0, 0.0},
};

// Number of usable rows, taken from the array size so that it follows the table as rows are added.
// The subtraction leaves out the closing row, whose name is null: an array of 3 entries would give
// 2. The closing row must therefore stay in place, since without it the last real spheroid would
// drop out of the search. The cast covers the quotient before 1 is taken away, so the subtraction
// is done on signed values.
const int32_t qo_spheroid_tbl_cnt =
    static_cast<int32_t>(sizeof(qo_spheroid_tbl) / sizeof(qo_spheroid_tbl[0])) - 1;

namespace {

// Single place where the unit searches decide that two names are the same, so changing the rule
// here changes it for validation and for text parsing alike. Neither argument is tested for null:
// unit_match tests its name first, qo_unit_str_to_value turns null text away at its start, and
// both loops stop before the closing row, whose name is null.
bool unit_name_agrees(const char *name, const char *row_name) {
  return qo_strcmp_ci(name, row_name) == 0;
}

// The first row whose factor agrees and, when a name is given, whose name agrees.
const qo_unit_tbl_entry *unit_match(const qo_unit_tbl_entry *table, const char *name,
                                    double factor) {
  // The end of the table is found by its code 0 and not by a count, so the pointer is all a caller
  // has to pass. A table without that row would be read past its end, and a row placed after it
  // would not be reached. Row order matters, because the search stops at the first row that
  // agrees.
  for (const qo_unit_tbl_entry *row = table; row->code != 0; ++row) {
    // The factor is tested before the name, through qo_eq rather than ==, so a value that differs
    // from the tabled double only within that tolerance can still find its row. Agreement in the
    // factor is required in both modes, so a correct name with a different factor finds nothing:
    // "Meter" with 0.3048 matches no linear row.
    if (!qo_eq(factor, row->factor)) continue;
    // With no name the first agreeing factor wins: 0.015707963267948967 yields the Gon row, as it
    // stands above Grad with the same factor. With the name "Grad" the Gon row fails here, the
    // loop goes on, and the Grad row is returned. Rejecting the name must not end the search, or
    // units that share a factor with an earlier row could not be found.
    if (name == nullptr || unit_name_agrees(name, row->name)) return row;
  }
  // Null means that no row agreed, and each caller has its own answer to it: keep the given
  // factor, leave the text empty, or go on to the next table. A pointer that isn't null refers to
  // a row of the constant table itself, so there is nothing for the caller to free.
  return nullptr;
}

// Replaces a factor by the tabled double when unit_match finds a row, so that later exact
// comparisons and printed values don't depend on how many digits the input had. A null name is
// allowed and makes the factor alone decide, which differs from qo_anyunit_validate, where a null
// name snaps nothing.
double qo_unit_validate(const qo_unit_tbl_entry *table, const char *name, double factor) {
  const qo_unit_tbl_entry *row = unit_match(table, name, factor);
  // A failed match is not an error: the factor comes back as it was given. For "Meter" with 0.3048
  // in the linear table, the Foot row agrees on the factor but not on the name, the Meter row
  // fails on the factor, and 0.3048 is returned. The caller gets no sign of whether a row was
  // found.
  return row != nullptr ? row->factor : factor;
}

// Turns a factor into the name of its unit, written to storage the caller owns. The buffer must
// have room for QO_UNIT_VALUE_STR_SIZE characters, since that is the limit handed to the copy and
// the real size can't be checked here. The factor is never written out as digits: a value that
// fits no row gives an empty string.
char *qo_unit_value_to_str(const qo_unit_tbl_entry *table, double factor, char *buffer) {
  // A null buffer is answered with null, so a caller can tell it from an unmatched factor, which
  // returns the buffer itself holding an empty string.
  if (buffer == nullptr) return nullptr;
  // Clearing the buffer before the search means that a factor without a row leaves an empty string
  // and not whatever the caller had there before.
  buffer[0] = '\0';
  // The null name asks for a match on the factor alone, so units with equal factors come out under
  // the name of the earliest row. A factor that came from "Grad" is therefore written as "Gon";
  // the value survives the trip through text, but the original name does not.
  const qo_unit_tbl_entry *row = unit_match(table, nullptr, factor);
  if (row != nullptr) qo_strncpy(buffer, row->name, QO_UNIT_VALUE_STR_SIZE);
  // This is the caller's own pointer, handed back so that the call can be used directly as an
  // argument; its contents last only as long as the caller's storage.
  return buffer;
}

// Reads a factor given either as a unit name or as a number, and returns it in the base unit of
// the table: radians, metres, a plain ratio or square metres. The first character after leading
// white space picks the route. With the linear table, "  Foot" gives 0.3048 by the name search,
// while "0.3048" goes straight to the number parser.
double qo_unit_str_to_value(const qo_unit_tbl_entry *table, const char *text) {
  // The null test must come first because the second test reads the text. Both cases give 0.0, a
  // value that no named row holds, so this result can't be mistaken for a tabled unit.
  if (text == nullptr || text[0] == '\0') return 0.0;
  while (*text != '\0' && qo_isspace(static_cast<unsigned char>(*text))) ++text;
  // Only text that starts with a letter is tried as a name, which spares plain numbers a walk
  // through the table. The cast to unsigned char keeps bytes above 127 from reaching the character
  // test as negative values on platforms where char is signed; the white space loop needs it for
  // the same reason.
  if (qo_isalpha(static_cast<unsigned char>(*text))) {
    // This search goes by name alone and so can't use unit_match, which always wants a factor as
    // well. The names that occur twice in the linear table, such as Yard with codes 9096 and
    // 109001, carry the same factor in both rows, so stopping at the first gives the same value as
    // the second would.
    for (const qo_unit_tbl_entry *row = table; row->code != 0; ++row) {
      if (unit_name_agrees(text, row->name)) return row->factor;
    }
  }
  // Two kinds of text arrive here: text that doesn't start with a letter, and text that does but
  // names no row of this table. Either way the result is what qo_atod makes of the text from its
  // first character that isn't white space, and an unknown name is not reported separately.
  return qo_atod(text);
}

}  // namespace

// Defines the three public functions of one kind of unit as thin wrappers over the helpers above.
// The argument is pasted into both the function names and the table name, so linunit yields
// qo_linunit_validate, qo_linunit_value_to_str and qo_linunit_str_to_value, all bound to
// qo_linunit_tbl. A new kind needs a table named by the same pattern. The helpers sit in an
// unnamed namespace, so the expansions must stay in this file and below them.
#define QO_UNIT_DEFINE_VALIDATION(t)                           \
  double qo_##t##_validate(const char *name, double factor) {  \
    return qo_unit_validate(qo_##t##_tbl, name, factor);       \
  }                                                            \
  char *qo_##t##_value_to_str(double factor, char *buffer) {   \
    return qo_unit_value_to_str(qo_##t##_tbl, factor, buffer); \
  }                                                            \
  double qo_##t##_str_to_value(const char *text) {             \
    return qo_unit_str_to_value(qo_##t##_tbl, text);           \
  }

// Each line expands to complete function definitions, which is why no semicolon follows. Searching
// for a full name such as qo_angunit_validate won't find its definition in the text; it is
// generated here. Area units get these functions too, although qo_anyunit_validate doesn't look in
// their table.
QO_UNIT_DEFINE_VALIDATION(angunit)
QO_UNIT_DEFINE_VALIDATION(linunit)
QO_UNIT_DEFINE_VALIDATION(scaleunit)
QO_UNIT_DEFINE_VALIDATION(areaunit)

double qo_anyunit_validate(const char *name, double factor, int32_t *kind) {
  // Pairs each table with the type code to report for it. The area table is not listed, so "Acre"
  // with 4046.8564224 comes back with its factor unchanged and the general type QO_TYPE_UNIT. No
  // unit name occurs in more than one of the three listed tables, so their order affects only how
  // soon a match is found, not which one.
  const struct {
    const qo_unit_tbl_entry *table;
    int32_t type;
  } tables[] = {{qo_angunit_tbl, QO_TYPE_ANGUNIT},
                {qo_linunit_tbl, QO_TYPE_LINUNIT},
                {qo_scaleunit_tbl, QO_TYPE_SCALEUNIT}};
  // A missing name agrees with no row: only a named unit is standard.
  if (name != nullptr) {
    // The name is what separates the kinds. For "Unity" with 1.0, the Radian row agrees on the
    // factor but not on the name, the Meter row likewise, and only the third table gives a match,
    // reported as QO_TYPE_SCALEUNIT. Matching by factor alone would stop at Radian and report an
    // angular unit.
    for (const auto &t : tables) {
      const qo_unit_tbl_entry *row = unit_match(t.table, name, factor);
      if (row != nullptr) {
        // The kind is optional, so a caller that wants only the snapped factor may pass null. It
        // is written just before the return, which keeps the reported type and the returned factor
        // from the same row.
        if (kind != nullptr) *kind = t.type;
        return row->factor;
      }
    }
  }
  // Reached with a null name and when none of the three tables agrees. Writing the general type
  // here means that a supplied kind is set on every path, so the caller need not give it a
  // starting value.
  if (kind != nullptr) *kind = QO_TYPE_UNIT;
  return factor;
}

// Snaps the axis and flattening in place to the tabled pair of the named spheroid, so that values
// read from shortened text become identical to the table's doubles. Both are replaced or neither
// is. The function returns nothing, so a caller who must know whether a row agreed has to compare
// the values before and after. If any of the three pointers is null, nothing is read or written.
void qo_spheroid_validate(const char *name, double *semi_major_axis, double *flattening) {
  if (name == nullptr || semi_major_axis == nullptr || flattening == nullptr) return;
  // The loop is bounded by the row count and not by the code, unlike the unit searches. The count
  // leaves out the closing row, so its null name never reaches the comparison below.
  for (int32_t i = 0; i < qo_spheroid_tbl_cnt; ++i) {
    const qo_spheroid_tbl_entry &row = qo_spheroid_tbl[i];
    // Here the name is tested first and must be present, while the numbers only confirm it.
    // Numbers alone would not identify a row: CGCS2000 and GRS_1980, for example, have the same
    // axis and the same flattening.
    if (qo_strcmp_ci(name, row.name) != 0) continue;
    // Names are unique under the comparison, so the first agreeing row is the only one.
    if (!qo_eq_eps(*semi_major_axis, row.axis, kSpheroidAxisEps)) return;
    // The axis alone isn't enough: WGS_1984 and WGS_1984_Major_Auxiliary_Sphere share 6378137 but
    // have flattenings of about 0.00335 and 0. Input named "WGS_1984" with a flattening of 0
    // passes the axis test, fails here and keeps its own values. Both tests come before either
    // assignment, because writing the axis earlier could leave a tabled axis beside a flattening
    // that didn't agree.
    if (!qo_eq_eps(*flattening, row.flattening, kSpheroidFlatteningEps)) return;
    *semi_major_axis = row.axis;
    *flattening = row.flattening;
    // Ends the search once the pair is replaced. If the loop runs out instead, the name is not in
    // the table and the caller's values stay as they were.
    return;
  }
}
