// Text-form dispatch: the writer chosen by the format bits (or the form an object was read from),
// the readers chosen by the kind of text and tried in order, and the messages when nothing reads.
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "tests/coord/core/model/bare_object.h"
#include "coord/core/model/qo_format.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/model/qo_remark.h"
#include "coord/text/qo_textforms.h"

namespace format_test {

namespace {

// ---- A recording formatter table ----

struct Calls {
  // Grows by one name for each call a fake receives. Comparing the whole vector therefore proves
  // which rows were tried, in what order, and that no further row was touched.
  std::vector<std::string> log;
  int32_t flags = 0;
  int32_t len = 0;
  int32_t type = 0;
  std::string text;
  // Keeps the pointer as it came, without copying the characters, so it may be read only while the
  // caller's string lives. The tests pass literals or null.
  const char *auth = nullptr;
  // Null is how a reader says it made nothing, and it sends the search on to the next row of the
  // same kind. A test that wants a reader to succeed stores an object here and stays its owner.
  qo_struct_t *wkt_result = nullptr;
  qo_struct_t *wkt2_result = nullptr;
  // Makes the WKT reader fill the error record with code 461 while it still returns `wkt_result`.
  // This separates a reader that fails silently from one that fails with its own message.
  bool wkt_reports = false;
};
// The rows hold plain function pointers with no room for user data, so the fakes find the current
// test's record through this global. It is null outside a `FormatDispatch` test, and a fake called
// then would dereference null.
Calls *calls = nullptr;

// Takes no buffer, and the fakes leave theirs unnamed, so nothing here writes text. A buffer found
// empty after a successful call must have been emptied by the dispatcher before it called the
// writer.
int32_t record_write(const char *which, const char *auth, int32_t flags, int32_t len) {
  calls->log.push_back(which);
  calls->flags = flags;
  calls->len = len;
  calls->auth = auth;
  return 0;
}
int32_t fake_wkt_write(const qo_struct_t *, const char *auth, int32_t flags, int32_t len, char *) {
  return record_write("wkt", auth, flags, len);
}
int32_t fake_wkt2_write(const qo_struct_t *, const char *auth, int32_t flags, int32_t len, char *) {
  return record_write("wkt2", auth, flags, len);
}
int32_t fake_proj4_write(const qo_struct_t *, const char *auth, int32_t flags, int32_t len,
                         char *) {
  return record_write("proj4", auth, flags, len);
}
// Only the log accumulates; type, text and auth are overwritten on each call. After "wkt" and
// "wkt2" have both run, those fields show what the second reader was given. The text is copied
// into a `std::string`, so it must not be null.
qo_struct_t *record_read(const char *which, int32_t type, const char *text, const char *auth) {
  calls->log.push_back(which);
  calls->type = type;
  calls->text = text;
  calls->auth = auth;
  return nullptr;
}
qo_struct_t *fake_wkt_read(int32_t type, const char *text, const char *auth, qo_errext *err) {
  record_read("wkt", type, text, auth);
  if (calls->wkt_reports) {
    qo_err_set(err, QO_SEV_ERROR, QO_CAT_STRING, 461, "wkt reader");
  }
  return calls->wkt_result;
}
qo_struct_t *fake_wkt2_read(int32_t type, const char *text, const char *auth, qo_errext *) {
  record_read("wkt2", type, text, auth);
  return calls->wkt2_result;
}
// This reader has no result field and passes on the null from `record_read`, so a PROJ.4 text can
// never produce an object with this table.
qo_struct_t *fake_proj4_read(int32_t type, const char *text, const char *auth, qo_errext *) {
  return record_read("proj4", type, text, auth);
}

// Two rows carry the same string type, so their position alone decides that "wkt" is tried before
// "wkt2". The dispatcher receives a pointer without a count, which is why the row of zeros has to
// close the table.
const qo_formatter kFakeRows[] = {
    {QO_FORMAT_WKT, QO_STRING_TYPE_WKT, fake_wkt_write, fake_wkt_read},
    {QO_FORMAT_WKT2, QO_STRING_TYPE_WKT, fake_wkt2_write, fake_wkt2_read},
    {QO_FORMAT_PROJ4, QO_STRING_TYPE_PROJ4, fake_proj4_write, fake_proj4_read},
    {0, 0, nullptr, nullptr},
};

// GoogleTest builds a new fixture for each test, so `calls_` starts empty there. Within one test
// nothing is reset, and loops have to clear the log themselves.
class FormatDispatch : public ::testing::Test {
 protected:
  void SetUp() override { calls = &calls_; }
  void TearDown() override { calls = nullptr; }
  Calls calls_;
};

using bare_object::Bare;
using bare_object::BareRec;
// An object with an identity record whose header tells the form it was read from.
Bare make_read_from(int32_t str_type) {
  // The fake writers ignore the object, so for them only the form in the header matters. The
  // hidden-object test further down also depends on this type having no WKT form.
  Bare bare = bare_object::MakeBare(QO_TYPE_EXTENT, "Read");
  qo_header_set_str_type(&bare->header, str_type);
  return bare;
}
using bare_object::ObjectOf;

TEST_F(FormatDispatch, WriterIsChosenByTheFormatBits) {
  Bare memory = make_read_from(0);
  Bare from_proj4 = make_read_from(QO_FORMAT_PROJ4);
  // Holds a borrowed record pointer. The two `Bare` owners above must outlive the table, so they
  // are not created inside it.
  struct Case {
    int32_t flags;
    const BareRec *obj;
    const char *writer;
  };
  // The rows fix the precedence. With 0x10000 or 0x100000 set, the PROJ.4 bit 0x40000 loses. The
  // bit 0x200000 asks for the form in the header: "proj4" for `from_proj4`, but "wkt" when the
  // header holds 0. An explicit bit beats the header, so 0x200000 | 0x100000 gives "wkt2" even for
  // the object read from PROJ.4.
  const Case cases[] = {
      {0, memory.get(), "wkt"},
      {0x10000, memory.get(), "wkt"},
      {0x100000, memory.get(), "wkt2"},
      {0x40000, memory.get(), "proj4"},
      {0x10000 | 0x40000, memory.get(), "wkt"},
      {0x100000 | 0x40000, memory.get(), "wkt2"},
      {0x200000, from_proj4.get(), "proj4"},
      {0x200000, memory.get(), "wkt"},
      {0x200000 | 0x100000, from_proj4.get(), "wkt2"},
      {0x300 | 0x4000, memory.get(), "wkt"},  // other option bits only
  };
  for (const Case &c : cases) {
    // The trace prints the flags in decimal, so a failure for 0x40000 is reported as 262144.
    SCOPED_TRACE(c.flags);
    calls_.log.clear();
    // Filled beforehand so that the final check for an empty text can fail; an untouched buffer
    // would still read "stale".
    char buf[64] = "stale";
    EXPECT_EQ(
        qo_format_dispatch::object_to_str(kFakeRows, reinterpret_cast<const qo_struct_t *>(c.obj),
                                          "EPSG", c.flags, sizeof buf, buf),
        0);
    // An assertion rather than an expectation, because the next line indexes element 0 and an
    // empty log would make that an invalid access.
    ASSERT_EQ(calls_.log.size(), 1u);
    EXPECT_EQ(calls_.log[0], c.writer);
    EXPECT_EQ(calls_.flags, c.flags);  // the whole word goes on unchanged
    EXPECT_EQ(calls_.len, 64);
    EXPECT_STREQ(calls_.auth, "EPSG");
    EXPECT_STREQ(buf, "");
  }
}

TEST_F(FormatDispatch, NoRowForTheFormGivesAnEmptyText) {
  Bare obj = make_read_from(0x20000);  // a form no row writes
  char buf[16] = "stale";
  // The form is asked for directly here and through the object's header in the next call. Both
  // roads end without a matching row, which counts as success with an empty text and not as an
  // error.
  EXPECT_EQ(qo_format_dispatch::object_to_str(kFakeRows, ObjectOf(obj), nullptr, 0x20000,
                                              sizeof buf, buf),
            0);
  EXPECT_STREQ(buf, "");
  // The first call has already emptied the buffer, so it is filled again; otherwise the second
  // check would pass without proving anything.
  std::strcpy(buf, "stale");
  EXPECT_EQ(qo_format_dispatch::object_to_str(kFakeRows, ObjectOf(obj), nullptr, 0x200000,
                                              sizeof buf, buf),
            0);
  EXPECT_STREQ(buf, "");
  // A null buffer ends the call with 0 before any writer runs, although the flags would select
  // "wkt" and the length claims 16 bytes.
  EXPECT_EQ(qo_format_dispatch::object_to_str(kFakeRows, ObjectOf(obj), nullptr, 0, 16, nullptr),
            0);
  // The log is not cleared between the calls above, so this one line covers all three.
  EXPECT_TRUE(calls_.log.empty());
}

TEST_F(FormatDispatch, WktTextGoesToWktThenWkt2) {
  // The epoch serves only as a recognisable pointer. It is not of the type asked for below, and
  // the dispatcher hands it back unexamined, so matching the type is left to the readers. The test
  // keeps ownership and deletes it once at the end.
  qo_struct_t *made = qo_epoch_new(2010.0);
  calls_.wkt2_result = made;
  qo_errext err;
  EXPECT_EQ(qo_format_dispatch::str_to_object(kFakeRows, QO_TYPE_GEOGCS, "  \tGEOGCRS[\"x\"]",
                                              "EPSG", &err),
            made);
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"wkt", "wkt2"}));
  EXPECT_EQ(calls_.text, "GEOGCRS[\"x\"]");  // leading white space skipped
  EXPECT_EQ(calls_.type, QO_TYPE_GEOGCS);
  EXPECT_STREQ(calls_.auth, "EPSG");

  // A WKT reader that succeeds ends the search.
  calls_.log.clear();
  // `wkt2_result` still holds the same pointer, so the returned object cannot tell which reader
  // made it. The log with the single entry "wkt" does.
  calls_.wkt_result = made;
  EXPECT_EQ(qo_format_dispatch::str_to_object(kFakeRows, 0, "GEOGCS[]", nullptr, &err), made);
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"wkt"}));
  qo_epoch_del(made);
}

