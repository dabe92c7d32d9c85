// Tests of the recursive lock with its hold count, the growable vector (growth, sorted insertion,
// search and removal) and the constants record.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <thread>
#include <vector>

#include "coord/core/base/qo_constants.h"
#include "coord/core/base/qo_memory.h"
#include "coord/core/base/qo_mutex.h"
#include "coord/core/base/qo_vector.h"

namespace mutex_vector_test {

namespace {

// Drives a counted lock, a growable array of fixed-size elements and a record holding number
// arrays through their C-style functions. The lock tests read the holds field directly, so they
// can tell a wrong count from a wrong return value. In the vector tests, compare_int supplies the
// ordering for insertion, search and sorting, and contents copies the used elements out so that
// one expectation covers the whole vector. Null handles get tests of their own in all three
// groups.
TEST(MutexHolds, RecursiveEnterAndLeaveCount) {
  qo_mutex *m = qo_mutex_create();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->holds, 0);
  EXPECT_EQ(qo_mutex_enter(m), 0);
  EXPECT_EQ(qo_mutex_enter(m), 0);
  EXPECT_EQ(m->holds, 2);
  EXPECT_EQ(qo_mutex_leave(m), 0);
  EXPECT_EQ(m->holds, 1);
  EXPECT_EQ(qo_mutex_leave(m), 0);
  EXPECT_EQ(m->holds, 0);
  // A release without a hold is refused by the thread library and leaves the count alone.
  EXPECT_NE(qo_mutex_leave(m), 0);
  // The refused leave must not lower the count, which stays at 0 instead of reaching -1.
  EXPECT_EQ(m->holds, 0);
  EXPECT_EQ(qo_mutex_delete(m), 0);
}

// Two enters without a leave put holds at 2, and the delete must still report success. The
// deleting thread is also the holder here, so the pending holds are its own to release.
TEST(MutexHolds, DeleteReleasesOutstandingHolds) {
  qo_mutex *m = qo_mutex_create();
  ASSERT_NE(m, nullptr);
  qo_mutex_enter(m);
  qo_mutex_enter(m);
  EXPECT_EQ(qo_mutex_delete(m), 0);
}

// A null lock gives 0, the same result as success, so code that runs without a lock can make these
// calls without a branch.
TEST(MutexHolds, NullLockLocksNothing) {
  EXPECT_EQ(qo_mutex_enter(nullptr), 0);
  EXPECT_EQ(qo_mutex_leave(nullptr), 0);
  EXPECT_EQ(qo_mutex_delete(nullptr), 0);
}

TEST(MutexHolds, ExcludesOtherThreadsUntilTheLastLeave) {
  qo_mutex *m = qo_mutex_create();
  ASSERT_NE(m, nullptr);
  // Atomic flags keep the check well defined even if the lock fails to exclude and both threads
  // run at once.
  std::atomic<bool> released{false};
  std::atomic<bool> entered_early{false};
  // Both holds are taken before the thread starts. Otherwise the other thread could enter first,
  // quite properly, and the test would fail for no reason.
  qo_mutex_enter(m);
  qo_mutex_enter(m);
  std::thread other([&] {
    qo_mutex_enter(m);
    if (!released.load()) entered_early = true;
    qo_mutex_leave(m);
  });
  qo_mutex_leave(m);  // one hold remains: the other thread must still wait
  // Gives the other thread time to reach its enter. A lock that opened at the first leave would
  // let it in now, while released is still false.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  // Must come before the last leave: the other thread can enter as soon as the lock opens, and it
  // would then still read false.
  released = true;
  qo_mutex_leave(m);
  other.join();
  EXPECT_FALSE(entered_early.load());
  EXPECT_EQ(m->holds, 0);
  qo_mutex_delete(m);
}

TEST(MutexHolds, CountsStayExactUnderContention) {
  qo_mutex *m = qo_mutex_create();
  ASSERT_NE(m, nullptr);
  // A plain long on purpose: only the lock protects it, so failed exclusion can show as lost
  // increments and a total below 4 x 2000 = 8000.
  long counter = 0;
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; t++) {
    threads.emplace_back([&] {
      for (int i = 0; i < 2000; i++) {
        qo_mutex_enter(m);
        qo_mutex_enter(m);
        counter++;
        qo_mutex_leave(m);
        qo_mutex_leave(m);
      }
    });
  }
  // All threads must be joined before counter and holds are read, as neither read takes the lock.
  for (auto &t : threads) t.join();
  EXPECT_EQ(counter, 8000);
  EXPECT_EQ(m->holds, 0);
  qo_mutex_delete(m);
}

// Comparing twice avoids the overflow that a - b could have: 3 against 5 gives 0 - 1 = -1. Only
// the first int at each address is read, so the same function also orders records that begin with
// an int key.
int compare_int(const void *key, const void *element) {
  const int a = *static_cast<const int *>(key), b = *static_cast<const int *>(element);
  return (a > b) - (a < b);
}

