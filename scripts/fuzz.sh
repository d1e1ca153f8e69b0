#!/usr/bin/env bash
# Builds the fuzz targets with clang (libFuzzer, AddressSanitizer, UBSan) in build-fuzz/ and runs
# each from its committed corpus in fuzz/corpus/TARGET for SECONDS (default 20).
#   scripts/fuzz.sh                    every target, 20 s each
#   scripts/fuzz.sh register_file 3600 one target for an hour
# New inputs that reach new code go to build-fuzz/corpus/TARGET (copy the useful ones into the
# committed corpus); a crash, hang or leak stops the run, leaves its input in
# build-fuzz/artifacts/TARGET/ and makes the script fail. Jobs: FUZZ_JOBS (default 3).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
only=${1:-}
seconds=${2:-20}
build="${TAVUN_FUZZ_BUILD_DIR:-$root/build-fuzz}"

"$root/scripts/install-deps.sh"
# clang and its libFuzzer runtime, only for these builds.
for p in clang libclang-rt-dev; do
  if [ "$(dpkg-query -W -f='${db:Status-Status}' "$p" 2>/dev/null || true)" != installed ]; then
    sudo_cmd=(); [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends \
      clang libclang-rt-dev >/dev/null
    break
  fi
done

if [ ! -f "$build/build.ninja" ]; then
  CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DTAVUN_FUZZ=ON >/dev/null
fi
targets=()
for source in "$root"/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  [ "$name" = FuzzSupport ] && continue
  [ -z "$only" ] || [ "$only" = "$name" ] || continue
  targets+=("$name")
done
[ ${#targets[@]} -gt 0 ] || { echo "no fuzz target named '$only'"; exit 2; }
cmake --build "$build" --parallel "${FUZZ_JOBS:-3}" --target "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
failed=()
for name in "${targets[@]}"; do
  work="$build/corpus/$name"
  artifacts="$build/artifacts/$name/"
  mkdir -p "$work" "$artifacts"
  echo "== $name: ${seconds} s"
  if ! "$build/fuzz/fuzz_$name" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -malloc_limit_mb=1024 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "$work" "$root/fuzz/corpus/$name" > "$build/$name.log" 2>&1; then
    failed+=("$name")
    tail -40 "$build/$name.log"
  fi
  grep -E '^stat::number_of_executed_units|^Done' "$build/$name.log" | tr '\n' ' '; echo
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "FUZZ FAILED: ${failed[*]} (inputs in $build/artifacts/)"; exit 1
fi
echo "fuzz: ${#targets[@]} targets clean"
