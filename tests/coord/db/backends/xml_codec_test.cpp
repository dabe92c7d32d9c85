// The XML codecs of the xmledit database: every object type and record kind written as an
// element, printed, parsed and read back; the per-type checks and their messages; parameters,
// data set names and the vertical transformation's systems.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "coord/core/model/qo_axis.h"
#include "coord/core/base/qo_names.h"
#include "coord/db/backends/db_files.h"
#include "coord/db/backends/qo_db_xml.h"
#include "coord/db/factory/qo_factory.h"
#include "tests/coord/db/backends/record_kinds.h"

namespace xml_codec_test {

namespace {

// Drives the load and save functions of the XML codecs without a database file. Save turns an
// entry into an element and prints it; Load wraps such a text in a root, parses it and hands the
// first child to a codec. The round trips chain the two and compare texts or bytes, under no
// options and under the macro option. References in the elements are looked up among the built-in
// codes, so each test calls qo_factory_init before its first load.
constexpr int32_t kOptionSets[] = {0, QO_DB_XML_OPT_MACRO};

// Receives the printed text in pieces and appends them to the std::string behind dest. The piece
// is measured by length and not by a terminator, and the result 0 reports success.
int StringWriter(void *dest, const char *data, int length, char *) {
  static_cast<std::string *>(dest)->append(data, static_cast<size_t>(length));
  return 0;
}

// The element as the file holds it (one record under the root, without the prolog).
std::string Print(const qo_xd *element) {
  std::string out;
  // The prolog is left out because Load puts this text inside a root element, where an XML
  // declaration would be malformed.
  qo_vxml_put(&out, StringWriter, element, QO_DB_XML_FLAGS | QO_VXML_NO_PROLOG, nullptr);
  return out;
}

// The result starts at -2, which the tests do not accept as either outcome: 0 is a record read and
// -1 one refused. A value of -2 therefore means that no codec ran.
struct Loaded {
  int rc = -2;
  qo_db_ff_entry entry{};
  qo_errext err{};
};

// Parses "<QO>text</QO>" and reads its first record with the codec.
std::unique_ptr<Loaded> Load(qo_db_xml_load_fn load, int32_t type, const std::string &text) {
  auto l = std::make_unique<Loaded>();
  qo_err_clear(&l->err);
  char msg[QO_XD_ERR_SIZE];
  // The joined string is a temporary that lives until the end of this statement, long enough for
  // the parser to read it.
  qo_xd *root = qo_vxml_load_buf(("<QO>" + text + "</QO>").c_str(), msg);
  EXPECT_NE(root, nullptr) << msg;
  // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
  // null is tested again. A root without a child also leaves here, with the result still at -2.
  if (!root || !root->children) {
    qo_xd_free_list(root);
    return l;
  }
  // The context string takes the place of a file name and position; the test of refused elements
  // expects it back as the error's routine.
  l->rc = load(&l->entry, type, root->children, "t.xml: 7", &l->err);
  // The tree is gone before a test looks at the entry, so the entry must hold its own copies of
  // the texts.
  qo_xd_free_list(root);
  return l;
}

// A saver that makes no element gives an empty string here. Otherwise the element belongs to the
// caller and is freed once printed.
std::string Save(qo_db_xml_save_fn save, int32_t type, const qo_db_ff_entry &e, int32_t options) {
  qo_xd *x = save(&e, type, options, QO_DB_XML_FLAGS);
  if (!x) return "";
  std::string text = Print(x);
  qo_xd_free_list(x);
  return text;
}

// Walks the loaded databases by position, turns each position into an id and compares the name
// without regard to case. The result is an id, not a position, and -1 if none matches.
int32_t BuiltinId() {
  for (int32_t pos = 0; pos < qo_database_num_loaded(); pos++) {
    const int32_t id = qo_database_id(pos);
    qo_database_spec spec;
    if (qo_database_info(id, &spec) == 0 && qo_strcmp_ci(spec.name, "builtin") == 0) return id;
  }
  return -1;
}

// Every object type: built-in definitions written in each option set, read back and written
// again to the same text; names and codes survive.
TEST(XmlCodecs, EveryObjectTypeRoundTrips) {
  qo_factory_init(nullptr, 1);
  auto rec = std::make_unique<qo_factory_record>();
  for (const qo_db_xml_data *row = qo_db_xml_tbl; row->type; row++) {
    // Rows without a loader cannot make the round trip and are passed over.
    if (!row->load) continue;
    SCOPED_TRACE(qo_type_to_name(row->type));
    const int32_t n = qo_database_count(0, nullptr, row->type, QO_DB_REC_DATA);
    std::vector<qo_db_ff_entry> entries;
    // Spreads at most twelve samples over the whole table. With n = 100 the step is 8 and the
    // samples are 0, 8 and so on up to 88, where the limit of twelve ends the loop; with n = 5 the
    // step is 1 and all five are taken; with n = 0 nothing runs.
    for (int32_t i = 0; i < n && entries.size() < 12; i += std::max(1, n / 12)) {
      ASSERT_EQ(qo_database_index(BuiltinId(), row->type, QO_DB_REC_DATA, i, rec.get()), 0);
      qo_db_ff_entry e{};
      // An extent is copied from the start of the record, not from its data member, and the
      // entry's own name fields stay empty. The other types have their names in the record's
      // header, so names and data part are copied separately.
      if (row->type == QO_TYPE_EXTENT) {
        std::memcpy(&e.part, rec.get(), sizeof(qo_db_data_extent));
      } else {
        std::memcpy(e.name, rec->name, sizeof e.name);
        std::memcpy(e.uname, rec->uname, sizeof e.uname);
        // Copies only the bytes this type uses; the rest of the part stays zero from the
        // initialisation.
        std::memcpy(&e.part, &rec->data, static_cast<size_t>(row->size));
      }
      entries.push_back(e);
    }
    // A made-up definition whose name needs escaping and is not ASCII.
    qo_db_ff_entry odd = entries.empty() ? qo_db_ff_entry{} : entries.front();
    // Without a built-in area unit to start from, the entry would be all zero. It gets a code, a
    // factor other than zero and a reference unit that differs from its own code.
    if (row->type == QO_TYPE_AREAUNIT && entries.empty()) {
      odd.part.data.unit.code = 209400;
      odd.part.data.unit.factor = 2.25;
      odd.part.data.unit.refcode = 9001;
    }
    if (row->type != QO_TYPE_EXTENT) {
      // The narrow name taken over from the first sample is cleared, so the wide name is the only
      // one the writer can use.
      std::memset(odd.name, 0, sizeof odd.name);
      const std::u16string name = u"Zürich <\"A&B\"> 東京";
      std::memset(odd.uname, 0, sizeof odd.uname);
      // The copy writes no terminator; the memset before it supplies the zero that ends the name.
      std::copy(name.begin(), name.end(), odd.uname);
      entries.push_back(odd);
    }
    for (const qo_db_ff_entry &e : entries) {
      for (int32_t options : kOptionSets) {
        const std::string text = Save(row->save, row->type, e, options);
        SCOPED_TRACE(text);
        ASSERT_FALSE(text.empty());
        auto back = Load(row->load, row->type, text);
        // A vertical transformation whose method needs horizontal coordinates and that names
        // no horizontal system is refused (123), as it is when written by hand.
        if (back->rc != 0 && back->err.code == 123) continue;
        ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
        // Writing the entry a second time covers the fields that the comparisons below do not look
        // at.
        EXPECT_EQ(Save(row->save, row->type, back->entry, options), text);
        // For the made-up entry e.name is empty, so this also requires the loader to leave the
        // narrow name empty when the name is not ASCII.
        EXPECT_STREQ(back->entry.name, e.name);
        // Compares the whole array and not just the string, so the loader must leave zeros behind
        // the end of the name.
        EXPECT_EQ(std::memcmp(back->entry.uname, e.uname, sizeof e.uname), 0);
        EXPECT_EQ(back->entry.part.data.code, e.part.data.code);
      }
    }
  }
}

// Every record kind, built by hand from built-in codes, comes back field for field.
TEST(XmlCodecs, EveryRecordKindRoundTrips) {
  qo_factory_init(nullptr, 1);
  // A named variable is needed because the fill functions hold a reference to it and run only
  // inside the loop; a temporary could be gone by then.
  const record_kinds::Texts kTexts{"WGS <84> & \"co\"", u"Mètre <m>",
                                   u"Monde, système 'géodésique'\nsur deux lignes", {1241, -1}};
  for (const record_kinds::Case &c : record_kinds::EveryRecordKind(kTexts)) {
    SCOPED_TRACE(qo_database_rectype_to_recname(c.rectype));
    // The fill functions set some fields and leave the others, so the entry has to start as zeros
    // for the byte comparison below.
    qo_db_ff_entry e{};
    c.fill(e.part);
    const qo_db_xml_load_fn load = qo_db_xml_loader(c.type, c.rectype);
    const qo_db_xml_save_fn save = qo_db_xml_saver(c.type, c.rectype);
    ASSERT_TRUE(load && save);
    const size_t size = static_cast<size_t>(qo_db_ff_rec_size(c.rectype));
    for (int32_t options : kOptionSets) {
      const std::string text = Save(save, c.type, e, options);
      SCOPED_TRACE(text);
      auto back = Load(load, c.type, text);
      ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
      // Compares the bytes of this kind's record, padding and text tails included, so a loader
      // that left anything behind a string's end would fail.
      EXPECT_EQ(std::memcmp(&back->entry.part, &e.part, size), 0);
    }
  }
  // The kinds that belong to certain types make no element for the others.
  qo_db_ff_entry e{};
  // The savers are called directly with a type they do not serve. The cases above build exceptions
  // for geographic transformations, ensembles for datums and vertical pairings for geographic and
  // vertical systems.
  EXPECT_EQ(qo_db_xml_save_exception(&e, QO_TYPE_GEOGCS, 0, QO_DB_XML_FLAGS), nullptr);
  EXPECT_EQ(qo_db_xml_save_ensemble(&e, QO_TYPE_GEOGCS, 0, QO_DB_XML_FLAGS), nullptr);
  EXPECT_EQ(qo_db_xml_save_gcsvcs(&e, QO_TYPE_PROJCS, 0, QO_DB_XML_FLAGS), nullptr);
}

// Refused elements: each gives its message with the context as routine and the value as text.
TEST(XmlCodecs, RefusedElementsReportTheirMessage) {
  qo_factory_init(nullptr, 1);
  // The two lengths lie on either side of the limit for a synonym: 79 characters are accepted and
  // 80 are refused with 133.
  const std::string k80(80, 'x'), k79(79, 'x');
  // A null text leaves the message text unchecked. Some cases come in pairs around a limit, such
  // as the prime meridian at 180, which is accepted, and at 180.5, which is refused with 114.
  struct Case {
    int32_t type, rectype;
    std::string element;
    int32_t code;  // 0: accepted
    const char *text;
  } cases[] = {
      {QO_TYPE_GEOGCS, QO_DB_REC_CODECHANGE, "<G old_code=\"4326\" new_code=\"999999\"/>", 101,
       "999999"},
      {QO_TYPE_GEOGCS, QO_DB_REC_DEPRECATED, "<G code=\"4326\" status=\"sometimes\"/>", 134,
       "sometimes"},
      {QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, "<G syn_name=\"" + k80 + "\" act_name=\"a\"/>", 133,
       nullptr},
      {QO_TYPE_GEOGCS, QO_DB_REC_SYNONYM, "<G syn_name=\"" + k79 + "\" act_name=\"a\"/>", 0,
       nullptr},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_EXCEPTION,
       "<G code1=\"4267\" code2=\"4326\" grid-code1=\"1241\"/>", 101,
       "Code value in objedit entry is out of range"},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_AREACODE, "<G code=\"1188\" areacode=\"1\" accuracy=\"x\"/>",
       475, "x"},
      {QO_TYPE_GEOGCS, QO_DB_REC_DATA,
       "<G code=\"4326\" name=\"G\" datum=\"1\" primem=\"2\" angunit=\"3\"/>", 206, "1"},
      {QO_TYPE_SPHEROID, QO_DB_REC_DATA,
       "<S code=\"7030\" name=\"S\" axis=\"0\" flattening=\"0\"/>", 111, "0"},
      {QO_TYPE_SPHEROID, QO_DB_REC_DATA,
       "<S code=\"7030\" name=\"S\" axis=\"1\" flattening=\"0\" unit=\"9122\"/>", 212, "9122"},
      {QO_TYPE_PRIMEM, QO_DB_REC_DATA, "<P code=\"8901\" name=\"P\" longitude=\"180.5\"/>", 114,
       "180.5"},
      {QO_TYPE_PRIMEM, QO_DB_REC_DATA, "<P code=\"8901\" name=\"P\" longitude=\"180\"/>", 0,
       nullptr},
      {QO_TYPE_ANGUNIT, QO_DB_REC_DATA, "<U code=\"9102\" name=\"D\" factor=\"0\"/>", 113, "0"},
      {QO_TYPE_LINUNIT, QO_DB_REC_DATA,
       "<U code=\"9001\" name=\"M\" factor=\"1\" refcode=\"9001\"/>", 124, "9001"},
      {QO_TYPE_HVCOORDSYS, QO_DB_REC_DATA, "<H code=\"5498\" name=\"H\"/>", 122, nullptr},
      {QO_TYPE_PROJCS, QO_DB_REC_DATA,
       "<P code=\"32631\" name=\"P\" geogcs=\"4326\" projection=\"43006\" linunit=\"9001\">"
       "<parameter code=\"100001\" value=\"0\"/><parameter code=\"100001\" value=\"1\"/></P>",
       107, "100001"},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_DATA,
       "<T code=\"1188\" name=\"T\" geogcs1=\"4267\" geogcs2=\"4326\" method=\"9603\">"
       "<param code=\"100040\" value=\"1\"/></T>",
       604, "param"},
      {QO_TYPE_GEOGTRAN, QO_DB_REC_DATA,
       "<T code=\"1188\" name=\"T\" geogcs1=\"4267\" geogcs2=\"4326\" method=\"9603\">"
       "<parameter code=\"100040\" value=\"\"/></T>",
       116, "100040"},
      {QO_TYPE_EXTENT, QO_DB_REC_DATA,
       "<E areacode=\"1\" name=\"E\" slat=\"south\" nlat=\"1\" llon=\"2\" rlon=\"3\"/>", 475,
       "south"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.element);
    auto back = Load(qo_db_xml_loader(c.type, c.rectype), c.type, c.element);
    if (c.code == 0) {
      EXPECT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
      continue;
    }
    // Asking for -1 rather than any failure matters: an element that did not parse would leave -2
    // and must not pass as refused.
    EXPECT_EQ(back->rc, -1);
    EXPECT_EQ(back->err.code, c.code);
    EXPECT_STREQ(back->err.routine, "t.xml: 7");
    if (c.text) {
      EXPECT_STREQ(back->err.text, c.text);
    }
    // Code 475 stands for a text that is not a number, such as "x" or "south", and carries the
    // string category; the other refusals come from the checks on the entry.
    EXPECT_EQ(back->err.category, c.code == 475 ? QO_CAT_STRING : QO_CAT_OBJEDIT);
  }
  // A geographic system whose three parts are unknown reports all three before refusing.
  db_files::Messages m;
  Load(qo_db_xml_load_geogcs, QO_TYPE_GEOGCS,
       "<G code=\"4326\" name=\"G\" datum=\"1\" primem=\"2\" angunit=\"3\"/>");
  std::vector<int32_t> seen;
  for (const qo_errext &e : m.got) seen.push_back(e.code);
  // The error returned to the caller is the first of the three: the same element in the table
  // above expects 206 with the text "1", although 213 and 211 are reported after it.
  EXPECT_EQ(seen, (std::vector<int32_t>{206, 213, 211}));
}

