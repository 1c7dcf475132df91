# Throwaway servers on 127.0.0.1 for the tests; sourced by .ci/run. Each start function exports
# the variable the tests read and fails when its server did not come up.

servers_root=$(mktemp -d /tmp/castellink-servers.XXXXXX)
chmod 755 "$servers_root"

start_postgres() {
  local port=${CASTELLINK_PG_PORT:-55432} password=castellink-test
  local bin=/usr/lib/postgresql/15/bin
  [ -x "$bin/initdb" ] || bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  mkdir -p "$servers_root/pg"
  echo -n "$password" > "$servers_root/pg/pwfile"
  chown -R postgres:postgres "$servers_root/pg"
  chmod 600 "$servers_root/pg/pwfile"
  runuser -u postgres -- "$bin/initdb" -D "$servers_root/pg/data" -U postgres --pwfile="$servers_root/pg/pwfile" \
    --auth-local=trust --auth-host=scram-sha-256 -E UTF8 --locale=C.UTF-8 --no-sync >/dev/null
  runuser -u postgres -- "$bin/pg_ctl" -D "$servers_root/pg/data" -l "$servers_root/pg/server.log" -w \
    -o "-p $port -k $servers_root/pg -c listen_addresses=127.0.0.1 -c fsync=off" start >/dev/null
  PG_CTL_STOP="runuser -u postgres -- $bin/pg_ctl -D $servers_root/pg/data -m fast -w stop"
  PGPASSWORD=$password psql -h 127.0.0.1 -p $port -U postgres -d postgres -c 'select 1' >/dev/null \
    || { echo "PostgreSQL did not start"; cat "$servers_root/pg/server.log"; return 1; }
  export CASTELLINK_TEST_PG="postgresql://postgres:$password@127.0.0.1:$port"
  # Lets a test stop and start the server to lose its connection.
  export CASTELLINK_TEST_PG_CTL="runuser -u postgres -- $bin/pg_ctl -D $servers_root/pg/data"
  export CASTELLINK_TEST_PG_OPTIONS="-p $port -k $servers_root/pg -c listen_addresses=127.0.0.1 -c fsync=off"
  echo "PostgreSQL on 127.0.0.1:$port"
}

stop_servers() {
  [ -n "${PG_CTL_STOP:-}" ] && $PG_CTL_STOP >/dev/null 2>&1 || true
  rm -rf "$servers_root"
}
