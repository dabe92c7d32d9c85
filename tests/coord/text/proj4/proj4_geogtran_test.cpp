// Datum shifts in PROJ.4 strings: "+towgs84=" with three and seven values, "+nadgrids=" with
// lists, optional grids and the three grid kinds, the messages and the empty cases, refused grid
// names, and the shift texts written back.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "coord/core/model/qo_geogcs.h"
#include "coord/core/model/qo_geogtran.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/model/qo_methlist.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/text/proj4/qo_proj4.h"
#include "coord/text/qo_textforms.h"
#include "coord/core/model/qo_object_ptr.h"

namespace proj4_geogtran_test {

namespace {

using Obj = qo_family::ObjectPtr;

// A null result has two meanings that only err tells apart: code 0 says there is nothing to
// transform, any other code says the string could not be read.
Obj read(const char *text, qo_errext *err) {
  return Obj(qo_proj4_str_to_object(QO_TYPE_GEOGTRAN, text, nullptr, err));
}

// The "junk" in the buffer shows whether the writer really stored its text, which may be empty for
// methods that PROJ.4 cannot express.
std::string write(const qo_struct_t *o) {
  char buf[QO_OBJECT_STRING_SIZE] = "junk";
  EXPECT_EQ(qo_proj4_object_to_str(o, nullptr, 0, sizeof buf, buf), 0);
  return buf;
}

// The string is built from the local buffer before it goes out of scope.
std::string name_of(const qo_struct_t *o) {
  char buf[QO_HEADER_NAME_SIZE];
  return qo_object_name(o, buf);
}

TEST(Proj4GeogtranTest, Towgs84) {
  struct Case {
    const char *text;
    // The values choose the method. Three give 9603 and seven give 9606, but seven whose last four
    // are zero fall back to 9603. In the row with eight values, the eighth is ignored.
    int32_t method;
    // Rotations are written in arc seconds and the scale in parts per million. A rotation of 0.202
    // is therefore 0.202 * 4.84813681109536e-06 radians, where the factor is pi / 648000, and a
    // scale of 6.7 is 6.7e-06.
    double values[7];  // SI: metres, radians, scale
    const char *written;
  } cases[] = {
      {"+proj=longlat +ellps=intl +towgs84=-87,-98,-121",
       9603,
       {-87, -98, -121},
       "+towgs84=-87.0,-98.0,-121.0 +no_defs"},
      {"+proj=longlat +ellps=bessel +towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7",
       9606,
       {598.1, 73.7, 418.2, 0.202 * 4.84813681109536e-06, 0.045 * 4.84813681109536e-06,
        -2.455 * 4.84813681109536e-06, 6.7e-06},
       "+towgs84=598.1,73.7,418.2,0.202,0.045,-2.455,6.7 +no_defs"},
      {"+proj=longlat +ellps=intl +towgs84=1,2,3,0,0,0,0", 9603, {1, 2, 3}, 
       "+towgs84=1.0,2.0,3.0 +no_defs"},
      {"+proj=longlat +ellps=intl +towgs84=1,2,3,4,5,6,7,8",
       9606,
       {1, 2, 3, 4 * 4.84813681109536e-06, 5 * 4.84813681109536e-06, 6 * 4.84813681109536e-06,
        7e-06},
       "+towgs84=1.0,2.0,3.0,4.0,5.0,6.0,7.0 +no_defs"},
      {"+proj=longlat +datum=potsdam +towgs84=1,2,3", 9603, {1, 2, 3},
       "+towgs84=1.0,2.0,3.0 +no_defs"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj gt = read(c.text, &err);
    ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(name_of(gt.get()), "unnamed_geogtran");
    EXPECT_EQ(name_of(qo_geogtran_geogcs1(gt.get())), "unnamed_geogcs");
    // The target is WGS 1984 in every row, whatever the source. Values given in the string are
    // also used when a datum is named beside them, as in the potsdam row.
    EXPECT_EQ(name_of(qo_geogtran_geogcs2(gt.get())), "GCS_WGS_1984");
    EXPECT_EQ(qo_method_code(qo_geogtran_method(gt.get())), c.method);
    EXPECT_EQ(qo_object_string_type(gt.get()), 0x40000);
    qo_struct_t *const *parms = qo_geogtran_parameters_ptr(gt.get());
    // The shorter method fills slots 0 to 2 only. Slots 3 to 6 must then be null rather than
    // zero-valued parameters.
    const int n = c.method == 9603 ? 3 : 7;
    for (int i = 0; i < 7; ++i) {
      if (i < n)
        EXPECT_NEAR(qo_parameter_value_si(parms[i]), c.values[i], 1e-15) << i;
      else
        EXPECT_EQ(parms[i], nullptr) << i;
    }
    // Only the shift is written, not the source system. On its own such a text gives 701 for the
    // missing proj keyword, so a longlat system is put in front before it is read again.
    EXPECT_EQ(write(gt.get()), c.written);
    // Written back behind a geographic system, the text reads to the same shift.
    const std::string again = "+proj=longlat +ellps=intl " + write(gt.get());
    Obj gt2 = read(again.c_str(), &err);
    ASSERT_NE(gt2, nullptr);
    EXPECT_EQ(write(gt2.get()), c.written);
  }
}

TEST(Proj4GeogtranTest, ProjectedSourceUsesItsGeographicSystem) {
  qo_errext err;
  Obj gt = read("+proj=utm +zone=32 +ellps=intl +towgs84=-87,-98,-121", &err);
  ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
  // The two written texts are compared, so this shows that the shift is the same; the source
  // systems do not appear in the output. The temporary object lives until the end of the
  // statement, so its pointer stays valid for the write.
  EXPECT_EQ(write(gt.get()),
            write(read("+proj=longlat +ellps=intl +towgs84=-87,-98,-121", &err).get()));
  // A projection the table does not know reads nothing.
  EXPECT_EQ(read("+proj=bogus +lon_0=0 +ellps=intl +towgs84=-87,-98,-121", &err), nullptr);
  EXPECT_EQ(err.code, 708);
}

TEST(Proj4GeogtranTest, Nadgrids) {
  struct Case {
    const char *text;
    // The grid's name decides: conus is read as 9613, a short name such as MD as 109613, and a
    // name ending in .gsb, in either case, as 9615. From a list the first grid is used, and the
    // "@" that marks it as optional is dropped.
    int32_t method;
    // Null in the row where "+towgs84" wins, because that method has no grid to check.
    const char *dataset;
    const char *written;
  } cases[] = {
      {"+proj=longlat +datum=NAD27 +nadgrids=conus", 9613, "Dataset_conus",
       "+nadgrids=conus +no_defs"},
      {"+proj=longlat +ellps=GRS80 +nadgrids=MD", 109613, "Dataset_mdhpgn",
       "+nadgrids=MD +no_defs"},
      {"+proj=longlat +ellps=clrk66 +nadgrids=@ntv2_0.gsb", 9615, "Dataset_ntv2_0.gsb",
       "+nadgrids=ntv2_0.gsb +no_defs"},
      {"+proj=longlat +ellps=clrk66 +nadgrids=@conus,@alaska", 9613, "Dataset_conus",
       "+nadgrids=conus +no_defs"},
      {"+proj=longlat +ellps=clrk66 +nadgrids=NTV2_0.GSB,null", 9615, "Dataset_NTV2_0.GSB",
       "+nadgrids=NTV2_0.GSB +no_defs"},
      // Both keywords: "+towgs84" wins.
      {"+proj=longlat +ellps=clrk66 +nadgrids=conus +towgs84=1,2,3", 9603, nullptr,
       "+towgs84=1.0,2.0,3.0 +no_defs"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    Obj gt = read(c.text, &err);
    ASSERT_NE(gt, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_method_code(qo_geogtran_method(gt.get())), c.method);
    if (c.dataset != nullptr) {
      qo_struct_t *const *parms = qo_geogtran_parameters_ptr(gt.get());
      // The grid is carried in slot 15, as a parameter whose name is "Dataset_" followed by the
      // file. MD is stored as Dataset_mdhpgn and turned back into MD when written.
      ASSERT_NE(parms[15], nullptr);
      EXPECT_EQ(name_of(parms[15]), c.dataset);
    }
    EXPECT_EQ(write(gt.get()), c.written);
  }
}

TEST(Proj4GeogtranTest, NothingToTransformAndMessages) {
  struct Case {
    const char *text;
    // A shift of only zeros and the grid list "@null" are valid ways to say that no shift is
    // needed, so they return null with code 0. A caller must look at the code before treating null
    // as a failure.
    int32_t code;  // 0: null without a message
    const char *message;
  } cases[] = {
      {"+proj=longlat +datum=NAD27", 0, ""},  // the datum's shift is appended too late
      {"+proj=longlat +ellps=intl", 0, ""},
      {"+proj=longlat +ellps=intl +towgs84=0,0,0", 0, ""},
      {"+proj=longlat +ellps=intl +towgs84=0,0,0,0,0,0,0", 0, ""},
      {"+proj=longlat +ellps=intl +nadgrids=@null", 0, ""},
      {"+proj=longlat +ellps=intl +towgs84=1,2", 717, "1,2"},
      {"+proj=longlat +ellps=intl +towgs84=1,2,3,4", 717, "1,2,3,4"},
      {"+proj=longlat +ellps=intl +towgs84=", 717, "Invalid towgs84 parameter"},
      {"+proj=longlat +ellps=intl +nadgrids=grid.las", 718, "grid.las"},
      {"+proj=longlat +ellps=intl +nadgrids=", 718, "Invalid nadgrids parameter"},
      // The ellipse's 706 is replaced by the system constructor's message.
      {"+proj=longlat +ellps=foo +towgs84=1,2,3", 334, "unnamed_geogcs"},
      {"+towgs84=1,2,3", 701, "Missing proj keyword"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err;
    EXPECT_EQ(read(c.text, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    if (c.code != 0) {
      // For 717 and 718 the text is the rejected value itself. An empty value leaves nothing to
      // quote, so a fixed sentence takes its place.
      EXPECT_STREQ(err.text, c.message);
    }
  }
}

TEST(Proj4GeogtranTest, GridNamesArePlainFileNames) {
  // 80 characters is the shortest name refused for its length; the 79 at the end of the test are
  // still accepted.
  const std::string too_long = "+proj=longlat +ellps=intl +nadgrids=" + std::string(80, 'g');
  // Path separators of both kinds, a colon and a leading ".." are all refused. In the second name
  // the check has to look behind the "@", since the slash comes right after it.
  for (const std::string &text :
       {std::string("+proj=longlat +ellps=intl +nadgrids=../../etc/passwd.gsb"),
        std::string("+proj=longlat +ellps=intl +nadgrids=@/tmp/x.gsb"),
        std::string("+proj=longlat +ellps=intl +nadgrids=sub/conus"),
        std::string("+proj=longlat +ellps=intl +nadgrids=sub\\MD"),
        std::string("+proj=longlat +ellps=intl +nadgrids=c:grid.gsb"),
        std::string("+proj=longlat +ellps=intl +nadgrids=..gsb"), too_long}) {
    SCOPED_TRACE(text);
    qo_errext err;
    EXPECT_EQ(read(text.c_str(), &err), nullptr);
    EXPECT_EQ(err.code, 718);
    // Checking the routine proves that the refusal comes from the grid reader itself and not from
    // a later step that happens to fail.
    EXPECT_STREQ(err.routine, "qo_proj4_str_to_geogtran_nadgrids");
  }
  qo_errext err;
  const std::string longest = "+proj=longlat +ellps=intl +nadgrids=" + std::string(79, 'g');
  EXPECT_NE(read(longest.c_str(), &err), nullptr);
}

// A transformation from parts, as a database or a WKT text would give it.
Obj make(int32_t method_code, const double *values, int n, const char *dataset = nullptr) {
  qo_errext err;
  Obj src(qo_proj4_str_to_object(QO_TYPE_GEOGCS, "+proj=longlat +ellps=intl", nullptr, &err));
  Obj dst(qo_proj4_str_to_object(QO_TYPE_GEOGCS, "+proj=longlat +datum=WGS84", nullptr, &err));
  Obj method(qo_methlist_method_from_code(method_code, &err));
  qo_struct_t *parms[QO_PARM_ARRAY_SIZE] = {};
  // Values go in as a PROJ.4 text would give them, not in SI units. With n of 0 the loop never
  // reads values, so null is allowed there.
  for (int i = 0; i < n; ++i) qo_proj4_parm_set_value(parms, 100040 + i, &err, values[i]);
  // The dataset goes into the slot in which the reader leaves it, so the writers find it in the
  // same place.
  if (dataset) parms[15] = qo_parameter_new(dataset, 0);
  qo_struct_t *gt =
      qo_geogtran_new_errext("t", src.get(), dst.get(), method.get(), parms, &err);
  EXPECT_NE(gt, nullptr) << err.code << " " << err.text;
  // Once the transformation exists, it owns both systems and the method, and the local pointers
  // must let go or the parts would be freed twice. When construction fails they keep ownership and
  // free the parts on return.
  if (gt != nullptr) {
    src.release();
    dst.release();
    method.release();
  }
  return Obj(gt);
}

TEST(Proj4GeogtranTest, WritersOfEachMethod) {
  const double seven[] = {1, 2, 3, 0.1, 0.2, 0.3, 4};
  // This method has the opposite rotation sense to the one "+towgs84" uses, so the writer flips
  // the three rotations, 0.1 becoming -0.1, and leaves translations and scale alone. Method 109607
  // below is treated the same way.
  Obj frame = make(9607, seven, 7);
  EXPECT_EQ(write(frame.get()), "+towgs84=1.0,2.0,3.0,-0.1,-0.2,-0.3,4.0 +no_defs");
  Obj bursa = make(109607, seven, 7);
  EXPECT_EQ(write(bursa.get()), "+towgs84=1.0,2.0,3.0,-0.1,-0.2,-0.3,4.0 +no_defs");
  // The dataset name is mapped back to the short grid name, wohpgn to WO, the reverse of what
  // reading MD does.
  Obj harn = make(109613, nullptr, 0, "Dataset_wohpgn");
  EXPECT_EQ(write(harn.get()), "+nadgrids=WO +no_defs");
  // The dataset has no extension here, so the writer adds .gsb; names that already have one are
  // written unchanged, as the Nadgrids test shows.
  Obj ntv2 = make(9615, nullptr, 0, "Dataset_ntv2_0");
  EXPECT_EQ(write(ntv2.get()), "+nadgrids=ntv2_0.gsb +no_defs");
  Obj nadcon = make(9613, nullptr, 0, "Dataset_alaska");
  EXPECT_EQ(write(nadcon.get()), "+nadgrids=alaska +no_defs");
  const double molodensky[] = {1, 2, 3};
  Obj other = make(9604, molodensky, 3);
  char buf[64] = "junk";
  // A method that PROJ.4 cannot express returns 0 with an empty text, unlike the -1 for an object
  // type that has no PROJ.4 form at all.
  EXPECT_EQ(qo_proj4_object_to_str(other.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  // The transformation writer takes null as nothing to write and returns 0, while the general
  // entry point answers a null object with -1.
  EXPECT_EQ(qo_proj4_str_from_geogtran(nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
}

}  // namespace

}  // namespace proj4_geogtran_test
