// WKT2 geographic systems: WGS 84 and NTF (Paris) in the standard form, read and written back,
// systems read from WKT written as WKT2, dynamic frames, the writer flags, and the messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_axis.h"
#include "coord/core/model/qo_datum.h"
#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_remark.h"
#include "coord/core/model/qo_spheroid.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_geogcs_test {

namespace {

using Obj = qo_family::ObjectPtr;
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// Reads back what a writer puts into a full-size buffer. The expectation on the return value does
// not stop the test, so the text is returned even after a failure and the caller's own comparison
// then fails as well. Without further arguments the GEOGCRS writer runs with flags 0 and no
// authority name; other writers with the same signature can be passed as fn.
std::string write(const qo_struct_t *o, int32_t flags = 0, Writer fn = qo_wkt2_geogcs_to_str,
                  const char *auth = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  // Old contents make an untouched buffer visible: a writer that returned 0 without storing
  // anything, or appended instead of starting afresh, would give a text with "junk" in it.
  std::strcpy(buf, "junk");
  EXPECT_EQ(fn(o, auth, flags, sizeof buf, buf), 0);
  return buf;
}

// The three parts are checked without stopping, so one run reports a wrong code together with a
// wrong routine or text. In many of these cases the routine is the name of the element being read,
// such as "G", and not the name of a function.
void expect_error(const qo_errext &err, int32_t code, const char *routine, const char *text) {
  EXPECT_EQ(err.code, code);
  EXPECT_STREQ(err.routine, routine);
  EXPECT_STREQ(err.text, text);
}

// Definitions in the standard's form, with this system's USAGE box longitude first.
const char kWgs84[] =
    "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563,LENGTHUNIT[\"metre\",1]]],PRIMEM[\"Greenwich\",0,ANGLEUNIT[\"degree\","
    "0.0174532925199433]],CS[ellipsoidal,2],AXIS[\"geodetic latitude (Lat)\",north,ORDER[1]],"
    "AXIS[\"geodetic longitude (Lon)\",east,ORDER[2]],ANGLEUNIT[\"degree\",0.0174532925199433],"
    "USAGE[SCOPE[\"Horizontal component of 3D system.\"],AREA[\"World.\"],"
    "BBOX[-180,-90,180,90]],ID[\"EPSG\",4326]]";
// The prime meridian is given in grads with a unit of its own, the system's angles are in grads
// too, and the box carries an AREACODE after it.
const char kNtfParis[] =
    "GEOGCRS[\"NTF (Paris)\",DATUM[\"Nouvelle Triangulation Francaise (Paris)\","
    "ELLIPSOID[\"Clarke 1880 (IGN)\",6378249.2,293.4660212936269,LENGTHUNIT[\"metre\",1]]],"
    "PRIMEM[\"Paris\",2.5969213,ANGLEUNIT[\"grad\",0.01570796326794897]],CS[ellipsoidal,2],"
    "AXIS[\"geodetic latitude (Lat)\",north,ORDER[1]],AXIS[\"geodetic longitude (Lon)\",east,"
    "ORDER[2]],ANGLEUNIT[\"grad\",0.01570796326794897],USAGE[SCOPE[\"Geodesy.\"],"
    "AREA[\"France - onshore - mainland and Corsica.\"],BBOX[-4.87,41.31,9.63,51.14],"
    "AREACODE[3694]],ID[\"EPSG\",4807]]";

// The same systems as WKT.
const char kWkt1Wgs84[] =
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563,"
    "AUTHORITY[\"EPSG\",7030]],AUTHORITY[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,AUTHORITY["
    "\"EPSG\",8901]],UNIT[\"Degree\",0.0174532925199433,AUTHORITY[\"EPSG\",9102]],AUTHORITY["
    "\"EPSG\",4326]]";
// The meridian is written as 2.33722917 although the system's unit is Grad. No element has an
// AUTHORITY, so the WKT2 text made from it carries no ID.
const char kWkt1NtfParis[] =
    "GEOGCS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",SPHEROID[\"Clarke_1880_IGN\",6378249.2,"
    "293.4660212936269]],PRIMEM[\"Paris\",2.33722917],UNIT[\"Grad\",0.01570796326794897]]";

// A short datum with no identifier and no length unit. Its names "D" and "S" are easy to tell
// apart from the system's "G" in the messages.
const char kDatum[] = "DATUM[\"D\",ELLIPSOID[\"S\",6378137,298.257223563]]";

// Puts the children after the datum in a system named "G": gcs("CS[ellipsoidal,2]") gives
// GEOGCRS["G",DATUM[...],CS[ellipsoidal,2]]. The comma is added in any case, so children must not
// be empty, and a test that passes another kDatum gets a system with two datums.
std::string gcs(const std::string &children) {
  return "GEOGCRS[\"G\"," + std::string(kDatum) + "," + children + "]";
}

// Checks the parts one by one first, then the exact text, then that reading this text gives an
// equal system. A wrong value is thus seen in the object before it shows up as a difference in a
// long string.
TEST(Wkt2GeogcsTest, Wgs84StandardForm) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(kWgs84, nullptr, &err));
  ASSERT_NE(g, nullptr) << err.code << " " << err.routine << " " << err.text;
  EXPECT_EQ(qo_object_status(g.get()), 2);
  EXPECT_EQ(qo_object_string_type(g.get()), 0x100000);
  EXPECT_EQ(qo_geogcs_dimension(g.get()), 2);
  const qo_struct_t *spheroid = qo_datum_spheroid(qo_geogcs_datum(g.get()));
  EXPECT_EQ(qo_spheroid_axis(spheroid), 6378137.0);
  // The spheroid holds the flattening while the text holds its inverse, so the value has been
  // through a division and is compared with a small tolerance. The axis above is taken over as it
  // stands and must match exactly.
  EXPECT_DOUBLE_EQ(1.0 / qo_spheroid_flattening(spheroid), 298.257223563);
  EXPECT_EQ(qo_primem_longitude(qo_geogcs_primem(g.get())), 0.0);
  // The text has the factor rounded to 0.0174532925199433, but the object must hold the full
  // double for pi/180. The comparison is exact, so a reader that merely parsed the digits would
  // fail here.
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.017453292519943295);
  // Latitude first, as the axes say; the axes of a two-dimensional system keep no unit.
  const qo_struct_t *first = qo_geogcs_axis_by_order(g.get(), 1);
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(qo_axis_dir_type(first), QO_AXIS_DIR_NORTH);
  EXPECT_EQ(qo_axis_unit(first), nullptr);
  EXPECT_EQ(qo_authority_authcode(qo_geogcs_authority(g.get())), 4326);
  const qo_struct_t *usage = qo_geogcs_metadata(g.get());
  ASSERT_NE(usage, nullptr);
  // The first number of BBOX[-180,-90,180,90] goes to left and the second to south. Read latitude
  // first, left would be -90 and south -180, so these two lines settle the order.
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(usage)->left, -180.0);
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(usage)->south, -90.0);

  // Flags 1 write the identifier of the system itself, here ID["EPSG",4326] at the end.
  const std::string written = write(g.get(), 1);
  // Measures come back with a decimal point, 6378137 as 6378137.0 and the box edge -180 as -180.0,
  // while ORDER, the dimension in CS and the identifier's code stay whole numbers. The written
  // text therefore differs from kWgs84 and is spelled out in full.
  EXPECT_EQ(written,
            "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\","
            "6378137.0,298.257223563,LENGTHUNIT[\"metre\",1.0]]],PRIMEM[\"Greenwich\",0.0,"
            "ANGLEUNIT[\"degree\",0.0174532925199433]],CS[ellipsoidal,2],"
            "AXIS[\"geodetic latitude (Lat)\",north,ORDER[1]],"
            "AXIS[\"geodetic longitude (Lon)\",east,ORDER[2]],"
            "ANGLEUNIT[\"degree\",0.0174532925199433],"
            "USAGE[SCOPE[\"Horizontal component of 3D system.\"],AREA[\"World.\"],"
            "BBOX[-180.0,-90.0,180.0,90.0]],ID[\"EPSG\",4326]]");
  Obj again(qo_wkt2_geogcs_from_str(written.c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
  // The second writing must repeat the first to the letter: once numbers have the writer's form,
  // another round changes nothing.
  EXPECT_EQ(write(again.get(), 1), written);
}

// Covers a system whose meridian is not Greenwich and whose unit is not the degree. The longitude
// is asked for in degrees, yet the text must show 2.5969213 grad again, so the unit given with the
// meridian has to survive the reading.
TEST(Wkt2GeogcsTest, NtfParisStandardForm) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(kNtfParis, nullptr, &err));
  ASSERT_NE(g, nullptr) << err.code << " " << err.routine << " " << err.text;
  // Paris lies 2.5969213 grad = 2.33722917 degrees east of Greenwich.
  EXPECT_NEAR(qo_primem_longitude(qo_geogcs_primem(g.get())), 2.33722917, 1e-12);
  // As with the degree, the rounded 0.01570796326794897 of the text must become the full double
  // for pi/200.
  EXPECT_EQ(qo_angunit_factor(qo_geogcs_unit(g.get())), 0.015707963267948967);
  EXPECT_EQ(qo_metadata_areacode(qo_geogcs_metadata(g.get())), 3694);
  // Box longitude first: west -4.87, south 41.31.
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(qo_geogcs_metadata(g.get()))->left, -4.87);
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(qo_geogcs_metadata(g.get()))->south, 41.31);
  const std::string written = write(g.get(), 1);
  EXPECT_EQ(written,
            "GEOGCRS[\"NTF (Paris)\",DATUM[\"Nouvelle Triangulation Francaise (Paris)\","
            "ELLIPSOID[\"Clarke 1880 (IGN)\",6378249.2,293.4660212936269,"
            "LENGTHUNIT[\"metre\",1.0]]],PRIMEM[\"Paris\",2.5969213,ANGLEUNIT[\"grad\","
            "0.01570796326794897]],CS[ellipsoidal,2],AXIS[\"geodetic latitude (Lat)\",north,"
            "ORDER[1]],AXIS[\"geodetic longitude (Lon)\",east,ORDER[2]],ANGLEUNIT[\"grad\","
            "0.01570796326794897],USAGE[SCOPE[\"Geodesy.\"],AREA[\"France - onshore - mainland "
            "and Corsica.\"],BBOX[-4.87,41.31,9.63,51.14],AREACODE[3694]],ID[\"EPSG\",4807]]");
  Obj again(qo_wkt2_geogcs_from_str(written.c_str(), nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
}

// Goes from the WKT reader to the WKT2 writer and back through the WKT2 reader. SPHEROID becomes
// ELLIPSOID and the meridian gains an ANGLEUNIT. The source has no axes, so CS[ellipsoidal,2] is
// written with no AXIS after it, and the ellipsoid has no LENGTHUNIT.
TEST(Wkt2GeogcsTest, FromWktToWkt2) {
  qo_errext err = {};
  Obj wgs(qo_wkt_geogcs_from_str(kWkt1Wgs84, nullptr, &err));
  ASSERT_NE(wgs, nullptr);
  // With flags 1 the datum, spheroid, meridian and unit lose the identifiers they were read with;
  // the 4326 of the system is the one that stays.
  const std::string wgs_text = write(wgs.get(), 1);
  EXPECT_EQ(wgs_text,
            "GEOGCRS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\",6378137.0,"
            "298.257223563]],PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433],ID[\"EPSG\",4326]]");
  // Flags 2: every identifier read from the WKT (its prime meridian has a unit of no identifier).
  EXPECT_EQ(write(wgs.get(), 2),
            "GEOGCRS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",ELLIPSOID[\"WGS_1984\",6378137.0,"
            "298.257223563,ID[\"EPSG\",7030]],ID[\"EPSG\",6326]],PRIMEM[\"Greenwich\",0.0,"
            "ANGLEUNIT[\"Degree\",0.0174532925199433],ID[\"EPSG\",8901]],"
            "CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433,ID[\"EPSG\",9102]],"
            "ID[\"EPSG\",4326]]");
  Obj wgs2(qo_wkt2_geogcs_from_str(wgs_text.c_str(), nullptr, &err));
  ASSERT_NE(wgs2, nullptr);
  // The text read back held one identifier while the first system was read with five, and the two
  // still compare equal. Identifiers on the parts therefore do not decide this comparison.
  EXPECT_TRUE(qo_geogcs_eq(wgs.get(), wgs2.get()));

  Obj paris(qo_wkt_geogcs_from_str(kWkt1NtfParis, nullptr, &err));
  ASSERT_NE(paris, nullptr);
  // The WKT meridian is in degrees; the WKT2 one carries that unit.
  const std::string paris_text = write(paris.get(), 0);
  // Two units stand side by side: Degree inside PRIMEM for the number 2.33722917, and Grad at the
  // end for the system. Putting the system's unit on the meridian would move Paris, since
  // 2.33722917 grad is about 2.1035 degrees.
  EXPECT_EQ(paris_text,
            "GEOGCRS[\"GCS_NTF_Paris\",DATUM[\"D_NTF\",ELLIPSOID[\"Clarke_1880_IGN\",6378249.2,"
            "293.4660212936269]],PRIMEM[\"Paris\",2.33722917,ANGLEUNIT[\"Degree\","
            "0.0174532925199433]],CS[ellipsoidal,2],ANGLEUNIT[\"Grad\",0.01570796326794897]]");
  Obj paris2(qo_wkt2_geogcs_from_str(paris_text.c_str(), nullptr, &err));
  ASSERT_NE(paris2, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(paris.get(), paris2.get()));
  // An exact comparison is possible here because the text gives the meridian in degrees already;
  // the one read in grads needed a tolerance.
  EXPECT_EQ(qo_primem_longitude(qo_geogcs_primem(paris2.get())), 2.33722917);
}

// Compares the reader for base systems with the stricter one for whole systems, using nearly the
// same children. What the base reader fills in by itself is an error for the other.
TEST(Wkt2GeogcsTest, BaseGeographicSystem) {
  qo_errext err = {};
  // Without CS and axes a base system is two-dimensional.
  Obj base(qo_wkt2_base_geogcrs_from_str(
      ("BASEGEOGCRS[\"G\"," + std::string(kDatum) + ",ANGLEUNIT[\"Degree\",0.0174532925199433]]")
          .c_str(),
      nullptr, &err));
  ASSERT_NE(base, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_geogcs_dimension(base.get()), 2);
  // The text names the meridian and the CS that the input left out, so the defaults become
  // explicit once the system is written. The writer is passed in because the default one is that
  // of GEOGCRS.
  EXPECT_EQ(write(base.get(), 0, qo_wkt2_base_geogcrs_to_str),
            "BASEGEOGCRS[\"G\",DATUM[\"D\",ELLIPSOID[\"S\",6378137.0,298.257223563]],"
            "PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433]]");
  // The geographic reader demands CS.
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs("ANGLEUNIT[\"Degree\",0.0174532925199433]").c_str(),
                                    nullptr, &err),
            nullptr);
  // For a missing CS both the routine and the text hold the system's name, so the code 490 alone
  // tells what went wrong.
  expect_error(err, 490, "G", "G");
  // The geographic list finds GEOGCRS inside BASEGEOGCRS.
  Obj inner(qo_wkt2_geogcs_from_str(
      ("PROJCRS[\"P\",BASEGEOGCRS[\"G\"," + std::string(kDatum) + ",CS[ellipsoidal,2]]]").c_str(),
      nullptr, &err));
  // The PROJCRS around it has no conversion and no CS of its own, yet the system inside is found
  // and read.
  ASSERT_NE(inner, nullptr);
}

