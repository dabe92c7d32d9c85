/* The XML document tree, its reader over expat and its writer. The reader takes no DTD-declared
 * and no external entities and bounds nesting, tag size and the nodes it holds, so that a hostile
 * file costs bounded memory and is refused with its line and column. */
#include "coord/db/backends/qo_xml.h"

#include <expat.h>

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_string.h"

namespace {

// The size of the buffer that qo_vxml_get_cb offers its reader in each round. Longer input is
// passed to expat in pieces, so a tag or a text may be split between two rounds.
constexpr int kChunk = 1024;

// Lets the rest of a function write to err without a null test. The buffer internal must live as
// long as the returned pointer is used, which is why each caller declares it in its own frame. The
// text is emptied, so a stale message cannot pass for a new one.
char *ErrBuf(char *err, char *internal) {
  char *e = err ? err : internal;
  e[0] = '\0';
  return e;
}

void SetErr(char *err, const char *text) {
  if (err) qo_strncpy(err, text, QO_XD_ERR_SIZE);
}

// The comparison is strict to leave room for the terminator: a name of 63 bytes fits
// QO_XD_NAME_SIZE of 64, one of 64 bytes does not.
bool Fits(const char *text, size_t size) {
  return std::strlen(text) < size;
}

}  // namespace

extern "C" {

/* ---- Memory and texts ---- */

void *qo_vxml_malloc(size_t size) {
  // Nodes and attributes come from here and go back through qo_vxml_free. A block from another
  // allocator must not be hung into a tree, since qo_xd_free would hand it to the wrong one.
  return qo_allocate_rtn(size, 0, 0);
}

void qo_vxml_free(void *block) {
  qo_deallocate_rtn(block, 0, 0);
}

// Compares without regard to case and treats null as the empty string. The result is the
// difference at the first mismatch, so "Grid" and "GRID" give 0, and "a" against "ab" gives 0 - 98
// = -98. A shorter string ends the loop through its terminator, so neither is read past its end.
int qo_vxml_strcmp_ci(const char *a, const char *b) {
  const unsigned char *p = reinterpret_cast<const unsigned char *>(a ? a : "");
  const unsigned char *q = reinterpret_cast<const unsigned char *>(b ? b : "");
  for (;; p++, q++) {
    const int d = std::tolower(*p) - std::tolower(*q);
    if (d != 0 || *p == '\0') return d;
  }
}

// Cuts white space at the end only, in place; leading white space stays.
char *qo_vxml_strip(char *text) {
  if (!text) return text;
  size_t n = std::strlen(text);
  while (n > 0 && std::isspace(static_cast<unsigned char>(text[n - 1]))) n--;
  text[n] = '\0';
  return text;
}

/* ---- Tree ---- */

qo_xd *qo_xd_new(void) {
  void *block = qo_vxml_malloc(sizeof(qo_xd));
  if (!block) return nullptr;
  // Zeroing makes the links null and both strings empty. The kind is then 0, neither group nor
  // item, until the caller sets it.
  std::memset(block, 0, sizeof(qo_xd));
  return static_cast<qo_xd *>(block);
}

qo_xd *qo_xd_new_grp_e(const char *name, int32_t flags) {
  // Names that are missing, empty or too long are refused before anything is allocated, so this
  // path has nothing to free.
  if (!name || !*name || !Fits(name, QO_XD_NAME_SIZE)) return nullptr;
  qo_xd *node = qo_xd_new();
  if (!node) return nullptr;
  node->kind = QO_XD_GROUP;
  qo_strncpy(node->name, name, QO_XD_NAME_SIZE);
  if (flags & QO_VXML_UPPER_NAMES) {
    for (char *p = node->name; *p; p++) *p = static_cast<char>(std::toupper(*p));
  }
  return node;
}

qo_xd *qo_xd_new_grp(const char *name) {
  return qo_xd_new_grp_e(name, 0);
}

qo_xd *qo_xd_new_item_e(const char *name, const char *text, int32_t flags) {
  // The text is tested before the node is made; a refusal after that would have to free the node.
  if (text && !Fits(text, QO_XD_TEXT_SIZE)) return nullptr;
  qo_xd *node = qo_xd_new_grp_e(name, flags);
  if (!node) return nullptr;
  node->kind = QO_XD_ITEM;
  qo_strncpy(node->text, text ? text : "", QO_XD_TEXT_SIZE);
  return node;
}

qo_xd *qo_xd_new_item(const char *name, const char *text) {
  return qo_xd_new_item_e(name, text, 0);
}

// Returns the head of the list, which the caller must store, because with an empty list the node
// itself becomes the head. The walk starts at the given element and follows next, and siblings
// already hanging on the node come along with it.
qo_xd *qo_xd_append(qo_xd *list, qo_xd *node) {
  if (!list) return node;
  if (!node) return list;
  qo_xd *last = list;
  while (last->next) last = last->next;
  last->next = node;
  node->previous = last;
  return list;
}

// The parent owns the child from here on, and qo_xd_free_list on the parent frees it. The child
// must not be in another list, since its old links are not undone here.
qo_xd *qo_xd_add_item(qo_xd *parent, qo_xd *child) {
  if (!parent || !child) return parent;
  parent->children = qo_xd_append(parent->children, child);
  child->parent = parent;
  return parent;
}

// Returns -1 and leaves the node unchanged when the name or value does not fit or memory runs out.
// Duplicate names are not looked for; qo_xd_get_attr then finds the one added first.
int qo_xd_add_attr(qo_xd *node, const char *name, const char *value) {
  if (!node || !name || !*name || !Fits(name, QO_XD_NAME_SIZE)) return -1;
  if (value && !Fits(value, QO_XD_TEXT_SIZE)) return -1;
  auto *attr = static_cast<qo_xd_attr *>(qo_vxml_malloc(sizeof(qo_xd_attr)));
  if (!attr) return -1;
  std::memset(attr, 0, sizeof *attr);
  qo_strncpy(attr->name, name, QO_XD_NAME_SIZE);
  qo_strncpy(attr->value, value ? value : "", QO_XD_TEXT_SIZE);
  if (!node->attributes) {
    node->attributes = attr;
  } else {
    qo_xd_attr *last = node->attributes;
    while (last->next) last = last->next;
    last->next = attr;
    attr->previous = last;
  }
  return 0;
}

// The result points into the node, or is dflt itself, so it must not be freed and is valid only as
// long as the node is. An attribute that is present but empty gives the empty string, not dflt.
const char *qo_xd_get_attr(const qo_xd *node, const char *name, const char *dflt) {
  if (!node || !name || !*name) return dflt;
  for (const qo_xd_attr *a = node->attributes; a; a = a->next) {
    if (qo_vxml_strcmp_ci(a->name, name) == 0) return a->value;
  }
  return dflt;
}

int qo_xd_count(const qo_xd *node) {
  int n = 0;
  for (; node; node = node->next) n++;
  return n;
}

// Searches depth first: an element, then its whole subtree, then its next sibling. A match deep
// under the first sibling therefore wins over the second sibling itself.
qo_xd *qo_xd_find(qo_xd *list, const char *name) {
  for (qo_xd *n = list; n; n = n->next) {
    if (qo_vxml_strcmp_ci(n->name, name) == 0) return n;
    if (qo_xd *found = qo_xd_find(n->children, name)) return found;
  }
  return nullptr;
}

// Looks at the given element and its later siblings only, never at children. To find a further
// match, pass the next pointer of the last one; passing the match itself returns it again.
qo_xd *qo_xd_find_next(qo_xd *list, const char *name) {
  for (qo_xd *n = list; n; n = n->next) {
    if (qo_vxml_strcmp_ci(n->name, name) == 0) return n;
  }
  return nullptr;
}

// Follows only the first child at each level, so the second and later children are not seen.
qo_xd *qo_xd_find_down(qo_xd *node, const char *name) {
  for (qo_xd *n = node; n; n = n->children) {
    if (qo_vxml_strcmp_ci(n->name, name) == 0) return n;
  }
  return nullptr;
}

// Walks a dotted path that starts with the children of the node, not with the node's own name.
// Each step takes the first sibling that matches and does not go back: for "grid.axis" with two
// grid children of which only the second has an axis, the result is null.
qo_xd *qo_xd_find_patt(qo_xd *node, const char *pattern) {
  if (!node || !pattern || !*pattern) return nullptr;
  qo_xd *at = node;
  const char *p = pattern;
  for (;;) {
    const char *dot = std::strchr(p, '.');
    const size_t len = dot ? static_cast<size_t>(dot - p) : std::strlen(p);
    // An empty component, as in "a..b" or a trailing dot, ends the search, as does one too long
    // for a stored name. The length test also keeps the copy below inside component.
    if (len == 0 || len >= QO_XD_NAME_SIZE) return nullptr;
    char component[QO_XD_NAME_SIZE];
    std::memcpy(component, p, len);
    component[len] = '\0';
    at = qo_xd_find_next(at->children, component);
    if (!at) return nullptr;
    if (!dot) return at;
    p = dot + 1;
  }
}

// Finds the first sibling whose attribute has the given value and returns the text of that
// element, not the attribute. A null or empty element name matches every element. Values are
// compared without regard to case, like names.
const char *qo_xd_find_attr(const qo_xd *list, const char *element, const char *attr,
                            const char *value, const char *dflt) {
  if (!attr || !*attr || !value || !*value) return dflt;
  for (const qo_xd *n = list; n; n = n->next) {
    if (element && *element && qo_vxml_strcmp_ci(n->name, element) != 0) continue;
    for (const qo_xd_attr *a = n->attributes; a; a = a->next) {
      if (qo_vxml_strcmp_ci(a->name, attr) == 0 && qo_vxml_strcmp_ci(a->value, value) == 0) {
        return n->text;
      }
    }
  }
  return dflt;
}

// Frees one node and its attributes. It neither frees the children nor unlinks the node from its
// siblings or parent, so the caller sees to those first.
int qo_xd_free(qo_xd *node) {
  if (!node) return 0;
  for (qo_xd_attr *a = node->attributes; a;) {
    qo_xd_attr *next = a->next;
    qo_vxml_free(a);
    a = next;
  }
  qo_vxml_free(node);
  return 0;
}

// Frees the given element, its later siblings and all that is below them. Earlier siblings are not
// touched, and a parent that still points here must be dropped or corrected by the caller.
int qo_xd_free_list(qo_xd *list) {
  // Iterative over siblings; a subtree's depth is bounded by the reader.
  for (qo_xd *n = list; n;) {
    qo_xd *next = n->next;
    for (qo_xd *c = n->children; c;) {
      qo_xd *after = c->next;
      if (c->kind == QO_XD_GROUP) {
        // Cutting the link confines the recursive call to this child. Otherwise it would free the
        // later siblings as well, and the loop would go on with the freed node in after.
        c->next = nullptr;
        qo_xd_free_list(c);
      } else {
        // An item's children are never written, but free them all the same.
        qo_xd_free_list(c->children);
        qo_xd_free(c);
      }
      c = after;
    }
    qo_xd_free(n);
    n = next;
  }
  return 0;
}

}  // extern "C"

