# Shared by the scripts: the packages the build needs and where the server is.
# shellcheck shell=bash

STGEOM_PACKAGES=(postgresql postgresql-server-dev-all libexpat1-dev libtirpc-dev
  libgtest-dev libgmock-dev libbenchmark-dev cmake g++ make pkg-config ccache
  clang libclang-rt-14-dev lld ninja-build proj-data python3)

# The open peers the tests compare against (never linked into the module): PostGIS for the
# server's major version, and PROJ's library and tools.
stgeom_peer_packages() {
  local major
  major=$("$(stgeom_pg_config)" --version 2>/dev/null | sed -E 's/^PostgreSQL ([0-9]+).*/\1/')
  echo "postgresql-${major:-15}-postgis-3 libproj-dev proj-bin"
}

# Installs whatever of the packages is missing (the machine may be new).
stgeom_install_deps() {
  stgeom_install_packages "${STGEOM_PACKAGES[@]}"
  # shellcheck disable=SC2046
  stgeom_install_packages $(stgeom_peer_packages)
}

# stgeom_install_packages NAME...: installs those of the packages that are missing.
stgeom_install_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep 'install ok installed' >/dev/null || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "== installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# The pg_config of the newest installed server (Debian's /usr/bin/pg_config
# is a wrapper; ask the versioned one).
stgeom_pg_config() {
  if [ -n "${PG_CONFIG:-}" ]; then echo "$PG_CONFIG"; return; fi
  ls -d /usr/lib/postgresql/*/bin/pg_config 2>/dev/null | sort -V | tail -1
}

# Parallel jobs of builds and test runs: STGEOM_JOBS, else every core.
stgeom_jobs() {
  if [ -n "${STGEOM_JOBS:-}" ]; then echo "$STGEOM_JOBS"; return; fi
  nproc 2>/dev/null || echo 2
}

# The compiler cache: one store per user, shared by every checkout (paths below the checkout are
# hashed relative to it), compressed.
stgeom_ccache_setup() {
  export CCACHE_DIR=${CCACHE_DIR:-$HOME/.cache/stgeom-ccache}
  export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$STGEOM_ROOT}
  export CCACHE_NOHASHDIR=${CCACHE_NOHASHDIR:-1}
  export CCACHE_COMPRESS=${CCACHE_COMPRESS:-1}
  # The test programs use a precompiled header; these let ccache cache what is compiled with it.
  export CCACHE_SLOPPINESS=${CCACHE_SLOPPINESS:-pch_defines,time_macros,include_file_mtime,include_file_ctime}
  ccache --max-size=5G >/dev/null 2>&1 || true
}

# The allocator settings of the builds' processes. In a virtual machine a compiler spends much of
# its time on page faults and TLB misses of its heap: glibc's heap on transparent huge pages
# (where the kernel gives them on request) and grown in large steps takes about a third off
# clang's compile time and a quarter off its system time; gcc keeps most of its memory in its own
# pages and gains little. Kernels without huge pages ignore it. Only the builds get it: the tests
# run with the allocator as users have it.
stgeom_build_tunables() {
  echo "${GLIBC_TUNABLES:+$GLIBC_TUNABLES:}glibc.malloc.hugetlb=1:glibc.malloc.top_pad=67108864"
}

# The cmake options of every tree: a new tree is generated for Ninja when it is installed (it keeps
# both cores busy where make waits for a target's dependencies; a tree keeps the generator it
# was made with), and with STGEOM_ENGINE_UNITY=ON the engine sources are compiled in batches
# (see cmake/stgeom.cmake), which scripts/test sets for its clean builds.
# stgeom_tree_options DIR
stgeom_tree_options() {
  if [ ! -f "$1/CMakeCache.txt" ] && command -v ninja >/dev/null; then echo "-G Ninja"; fi
  if [ -n "${STGEOM_ENGINE_UNITY:-}" ]; then echo "-DSTGEOM_ENGINE_UNITY=$STGEOM_ENGINE_UNITY"; fi
}

# Configures and builds one build tree: stgeom_build DIR [cmake options].
stgeom_build() {
  local dir=$1; shift
  # shellcheck disable=SC2046
  cmake -S "$STGEOM_ROOT" -B "$dir" $(stgeom_tree_options "$dir") -DPG_CONFIG="$(stgeom_pg_config)" \
    "$@" >/dev/null
  GLIBC_TUNABLES=$(stgeom_build_tunables) cmake --build "$dir" -j "$(stgeom_jobs)"
}

# Configures and builds DIR optimised by the counts of a training run (STGEOM_PROFILE in
# CMakeLists.txt): the module is built instrumented in DIR-train, scripts/train.sql runs on a
# throwaway server with it, and DIR is built with the counts it left (kept in DIR-train/profile).
# With STGEOM_TRAIN=0, or with a compiler other than gcc, DIR is built as stgeom_build builds it.
# stgeom_build_trained DIR [cmake options]
stgeom_build_trained() {
  local dir=$1; shift
  if [ "${STGEOM_TRAIN:-1}" = 0 ] || ! "${CXX:-c++}" --version 2>/dev/null | grep -q 'Free Software'; then
    stgeom_build "$dir" -DSTGEOM_PROFILE= "$@"
    return
  fi
  local train=$dir-train bindir scratch counts rc=0
  bindir=$("$(stgeom_pg_config)" --bindir)
  # The server's processes write the counts as they exit, into a place of their own that the
  # postgres user reaches (the checkout may not be readable by others); the same place for the
  # same tree, so that the compiler cache keeps the instrumented objects.
  counts=/tmp/stgeom-counts-$(id -u)-$(printf '%s' "$train" | cksum | cut -d' ' -f1)
  rm -rf "$counts"
  mkdir -p "$counts"
  chown postgres: "$counts" 2>/dev/null || chmod 0777 "$counts"
  # Only the module: the tests' own code is not trained (their options go unused there).
  stgeom_build "$train" --no-warn-unused-cli "$@" -DSTGEOM_TESTS=OFF -DSTGEOM_PROFILE=generate \
    -DSTGEOM_PROFILE_DIR="$counts" || { rc=$?; rm -rf "$counts"; return "$rc"; }
  scratch=$(mktemp -d /tmp/stgeom-train.XXXXXX)
  stgeom_scratch_server "$train" "$scratch" "$bindir" &&
    stgeom_as_postgres "$bindir/psql" -X -q -h "$scratch/socket" -U postgres -d postgres \
      -f "$STGEOM_ROOT/scripts/train.sql" >"$scratch/train.log" 2>&1 || rc=$?
  if [ "$rc" -ne 0 ]; then
    echo "stgeom_build_trained: the training run failed:"
    tail -20 "$scratch/train.log" "$scratch/server.log" 2>/dev/null
  fi
  # A fast stop: the sessions have ended and written their counts.
  stgeom_scratch_server_stop "$scratch" "$bindir" fast
  rm -rf "$scratch" "$train/profile"
  if [ "$rc" -eq 0 ]; then cp -r "$counts" "$train/profile" || rc=1; fi
  rm -rf "$counts"
  [ "$rc" -eq 0 ] || return "$rc"
  stgeom_build "$dir" "$@" -DSTGEOM_PROFILE=use -DSTGEOM_PROFILE_DIR="$train/profile"
}

# The one clang tree with AddressSanitizer, UndefinedBehaviorSanitizer and fuzzing coverage:
# its engine objects serve both the sanitized unit tests and the libFuzzer targets. The engines
# are compiled at -O1 with line tables only, which keeps the sanitizers' reports; the test
# programs' own sources at -O0, which under the sanitizers builds in well under half the time.
# stgeom_build_sanitized [target ...]
stgeom_build_sanitized() {
  local dir=$STGEOM_ROOT/build-san targets=()
  for t in "$@"; do targets+=(--target "$t"); done
  # shellcheck disable=SC2046
  CC=clang CXX=clang++ cmake -S "$STGEOM_ROOT" -B "$dir" $(stgeom_tree_options "$dir") \
    -DSTGEOM_SANITIZE=ON -DSTGEOM_FUZZ=ON -DSTGEOM_TESTS=ON -DSTGEOM_TEST_WHOLE_PROGRAMS=ON \
    -DCMAKE_BUILD_TYPE=Debug \
    -DCMAKE_C_FLAGS_DEBUG="-O1 -g1" -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
    -DSTGEOM_TEST_COMPILE_OPTIONS="-O0" >/dev/null
  # The compiler has been seen to die under heavy load: one retry before failing.
  GLIBC_TUNABLES=$(stgeom_build_tunables) cmake --build "$dir" -j "$(stgeom_jobs)" "${targets[@]}" ||
    GLIBC_TUNABLES=$(stgeom_build_tunables) cmake --build "$dir" -j "$(stgeom_jobs)" "${targets[@]}"
}

# Runs a command as the postgres user (initdb refuses root).
stgeom_as_postgres() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}

# A throwaway server with the built extension, for the script tests: installs BUILD into
# SCRATCH/install and starts a server on SCRATCH/data listening only on the socket directory
# SCRATCH/socket. The caller made SCRATCH and stops the server with stgeom_scratch_server_stop.
# stgeom_scratch_server BUILD SCRATCH BINDIR
stgeom_scratch_server() {
  local build=$1 scratch=$2 bindir=$3
  DESTDIR="$scratch/install" cmake --install "$build" >/dev/null
  mkdir -p "$scratch/socket" "$scratch/out"
  chown -R postgres: "$scratch" 2>/dev/null || true
  chmod 0755 "$scratch"
  stgeom_as_postgres "$bindir/initdb" -D "$scratch/data" -A trust -U postgres >/dev/null
  cat >> "$scratch/data/postgresql.conf" <<CONF
listen_addresses = ''
unix_socket_directories = '$scratch/socket'
extension_destdir = '$scratch/install'
lc_messages = 'C'
CONF
  stgeom_as_postgres "$bindir/pg_ctl" -D "$scratch/data" -l "$scratch/server.log" -w start >/dev/null
}

# stgeom_scratch_server_stop SCRATCH BINDIR [MODE]: stops the server if it runs, in pg_ctl's
# MODE (default immediate).
stgeom_scratch_server_stop() {
  if [ -f "$1/data/postmaster.pid" ]; then
    stgeom_as_postgres "$2/pg_ctl" -D "$1/data" -m "${3:-immediate}" stop >/dev/null 2>&1 || true
  fi
}