// DYNAMIC is accepted before CS, after it or as the last element, but the writer puts it ahead of
// DATUM. Text read in another order therefore comes back rearranged.
TEST(Wkt2GeogcsTest, DynamicFrame) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(
      gcs("CS[ellipsoidal,2],DYNAMIC[FRAMEEPOCH[2010],MODEL[\"m\"\"1\"]]").c_str(), nullptr, &err));
  ASSERT_NE(g, nullptr) << err.code << " " << err.text;
  // One buffer serves both calls below, which is what gives the later check for an empty model its
  // force.
  char model[QO_GEOGCS_FRAME_SIZE];
  // The call returns the epoch and fills in the model's name, so the two values come from one
  // reading of the frame.
  EXPECT_EQ(qo_geogcs_get_dynamic(g.get(), model), 2010.0);
  // A quote is doubled inside WKT text and single in the object: m""1 is read as m"1 and written
  // as m""1 again.
  EXPECT_STREQ(model, "m\"1");
  EXPECT_EQ(write(g.get()),
            "GEOGCRS[\"G\",DYNAMIC[FRAMEEPOCH[2010.0],MODEL[\"m\"\"1\"]],DATUM[\"D\",ELLIPSOID["
            "\"S\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\","
            "0.0174532925199433]],CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433]]");
  // Only a FRAMEEPOCH, as the last element.
  Obj last(qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2],DYNAMIC[FRAMEEPOCH[2015.5]]").c_str(),
                                   nullptr, &err));
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(qo_geogcs_get_dynamic(last.get(), model), 2015.5);
  // The buffer still held the name from the first system, so the getter has to store an empty
  // string when there is no MODEL and not leave the buffer alone.
  EXPECT_STREQ(model, "");
  // An epoch of 0 is no dynamic frame.
  Obj none(qo_wkt2_geogcs_from_str(gcs("DYNAMIC[FRAMEEPOCH[0]],CS[ellipsoidal,2]").c_str(), nullptr,
                                   &err));
  ASSERT_NE(none, nullptr);
  EXPECT_EQ(write(none.get()).find("DYNAMIC"), std::string::npos);
  EXPECT_EQ(
      qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2],DYNAMIC[FRAMEEPOCH]").c_str(), nullptr, &err),
      nullptr);
  // FRAMEEPOCH stands without a value. The record names the system as the routine and the
  // enclosing DYNAMIC, not FRAMEEPOCH, as the text.
  expect_error(err, 459, "G", "DYNAMIC");
}

