#!/usr/bin/env bash
# Starts or stops a private PostgreSQL 15 server for the tests, and beside it a second one made
# with the C locale.
#   pg-server.sh start DIR   prints the environment the tests read (eval it)
#   pg-server.sh stop DIR
# The server runs as a non-root OS user (it refuses root), listens on 127.0.0.1 and on a Unix
# socket in DIR, and has two logins: tavun_test with a password (over TCP) and the calling OS
# account itself, which logs in through the socket without one.
set -euo pipefail
action=$1
dir=$2
bin=/usr/lib/postgresql/15/bin
me=$(id -un)
if [ "$(id -u)" -eq 0 ]; then server_user=postgres; else server_user=$me; fi

as_server() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u "$server_user" -- "$@"; else "$@"; fi
}

# Makes a cluster in DIR/NAME with the given locale and starts it on the first free port from
# FIRST; prints the port.
start_cluster() {
  local name=$1 locale=$2 first=$3 port
  as_server "$bin/initdb" -D "$dir/$name" -U "$server_user" --auth-local=peer --auth-host=scram-sha-256 \
    --encoding=UTF8 --locale="$locale" >"$dir/$name-initdb.log" 2>&1
  for port in $(seq "$first" $((first + 30))); do
    if as_server "$bin/pg_ctl" -D "$dir/$name" -l "$dir/$name.log" -w -t 30 \
         -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      echo "$port"; return 0
    fi
  done
  echo "PostgreSQL не запустился; см. $dir/$name.log" >&2
  return 1
}

add_logins() {
  local port=$1
  psql_admin() { as_server psql -h "$dir" -p "$port" -U "$server_user" -d postgres -v ON_ERROR_STOP=1 -q "$@"; }
  psql_admin -c "CREATE ROLE tavun_test LOGIN SUPERUSER PASSWORD 'tavun_test'"
  if [ "$me" != "$server_user" ]; then psql_admin -c "CREATE ROLE \"$me\" LOGIN SUPERUSER"; fi
}

case "$action" in
start)
  mkdir -p "$dir"
  chown "$server_user" "$dir" 2>/dev/null || true
  # The main server, and a second one made with the C locale, whose own case rules know Latin
  # letters only (a database must not depend on them).
  # Both are made at once, on ports of their own.
  start_cluster cdata C 55500 >"$dir/cdata.port" &
  c_pid=$!
  started=$(start_cluster data C.UTF-8 55432)
  wait "$c_pid"
  c_started=$(cat "$dir/cdata.port")
  add_logins "$started"
  add_logins "$c_started"
  echo "export TAVUN_TEST_PG_HOST=127.0.0.1 TAVUN_TEST_PG_PORT=$started TAVUN_TEST_PG_USER=tavun_test"
  echo "export TAVUN_TEST_PG_PASSWORD=tavun_test TAVUN_TEST_PG_SOCKET=$dir TAVUN_TEST_PG_OSUSER=$me"
  echo "export TAVUN_TEST_PG_C_LOCALE_PORT=$c_started"
  ;;
stop)
  for cluster in data cdata; do
    [ -d "$dir/$cluster" ] && as_server "$bin/pg_ctl" -D "$dir/$cluster" -m immediate stop >/dev/null 2>&1 || true
  done
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
