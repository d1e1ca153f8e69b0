#!/usr/bin/env bash
# Configures (once) and builds the whole project into build/.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build="${TAVUN_BUILD_DIR:-$root/build}"
if [ ! -f "$build/build.ninja" ]; then
  # shellcheck disable=SC2086  # TAVUN_CMAKE_ARGS holds several options
  # Each layer of src/ compiles in batches of files: a fresh build on a small machine takes a
  # fraction of the time.
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTAVUN_UNITY_BUILD=ON \
    ${TAVUN_CMAKE_ARGS:-} >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)"
