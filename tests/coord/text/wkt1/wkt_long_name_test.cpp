// Over-long names in every WKT element kind with a name: the readers keep the first 79
// characters (or refuse the element with warning 354 where its constructor refuses), and the
// writers' element heads stay within their buffers whatever they are given.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "coord/core/base/qo_error.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object.h"
#include "coord/core/model/qo_object_ptr.h"
#include "coord/text/qo_textforms.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/text/wkt2/qo_wkt2.h"

namespace wkt_long_name_test {

namespace {

using Obj = qo_family::ObjectPtr;

constexpr size_t kKept = QO_HEADER_NAME_SIZE - 1;

// Replaces every `from` in text by `to`.
std::string replaced(std::string text, const std::string &from, const std::string &to) {
  for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

struct Case {
  int32_t type;
  const char *keyword;  // as written
  const char *text;     // @ stands for the long name, {gcs} and {vcs} for whole systems
  int32_t refused;      // 0 when read with the name cut, else the code of the refusal
};

TEST(WktLongName, EveryKindCutsOrRefuses) {
  const std::string gcs =
      "GEOGCS[\"G\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
      "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]";
  const std::string vcs =
      "VERTCS[\"V\",VDATUM[\"Mean_Sea_Level\"],PARAMETER[\"Vertical_Shift\",0.0],"
      "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]";
  const Case cases[] = {
      {QO_TYPE_GEOGCS, "GEOGCS",
       "GEOGCS[\"@\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],"
       "PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
       0},
      {QO_TYPE_PROJCS, "PROJCS",
       "PROJCS[\"@\",{gcs},PROJECTION[\"Mercator\"],PARAMETER[\"False_Easting\",0.0],"
       "PARAMETER[\"False_Northing\",0.0],PARAMETER[\"Central_Meridian\",0.0],"
       "PARAMETER[\"Standard_Parallel_1\",0.0],UNIT[\"Meter\",1.0]]",
       0},
      {QO_TYPE_GEOXYZCS, "GEOXYZCS", "GEOXYZCS[\"@\",{gcs},UNIT[\"Meter\",1.0]]", 0},
      {QO_TYPE_VERTCS, "VERTCS",
       "VERTCS[\"@\",VDATUM[\"Mean_Sea_Level\"],PARAMETER[\"Vertical_Shift\",0.0],"
       "PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]",
       0},
      {QO_TYPE_HVCOORDSYS, "HVCOORDSYS", "HVCOORDSYS[\"@\",{gcs},{vcs}]", 0},
      {QO_TYPE_DATUM, "DATUM", "DATUM[\"@\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]", 0},
      {QO_TYPE_VDATUM, "VDATUM", "VDATUM[\"@\"]", 0},
      {QO_TYPE_GEOGTRAN, "GEOGTRAN", "GEOGTRAN[\"@\",{gcs},{gcs},METHOD[\"Null\"]]", 0},
      {QO_TYPE_LINUNIT, "UNIT", "UNIT[\"@\",1.0]", 0},
      {QO_TYPE_ANGUNIT, "UNIT", "UNIT[\"@\",0.0174532925199433]", 0},
      {QO_TYPE_SCALEUNIT, "SCALEUNIT", "SCALEUNIT[\"@\",1.0]", 0},
      {QO_TYPE_AREAUNIT, "AREAUNIT", "AREAUNIT[\"@\",1.0]", 0},
      {QO_TYPE_PRIMEM, "PRIMEM", "PRIMEM[\"@\",0.0]", 0},
      {QO_TYPE_SPHEROID, "SPHEROID", "SPHEROID[\"@\",6378137.0,298.257223563]", 0},
      {QO_TYPE_PARAMETER, "PARAMETER", "PARAMETER[\"@\",1.0]", 0},
      {QO_TYPE_ARRAY, "ARRAY", "ARRAY[\"@\",1.0,2.0]", 0},
      {QO_TYPE_DISPNAME, "DISPNAME", "DISPNAME[\"@\"]", 0},
      // Names that must be known: no such method or projection.
      {QO_TYPE_METHOD, "METHOD", "METHOD[\"@\"]", 305},
      {QO_TYPE_PROJECTION, "PROJECTION", "PROJECTION[\"@\"]", 309},
      // Constructors that refuse a long name.
      {QO_TYPE_AUTHORITY, "AUTHORITY", "AUTHORITY[\"@\",4326]", 354},
      {QO_TYPE_METADATA, "METADATA", "METADATA[\"@\",1,2,3,4,0,0.017453292519943,5,7]", 354},
  };
  for (const size_t length : {kKept + 1, size_t{300}, size_t{3000}}) {
    const std::string name(length, 'N');
    for (const Case &c : cases) {
      const std::string text =
          replaced(replaced(replaced(c.text, "{gcs}", gcs), "{vcs}", vcs), "@", name);
      SCOPED_TRACE(std::string(c.keyword) + " with a name of " + std::to_string(length));
      qo_errext err;
      Obj o(qo_wkt_str_to_object(c.type, text.c_str(), nullptr, &err));
      if (c.refused != 0) {
        // A text over the tokenizer's limit is refused before any constructor runs.
        EXPECT_EQ(o, nullptr);
        continue;
      }
      if (text.size() > QO_WKT_MAX_TEXT) {
        EXPECT_EQ(o, nullptr);
        continue;
      }
      ASSERT_NE(o, nullptr) << err.text;
      char buf[QO_WKT_LARGE_PART_SIZE];
      ASSERT_EQ(qo_wkt_object_to_str(o.get(), nullptr, 0, sizeof buf, buf), 0);
      const std::string head = std::string(c.keyword) + "[\"" + std::string(kKept, 'N') + "\"";
      EXPECT_EQ(std::string(buf).substr(0, head.size()), head);
    }
  }
  // The refusals, with a name the tokenizer takes.
  for (const Case &c : cases) {
    if (c.refused == 0) continue;
    const std::string text = replaced(c.text, "@", std::string(300, 'N'));
    qo_errext err;
    Obj o(qo_wkt_str_to_object(c.type, text.c_str(), nullptr, &err));
    EXPECT_EQ(o, nullptr) << c.keyword;
    EXPECT_EQ(err.code, c.refused) << c.keyword;
  }
}

// The exported head writers cut keyword and name so that the head fits the buffer their callers
// pass, in both dialects, also when every character of a WKT2 name is a doubled quote.
TEST(WktLongName, HeadsStayWithinTheirBuffers) {
  const std::string keyword(1000, 'k');
  for (const char fill : {'N', '"'}) {
    const std::string name(1000, fill);
    char one[QO_WKT_PART_SIZE + 1];
    one[QO_WKT_PART_SIZE] = '\x7f';
    const std::string wkt1 = qo_wkt_header(one, keyword.c_str(), name.c_str());
    EXPECT_LT(wkt1.size(), size_t{QO_WKT_PART_SIZE});
    EXPECT_EQ(one[QO_WKT_PART_SIZE], '\x7f');
    std::string expected(64, 'K');
    expected.append("[\"").append(222, fill).append("\"");
    EXPECT_EQ(wkt1, expected);

    char two[QO_WKT2_HEAD_SIZE + 1];
    two[QO_WKT2_HEAD_SIZE] = '\x7f';
    const std::string wkt2 = qo_wkt2_header(two, keyword.c_str(), name.c_str());
    EXPECT_LT(wkt2.size(), size_t{QO_WKT2_HEAD_SIZE});
    EXPECT_EQ(two[QO_WKT2_HEAD_SIZE], '\x7f');
    EXPECT_EQ(wkt2.size(), 64u + 2 + (fill == '"' ? 444 : 222) + 1);
  }
}

}  // namespace

}  // namespace wkt_long_name_test