// Sets the dimension given in CS against the number of axes, from an unknown kind of CS to one
// axis too many, and ends with a three-dimensional system that is read and written in full.
TEST(Wkt2GeogcsTest, CsAndAxisMessages) {
  struct Case {
    const char *children;
    int32_t code;
    const char *text;
  };
  const char lat[] = "AXIS[\"Latitude (lat)\",north]";
  const char lon[] = "AXIS[\"Longitude (lon)\",east]";
  const char h[] = "AXIS[\"Ellipsoidal height (h)\",up]";
  const std::string two = std::string(lat) + "," + lon;
  // The last two rows have no children here because their text is put together from lat, lon and h
  // in the loop. The loop picks them by index 3 and 4, so a row added before them, or a change of
  // order, must be matched there.
  const Case cases[] = {
      {"CS[Cartesian,2]", 489, "Cartesian"},
      {"CS[ellipsoidal,4]", 488, "4"},
      {"CS[ellipsoidal]", 459, "CS"},
      {nullptr, 478, "G"},  // dimension 3, two axes
      {nullptr, 488, "G"},  // dimension 2, three axes
  };
  for (size_t k = 0; k < sizeof cases / sizeof cases[0]; ++k) {
    std::string children = cases[k].children != nullptr ? cases[k].children : "";
    if (k == 3) children = "CS[ellipsoidal,3]," + two;
    if (k == 4) children = "CS[ellipsoidal,2]," + two + "," + h;
    // A fresh record for each case keeps the code of the case before from passing for this one.
    qo_errext err = {};
    EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs(children).c_str(), nullptr, &err), nullptr) << children;
    // Where one token is at fault the text holds it, such as "Cartesian" or "4"; where the number
    // of axes does not fit the dimension it holds the system's name. Code 488 occurs in both
    // forms.
    expect_error(err, cases[k].code, "G", cases[k].text);
  }
  // A fourth axis stops the reading with an error record.
  qo_errext err = {};
  const std::string four = "CS[ellipsoidal,3]," + two + "," + h + "," + lat;
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs(four).c_str(), nullptr, &err), nullptr);
  // The fourth axis has its own code 476, different from the 488 given for three axes in two
  // dimensions.
  expect_error(err, 476, "G", "G");
  // Three axes and their units read into a three-dimensional system.
  Obj three(qo_wkt2_geogcs_from_str(
      gcs("CS[ellipsoidal,3],AXIS[\"Latitude (lat)\",north,ANGLEUNIT[\"Degree\","
          "0.0174532925199433]],AXIS[\"Longitude (lon)\",east,ANGLEUNIT[\"Degree\","
          "0.0174532925199433]],AXIS[\"Ellipsoidal height (h)\",up,LENGTHUNIT[\"Meter\",1.0]]")
          .c_str(),
      nullptr, &err));
  ASSERT_NE(three, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_geogcs_dimension(three.get()), 3);
  // The vertical unit comes from the LENGTHUNIT of the height axis; nothing else in this text
  // gives a length unit.
  ASSERT_NE(qo_geogcs_vert_unit(three.get()), nullptr);
  // In three dimensions the units stay inside the axes and no common ANGLEUNIT follows them,
  // unlike the two-dimensional texts. The input has no ORDER, so the numbers 1, 2 and 3 come from
  // the places of the axes.
  EXPECT_EQ(write(three.get()),
            "GEOGCRS[\"G\",DATUM[\"D\",ELLIPSOID[\"S\",6378137.0,298.257223563]],"
            "PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "CS[ellipsoidal,3],AXIS[\"Latitude (lat)\",north,ORDER[1],ANGLEUNIT[\"Degree\","
            "0.0174532925199433]],AXIS[\"Longitude (lon)\",east,ORDER[2],ANGLEUNIT[\"Degree\","
            "0.0174532925199433]],AXIS[\"Ellipsoidal height (h)\",up,ORDER[3],"
            "LENGTHUNIT[\"Meter\",1.0]]]");
}