/* ---- Reader ---- */

namespace {

// The state shared by the expat handlers during one load. An element is pending from its start tag
// until a child or its end tag shows whether it is a group or an item. The group field is the
// innermost open element that already has a child, and text_length is the length of the pending
// element's text.
struct ParseContext {
  XML_Parser parser = nullptr;
  qo_xd *pending = nullptr;
  qo_xd *root = nullptr;
  qo_xd *group = nullptr;
  char error[QO_XD_ERR_SIZE] = "";
  bool done = false;
  size_t text_length = 0;
  qo_vxml_record_cb cb = nullptr;
  void *argument = nullptr;
  int depth = 0;
  long held = 0;             // elements and attributes in the tree
  long long last_event = 0;  // byte index of the last handler call
};

// Must count as OnStart adds to held, one for each element and one for each stored attribute,
// because OnEnd subtracts this number. A record with two attributes and three plain children
// counts 6.
int CountNodes(const qo_xd *list) {
  int n = 0;
  for (const qo_xd *x = list; x; x = x->next) {
    n++;
    for (const qo_xd_attr *a = x->attributes; a; a = a->next) n++;
    n += CountNodes(x->children);
  }
  return n;
}

void Refuse(ParseContext *c, const char *text) {
  // The first reason is kept, since a later one may only follow from it. A filled error also tells
  // the handlers to do nothing, as expat can still make a few calls after a stop.
  if (!c->error[0]) qo_strncpy(c->error, text, sizeof c->error);
  XML_StopParser(c->parser, XML_FALSE);
}

void Touch(ParseContext *c) {
  // Marks progress for the markup limit in qo_vxml_get_cb, which measures the bytes fed since the
  // last of these marks.
  c->last_event = XML_GetCurrentByteIndex(c->parser);
}

// The pending element has a child: it becomes a group, a child of the current group (or the
// root), and the current group.
void Promote(ParseContext *c) {
  qo_xd *p = c->pending;
  p->kind = QO_XD_GROUP;
  if (c->group) {
    qo_xd_add_item(c->group, p);
  } else if (!c->root) {
    c->root = p;
  }
  c->group = p;
  // The text that came before the first child is kept with the group. Text after it is dropped by
  // OnText, because no element is pending then.
  qo_vxml_strip(p->text);
  c->pending = nullptr;
}

void XMLCALL OnStart(void *data, const XML_Char *name, const XML_Char **attrs) {
  auto *c = static_cast<ParseContext *>(data);
  if (c->error[0]) return;
  Touch(c);
  // The root has depth 1, so 64 nested elements pass and the 65th is refused.
  if (++c->depth > QO_VXML_MAX_DEPTH) return Refuse(c, "Elements nested too deeply");
  // The parent has to become the current group before the new element takes its place as pending;
  // otherwise the parent would be lost and the new element would have nothing to hang on.
  if (c->pending) Promote(c);
  int attr_count = 0;
  // Expat passes names and values in turn, ended by a null, hence the step of two.
  for (const XML_Char **a = attrs; a && a[0]; a += 2) attr_count++;
  if (attr_count > QO_VXML_MAX_ATTRS) return Refuse(c, "Too many attributes");
  // Tested before the node and its attributes are allocated, so the limit also bounds what a
  // refused document makes the reader hold.
  if (c->held + 1 + attr_count > QO_VXML_MAX_NODES) return Refuse(c, "Document too large");
  qo_xd *node = qo_xd_new();
  if (!node) return Refuse(c, "Out of memory");
  qo_strncpy(node->name, name, QO_XD_NAME_SIZE);
  c->held++;
  c->pending = node;
  c->text_length = 0;
  if (!c->root) c->root = node;
  for (const XML_Char **a = attrs; a && a[0]; a += 2) {
    // An attribute whose name or value does not fit is left out and the load goes on. It is not
    // counted either, which keeps held in step with CountNodes.
    if (qo_xd_add_attr(node, a[0], a[1]) == 0) c->held++;
  }
}

void XMLCALL OnText(void *data, const XML_Char *text, int len) {
  auto *c = static_cast<ParseContext *>(data);
  if (c->error[0]) return;
  Touch(c);
  if (!c->pending || len <= 0) return;
  // Expat may deliver one text in several calls, so each piece is appended. With 1000 bytes stored
  // the room is 1024 - 1 - 1000 = 23; a piece of 40 bytes adds 23 and the rest is dropped. One
  // byte stays free for the terminator.
  const size_t room = QO_XD_TEXT_SIZE - 1 - c->text_length;
  const size_t n = static_cast<size_t>(len) < room ? static_cast<size_t>(len) : room;
  std::memcpy(c->pending->text + c->text_length, text, n);
  c->text_length += n;
  c->pending->text[c->text_length] = '\0';
}

// Hands a finished record under the root to the callback; true when it took it.
bool Taken(ParseContext *c, qo_xd *record) {
  // The group must already be the parent of the record when this is called, so that only direct
  // children of the root are offered. A nonzero answer leaves the record in the tree. The callback
  // must not keep a pointer to a record it takes, because OnEnd frees it right afterwards.
  return c->cb && c->group == c->root && c->cb(c->argument, record) == 0;
}

void XMLCALL OnEnd(void *data, const XML_Char *name) {
  auto *c = static_cast<ParseContext *>(data);
  if (c->error[0] || c->done) return;
  Touch(c);
  c->depth--;
  // An element still pending at its end tag had no child, so it is an item.
  if (qo_xd *leaf = c->pending) {
    qo_vxml_strip(leaf->text);
    c->pending = nullptr;
    c->text_length = 0;
    leaf->kind = QO_XD_ITEM;
    if (leaf == c->root) {
      // A root without child elements: the document is that one item.
      c->done = true;
      XML_StopParser(c->parser, XML_FALSE);
      return;
    }
    // The leaf is not linked into the tree yet, so a taken one can be freed without unlinking.
    if (c->group && Taken(c, leaf)) {
      c->held -= CountNodes(leaf);
      qo_xd_free_list(leaf);
      return;
    }
    qo_xd_add_item(c->group, leaf);
    return;
  }
  qo_xd *ended = c->group;
  if (!ended) return;
  if (ended == c->root && std::strcmp(name, ended->name) == 0) {
    c->done = true;
    c->group = nullptr;
    // The document ends with its root; input after the root's end tag is not parsed.
    XML_StopParser(c->parser, XML_FALSE);
    return;
  }
  // Stepping out to the parent comes before Taken, which compares the group with the root.
  c->group = ended->parent;
  if (Taken(c, ended)) {
    // Unlink the finished record from the root and free it with its subtree.
    qo_xd *root = c->root;
    if (ended->previous) {
      ended->previous->next = ended->next;
    } else {
      root->children = ended->next;
    }
    if (ended->next) ended->next->previous = ended->previous;
    // qo_xd_free_list follows next, so a link left here would take siblings along.
    ended->next = ended->previous = nullptr;
    c->held -= CountNodes(ended);
    qo_xd_free_list(ended);
  }
}

// Processing instructions are accepted and leave nothing in the tree.
void XMLCALL OnPi(void *, const XML_Char *, const XML_Char *) {}

// Any entity declaration (general or parameter, internal or external) refuses the document:
// declared entities are how a file makes the reader expand text without bound.
void XMLCALL OnEntityDecl(void *data, const XML_Char *, int, const XML_Char *, int,
                          const XML_Char *, const XML_Char *, const XML_Char *, const XML_Char *) {
  Refuse(static_cast<ParseContext *>(data), "Entity declarations are not accepted");
}

int XMLCALL OnExternalEntity(XML_Parser parser, const XML_Char *, const XML_Char *,
                             const XML_Char *, const XML_Char *) {
  auto *c = static_cast<ParseContext *>(XML_GetUserData(parser));
  if (!c->error[0]) qo_strncpy(c->error, "External entities are not accepted", sizeof c->error);
  // The error status makes expat end the parse, and qo_vxml_get_cb then reports the text stored
  // above in place of expat's general message.
  return XML_STATUS_ERROR;
}

// The reason of a failed parse with the parser's line and column.
void Located(char *err, XML_Parser parser, const char *why) {
  // The extra 64 bytes hold the position in front of a reason of full length; SetErr then limits
  // the whole to QO_XD_ERR_SIZE.
  char msg[QO_XD_ERR_SIZE + 64];
  std::snprintf(msg, sizeof msg, "line %d: col %d: %s",
                static_cast<int>(XML_GetCurrentLineNumber(parser)),
                static_cast<int>(XML_GetCurrentColumnNumber(parser)), why ? why : "");
  SetErr(err, msg);
}

// The state of qo_vxml_load_buf_rtn between calls; pos never exceeds len, so the remaining length
// cannot wrap below zero.
struct BufSource {
  const char *text;
  size_t pos, len;
};

}  // namespace

