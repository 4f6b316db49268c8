#!/usr/bin/env bash
# Sets up, builds and runs the editor or its tests. Safe to run again: it only
# installs what is missing and the build is incremental.
#   scripts/dev.sh start          build and start the editor
#   scripts/dev.sh test           build and run the whole test suite
#   scripts/dev.sh test-sanitize  the same in an ASan + UBSan build (build-sanitize/)
#   scripts/dev.sh lint           clang-format and clang-tidy over the program's own
#                                 sources (core, store, ui, app), as CI runs them
#   scripts/dev.sh fuzz [SECONDS] each libFuzzer target for SECONDS (default 60)
#                                 in a clang ASan + UBSan build (build-fuzz/)
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
command=${1:-start}

# Debian packages the build, the tests, the benchmarks and the editor need
# (dpkg-dev and file make the Debian package, which a test builds; help2man
# makes the manual pages; the package's test checks it with lintian and its
# AppStream metadata with appstream's appstreamcli; libjpeg-turbo-progs gives
# bench/run the djpeg it times the render against).
packages=(
  g++ cmake ninja-build pkg-config
  libgtest-dev libbenchmark-dev
  qt6-base-dev qt6-svg-dev qt6-translations-l10n libjpeg62-turbo-dev libpng-dev
  fonts-dejavu-core fonts-liberation fonts-droid-fallback
  libjpeg-turbo-progs
  rapidjson-dev libboost-dev
  dpkg-dev file help2man lintian appstream
)

install_missing() {
  local missing=()
  local packages=("${packages[@]}" "$@")
  for package in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# build DIR [cmake options...]; BUILD_TARGET narrows what is built.
build() {
  local dir=$1
  shift
  # CI builds strictly, and builds the benchmarks too so that they keep compiling.
  local strict=OFF bench=()
  [ "${CI:-}" = "true" ] && strict=ON && bench=(-DQUORVEL_BENCH=ON)
  cmake -S "$root" -B "$dir" -G Ninja -DQUORVEL_WERROR=$strict "${bench[@]}" "$@" >/dev/null
  cmake --build "$dir" --parallel "$(nproc)" ${BUILD_TARGET:+--target "$BUILD_TARGET"}
}

run_tests() {
  ctest --test-dir "$1" --output-on-failure --parallel "$(nproc)" --timeout 600
}

case "$command" in
  start)
    install_missing
    build "$root/build"
    exec "$root/build/app/QuorvelEditor"
    ;;
  test)
    install_missing
    build "$root/build"
    run_tests "$root/build"
    ;;
  test-sanitize)
    install_missing
    build "$root/build-sanitize" -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF -DCMAKE_BUILD_TYPE=Debug
    ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 run_tests "$root/build-sanitize"
    ;;
  lint)
    install_missing clang-format clang-tidy
    build "$root/build"
    cd "$root"
    sources=$(git ls-files 'core/*.cpp' 'core/*.h' 'store/*.cpp' 'store/*.h' 'ui/*.cpp' 'ui/*.h' 'app/*.cpp')
    echo "clang-format: $(echo "$sources" | wc -l) files"
    echo "$sources" | xargs clang-format --dry-run --Werror
    echo "clang-tidy: the .cpp files among them"
    echo "$sources" | grep '\.cpp$' | xargs -P "$(nproc)" -n 4 clang-tidy -p "$root/build" --quiet
    echo "lint: clean"
    ;;
  fuzz)
    install_missing clang libclang-rt-14-dev
    CC=clang CXX=clang++ BUILD_TARGET=fuzz-all build "$root/build-fuzz" -DQUORVEL_FUZZ=ON -DQUORVEL_SANITIZE=ON -DQUORVEL_BENCH=OFF \
      -DCMAKE_BUILD_TYPE=RelWithDebInfo
    bash "$root/fuzz/run" "$root/build-fuzz" "${2:-60}"
    ;;
  *)
    echo "usage: $0 start|test|test-sanitize|lint|fuzz [SECONDS]" >&2
    exit 2
    ;;
esac
