// WKT geographic and geocentric systems: round trips of real definitions, exact writer texts,
// bounded and laid-out writes, and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_coordsys.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_geogcs_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Reader = qo_struct_t *(*)(const char *, const char *, qo_errext *);
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// Preset text tells a writer that stored an empty string from one that stored nothing. The check
// on the return code does not stop the test, so a failing writer still shows its text in the
// comparison that follows.
std::string write(Writer fn, const qo_struct_t *o, int32_t flags, const char *auth = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::strcpy(buf, "junk");
  EXPECT_EQ(fn(o, auth, flags, sizeof buf, buf), 0);
  return buf;
}

// The plain form that the writer produces with options 0, so it can serve as input and as expected
// output.
const char kWgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
    "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
// The same system with an authority on each of its five elements, spelled as options 2 writes it.
const char kWgs84WithIds[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
    "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,AUTHORITY["
    "\"EPSG\",8901]],UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102]],AUTHORITY["
    "\"EPSG\",4326]]";
// The meridian is in degrees although the system's unit is the grad: 2.33722917 and not 2.5969213.
const char kNtfParis[] =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
    "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";
// Two UNIT elements at different depths: the angular one belongs to the nested GEOGCS, the linear
// one to the geocentric system and comes last. The tests below depend on that order.
const char kGeocentric[] =
    "GEOXYZCS[\"WGS 84 geocentric\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID["
    "\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\","
    "0.0174532925199433]],UNIT[\"Meter\",1.0]]";

TEST(WktGeogcsTest, Wgs84ReadWriteRead) {
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(kWgs84WithIds, nullptr, &err));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(qo_object_status(g.get()), 2);
  EXPECT_EQ(qo_object_string_type(g.get()), 0x10000);
  EXPECT_EQ(qo_geogcs_dimension(g.get()), 2);
  EXPECT_EQ(qo_spheroid_axis(qo_datum_spheroid(qo_geogcs_datum(g.get()))), 6378137.0);
  // The text has 0.0174532925199433, which is not the same double as this one. Exact comparison
  // shows that the reader settles on pi/180 at full precision, while the writer goes back to the
  // shorter digits.
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.017453292519943295);
  // Options 1: the authority of the outermost element only.
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 1),
            "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
            "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],"
            "AUTHORITY[\"EPSG\",4326]]");
  // Options 2 gives back the whole input, and options 3 drops the authorities at every level.
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 2), kWgs84WithIds);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 3), kWgs84);
  // The string returned by write lives until the end of this full expression, so its c_str stays
  // valid for the whole read.
  Obj again(qo_wkt_geogcs_from_str(write(qo_wkt_geogcs_to_str, g.get(), 2).c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
}

TEST(WktGeogcsTest, NonGreenwichPrimeMeridianRoundTrip) {
  qo_errext err = {};
  Obj g(qo_wkt_str_to_object(0, kNtfParis, nullptr, &err));
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(qo_geogcs_p(g.get()));
  // Paris lies 2.33722917 degrees (2.5969213 grad) east of Greenwich.
  EXPECT_NEAR(qo_primem_longitude(qo_geogcs_primem(g.get())), 2.33722917, 1e-14);
  // The system keeps the grad as its unit, while the meridian's longitude above is in degrees.
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.015707963267948967);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 0), kNtfParis);
  char buf[QO_WKT_TEXT_SIZE];
  ASSERT_EQ(qo_wkt_object_to_str(g.get(), nullptr, 0, sizeof buf, buf), 0);
  // The first read found the kind from the keyword; this one names the type it expects and must
  // give an equal system.
  Obj again(qo_wkt_str_to_object(QO_TYPE_GEOGCS, buf, nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
}

TEST(WktGeogcsTest, ConstructorSuppliesMeridianAndUnit) {
  qo_errext err = {};
  // Only the datum is required. The supplied Greenwich meridian and degree are ordinary parts
  // afterwards and appear in the written text.
  Obj g(qo_wkt_geogcs_from_str("GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]]]",
                               nullptr, &err));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 0),
            "GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
            "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]");
  // An ANGUNIT child is passed over like any unknown element; the degree is supplied.
  Obj a(
      qo_wkt_geogcs_from_str("GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                             "ANGUNIT[\"Grad\",0.01570796326794897]]",
                             nullptr, &err));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(a.get())), 0.017453292519943295);
  // A prime meridian without unit of its own ends up with the degree.
  Obj p(
      qo_wkt_geogcs_from_str("GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                             "PRIMEM[\"Ferro\",-17.66666666666667],UNIT[\"Grad\","
                             "0.01570796326794897]]",
                             nullptr, &err));
  ASSERT_NE(p, nullptr);
  // This points at a part of the system held by p, so it is not wrapped in an owner of its own.
  const qo_struct_t *pm = qo_geogcs_primem(p.get());
  ASSERT_NE(qo_primem_unit(pm), nullptr);
  char name[QO_HEADER_NAME_SIZE];
  EXPECT_STREQ(qo_angunit_name(qo_primem_unit(pm), name), "Degree");
  // The longitude keeps its number and is not taken in the system's unit. Read as grad,
  // -17.66666666666667 would have become -15.9 degrees.
  EXPECT_EQ(qo_primem_longitude(pm), -17.66666666666667);
}