extern "C" {

// Delivers the text in pieces and 0 once it is used up. A text of 2500 bytes read with a buffer of
// 1024 gives 1024, 1024, 452 and then 0.
int qo_vxml_load_buf_rtn(void *source, char *buffer, int size, char *) {
  auto *s = static_cast<BufSource *>(source);
  if (!s || !buffer || size <= 0) return -1;
  const size_t left = s->len - s->pos;
  const size_t n = left < static_cast<size_t>(size) ? left : static_cast<size_t>(size);
  std::memcpy(buffer, s->text + s->pos, n);
  s->pos += n;
  return static_cast<int>(n);
}

int qo_vxml_load_fp_rtn(void *source, char *buffer, int size, char *err) {
  auto *f = static_cast<FILE *>(source);
  if (!f || !buffer || size <= 1) return -1;
  // Delivers at most one line a call, and a longer line in parts. A size of 1024 gives a want of
  // 1023, and fgets gets 1024 to include the terminator.
  const int want = size - 1 < 1023 ? size - 1 : 1023;
  if (!std::fgets(buffer, want + 1, f)) {
    // fgets returns null both at the end and on failure; only ferror tells them apart, and the end
    // must be reported as 0.
    if (std::ferror(f)) {
      SetErr(err, "Error in read");
      return -1;
    }
    return 0;
  }
  return static_cast<int>(std::strlen(buffer));
}

// Runs the whole load: it pulls chunks from the reader and feeds expat, whose handlers build the
// tree in c. The caller owns the returned root and frees it with qo_xd_free_list; records the
// callback took are no longer in it. After a failure the result is null, though the callback may
// already have taken records.
qo_xd *qo_vxml_get_cb(void *source, qo_vxml_reader reader, qo_vxml_record_cb cb, void *argument,
                      char *err) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (!reader) {
    SetErr(err, "Error in read");
    return nullptr;
  }
  ParseContext c;
  c.cb = cb;
  c.argument = argument;
  c.parser = XML_ParserCreate(nullptr);
  if (!c.parser) {
    SetErr(err, "Cannot create parser struct");
    return nullptr;
  }
  XML_SetUserData(c.parser, &c);
  XML_SetElementHandler(c.parser, OnStart, OnEnd);
  XML_SetCharacterDataHandler(c.parser, OnText);
  XML_SetProcessingInstructionHandler(c.parser, OnPi);
  XML_SetEntityDeclHandler(c.parser, OnEntityDecl);
  XML_SetExternalEntityRefHandler(c.parser, OnExternalEntity);
  // Keeps expat from reading an external DTD subset or external parameter entities.
  XML_SetParamEntityParsing(c.parser, XML_PARAM_ENTITY_PARSING_NEVER);

  char chunk[kChunk];
  bool started = false, failed = false, finished = false;
  long long fed = 0;
  while (!failed && !finished) {
    // Emptied in each round so that the test after the call sees only what this call of the reader
    // wrote.
    err[0] = '\0';
    const int n = reader(source, chunk, kChunk, err);
    if (n < 0) {
      if (!err[0]) SetErr(err, "Error in read");
      failed = true;
      break;
    }
    const bool last = n == 0;
    const char *p = chunk;
    int len = n;
    // White space before the first character is skipped because an XML declaration may stand only
    // at the very start. The skipping can span several chunks, and input of nothing but white
    // space ends as an empty stream.
    if (!started) {
      if (last) {
        SetErr(err, "Empty input stream");
        failed = true;
        break;
      }
      while (len > 0 && std::isspace(static_cast<unsigned char>(*p))) p++, len--;
      if (len == 0) continue;
      started = true;
    }
    fed += len;
    // The last call has no bytes but sets the final flag, which makes expat report a document that
    // breaks off before its root is closed.
    const XML_Status status = XML_Parse(c.parser, p, len, last ? XML_TRUE : XML_FALSE);
    // Must come before the status test: OnEnd stops the parser on success, and expat reports such
    // a stop as an error too.
    if (c.done) {
      finished = true;
      break;
    }
    if (status != XML_STATUS_OK) {
      const char *why = c.error[0] ? c.error : XML_ErrorString(XML_GetErrorCode(c.parser));
      Located(err, c.parser, why);
      failed = true;
      break;
    }
    // A tag still open after this many bytes is held whole by the parser: refuse it.
    if (fed - c.last_event > QO_VXML_MAX_MARKUP) {
      Located(err, c.parser, "Element too large");
      failed = true;
      break;
    }
    if (last) finished = true;
  }
  XML_ParserFree(c.parser);
  if (failed) {
    // The pending element is in the tree only when it is the root.
    if (c.pending && c.pending != c.root) qo_xd_free_list(c.pending);
    // Freed here and not in the handlers, which only record the refusal and stop, so all failures
    // share one cleanup.
    qo_xd_free_list(c.root);
    return nullptr;
  }
  if (c.pending && c.pending != c.root) qo_xd_free_list(c.pending);
  return c.root;
}

