// PROJ.4 parameter values: typed lookups, the parameter setter and its messages, and angle texts
// in both directions.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "coord/core/base/qo_number.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4.h"

namespace proj4_parm_test {

namespace {

// Owns the parameter slots that qo_proj4_parm_set fills. They start as null, and the destructor
// passes each one to qo_parameter_del, unfilled ones included, so a test that fills only a few
// slots still releases what it made.
struct Parms {
  qo_struct_t *slots[QO_PARM_ARRAY_SIZE] = {};
  ~Parms() {
    for (qo_struct_t *p : slots) qo_parameter_del(p);
  }
};

// Degrees, minutes and seconds add up as 12 + 30/60 + 30/3600 = 12.508333333333333, and a trailing
// r means radians. A minus sign and S do not cancel: both "12d30'S" and "-12d30'S" give -12.5.
// Text after the hemisphere letter is ignored, but a letter straight after a decimal number, as in
// "12.5N", makes the value unreadable. "1e5" gives 1, so no exponent is read.
TEST(Proj4ParmTest, AnglesRead) {
  struct Case {
    const char *text;
    double degrees;  // NaN: unreadable
  } cases[] = {
      {"12.5", 12.5},          {"-12.5", -12.5},       {"+12.5", 12.5},
      {"0.5235987755982988r", 30.0}, {"12d30'N", 12.5}, {"12d30'S", -12.5},
      {"-12d30'S", -12.5},     {"12d30'30\"", 12.508333333333333}, {"12D", 12},
      {"12d30'30\"E junk", 12.508333333333333}, {"75dW", -75}, {"12", 12},
      {"12d", 12},             {"12d30", 12.5},        {"12d30'", 12.5},
      {".5", 0.5},             {"5.", 5},              {"1e5", 1},
      {"", 0},                 {"12d30.5'", NAN},      {"12.5N", NAN},
      {"12x", NAN},            {"12d30'1.2.3\"", NAN}, {"12d30'1a\"", NAN},
      {"1.5.r", NAN},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    const double v = qo_proj4_dms_to_dd(c.text);
    // NaN compares unequal to everything, itself included, so unreadable texts need isnan instead
    // of a comparison.
    if (std::isnan(c.degrees))
      EXPECT_TRUE(std::isnan(v));
    else
      EXPECT_NEAR(v, c.degrees, 1e-12);
  }
  // A null text gives 0 like the empty one, not NaN.
  EXPECT_EQ(qo_proj4_dms_to_dd(nullptr), 0);
}

// Kind 0 picks N or S, kind 1 picks E or W, and kind 2 gives a plain number. For 2.337229166666667
// the fraction times 60 is 20.23375 minutes, and .23375 times 60 is 14.025 seconds. Zero minutes
// and seconds are left out. 10.999999999999 is 3.6e-9 second short of 11 and carries over to
// "11dE", while 59.999995 seconds stays as it is. 1e300 falls back to a plain number without a
// letter.
TEST(Proj4ParmTest, AnglesWritten) {
  struct Case {
    int32_t kind;
    double degrees;
    const char *text;
  } cases[] = {
      {0, 12.5, "12d30'N"},
      {1, -75.0, "75dW"},
      {0, 0.0, "0dN"},
      {0, -0.5, "0d30'S"},
      {1, 2.337229166666667, "2d20'14.025\"E"},
      {0, 45.25416666666667, "45d15'15.0\"N"},
      {1, 10.999999999999, "11dE"},
      {0, 10.0 + 14.9999999996 / 3600, "10d0'15.0\"N"},
      {1, 1.0 + 59.0 / 60 + 59.999999999 / 3600, "2dE"},
      {0, 1.0 + 59.999995 / 3600, "1d0'59.999995\"N"},
      {2, 12.5, "12.5"},
      {1, 1e300, "1e+300"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    char buf[QO_PROJ4_DMS_SIZE];
    EXPECT_STREQ(qo_proj4_dd_to_dms(c.kind, buf, c.degrees), c.text);
  }
  // Written angles read back to within a hundred-thousandth of a second, and seconds never end
  // at their decimal point, near whole seconds included.
  for (int i = -20000; i <= 20000; ++i) {
    // An uneven step over about 183 degrees either way, values that come to half a microsecond
    // below a whole second, and whole seconds less 3.6e-7 second.
    for (double v : {i * 0.00917346571, i * 0.0083 + 0.9999995 / 3600, i / 3600.0 - 1e-10}) {
      char buf[QO_PROJ4_DMS_SIZE];
      const std::string text = qo_proj4_dd_to_dms(1, buf, v);
      // ASSERT stops at the first bad value; the loops make 120003 of them.
      ASSERT_EQ(text.find(".\""), std::string::npos) << text;
      // Reads buf and not text, so the writer must also have left its answer in the caller's
      // buffer. The bound of 3e-9 degree is about 1.1e-5 second.
      ASSERT_NEAR(qo_proj4_dms_to_dd(buf), v, 3e-9) << text;
    }
  }
}

TEST(Proj4ParmTest, TypedLookups) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t,
                        "+a=6378137m +b=6356752.3 +lat_0=12d30'S +south +over=tRue +f=False +n=0 "
                        "+y=yes +zone=-33x +lon_0=bad");
  double d = -1;
  EXPECT_EQ(qo_proj4_parm_lookup_double(&t, "a", &d), 0);
  EXPECT_EQ(d, 6378137);  // what was read is kept
  EXPECT_EQ(qo_proj4_parm_lookup_double(&t, "b", &d), 1);
  EXPECT_EQ(d, 6356752.3);
  EXPECT_EQ(qo_proj4_parm_lookup_dms(&t, "lat_0", &d), 1);
  EXPECT_EQ(d, -12.5);
  // A fresh value shows that an unreadable angle leaves the output alone, unlike the double lookup
  // above, which stores 6378137 from "6378137m" and still answers 0.
  d = 7;
  EXPECT_EQ(qo_proj4_parm_lookup_dms(&t, "lon_0", &d), 0);
  EXPECT_EQ(d, 7);

