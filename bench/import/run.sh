#!/usr/bin/env bash
# The register import's figures: for 100,000 and 1,000,000 generated rows, the import on SQLite
# beside the sqlite3 shell's .import of the same rows as CSV (same table, indexes, swap and
# journal), and on PostgreSQL beside psql's \copy (a private server started here), each ratio
# with its goal.
#   [RUNS=N] [ROWS="100000 1000000"] bench/import/run.sh [BUILD_DIR]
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

# The median of the numbers given.
median() {
  printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2}'
}

cols="id, series, number, family, name, father, date, sex, status, office, indexpost, address, citystreet, house, ind_house, room, ind_room, telephone, nsdoc, sdoc, ndoc, cod_smo, pers_num, foms_id, pens, deleted, nreestr, fio, id_street"
runs=${RUNS:-1}
for rows in ${ROWS:-100000 1000000}; do
  dir=$work/$rows
  echo "== $rows rows, median of $runs run(s) each, the import and the client in turns"
  "$bench" generate "$rows" "$dir"
  ls -l "$dir/register.dbf" | awk '{print "  file", $5, "bytes"}'
  "$bench" sqlite-script >"$dir/shell.sql"
  sq=() sh=() pg=() cp=()
  for ((run = 1; run <= runs; run++)); do
    rm -f "$dir"/import.db* "$dir"/shell.db*
    "$bench" make-sqlite "$dir/import.db"
    out=$("$bench" import-sqlite "$dir/register.dbf" "$dir/import.db")
    echo "$out"
    sq+=("$(sed -n 's/.* rows in \([0-9.]*\) s.*/\1/p' <<<"$out")")
    "$bench" make-sqlite "$dir/shell.db"
    sh+=("$(cd "$dir" && seconds sqlite3 -bail shell.db ".read shell.sql")")

    "$bench" make-postgres "import_${rows}_$run"
    out=$("$bench" import-postgres "$dir/register.dbf" "import_${rows}_$run")
    echo "$out"
    pg+=("$(sed -n 's/.* rows in \([0-9.]*\) s.*/\1/p' <<<"$out")")
    "$bench" make-postgres "copy_${rows}_$run"
    cp+=("$(seconds psql -d "copy_${rows}_$run" -v ON_ERROR_STOP=1 -q \
        -c "BEGIN" -c "SELECT reestr_stage_open()" \
        -c "\\copy reestr_load ($cols) FROM '$dir/register.csv' CSV" \
        -c "SELECT reestr_stage_swap()" -c "COMMIT")")
    psql -d postgres -q -c "DROP DATABASE \"import_${rows}_$run\"" -c "DROP DATABASE \"copy_${rows}_$run\""
  done
  "$bench" compare sqlite "$rows" "$(median "${sq[@]}")" "$(median "${sh[@]}")"
  "$bench" compare postgres "$rows" "$(median "${pg[@]}")" "$(median "${cp[@]}")"
  rm -rf "$dir"
done