qo_xd *qo_vxml_get(void *source, qo_vxml_reader reader, char *err) {
  return qo_vxml_get_cb(source, reader, nullptr, nullptr, err);
}

qo_xd *qo_vxml_load_buf_cb(const char *text, qo_vxml_record_cb cb, void *argument, char *err) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (!text) {
    SetErr(err, "NULL buffer pointer");
    return nullptr;
  }
  if (!*text) {
    SetErr(err, "Empty buffer");
    return nullptr;
  }
  BufSource s{text, 0, std::strlen(text)};
  return qo_vxml_get_cb(&s, qo_vxml_load_buf_rtn, cb, argument, err);
}

qo_xd *qo_vxml_load_buf(const char *text, char *err) {
  return qo_vxml_load_buf_cb(text, nullptr, nullptr, err);
}

qo_xd *qo_vxml_load_fp_cb(FILE *stream, qo_vxml_record_cb cb, void *argument, char *err) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (!stream) {
    SetErr(err, "NULL stream pointer");
    return nullptr;
  }
  return qo_vxml_get_cb(stream, qo_vxml_load_fp_rtn, cb, argument, err);
}

qo_xd *qo_vxml_load_fp(FILE *stream, char *err) {
  return qo_vxml_load_fp_cb(stream, nullptr, nullptr, err);
}