// One record is used for the whole test, so each failing call has to replace what the call before
// it left. The cases run from missing and repeated children to parts that cannot be read.
TEST(Wkt2GeogcsTest, ChildMessagesAndKinds) {
  qo_errext err = {};
  EXPECT_EQ(qo_wkt2_geogcs_from_str("GEOGCRS[\"G\",CS[ellipsoidal,2]]", nullptr, &err), nullptr);
  expect_error(err, 431, "G", "G");
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs(std::string(kDatum) + ",CS[ellipsoidal,2]").c_str(),
                                    nullptr, &err),
            nullptr);
  // gcs() has already put in one datum, so this text has two.
  expect_error(err, 405, "G", "G");
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2],REMARK[\"a\"],REMARK[\"b\"]").c_str(),
                                    nullptr, &err),
            nullptr);
  expect_error(err, 481, "G", "G");
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2],ANGLEUNIT[\"Degree\","
                                        "0.0174532925199433],UNIT[\"Degree\",0.0174532925199433]")
                                        .c_str(),
                                    nullptr, &err),
            nullptr);
  // ANGLEUNIT and UNIT count as the same child: one of each is a repeated unit, even with the same
  // name and factor.
  expect_error(err, 401, "G", "G");
  // An element without a name takes the keyword of its first element, and then misses its datum.
  EXPECT_EQ(qo_wkt2_geogcs_from_str(
                ("GEOGCRS[" + std::string(kDatum) + ",CS[ellipsoidal,2]]").c_str(), nullptr, &err),
            nullptr);
  expect_error(err, 431, "DATUM", "DATUM");

  // A prime meridian that cannot be read: Greenwich without an error record, failure with one.
  const std::string bad_pm = gcs("CS[ellipsoidal,2],PRIMEM[\"P\",190]");
  Obj greenwich(qo_wkt2_geogcs_from_str(bad_pm.c_str(), nullptr, nullptr));
  ASSERT_NE(greenwich, nullptr);
  char name[QO_HEADER_NAME_SIZE];
  // Without a record the caller is not told of the change: the meridian "P" of the text is gone
  // and the system is measured from Greenwich.
  EXPECT_STREQ(qo_primem_name(qo_geogcs_primem(greenwich.get()), name), "Greenwich");
  EXPECT_EQ(qo_wkt2_geogcs_from_str(bad_pm.c_str(), nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 419);
  // An angular unit that cannot be read ends the reading even without an error record.
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0]").c_str(),
                                    nullptr, nullptr),
            nullptr);

  // Text without a geographic keyword: the number's text before the tokenizer's message.
  EXPECT_EQ(qo_wkt2_geogcs_from_str("GEODCRS[\"G\"]", nullptr, &err), nullptr);
  expect_error(err, 466, "geogcrs", "Object type keyword not found in WKT string: geogcrs");
}

