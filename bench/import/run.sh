#!/usr/bin/env bash
# The register import's figures: for 100,000 and 1,000,000 generated rows, the import on SQLite
# beside the sqlite3 shell's .import of the same rows as CSV (same table, indexes, swap and
# journal), and on PostgreSQL beside psql's \copy (a private server started here).
#   bench/import/run.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
bench=$build/bench/bench_import
work=$(mktemp -d /tmp/tavun-bench-import.XXXXXX)
chmod 711 "$work"  # the server runs as another OS user and keeps its files below
pgdir=$work/pg
trap '"$root/scripts/pg-server.sh" stop "$pgdir"; rm -rf "$work"' EXIT

eval "$("$root/scripts/pg-server.sh" start "$pgdir")"
export PGHOST=$TAVUN_TEST_PG_HOST PGPORT=$TAVUN_TEST_PG_PORT PGUSER=$TAVUN_TEST_PG_USER
export PGPASSWORD=$TAVUN_TEST_PG_PASSWORD

# Times a reference command; one that fails stops the run rather than giving a time.
seconds() {
  local s=$(date +%s.%N)
  "$@" >/dev/null || { echo "failed: $*" >&2; return 1; }
  echo "$(date +%s.%N) - $s" | bc
}

for rows in 100000 1000000; do
  dir=$work/$rows
  echo "== $rows rows"
  "$bench" generate "$rows" "$dir"
  ls -l "$dir/register.dbf" | awk '{print "  file", $5, "bytes"}'

  "$bench" make-sqlite "$dir/import.db"
  out=$("$bench" import-sqlite "$dir/register.dbf" "$dir/import.db")
  echo "$out"
  import_s=$(sed -n 's/.* rows in \([0-9.]*\) s.*/\1/p' <<<"$out")

  "$bench" make-sqlite "$dir/shell.db"
  "$bench" sqlite-script >"$dir/shell.sql"
  t=$(cd "$dir" && seconds sqlite3 -bail shell.db ".read shell.sql")
  echo "sqlite3 shell .import: $t s"
  ratio=$(echo "$import_s / $t" | bc -l)
  verdict=$(echo "$ratio <= 3" | bc -l)
  printf 'import / shell: %.2f (goal <= 3x: %s)\n' "$ratio" "$([ "$verdict" = 1 ] && echo met || echo MISSED)"

  "$bench" make-postgres "import_$rows"
  "$bench" import-postgres "$dir/register.dbf" "import_$rows"

  "$bench" make-postgres "copy_$rows"
  cols=$(head -c 0 /dev/null; echo "id, series, number, family, name, father, date, sex, status, office, indexpost, address, citystreet, house, ind_house, room, ind_room, telephone, nsdoc, sdoc, ndoc, cod_smo, pers_num, foms_id, pens, deleted, nreestr, fio, id_street")
  t=$(seconds psql -d "copy_$rows" -v ON_ERROR_STOP=1 -q \
        -c "BEGIN" -c "SELECT reestr_stage_open()" \
        -c "\\copy reestr_load ($cols) FROM '$dir/register.csv' CSV" \
        -c "SELECT reestr_stage_swap()" -c "COMMIT")
  echo "psql \\copy: $t s"
  rm -rf "$dir"
done
