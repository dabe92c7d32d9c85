// WKT metadata, authority, display-name and epoch elements: reading, errors and exact writer text.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>

#include "coord/core/model/qo_authority.h"
#include "coord/core/math/qo_extent.h"
#include "coord/core/model/qo_metadata.h"
#include "coord/core/model/qo_remark.h"
#include "coord/text/wkt/qo_wkt.h"
#include "coord/core/model/qo_object_ptr.h"

namespace wkt_meta_test {

namespace {

using Obj = qo_family::ObjectPtr;

// Takes any writer with the common signature and expects 0 from it, so the text must fit the
// buffer and callers can compare the text alone. Results for buffers that are too small are tested
// on the writers directly, not through this helper.
std::string write(int32_t (*fn)(const qo_struct_t *, const char *, int32_t, int32_t, char *),
                  const qo_struct_t *o, int32_t flags) {
  char buf[QO_WKT_LARGE_PART_SIZE];
  EXPECT_EQ(fn(o, nullptr, flags, sizeof buf, buf), 0);
  return buf;
}

TEST(WktMetaTest, MetadataReadAndWritten) {
  qo_errext err;
  // The input is deliberately untidy, with blanks and whole numbers. After the name come six
  // values for the extent, then the accuracy 5 and the area code 7, then the optional children.
  Obj md(qo_wkt_metadata_from_str(
      "METADATA[\"X\", 1, 2, 3, 4, 0, 0.017453292519943, 5, 7, AUTHORITY[\"EPSG\",1], "
      "DISPNAME[\"Y\"]]",
      nullptr, &err));
  ASSERT_NE(md, nullptr) << err.text;
  EXPECT_EQ(qo_metadata_accuracy(md.get()), 5.0);
  EXPECT_EQ(qo_metadata_areacode(md.get()), 7);
  // The text gives the factor as 0.017453292519943, yet the object holds the full value of pi /
  // 180. The reader replaces a factor this close by the exact one, which is why the writer then
  // gives 0.0174532925199433 instead of the digits read.
  EXPECT_EQ(qo_metadata_gcs_extent_ptr(md.get())->unit, 0.017453292519943295);
  EXPECT_EQ(qo_object_status(md.get()), 2);
  // Flags 0x11 bring out both children, AUTHORITY before DISPNAME. The accuracy is written as a
  // real number, 5.0, but the area code as a whole number, 7.
  EXPECT_EQ(write(qo_wkt_metadata_to_str, md.get(), 0x11),
            "METADATA[\"X\",1.0,2.0,3.0,4.0,0.0,0.0174532925199433,5.0,7,AUTHORITY[\"EPSG\",1],"
            "DISPNAME[\"Y\"]]");
  // Without flags both children are left out although the object still holds them.
  EXPECT_EQ(write(qo_wkt_metadata_to_str, md.get(), 0),
            "METADATA[\"X\",1.0,2.0,3.0,4.0,0.0,0.0174532925199433,5.0,7]");
}

TEST(WktMetaTest, MetadataWorldAndEmptyExtentRoundTrip) {
  const qo_gcs_extent world = {-180, -90, 180, 90, 0, 0.017453292519943295};
  // The constructor takes the area code before the accuracy, while the text has them the other way
  // round: 0.0 and then 1262. Swapping the two arguments here would show up in the text compared
  // below.
  Obj md(qo_metadata_new("World", &world, 1262, 0.0));
  const std::string text = write(qo_wkt_metadata_to_str, md.get(), 0);
  EXPECT_EQ(text, "METADATA[\"World\",-180.0,-90.0,180.0,90.0,0.0,0.0174532925199433,0.0,1262]");
  Obj back(qo_wkt_metadata_from_str(text.c_str(), nullptr, nullptr));
  ASSERT_NE(back, nullptr);
  // Equality alone would not catch a change in number formatting, so the text is written a second
  // time and compared as well.
  EXPECT_TRUE(qo_metadata_eq(md.get(), back.get()));
  EXPECT_EQ(write(qo_wkt_metadata_to_str, back.get(), 0), text);

  // A null extent makes metadata with an empty extent. Its written form is not pinned here; it
  // only has to be readable and come back as empty.
  Obj empty(qo_metadata_new("E", nullptr, 0, 1.0));
  const std::string etext = write(qo_wkt_metadata_to_str, empty.get(), 0);
  Obj eback(qo_wkt_metadata_from_str(etext.c_str(), nullptr, nullptr));
  ASSERT_NE(eback, nullptr) << etext;
  EXPECT_TRUE(qo_gcs_extent_is_empty(qo_metadata_gcs_extent_ptr(eback.get())));
}

TEST(WktMetaTest, AccuracyPlaceHoldsTheNextValue) {
  // The token after the extent is the accuracy whatever it is.
  qo_errext err;
  Obj md(qo_wkt_metadata_from_str(
      "METADATA[\"X\",1,2,3,4,0,1,AUTHORITY[\"EPSG\",5],DISPNAME[\"d\"]]", nullptr, &err));
  // The name is followed by the six extent values 1, 2, 3, 4, 0 and 1, so the word AUTHORITY
  // stands where the accuracy belongs. The children's tokens make the element long enough to pass
  // the length check, so the failure is a bad number, 475, naming that word, and not the 459 for
  // too few tokens.
  EXPECT_EQ(md, nullptr);
  EXPECT_EQ(err.code, 475);
  EXPECT_STREQ(err.text, "AUTHORITY");
}

TEST(WktMetaTest, EpochYearNestedTooDeep) {
  // The tokenizer never nests the value after a keyword deeper; a hand-made set does.
  auto t = std::make_unique<qo_wkt_tokens>();
  // The tokens point into one text buffer. EPOCH takes five characters and its zero, so the year
  // starts at offset 6.
  std::strcpy(t->text, "EPOCH");
  std::strcpy(t->text + 6, "2000");
  t->tokens[0] = {t->text, 0};
  // The second member is the nesting depth. The value of an element at depth 0 belongs at depth 1,
  // so at depth 2 the year counts as missing.
  t->tokens[1] = {t->text + 6, 2};
  t->count = 2;
  qo_errext err;
  int32_t end = -1;
  EXPECT_EQ(qo_wkt_epoch_from_tokens(t.get(), nullptr, 0, &end, &err), nullptr);
  // The end is set even though the read fails, so a caller can go on behind the element.
  EXPECT_EQ(end, 2);
  EXPECT_EQ(err.code, 479);
  EXPECT_STREQ(err.routine, "epoch");
  EXPECT_STREQ(err.text, "Missing decimal year");
  // Index 2 equals the token count and is therefore outside the set. That is refused with 462,
  // with the index itself as the message.
  EXPECT_EQ(qo_wkt_epoch_from_tokens(t.get(), nullptr, 2, &end, &err), nullptr);
  EXPECT_EQ(err.code, 462);
  EXPECT_STREQ(err.text, "2");
}

TEST(WktMetaTest, ReaderErrors) {
  // A null routine or message means that the field is not compared. The two DISPNAME cases show
  // different limits: a lone empty name counts as too few tokens (459), while an empty name with
  // another token behind it gets past that check and fails with 346.
  struct Case {
    qo_struct_t *(*fn)(const char *, const char *, qo_errext *);
    const char *text;
    int32_t code;
    const char *routine;
    const char *msg;
  } cases[] = {
      {qo_wkt_metadata_from_str, "METADATA[\"X\",1,2,3,4,0,1,5]", 459, "metadata",
       "Insufficient tokens in WKT string"},
      {qo_wkt_metadata_from_str, "METADATA[X[1,2,3,4,0,1,5,7]]", 460, "X", "X"},
      {qo_wkt_metadata_from_str, "METADATA[\"X\",1,2,x,4,0,1,5,7]", 475, "X", "x"},
      {qo_wkt_metadata_from_str,
       "METADATA[\"X\",1,2,3,4,0,1,5,7,AUTHORITY[\"E\",1],AUTHORITY[\"E\",2]]", 403, "X", "X"},
      {qo_wkt_metadata_from_str, "METADATA[\"X\",1,2,3,4,0,1,5,7,DISPNAME[\"a\"],DISPNAME[\"b\"]]",
       470, "X", "X"},
      {qo_wkt_metadata_from_str, "UNIT[\"X\",1]", 466, "metadata", "metadata"},
      {qo_wkt_authority_from_str, "AUTHORITY[\"EPSG\"]", 459, "authority",
       "Insufficient tokens in WKT string"},
      {qo_wkt_authority_from_str, "AUTHORITY[\"EPSG\",0]", 311, nullptr,
       "Invalid authority code argument: EPSG: 0"},
      {qo_wkt_authority_from_str, "AUTHORITY[\"EPSG\",\"abc\"]", 311, nullptr, nullptr},
      {qo_wkt_authority_from_str, "AUTHORITY[\"EPSG\",1,\"123456789012345678901234\"]", 354,
       nullptr, nullptr},
      {qo_wkt_dispname_from_str, "DISPNAME[\"\",\"b\"]", 346, nullptr, nullptr},
      {qo_wkt_dispname_from_str, "DISPNAME[\"\"]", 459, "dispname", nullptr},
      {qo_wkt_epoch_from_str, "EPOCH[1899.9]", 480, "epoch", "Invalid epoch: 1899.900000"},
      {qo_wkt_epoch_from_str, "EPOCH[\"abc\"]", 480, "epoch", "abc"},
  };
  for (const Case &c : cases) {
    qo_errext err;
    qo_err_clear(&err);
    Obj o(c.fn(c.text, nullptr, &err));
    EXPECT_EQ(o, nullptr) << c.text;
    EXPECT_EQ(err.code, c.code) << c.text;
    // Severity and category are checked together with the routine, so the cases without one are
    // held to their code, and to the message where there is one.
    if (c.routine != nullptr) {
      EXPECT_EQ(err.severity, 4) << c.text;
      EXPECT_EQ(err.category, 16) << c.text;
      EXPECT_STREQ(err.routine, c.routine) << c.text;
    }
    if (c.msg != nullptr) {
      EXPECT_STREQ(err.text, c.msg) << c.text;
    }
  }
}

TEST(WktMetaTest, AuthorityReadAndWritten) {
  // ID is accepted as another keyword for AUTHORITY; the writer gives AUTHORITY back, so the
  // keyword read is not kept.
  Obj id(qo_wkt_authority_from_str("ID[\"EPSG\",4326]", nullptr, nullptr));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(write(qo_wkt_authority_to_str, id.get(), 0), "AUTHORITY[\"EPSG\",4326]");
  Obj v(qo_wkt_authority_from_str("AUTHORITY[\"EPSG\",4326,\"7.4\"]", nullptr, nullptr));
  ASSERT_NE(v, nullptr);
  // The version 7.4 is held by the object but written only when flag 4 asks for it. The reread
  // below uses that flag, since without it the version would be lost and the comparison would no
  // longer cover it.
  EXPECT_EQ(write(qo_wkt_authority_to_str, v.get(), 0), "AUTHORITY[\"EPSG\",4326]");
  EXPECT_EQ(write(qo_wkt_authority_to_str, v.get(), 4), "AUTHORITY[\"EPSG\",4326,\"7.4\"]");
  const std::string text = write(qo_wkt_authority_to_str, v.get(), 4);
  Obj again(qo_wkt_authority_from_str(text.c_str(), nullptr, nullptr));
  ASSERT_NE(again, nullptr);
  EXPECT_TRUE(qo_authority_eq(v.get(), again.get()));
}

TEST(WktMetaTest, DispnameAndEpochReadAndWritten) {
  Obj dn(qo_wkt_dispname_from_str("DISPNAME[\"Web Mercator\"]", nullptr, nullptr));
  ASSERT_NE(dn, nullptr);
  EXPECT_EQ(write(qo_wkt_dispname_to_str, dn.get(), 0), "DISPNAME[\"Web Mercator\"]");
  // The two escaped bytes are one UTF-8 character and must pass through reader and writer
  // unchanged. The second escape ends where it should because the r after it is not a hexadecimal
  // digit.
  Obj utf(qo_wkt_dispname_from_str("DISPNAME[\"Z\xC3\xBCrich\"]", nullptr, nullptr));
  ASSERT_NE(utf, nullptr);
  EXPECT_EQ(write(qo_wkt_dispname_to_str, utf.get(), 0), "DISPNAME[\"Z\xC3\xBCrich\"]");

  Obj ep(qo_wkt_epoch_from_str("EPOCH[2010.5]", nullptr, nullptr));
  ASSERT_NE(ep, nullptr);
  EXPECT_EQ(qo_epoch_decimal_year(ep.get()), 2010.5);
  EXPECT_EQ(write(qo_wkt_epoch_to_str, ep.get(), 0), "EPOCH[2010.5]");
  // A whole year still gets its decimal point, 2010.0, also when the epoch was built directly and
  // not read.
  Obj e2(qo_epoch_new(2010.0));
  EXPECT_EQ(write(qo_wkt_epoch_to_str, e2.get(), 0), "EPOCH[2010.0]");
}

TEST(WktMetaTest, WritersOfOtherTypesGiveEmptyText) {
  Obj ep(qo_epoch_new(2010.0));
  // Starts non-empty, so the empty text below shows that the writer cleared the buffer for an
  // object of another type.
  char buf[64] = "x";
  EXPECT_EQ(qo_wkt_authority_to_str(ep.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_wkt_metadata_to_str(ep.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_EQ(qo_wkt_dispname_to_str(ep.get(), nullptr, 0, sizeof buf, buf), 0);
  EXPECT_EQ(qo_wkt_epoch_to_str(nullptr, nullptr, 0, sizeof buf, buf), 0);
  // A text that does not fit is answered with its length and an empty buffer.
  EXPECT_EQ(qo_wkt_epoch_to_str(ep.get(), nullptr, 0, 13, buf), 13);
  EXPECT_STREQ(buf, "");
  // EPOCH[2010.0] has 13 characters, so 14 is the smallest size that holds it with its terminating
  // zero.
  EXPECT_EQ(qo_wkt_epoch_to_str(ep.get(), nullptr, 0, 14, buf), 0);
  EXPECT_STREQ(buf, "EPOCH[2010.0]");
}

}  // namespace

}  // namespace wkt_meta_test
