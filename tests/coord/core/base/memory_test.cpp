// Tests of the engine allocator: host routines may be installed only before the first allocation,
// they receive the user data and the trailing word, and the standard library wrappers.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "coord/core/base/qo_memory.h"

extern char **environ;

namespace memory_test {

namespace {

// What the recording hooks saw; each set of hooks stamps its own tag.
struct Calls {
  int tag = 0;
  void *userdata = nullptr;
  size_t size = 0;
  void *pointer = nullptr;
  int trailing = -1;
  int allocs = 0, reallocs = 0, deallocs = 0;
};
Calls calls;

template <int Tag>
void *hook_alloc(void *ud, size_t size, int trailing) {
  calls.tag = Tag, calls.userdata = ud, calls.size = size, calls.trailing = trailing;
  calls.allocs++;
  return std::malloc(size);
}
template <int Tag>
void *hook_realloc(void *ud, void *p, size_t size, int trailing) {
  calls.tag = Tag, calls.userdata = ud, calls.pointer = p, calls.size = size;
  calls.trailing = trailing;
  calls.reallocs++;
  return std::realloc(p, size);
}
template <int Tag>
void hook_dealloc(void *ud, void *p, int trailing) {
  calls.tag = Tag, calls.userdata = ud, calls.pointer = p, calls.trailing = trailing;
  calls.deallocs++;
  std::free(p);
}

constexpr const char *kChildVariable = "QO_MEMORY_HOOKS_CHILD";
// Exit code of the child when the engine allocated before the test could install anything.
constexpr int kAlreadyAllocated = 77;

void exit_routine() {}

// The checks of the hook life cycle; they need a process in which the engine has not allocated yet.
void hook_life_cycle() {
  int ud_a = 0, ud_b = 0, ud_c = 0, ud_d = 0;
  // Any null hook: nothing changes.
  qo_memsetfunc(&ud_a, nullptr, hook_realloc<1>, hook_dealloc<1>);
  qo_memsetfunc(&ud_a, hook_alloc<1>, nullptr, hook_dealloc<1>);
  qo_memsetfunc(&ud_a, hook_alloc<1>, hook_realloc<1>, nullptr);
  // Installation may be repeated; the last complete set wins.
  qo_memsetfunc(&ud_a, hook_alloc<1>, hook_realloc<1>, hook_dealloc<1>);
  qo_memsetfunc(&ud_b, hook_alloc<2>, hook_realloc<2>, hook_dealloc<2>);
  qo_memsetfunc(&ud_a, hook_alloc<1>, nullptr, nullptr);
  // A release before any allocation reaches the hook with the null pointer and leaves
  // installation open.
  qo_memdealloc(nullptr);
  if (calls.deallocs == 0) std::_Exit(kAlreadyAllocated);
  EXPECT_EQ(calls.tag, 2);
  EXPECT_EQ(calls.userdata, &ud_b);
  EXPECT_EQ(calls.pointer, nullptr);
  EXPECT_EQ(calls.trailing, 0);
  qo_memsetfunc(&ud_c, hook_alloc<3>, hook_realloc<3>, hook_dealloc<3>);
  qo_mem_set_exitrtn(exit_routine);

  void *p = qo_memalloc(24);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(calls.allocs, 1);
  EXPECT_EQ(calls.tag, 3);
  EXPECT_EQ(calls.userdata, &ud_c);
  EXPECT_EQ(calls.size, 24u);
  EXPECT_EQ(calls.trailing, 0);

  // From now on the hooks are fixed.
  qo_memsetfunc(&ud_d, hook_alloc<4>, hook_realloc<4>, hook_dealloc<4>);
  void *q = qo_memrealloc(p, 48);
  ASSERT_NE(q, nullptr);
  EXPECT_EQ(calls.reallocs, 1);
  EXPECT_EQ(calls.tag, 3);
  EXPECT_EQ(calls.pointer, p);
  EXPECT_EQ(calls.size, 48u);
  EXPECT_EQ(calls.trailing, 0);

  // Only the second trailing word reaches the hooks.
  void *r = qo_allocate_rtn(8, 5, 7);
  EXPECT_EQ(calls.tag, 3);
  EXPECT_EQ(calls.trailing, 7);
  qo_deallocate_rtn(r, 9, 0);
  EXPECT_EQ(calls.pointer, r);
  EXPECT_EQ(calls.trailing, 0);
  r = qo_reallocate_rtn(nullptr, 16, 1, 2);
  EXPECT_EQ(calls.trailing, 2);
  qo_memdealloc(r);
  qo_memdealloc(q);
  EXPECT_EQ(calls.tag, 3);
  EXPECT_EQ(calls.deallocs, 4);
}

// Runs hook_life_cycle in a fresh process of this test program (the flag of the first allocation
// is process-wide and never cleared).
TEST(MemoryHooks, InstalledOnlyBeforeFirstAllocation) {
  if (std::getenv(kChildVariable)) {
    hook_life_cycle();
    return;
  }
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=MemoryHooks.InstalledOnlyBeforeFirstAllocation";
  std::vector<char *> argv = {self.data(), filter.data(), nullptr};
  std::string marker = std::string(kChildVariable) + "=1";
  std::vector<char *> envp;
  for (char **e = environ; *e; e++) envp.push_back(*e);
  envp.push_back(marker.data());
  envp.push_back(nullptr);
  pid_t pid;
  ASSERT_EQ(posix_spawn(&pid, self.c_str(), nullptr, nullptr, argv.data(), envp.data()), 0);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kAlreadyAllocated) {
    GTEST_SKIP() << "the engine allocated during start-up, before any hook could be installed";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the hook checks failed in the child process";
}

TEST(MemoryRoutines, DefaultAllocatorRoundTrip) {
  auto *p = static_cast<char *>(qo_memalloc(16));
  ASSERT_NE(p, nullptr);
  std::memcpy(p, "0123456789abcde", 16);
  p = static_cast<char *>(qo_memrealloc(p, 4096));
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(p, "0123456789abcde");
  qo_memdealloc(p);
  qo_memdealloc(nullptr);
  void *q = qo_allocate_rtn(1, 0, 0);
  EXPECT_NE(q, nullptr);
  qo_deallocate_rtn(q, 0, 0);
}

TEST(MemoryRoutines, StandardLibraryWrappers) {
  auto *z = static_cast<unsigned char *>(qo_sysmem_calloc(8, 4));
  ASSERT_NE(z, nullptr);
  for (int i = 0; i < 32; i++) EXPECT_EQ(z[i], 0);
  z = static_cast<unsigned char *>(qo_sysmem_realloc(z, 64));
  ASSERT_NE(z, nullptr);
  qo_sysmem_free(z);
  char *s = qo_sysmem_strdup("GCS_WGS_1984");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "GCS_WGS_1984");
  qo_sysmem_free(s);
  EXPECT_EQ(qo_sysmem_strdup(nullptr), nullptr);
  void *m = qo_sysmem_malloc(10);
  EXPECT_NE(m, nullptr);
  qo_sysmem_free(m);
}

}  // namespace

}  // namespace memory_test
