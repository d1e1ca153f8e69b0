#!/usr/bin/env bash
# Installs what is missing, builds, and starts the local edition on its embedded database.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"
exec "${TAVUN_BUILD_DIR:-$root/build}/src/Tavun" "$@"
