#!/usr/bin/env bash
# Installs what is missing, builds, starts a private PostgreSQL server and runs every test on
# SQLite and on PostgreSQL. With --sqlite-only (or TAVUN_TEST_SQLITE_ONLY=1) the PostgreSQL cases
# are left out and no server is started. Extra arguments go to ctest (for example -R data).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
args=()
for a in "$@"; do
  if [ "$a" = "--sqlite-only" ]; then export TAVUN_TEST_SQLITE_ONLY=1; else args+=("$a"); fi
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