// The path "-" reads standard input, which is left open; a file opened here is closed on success
// and failure alike. A null path is reported like a file that cannot be opened.
qo_xd *qo_vxml_load_file_cb(const char *path, qo_vxml_record_cb cb, void *argument, char *err) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (path && std::strcmp(path, "-") == 0) return qo_vxml_load_fp_cb(stdin, cb, argument, err);
  FILE *f = path ? std::fopen(path, "r") : nullptr;
  if (!f) {
    char msg[QO_XD_ERR_SIZE];
    std::snprintf(msg, sizeof msg, "Cannot open input file %s", path ? path : "");
    SetErr(err, msg);
    return nullptr;
  }
  qo_xd *root = qo_vxml_load_fp_cb(f, cb, argument, err);
  std::fclose(f);
  return root;
}

qo_xd *qo_vxml_load_file(const char *path, char *err) {
  return qo_vxml_load_file_cb(path, nullptr, nullptr, err);
}

/* ---- Writer ---- */

char *qo_vxml_cvt_str(char *buffer, int size, const char *text) {
  if (!buffer || size <= 0) return buffer;
  std::string out;
  for (const unsigned char *p = reinterpret_cast<const unsigned char *>(text ? text : ""); *p;
       p++) {
    const unsigned char b = *p;
    char tmp[8];
    // Tab, line feed and carriage return become character references, a line feed for instance
    // "&#x0a;". Written plainly in an attribute value, they would be turned into spaces by an XML
    // parser.
    if (b == 9 || b == 10 || b == 13) {
      std::snprintf(tmp, sizeof tmp, "&#x0%x;", b);
      out += tmp;
    } else if (b < 32) {
      // XML 1.0 does not allow the other control characters even as references, so they are shown
      // in caret form: byte 1 becomes "^A", since 1 + 64 is the code of A.
      out += '^';
      out += static_cast<char>(b + 64);
    } else if (b == 127) {
      out += "^?";
    } else if (b == '"') {
      out += "&quot;";
    } else if (b == '&') {
      out += "&amp;";
    } else if (b == '\'') {
      out += "&apos;";
    } else if (b == '<') {
      out += "&lt;";
    } else if (b == '>') {
      out += "&gt;";
    } else {
      out += static_cast<char>(b);
    }
  }
  qo_strncpy(buffer, out.c_str(), size);
  return buffer;
}

}  // extern "C"