TEST(WktGeogcsTest, EllipsoidalHeightsMakeThreeAxes) {
  const char text[] =
      "GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\","
      "0.0],UNIT[\"Degree\",0.0174532925199433],LINUNIT[\"Meter\",1.0]]";
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(text, nullptr, &err));
  ASSERT_NE(g, nullptr);
  // The LINUNIT child is what raises the dimension from 2 to 3. UNIT remains the angular unit, and
  // the linear one becomes the unit of the heights.
  EXPECT_EQ(qo_geogcs_dimension(g.get()), 3);
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.017453292519943295);
  ASSERT_NE(qo_geogcs_vert_unit(g.get()), nullptr);
  EXPECT_EQ(qo_linunit_factor(qo_geogcs_vert_unit(g.get())), 1.0);
  // Axis orders count from 1, so 3 is the last axis of a three-dimensional system.
  EXPECT_EQ(qo_axis_dir_type(qo_geogcs_axis_by_order(g.get(), 3)), 4096);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 0), text);
  Obj again(qo_wkt_geogcs_from_str(text, nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
}

TEST(WktGeogcsTest, SynonymNamesOfAnAuthority) {
  qo_errext err = {};
  Obj g(
      qo_wkt_geogcs_from_str("GEOGCS[\"WGS 84\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\","
                             "6378137.0,298.257223563]]]",
                             "EPSG", &err));
  ASSERT_NE(g, nullptr);
  // Only the name of the system is a synonym here; the names inside are already the stored ones.
  // The canonical name is kept beside the name as read, and option 0x80 below selects between
  // them.
  EXPECT_STREQ(qo_header_get_name(qo_header_get(g.get())), "WGS_1984");
  EXPECT_STREQ(qo_header_get_orig_name(qo_header_get(g.get())), "WGS 84");
  const std::string as_read = write(qo_wkt_geogcs_to_str, g.get(), 0);
  // A reverse search limited to position 0 succeeds only if the text starts with the prefix. The
  // rest is left unchecked, since the supplied meridian and unit follow it.
  EXPECT_EQ(as_read.rfind("GEOGCS[\"WGS 84\",", 0), 0u) << as_read;
  const std::string stored = write(qo_wkt_geogcs_to_str, g.get(), 0x80);
  EXPECT_EQ(stored.rfind("GEOGCS[\"WGS_1984\",", 0), 0u) << stored;
}

TEST(WktGeogcsTest, MetadataUnlessOption8000) {
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(
      "GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],METADATA[\"World\","
      "-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.1,1262]]",
      nullptr, &err));
  ASSERT_NE(g, nullptr);
  ASSERT_NE(qo_geogcs_metadata(g.get()), nullptr);
  const std::string with = write(qo_wkt_geogcs_to_str, g.get(), 0);
  EXPECT_NE(with.find(",METADATA[\"World\","), std::string::npos) << with;
  // The new system gets a clone, so g stays with its own holder and can be written again further
  // down.
  Obj xyz(qo_geoxyzcs_new("xyz", qo_geogcs_clone(g.get()), qo_linunit_new("Meter", 1.0)));
  ASSERT_NE(xyz, nullptr);
  // The nested system keeps its METADATA without 0x8000.
  EXPECT_NE(write(qo_wkt_geoxyzcs_to_str, xyz.get(), 0).find(",METADATA[\"World\","),
            std::string::npos);
  // 0x8000 has to work at both depths: on a system written by itself and on one nested in a
  // geocentric system.
  for (const std::string &text : {write(qo_wkt_geogcs_to_str, g.get(), 0x8000),
                                  write(qo_wkt_geoxyzcs_to_str, xyz.get(), 0x8000)})
    EXPECT_EQ(text.find("METADATA"), std::string::npos) << text;
}

