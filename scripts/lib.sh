# Shared by the scripts: the packages the build needs and where the server is.
# shellcheck shell=bash

STGEOM_PACKAGES=(postgresql postgresql-server-dev-all libexpat1-dev libtirpc-dev
  libgtest-dev libgmock-dev libbenchmark-dev cmake g++ make pkg-config ccache
  clang libclang-rt-14-dev proj-data)

# Installs whatever of the packages is missing (the machine may be new).
stgeom_install_deps() {
  local missing=()
  for p in "${STGEOM_PACKAGES[@]}"; do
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

stgeom_jobs() { nproc 2>/dev/null || echo 2; }

# Configures and builds one build tree: stgeom_build DIR [cmake options].
stgeom_build() {
  local dir=$1; shift
  cmake -S "$STGEOM_ROOT" -B "$dir" -DPG_CONFIG="$(stgeom_pg_config)" "$@" >/dev/null
  cmake --build "$dir" -j "$(stgeom_jobs)"
}

# Runs a command as the postgres user (initdb refuses root).
stgeom_as_postgres() {
  if [ "$(id -u)" = 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