namespace {

// The text of one element as the writer puts it out, then handed to the writer function.
class Out {
 public:
  Out(void *dest, qo_vxml_writer writer, int32_t flags, char *err)
      : dest_(dest), writer_(writer), flags_(flags), err_(err) {
    const int indent = flags & (QO_VXML_INDENT_SPACE | QO_VXML_INDENT_TAB);
    // Setting both indent flags matches neither case, so nothing is indented.
    indent_ = indent == QO_VXML_INDENT_SPACE ? ' ' : indent == QO_VXML_INDENT_TAB ? '\t' : 0;
  }

  int Put(const std::string &s) {
    return s.empty() ? 0 : writer_(dest_, s.data(), static_cast<int>(s.size()), err_);
  }
  std::string Indent(int level) const {
    return indent_ && level > 0 ? std::string(level, indent_) : std::string();
  }
  // The mask covers both indent flags and QO_VXML_LINE_ENDS, so asking for indentation brings line
  // ends with it.
  std::string Eol() const { return (flags_ & 0x7) ? "\n" : ""; }
  static std::string Escaped(const char *text) {
    // Every byte grows to at most six.
    std::string buf(std::strlen(text) * 6 + 1, '\0');
    qo_vxml_cvt_str(buf.data(), static_cast<int>(buf.size()), text);
    // Going through c_str ends the result at the terminator; returning buf itself would keep the
    // unused zero bytes and write them out.
    return buf.c_str();
  }
  char *err() const { return err_; }
  // StartTag and Group must agree on this test, since a start tag that closes itself must have no
  // end tag after it.
  static bool SelfClosing(const qo_xd *n, int32_t flags) {
    return !(flags & QO_VXML_NO_SELF_CLOSE) && !n->children && !n->text[0];
  }