TEST(WktGeogcsTest, GeocentricRoundTrip) {
  qo_errext err = {};
  Obj c(qo_wkt_str_to_object(0, kGeocentric, nullptr, &err));
  ASSERT_NE(c, nullptr);
  ASSERT_TRUE(qo_geoxyzcs_p(c.get()));
  EXPECT_EQ(qo_linunit_factor(qo_geoxyzcs_unit(c.get())), 1.0);
  EXPECT_EQ(qo_object_status(c.get()), 2);
  EXPECT_EQ(write(qo_wkt_geoxyzcs_to_str, c.get(), 0), kGeocentric);
  // LINUNIT is read as well as UNIT.
  std::string with_linunit = kGeocentric;
  // The search runs from the end and includes the unit's name, so the 4 characters replaced are
  // the outer linear UNIT and not the angular one inside GEOGCS.
  with_linunit.replace(with_linunit.rfind("UNIT[\"Meter\""), 4, "LINUNIT");
  Obj d(qo_wkt_geoxyzcs_from_str(with_linunit.c_str(), nullptr, &err));
  ASSERT_NE(d, nullptr);
  // The keyword leaves no trace in the object: both spellings give equal systems.
  EXPECT_TRUE(qo_geoxyzcs_eq(c.get(), d.get()));
  // The writer of the other kind writes nothing for it.
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, c.get(), 0), "");
}

