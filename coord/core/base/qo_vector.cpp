/* The engine's growable vector of fixed-size elements, copied in and out by value, with sorted
 * insertion and search; storage comes from the engine allocator. No lock of its own. */
#include "coord/core/base/qo_vector.h"

#include <cstring>

#include "coord/core/base/qo_memory.h"

namespace {

// Percent of growth is taken of the capacity; one place more so that an empty vector grows too.
constexpr int64_t kPercent = 100;

// Does no range check of its own. An index equal to the length gives the address just past the
// last element, which callers use as a move target and as an end bound. The index is widened to
// size_t before multiplying, so the byte offset is not computed in 32 bits.
inline unsigned char *element(const qo_vector *v, int32_t i) {
  return static_cast<unsigned char *>(v->storage) + static_cast<size_t>(i) * v->elemsize;
}

// Makes room for one element at index at (0 <= at <= length): moves the later elements up, growing
// the storage first when it is full. -1, with the vector unchanged, when it cannot grow.
int open_place(qo_vector *v, int32_t at) {
  const size_t es = static_cast<size_t>(v->elemsize);
  if (v->length < v->capacity) {
    // The two ranges overlap, so this has to be memmove. When at equals length, zero bytes move
    // and only the count changes.
    std::memmove(element(v, at + 1), element(v, at), static_cast<size_t>(v->length - at) * es);
    v->length++;
    return 0;
  }
  if (v->growth == 0) return -1;  // a vector made without growth stays within its capacity
  // Computed in 64 bits so that neither the product nor the sum overflows. With growth -50 and
  // capacity 10, 50 * 10 / 100 + 1 adds 6 places, giving 16.
  const int64_t added =
      v->growth > 0 ? v->growth : (-static_cast<int64_t>(v->growth) * v->capacity) / kPercent + 1;
  const int64_t capacity = v->capacity + added;
  // The new capacity must fit the int32_t field and its byte count must fit size_t. Nothing in the
  // vector has been changed yet, so returning here leaves it usable.
  if (capacity > INT32_MAX || static_cast<uint64_t>(capacity) > SIZE_MAX / es) return -1;
  auto *storage =
      static_cast<unsigned char *>(qo_allocate_rtn(static_cast<size_t>(capacity) * es, 0, 0));
  if (!storage) return -1;
  // The gap is made while copying: the first at elements keep their index and the rest land one
  // place higher. The old block is then freed, so pointers obtained earlier into the storage no
  // longer hold.
  if (v->storage) {
    std::memcpy(storage, v->storage, static_cast<size_t>(at) * es);
    std::memcpy(storage + (static_cast<size_t>(at) + 1) * es, element(v, at),
                static_cast<size_t>(v->length - at) * es);
    qo_deallocate_rtn(v->storage, 0, 0);
  }
  v->storage = storage;
  v->capacity = static_cast<int32_t>(capacity);
  v->length++;
  return 0;
}

// Reverses the half-open range [first, end) in place, swapping byte by byte so that no temporary
// of elemsize bytes is needed. With an odd count the middle element stays put.
void reverse_range(qo_vector *v, int32_t first, int32_t end) {
  const size_t es = static_cast<size_t>(v->elemsize);
  for (int32_t i = first, j = end - 1; i < j; i++, j--) {
    unsigned char *a = element(v, i), *b = element(v, j);
    for (size_t k = 0; k < es; k++) {
      unsigned char t = a[k];
      a[k] = b[k];
      b[k] = t;
    }
  }
}

}  // namespace

qo_vector *qo_vector_create(int32_t elemsize, int32_t capacity, int32_t growth) {
  // A capacity of 0 is valid: storage stays null until the first insertion grows it, provided
  // growth is not 0.
  if (elemsize <= 0 || capacity < 0) return nullptr;
  if (static_cast<uint64_t>(capacity) > SIZE_MAX / static_cast<uint64_t>(elemsize)) return nullptr;
  auto *v = static_cast<qo_vector *>(qo_allocate_rtn(sizeof(qo_vector), 0, 0));
  if (!v) return nullptr;
  v->elemsize = elemsize;
  v->capacity = capacity;
  v->growth = growth;
  v->length = 0;
  v->storage = nullptr;
  if (capacity > 0) {
    v->storage =
        qo_allocate_rtn(static_cast<size_t>(capacity) * static_cast<size_t>(elemsize), 0, 0);
    if (!v->storage) {
      qo_deallocate_rtn(v, 0, 0);
      return nullptr;
    }
  }
  return v;
}

qo_vector *qo_vector_create_pct(int32_t elemsize, int32_t capacity, int32_t percent) {
  // The sign carries the meaning: 50 percent is stored as -50, which open_place reads as a
  // percentage. A percent of 0 gives a vector that never grows.
  return qo_vector_create(elemsize, capacity, -percent);
}

qo_vector *qo_vector_destroy(qo_vector *v) {
  if (v) {
    if (v->storage) qo_deallocate_rtn(v->storage, 0, 0);
    qo_deallocate_rtn(v, 0, 0);
  }
  return nullptr;
}

void qo_vector_empty(qo_vector *v) {
  // Capacity and storage are kept, so refilling up to the old capacity allocates nothing.
  if (v) v->length = 0;
}

int32_t qo_vector_length(const qo_vector *v) {
  return v ? v->length : 0;
}
int32_t qo_vector_capacity(const qo_vector *v) {
  return v ? v->capacity : 0;
}
int32_t qo_vector_elemsize(const qo_vector *v) {
  return v ? v->elemsize : 0;
}
void *qo_vector_array(const qo_vector *v) {
  return v ? v->storage : nullptr;
}

