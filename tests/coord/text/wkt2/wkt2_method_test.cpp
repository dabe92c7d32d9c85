// WKT2 methods, parameters and parameter files: the three kinds a METHOD element names, values in
// their own units, untyped units classified, grid files kept as "Dataset_" parameters, the
// writers' exact texts and measuring, and the readers' messages.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/model/qo_method.h"
#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_parmlist.h"
#include "coord/core/model/qo_projection.h"
#include "coord/core/model/qo_unit.h"
#include "coord/text/wkt2/qo_wkt2.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt2_method_test {

namespace {

using Obj = qo_family::ObjectPtr;

using Reader = qo_struct_t *(*)(const char *, const char *, qo_errext *);
using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);

// Hands the writer a buffer filled with 'x', so an empty result can only come from a terminator
// the writer stored at the start. The returned string ends at the first terminator. The writer's
// return value goes to rc when the caller passes one.
std::string write(Writer writer, const qo_struct_t *o, int32_t flags = 0, int32_t *rc = nullptr) {
  char buf[QO_WKT_TEXT_SIZE];
  std::memset(buf, 'x', sizeof buf);
  const int32_t r = writer(o, nullptr, flags, sizeof buf, buf);
  if (rc != nullptr) *rc = r;
  return buf;
}

std::string name_of(const qo_struct_t *o) {
  return qo_header_get_name(qo_header_get(o));
}

// The name as it stood in the text, kept beside the stored name that name_of gives: "Lambert Conic
// Conformal (2SP)" here against "Lambert_Conformal_Conic_2SP" there. It is empty for a parameter
// file.
std::string orig_name_of(const qo_struct_t *o) {
  return qo_header_get_orig_name(qo_header_get(o));
}