TEST(XmlCodecs, SpheroidFlatteningAndUnits) {
  qo_factory_init(nullptr, 1);
  auto back =
      Load(qo_db_xml_load_spheroid, QO_TYPE_SPHEROID,
           "<S code=\"7030\" name=\"WGS 84\" axis=\"6378137\" flattening=\"298.257223563\"/>");
  ASSERT_EQ(back->rc, 0);
  // The element holds the inverse flattening and the entry the flattening itself: 298.257223563
  // becomes about 0.00335281.
  EXPECT_DOUBLE_EQ(back->entry.part.data.spheroid.flattening, 1 / 298.257223563);
  // No unit attribute was given, which reads as 0 and is not an error.
  EXPECT_EQ(back->entry.part.data.spheroid.linunit, 0);
  back = Load(qo_db_xml_load_spheroid, QO_TYPE_SPHEROID,
              "<S code=\"7030\" name=\"Sphere\" axis=\"6371000\" flattening=\"0\"/>");
  ASSERT_EQ(back->rc, 0);
  // Zero cannot be inverted, so it stands for itself in both directions: a sphere reads as 0 and
  // is written as "0.0".
  EXPECT_EQ(back->entry.part.data.spheroid.flattening, 0);
  EXPECT_NE(
      Save(qo_db_xml_save_spheroid, QO_TYPE_SPHEROID, back->entry, 0).find("flattening=\"0.0\""),
      std::string::npos);
}

