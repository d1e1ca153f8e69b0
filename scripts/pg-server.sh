#!/usr/bin/env bash
# Starts or stops a private PostgreSQL 15 server for the tests.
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

case "$action" in
start)
  mkdir -p "$dir"
  chown "$server_user" "$dir" 2>/dev/null || true
  as_server "$bin/initdb" -D "$dir/data" -U "$server_user" --auth-local=peer --auth-host=scram-sha-256 \
    --encoding=UTF8 --locale=C.UTF-8 >"$dir/initdb.log" 2>&1
  started=
  for port in $(seq 55432 55462); do
    if as_server "$bin/pg_ctl" -D "$dir/data" -l "$dir/server.log" -w -t 30 \
         -o "-p $port -k $dir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=200" \
         start >/dev/null 2>&1; then
      started=$port; break
    fi
  done
  [ -n "$started" ] || { echo "PostgreSQL не запустился; см. $dir/server.log" >&2; exit 1; }
  psql_admin() { as_server psql -h "$dir" -p "$started" -U "$server_user" -d postgres -v ON_ERROR_STOP=1 -q "$@"; }
  psql_admin -c "CREATE ROLE tavun_test LOGIN SUPERUSER PASSWORD 'tavun_test'"
  if [ "$me" != "$server_user" ]; then psql_admin -c "CREATE ROLE \"$me\" LOGIN SUPERUSER"; fi
  echo "export TAVUN_TEST_PG_HOST=127.0.0.1 TAVUN_TEST_PG_PORT=$started TAVUN_TEST_PG_USER=tavun_test"
  echo "export TAVUN_TEST_PG_PASSWORD=tavun_test TAVUN_TEST_PG_SOCKET=$dir TAVUN_TEST_PG_OSUSER=$me"
  ;;
stop)
  [ -d "$dir/data" ] && as_server "$bin/pg_ctl" -D "$dir/data" -m immediate stop >/dev/null 2>&1 || true
  rm -rf "$dir"
  ;;
*) echo "usage: $0 start|stop DIR" >&2; exit 2 ;;
esac
