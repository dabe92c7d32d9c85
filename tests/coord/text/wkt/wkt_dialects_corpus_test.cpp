// Both WKT dialects over one corpus: objects of the built-in database written by each writer under
// several options, every text read back by both readers (by type and by its own keyword) and
// written again, and hand-made texts that the tokenizers and readers refuse or repair. Every output
// byte (texts, answers, error records) is folded into one digest per group and compared with the
// digests the readers and writers gave when the corpus was made: a reader or writer shared by the
// two dialects must leave each dialect's outputs as they were. STGEOM_WKT_CORPUS_DUMP=<file>
// writes the outputs themselves (to diff two builds); STGEOM_WKT_CORPUS_PRINT=1 prints the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coord/core/base/qo_names.h"
#include "coord/core/model/qo_object.h"
#include "coord/db/factory/qo_factory.h"
#include "coord/text/qo_textforms.h"

namespace wkt_dialects_corpus_test {

namespace {

using Writer = int32_t (*)(const qo_struct_t *, const char *, int32_t, int32_t, char *);
using Reader = qo_struct_t *(*)(int32_t, const char *, const char *, qo_errext *);

// Pairs the writer and the reader of one dialect. Both dialects share the same signatures, so the
// loops below can pass the text of either writer to either reader.
struct Dialect {
  const char *name;
  Writer write;
  Reader read;
};
// The order is part of every digest, because the loops append their outputs in it.
const Dialect kDialects[] = {{"wkt1", qo_wkt_object_to_str, qo_wkt_str_to_object},
                             {"wkt2", qo_wkt2_object_to_str, qo_wkt2_str_to_object}};

// Writer options: plain; identifiers and display names everywhere; layout; the top identifier
// and stored names with unit texts.
const int32_t kFlags[] = {0, 0x3 | 0x30, 0x100 | 0x200, 0x1 | 0x80 | 0x40};

// The outputs of one group, folded as they are appended.
class Outputs {
 public:
  // Folds the line and then a newline, so that moving a character from one line to the next
  // changes the digest. The dump gets exactly the bytes that were folded, which lets a diff of two
  // dumps show where digests part.
  void add(const std::string &line) {
    // Taken as unsigned char, so bytes above 127 fold the same whether plain char is signed or
    // not.
    for (unsigned char c : line) fold(c);
    fold('\n');
    if (dump_ != nullptr) {
      dump_->append(line);
      dump_->push_back('\n');
    }
  }
  uint64_t digest() const { return hash_; }
  // The string is borrowed and must outlive this object. Set it before the first add, as lines
  // added earlier are in the digest but would be missing from the dump.
  void dump_to(std::string *dump) { dump_ = dump; }