// Repetition is treated by kind. A second ID or USAGE is passed over, whereas a second datum, unit
// or remark ends the reading. VERSION, a BBOX outside USAGE and the ID inside CS do no harm
// either.
TEST(Wkt2GeogcsTest, RepeatedIdentifierAndUsageAndUnknownElements) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(
      gcs("VERSION[\"1\"],BBOX[1,2,3,4],CS[ellipsoidal,2,ID[\"X\",1]],USAGE[AREA[\"first\"]],"
          "USAGE[AREA[\"second\"]],ID[\"EPSG\",4326],ID[\"EPSG\",1],REMARK[\"r\"]")
          .c_str(),
      nullptr, &err));
  ASSERT_NE(g, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(qo_authority_authcode(qo_geogcs_authority(g.get())), 4326);
  char name[QO_HEADER_NAME_SIZE];
  // The usage takes its name from AREA, so the name shows which of the two was kept.
  EXPECT_STREQ(qo_object_name(qo_geogcs_metadata(g.get()), name), "first");
  EXPECT_EQ(write(g.get(), 1),
            "GEOGCRS[\"G\",DATUM[\"D\",ELLIPSOID[\"S\",6378137.0,298.257223563]],"
            "PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433],USAGE[AREA[\"first\"]],"
            "ID[\"EPSG\",4326],REMARK[\"r\"]]");
  // Flag 0x8000 leaves out usage and remark.
  EXPECT_EQ(write(g.get(), 0x8001),
            "GEOGCRS[\"G\",DATUM[\"D\",ELLIPSOID[\"S\",6378137.0,298.257223563]],"
            "PRIMEM[\"Greenwich\",0.0,ANGLEUNIT[\"Degree\",0.0174532925199433]],"
            "CS[ellipsoidal,2],ANGLEUNIT[\"Degree\",0.0174532925199433],ID[\"EPSG\",4326]]");
}

