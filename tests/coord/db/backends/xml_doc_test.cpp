// The XML document layer: the tree functions, the reader (records handed to a callback, its
// messages, the refusal of declared and external entities and of documents beyond its limits),
// the writer's layouts and escapes, and a tree written and read back.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "coord/db/backends/db_files.h"
#include "coord/db/backends/qo_xml.h"

namespace xml_doc_test {

namespace {

// Tests the XML layer by itself, below the codecs: documents are parsed from memory or a file into
// trees, trees are built by hand, and both are searched or printed. Tree owns the list it is given
// and frees it at the end of its scope; nodes added to a tree go with it and are not freed
// separately. Put prints into a string. A single error buffer often serves several calls in turn,
// so a message must be checked before the next call.
struct Tree {
  explicit Tree(qo_xd *r) : root(r) {}
  ~Tree() { qo_xd_free_list(root); }
  qo_xd *root;
};

// Appends exactly length bytes to the string behind dest and reports success with 0.
int StringWriter(void *dest, const char *data, int length, char *) {
  static_cast<std::string *>(dest)->append(data, static_cast<size_t>(length));
  return 0;
}

std::string Put(const qo_xd *list, int32_t flags) {
  std::string out;
  char err[QO_XD_ERR_SIZE];
  // A failed write is reported here, and the text gathered so far still goes back to the caller
  // for comparison.
  EXPECT_EQ(qo_vxml_put(&out, StringWriter, list, flags, err), 0);
  return out;
}

constexpr const char *kDoc = "<QO>\n  <a x=\"1\"/>\n  <b>t </b>\n</QO>\n";

TEST(XmlDoc, ReadsGroupsItemsAndAttributes) {
  char err[QO_XD_ERR_SIZE];
  Tree t(qo_vxml_load_buf(kDoc, err));
  ASSERT_NE(t.root, nullptr) << err;
  EXPECT_STREQ(t.root->name, "QO");
  EXPECT_EQ(t.root->kind, QO_XD_GROUP);
  ASSERT_EQ(qo_xd_count(t.root->children), 2);
  const qo_xd *a = t.root->children;
  EXPECT_EQ(a->kind, QO_XD_ITEM);
  // An element without content has an empty text, not a null one, so it can be compared directly.
  EXPECT_STREQ(a->text, "");
  // Attribute names are matched without regard to case: "X" finds x. A name that is not there
  // gives the caller's default.
  EXPECT_STREQ(qo_xd_get_attr(a, "X", "none"), "1");
  EXPECT_STREQ(qo_xd_get_attr(a, "y", "none"), "none");
  // The blank after the t is trimmed from the text.
  EXPECT_STREQ(a->next->text, "t");
  EXPECT_EQ(a->next->parent, t.root);
}

TEST(XmlDoc, CallbackTakesEachRecord) {
  struct Seen {
    int calls = 0;
    std::string names;
  } seen;
  // The lambda captures nothing, so it converts to a plain function pointer; its state travels
  // through arg.
  auto cb = [](void *arg, qo_xd *node) {
    auto *s = static_cast<Seen *>(arg);
    s->calls++;
    s->names += node->name;
    return 0;
  };
  char err[QO_XD_ERR_SIZE];
  Tree t(qo_vxml_load_buf_cb(kDoc, cb, &seen, err));
  ASSERT_NE(t.root, nullptr) << err;
  EXPECT_EQ(seen.calls, 2);
  EXPECT_EQ(seen.names, "ab");
  // The callback returned 0 for both records, so neither stays in the tree and the root is left
  // empty.
  EXPECT_EQ(t.root->children, nullptr);

  // Groups under the root are handed over whole, with their children; one kept stays.
  seen = {};
  auto keep_second = [](void *arg, qo_xd *node) {
    auto *s = static_cast<Seen *>(arg);
    s->names += node->name;
    s->names += std::to_string(qo_xd_count(node->children));
    // The count is raised before the comparison, so the second record, q, returns 1 and stays in
    // the tree while p and r do not.
    return ++s->calls == 2 ? 1 : 0;
  };
  Tree g(qo_vxml_load_buf_cb("<QO><p><c/><c/></p><q><c/></q><r/></QO>", keep_second, &seen, err));
  ASSERT_NE(g.root, nullptr) << err;
  // Each record adds its name and its number of children. The c elements never appear as names, so
  // the callback runs for direct children of the root only.
  EXPECT_EQ(seen.names, "p2q1r0");
  ASSERT_EQ(qo_xd_count(g.root->children), 1);
  EXPECT_STREQ(g.root->children->name, "q");
}

TEST(XmlDoc, RootWithoutChildrenIsAnItem) {
  // The error buffer may be null.
  Tree t(qo_vxml_load_buf("<only>text</only>", nullptr));
  ASSERT_NE(t.root, nullptr);
  EXPECT_EQ(t.root->kind, QO_XD_ITEM);
  EXPECT_STREQ(t.root->text, "text");
}

TEST(XmlDoc, ReaderMessages) {
  char err[QO_XD_ERR_SIZE];
  EXPECT_EQ(qo_vxml_load_buf(nullptr, err), nullptr);
  EXPECT_STREQ(err, "NULL buffer pointer");
  // A null pointer, an empty string and a text of blanks alone are told apart by their messages.
  EXPECT_EQ(qo_vxml_load_buf("", err), nullptr);
  EXPECT_STREQ(err, "Empty buffer");
  EXPECT_EQ(qo_vxml_load_buf("  \n\t \n", err), nullptr);
  EXPECT_STREQ(err, "Empty input stream");
  EXPECT_EQ(qo_vxml_load_fp(nullptr, err), nullptr);
  EXPECT_STREQ(err, "NULL stream pointer");
  EXPECT_EQ(qo_vxml_load_file("/nonexistent/x.xml", err), nullptr);
  EXPECT_STREQ(err, "Cannot open input file /nonexistent/x.xml");
  // Malformed documents carry the parser's line and column.
  EXPECT_EQ(qo_vxml_load_buf("<QO>\n<a/>\n<b x=1/>\n</QO>", err), nullptr);
  // Only the start is compared: searching backwards from position 0 finds the prefix there or not
  // at all. The column and the wording are left to the parser.
  EXPECT_EQ(std::string(err).rfind("line 3: col ", 0), 0u) << err;
  EXPECT_EQ(qo_vxml_load_buf("<QO>\n <a>\n</QO>", err), nullptr);
  EXPECT_STREQ(err, "line 3: col 2: mismatched tag");
  // Cut off in the middle: the end of the input is an error, not a short document.
  EXPECT_EQ(qo_vxml_load_buf("<QO><a x=\"1\"/><b", err), nullptr);
  EXPECT_EQ(std::string(err).rfind("line 1: col ", 0), 0u) << err;
}

TEST(XmlDoc, RefusesDeclaredAndExternalEntities) {
  const char *laughs =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE QO [\n"
      " <!ENTITY a \"lol\">\n"
      " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
      " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
      "]>\n<QO><x v=\"&c;\">&c;</x></QO>\n";
  const char *external =
      "<?xml version=\"1.0\"?>\n"
      "<!DOCTYPE QO [ <!ENTITY e SYSTEM \"file:///etc/passwd\"> ]>\n"
      "<QO><x>&e;</x></QO>\n";
  const char *parameter =
      "<!DOCTYPE QO [ <!ENTITY % p SYSTEM \"http://localhost/x.dtd\"> %p; ]>\n<QO/>\n";
  const char *undeclared = "<QO><x>&e;</x></QO>";
  char err[QO_XD_ERR_SIZE];
  EXPECT_EQ(qo_vxml_load_buf(laughs, err), nullptr);
  EXPECT_STREQ(err, "line 3: col 12: Entity declarations are not accepted");
  EXPECT_EQ(qo_vxml_load_buf(external, err), nullptr);
  EXPECT_STREQ(err, "line 2: col 53: Entity declarations are not accepted");
  EXPECT_EQ(qo_vxml_load_buf(parameter, err), nullptr);
  // The position is left open here and only the message is compared.
  EXPECT_NE(std::string(err).find("Entity declarations are not accepted"), std::string::npos);
  EXPECT_EQ(qo_vxml_load_buf(undeclared, err), nullptr);
  // Nothing is declared in this document, so the refusal is the parser's own and just its position
  // is checked.
  EXPECT_EQ(std::string(err).rfind("line 1: col ", 0), 0u) << err;
  // A document type without declarations is fine.
  Tree t(qo_vxml_load_buf("<!DOCTYPE QO>\n<QO><a/></QO>", err));
  EXPECT_NE(t.root, nullptr) << err;
}

TEST(XmlDoc, RefusesDocumentsBeyondTheLimits) {
  char err[QO_XD_ERR_SIZE];
  std::string deep;
  // Opens one element more than the limit allows. The missing end tags do not matter, because the
  // depth is refused before the input ends.
  for (int i = 0; i <= QO_VXML_MAX_DEPTH; i++) deep += "<a>";
  EXPECT_EQ(qo_vxml_load_buf(deep.c_str(), err), nullptr);
  EXPECT_NE(std::string(err).find("nested too deeply"), std::string::npos) << err;

  std::string attrs = "<QO><a";
  // Adds one attribute more than the limit. The number in each name keeps them distinct, as a
  // repeated attribute would make the document malformed.
  for (int i = 0; i <= QO_VXML_MAX_ATTRS; i++) attrs += " n" + std::to_string(i) + "=\"\"";
  attrs += "/></QO>";
  EXPECT_EQ(qo_vxml_load_buf(attrs.c_str(), err), nullptr);
  EXPECT_NE(std::string(err).find("Too many attributes"), std::string::npos) << err;

  // A single tag twice as long as the limit for markup.
  const std::string huge = "<QO><a v=\"" + std::string(2 * QO_VXML_MAX_MARKUP, 'x') + "\"/></QO>";
  EXPECT_EQ(qo_vxml_load_buf(huge.c_str(), err), nullptr);
  EXPECT_NE(std::string(err).find("Element too large"), std::string::npos) << err;

  // Long texts and names are cut, long attribute values dropped; the document still reads.
  const std::string cut = "<QO><" + std::string(100, 'n') + " v=\"" + std::string(2000, 'v') +
                          "\">" + std::string(3000, 't') + "</" + std::string(100, 'n') + "></QO>";
  Tree t(qo_vxml_load_buf(cut.c_str(), err));
  ASSERT_NE(t.root, nullptr) << err;
  // The name of 100 characters is cut to 63 and the text of 3000 to 1023, but the attribute value
  // of 2000 is not cut: the attribute is missing altogether.
  EXPECT_EQ(std::strlen(t.root->children->name), 63u);
  EXPECT_EQ(std::strlen(t.root->children->text), 1023u);
  EXPECT_EQ(t.root->children->attributes, nullptr);
}

TEST(XmlDoc, TreeFunctions) {
  EXPECT_EQ(qo_xd_new_grp(""), nullptr);
  // Building by hand is stricter than reading: a name of 64 or a text of 1024 characters is
  // refused with null, where the reader would cut it.
  EXPECT_EQ(qo_xd_new_grp(std::string(64, 'x').c_str()), nullptr);
  EXPECT_EQ(qo_xd_new_item("n", std::string(1024, 'x').c_str()), nullptr);
  Tree t(qo_xd_new_grp_e("root", QO_VXML_UPPER_NAMES));
  EXPECT_STREQ(t.root->name, "ROOT");
  qo_xd *a = qo_xd_new_grp("a");
  qo_xd *b = qo_xd_new_item("b", "bt");
  qo_xd_add_item(a, b);
  qo_xd_add_item(t.root, a);
  qo_xd_add_item(t.root, qo_xd_new_item("c", "ct"));
  EXPECT_EQ(qo_xd_add_attr(b, "k", "v"), 0);
  // An attribute without a name and a value of 1024 characters are both refused with -1.
  EXPECT_EQ(qo_xd_add_attr(b, "", "v"), -1);
  EXPECT_EQ(qo_xd_add_attr(b, "k2", std::string(1024, 'x').c_str()), -1);
  // The path starts below the root and takes one step per dot. A trailing dot asks for a child
  // with no name and finds nothing.
  EXPECT_EQ(qo_xd_find_patt(t.root, "a.b"), b);
  EXPECT_EQ(qo_xd_find_patt(t.root, "a."), nullptr);
  EXPECT_EQ(qo_xd_find_patt(t.root, "a.x"), nullptr);
  // The search goes below the direct children, as b lies inside a, and ignores case.
  EXPECT_EQ(qo_xd_find(t.root, "B"), b);
  // Starts at the given node and goes on through its siblings: from a it reaches c.
  EXPECT_STREQ(qo_xd_find_next(t.root->children, "c")->text, "ct");
  EXPECT_EQ(qo_xd_find_down(t.root, "b"), b);
  // Looks for an item by name, attribute and attribute value, here in another case, and returns
  // the text of that item.
  EXPECT_STREQ(qo_xd_find_attr(a->children, "b", "K", "V", "none"), "bt");
  EXPECT_STREQ(qo_xd_find_attr(a->children, "x", "k", "v", "none"), "none");
  EXPECT_LT(qo_vxml_strcmp_ci("abc", "ABD"), 0);
  // Null compares equal to an empty string.
  EXPECT_EQ(qo_vxml_strcmp_ci(nullptr, ""), 0);
}

TEST(XmlDoc, WriterLayouts) {
  Tree g(qo_xd_new_grp("g"));
  qo_xd_add_item(g.root, qo_xd_new_item("n", "a<b"));
  // With indentation the text starts on a line of its own, not indented, and the end tag follows
  // it directly.
  EXPECT_EQ(Put(g.root, QO_VXML_INDENT_SPACE | QO_VXML_NO_PROLOG), "<g>\n <n>\na&lt;b</n>\n</g>\n");

  Tree empty(qo_xd_new_grp("e"));
  // Without a layout flag no line end is written, not even after the last tag.
  EXPECT_EQ(Put(empty.root, QO_VXML_NO_PROLOG), "<e/>");
  EXPECT_EQ(Put(empty.root, QO_VXML_NO_PROLOG | QO_VXML_NO_SELF_CLOSE), "<e></e>");

  Tree r(qo_xd_new_grp("r"));
  qo_xd *c = qo_xd_new_grp("c");
  qo_xd_add_attr(c, "a", "1");
  qo_xd_add_attr(c, "b", "2");
  qo_xd_add_item(r.root, c);
  // Attributes stand on lines of their own one level deeper than their element, and so does the
  // end of the tag. The prolog appears because its flag is not set.
  EXPECT_EQ(
      Put(r.root, QO_VXML_INDENT_TAB | QO_VXML_ATTR_LINES),
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<r>\n\t<c\n\t\ta=\"1\"\n\t\tb=\"2\"\n\t\t/>\n"
      "</r>\n");
  // Line ends alone break the lines without indenting them.
  EXPECT_EQ(Put(r.root, QO_VXML_LINE_ENDS | QO_VXML_NO_PROLOG),
            "<r>\n<c a=\"1\" b=\"2\"/>\n</r>\n");
  char err[QO_XD_ERR_SIZE];
  // The missing list is what the message names, although the destination is null as well.
  EXPECT_EQ(qo_vxml_put(nullptr, StringWriter, nullptr, 0, err), -1);
  EXPECT_STREQ(err, "NULL data object");
  EXPECT_EQ(qo_vxml_save_beg(nullptr, "QO", 0, err), -1);
  EXPECT_STREQ(err, "NULL file pointer");
}

TEST(XmlDoc, EscapesAndReadsBack) {
  char buf[256];
  // Tab and line ends become character references, while other control bytes take the caret form,
  // the byte with bit 0x40 flipped: 0x01 gives ^A, 0x1f gives ^_ and 0x7f gives ^?. Bytes beyond
  // ASCII pass unchanged.
  EXPECT_STREQ(qo_vxml_cvt_str(buf, sizeof buf, "\t\n\r\x01\x1f\x7f\"&'<>é"),
               "&#x09;&#x0a;&#x0d;^A^_^?&quot;&amp;&apos;&lt;&gt;é");
  // Markup characters, line ends and non-ASCII names survive a file written and read back;
  // a control byte comes back as its caret form.
  const std::string dir = db_files::TempDir("xmldoc");
  const std::string path = dir + "/t.xml";
  const char *value = "a<b>&\"c'\td\ne";
  FILE *f = std::fopen(path.c_str(), "w");
  ASSERT_NE(f, nullptr);
  // The element's name is not compared afterwards; it has to come out of the upper-casing as a
  // name the parser still accepts.
  Tree rec(qo_xd_new_grp_e("Straße", QO_VXML_UPPER_NAMES));
  qo_xd_add_attr(rec.root, "name", "Zürich – 東京");
  qo_xd_add_attr(rec.root, "v", value);
  qo_xd_add_attr(rec.root, "c", "x\x01y");
  // The file is put together in three calls, the start of the root, one record and the end of the
  // root, and is a complete document only after the last.
  EXPECT_EQ(qo_vxml_save_beg(f, "QO", 0x24, nullptr), 0);
  EXPECT_EQ(qo_vxml_save_ent(f, rec.root, 0x25, nullptr), 0);
  EXPECT_EQ(qo_vxml_save_end(f, "QO", 0x24, nullptr), 0);
  std::fclose(f);
  char err[QO_XD_ERR_SIZE];
  Tree t(qo_vxml_load_file(path.c_str(), err));
  ASSERT_NE(t.root, nullptr) << err;
  ASSERT_NE(t.root->children, nullptr);
  EXPECT_STREQ(qo_xd_get_attr(t.root->children, "name", ""), "Zürich – 東京");
  // The tab and the line end survive because they were written as character references; raw ones
  // in an attribute value would be turned into blanks by an XML parser.
  EXPECT_STREQ(qo_xd_get_attr(t.root->children, "v", ""), value);
  EXPECT_STREQ(qo_xd_get_attr(t.root->children, "c", ""), "x^Ay");
  // The file goes first, since rmdir removes only an empty directory.
  std::remove(path.c_str());
  rmdir(dir.c_str());
}

}  // namespace

}  // namespace xml_doc_test
