#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server and runs every test on
# SQLite and on PostgreSQL. With --sqlite-only (or TAVUN_TEST_SQLITE_ONLY=1) the PostgreSQL cases
# are left out and no server is started. With --sanitize everything is built in build-sanitize/
# with AddressSanitizer and UBSan and any report fails its test. Extra arguments go to ctest (for
# example -R data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
for a in "$@"; do
  case "$a" in
    --sqlite-only) export TAVUN_TEST_SQLITE_ONLY=1 ;;
    --sanitize)
      export TAVUN_BUILD_DIR="$root/build-sanitize"
      export TAVUN_CMAKE_ARGS="-DTAVUN_SANITIZE=ON -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON"
      export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=1"
      export LSAN_OPTIONS="suppressions=$root/scripts/sanitize-leaks.supp:print_suppressions=0"
      export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
      ;;
    *) args+=("$a") ;;
  esac
done

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

if [ "${TAVUN_TEST_SQLITE_ONLY:-0}" != "1" ]; then
  pgdir=$(mktemp -d /tmp/tavun-pg.XXXXXX)
  trap '"$root/scripts/pg-server.sh" stop "$pgdir"' EXIT
  eval "$("$root/scripts/pg-server.sh" start "$pgdir")"
fi

export QT_QPA_PLATFORM=offscreen
cd "${TAVUN_BUILD_DIR:-$root/build}"
ctest --output-on-failure --parallel "$(nproc)" --timeout 900 "${args[@]}"