TEST_F(FormatDispatch, ReadersThatGiveNothingLeadTo463UnlessOneReported) {
  qo_errext err;
  EXPECT_EQ(qo_format_dispatch::str_to_object(kFakeRows, 0, "PROJCS[]", nullptr, &err), nullptr);
  EXPECT_EQ(calls_.log, (std::vector<std::string>{"wkt", "wkt2"}));
  // Neither fake touched the error record, so this code comes from the dispatcher itself after the
  // last matching row returned null.
  EXPECT_EQ(err.code, 463);
  EXPECT_STREQ(err.text, "Invalid syntax");
  EXPECT_STREQ(err.routine, "qo_formatter_str_to_object");
  EXPECT_EQ(err.severity, 4);
  EXPECT_EQ(err.category, 16);

  calls_.log.clear();
  calls_.wkt_reports = true;
  EXPECT_EQ(qo_format_dispatch::str_to_object(kFakeRows, 0, "PROJCS[]", nullptr, &err), nullptr);
  // The record still held 463 from the call before, so 461 shows that it was written anew. The
  // reader's message is the more precise one and must not be replaced by the general "Invalid
  // syntax".
  EXPECT_EQ(err.code, 461);
  EXPECT_STREQ(err.routine, "wkt reader");
}

TEST_F(FormatDispatch, ReaderIsChosenByTheKindOfText) {
  struct Case {
    const char *text;
    std::vector<std::string> readers;
  };
  // An empty list means that no row takes this kind of text, so no reader is even tried. A bare
  // name, a number, a text starting with QO_ and an angle-bracket text all fall there. The last
  // row shows that a blank before the bracket and round brackets still count as WKT.
  const Case cases[] = {
      {"+proj=longlat +datum=WGS84", {"proj4"}},
      {"WGS_1984", {}},
      {"4326", {}},
      {"QO_GCS_WGS_1984", {}},
      {"<QO/>", {}},
      {"UNIT (\"m\", 1)", {"wkt", "wkt2"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    calls_.log.clear();
    qo_errext err;
    EXPECT_EQ(qo_format_dispatch::str_to_object(kFakeRows, 0, c.text, nullptr, &err), nullptr);
    EXPECT_EQ(calls_.log, c.readers);
    // The code is the same whether two readers declined or none was asked, so a caller cannot tell
    // these cases apart by it.
    EXPECT_EQ(err.code, 463);
  }
}

// ---- The library's own table with the text forms present today ----

TEST(FormatTable, RowsInOrder) {
  // Written as literal numbers, so a changed constant fails here even when the table and the
  // header still agree with each other.
  EXPECT_EQ(qo_formatters[0].flag, 0x10000);
  EXPECT_EQ(qo_formatters[0].string_type, 4);
  EXPECT_EQ(qo_formatters[0].writer, &qo_wkt_object_to_str);
  EXPECT_EQ(qo_formatters[0].reader, &qo_wkt_str_to_object);
  EXPECT_EQ(qo_formatters[1].flag, 0x100000);
  EXPECT_EQ(qo_formatters[1].string_type, 4);
  EXPECT_EQ(qo_formatters[1].writer, &qo_wkt2_object_to_str);
  EXPECT_EQ(qo_formatters[1].reader, &qo_wkt2_str_to_object);
  EXPECT_EQ(qo_formatters[2].flag, 0x40000);
  EXPECT_EQ(qo_formatters[2].string_type, 6);
  EXPECT_EQ(qo_formatters[2].writer, &qo_proj4_object_to_str);
  EXPECT_EQ(qo_formatters[2].reader, &qo_proj4_str_to_object);
  EXPECT_EQ(qo_formatters[3].flag, 0);
}

TEST(FormatWrite, FormsWithoutAWriterGiveMinusOneAndAnEmptyBuffer) {
  // One epoch serves the whole test: writing takes the object as const and leaves ownership here,
  // so it is deleted once at the end.
  qo_struct_t *epoch = qo_epoch_new(2010.0);
  // WKT (the default, also for "the form it was read from") and WKT2 write the epoch alike.
  for (int32_t flags : {0, 0x10000, 0x200000, 0x100000}) {
    SCOPED_TRACE(flags);
    char buf[QO_OBJECT_STRING_SIZE] = "stale";
    EXPECT_EQ(qo_formatter_object_to_str(epoch, nullptr, flags, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "EPOCH[2010.0]");
  }
  // PROJ.4 has no writer for it.
  for (int32_t flags : {0x40000}) {
    SCOPED_TRACE(flags);
    char buf[QO_OBJECT_STRING_SIZE] = "stale";
    // The row exists but its writer refuses the type, and that -1 is passed on. Compare the form
    // 0x20000 below, which has no row at all and gives 0. Both leave the buffer empty, so only the
    // return value tells them apart.
    EXPECT_EQ(qo_formatter_object_to_str(epoch, nullptr, flags, sizeof buf, buf), -1);
    EXPECT_STREQ(buf, "");
  }
  char buf[8] = "stale";
  EXPECT_EQ(qo_formatter_object_to_str(epoch, nullptr, 0x20000, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  EXPECT_EQ(qo_formatter_object_to_str(epoch, nullptr, 0, 8, nullptr), 0);
  qo_epoch_del(epoch);
}

TEST(FormatWrite, WktWritersGiveEmptyTextForNonObjectsAndHiddenObjects) {
  char buf[16] = "stale";
  // A null object is not refused by the dispatcher's road: the result is 0 with an empty text, the
  // same as for a hidden object.
  EXPECT_EQ(qo_formatter_object_to_str(nullptr, nullptr, 0, sizeof buf, buf), 0);
  EXPECT_STREQ(buf, "");
  // Called directly, the writers report a null buffer with -1, while the dispatcher answers 0 for
  // one without reaching them.
  EXPECT_EQ(qo_wkt_object_to_str(nullptr, nullptr, 0, 16, nullptr), -1);
  EXPECT_EQ(qo_wkt2_object_to_str(nullptr, nullptr, 0, 16, nullptr), -1);

  Bare hidden = make_read_from(0);
  qo_header_set_hidden(&hidden->header, 1);
  for (int32_t form : {0x10000, 0x100000}) {
    std::strcpy(buf, "stale");
    EXPECT_EQ(qo_formatter_object_to_str(ObjectOf(hidden), nullptr, form, sizeof buf, buf), 0);
    EXPECT_STREQ(buf, "");
    // Asked to write hidden objects, the writer looks at the type, which has no form.
    EXPECT_EQ(qo_formatter_object_to_str(ObjectOf(hidden), nullptr, form | QO_WKT_WRITE_HIDDEN,
                                         sizeof buf, buf),
              -1);
  }
}

TEST(FormatRead, NullAndBlankTextsGive456) {
  // The cast is needed for the list to compile: a bare `nullptr` has another type than the string
  // literals, and the element type could not be deduced.
  for (const char *text : {static_cast<const char *>(nullptr), "", "   ", "\t\n "}) {
    qo_errext err;
    EXPECT_EQ(qo_formatter_str_to_object(0, text, nullptr, &err), nullptr);
    // White space is skipped before the text is judged, so "\t\n " ends up the same as "" and as
    // null: 456 for nothing to read, as opposed to 463 for something unreadable.
    EXPECT_EQ(err.code, 456);
    EXPECT_STREQ(err.text, "Null WKT string");
    EXPECT_STREQ(err.routine, "qo_formatter_str_to_object");
    EXPECT_EQ(err.severity, 4);
    EXPECT_EQ(err.category, 16);
  }
}

TEST(FormatRead, TextsNoReaderMakesGive463) {
  for (const char *text : {"WGS_1984", "4326"}) {
    SCOPED_TRACE(text);
    qo_errext err;
    EXPECT_EQ(qo_formatter_str_to_object(0, text, nullptr, &err), nullptr);
    EXPECT_EQ(err.code, 463);
    EXPECT_STREQ(err.text, "Invalid syntax");
  }
  // A WKT text whose type has no reader yet is refused with an error.
  qo_errext err;
  EXPECT_EQ(qo_formatter_str_to_object(0, "GEOGCS[\"GCS_WGS_1984\"]", nullptr, &err), nullptr);
  // Only the severity is checked, since the code may come from the WKT reader's own report instead
  // of the dispatcher's 463.
  EXPECT_EQ(err.severity, 4);
  // Without an error record the reading still works.
  EXPECT_EQ(qo_formatter_str_to_object(0, "GEOGCS[]", nullptr, nullptr), nullptr);
  EXPECT_EQ(qo_formatter_str_to_object(0, nullptr, nullptr, nullptr), nullptr);
}

// Written by the callback, which ignores its data pointer. It keeps its value between calls, so a
// test has to reset it before relying on it.
int last_callback_code = 0;
int remember_code(void *, const qo_errext *record) {
  last_callback_code = record->code;
  return 0;
}

TEST(FormatRead, WithoutAnErrorRecordTheMessageStillReachesTheCallback) {
  void *old_data = nullptr;
  int32_t old_levels = 0;
  int32_t old_categories = 0;
  qo_msg_rtn_t old_callback = nullptr;
  // The message routine is shared by the whole process, so the old one is saved here and put back
  // on the last line. The checks in between are expectations and not assertions, because an early
  // return would leave the callback installed for later tests.
  qo_msg_getrtn(&old_data, &old_levels, &old_categories, &old_callback);
  qo_msg_setrtn(nullptr, QO_SEV_ALL, QO_CAT_STRING, remember_code);
  last_callback_code = 0;
  EXPECT_EQ(qo_formatter_str_to_object(0, "NAME_ONLY", nullptr, nullptr), nullptr);
  EXPECT_EQ(last_callback_code, 463);
  // This call passes no error record, so the callback is the only way to see that the blank text
  // was reported as 456.
  EXPECT_EQ(qo_object_from_string("  "), nullptr);
  EXPECT_EQ(last_callback_code, 456);
  qo_msg_setrtn(old_data, old_levels, old_categories, old_callback);
}

TEST(FormatRead, AnEarlierReportIsCleared) {
  qo_errext err{};
  // If this 354 stayed in the record it could pass for a reader's own report, and such a report
  // keeps the dispatcher from writing 463. The record therefore has to be cleared before the
  // readers run.
  qo_err_set(&err, QO_SEV_ERROR, QO_CAT_ARGUMENT, 354, "earlier");
  EXPECT_EQ(qo_formatter_str_to_object(0, "WGS_1984", nullptr, &err), nullptr);
  EXPECT_EQ(err.code, 463);
}

}  // namespace

}  // namespace format_test
