// The objects threads keep for themselves: every call of a thread reaches the same object, no two
// living threads share one, and a thread started after another ended gets an object of its own,
// made afresh (the first thread's plain road is given back when that thread ends).
#include <gtest/gtest.h>

#include <atomic>
#include <set>
#include <thread>
#include <vector>

#include "shape/model/tq_thread_own.h"

namespace tq_thread_own_test {

namespace {

// Types of this test alone, so that no other test has made them first.
struct Counter {
  int calls = 0;
};
struct Spare {
  int calls = 0;
};

// The object a thread reaches, after counting one call on it.
template <typename T>
T *Reach(bool or_null) {
  T *object = or_null ? tq_thread::OwnOrNull<T>() : &tq_thread::Own<T>();
  ++object->calls;
  return object;
}

template <typename T>
void CheckThreads(bool or_null) {
  // The first thread to ask makes the object that it keeps: the same on every call.
  std::vector<T *> first;
  int first_calls = 0;
  std::thread owner([&] {
    for (int k = 0; k < 5; ++k) first.push_back(Reach<T>(or_null));
    first_calls = first.back()->calls;  // the object is released when the thread ends
  });
  owner.join();
  ASSERT_EQ(first.size(), 5u);
  for (T *p : first) EXPECT_EQ(p, first[0]);
  EXPECT_EQ(first_calls, 5);

  // Four threads living at once each reach an object of their own, the same on each of their
  // calls, made afresh (no calls counted but their own), whoever made one first.
  constexpr int kThreads = 4, kCalls = 200;
  std::vector<std::vector<T *>> seen(kThreads);
  std::vector<int> counts(kThreads);
  {
    std::vector<std::thread> workers;
    for (int t = 0; t < kThreads; ++t)
      workers.emplace_back([&, t] {
        for (int k = 0; k < kCalls; ++k) seen[static_cast<size_t>(t)].push_back(Reach<T>(or_null));
        counts[static_cast<size_t>(t)] = seen[static_cast<size_t>(t)].back()->calls;
        // Every thread stays until all have reached theirs, so that none is released early.
        static std::atomic<int> arrived{0};
        arrived.fetch_add(1);
        while (arrived.load() % kThreads != 0) std::this_thread::yield();
      });
    for (std::thread &w : workers) w.join();
  }
  std::set<T *> distinct;
  for (int t = 0; t < kThreads; ++t) {
    const std::vector<T *> &s = seen[static_cast<size_t>(t)];
    for (T *p : s) EXPECT_EQ(p, s[0]) << t;
    EXPECT_EQ(counts[static_cast<size_t>(t)], kCalls) << t;
    distinct.insert(s[0]);
  }
  EXPECT_EQ(distinct.size(), static_cast<size_t>(kThreads));

  // Threads one after another, each finding a fresh object (a thread's control block, which
  // identifies the first thread's road, is often reused by the next thread).
  for (int round = 0; round < 20; ++round) {
    int calls = -1;
    std::thread later([&] {
      Reach<T>(or_null);
      calls = Reach<T>(or_null)->calls;
    });
    later.join();
    EXPECT_EQ(calls, 2) << round;
  }
}

TEST(ThreadOwn, EachThreadItsOwnObject) {
  CheckThreads<Counter>(false);
}

TEST(ThreadOwn, EachThreadItsOwnObjectOrNull) {
  CheckThreads<Spare>(true);
}

}  // namespace

}  // namespace tq_thread_own_test