TEST(WktGeogcsTest, ReaderMessages) {
  // Sound building blocks, so that the fault in each case is the one it is meant to show. The
  // GEOGCS has no meridian or unit of its own, which the constructor makes good.
  const std::string datum = "DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]]";
  const std::string gcs = "GEOGCS[\"g\"," + datum + "]";
  struct Case {
    Reader fn;
    std::string text;
    int32_t code;
    const char *routine;
    const char *msg;
    // Set to false for the one case whose outcome depends on the record: the failing meridian
    // stops the read only when there is a record to report it in.
    bool fails_without_record = true;
  } cases[] = {
      {qo_wkt_geogcs_from_str,
       "GEOGCS[\"x\",PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]", 431, "x",
       "x"},
      {qo_wkt_geogcs_from_str, "GEOGCS[\"x\"," + datum + "," + datum + "]", 405, "x", "x"},
      {qo_wkt_geogcs_from_str, "GEOGCS[\"x\"," + datum + ",PRIMEM[\"A\",0],PRIMEM[\"B\",0]]", 412,
       "x", "x"},
      {qo_wkt_geogcs_from_str, "GEOGCS[\"x\"," + datum + ",UNIT[\"Degree\",1],UNIT[\"Degree\",1]]",
       401, "x", "x"},
      {qo_wkt_geogcs_from_str,
       "GEOGCS[\"x\"," + datum + ",LINUNIT[\"Meter\",1],LINUNIT[\"Meter\",1]]", 409, "x", "x"},
      {qo_wkt_geogcs_from_str, "GEOGCS[\"x\"," + datum + ",ID[\"EPSG\",1],AUTHORITY[\"EPSG\",1]]",
       403, "x", "x"},
      {qo_wkt_geogcs_from_str, "GEOGCS[]", 459, "geogcs", "Insufficient tokens in WKT string"},
      // The geographic reader puts the text of a tokenizer message's number in front of it.
      {qo_wkt_geogcs_from_str, datum, 466, "geogcs",
       "Object type keyword not found in WKT string: geogcs"},
      // A child's own failure stops the read with its message.
      // Without a record, that child is left out and the constructor supplies Greenwich.
      {qo_wkt_geogcs_from_str, "GEOGCS[\"x\"," + datum + ",PRIMEM[\"P\",200]]", 419, "P",
       "Longitude in WKT string is < -180 or > 180: P: 200.000000", false},
      {qo_wkt_geoxyzcs_from_str, "GEOXYZCS[\"x\"," + gcs + "]", 438, "x", "x"},
      {qo_wkt_geoxyzcs_from_str, "GEOXYZCS[\"x\",UNIT[\"Meter\",1.0]]", 433, "x", "x"},
      {qo_wkt_geoxyzcs_from_str, "GEOXYZCS[\"x\"," + gcs + "," + gcs + ",UNIT[\"Meter\",1.0]]", 406,
       "x", "x"},
      {qo_wkt_geoxyzcs_from_str, "GEOXYZCS[]", 459, "geoxyzcs",
       "Insufficient tokens in WKT string"},
      {qo_wkt_geoxyzcs_from_str, gcs, 466, "geoxyzcs", "geoxyzcs"},
  };
  for (const Case &c : cases) {
    // A record cleared for each case, so no message can be left over from the one before.
    qo_errext err = {};
    EXPECT_EQ(c.fn(c.text.c_str(), nullptr, &err), nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    EXPECT_EQ(err.category, 16) << c.text;
    EXPECT_STREQ(err.routine, c.routine) << c.text;
    EXPECT_STREQ(err.text, c.msg) << c.text;
    // The holder frees the system that the one succeeding case returns; for the others it holds
    // null.
    Obj quiet(c.fn(c.text.c_str(), nullptr, nullptr));
    EXPECT_EQ(quiet != nullptr, !c.fails_without_record) << c.text;
  }
}

TEST(WktGeogcsTest, FrameMessagesFromTokens) {
  qo_wkt_tokens tokens;
  ASSERT_EQ(qo_wkt_str_to_tokens(&tokens, kGeocentric, "geoxyzcs", nullptr), 0);
  qo_errext err = {};
  int32_t end = -1;
  // An index equal to the count is the first one outside the set, so it is refused before any
  // token is looked at.
  EXPECT_EQ(qo_wkt_geoxyzcs_from_tokens(&tokens, nullptr, tokens.count, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.routine, "geoxyzcs");
  // The nested GEOGCS is no GEOXYZCS; the end is written before the keyword test.
  EXPECT_EQ(qo_wkt_geoxyzcs_from_tokens(&tokens, nullptr, 2, &end, &err), nullptr);
  EXPECT_EQ(err.code, 466);
  EXPECT_STREQ(err.routine, "geoxyzcs");
  EXPECT_GT(end, 2);
  // The geographic reader reads the nested element and reports where it ends.
  Obj g(qo_wkt_geogcs_from_tokens(&tokens, nullptr, 2, &end, &err));
  ASSERT_NE(g, nullptr);
  // The end is the index of the first token after the nested element. With each keyword, name and
  // number as one token that is 16, the linear UNIT of the outer system, so a caller can go on
  // reading from there.
  EXPECT_STREQ(tokens.tokens[end].token, "UNIT");
}

TEST(WktGeogcsTest, FailingChildWithoutErrorRecord) {
  // Without an error record a failing prime meridian is left out and the constructor supplies
  // Greenwich; a failing authority makes the read fail.
  Obj g(
      qo_wkt_geogcs_from_str("GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,298.257223563]],"
                             "PRIMEM[\"P\",east]]",
                             nullptr, nullptr));
  ASSERT_NE(g, nullptr);
  // Longitude 0 shows that the supplied Greenwich took the place of P, whose longitude "east" is
  // not a number.
  EXPECT_EQ(qo_primem_longitude(qo_geogcs_primem(g.get())), 0.0);
  // An authority code of 0 is refused, and here the failure reaches the caller even without a
  // record.
  EXPECT_EQ(qo_wkt_geogcs_from_str("GEOGCS[\"x\",DATUM[\"D\",SPHEROID[\"S\",6378137.0,"
                                   "298.257223563]],AUTHORITY[\"EPSG\",0]]",
                                   nullptr, nullptr),
            nullptr);
}

TEST(WktGeogcsTest, BoundedAndLaidOutWrites) {
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(kWgs84, nullptr, &err));
  ASSERT_NE(g, nullptr);
  const int32_t len = static_cast<int32_t>(std::strlen(kWgs84));
  // The plain text has 145 characters: a size of 145 fails and returns 145, while 146 leaves room
  // for the terminator.
  for (int32_t size : {1, 40, len - 1, len, len + 1}) {
    std::string buf(static_cast<size_t>(size) + 16, '#');
    const int32_t rc = qo_wkt_geogcs_to_str(g.get(), nullptr, 0, size, buf.data());
    EXPECT_EQ(rc, size > len ? 0 : len) << size;
    EXPECT_STREQ(buf.c_str(), size > len ? kWgs84 : "") << size;
    EXPECT_EQ(buf.substr(static_cast<size_t>(size)), std::string(16, '#')) << size;
  }

  // The laid-out form puts each nested element on its own line, indented by its depth, and a blank
  // before each number. That adds 13 characters, which makes 158.
  const std::string blanks =
      "GEOGCS[\"GCS_WGS_1984\",\n DATUM[\"D_WGS_1984\",\n  SPHEROID[\"WGS_1984\", 6378137.0, "
      "298.257223563]],\n PRIMEM[\"Greenwich\", 0.0],\n UNIT[\"Degree\", 0.0174532925199433]]";
  std::string tabs = blanks;
  // A line break whose blank has become a tab no longer matches, so the search moves on and ends
  // after the last line.
  for (size_t p = tabs.find("\n "); p != std::string::npos; p = tabs.find("\n ", p))
    tabs.replace(p + 1, 1, "\t");
  // Only the SPHEROID line is indented twice, so the first tab followed by a blank is found there.
  // Each replacement keeps the length, and the blanks before numbers stay blanks in the tab form
  // as well.
  tabs.replace(tabs.find("\t "), 2, "\t\t");
  for (const auto &[flags, laid] :
       {std::pair<int32_t, std::string>{0x100, blanks}, {0x200, tabs}}) {
    const int32_t need = static_cast<int32_t>(laid.size());
    // At len + 1 the plain text would fit but the laid-out one does not, and the call must still
    // fail. The size needed is that of the laid-out text plus its terminator, 159 bytes.
    for (int32_t size : {len, len + 1, need, need + 1, need + 10}) {
      std::string buf(static_cast<size_t>(size) + 16, '#');
      const int32_t rc = qo_wkt_object_to_str(g.get(), nullptr, flags, size, buf.data());
      if (size > need) {
        EXPECT_EQ(rc, 0) << flags << " " << size;
        EXPECT_EQ(std::string(buf.c_str()), laid) << flags;
      } else {
        EXPECT_NE(rc, 0) << flags << " " << size;
        // The value returned for a laid-out write that does not fit is only tested against a lower
        // bound, the plain length. A caller should not take it for the exact laid-out length.
        EXPECT_GE(rc, len) << flags << " " << size;
        EXPECT_EQ(buf[0], '\0') << flags << " " << size;
      }
      // The guard bytes behind the given size must be untouched in both outcomes.
      EXPECT_EQ(buf.substr(static_cast<size_t>(size)), std::string(16, '#')) << size;
    }
  }
}

TEST(WktGeogcsTest, HiddenSystemsAndParts) {
  qo_errext err = {};
  Obj g(qo_wkt_geogcs_from_str(kWgs84, nullptr, &err));
  ASSERT_NE(g, nullptr);
  // The mark is set on the system's own meridian, so the whole PRIMEM element disappears from the
  // text although the system still has it.
  qo_object_hidden_set(qo_geogcs_primem(g.get()), 1);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 0).find("PRIMEM"), std::string::npos);
  qo_object_hidden_set(g.get(), 1);
  EXPECT_EQ(write(qo_wkt_geogcs_to_str, g.get(), 0), "");
  const std::string shown = write(qo_wkt_geogcs_to_str, g.get(), 0x4000);
  EXPECT_NE(shown.find("PRIMEM[\"Greenwich\",0.0,AUTOGENERATED[]]"), std::string::npos) << shown;
  // The last 17 characters are the mark and the closing bracket of GEOGCS itself. This shows that
  // the hidden system is marked too, after its other members, and not just the meridian inside it.
  EXPECT_EQ(shown.substr(shown.size() - 17), ",AUTOGENERATED[]]");
}

}  // namespace

}  // namespace wkt_geogcs_test