// Valid only for vectors of int elements. Unused capacity is left out because the loop stops at
// the length, and a null vector, whose length is 0, gives an empty result.
std::vector<int> contents(const qo_vector *v) {
  std::vector<int> out;
  for (int i = 0; i < qo_vector_length(v); i++)
    out.push_back(*static_cast<int *>(qo_vector_get_ptr(v, i)));
  return out;
}

TEST(VectorGrowth, ByCountAndByPercent) {
  // Elements of 8 bytes, no initial capacity and growth by 10 places. With capacity 0 there is no
  // storage yet, so the array is null until the first add.
  qo_vector *v = qo_vector_create(8, 0, 10);
  ASSERT_NE(v, nullptr);
  EXPECT_EQ(qo_vector_capacity(v), 0);
  EXPECT_EQ(qo_vector_array(v), nullptr);
  const double x = 1.5, y = 2.5;
  EXPECT_EQ(qo_vector_add(v, &x), 0);
  EXPECT_EQ(qo_vector_capacity(v), 10);
  EXPECT_EQ(qo_vector_add(v, &y), 0);
  EXPECT_EQ(qo_vector_capacity(v), 10);
  EXPECT_EQ(qo_vector_length(v), 2);
  double got = 0;
  // The element is copied into the caller's buffer and that buffer's address is returned, so a
  // null result can signal failure.
  EXPECT_EQ(qo_vector_get(v, 1, &got), &got);
  EXPECT_EQ(got, 2.5);
  qo_vector_destroy(v);

  v = qo_vector_create_pct(8, 10, 50);
  ASSERT_NE(v, nullptr);
  for (int i = 0; i < 10; i++) qo_vector_add(v, &x);
  EXPECT_EQ(qo_vector_capacity(v), 10);
  qo_vector_add(v, &y);
  // The eleventh element needs room: 10 + 10 x 50 / 100 + 1 = 16.
  EXPECT_EQ(qo_vector_capacity(v), 16);
  EXPECT_EQ(qo_vector_length(v), 11);
  // Six more make 17 elements, one over the capacity of 16, which forces exactly one further
  // growth.
  for (int i = 0; i < 6; i++) qo_vector_add(v, &x);
  EXPECT_EQ(qo_vector_capacity(v), 25);  // 16 + 16 x 50 / 100 + 1
  // The 2.5 stored at index 10 must survive the second growth.
  EXPECT_EQ(*static_cast<double *>(qo_vector_get_ptr(v, 10)), 2.5);
  EXPECT_EQ(qo_vector_destroy(v), nullptr);

  // A vector of capacity 0 growing by percent gains one place.
  v = qo_vector_create_pct(4, 0, 50);
  const int one = 1;
  qo_vector_add(v, &one);
  // 0 + 0 x 50 / 100 + 1 = 1: without the added one, a vector that starts empty could never grow
  // by percent.
  EXPECT_EQ(qo_vector_capacity(v), 1);
  qo_vector_destroy(v);
}

TEST(VectorGrowth, FixedVectorRefusesToOverflow) {
  // A growth step of 0 fixes the capacity at 2.
  qo_vector *v = qo_vector_create(4, 2, 0);
  ASSERT_NE(v, nullptr);
  const int a = 1, b = 2, c = 3;
  EXPECT_EQ(qo_vector_add(v, &a), 0);
  EXPECT_EQ(qo_vector_add(v, &b), 0);
  EXPECT_EQ(qo_vector_add(v, &c), -1);
  // The refusal must come before any element is shifted, as the contents are compared next.
  EXPECT_EQ(qo_vector_insert_at_index(v, 0, &c), -1);
  EXPECT_EQ(contents(v), (std::vector<int>{1, 2}));
  qo_vector_destroy(v);
  EXPECT_EQ(qo_vector_create(0, 4, 4), nullptr);
  EXPECT_EQ(qo_vector_create(-1, 4, 4), nullptr);
}

