// Spheroids, datums, prime meridians and units in PROJ.4 strings: readers from names and from
// explicit values with their messages, and the writers' names, explicit values and empty texts.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/core/model/qo_object_ptr.h"

namespace proj4_parts_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Reader = qo_struct_t *(*)(qo_str_tokens *, int32_t, qo_errext *);
using Writer = int32_t (*)(const qo_struct_t *, int32_t, int32_t, char *);

// Cuts text into a local token set and runs one reader on it. The record is cleared first, so
// callers may pass an uninitialized one. The set is gone on return, so a test that looks at tokens
// added by a reader has to call the reader itself.
Obj read(Reader fn, const char *text, qo_errext *err) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, text);
  qo_err_clear(err);
  return Obj(fn(&t, 0, err));
}

// The buffer starts as "junk" so that an expected empty text proves the writer stored an empty
// string and did not just leave the buffer untouched.
std::string write(Writer fn, const qo_struct_t *o, int32_t mode) {
  char buf[QO_PROJ4_PIECE_SIZE] = "junk";
  EXPECT_EQ(fn(o, mode, sizeof buf, buf), 0);
  return buf;
}

std::string name_of(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

// +R comes before +ellps, but an unreadable +R=abc is passed over and the ellipse name is used.
// From b the flattening is (a - b) / a, from es it is 1 - sqrt(1 - es), and e is squared to es
// first. The b of 6378137.000000000001 rounds to the same double as a, which gives a sphere. +R_A
// without '=' is not taken as an option, so that spheroid keeps its flattening.
TEST(Proj4SpheroidTest, ReadFromNamesAndValues) {
  struct Case {
    const char *text;
    const char *name;
    double axis;
    double flattening;
    // True for spheroids made from explicit axis and flattening values: these carry string type
    // 0x40000 and status 2. Named ones and those that come out as spheres by a shortcut (+R, b
    // equal to a, rf of 0) carry neither.
    bool marked;
  } cases[] = {
      {"+ellps=GRS80", "GRS_1980", 6378137, 1 / 298.257222101, false},
      {"+ellps=GRS_1980", "GRS_1980", 6378137, 1 / 298.257222101, false},
      {"+ellps=airy", "airy", 6377563.396, 1 / 299.3249753150345, false},
      {"+ellps=sphere", "Sphere", 6370997, 0, false},
      {"+a=6378137 +rf=298.257223563", "unnamed_spheroid", 6378137, 1 / 298.257223563, true},
      {"+a=6378137 +b=6378137", "unnamed_spheroid", 6378137, 0, false},
      {"+a=6378137 +b=6378137.000000000001", "unnamed_spheroid", 6378137, 0, false},
      {"+a=6378137 +b=6356752.314245", "unnamed_spheroid", 6378137,
       (6378137 - 6356752.314245) / 6378137, true},
      {"+a=6378137 +f=0.0033528106647474805", "unnamed_spheroid", 6378137,
       0.0033528106647474805, true},
      {"+a=6378137 +es=0.006694379990141317", "unnamed_spheroid", 6378137,
       1 - std::sqrt(1 - 0.006694379990141317), true},
      {"+a=6378137 +e=0.0818191908426215", "unnamed_spheroid", 6378137,
       1 - std::sqrt(1 - 0.0818191908426215 * 0.0818191908426215), true},
      {"+a=6378137 +rf=0", "unnamed_spheroid", 6378137, 0, false},
      {"+R=6370997 +ellps=intl", "unnamed_spheroid", 6370997, 0, false},
      {"+R=abc +ellps=intl", "International_1924", 6378388, 1 / 297.0, false},
      {"+a=6378137 +b=6356752.314245 +R_A", "unnamed_spheroid", 6378137,
       (6378137 - 6356752.314245) / 6378137, true},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj s = read(qo_proj4_str_to_spheroid, c.text, &err);
    ASSERT_NE(s, nullptr) << err.code;
    EXPECT_EQ(name_of(s.get()), c.name);
    // The axis is compared within 4 units in the last place. The flattening may come through a
    // square root or a division and gets an absolute bound of 1e-15.
    EXPECT_DOUBLE_EQ(qo_spheroid_axis(s.get()), c.axis);
    EXPECT_NEAR(qo_spheroid_flattening(s.get()), c.flattening, 1e-15);
    EXPECT_EQ(qo_object_string_type(s.get()), c.marked ? 0x40000 : 0);
    EXPECT_EQ(qo_object_status(s.get()) == 2, c.marked);
  }
}

// Each option replaces the ellipsoid by a sphere of a derived radius. The arithmetic, geometric
// and harmonic means of a and b lie about 9 m apart, so the bound of 0.01 m below tells them from
// one another.
TEST(Proj4SpheroidTest, SphereOptions) {
  const double a = 6378137, b = 6356752.314245;
  // The squared eccentricity follows from the flattening: 0.0033528 * (2 - 0.0033528) is about
  // 0.0066944.
  const double f = (a - b) / a, es = f * (2 - f);
  struct Case {
    const char *option;
    // At R_lat_a=100 the expected radius is that of the pole, a / sqrt(1 - es) or about 6399593.6,
    // so a latitude beyond 90 counts as 90. At R_lat_g=0 the geometric mean of the two radii of
    // curvature is a * sqrt(1 - es), which equals b.
    double radius;
  } cases[] = {
      {"+R_A=1", 6371007.18},
      {"+R_V=true", a * (1 - es * (1 / 6.0 + es * (5 / 72.0 + es * 55 / 1296.0)))},
      {"+R_a=1", (a + b) / 2},
      {"+R_g=1", std::sqrt(a * b)},
      {"+R_h=1", 2 * a * b / (a + b)},
      {"+R_lat_a=100", a * ((1 - es) + (1 - es)) / 2 / ((1 - es) * std::sqrt(1 - es))},
      {"+R_lat_g=0", a * std::sqrt(1 - es)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.option);
    qo_errext err;
    const std::string text = std::string("+a=6378137 +b=6356752.314245 ") + c.option;
    Obj s = read(qo_proj4_str_to_spheroid, text.c_str(), &err);
    ASSERT_NE(s, nullptr);
    // The radius for +R_A is given to two decimals only, which the bound has to allow for.
    EXPECT_NEAR(qo_spheroid_axis(s.get()), c.radius, 0.01);
    EXPECT_EQ(qo_spheroid_flattening(s.get()), 0);
    EXPECT_EQ(qo_object_string_type(s.get()), 0x40000);  // unlike the shortcut spheres
  }
}

// Range messages carry the number as the writer formats it, so "-1" comes back as "-1.0". An axis
// with trailing text, "6378137m", counts as missing and gives 702, not a range error. The limits
// themselves are refused too: b of 0 and e of 1.
TEST(Proj4SpheroidTest, Messages) {
  struct Case {
    const char *text;
    int32_t code;
    const char *message;
  } cases[] = {
      {"+ellps=foo", 706, "foo"},
      {"+proj=longlat", 702, "Missing axis value"},
      {"+a=6378137", 703, "Missing axis flattening"},
      {"+a=-1 +rf=300", 711, "-1.0"},
      {"+a=6378137 +b=0", 712, "0.0"},
      {"+a=6378137 +e=1", 713, "1.0"},
      {"+a=6378137 +es=1.5", 714, "1.5"},
      {"+a=6378137 +f=-0.5", 715, "-0.5"},
      {"+a=6378137 +rf=-300", 716, "-300.0"},
      {"+a=6378137m +rf=300", 702, "Missing axis value"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(read(qo_proj4_str_to_spheroid, c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.text, c.message);
    EXPECT_STREQ(err.routine, "qo_proj4_str_to_spheroid");
    EXPECT_EQ(err.severity, 4);
  }
  // A flattening above 1 from b larger than a: the constructor's message.
  qo_errext err;
  EXPECT_EQ(read(qo_proj4_str_to_spheroid, "+a=1 +b=2", &err), nullptr);
  EXPECT_EQ(err.code, 303);
}

// Mode 0 looks for a table name, first by name and then by values: the unnamed spheroid is written
// as WGS84 because its axis and flattening match that row. Without a match, and in mode 2, the
// explicit values are written.
TEST(Proj4SpheroidTest, Writers) {
  Obj clarke(qo_spheroid_new("Clarke_1866", 6378206.4, 1 / 294.9786982138982));
  EXPECT_EQ(write(qo_proj4_str_from_spheroid, clarke.get(), 0), "+ellps=clrk66");
  Obj unnamed(qo_spheroid_new("unnamed_spheroid", 6378137, 1 / 298.257223563));
  EXPECT_EQ(write(qo_proj4_str_from_spheroid, unnamed.get(), 0), "+ellps=WGS84");
  EXPECT_EQ(write(qo_proj4_str_from_spheroid, unnamed.get(), 2), "+a=6378137.0 +rf=298.257223563");
  Obj odd(qo_spheroid_new("odd", 6000000, 0));
  EXPECT_EQ(write(qo_proj4_str_from_spheroid, odd.get(), 0), "+a=6000000.0 +rf=0.0");

  // The expected text for kind 1 is built with qo_proj4_dtoa from b = a * (1 - f), so it has the
  // writer's own digits and not a hand-rounded decimal.
  const double b = 6378137 * (1 - 1 / 298.257223563);
  char bt[64];
  qo_proj4_dtoa(bt, b);
  // The kind picks a sphere of radius a, one of radius b, one of the radius that +R_A gives, or no
  // text at all.
  struct Case {
    int32_t kind;
    std::string text;
  } cases[] = {{0, "+a=6378137.0 +b=6378137.0"},
               {1, std::string("+a=") + bt + " +b=" + bt},
               {2, "+a=6371007.180918476 +b=6371007.180918476"},
               {3, ""}};
  for (const Case &c : cases) {
    SCOPED_TRACE(c.kind);
    char buf[QO_PROJ4_PIECE_SIZE] = "junk";
    EXPECT_EQ(qo_proj4_str_from_spheroid_auxs(unnamed.get(), c.kind, sizeof buf, buf), 0);
    EXPECT_EQ(std::string(buf), c.text);
  }
  char buf[QO_PROJ4_PIECE_SIZE];
  EXPECT_EQ(qo_proj4_str_from_spheroid_auxs(odd.get(), 7, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "+a=6000000.0 +f=0");
  // A piece that does not fit gives its length and no text.
  EXPECT_EQ(qo_proj4_str_from_spheroid(clarke.get(), 0, 13, buf), 13);
  // "+ellps=clrk66" has 13 characters, so a size of 13 leaves no room for the terminator. The text
  // left in buf by the call before must be gone as well.
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_proj4_str_from_spheroid(clarke.get(), 0, 15, buf), 0);
  EXPECT_STREQ(buf, "+ellps=clrk66");
}

// +datum decides over +ellps=intl: the spheroid comes from the NAD27 row. The reader also writes
// to the token set, which is why this test keeps the set instead of calling read().
TEST(Proj4DatumTest, ReadFromNamesAndSpheroids) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, "+proj=longlat +datum=NAD27 +ellps=intl");
  qo_errext err = {};
  Obj d(qo_proj4_str_to_datum(&t, 0, &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(name_of(d.get()), "D_North_American_1927");
  EXPECT_EQ(name_of(qo_datum_spheroid(d.get())), "Clarke_1866");
  EXPECT_EQ(qo_object_string_type(d.get()), 0);
  // Three tokens were cut from the text; the fourth is the datum shift that the reader appended.
  ASSERT_EQ(t.count, 4);
  EXPECT_STREQ(t.tokens[3], "nadgrids=@ntv2_0.gsb");

  qo_proj4_tokenize_str(&t, "+datum=D_WGS_1984");
  d.reset(qo_proj4_str_to_datum(&t, 0, &err));
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(name_of(d.get()), "D_WGS_1984");
  EXPECT_STREQ(t.tokens[1], "towgs84=0,0,0");

  // Without +datum the spheroid is read from the same tokens and wrapped in an unnamed, marked
  // datum.
  d = read(qo_proj4_str_to_datum, "+a=6378137 +rf=298.257222101", &err);
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(name_of(d.get()), "unnamed_datum");
  EXPECT_EQ(qo_object_string_type(d.get()), 0x40000);

  EXPECT_EQ(read(qo_proj4_str_to_datum, "+datum=mars", &err), nullptr);
  EXPECT_EQ(err.code, 707);
  EXPECT_STREQ(err.text, "mars");
  // The failure comes from the spheroid, and its code 706 is kept instead of a datum code.
  EXPECT_EQ(read(qo_proj4_str_to_datum, "+ellps=mars", &err), nullptr);
  EXPECT_EQ(err.code, 706);
}

// Mode 2 drops the datum name and writes the values of its spheroid. A datum that has no row of
// its own, as the one made from +ellps=intl, is written by its spheroid's name.
TEST(Proj4DatumTest, Writers) {
  qo_errext err;
  Obj d = read(qo_proj4_str_to_datum, "+datum=NAD83", &err);
  EXPECT_EQ(write(qo_proj4_str_from_datum, d.get(), 0), "+datum=NAD83");
  EXPECT_EQ(write(qo_proj4_str_from_datum, d.get(), 2), "+a=6378137.0 +rf=298.257222101");
  d = read(qo_proj4_str_to_datum, "+ellps=intl", &err);
  EXPECT_EQ(write(qo_proj4_str_from_datum, d.get(), 0), "+ellps=intl");
}

// The writer matches by longitude too, so 2.337229166666667 comes back as "+pm=paris" although its
// object is unnamed. No +pm means Greenwich, which mode 0 writes as an empty text and mode 2 as
// "+pm=0dE". West is negative: 9 + 7/60 + 54.862/3600 gives -9.131906111111112.
TEST(Proj4PrimemTest, ReadAndWrite) {
  struct Case {
    const char *text;
    const char *name;
    double longitude;
    bool marked;
    const char *written;
    const char *explicit_text;
  } cases[] = {
      {"+pm=paris", "paris", 2.337229166666667, false, "+pm=paris", "+pm=2d20'14.025\"E"},
      {"+pm=2.337229166666667", "unnamed_primem", 2.337229166666667, true, "+pm=paris",
       "+pm=2d20'14.025\"E"},
      {"+pm=0", "Greenwich", 0, true, "", "+pm=0dE"},
      {"+proj=longlat", "Greenwich", 0, true, "", "+pm=0dE"},
      {"+pm=9d7'54.862\"W", "unnamed_primem", -9.131906111111112, true, "+pm=lisbon",
       "+pm=9d7'54.862\"W"},
      {"+pm=1.5", "unnamed_primem", 1.5, true, "+pm=1d30'E", "+pm=1d30'E"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj pm = read(qo_proj4_str_to_primem, c.text, &err);
    ASSERT_NE(pm, nullptr);
    EXPECT_EQ(name_of(pm.get()), c.name);
    EXPECT_NEAR(qo_primem_longitude(pm.get()), c.longitude, 1e-13);
    EXPECT_EQ(qo_object_string_type(pm.get()) == 0x40000, c.marked);
    EXPECT_EQ(write(qo_proj4_str_from_primem, pm.get(), 0), c.written);
    EXPECT_EQ(write(qo_proj4_str_from_primem, pm.get(), 2), c.explicit_text);
  }
  // This meridian lies 0.075 second from the paris row (13.95 against 14.025 seconds), too far for
  // a match by value, so the angle is written.
  Obj rgs(qo_primem_new("Paris_RGS", 2.33720833333333));
  EXPECT_EQ(write(qo_proj4_str_from_primem, rgs.get(), 0), "+pm=2d20'13.95\"E");
  qo_errext err;
  EXPECT_EQ(read(qo_proj4_str_to_primem, "+pm=12x", &err), nullptr);  // unreadable: NaN, refused
}

// +to_meter takes a fraction, 1/3, and takes the leading number of "2xyz", where +a would refuse
// trailing text. A factor that matches a row takes its name: 0.3048 becomes Foot and is written
// "+units=ft". Without a unit the result is a marked Meter, written as an empty text in mode 0.
TEST(Proj4LinunitTest, ReadAndWrite) {
  struct Case {
    const char *text;
    const char *name;
    double factor;
    bool marked;
    const char *written;
    const char *explicit_text;
  } cases[] = {
      {"+units=us-ft", "Foot_US", 0.304800609601219, false, "+units=us-ft",
       "+to_meter=0.304800609601219"},
      {"+units=ind-ch", "ind-ch", 20.11669506, false, "+units=ind-ch", "+to_meter=20.11669506"},
      {"+units=Foot", "Foot", 0.3048, false, "+units=ft", "+to_meter=0.3048"},
      {"+to_meter=0.3048", "Foot", 0.3048, true, "+units=ft", "+to_meter=0.3048"},
      {"+to_meter=1/3", "unnamed_linunit", 1 / 3.0, true, "+to_meter=0.3333333333333333",
       "+to_meter=0.3333333333333333"},
      {"+to_meter=2xyz", "unnamed_linunit", 2, true, "+to_meter=2.0", "+to_meter=2.0"},
      {"+proj=utm", "Meter", 1, true, "", "+to_meter=1.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj u = read(qo_proj4_str_to_linunit, c.text, &err);
    ASSERT_NE(u, nullptr);
    EXPECT_EQ(name_of(u.get()), c.name);
    EXPECT_DOUBLE_EQ(qo_linunit_factor(u.get()), c.factor);
    EXPECT_EQ(qo_object_string_type(u.get()) == 0x40000, c.marked);
    EXPECT_EQ(write(qo_proj4_str_from_linunit, u.get(), 0), c.written);
    EXPECT_EQ(write(qo_proj4_str_from_linunit, u.get(), 2), c.explicit_text);
  }
  // These messages repeat the token's own text, "0" and not "0.0" as the spheroid messages would.
  // A factor without a leading number is refused with the same code as zero and negative ones.
  struct Bad {
    const char *text;
    int32_t code;
    const char *message;
  } bad[] = {{"+units=furlong", 709, "furlong"},
             {"+to_meter=0", 710, "0"},
             {"+to_meter=-2", 710, "-2"},
             {"+to_meter=abc", 710, "abc"}};
  for (const Bad &c : bad) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(read(qo_proj4_str_to_linunit, c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_STREQ(err.text, c.message);
    EXPECT_STREQ(err.routine, "qo_proj4_str_to_linunit");
  }
}

// +units=grad has no effect here. The factor is pi/180, the object is marked as not read from a
// name, and the writer gives an empty text even in mode 2.
TEST(Proj4AngunitTest, AlwaysTheDegree) {
  qo_errext err;
  Obj u = read(qo_proj4_str_to_angunit, "+units=grad", &err);
  ASSERT_NE(u, nullptr);
  EXPECT_EQ(name_of(u.get()), "Degree");
  EXPECT_EQ(qo_angunit_factor(u.get()), 0.017453292519943295);
  EXPECT_EQ(qo_object_string_type(u.get()), 0x40000);
  EXPECT_EQ(write(qo_proj4_str_from_angunit, u.get(), 2), "");
}

}  // namespace

}  // namespace proj4_parts_test