TEST(XmlCodecs, ParametersAndDataSets) {
  qo_factory_init(nullptr, 1);
  // The data set parameter fills no slot and is written back as the last child.
  const std::string t =
      "<T code=\"1188\" name=\"T\" geogcs1=\"4267\" geogcs2=\"4326\" method=\"9615\">"
      "<parameter code=\"100047\" value=\"old.gsb\"/>"
      "<parameter code=\"100047\" value=\"conus &amp; more.gsb\"/></T>";
  auto back = Load(qo_db_xml_load_geogtran, QO_TYPE_GEOGTRAN, t);
  ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
  // Of two data set parameters the later one wins, so "old.gsb" is gone, and the escaped ampersand
  // has become a plain one.
  EXPECT_STREQ(back->entry.part.data.geogtran.dataset, "conus & more.gsb");
  for (const qo_db_parm &p : back->entry.part.data.geogtran.parms) EXPECT_EQ(p.code, 0);
  const std::string text = Save(qo_db_xml_save_geogtran, QO_TYPE_GEOGTRAN, back->entry, 0);
  // The name is escaped again, and the closing tag right behind it shows that no other parameter
  // follows. The element is named after its type, not after the T it was read from.
  EXPECT_NE(text.find("<PARAMETER code=\"100047\" value=\"conus &amp; more.gsb\"/>\n</GEOGTRAN>"),
            std::string::npos)
      << text;
  // A unit is read from its decimal code or its macro name; an unknown name reads as none.
  back = Load(qo_db_xml_load_projcs, QO_TYPE_PROJCS,
              "<P code=\"32631\" name=\"P\" geogcs=\"4326\" projection=\"43006\" "
              "linunit=\"9001\"><parameter code=\"100001\" value=\"0\" unit=\"QO_NO_SUCH\"/>"
              "<parameter code=\"100002\" value=\"3\" unit=\"9001\"/>"
              "<parameter code=\"100010\" value=\"3\" unit=\"QO_ANG_DEGREE\"/></P>");
  ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
  // Starting at -1 tells a parameter that was not found from one whose unit reads as 0.
  int units[3] = {-1, -1, -1};
  for (const qo_db_parm &p : back->entry.part.data.projcs.parms) {
    // Looks parameters up by code, so the test does not depend on the slot each one lands in:
    // 100001 goes to units[0] and 100002 to units[1].
    if (p.code >= 100001 && p.code <= 100002) units[p.code - 100001] = p.unit;
    if (p.code == 100010) units[2] = p.unit;
  }
  EXPECT_EQ(units[0], 0);
  EXPECT_EQ(units[1], 9001);
  EXPECT_EQ(units[2], 9102);
}

