# Shared by the scripts: the repository root, package installation, the build.
HULM_REPO=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)

# Installs the Debian packages named in the given list files that are not installed yet.
ensure_packages() {
  local missing=() p
  for p in $(grep -hv '^\s*#' "$@" | tr -s ' \n' '\n'); do
    dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq || true
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
}

# Configures and builds the tree into the given folder (extra arguments go to cmake).
build_tree() {
  local dir=$1; shift
  cmake -S "$HULM_REPO" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir"
}

# Configures and builds the fuzz targets of tests/fuzz into the given folder: clang, libFuzzer,
# AddressSanitizer and UndefinedBehaviorSanitizer in every library.
build_fuzz_tree() {
  local dir=$1
  CC=clang CXX=clang++ cmake -S "$HULM_REPO" -B "$dir" -G Ninja -DHULM_FUZZ=ON \
    -DHULM_UNIT_TESTS_ONLY=ON -DCMAKE_BUILD_TYPE=Debug >/dev/null
  cmake --build "$dir" --target fuzz_targets
}

# Configures the tree into the given folder and builds the programs only, not the tests.
build_programs() {
  local dir=$1; shift
  cmake -S "$HULM_REPO" -B "$dir" -G Ninja "$@" >/dev/null
  cmake --build "$dir" --target programs
}
