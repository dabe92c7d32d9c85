// Constants that cannot be allocated: in a child process whose engine allocator can be made to
// fail, a constants function returns -1 and attaches nothing, and forward and inverse without
// constants convert nothing and leave the points as they were.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "coord/core/base/qo_memory.h"
#include "coord/projections/qo_prj_auxs.h"
#include "coord/projections/qo_prj_cylindrical.h"
#include "prj_test_util.h"

extern char **environ;

namespace constants_failure_test {

namespace {

using namespace prjtest;

constexpr const char *kChildVariable = "QO_PRJ_CONSTANTS_FAILURE_CHILD";
// Exit status by which the child says the hooks did not take effect; it differs from the 0 and 1
// with which a GoogleTest run normally ends, so the parent can tell a skip from a failure.
constexpr int kAlreadyAllocated = 77;

bool failing = false;
// Counts calls of hook_dealloc, which shows whether the engine really uses the hooks.
int releases = 0;

void *hook_alloc(void *, size_t size, int) {
  return failing ? nullptr : std::malloc(size);
}
void *hook_realloc(void *, void *p, size_t size, int) {
  // A refused realloc leaves the old block valid and still owned by the caller.
  return failing ? nullptr : std::realloc(p, size);
}
void hook_dealloc(void *, void *p, int) {
  ++releases;
  std::free(p);
}

void failing_constants() {
  qo_memsetfunc(nullptr, hook_alloc, hook_realloc, hook_dealloc);
  // A probe: freeing null is harmless, but it raises the count if the hooks are in place.
  qo_memdealloc(nullptr);
  // _Exit ends the child at once, so no later test reporting can replace this status.
  if (releases == 0) std::_Exit(kAlreadyAllocated);

  const QO_PRJ_VECTOR *const records[] = {
      &qo_prj_mercator_auxs_vector,
      &qo_prj_miller_cylindrical_auxs_vector,
      &qo_prj_cylindrical_eqarea_vector,
      &qo_prj_behrmann_vector,
      &qo_prj_gall_stereographic_vector,
      &qo_prj_equidistant_cylindrical_ellipsoidal_vector,
      &qo_prj_aspect_adaptive_cylindrical_vector,
      &qo_prj_transverse_cylindrical_eqarea_vector,
      &qo_prj_local_vector,
      &qo_prj_igac_plano_cartesiano_vector,
      &qo_prj_craster_parabolic_vector,
      &qo_prj_flat_polar_quartic_vector,
      &qo_prj_times_vector,
      &qo_prj_mollweide_vector,
      &qo_prj_sinusoidal_vector,
      &qo_prj_goode_homolosine_vector,
      &qo_prj_equal_earth_vector,
      &qo_prj_robinson_vector,
      &qo_prj_hammer_ellipsoidal_vector,
      &qo_prj_wagner_vii_vector,
      &qo_prj_mollweide_auxs_vector,
      &qo_prj_eckert_iv_auxs_vector,
      &qo_prj_peirce_quincuncial_vector,
      &qo_prj_adams_square_ii_vector,
  };
  for (const QO_PRJ_VECTOR *p : records) {
    SCOPED_TRACE(p->name);
    Parms parm = Parms().set(2, 0.1).set(3, 0.5).set(11, 0.5).set(12, 3.0).set(14, 10.0);
    failing = false;
    // Built while allocation works, so that the failure below falls on constfunc and not on the
    // holder itself.
    Constants c;
    ASSERT_NE(c.c, nullptr);
    failing = true;
    EXPECT_EQ(p->constfunc(c.c, wgs84(), parm.v), -1);
    EXPECT_EQ(c.ivals(), nullptr);
    EXPECT_EQ(c.dvals(), nullptr);
    double xy[1][2] = {{0.25, 0.5}};
    // Null constants are passed while allocation still fails. The inverse reuses the same point,
    // so the exact comparisons below cover both calls.
    EXPECT_EQ(p->forward(wgs84(), parm.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(p->inverse(wgs84(), parm.v, 1, xy, nullptr, nullptr), 0);
    EXPECT_EQ(xy[0][0], 0.25);
    EXPECT_EQ(xy[0][1], 0.5);
    failing = false;
  }
}

TEST(ConstantsFailure, NothingAttachedNothingConverted) {
  // The child runs this same test; the variable sends it to the checks and keeps it from spawning
  // another child.
  if (std::getenv(kChildVariable)) {
    failing_constants();
    return;
  }
  std::string self = "/proc/self/exe";
  std::string filter = "--gtest_filter=ConstantsFailure.NothingAttachedNothingConverted";
  // These arrays hold pointers into the strings, which must therefore outlive the spawn; both end
  // with a null pointer.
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
  // The exit status has meaning only after a normal exit, so a child killed by a signal fails
  // here.
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == kAlreadyAllocated) {
    GTEST_SKIP() << "the engine allocated during start-up, before a failing allocator could be "
                    "installed";
  }
  EXPECT_EQ(WEXITSTATUS(status), 0) << "the checks failed in the child process";
}

}  // namespace

}  // namespace constants_failure_test
