#!/usr/bin/env bash
# Checks the formatting, builds the library and runs the whole test suite as released (warnings
# are errors), builds it as a user would (Release, the default options: warnings are no errors),
# builds the fuzz targets with clang and runs each for a few seconds on its seeds (so they stay
# buildable), then runs the whole suite again under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
bash "$root/scripts/setup.sh"
jobs=$(nproc)

if git -C "$root" rev-parse --git-dir >/dev/null 2>&1; then
  echo "== format (clang-format, .clang-format)" >&2
  (cd "$root" && git ls-files '*.cpp' '*.h' | xargs clang-format --dry-run -Werror)
fi

echo "== release build" >&2
bash "$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQZV_WERROR=ON
ctest --test-dir "$root/build" --output-on-failure -j "$jobs"

echo "== Release build with the default options (a user's build: warnings are no errors)" >&2
bash "$root/scripts/build.sh" "$root/build-user" -DCMAKE_BUILD_TYPE=Release

echo "== fuzz targets (clang, libFuzzer)" >&2
CC=clang CXX=clang++ cmake -S "$root" -B "$root/build-fuzz" -G Ninja -DQZV_FUZZ=ON \
  -DQZV_BENCH=OFF -DQZV_WERROR=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build-fuzz" -j "$jobs" --target xlsx_reader_fuzz fuzz_jet_sql
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$root/build-fuzz/xlsx_reader_fuzz" -max_total_time=10 -max_len=65536 \
  -dict="$root/fuzz/xlsx_reader_fuzz.dict" "$corpus" "$root/fuzz/xlsx_reader_seeds" 2>&1 | tail -n 1
"$root/build-fuzz/fuzz_jet_sql" -max_total_time=5 2>&1 | tail -n 1

echo "== sanitizer build" >&2
bash "$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DQZV_WERROR=ON \
  -DQZV_SANITIZE=ON -DQZV_BENCH=OFF
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j "$jobs"