TEST(VectorEdit, SortedInsertionKeepsEachKeyOnce) {
  qo_vector *v = qo_vector_create(sizeof(int), 1, 1);
  ASSERT_NE(v, nullptr);
  // The vector goes 5, then 1 5, then 1 3 5. The second 3 finds its key present and adds no place
  // but still returns 0; 9 goes to the end and 0 to the front.
  for (int key : {5, 1, 3, 3, 9, 0}) EXPECT_EQ(qo_vector_insert(v, &key, &key, compare_int), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{0, 1, 3, 5, 9}));
  EXPECT_EQ(qo_vector_insert(v, nullptr, &v, compare_int), -1);
  EXPECT_EQ(qo_vector_insert(nullptr, &v, &v, compare_int), -1);

  // Records keyed by their first field: an equal key overwrites in place.
  struct Rec {
    int key, value;
  };
  qo_vector *r = qo_vector_create(sizeof(Rec), 0, 4);
  // The key pointer addresses the field and the element pointer the whole record. Rec{2, 21} meets
  // key 2 at index 1, behind key 1, and replaces the value 20 while the length stays 2.
  for (Rec rec : {Rec{2, 20}, Rec{1, 10}, Rec{2, 21}})
    qo_vector_insert(r, &rec.key, &rec, compare_int);
  ASSERT_EQ(qo_vector_length(r), 2);
  EXPECT_EQ(static_cast<Rec *>(qo_vector_get_ptr(r, 1))->value, 21);
  qo_vector_destroy(r);
  qo_vector_destroy(v);
}

TEST(VectorEdit, InsertDeleteAndBounds) {
  qo_vector *v = qo_vector_create(sizeof(int), 2, 2);
  ASSERT_NE(v, nullptr);
  for (int i : {10, 20, 30}) qo_vector_add(v, &i);
  const int five = 5, fifteen = 15;
  EXPECT_EQ(qo_vector_insert_at_index(v, 0, &five), 0);
  EXPECT_EQ(qo_vector_insert_at_index(v, 2, &fifteen), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{5, 10, 15, 20, 30}));
  // An index equal to the length is refused: insertion needs an existing element to go in front
  // of, and appending is left to qo_vector_add.
  EXPECT_EQ(qo_vector_insert_at_index(v, qo_vector_length(v), &five), -1);
  EXPECT_EQ(qo_vector_insert_at_index(v, -1, &five), -1);

  // An element of the vector itself may be inserted, also when the storage has to grow.
  while (qo_vector_length(v) < qo_vector_capacity(v)) qo_vector_add(v, &five);
  // Index 4 holds 30. Growing may move the storage and the insertion shifts this element up, so
  // its value has to be taken with both moves in mind.
  EXPECT_EQ(qo_vector_insert_at_index(v, 0, qo_vector_get_ptr(v, 4)), 0);
  EXPECT_EQ(*static_cast<int *>(qo_vector_get_ptr(v, 0)), 30);
  qo_vector_empty(v);
  EXPECT_EQ(qo_vector_length(v), 0);
  for (int i : {10, 20, 30, 40}) qo_vector_add(v, &i);

  EXPECT_EQ(qo_vector_del(v, 1), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{10, 30, 40}));
  // Three elements remain, so index 3 is already one past the last.
  EXPECT_EQ(qo_vector_del(v, 3), -1);
  EXPECT_EQ(qo_vector_del_ptr(v, qo_vector_get_ptr(v, 2)), 0);
  EXPECT_EQ(contents(v), (std::vector<int>{10, 30}));
  int outside = 0;
  EXPECT_EQ(qo_vector_del_ptr(v, &outside), -1);
  // The place of a removed element beyond the length is outside the used elements.
  EXPECT_EQ(qo_vector_del_ptr(v, static_cast<int *>(qo_vector_array(v)) + 2), -1);
  // One byte into the storage is inside the used range but not at the start of an element, so it
  // is refused too.
  EXPECT_EQ(qo_vector_del_ptr(v, static_cast<char *>(qo_vector_array(v)) + 1), -1);

  const int nine = 9;
  EXPECT_EQ(qo_vector_set(v, 1, &nine), 0);
  // Setting never extends the vector: with two elements, index 2 fails.
  EXPECT_EQ(qo_vector_set(v, 2, &nine), -1);
  EXPECT_EQ(qo_vector_get_ptr(v, -1), nullptr);
  int got = 0;
  EXPECT_EQ(qo_vector_get(v, 5, &got), nullptr);
  EXPECT_EQ(qo_vector_get(v, 0, nullptr), nullptr);
  qo_vector_destroy(v);
}