  std::string StartTag(const qo_xd *n, int level) const {
    std::string s = Indent(level) + "<" + n->name;
    // Attributes go on lines of their own only if an indent character is set as well;
    // QO_VXML_ATTR_LINES alone changes nothing.
    const bool lines = (flags_ & QO_VXML_ATTR_LINES) && indent_;
    if (n->attributes) {
      if (lines) s += "\n";
      for (const qo_xd_attr *a = n->attributes; a; a = a->next) {
        const std::string attr = std::string(a->name) + "=\"" + Escaped(a->value) + "\"";
        s += lines ? Indent(level + 1) + attr + "\n" : " " + attr;
      }
      if (lines) s += Indent(level + 1);
    }
    s += SelfClosing(n, flags_) ? "/>" : ">";
    return s + Eol();
  }

  int Group(const qo_xd *n, int level) {
    int rc = Put(StartTag(n, level));
    if (rc) return rc;
    if (SelfClosing(n, flags_)) return 0;
    if (n->text[0]) {
      rc = Put(Indent(level + 1) + Escaped(n->text) + Eol());
      if (rc) return rc;
    }
    for (const qo_xd *c = n->children; c; c = c->next) {
      if (c->kind == QO_XD_GROUP) {
        Group(c, level + 1);
        continue;
      }
      std::string s = StartTag(c, level + 1);
      // The reverse of SelfClosing, so the end tag is written exactly when StartTag left the
      // element open.
      if ((flags_ & QO_VXML_NO_SELF_CLOSE) || c->children || c->text[0]) {
        s += Escaped(c->text) + "</" + c->name + ">" + Eol();
      }
      Put(s);
    }
    return Put(Indent(level) + "</" + n->name + ">" + Eol());
  }