// Fixes what the return value means: 0 when the writer is done, otherwise the length of the text
// that did not fit. A system that may not be shown also gives 0, with an empty buffer, so 0 by
// itself does not promise any text.
TEST(Wkt2GeogcsTest, HiddenSystemsAndBufferLength) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(gcs("CS[ellipsoidal,2]").c_str(), nullptr, &err));
  ASSERT_NE(g, nullptr);
  const std::string text = write(g.get());
  char buf[QO_WKT_TEXT_SIZE];
  const int32_t n = static_cast<int32_t>(text.size());
  std::strcpy(buf, "junk");
  // n counts the characters without the closing zero, so a buffer of n bytes is one too short. The
  // result is an empty string and not a text cut off at the end; n + 1 bytes are enough.
  EXPECT_EQ(qo_wkt2_geogcs_to_str(g.get(), nullptr, 0, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_geogcs_to_str(g.get(), nullptr, 0, n + 1, buf), 0);
  EXPECT_EQ(buf, text);

  qo_object_hidden_set(g.get(), 1);
  std::strcpy(buf, "junk");
  EXPECT_EQ(qo_wkt2_geogcs_to_str(g.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(write(g.get(), 0x4000), text.substr(0, text.size() - 1) + ",AUTOGENERATED[]]");
  // Anything else writes nothing.
  EXPECT_EQ(qo_wkt2_geogcs_to_str(qo_geogcs_datum(g.get()), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
}

// A system holds two names, the one read from the text and the stored one, and the flags and the
// authority name decide which of them is written.
TEST(Wkt2GeogcsTest, NamesAsReadStoredAndOfAnAuthority) {
  qo_errext err = {};
  Obj g(qo_wkt2_geogcs_from_str(kWgs84, nullptr, &err));
  ASSERT_NE(g, nullptr);
  const qo_header *header = qo_header_get(g.get());
  EXPECT_STREQ(qo_header_get_name(header), "WGS_1984");
  EXPECT_STREQ(qo_header_get_orig_name(header), "WGS 84");
  // rfind with position 0 can match at the very start only, so the comparison with 0 asks whether
  // the text begins this way; the rest of it does not matter here.
  EXPECT_EQ(write(g.get(), 3).rfind("GEOGCRS[\"WGS 84\",", 0), 0u);
  // 0x83 is the 3 from above with 0x80 added, and that bit switches from the name as read to the
  // stored one.
  EXPECT_EQ(write(g.get(), 0x83).rfind("GEOGCRS[\"WGS_1984\",", 0), 0u);
  // With an authority name, the name its synonym row gives.
  EXPECT_EQ(write(g.get(), 3, qo_wkt2_geogcs_to_str, "EPSG").rfind("GEOGCRS[\"WGS_1984\",", 0), 0u);
}

// The general functions must agree with the direct ones: the same text for the same flags, and an
// equal system after a round trip. Type 0 leaves it to the reader to find the kind of object,
// while QO_TYPE_GEOGCS asks for this kind.
TEST(Wkt2GeogcsTest, ThroughTheEntryPoints) {
  qo_errext err = {};
  Obj g(qo_wkt2_str_to_object(0, kNtfParis, nullptr, &err));
  ASSERT_NE(g, nullptr);
  ASSERT_TRUE(qo_geogcs_p(g.get()));
  char buf[QO_WKT_TEXT_SIZE];
  ASSERT_EQ(qo_wkt2_object_to_str(g.get(), nullptr, 1, sizeof buf, buf), 0);
  // The right side is a std::string, so this compares the characters in buf and not its address.
  EXPECT_EQ(buf, write(g.get(), 1));
  Obj again(qo_wkt2_str_to_object(QO_TYPE_GEOGCS, buf, nullptr, &err));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_geogcs_eq(g.get(), again.get()));
}

// A null pointer for the record is allowed, and these faults still end the reading. That is not so
// for an unreadable prime meridian, which is replaced when there is no record.
TEST(Wkt2GeogcsTest, WithoutAnErrorRecord) {
  // A second datum is noted and the result is null; so is a missing CS.
  EXPECT_EQ(qo_wkt2_geogcs_from_str(gcs(std::string(kDatum) + ",CS[ellipsoidal,2]").c_str(),
                                    nullptr, nullptr),
            nullptr);
  EXPECT_EQ(
      qo_wkt2_geogcs_from_str(gcs("AXIS[\"Latitude (lat)\",north]").c_str(), nullptr, nullptr),
      nullptr);
}

TEST(Wkt2GeogcsTest, EveryTruncationReadsOrFailsCleanly) {
  // Cut anywhere, with and without an error record: a system or null, and every part read so far
  // released (the sanitizer build checks the memory).
  for (const char *full : {kWgs84, kNtfParis}) {
    const std::string text = full;
    // Runs from one character to one short of the whole; the full texts have tests of their own.
    for (size_t n = 1; n < text.size(); ++n) {
      const std::string cut = text.substr(0, n);
      qo_errext err = {};
      Obj with(qo_wkt2_geogcs_from_str(cut.c_str(), nullptr, &err));
      // A null result must come with a reason, and since the record is new in each round, a code
      // of 0 would mean that a failure went unreported.
      if (with == nullptr) {
        EXPECT_NE(err.code, 0) << cut;
      }
      Obj without(qo_wkt2_geogcs_from_str(cut.c_str(), nullptr, nullptr));
      // The check goes one way on purpose. Reading without a record may accept more, for instance
      // by putting Greenwich in place of a bad meridian, but it must not refuse what was read with
      // one.
      if (with != nullptr) {
        EXPECT_NE(without, nullptr) << cut;
      }
    }
  }
}

}  // namespace

}  // namespace wkt2_geogcs_test