TEST(XmlCodecs, VerticalTransformationSystems) {
  qo_factory_init(nullptr, 1);
  const qo_db_xml_data *row = qo_db_xml_find_data(QO_TYPE_VERTTRAN);
  ASSERT_NE(row, nullptr);
  // A built-in vertical transformation gives codes that read back.
  auto rec = std::make_unique<qo_factory_record>();
  ASSERT_GT(qo_database_count(BuiltinId(), nullptr, QO_TYPE_VERTTRAN, QO_DB_REC_DATA), 0);
  ASSERT_EQ(qo_database_index(BuiltinId(), QO_TYPE_VERTTRAN, QO_DB_REC_DATA, 0, rec.get()), 0);
  // Refers into rec, so the record must stay unchanged until the second load below has used
  // v.code.
  const qo_db_data_verttran &v = rec->data.verttran;
  char code1[16], code2[16], method[16];
  std::snprintf(code1, sizeof code1, "%d", v.code1);
  std::snprintf(code2, sizeof code2, "%d", v.code2);
  std::snprintf(method, sizeof method, "%d", v.vtmethod);
  // A transformation without a horizontal system holds 0 here, and the attribute is then left out
  // rather than written as zero.
  const std::string coordsys =
      v.geogcs ? " coordsys=\"" + std::to_string(v.geogcs) + "\"" : std::string();
  auto back = Load(row->load, QO_TYPE_VERTTRAN,
                   "<V code=\"" + std::to_string(v.code) + "\" name=\"V\"" + coordsys + " cs1=\"" +
                       code1 + "\" cs2=\"" + code2 + "\" vtmethod=\"" + method + "\"/>");
  ASSERT_EQ(back->rc, 0) << back->err.code << " " << back->err.text;
  // A first system given as a bare number leaves its type at 0; the number itself arrives in
  // code1.
  EXPECT_EQ(back->entry.part.data.verttran.type1, 0);
  EXPECT_EQ(back->entry.part.data.verttran.code1, v.code1);
  // A first system that is neither a code nor a system macro is refused with 220.
  back = Load(row->load, QO_TYPE_VERTTRAN,
              "<V code=\"" + std::to_string(v.code) + "\" name=\"V\" cs1=\"QO_DATUM_X\" cs2=\"" +
                  code2 + "\" vtmethod=\"" + method + "\"/>");
  EXPECT_EQ(back->rc, -1);
  EXPECT_EQ(back->err.code, 220);
}

}  // namespace

}  // namespace xml_codec_test