 private:
  // One step of the 64-bit FNV-1a hash: xor the byte, then multiply by the prime. The product
  // wraps modulo 2^64, which is well defined for unsigned types, and the result depends on the
  // order of the bytes.
  void fold(unsigned char c) {
    hash_ ^= c;
    hash_ *= 1099511628211ull;
  }
  // The FNV-1a offset basis, the state before any byte.
  uint64_t hash_ = 14695981039346656037ull;
  std::string *dump_ = nullptr;
};

// Puts the record's fields on one line. It is also added after a successful read, so a reader that
// begins to leave a message beside its object changes the digest.
std::string error_line(const qo_errext &err) {
  return "  err " + std::to_string(err.severity) + " " + std::to_string(err.category) + " " +
         std::to_string(err.code) + " [" + err.routine + "] " + err.text;
}

// Writes obj with one writer: the answer, and the text when written. A text too long for the
// first buffer is written again into one of the size asked for.
std::string written(Writer write, const qo_struct_t *obj, int32_t flags) {
  std::vector<char> buf(4096);
  int32_t rc = write(obj, nullptr, flags, static_cast<int32_t>(buf.size()), buf.data());
  // A positive answer is taken as the size needed. The limit of 1 << 20 keeps an absurd answer
  // from becoming a huge allocation; such an answer is then reported as it is. One byte more than
  // asked for leaves room for the terminator.
  if (rc > 0 && rc < (1 << 20)) {
    buf.assign(static_cast<size_t>(rc) + 1, '\0');
    rc = write(obj, nullptr, flags, static_cast<int32_t>(buf.size()), buf.data());
  }
  // The text follows only an answer of 0. On any other answer the buffer's content is left out,
  // and object_outputs relies on the leading "0 " to know that there is a text.
  return std::to_string(rc) + " " + (rc == 0 ? std::string(buf.data()) : std::string());
}

// Reads text with each reader under type and writes what it read in both dialects.
void read_back(Outputs &out, const std::string &text, int32_t type) {
  for (const Dialect &reader : kDialects) {
    qo_errext err;
    // Zeroed so that fields a reader does not set come out as 0 and empty texts; leftover stack
    // bytes would make the digest differ from run to run.
    std::memset(&err, 0, sizeof err);
    qo_struct_t *obj = reader.read(type, text.c_str(), nullptr, &err);
    // Recorded before the null check, so a refusal and its message count as outputs just like an
    // object.
    out.add(std::string(" ") + reader.name + " read " + std::to_string(type) + " " +
            (obj == nullptr ? "null" : "object"));
    out.add(error_line(err));
    if (obj == nullptr) continue;
    // What one dialect read is written in both, which brings out differences in the object that
    // its own writer might not show. The object is deleted only after both writers are done.
    for (const Dialect &writer : kDialects) out.add("  " + written(writer.write, obj, 0x3));
    qo_object_del(obj);
  }
}

// One object of the database through both dialects.
void object_outputs(Outputs &out, int32_t type, int32_t code) {
  // Writes one object with both writers under every option set and reads each text back twice. At
  // most this makes 2 writers * 4 option sets * 2 types * 2 readers = 32 reads for one object.
  qo_errext err;
  std::memset(&err, 0, sizeof err);
  qo_struct_t *obj = qo_factory_by_type_errext(type, code, &err);
  // A code without an object adds no line. An object that disappears from the database still
  // changes the digest, because its lines are then missing.
  if (obj == nullptr) return;
  out.add("object " + std::to_string(type) + " " + std::to_string(code));
  for (const Dialect &writer : kDialects) {
    for (int32_t flags : kFlags) {
      const std::string text = written(writer.write, obj, flags);
      out.add(std::string(writer.name) + " " + std::to_string(flags) + " " + text);
      if (flags == 0x100 || text.rfind("0 ", 0) != 0) continue;
      // substr(2) drops the "0 " that written() put in front. Type 0 lets the reader go by the
      // text's own keyword; the second call asks for the type the object was made with.
      read_back(out, text.substr(2), 0);
      read_back(out, text.substr(2), type);
    }
  }
  qo_object_del(obj);
}

// A group of the corpus: codes first..last by step, of one type.
struct Group {
  const char *name;
  int32_t type;
  int32_t first;
  // Inclusive when the step reaches it: 32601 to 32660 by 3 ends at 32658 and covers 20 codes.
  int32_t last;
  int32_t step;
  // The digest expected over all outputs of the group. It depends on the codes, the step, the
  // option sets, the dialect order and the line format, so a change to any of them calls for a new
  // value here.
  uint64_t digest;
};

// One row for each digest, so a failure names the type and code range that changed. With
// STGEOM_WKT_CORPUS_PRINT set, the test prints the name and digest of each row in the form used
// here.
const Group kGroups[] = {
    {"geogcs", QO_TYPE_GEOGCS, 4001, 4330, 1, 0x37b16e0103c9c76aull},
    {"geogcs more", QO_TYPE_GEOGCS, 4600, 4760, 2, 0x3e3565699fc0b6fdull},
    {"projcs", QO_TYPE_PROJCS, 2000, 2400, 7, 0x1fec8faf688bec85ull},
    {"projcs utm", QO_TYPE_PROJCS, 32601, 32660, 3, 0xdfb944735a1219fbull},
    {"projcs more", QO_TYPE_PROJCS, 3100, 3400, 9, 0x017eec53a6fcd9e6ull},
    {"vertcs", QO_TYPE_VERTCS, 5600, 5800, 1, 0x18591902ac2131bcull},
    {"hvcoordsys", QO_TYPE_HVCOORDSYS, 7400, 7430, 1, 0x66124c98762d96f3ull},
    {"datum", QO_TYPE_DATUM, 6001, 6330, 3, 0x528300f6b0084774ull},
    {"vdatum", QO_TYPE_VDATUM, 5100, 5300, 1, 0xbef1aa29dcfb081eull},
    {"spheroid", QO_TYPE_SPHEROID, 7001, 7060, 1, 0xbf61f94df2ff70f4ull},
    {"primem", QO_TYPE_PRIMEM, 8901, 8914, 1, 0x26865bc90da00573ull},
    {"linunit", QO_TYPE_LINUNIT, 9001, 9120, 1, 0x11ed957f3b132c15ull},
    {"angunit", QO_TYPE_ANGUNIT, 9101, 9125, 1, 0x04f7f96bfce4c931ull},
    {"scaleunit", QO_TYPE_SCALEUNIT, 9201, 9210, 1, 0xdb372f81aae2a168ull},
    {"geogtran", QO_TYPE_GEOGTRAN, 1100, 1900, 7, 0x7bf35385908b48a1ull},
    {"geogtran more", QO_TYPE_GEOGTRAN, 15700, 15999, 5, 0x6a48156936b714a1ull},
    {"verttran", QO_TYPE_VERTTRAN, 5400, 5500, 1, 0xa3b970fee925e970ull},
    {"projection", QO_TYPE_PROJECTION, 43000, 43300, 1, 0x9e447ff1047a1510ull},
    {"method", QO_TYPE_METHOD, 9600, 9700, 1, 0x0bbd442f8cf5a86cull},
    {"parameter", QO_TYPE_PARAMETER, 100001, 100200, 1, 0xc4c686e1e28238aeull},
};

// Texts the readers refuse, repair or read only in one dialect: quoting, brackets, lengths,
// keywords of the other dialect, children out of place.
const char *const kTexts[] = {
    "",
    "   ",
    "[]",
    "UNIT",
    "UNIT[\"Meter\",1.0]",
    "unit ( 'Meter' , 1.0 )",
    "UNIT['Meter',1.0]",
    "UNIT[\"Me\"\"ter\",1.0]",
    "UNIT[\" Meter \",1.0]",
    "UNIT[\"Meter\" x,1.0]",
    "UNIT[\"Meter\",1.0]]",
    "UNIT[\"Meter\",1.0",
    "UNIT[\"Meter,1.0]",
    "UNIT[\"Meter\",1.0]x",
    "UNIT[\"Meter\",1.0],UNIT[\"Foot\",0.3048]",
    "UNIT[\"Meter\"]",
    "UNIT[\"Meter\",abc]",
    "UNIT[\"Meter\",-1]",
    "UNIT[\"Meter\",1.0,AUTHORITY[\"EPSG\",9001]]",
    "UNIT[\"Meter\",1.0,AUTHORITY[\"EPSG\",9001],AUTHORITY[\"EPSG\",9001]]",
    "LENGTHUNIT[\"metre\",1,ID[\"EPSG\",9001]]",
    "ANGLEUNIT[\"degree\",0.0174532925199433]",
    "SCALEUNIT[\"unity\",1]",
    "LINUNIT[\"Meter\",1.0]",
    "ANGUNIT[\"Degree\",0.0174532925199433]",
    "SPHEROID[\"GRS_1980\",6378137.0,298.257222101]",
    "SPHEROID[\"GRS_1980\",6378137.0]",
    "SPHEROID[\"GRS_1980\",-1,298.257222101]",
    "ELLIPSOID[\"GRS 1980\",6378137,298.257222101,LENGTHUNIT[\"metre\",1]]",
    "ELLIPSOID[\"GRS 1980\",6378137,298.257222101,LENGTHUNIT[\"foot\",0.3048]]",
    "PRIMEM[\"Greenwich\",0.0]",
    "PRIMEM[\"Paris\",2.337229166666667]",
    "PRIMEM[\"Paris\",2.5969213,ANGLEUNIT[\"grad\",0.015707963267949]]",
    "PRIMEM[\"Greenwich\"]",
    "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]",
    "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]]",
    "DATUM[\"D_WGS_1984\"]",
    "DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,298.257223563,"
    "LENGTHUNIT[\"metre\",1]],ANCHOR[\"x\"]]",
    "DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,298.257223563],"
    "TOWGS84[0,0,0,0,0,0,0]]",
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]]",
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433],"
    "UNIT[\"Degree\",0.0174532925199433]]",
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],UNIT[\"Degree\",0.0174532925199433]]",
    "GEOGCS[\"My\",DATUM[\"MyDatum\",SPHEROID[\"MySph\",6400000.0,300.0]],"
    "PRIMEM[\"MyPM\",1.5],UNIT[\"MyDeg\",0.0174532925199433]]",
    "GEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563,LENGTHUNIT[\"metre\",1]]],PRIMEM[\"Greenwich\",0,ANGLEUNIT[\"degree\","
    "0.0174532925199433]],CS[ellipsoidal,2],AXIS[\"latitude\",north,ORDER[1]],"
    "AXIS[\"longitude\",east,ORDER[2]],ANGLEUNIT[\"degree\",0.0174532925199433],ID[\"EPSG\",4326]]",
    "GEODCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\",ELLIPSOID[\"WGS 84\",6378137,"
    "298.257223563]],CS[ellipsoidal,2],AXIS[\"lat\",north],AXIS[\"lon\",east],"
    "ANGLEUNIT[\"degree\",0.0174532925199433]]",
    "PROJCS[\"WGS_1984_UTM_Zone_33N\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\","
    "SPHEROID[\"WGS_1984\",6378137.0,298.257223563]],PRIMEM[\"Greenwich\",0.0],"
    "UNIT[\"Degree\",0.0174532925199433]],PROJECTION[\"Transverse_Mercator\"],"
    "PARAMETER[\"False_Easting\",500000.0],PARAMETER[\"False_Northing\",0.0],"
    "PARAMETER[\"Central_Meridian\",15.0],PARAMETER[\"Scale_Factor\",0.9996],"
    "PARAMETER[\"Latitude_Of_Origin\",0.0],UNIT[\"Meter\",1.0]]",
    "PROJCS[\"x\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"False_Easting\",1],"
    "PARAMETER[\"False_Easting\",2],PARAMETER[\"No_Such_Parameter\",3],"
    "PARAMETER[\"Azimuth\",4],UNIT[\"Meter\",1.0]]",
    "PROJCS[\"x\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "PROJECTION[\"No_Such_Projection\"],UNIT[\"Meter\",1.0]]",
    "PROJCRS[\"WGS 84 / UTM zone 33N\",BASEGEOGCRS[\"WGS 84\",DATUM[\"World Geodetic System 1984\","
    "ELLIPSOID[\"WGS 84\",6378137,298.257223563,LENGTHUNIT[\"metre\",1]]],PRIMEM[\"Greenwich\",0,"
    "ANGLEUNIT[\"degree\",0.0174532925199433]]],CONVERSION[\"UTM zone 33N\",METHOD[\"Transverse "
    "Mercator\",ID[\"EPSG\",9807]],PARAMETER[\"Latitude of natural origin\",0,"
    "ANGLEUNIT[\"degree\",0.0174532925199433]],PARAMETER[\"Longitude of natural origin\",15,"
    "ANGLEUNIT[\"degree\",0.0174532925199433]],PARAMETER[\"Scale factor at natural origin\","
    "0.9996,SCALEUNIT[\"unity\",1]],PARAMETER[\"False easting\",500000,LENGTHUNIT[\"metre\",1]],"
    "PARAMETER[\"False northing\",0,LENGTHUNIT[\"metre\",1]],PARAMETER[\"False easting\",1]],"
    "CS[Cartesian,2],AXIS[\"E\",east],AXIS[\"N\",north],LENGTHUNIT[\"metre\",1]]",
    "VERTCS[\"NAVD_1988\",VDATUM[\"North_American_Vertical_Datum_1988\"],"
    "PARAMETER[\"Vertical_Shift\",0.0],PARAMETER[\"Direction\",1.0],UNIT[\"Meter\",1.0]]",
    "VERTCRS[\"NAVD88 height\",VDATUM[\"North American Vertical Datum 1988\"],CS[vertical,1],"
    "AXIS[\"gravity-related height (H)\",up],LENGTHUNIT[\"metre\",1]]",
    "GEOGTRAN[\"x\",GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "GEOGCS[\"GCS_WGS_1984\",DATUM[\"D_WGS_1984\",SPHEROID[\"WGS_1984\",6378137.0,"
    "298.257223563]],PRIMEM[\"Greenwich\",0.0],UNIT[\"Degree\",0.0174532925199433]],"
    "METHOD[\"Geocentric_Translation\"],PARAMETER[\"X_Axis_Translation\",1.0],"
    "PARAMETER[\"Y_Axis_Translation\",2.0],PARAMETER[\"Z_Axis_Translation\",3.0]]",
    "METHOD[\"Geocentric_Translation\"]",
    "METHOD[\"No_Such_Method\"]",
    "PROJECTION[\"Mercator\"]",
    "PARAMETER[\"False_Easting\",1.0]",
    "PARAMETER[\"False easting\",1,LENGTHUNIT[\"metre\",1]]",
    "PARAMETER[\"False_Easting\"]",
    "AUTHORITY[\"EPSG\",\"4326\"]",
    "ID[\"EPSG\",4326,\"9.1\"]",
    "ID[\"EPSG\"]",
    "garbage text",
    "9UNIT[\"Meter\",1.0]",
};

// Makes a unit text of count + 12 characters, since the keyword, quotes, value and brackets add 6
// on each side of the name.
std::string long_text(int32_t count) {
  std::string text = "UNIT[\"";
  text.append(static_cast<size_t>(count), 'a');
  return text + "\",1.0]";
}

// Gives the keyword, the name and count values, so counts of 250 and 260 make 252 and 262 items,
// one on each side of 256.
std::string many_tokens(int32_t count) {
  std::string text = "PARAMETER[\"x\"";
  for (int32_t i = 0; i < count; ++i) text += ",1";
  return text + "]";
}

// Joins the fixed texts and four generated ones for the limits on length and on number of items.
// Some of the texts are readable under the right type; what matters is that each answer stays the
// same. New texts change the one digest that covers them all.
std::vector<std::string> refused_texts() {
  std::vector<std::string> texts(std::begin(kTexts), std::end(kTexts));
  texts.push_back(long_text(3000));
  texts.push_back(long_text(3070));
  texts.push_back(many_tokens(250));
  texts.push_back(many_tokens(260));
  return texts;
}

// Type 0 goes by the text's keyword. The others are single type bits or unions of them, such as
// 0x3 for 0x1 and 0x2 or 0x60 for 0x20 and 0x40. Each text is tried under all 20 by both readers,
// which makes 40 reads, most of them with a type that does not fit the text.
const int32_t kReadTypes[] = {0,      0x1,    0x2,     0x3,      0x8,     0x20,    0x40,
                              0x60,   0x80,   0x100,   0x200,    0x400,   0x800,   0x1000,
                              0x4000, 0x8000, 0x10000, 0x80080, 0x400000, 0x400300};

// One digest over all texts and types together, so a mismatch does not say which text changed; the
// dump does.
constexpr uint64_t kTextsDigest = 0x3e4a120dbe6d7ffeull;

// Holds the dump of one test and writes it out at the end of the test, even when expectations have
// failed, which is when the dump is wanted. It must be declared before the Outputs that borrow its
// string.
struct CorpusRun {
  std::string dump;
  bool dumping = std::getenv("STGEOM_WKT_CORPUS_DUMP") != nullptr;
  bool printing = std::getenv("STGEOM_WKT_CORPUS_PRINT") != nullptr;
  ~CorpusRun() {
    if (!dumping) return;
    // Opened for appending because both tests write to the same file, each with its own CorpusRun.
    // A file left from an earlier run therefore has to be removed first, or the new outputs follow
    // the old ones.
    if (FILE *f = std::fopen(std::getenv("STGEOM_WKT_CORPUS_DUMP"), "a")) {
      std::fwrite(dump.data(), 1, dump.size(), f);
      std::fclose(f);
    }
  }
};

TEST(WktDialectsCorpusTest, DatabaseObjectsKeepTheirTexts) {
  CorpusRun run;
  for (const Group &g : kGroups) {
    SCOPED_TRACE(g.name);
    // A fresh hash for each group, so a change in one group does not carry into the digests of the
    // next. The dump string is shared and grows in table order.
    Outputs out;
    if (run.dumping) out.dump_to(&run.dump);
    for (int32_t code = g.first; code <= g.last; code += g.step) object_outputs(out, g.type, code);
    if (run.printing) std::printf("%s 0x%016llxull\n", g.name,
                                  static_cast<unsigned long long>(out.digest()));
    // EXPECT and not ASSERT, so the remaining groups are still compared and one run shows every
    // group that changed.
    EXPECT_EQ(out.digest(), g.digest);
  }
}

TEST(WktDialectsCorpusTest, RefusedTextsKeepTheirMessages) {
  CorpusRun run;
  Outputs out;
  if (run.dumping) out.dump_to(&run.dump);
  for (const std::string &text : refused_texts()) {
    // The text goes in ahead of its answers, which marks its place in the dump and makes an edited
    // text show in the digest even if all answers stay the same.
    out.add("text " + text);
    for (int32_t type : kReadTypes) read_back(out, text, type);
  }
  if (run.printing)
    std::printf("texts 0x%016llxull\n", static_cast<unsigned long long>(out.digest()));
  EXPECT_EQ(out.digest(), kTextsDigest);
}

}  // namespace

}  // namespace wkt_dialects_corpus_test