 private:
  void *dest_;
  qo_vxml_writer writer_;
  int32_t flags_;
  char *err_;
  char indent_ = 0;
};

constexpr const char *kProlog = "<?xml version=\"%s\" encoding=\"%s\"?>%s";

std::string RootName(const char *root) {
  // The default must be the same for the start and the end of a document, so qo_vxml_save_beg and
  // qo_vxml_save_end both take it from here.
  return root && *root ? root : "XML";
}

// Runs one of the stream writers: the error buffer set up and a null stream refused.
template <typename Write>
int ToStream(FILE *stream, int32_t flags, char *err, Write write) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (!stream) {
    SetErr(err, "NULL file pointer");
    return -1;
  }
  Out out(stream, qo_vxml_save_pm_rtn, flags, err);
  return write(out);
}

std::string Prolog() {
  // The finished line has 39 characters, so 64 bytes hold it with its terminator.
  char buf[64];
  std::snprintf(buf, sizeof buf, kProlog, "1.0", "UTF-8", "\n");
  return buf;
}

}  // namespace

extern "C" {

int qo_vxml_save_pm_rtn(void *destination, const char *data, int length, char *err) {
  auto *f = static_cast<FILE *>(destination);
  if (!f || length < 0) return -1;
  if (length == 0) return 0;
  // A short write counts as an error, even if part of the data went out.
  if (std::fwrite(data, 1, static_cast<size_t>(length), f) != static_cast<size_t>(length)) {
    SetErr(err, "Error in write");
    return -1;
  }
  return 0;
}

int qo_vxml_put(void *destination, qo_vxml_writer writer, const qo_xd *list, int32_t flags,
                char *err) {
  char internal[QO_XD_ERR_SIZE];
  err = ErrBuf(err, internal);
  if (!list) {
    SetErr(err, "NULL data object");
    return -1;
  }
  if (!writer) return -1;
  Out out(destination, writer, flags, err);
  if (!(flags & QO_VXML_NO_PROLOG)) {
    if (int rc = out.Put(Prolog())) return rc;
  }
  // Each element of the list is written at level 0 as a group, so a list of several gives several
  // top-level elements after one prolog.
  for (const qo_xd *n = list; n; n = n->next) {
    if (int rc = out.Group(n, 0)) return rc;
  }
  return 0;
}

// Starts a document written piece by piece: this call, then qo_vxml_save_ent for each record, then
// qo_vxml_save_end with the same root name. No tree of the whole document is needed.
int qo_vxml_save_beg(FILE *stream, const char *root, int32_t flags, char *err) {
  return ToStream(stream, flags, err, [&](Out &out) {
    return out.Put(Prolog() + "<" + RootName(root) + ">" + out.Eol());
  });
}

int qo_vxml_save_ent(FILE *stream, const qo_xd *node, int32_t flags, char *err) {
  return ToStream(stream, flags, err, [&](Out &out) {
    // Level 1 sets the record one step inside the root tag from qo_vxml_save_beg. Only this node
    // and its subtree are written, not its siblings.
    if (node) return out.Group(node, 1);
    SetErr(out.err(), "NULL data object");
    return -1;
  });
}

int qo_vxml_save_end(FILE *stream, const char *root, int32_t flags, char *err) {
  return ToStream(stream, flags, err,
                  [&](Out &out) { return out.Put("</" + RootName(root) + ">" + out.Eol()); });
}

}  // extern "C"
