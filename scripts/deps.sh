# Sourced by scripts/run and scripts/test: installs what a fresh Debian
# machine lacks, with apt-get.
tarnwick_install_deps() {
  local want=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlcipher-dev libgtest-dev libgmock-dev
              libbenchmark-dev xvfb xauth ccache "$@")
  local missing=()
  for p in "${want[@]}"; do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 || {
    $sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}"
  }
}

tarnwick_build() {
  local root="$1"
  local build="${TARNWICK_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$build" --parallel "$(nproc)" "${@:2}"
}