TEST(VectorEdit, FindSortReverse) {
  qo_vector *v = qo_vector_create(sizeof(int), 8, 8);
  ASSERT_NE(v, nullptr);
  for (int i : {7, 3, 9, 1, 5}) qo_vector_add(v, &i);
  const int three = 3, four = 4;
  int got = 0;
  // The argument before the comparison is 0 for elements in arbitrary order. It may be 1 only once
  // they are sorted by the same comparison, as after qo_vector_sort below.
  EXPECT_EQ(qo_vector_find_ptr(v, &three, 0, compare_int), qo_vector_get_ptr(v, 1));
  EXPECT_EQ(qo_vector_find(v, &three, &got, 0, compare_int), &got);
  EXPECT_EQ(got, 3);
  EXPECT_EQ(qo_vector_find_ptr(v, &four, 0, compare_int), nullptr);
  qo_vector_sort(v, compare_int);
  EXPECT_EQ(contents(v), (std::vector<int>{1, 3, 5, 7, 9}));
  EXPECT_EQ(qo_vector_find_ptr(v, &three, 1, compare_int), qo_vector_get_ptr(v, 1));
  EXPECT_EQ(qo_vector_find_del(v, &three, 1, compare_int), 0);
  EXPECT_EQ(qo_vector_find_del(v, &four, 1, compare_int), -1);
  EXPECT_EQ(contents(v), (std::vector<int>{1, 5, 7, 9}));
  qo_vector_reverse(v);
  EXPECT_EQ(contents(v), (std::vector<int>{9, 7, 5, 1}));
  // The end index is excluded: only places 1 and 2 change, so 9 7 5 1 becomes 9 5 7 1.
  qo_vector_subreverse(v, 1, 3);
  EXPECT_EQ(contents(v), (std::vector<int>{9, 5, 7, 1}));
  // An end beyond the vector is cut to its length of 4, so places 2 and 3 are swapped.
  qo_vector_subreverse(v, 2, 99);
  EXPECT_EQ(contents(v), (std::vector<int>{9, 5, 1, 7}));
  qo_vector_destroy(v);
}

TEST(VectorEdit, NullVector) {
  EXPECT_EQ(qo_vector_length(nullptr), 0);
  EXPECT_EQ(qo_vector_capacity(nullptr), 0);
  EXPECT_EQ(qo_vector_elemsize(nullptr), 0);
  EXPECT_EQ(qo_vector_array(nullptr), nullptr);
  EXPECT_EQ(qo_vector_get_ptr(nullptr, 0), nullptr);
  const int one = 1;
  EXPECT_EQ(qo_vector_add(nullptr, &one), -1);
  EXPECT_EQ(qo_vector_del(nullptr, 0), -1);
  EXPECT_EQ(qo_vector_find_ptr(nullptr, &one, 0, compare_int), nullptr);
  qo_vector_empty(nullptr);
  qo_vector_sort(nullptr, compare_int);
  qo_vector_reverse(nullptr);
  qo_vector_subreverse(nullptr, 0, 1);
  EXPECT_EQ(qo_vector_destroy(nullptr), nullptr);
}

TEST(ConstantsRecord, OwnsArraysButNotTheDataWord) {
  qo_constants *c = qo_constants_new();
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(qo_constants_p(c), 1);
  EXPECT_EQ(qo_constants_ivals(c), nullptr);
  EXPECT_EQ(qo_constants_fvals(c), nullptr);
  EXPECT_EQ(qo_constants_dvals(c), nullptr);
  EXPECT_EQ(qo_constants_data(c), nullptr);

  // The arrays come from qo_allocate_rtn because the record takes them over and frees them itself.
  auto *d = static_cast<double *>(qo_allocate_rtn(3 * sizeof(double), 0, 0));
  d[0] = 6378137.0;
  qo_constants_dvals_set(c, d);
  EXPECT_EQ(qo_constants_dvals(c), d);
  // Replacing frees the array held (a leak or a double free shows under the sanitizers).
  qo_constants_dvals_set(c, static_cast<double *>(qo_allocate_rtn(sizeof(double), 0, 0)));
  // Setting the array already held must not free it, or the record would keep a dangling pointer
  // and free it again on deletion.
  qo_constants_dvals_set(c, qo_constants_dvals(c));
  qo_constants_ivals_set(c, static_cast<int32_t *>(qo_allocate_rtn(4 * sizeof(int32_t), 0, 0)));
  qo_constants_fvals_set(c, static_cast<float *>(qo_allocate_rtn(2 * sizeof(float), 0, 0)));
  qo_constants_fvals_set(c, nullptr);
  EXPECT_EQ(qo_constants_fvals(c), nullptr);

  // The data word (an opened grid, say) outlives the record.
  int *grid = static_cast<int *>(std::malloc(sizeof(int)));
  *grid = 42;
  EXPECT_EQ(qo_constants_data_set(c, grid), 1);
  EXPECT_EQ(qo_constants_data(c), grid);
  // Deletion releases the arrays still held but not the data word, which is read and freed by the
  // test afterwards.
  qo_constants_del(c);
  EXPECT_EQ(*grid, 42);
  std::free(grid);
}

TEST(ConstantsRecord, NullRecord) {
  EXPECT_EQ(qo_constants_p(nullptr), 0);
  EXPECT_EQ(qo_constants_ivals(nullptr), nullptr);
  EXPECT_EQ(qo_constants_data(nullptr), nullptr);
  EXPECT_EQ(qo_constants_data_set(nullptr, nullptr), 0);
  qo_constants_dvals_set(nullptr, nullptr);
  qo_constants_del(nullptr);
}

}  // namespace

}  // namespace mutex_vector_test
