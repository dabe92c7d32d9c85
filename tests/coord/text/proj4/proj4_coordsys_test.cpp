// PROJ.4 coordinate systems through the entry points: geographic systems read and written (names,
// explicit values, titles, bounded buffers), the messages of the system readers, projected
// systems through a converter row (false origin in the system's unit, the prolog), and strings
// whose converter is not present.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projcs.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/qo_textforms.h"
#include "coord/core/model/qo_object_ptr.h"

namespace proj4_coordsys_test {

namespace {

using Obj = qo_family::ObjectPtr;

// The entry point returns an object the caller owns, so it goes straight into the owning pointer,
// and a failed read compares equal to nullptr. Type 0 lets the string decide what is made.
Obj read(int32_t type, const char *text, qo_errext *err) {
  return Obj(qo_proj4_str_to_object(type, text, nullptr, err));
}

// The buffer starts as "junk" so that a writer that never touches it shows up in the text
// comparison. The expected 0 means the text fitted; a buffer that is too small returns the needed
// length, and an object without a PROJ.4 form returns -1.
std::string write(const qo_struct_t *o, int32_t flags = 0) {
  char buf[QO_OBJECT_STRING_SIZE] = "junk";
  EXPECT_EQ(qo_proj4_object_to_str(o, nullptr, flags, sizeof buf, buf), 0);
  return buf;
}

// The name is copied into the returned string before the local buffer goes away, so callers can
// keep it after the object is gone.
std::string name_of(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

TEST(Proj4GeogcsTest, ReadWriteReadGivesTheSameSystem) {
  struct Case {
    const char *text;
    // Text expected with flags 0, where values found in the tables go back to their names. In the
    // third row, a=6378137 with rf=298.257222101 is written as ellps=GRS80, and latlong becomes
    // longlat.
    const char *written;
    // Text expected with flag 0x80, where axis, inverse flattening and meridian are spelled out as
    // numbers. Paris becomes 2d20'14.025"E, which is 2 + 20/60 + 14.025/3600 = 2.337229166666667
    // degrees. The sphere of the last row has no table name, so both of its forms are the same.
    const char *explicit_text;
    // Only a "+datum=" keyword names the datum here; rows that give an ellipsoid or bare axes end
    // up with "unnamed_datum".
    const char *datum;
  } cases[] = {
      {"+proj=longlat +datum=WGS84 +no_defs", "+proj=longlat +datum=WGS84 +no_defs",
       "+proj=longlat +a=6378137.0 +rf=298.257223563 +pm=0dE +no_defs", "D_WGS_1984"},
      {"+proj=longlat +ellps=clrk80ign +pm=paris +no_defs",
       "+proj=longlat +ellps=clrk80ign +pm=paris +no_defs",
       "+proj=longlat +a=6378249.2 +rf=293.4660212936269 +pm=2d20'14.025\"E +no_defs",
       "unnamed_datum"},
      {"+proj=latlong +a=6378137 +rf=298.257222101", "+proj=longlat +ellps=GRS80 +no_defs",
       "+proj=longlat +a=6378137.0 +rf=298.257222101 +pm=0dE +no_defs", "unnamed_datum"},
      {"+proj=lonlat +R=6371000 +pm=-3.5", "+proj=longlat +a=6371000.0 +rf=0.0 +pm=3d30'W +no_defs",
       "+proj=longlat +a=6371000.0 +rf=0.0 +pm=3d30'W +no_defs", "unnamed_datum"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj g = read(0, c.text, &err);
    ASSERT_NE(g, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_object_type(g.get()), QO_TYPE_GEOGCS);
    EXPECT_EQ(name_of(g.get()), "unnamed_geogcs");
    EXPECT_EQ(name_of(qo_geogcs_datum(g.get())), c.datum);
    EXPECT_EQ(qo_object_status(g.get()), 2);
    // Projected systems read from PROJ.4 strings, and their projection, are checked for this same
    // string type further down.
    EXPECT_EQ(qo_object_string_type(g.get()), 0x40000);
    EXPECT_EQ(write(g.get()), c.written);
    EXPECT_EQ(write(g.get(), 0x80), c.explicit_text);
    // Each written form reads back to the same values and writes again the same text; the
    // system read from it reads back equal.
    for (int32_t flags : {0, 0x80}) {
      const std::string again = write(g.get(), flags);
      Obj g2 = read(QO_TYPE_GEOGCS, again.c_str(), &err);
      ASSERT_NE(g2, nullptr) << again;
      // Writing has to be stable after one round trip: the same flags must give the same
      // characters again, or texts would drift each time a system is stored.
      EXPECT_EQ(write(g2.get(), flags), again);
      const qo_struct_t *s1 = qo_datum_spheroid(qo_geogcs_datum(g.get()));
      const qo_struct_t *s2 = qo_datum_spheroid(qo_geogcs_datum(g2.get()));
      // The axis must match exactly. The flattening is derived from rf, so it gets 1e-18, about
      // two units in the last place of a double near 0.00335.
      EXPECT_EQ(qo_spheroid_axis(s1), qo_spheroid_axis(s2));
      EXPECT_NEAR(qo_spheroid_flattening(s1), qo_spheroid_flattening(s2), 1e-18);
      // The meridian may pass through degrees, minutes and seconds on its way to text and back, so
      // it is compared within 1e-12 degrees.
      EXPECT_NEAR(qo_primem_longitude(qo_geogcs_primem(g.get())),
                  qo_primem_longitude(qo_geogcs_primem(g2.get())), 1e-12);
      // Full equality is asked only of two systems that both came from written text. The first
      // system, g, is compared by its values above, with their tolerances.
      Obj g3 = read(QO_TYPE_GEOGCS, write(g2.get(), flags).c_str(), &err);
      EXPECT_TRUE(qo_object_eq(g2.get(), g3.get())) << again;
    }
  }
}

// A shift in the string does not stop it from being read as a plain geographic system when the
// type asks for one.
TEST(Proj4GeogcsTest, NtfParis) {
  qo_errext err;
  Obj g = read(QO_TYPE_GEOGCS,
               "+proj=longlat +ellps=clrk80ign +pm=paris +towgs84=-168,-60,320 +no_defs", &err);
  ASSERT_NE(g, nullptr);
  const qo_struct_t *pm = qo_geogcs_primem(g.get());
  EXPECT_EQ(name_of(pm), "paris");
  // The comparison is exact: the meridian named "paris" has to give the very double nearest
  // 2d20'14.025"E.
  EXPECT_EQ(qo_primem_longitude(pm), 2.337229166666667);
  EXPECT_EQ(name_of(qo_datum_spheroid(qo_geogcs_datum(g.get()))), "Clarke_1880_IGN");
  // The unit is the degree in radians, pi / 180.
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.017453292519943295);
}

TEST(Proj4GeogcsTest, TitlesNameTheWhole) {
  qo_errext err;
  Obj g = read(QO_TYPE_GEOGCS, "+proj=latlong +ellps=intl +title=My GCS", &err);
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(name_of(g.get()), "My GCS");
  // The parts take no title.
  EXPECT_EQ(name_of(qo_geogcs_datum(g.get())), "unnamed_datum");
  // Here the title comes first and is quoted, and the quotes are not part of the name. Assigning
  // to g also frees the system it held.
  g = read(0, "+title=\"x\" +proj=longlat +ellps=intl", &err);
  EXPECT_EQ(name_of(g.get()), "x");
}

TEST(Proj4GeogcsTest, Messages) {
  struct Case {
    // Type 0 takes the kind of system from the string, while QO_TYPE_PROJCS insists on a projected
    // one. That is why a longlat string that reads well under type 0 gives 708 under
    // QO_TYPE_PROJCS, with "longlat" reported as the projection it could not find.
    int32_t type;
    const char *text;
    int32_t code;
    // Depending on the failure, this is the offending value, such as "bogus" or "1e5m", or a fixed
    // sentence when there is no value to quote.
    const char *message;
  } cases[] = {
      {0, "+proj=longlat +datum=WGS84 +no_defs", 0, ""},
      {QO_TYPE_PROJCS, "+proj=longlat +datum=WGS84", 708, "longlat"},
      {0, "+proj=geocent +ellps=WGS84", 721, "Geocent CRS not supported"},
      {0, "+ellps=WGS84", 701, "Missing proj keyword"},
      {QO_TYPE_PROJCS, "+datum=WGS84", 701, "Missing proj keyword"},
      {0, "+proj=bogus +datum=WGS84", 708, "bogus"},
      {0, "+proj=merc +x_0=1e5m +datum=WGS84", 423, "1e5m"},
      {0, "", 701, "Missing proj keyword"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj o = read(c.type, c.text, &err);
    // One check covers both directions: the object is null exactly when the row expects an error
    // code.
    EXPECT_EQ(o == nullptr, c.code != 0);
    EXPECT_EQ(err.code, c.code);
    if (c.code != 0) {
      EXPECT_STREQ(err.text, c.message);
      EXPECT_EQ(err.category, 16);
    }
  }
  // A datum the tables do not know fails the system; the constructor's message replaces 707.
  qo_errext err;
  EXPECT_EQ(read(0, "+proj=longlat +datum=mars", &err), nullptr);
  // Only the severity is pinned here; the constructor's own code is left unchecked.
  EXPECT_EQ(err.severity, 4);
  // Over-long strings read as empty.
  const std::string long_text = "+proj=longlat +datum=WGS84 +x=" + std::string(3100, '1');
  EXPECT_EQ(read(0, long_text.c_str(), &err), nullptr);
  EXPECT_EQ(err.code, 701);
  // Types that no PROJ.4 string describes give nothing.
  EXPECT_EQ(read(QO_TYPE_VERTCS, "+proj=longlat +datum=WGS84", &err), nullptr);
}

// Pins the size rules of the writer. The text without " +no_defs" has 13 + 1 + 16 + 1 + 9 = 40
// characters, and that count, not the one with +no_defs, is what a short buffer gets back.
TEST(Proj4GeogcsTest, BoundedWrites) {
  qo_errext err;
  Obj g = read(0, "+proj=longlat +ellps=clrk80ign +pm=paris", &err);
  ASSERT_NE(g, nullptr);
  const std::string whole = "+proj=longlat +ellps=clrk80ign +pm=paris";
  char buf[64];
  // Room for all but " +no_defs": the text is whole, without it.
  EXPECT_EQ(qo_proj4_object_to_str(g.get(), nullptr, 0, whole.size() + 2, buf), 0);
  EXPECT_EQ(std::string(buf), whole);
  // One byte short: the needed length, the leading pieces that fit.
  EXPECT_EQ(qo_proj4_object_to_str(g.get(), nullptr, 0, whole.size() + 1, buf),
            static_cast<int32_t>(whole.size()));
  EXPECT_EQ(std::string(buf), "+proj=longlat +ellps=clrk80ign");
  // Not even "+proj=longlat" fits into 5 bytes, so the buffer becomes an empty string while the
  // return value still gives the full 40.
  EXPECT_EQ(qo_proj4_object_to_str(g.get(), nullptr, 0, 5, buf),
            static_cast<int32_t>(whole.size()));
  EXPECT_STREQ(buf, "");
  // A null buffer asks for the length only, whether the size passed is 0 or 100. A caller who
  // allocates from this answer must add two bytes, since 41 is refused above and 42 is enough.
  EXPECT_EQ(qo_proj4_object_to_str(g.get(), nullptr, 0, 0, nullptr),
            static_cast<int32_t>(whole.size()));
  EXPECT_EQ(qo_proj4_object_to_str(g.get(), nullptr, 0, 100, nullptr),
            static_cast<int32_t>(whole.size()));
  Obj datum(qo_proj4_str_to_object(QO_TYPE_DATUM, "+datum=WGS84", nullptr, &err));
  // "+datum=WGS84" has 12 characters; the trailing +no_defs is left out of the count for parts as
  // well.
  EXPECT_EQ(qo_proj4_object_to_str(datum.get(), nullptr, 0, 100, nullptr), 12);

  // A lone parameter is a valid object but has no PROJ.4 form, so the writer returns -1. The
  // buffer is refilled with "junk" first to prove that a refusal also empties it.
  Obj parameter(qo_parameter_new("Scale_Factor", 1));
  std::strcpy(buf, "junk");
  EXPECT_EQ(qo_proj4_object_to_str(parameter.get(), nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_proj4_object_to_str(nullptr, nullptr, 0, sizeof buf, buf), -1);
}

// Parts can be read and written on their own, without a proj keyword. Numbers that match a table
// entry are written as its name, as the spheroid row shows with WGS84. An angular unit has no
// keyword: the empty string reads to an object, and that object writes as an empty string.
TEST(Proj4GeogcsTest, PartsThroughTheEntryPoints) {
  qo_errext err;
  struct Case {
    int32_t type;
    const char *text;
    const char *written;
  } cases[] = {
      {QO_TYPE_DATUM, "+datum=OSGB36", "+datum=OSGB36 +no_defs"},
      {QO_TYPE_SPHEROID, "+a=6378137 +rf=298.257223563", "+ellps=WGS84 +no_defs"},
      {QO_TYPE_PRIMEM, "+pm=oslo", "+pm=oslo +no_defs"},
      {QO_TYPE_LINUNIT, "+units=us-ft", "+units=us-ft +no_defs"},
      {QO_TYPE_ANGUNIT, "", ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    Obj o = read(c.type, c.text, &err);
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(qo_object_type(o.get()), c.type);
    EXPECT_EQ(write(o.get()), c.written);
  }
}

// A converter standing in for a projection's own: Mercator with its central meridian and
// standard parallel.
qo_struct_t *merc_reader(qo_str_tokens *t, qo_struct_t **parms, qo_errext *err) {
  // The last flag before err makes a keyword required: without lon_0 the read fails with 704,
  // while a missing lat_ts is accepted. A nonzero return means failure. Parameters already stored
  // in parms are not released here but left to the caller.
  if (qo_proj4_parm_set(t, "lon_0", nullptr, parms, 100010, QO_PROJ4_KIND_ANGLE, 1, err) ||
      qo_proj4_parm_set(t, "lat_ts", nullptr, parms, 100025, QO_PROJ4_KIND_ANGLE, 0, err))
    return nullptr;
  // Code 100025 lands in slot 3 and 100010 in slot 2. Filling slot 3 with 0 when lat_ts is absent
  // matters because merc_writer reads both slots without a null check.
  if (parms[3] == nullptr) qo_proj4_parm_set_value(parms, 100025, err, 0);
  return qo_projlist_projection_from_code(43004, err);
}

int32_t merc_writer(const qo_struct_t *pcs, int32_t mode, int32_t size, char *buf) {
  // The prolog writes the projection name, the datum or ellipsoid, and the unit. The 1 after mode
  // also asks for the false origin. It returns the length of its text, not 0, even when everything
  // fitted.
  const int32_t total = qo_proj4_projcs_prolog(pcs, "merc", mode, 1, size, buf);
  // Starting from the prolog's length makes the new pieces follow its text, and makes the final
  // result cover the whole string rather than only the two pieces added here.
  qo_proj4_impl::Pieces out(size, buf, total);
  qo_struct_t *const *parms = qo_projcs_parameters_ptr(pcs);
  char number[QO_PROJ4_DMS_SIZE], piece[64];
  std::snprintf(piece, sizeof piece, "+lon_0=%s",
                qo_proj4_dtoa(number, qo_parameter_value(parms[2])));
  out.add(piece);
  // The number buffer can be reused because the previous value has already been copied into piece
  // and added to the output.
  std::snprintf(piece, sizeof piece, "+lat_ts=%s",
                qo_proj4_dtoa(number, qo_parameter_value(parms[3])));
  out.add(piece);
  // Gives 0 when every piece fitted and the needed length of the whole text otherwise, which
  // write_projcs and the small buffer test rely on.
  return out.result();
}

// The tests hand this row directly to the row functions, so these two converters run whatever the
// projection table itself holds for "merc".
const qo_proj4_projection_row kMerc = {"merc", merc_reader, merc_writer};

// Works one level below the entry point, so it has to split the text and clear the error itself.
// Without the clearing, a code from an earlier read through the same err could be taken for the
// result of this one.
Obj read_projcs(const char *text, qo_errext *err) {
  qo_str_tokens t;
  qo_proj4_tokenize_str(&t, text);
  qo_err_clear(err);
  return Obj(qo_proj4_impl::projcs_from_row(&t, 0, &kMerc, err));
}

// The mode reaches merc_writer and through it the prolog: 0 writes names, 2 writes explicit
// values.
std::string write_projcs(const qo_struct_t *pcs, int32_t mode) {
  char buf[QO_OBJECT_STRING_SIZE] = "junk";
  EXPECT_EQ(qo_proj4_impl::projcs_to_str_with(pcs, &kMerc, mode, sizeof buf, buf), 0);
  return buf;
}

TEST(Proj4ProjcsTest, FalseOriginInTheSystemsUnit) {
  struct Case {
    const char *text;
    const char *unit;
    // Strings give x_0 and y_0 in metres whatever the unit, while the system stores them in its
    // own unit. So x_0=152400 with feet is stored as 152400 / 0.3048 = 500000, and 609601.2192 in
    // US feet as about 2000000. Writing multiplies back to metres.
    double easting;   // in the system's unit
    double northing;
    // A false origin of zero is left out, so the first row has no y_0 and the last no x_0. An
    // angle given as 33d45'N is written in decimal degrees, 33.75.
    const char *written;
  } cases[] = {
      {"+proj=merc +lon_0=-120 +units=ft +x_0=152400 +datum=WGS84", "Foot", 500000.0, 0,
       "+proj=merc +datum=WGS84 +units=ft +x_0=152400.0 +lon_0=-120.0 +lat_ts=0.0"},
      {"+proj=merc +lon_0=-79 +lat_ts=33d45'N +datum=NAD83 +units=us-ft +x_0=609601.2192 "
       "+y_0=-1000",
       "Foot_US", 609601.2192 / 0.304800609601219, -1000 / 0.304800609601219,
       "+proj=merc +datum=NAD83 +units=us-ft +x_0=609601.2192 +y_0=-1000.0 +lon_0=-79.0 "
       "+lat_ts=33.75"},
      {"+proj=merc +lon_0=9 +ellps=intl +y_0=10000", "Meter", 0, 10000,
       "+proj=merc +ellps=intl +y_0=10000.0 +lon_0=9.0 +lat_ts=0.0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj p = read_projcs(c.text, &err);
    ASSERT_NE(p, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(name_of(p.get()), "unnamed_projcs");
    EXPECT_EQ(qo_object_string_type(p.get()), 0x40000);
    EXPECT_EQ(qo_object_string_type(qo_projcs_projection(p.get())), 0x40000);
    EXPECT_EQ(name_of(qo_projcs_unit(p.get())), c.unit);
    qo_struct_t *const *parms = qo_projcs_parameters_ptr(p.get());
    // Slots 0 and 1 hold the false easting and northing; the projection's own parameters start at
    // slot 2.
    EXPECT_NEAR(qo_parameter_value(parms[0]), c.easting, 1e-6);
    EXPECT_NEAR(qo_parameter_value(parms[1]), c.northing, 1e-6);
    const std::string written = write_projcs(p.get(), 0);
    EXPECT_EQ(written, c.written);
    Obj again = read_projcs(written.c_str(), &err);
    ASSERT_NE(again, nullptr);
    // The conversion from metres to the unit and back must lose nothing that equality can see, or
    // a stored system would not match itself.
    EXPECT_TRUE(qo_object_eq(p.get(), again.get()));
  }
}

TEST(Proj4ProjcsTest, PrologWithExplicitValuesAndSmallBuffers) {
  qo_errext err;
  Obj p = read_projcs("+proj=merc +lon_0=10 +datum=NAD83 +units=us-ft +x_0=1000", &err);
  ASSERT_NE(p, nullptr);
  // Mode 2 replaces every name by its values, as flag 0x80 does for geographic systems, and the
  // unit becomes to_meter. The false easting stays in metres.
  EXPECT_EQ(write_projcs(p.get(), 2),
            "+proj=merc +a=6378137.0 +rf=298.257222101 +pm=0dE +to_meter=0.304800609601219 "
            "+x_0=1000.0 +lon_0=10.0 +lat_ts=0.0");
  char buf[40];
  // With the flag after mode set to 0, the false easting of 1000 is left out. The 36 characters
  // fit into 40 bytes, and the prolog still returns 36, because the converters need the length to
  // carry on from.
  const int32_t total = qo_proj4_projcs_prolog(p.get(), "merc", 0, 0, sizeof buf, buf);
  EXPECT_EQ(total, static_cast<int32_t>(std::strlen("+proj=merc +datum=NAD83 +units=us-ft")));
  EXPECT_STREQ(buf, "+proj=merc +datum=NAD83 +units=us-ft");
  const std::string whole = write_projcs(p.get(), 0);
  // In 20 bytes only the 10 characters of "+proj=merc" fit, since " +datum=NAD83" would bring the
  // text to 23. The return value is the length of the whole text.
  EXPECT_EQ(qo_proj4_impl::projcs_to_str_with(p.get(), &kMerc, 0, 20, buf),
            static_cast<int32_t>(whole.size()));
  EXPECT_STREQ(buf, "+proj=merc");
  // The read string named a title: the system takes it.
  Obj titled = read_projcs("+proj=merc +lon_0=1 +ellps=intl +title=Zone 1 +x_0=5", &err);
  ASSERT_NE(titled, nullptr);
  EXPECT_EQ(name_of(titled.get()), "Zone 1");
}

// Each string fails at a different point of the read, so each leaves a different set of finished
// parts behind.
TEST(Proj4ProjcsTest, ConverterFailuresReleaseEverything) {
  qo_errext err;
  // The error text of 704 is the keyword that was required and not found.
  EXPECT_EQ(read_projcs("+proj=merc +datum=WGS84 +x_0=5", &err), nullptr);
  EXPECT_EQ(err.code, 704);
  EXPECT_STREQ(err.text, "lon_0");
  // lon_0 is already stored when lat_ts turns out to be malformed, so this failure happens with a
  // partly filled parameter array.
  EXPECT_EQ(read_projcs("+proj=merc +lon_0=1 +lat_ts=1.2.3 +datum=WGS84", &err), nullptr);
  EXPECT_EQ(err.code, 423);
  // A malformed number in the false origin gives the same 423 as a malformed angle.
  EXPECT_EQ(read_projcs("+proj=merc +lon_0=1 +y_0=abc", &err), nullptr);
  EXPECT_EQ(err.code, 423);
  // A unit the tables do not know: the system is made in metres.
  Obj p = read_projcs("+proj=merc +lon_0=1 +datum=WGS84 +units=furlong +x_0=7", &err);
  ASSERT_NE(p, nullptr);
  // The unknown unit name raises no failure, and with a factor of 1 the x_0 of 7 is stored
  // unchanged.
  EXPECT_EQ(qo_linunit_factor(qo_projcs_unit(p.get())), 1);
  EXPECT_EQ(qo_parameter_value(qo_projcs_parameters_ptr(p.get())[0]), 7);
}

TEST(Proj4ProjcsTest, ProjectionsWithoutPROJ4FormAreNotWritten) {
  // Every row of the projection table reads, also those whose strings give only the meridian.
  for (const char *name : {"adams_ws2", "adams_wsII", "peirce_q"}) {
    SCOPED_TRACE(name);
    const std::string text = std::string("+proj=") + name + " +lon_0=1 +datum=WGS84 +no_defs";
    qo_errext err;
    Obj p(read(0, text.c_str(), &err));
    ASSERT_NE(p, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(err.severity, 0);
  }
  // A system whose projection has no PROJ.4 form is not written.
  qo_errext err;
  // This system is built from WKT because there is no PROJ.4 string that could describe it.
  Obj p(qo_object_from_string_errext(
      "PROJCS[\"p\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
      "6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
      "PROJECTION[\"Transverse_Mercator_Complex\"],PARAMETER[\"Central_Meridian\",9],"
      "PARAMETER[\"Scale_Factor\",1],PARAMETER[\"Latitude_Of_Origin\",0],UNIT[\"Meter\",1.0]]",
      &err));
  ASSERT_NE(p, nullptr) << err.code << " " << err.text;
  char buf[256] = "junk";
  // The refusal looks like that of an object type without a PROJ.4 form: -1 and an emptied buffer.
  EXPECT_EQ(qo_proj4_object_to_str(p.get(), nullptr, 0, sizeof buf, buf), -1);
  EXPECT_STREQ(buf, "");
}

}  // namespace

}  // namespace proj4_coordsys_test