  int32_t b = -1;
  EXPECT_EQ(qo_proj4_parm_lookup_bool(&t, "south", &b), 0);  // no '=': absent
  // "true" counts in any case and so does a nonzero leading number, as in "-33x". "yes" is neither
  // and gives 0, yet the lookup answers 1 because the parameter is there.
  struct BoolCase {
    const char *name;
    int32_t value;
  } bools[] = {{"over", 1}, {"f", 0}, {"n", 0}, {"y", 0}, {"zone", 1}};
  for (const BoolCase &c : bools) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(qo_proj4_parm_lookup_bool(&t, c.name, &b), 1);
    EXPECT_EQ(b, c.value);
  }
  // The integer lookup takes the leading digits and answers 1 even for "yes", which gives 0, so
  // its answer tells presence and not readability.
  int32_t i = 0;
  EXPECT_EQ(qo_proj4_parm_lookup_int(&t, "zone", &i), 1);
  EXPECT_EQ(i, -33);
  EXPECT_EQ(qo_proj4_parm_lookup_int(&t, "y", &i), 1);
  EXPECT_EQ(i, 0);
  const char *s = nullptr;
  EXPECT_EQ(qo_proj4_parm_lookup_string(&t, "south", &s), 0);
  EXPECT_EQ(qo_proj4_parm_lookup_string(&t, "zone", &s), 1);
  EXPECT_STREQ(s, "-33x");
}

TEST(Proj4ParmTest, ParameterSetter) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, "+lon=10 +k=0.9996 +x_0=500000 +lat_1=abc +y_0=1e3");
  Parms p;
  qo_errext err = {};
  // The set holds lon, not lon_0: a token answers when its name is a prefix of the asked one. The
  // caller passes a code and the setter finds the slot from it, here 100010 to slot 2.
  EXPECT_EQ(qo_proj4_parm_set(&t, "lon_0", nullptr, p.slots, 100010, 1, 1, &err), 0);
  EXPECT_EQ(qo_parameter_value_actual(p.slots[2]), 10);
  EXPECT_EQ(qo_proj4_parm_set(&t, "k_0", "k", p.slots, 100003, 3, 1, &err), 0);
  EXPECT_EQ(qo_parameter_value_actual(p.slots[5]), 0.9996);
  EXPECT_EQ(qo_proj4_parm_set(&t, "x_0", nullptr, p.slots, 100001, 2, 0, &err), 0);
  EXPECT_EQ(qo_parameter_value_actual(p.slots[0]), 500000);
  EXPECT_EQ(qo_parameter_unit(p.slots[0]), nullptr);
  EXPECT_EQ(qo_object_status(p.slots[0]), 4);
  EXPECT_EQ(err.severity, 0);

  // Absent and optional: nothing changes.
  EXPECT_EQ(qo_proj4_parm_set(&t, "h", nullptr, p.slots, 100005, 2, 0, &err), 0);
  EXPECT_EQ(p.slots[14], nullptr);
  // Unreadable: 423 with the value; absent and required: 704 with the asked name. The first
  // failure stays in the record while later values are set.
  EXPECT_EQ(qo_proj4_parm_set(&t, "lat_1", nullptr, p.slots, 100025, 1, 1, &err), -1);
  EXPECT_EQ(err.code, 423);
  EXPECT_STREQ(err.text, "abc");
  EXPECT_STREQ(err.routine, "qo_proj4_parm_set");
  EXPECT_EQ(err.category, 16);
  // The length "1e3" is read with its exponent, unlike an angle.
  EXPECT_EQ(qo_proj4_parm_set(&t, "y_0", nullptr, p.slots, 100002, 2, 0, &err), 0);
  EXPECT_EQ(qo_parameter_value_actual(p.slots[1]), 1000);
  EXPECT_EQ(err.code, 423);

  // A second record is needed because err keeps its first failure, 423, and would hide the 704.
  qo_errext err2 = {};
  EXPECT_EQ(qo_proj4_parm_set(&t, "azi", nullptr, p.slots, 100004, 1, 1, &err2), -1);
  EXPECT_EQ(err2.code, 704);
  EXPECT_STREQ(err2.text, "azi");
  EXPECT_EQ(qo_proj4_parm_set(&t, "k_0", "k", p.slots, 100003, 9, 1, &err2), -1);  // bad kind

  // An unknown code changes nothing.
  EXPECT_EQ(qo_proj4_parm_set_value(p.slots, 999, &err2, 1), 0);
}

}  // namespace

}  // namespace proj4_parm_test