// Each row pairs a reader with the writer and type code of the same kind, so a further kind needs
// only another row. The texts use stored names and carry no identifier, which is why the output
// with flags 0 must equal the input character for character.
TEST(Wkt2MethodTest, MethodsOfEachKindRoundTrip) {
  const struct {
    Reader read;
    Writer write;
    int32_t type;
    const char *text;
  } cases[] = {
      {qo_wkt2_projection_from_str, qo_wkt2_projection_to_str, QO_TYPE_PROJECTION,
       "METHOD[\"Transverse_Mercator\"]"},
      {qo_wkt2_method_from_str, qo_wkt2_method_to_str, QO_TYPE_METHOD,
       "METHOD[\"Geocentric_Translation\"]"},
      {qo_wkt2_vtmethod_from_str, qo_wkt2_vtmethod_to_str, QO_TYPE_VTMETHOD,
       "METHOD[\"Vertical_Offset\"]"},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    Obj m(c.read(c.text, nullptr, &err));
    ASSERT_NE(m, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(qo_object_type(m.get()), c.type);
    EXPECT_EQ(qo_object_status(m.get()), 2);
    EXPECT_EQ(qo_object_string_type(m.get()), QO_WKT2_FORMAT_FLAG);
    // Starting at -1 makes the 0 expected below a value the writer returned, not one left over
    // from the declaration.
    int32_t rc = -1;
    EXPECT_EQ(write(c.write, m.get(), 0, &rc), c.text);
    EXPECT_EQ(rc, 0);
  }
}

// The reader takes either keyword and either spelling of the name, but the keyword is not
// remembered: text read as PROJECTION comes back as METHOD.
TEST(Wkt2MethodTest, ProjectionReadAsPROJECTIONAndBySynonym) {
  qo_errext err{};
  Obj p(qo_wkt2_projection_from_str("PROJECTION[\"Mercator\"]", nullptr, &err));
  ASSERT_NE(p, nullptr) << err.text;
  EXPECT_EQ(name_of(p.get()), "Mercator");
  // A method is always written with METHOD.
  EXPECT_EQ(write(qo_wkt2_projection_to_str, p.get()), "METHOD[\"Mercator\"]");

  // A synonym is resolved to the name in the list, and the spelling in the text is kept next to
  // it, so both can be asked for later.
  Obj syn(qo_wkt2_projection_from_str("METHOD[\"Lambert Conic Conformal (2SP)\"]", nullptr, &err));
  ASSERT_NE(syn, nullptr) << err.text;
  EXPECT_EQ(name_of(syn.get()), "Lambert_Conformal_Conic_2SP");
  EXPECT_EQ(orig_name_of(syn.get()), "Lambert Conic Conformal (2SP)");
  // Without an authority the name as written is written back; flag 0x80 writes the stored name.
  EXPECT_EQ(write(qo_wkt2_projection_to_str, syn.get()),
            "METHOD[\"Lambert Conic Conformal (2SP)\"]");
  EXPECT_EQ(write(qo_wkt2_projection_to_str, syn.get(), QO_WKT_STORED_NAME),
            "METHOD[\"Lambert_Conformal_Conic_2SP\"]");
}

// Each kind looks its name up in its own list and has its own code for a miss: 309 for
// projections, 305 for geographic transformations, 307 for vertical ones. Two of the three names
// are valid methods of another kind, so a lookup shared between the kinds would fail here.
TEST(Wkt2MethodTest, MethodNamesTheListsDoNotKnowAreRefused) {
  const struct {
    Reader read;
    const char *text;
    int32_t code;
  } cases[] = {
      {qo_wkt2_projection_from_str, "METHOD[\"No_Such_Projection\"]", 309},
      {qo_wkt2_method_from_str, "METHOD[\"Transverse_Mercator\"]", 305},
      // A geographic transformation method is no vertical method.
      {qo_wkt2_vtmethod_from_str, "METHOD[\"Geocentric_Translation\"]", 307},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(c.read(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    EXPECT_EQ(err.severity, QO_SEV_ERROR);
  }
  // The counter-check: the name just refused as a vertical method is accepted by the reader of its
  // own kind, so the refusal came from the kind and not from the spelling.
  qo_errext err{};
  Obj m(qo_wkt2_method_from_str("METHOD[\"Geocentric_Translation\"]", nullptr, &err));
  EXPECT_NE(m, nullptr);
}

// Only the first ID is kept. The second one and the unknown FOO are passed over without failing
// the read or setting a code. Flags 1 and 2 give the same text here because the method is itself
// the outermost element and has nothing nested that carries an identifier.
TEST(Wkt2MethodTest, IdentifierKeptWrittenUnderFlagsAndSecondSkipped) {
  qo_errext err{};
  Obj p(qo_wkt2_projection_from_str(
      "METHOD[\"Transverse_Mercator\",ID[\"EPSG\",9807],ID[\"OTHER\",1],FOO[1]]", nullptr, &err));
  ASSERT_NE(p, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(err.code, 0);
  EXPECT_EQ(write(qo_wkt2_projection_to_str, p.get(), 1),
            "METHOD[\"Transverse_Mercator\",ID[\"EPSG\",9807]]");
  EXPECT_EQ(write(qo_wkt2_projection_to_str, p.get(), 2),
            "METHOD[\"Transverse_Mercator\",ID[\"EPSG\",9807]]");
  EXPECT_EQ(write(qo_wkt2_projection_to_str, p.get(), 0), "METHOD[\"Transverse_Mercator\"]");
}

// Every row is read alone, outside a conversion. A null in written means that the input text
// itself is expected back; it is filled in only where the writer changes the form, as with 15
// becoming 15.0 and UNIT becoming ANGLEUNIT.
TEST(Wkt2MethodTest, ParametersInTheirOwnUnits) {
  const struct {
    const char *text;
    double value;
    int32_t unit_type;  // 0: no unit
    const char *written;
  } cases[] = {
      {"PARAMETER[\"Scale_Factor\",0.9996]", 0.9996, 0, nullptr},
      {"PARAMETER[\"False_Easting\",500000.0,LENGTHUNIT[\"Meter\",1.0]]", 500000.0, QO_TYPE_LINUNIT,
       nullptr},
      {"PARAMETER[\"Central_Meridian\",-120.5,ANGLEUNIT[\"Degree\",0.0174532925199433]]", -120.5,
       QO_TYPE_ANGUNIT, nullptr},
      // An untyped unit is classified by its name and factor, and written under its kind.
      {"PARAMETER[\"Central_Meridian\",15,UNIT[\"Degree\",0.0174532925199433]]", 15.0,
       QO_TYPE_ANGUNIT,
       "PARAMETER[\"Central_Meridian\",15.0,ANGLEUNIT[\"Degree\",0.0174532925199433]]"},
      // US survey feet: 1200/3937 metres.
      {"PARAMETER[\"False_Easting\",6561666.666666666,LENGTHUNIT[\"Foot_US\",0.3048006096012192]]",
       6561666.666666666, QO_TYPE_LINUNIT, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    Obj p(qo_wkt2_parameter_from_str(c.text, nullptr, &err));
    ASSERT_NE(p, nullptr) << err.code << " " << err.text;
    // The comparison is exact on purpose. The value stays in the unit of the text:
    // 6561666.666666666 US survey feet is stored as that number and not as the 2000000 metres it
    // equals.
    EXPECT_EQ(qo_parameter_value_actual(p.get()), c.value);
    const qo_struct_t *unit = qo_parameter_unit(p.get());
    // A parameter read on its own without a unit has none. Default units are supplied when a whole
    // conversion is read, so this null must not be replaced by a default here.
    if (c.unit_type == 0) {
      EXPECT_EQ(unit, nullptr);
    } else {
      ASSERT_NE(unit, nullptr);
      EXPECT_EQ(qo_object_type(unit), c.unit_type);
    }
    EXPECT_EQ(qo_object_string_type(p.get()), QO_WKT2_FORMAT_FLAG);
    EXPECT_EQ(write(qo_wkt2_parameter_to_str, p.get()), c.written != nullptr ? c.written : c.text);
  }
}

// The synonym leads to the list's name and to its numeric code, so later lookups do not depend on
// the spelling in the text. The writer still prefers that spelling unless the flag asks for the
// stored name.
TEST(Wkt2MethodTest, ParameterNameThroughSynonymsKeepsTheNameAsWritten) {
  qo_errext err{};
  Obj p(qo_wkt2_parameter_from_str("PARAMETER[\"Scale factor at natural origin\",0.9996]", nullptr,
                                   &err));
  ASSERT_NE(p, nullptr) << err.text;
  EXPECT_EQ(name_of(p.get()), "Scale_Factor");
  EXPECT_EQ(qo_parameter_code(p.get()), 100003);
  EXPECT_EQ(write(qo_wkt2_parameter_to_str, p.get()),
            "PARAMETER[\"Scale factor at natural origin\",0.9996]");
  EXPECT_EQ(write(qo_wkt2_parameter_to_str, p.get(), QO_WKT_STORED_NAME),
            "PARAMETER[\"Scale_Factor\",0.9996]");
}

// In order, the rows have no value at all, a unit where the value belongs, a number with letters
// after it, two units, and a value that is not finite. The two units count as a duplicate although
// one is typed and the other is not.
TEST(Wkt2MethodTest, MalformedParametersGiveTheirMessages) {
  const struct {
    const char *text;
    int32_t code;
    const char *routine;
    const char *message;
  } cases[] = {
      {"PARAMETER[\"False_Easting\"]", 459, "parameter", "Insufficient tokens in WKT string"},
      {"PARAMETER[\"False_Easting\",LENGTHUNIT[\"Meter\",1.0]]", 450, "False_Easting",
       "False_Easting"},
      {"PARAMETER[\"False_Easting\",12abc]", 475, "False_Easting", "12abc"},
      {"PARAMETER[\"False_Easting\",1.0,LENGTHUNIT[\"Meter\",1.0],UNIT[\"Foot\",0.3048]]", 416,
       "False_Easting", "False_Easting"},
      {"PARAMETER[\"False_Easting\",inf]", 358, nullptr, nullptr},
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.text);
    qo_errext err{};
    EXPECT_EQ(qo_wkt2_parameter_from_str(c.text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, c.code);
    // A null routine marks a row for which the code alone is compared, as for "inf".
    if (c.routine != nullptr) {
      EXPECT_STREQ(err.routine, c.routine);
      EXPECT_STREQ(err.text, c.message);
      EXPECT_EQ(err.category, QO_CAT_STRING);
    }
    // Without an error record the reading fails the same way.
    EXPECT_EQ(qo_wkt2_parameter_from_str(c.text, nullptr, nullptr), nullptr);
  }
}

// Three spellings must end as one object. The prefix is added when it is absent and not doubled
// when it is present, and a second file name is dropped. The writer takes the prefix off again, so
// "Dataset_conus" is also written as "conus".
TEST(Wkt2MethodTest, ParameterFilesAreDatasetParameters) {
  for (const char *text : {"PARAMETERFILE[\"conus\"]", "PARAMETERFILE[\"Dataset_conus\"]",
                           "PARAMETERFILE[\"conus\",\"other.gsb\"]"}) {
    SCOPED_TRACE(text);
    qo_errext err{};
    Obj p(qo_wkt2_paramfile_from_str(text, nullptr, &err));
    ASSERT_NE(p, nullptr) << err.code << " " << err.text;
    EXPECT_EQ(name_of(p.get()), "Dataset_conus");
    EXPECT_EQ(orig_name_of(p.get()), "");
    EXPECT_EQ(qo_parameter_code(p.get()), QO_PARM_DATASET);
    EXPECT_EQ(qo_parameter_value_actual(p.get()), 0.0);
    EXPECT_EQ(write(qo_wkt2_paramfile_to_str, p.get()), "PARAMETERFILE[\"conus\"]");
    // The parameter writer hands a grid file to the parameter-file writer.
    EXPECT_EQ(write(qo_wkt2_parameter_to_str, p.get()), "PARAMETERFILE[\"conus\"]");
  }
}

// The limit applies to the stored name with its prefix: "Dataset_" takes 8 of the 79 characters
// and leaves 71 of the 90 letters. The cut is silent, and the text written back holds the same 71
// letters.
TEST(Wkt2MethodTest, ParameterFileNamesAreCutTo79Characters) {
  const std::string file(90, 'g');
  qo_errext err{};
  Obj p(qo_wkt2_paramfile_from_str(("PARAMETERFILE[\"" + file + "\"]").c_str(), nullptr, &err));
  ASSERT_NE(p, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(name_of(p.get()), "Dataset_" + file.substr(0, 71));
  EXPECT_EQ(write(qo_wkt2_paramfile_to_str, p.get()),
            "PARAMETERFILE[\"" + file.substr(0, 71) + "\"]");
}

// A parameter file carries an identifier under the same flags as a method. With empty brackets the
// read fails as too short, and the routine is the keyword in lower case, since there is no name to
// report.
TEST(Wkt2MethodTest, ParameterFileIdentifierAndFaults) {
  qo_errext err{};
  Obj p(
      qo_wkt2_paramfile_from_str("PARAMETERFILE[\"ntv2_0.gsb\",ID[\"EPSG\",8656]]", nullptr, &err));
  ASSERT_NE(p, nullptr) << err.code << " " << err.text;
  EXPECT_EQ(write(qo_wkt2_paramfile_to_str, p.get(), 1),
            "PARAMETERFILE[\"ntv2_0.gsb\",ID[\"EPSG\",8656]]");
  EXPECT_EQ(qo_wkt2_paramfile_from_str("PARAMETERFILE[]", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 459);
  EXPECT_STREQ(err.routine, "parameterfile");
}

// Being refused and being hidden look alike to the caller: an empty text and a return of 0. Code
// that needs to know whether something was written has to look at the text, because the return
// value does not tell.
TEST(Wkt2MethodTest, WritersRefuseOtherTypesAndHideHiddenObjects) {
  qo_errext err{};
  Obj m(qo_wkt2_method_from_str("METHOD[\"NTv2\"]", nullptr, &err));
  ASSERT_NE(m, nullptr);
  int32_t rc = -1;
  // Each writer takes only its own kind.
  EXPECT_EQ(write(qo_wkt2_projection_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt2_parameter_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(write(qo_wkt2_paramfile_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(write(qo_wkt2_vtmethod_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(write(qo_wkt2_method_to_str, nullptr, 0, &rc), "");

  qo_object_hidden_set(m.get(), 1);
  EXPECT_EQ(write(qo_wkt2_method_to_str, m.get(), 0, &rc), "");
  EXPECT_EQ(rc, 0);
  EXPECT_EQ(write(qo_wkt2_method_to_str, m.get(), QO_WKT2_WRITE_HIDDEN, &rc),
            "METHOD[\"NTv2\",AUTOGENERATED[]]");
  EXPECT_EQ(rc, 0);
}

// The length returned does not count the terminator. This text has 59 characters, so a size of 59
// is one too small and returns 59 with an empty buffer, while 60 fits and returns 0. Even a size
// of 1 returns the full length, so a caller can measure first and then allocate.
TEST(Wkt2MethodTest, WritersMeasureTheirText) {
  qo_errext err{};
  Obj p(qo_wkt2_parameter_from_str(
      "PARAMETER[\"False_Easting\",500000.0,LENGTHUNIT[\"Meter\",1.0]]", nullptr, &err));
  ASSERT_NE(p, nullptr);
  const std::string full = "PARAMETER[\"False_Easting\",500000.0,LENGTHUNIT[\"Meter\",1.0]]";
  const int32_t n = static_cast<int32_t>(full.size());
  char buf[128];
  std::memset(buf, 'x', sizeof buf);
  EXPECT_EQ(qo_wkt2_parameter_to_str(p.get(), nullptr, 0, n, buf), n);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt2_parameter_to_str(p.get(), nullptr, 0, n + 1, buf), 0);
  EXPECT_EQ(buf, full);
  EXPECT_EQ(qo_wkt2_parameter_to_str(p.get(), nullptr, 0, 1, buf), n);
}

// Token readers start at an index and report through end where the next element begins. The token
// count is one past the last valid index, so it must be refused with 462 before any token is
// touched.
TEST(Wkt2MethodTest, ReadersFromTokensCheckTheirIndex) {
  qo_wkt_tokens tokens;
  ASSERT_EQ(qo_wkt2_str_to_tokens(&tokens, "METHOD[\"Mercator\",ID[\"EPSG\",9804]]",
                                  qo_wkt2_projection_kwds),
            0);
  qo_errext err{};
  // An unlikely start value shows that a failed read leaves end alone. After the successful read
  // it equals the token count, so the nested ID was consumed together with its METHOD.
  int32_t end = -7;
  EXPECT_EQ(qo_wkt2_projection_from_tokens(&tokens, nullptr, tokens.count, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.routine, "method");
  EXPECT_EQ(end, -7);
  Obj p(qo_wkt2_projection_from_tokens(&tokens, nullptr, 0, &end, &err));
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(end, tokens.count);
}

}  // namespace

}  // namespace wkt2_method_test
