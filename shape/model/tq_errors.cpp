/* The map from shape error codes to server error codes, the default false origins, units and
 * cluster tolerances of a coordinate reference for a coordinate system, and the calendar-date
 * and Julian-day conversions (Meeus, Astronomical Algorithms, chapter 7). */
#include <array>
#include <cmath>
#include <cstring>

#include "shape/model/krs_codec.h"
#include "shape/model/tq_neighbours.h"

namespace {

// A mapped code's index into kServerCodes is kFirstMapped minus the code, so the array needs
// exactly one entry per code, in descending code order: -2054 takes index 53 and gives -620.
constexpr int kFirstMapped = -2001;
constexpr int kLastMapped = -2061;
constexpr int kNotImplementedShape = -2999;
constexpr int kNotImplementedServer = -83;

// Server codes of the shape codes -2001 (first entry) to -2061.
constexpr std::array<int, 61> kServerCodes = {
    -134, -65,  -66,   -27,  -135, -29,  -136, -82,  -30,  -75,  -76,  -36,  -67,  -72,  -81,  -123,
    -94,  -999, -137,  -138, -139, -58,  -141, -142, -143, -145, -147, -148, -149, -150, -151, -152,
    -153, -154, -155,  -157, -200, -201, -202, -198, -199, -203, -197, -206, -207, -204, -205, -208,
    -217, -375, -1017, -495, -124, -620, -621, -622, -623, -624, -625, -626, -636};

constexpr double kPi = 3.14159265358979323846;
constexpr double kDegToRad = 0.017453292519943295;
// x/y units of a projected system per metre (0.1 mm), of a geographic system per radian
// (1e9 per degree), and the geographic false origin in degrees.
constexpr double kProjectedUnitsPerMetre = 10000.0;
// One degree in radians times 1e-9, so dividing an angular factor by it gives the steps per unit
// of the system.
constexpr double kRadiansPerGeogUnit = 1.7453292519943298e-11;
constexpr double kGeogFalseOriginDegrees = -400.0;
constexpr double kMillimetre = 0.001;
// z and m defaults: false origin, and the resolution at high and basic precision.
constexpr double kZMFalseOrigin = -100000.0;
constexpr double kZMResolutionHigh = 0.0001;
constexpr double kZMResolutionBasic = 0.001;
constexpr double kZMClusterTol = 0.001;
// Numbers of grid steps along an axis: 2^53, up to which a double holds each whole number exactly,
// and 2^31 - 1, the largest signed 32-bit integer.
constexpr double kRange64 = 9007199254740992.0;
constexpr double kRange32 = 2147483647.0;

constexpr int64_t kMsPerDay = 86400000;
constexpr int64_t kMsHalfDay = 43200000;
constexpr std::array<int, 12> kWeekdayOffsets = {0, 3, 2, 5, 0, 3, 5, 1, 4, 6, 2, 4};
// February stands at 29 days; KRS_get_day_of_year takes the extra day off in common years.
constexpr std::array<int, 12> kMonthDays = {31, 29, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};

void S_SetGrid(double units, double *u, double *rounding, double *half) {
  *u = units;
  // The order matters: the half step is computed from the rounding value that the call before it
  // has just stored.
  TqsCalcCRound(rounding, units);
  TqsCalcHalfSU(half, *rounding);
}

// Gregorian rule: 2000 is a leap year, 1900 is not.
bool S_IsLeap(int year) {
  return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

}  // namespace

extern "C" {

int KRS_map_shape_error_to_qrv(int shape_code) {
  if (shape_code == 0) return 0;
  if (shape_code == kNotImplementedShape) return kNotImplementedServer;
  // The codes are negative, so the first mapped code is the upper bound. Codes outside the range,
  // apart from the two handled above, become KRS_ERR_FAILED.
  if (shape_code <= kFirstMapped && shape_code >= kLastMapped)
    return kServerCodes[static_cast<size_t>(kFirstMapped - shape_code)];
  return KRS_ERR_FAILED;
}

// The caller must set precision_bits in ref beforehand, as they choose the range used for z and m.
// A system that is neither projected nor geographic leaves the x/y fields as they were and still
// returns KRS_OK.
int KRS_coordref_get_default_offsets_units_using_cs(const qo_struct_t *cs, int eflags,
                                                    TqCoordRef *ref) {
  if (ref == nullptr) return KRS_ERR_FAILED;
  const double range =
      (ref->precision_bits & (TQ_PRECISION_64 | TQ_PRECISION_0)) ? kRange64 : kRange32;
  if (TqsNbIsProjcs(cs)) {
    double extent[4];
    // This failure returns before anything in ref has been changed.
    if (TqsNbProjectedExtent(cs, extent) != 0) return KRS_ERR_INVALID_CS_ID;
    double f = TqsNbLinearFactor(cs);
    // Written so that NaN, like zero and negative factors, falls back to 1.
    if (!(f > 0)) f = 1.0;
    ref->false_x = extent[0];
    ref->false_y = extent[1];
    // With a factor of 0.3048 this gives 3048 steps per unit, and the tolerance below becomes
    // about 0.00328 units, which is one millimetre.
    S_SetGrid(f * kProjectedUnitsPerMetre, &ref->xy_units, &ref->xy_round, &ref->xy_half);
    ref->xy_cluster_tol = kMillimetre / f;
  } else if (TqsNbIsGeogcs(cs)) {
    double f = TqsNbAngularFactor(cs);
    if (!(f > 0)) f = kDegToRad;
    // Expresses -400 degrees in the system's own unit: a factor of pi/180 gives -400, a factor of
    // pi/200 gives about -444.4.
    const double origin = -(kPi / (f * 180)) * -kGeogFalseOriginDegrees;
    ref->false_x = origin;
    ref->false_y = origin;
    S_SetGrid(f / kRadiansPerGeogUnit, &ref->xy_units, &ref->xy_round, &ref->xy_half);
    double axis = 0, flattening = 0;
    // Without a usable spheroid the x/y cluster tolerance keeps the value it had on entry.
    if (TqsNbSpheroid(cs, &axis, &flattening) == 0 && axis > 0) {
      double lon = 0, lat = 0;
      // Takes one millimetre from (0, 0) on the spheroid; (2 - f) * f is the squared eccentricity
      // for flattening f. The larger resulting angle is then divided by the angular factor to turn
      // radians into units.
      TqsNbGeodesicCoordinate(&lon, &lat, axis, (2 - flattening) * flattening, 0, 0, kMillimetre,
                              kPi / 2);
      ref->xy_cluster_tol = std::fmax(lon, lat) / f;
    }
  }
  const double b = (eflags & KRS_EFLAG_HIGH_PRECISION) ? kZMResolutionHigh : kZMResolutionBasic;
  // The divisor is the top of the range minus the false origin, so the result is close to 1 / b:
  // about 10000 or 1000 steps per unit. Adding and subtracting the origin can round the last bits,
  // so cancelling the two terms could change the stored grid.
  const double units = range / ((b * range + kZMFalseOrigin) - kZMFalseOrigin);
  if (eflags & KRS_EFLAG_Z) {
    ref->false_z = kZMFalseOrigin;
    S_SetGrid(units, &ref->z_units, &ref->z_round, &ref->z_half);
    ref->z_cluster_tol = kZMClusterTol;
  }
  if (eflags & KRS_EFLAG_M) {
    ref->false_m = kZMFalseOrigin;
    S_SetGrid(units, &ref->m_units, &ref->m_round, &ref->m_half);
    ref->m_cluster_tol = kZMClusterTol;
  }
  return KRS_OK;
}

int KRS_coordref_get_default_offsets_units(int code, int eflags, TqCoordRef *ref) {
  if (code == -1) return KRS_ERR_INVALID_CS_ID;
  // The coordinate system belongs to this function, which keeps the status aside so that the
  // system is deleted on success and failure alike.
  qo_struct_t *cs = TqsNbFactoryCoordsys(code);
  if (cs == nullptr) return KRS_ERR_INVALID_CS_ID;
  const int status = KRS_coordref_get_default_offsets_units_using_cs(cs, eflags, ref);
  TqsNbDelete(cs);
  return status;
}

// Sunday is 0. For 1 January 2000, y is 1999 and the sum is 1 + 0 + 1999 + 499 + 4 - 19 = 2484,
// which leaves 6, a Saturday. The day itself is not checked.
int KRS_get_day_of_week(int month, int day, int year) {
  if (month < 1 || month > 12) return -1;
  // January and February count with the year before, so that a leap day comes at the end of the
  // counting year.
  const int y = month < 3 ? year - 1 : year;
  return (day + kWeekdayOffsets[month - 1] + y + y / 4 + y / 400 - y / 100) % 7;
}

// Counts from 1: 1 March 2023 is 1 + 31 + 29 - 1 = 60.
int KRS_get_day_of_year(int month, int day, int year) {
  if (month < 1 || month > 12) return -1;
  int total = day;
  for (int i = 0; i < month - 1; ++i) total += kMonthDays[i];
  if (month > 2 && !S_IsLeap(year)) total -= 1;
  return total;
}

int KRS_qrv_date_to_julian_day(const struct tm *date, int milliseconds, double *julian_day) {
  if (date == nullptr || julian_day == nullptr) return KRS_ERR_FAILED;
  int64_t y = int64_t{date->tm_year} + 1900;
  int64_t m = int64_t{date->tm_mon} + 1;
  // January and February become months 13 and 14 of the year before, which puts the leap day last.
  if (m == 1 || m == 2) {
    y -= 1;
    m += 12;
  }
  const int64_t a = y / 100;
  // Integer form of the day formula: 172251900 is 36525 * 4716, and 30.6001 is scaled by 10000.
  // For 1 January 2000, y = 1999, m = 13 and a = 19, so j = 1 + 4 + 2 - 19 + 2452653 + 428 =
  // 2453069, and taking off 1524.5 gives 2451544.5.
  const int64_t j =
      date->tm_mday + a / 4 + 2 - a + (36525 * y + 172251900) / 100 + (306001 * (m + 1)) / 10000;
  // Works in milliseconds so that the half day is a whole number; the time of day is added before
  // the single division.
  const double whole = std::trunc((static_cast<double>(j) - 1524.5) * kMsPerDay);
  *julian_day = (whole + date->tm_min * 60000.0 + date->tm_hour * 3600000.0 +
                 date->tm_sec * 1000.0 + milliseconds) /
                kMsPerDay;
  return KRS_OK;
}

int KRS_julian_day_to_qrv_date(int *milliseconds, struct tm *date, double julian_day) {
  if (milliseconds == nullptr || date == nullptr) return KRS_ERR_FAILED;
  // The added half rounds to the nearest millisecond once truncated. The negated comparison below
  // turns away NaN as well as large values.
  const double scaled = julian_day * kMsPerDay + 0.5;
  // Beyond this the day count no longer fits the arithmetic below.
  if (!(std::fabs(scaled) < 9.0e18)) return KRS_ERR_FAILED;
  // Julian days begin at noon; half a day more makes the day number change at midnight.
  const int64_t t = static_cast<int64_t>(std::trunc(scaled)) + kMsHalfDay;
  const int64_t z = t / kMsPerDay;
  // The Gregorian century correction applies to each day number, with no switch to the Julian
  // calendar, as in KRS_qrv_date_to_julian_day. For 2451544.5, z = 2451545, alpha = 15, b =
  // 2453082, c = 6715, d = 2452653 and e = 14, which gives day 1, month 1, year 2000.
  const int64_t alpha = static_cast<int64_t>((static_cast<double>(z) - 1867216.25) / 36524.25);
  const int64_t b = z + alpha - alpha / 4 + 1525;
  const int64_t c = static_cast<int64_t>((static_cast<double>(b) - 122.1) / 365.25);
  const int64_t d = (36525 * c) / 100;
  const int64_t e = static_cast<int64_t>(static_cast<double>(b - d) / 30.6001);
  const int64_t day = b - d - static_cast<int64_t>(30.6001 * static_cast<double>(e));
  // e counts months from 4 for March; 14 and 15 are January and February, which belong to the next
  // calendar year.
  const int64_t month = e <= 13 ? e - 1 : e - 13;
  const int64_t year = month >= 3 ? c - 4716 : c - 4715;
  // The small amount added to the fraction below keeps a value such as 0.123, held slightly low in
  // binary, from truncating to 122.
  const double s = static_cast<double>(t % kMsPerDay) / 1000.0;
  *milliseconds = static_cast<int>((s - std::floor(s) + 0.000001) * 1000);
  const int whole = static_cast<int>(s);
  std::memset(date, 0, sizeof *date);
  date->tm_sec = whole % 60;
  date->tm_min = (whole / 60) % 60;
  date->tm_hour = whole / 3600;
  date->tm_mday = static_cast<int>(day);
  date->tm_mon = static_cast<int>(month) - 1;
  date->tm_year = static_cast<int>(year) - 1900;
  // A negative value tells the C library that daylight saving time is not known.
  date->tm_isdst = -1;
  date->tm_wday =
      KRS_get_day_of_week(static_cast<int>(month), static_cast<int>(day), static_cast<int>(year));
  date->tm_yday =
      KRS_get_day_of_year(static_cast<int>(month), static_cast<int>(day), static_cast<int>(year));
  return KRS_OK;
}

}  // extern "C"
