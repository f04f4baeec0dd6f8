# Sourced by scripts/run and scripts/test: installs what a fresh Debian
# machine lacks, with apt-get.
tarnwick_install_deps() {
  local want=(g++ cmake ninja-build pkg-config qt6-base-dev libsqlcipher-dev libgtest-dev libgmock-dev
              libbenchmark-dev xvfb xauth ccache libhunspell-dev hunspell-en-us "$@")
  local missing=()
  for p in "${want[@]}"; do
    # Only a package that is installed counts; one removed with its
    # configuration kept is still listed by dpkg.
    [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null)" = "installed" ] || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  if [ "$(id -u)" -ne 0 ]; then
    if ! command -v sudo >/dev/null 2>&1; then
      echo "Missing packages: ${missing[*]}. Install them as root (apt-get install -y ...) and run again." >&2
      return 1
    fi
    sudo="sudo"
  fi
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get install -y -qq "${missing[@]}" >/dev/null 2>&1 || {
    $sudo apt-get update -qq && $sudo apt-get install -y -qq "${missing[@]}"
  }
}

tarnwick_build() {
  local root="$1"
  local build="${TARNWICK_BUILD_DIR:-$root/build}"
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" >/dev/null
  cmake --build "$build" --parallel "${TARNWICK_JOBS:-$(nproc)}" "${@:2}"
}