// The pointer leads into the vector's own storage. Growth invalidates it, and an insertion or
// deletion at a lower index puts a different element under it.
void *qo_vector_get_ptr(const qo_vector *v, int32_t index) {
  if (!v || index < 0 || index >= v->length) return nullptr;
  return element(v, index);
}

void *qo_vector_get(const qo_vector *v, int32_t index, void *dst) {
  void *p = qo_vector_get_ptr(v, index);
  if (!p || !dst) return nullptr;
  std::memcpy(dst, p, static_cast<size_t>(v->elemsize));
  return dst;
}

int qo_vector_set(qo_vector *v, int32_t index, const void *src) {
  void *p = qo_vector_get_ptr(v, index);
  if (!p || !src) return -1;
  // memmove, because src may overlap the element being overwritten.
  std::memmove(p, src, static_cast<size_t>(v->elemsize));
  return 0;
}

namespace {

// Inserts a copy of src at index at (0 <= at <= length). The source may lie inside the storage,
// which the move or the growth changes: it is copied first.
int insert_copy(qo_vector *v, int32_t at, const void *src) {
  // Elements of up to 256 bytes are held on the stack; a larger one costs a temporary allocation
  // on each insertion, released below whether or not the place could be opened.
  unsigned char local[256];
  unsigned char *copy = local;
  const size_t es = static_cast<size_t>(v->elemsize);
  if (es > sizeof local) {
    copy = static_cast<unsigned char *>(qo_allocate_rtn(es, 0, 0));
    if (!copy) return -1;
  }
  std::memcpy(copy, src, es);
  int rc = open_place(v, at);
  if (rc == 0) std::memcpy(element(v, at), copy, es);
  if (copy != local) qo_deallocate_rtn(copy, 0, 0);
  return rc;
}

}  // namespace

int qo_vector_add(qo_vector *v, const void *src) {
  if (!v || !src) return -1;
  return insert_copy(v, v->length, src);
}

int qo_vector_insert_at_index(qo_vector *v, int32_t index, const void *src) {
  // An index equal to the length is refused, so this cannot append, and it fails on an empty
  // vector; qo_vector_add covers that case.
  if (!v || !src || index < 0 || index >= v->length) return -1;
  return insert_copy(v, index, src);
}

// Scans from the front and stops at the first element greater than key. With 10, 20, 30 and key 25
// it stops at index 2 and inserts before 30; if none is greater, it appends. The elements must
// already be ascending under the same compare, and src must carry the same key, or the order is
// lost.
int qo_vector_insert(qo_vector *v, const void *key, const void *src, qo_compare_fn compare) {
  if (!v || !key || !src || !compare) return -1;
  int32_t i = 0;
  for (; i < v->length; i++) {
    const int c = compare(key, element(v, i));
    if (c == 0) return qo_vector_set(v, i, src);
    if (c < 0) break;
  }
  return insert_copy(v, i, src);
}

int qo_vector_del(qo_vector *v, int32_t index) {
  if (!v || index < 0 || index >= v->length) return -1;
  const size_t es = static_cast<size_t>(v->elemsize);
  // Closes the gap: deleting index 1 of 5 moves three elements down, deleting the last moves none.
  // The capacity does not shrink.
  std::memmove(element(v, index), element(v, index + 1),
               static_cast<size_t>(v->length - index - 1) * es);
  v->length--;
  return 0;
}

int qo_vector_del_ptr(qo_vector *v, const void *p) {
  if (!v || !p || v->length == 0) return -1;
  const auto *q = static_cast<const unsigned char *>(p);
  const auto *base = static_cast<const unsigned char *>(v->storage);
  // Only the part in use counts: a pointer into the spare capacity is refused too.
  if (q < base || q >= element(v, v->length)) return -1;
  const size_t offset = static_cast<size_t>(q - base);
  // The pointer must be at the start of an element. With 8-byte elements, offset 24 is index 3,
  // while offset 20 is refused.
  if (offset % static_cast<size_t>(v->elemsize) != 0) return -1;
  return qo_vector_del(v, static_cast<int32_t>(offset / static_cast<size_t>(v->elemsize)));
}

void *qo_vector_find_ptr(const qo_vector *v, const void *key, int sorted, qo_compare_fn compare) {
  if (!v) return nullptr;
  return qo_search(key, v->storage, static_cast<size_t>(v->length),
                   static_cast<size_t>(v->elemsize), sorted, compare);
}

void *qo_vector_find(const qo_vector *v, const void *key, void *dst, int sorted,
                     qo_compare_fn compare) {
  void *p = qo_vector_find_ptr(v, key, sorted, compare);
  // A null dst also gives null, even when the element was found.
  if (!p || !dst) return nullptr;
  std::memcpy(dst, p, static_cast<size_t>(v->elemsize));
  return dst;
}

int qo_vector_find_del(qo_vector *v, const void *key, int sorted, qo_compare_fn compare) {
  void *p = qo_vector_find_ptr(v, key, sorted, compare);
  // The search yields an address, which qo_vector_del_ptr turns back into an index before removing
  // the element.
  return p ? qo_vector_del_ptr(v, p) : -1;
}

void qo_vector_sort(qo_vector *v, qo_compare_fn compare) {
  if (!v || v->length < 2) return;
  qo_qsort(v->storage, static_cast<size_t>(v->length), static_cast<size_t>(v->elemsize), compare);
}

void qo_vector_reverse(qo_vector *v) {
  if (v) reverse_range(v, 0, v->length);
}

void qo_vector_subreverse(qo_vector *v, int32_t first, int32_t end) {
  if (!v || v->length == 0) return;
  // The range is clipped to the elements in use.
  if (first < 0) first = 0;
  // For a length of 4, the range -2 to 10 becomes 0 to 4. A range that is empty or inverted after
  // clipping changes nothing.
  if (end > v->length) end = v->length;
  if (first < end) reverse_range(v, first, end);
}
