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

# Waits up to five seconds for something to listen on 127.0.0.1:$1.
wait_for_port() {
  local port=$1 i
  for i in $(seq 50); do
    (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && return 0
    sleep 0.1
  done
  return 1
}

port_taken() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

random_password() {
  head -c 18 /dev/urandom | base64 | tr -d '/+='
}

# OpenSSH on its own port with an ed25519 host key only and password login for a throwaway user
# whose home is the folder the tests read back. Needs root (sshd, useradd).
start_sftp() {
  local port=${CASTELLINK_SFTP_PORT:-2222} user=${CASTELLINK_SFTP_USER:-castellink-sftp}
  local dir="$servers_root/sftp" password
  password=$(random_password)
  [ "$(id -u)" -eq 0 ] || { echo "start_sftp needs root"; return 1; }
  ! port_taken "$port" || { echo "127.0.0.1:$port is taken: set CASTELLINK_SFTP_PORT"; return 1; }
  mkdir -p "$dir" /run/sshd
  chmod 755 "$dir"
  if ! id "$user" >/dev/null 2>&1; then
    useradd --no-create-home --home-dir "$dir/home" --shell /bin/sh "$user" || return 1
    SFTP_USER_CREATED=$user
  else
    usermod --home "$dir/home" "$user" || return 1
  fi
  mkdir -p "$dir/home"
  chown "$user": "$dir/home"
  echo "$user:$password" | chpasswd || return 1
  ssh-keygen -q -t ed25519 -N '' -C castellink-test -f "$dir/ssh_host_ed25519_key" || return 1
  cat > "$dir/sshd_config" <<CONFIG
Port $port
ListenAddress 127.0.0.1
HostKey $dir/ssh_host_ed25519_key
PidFile $dir/sshd.pid
AllowUsers $user
PasswordAuthentication yes
KbdInteractiveAuthentication no
PubkeyAuthentication no
AuthorizedKeysFile none
PermitRootLogin no
UsePAM no
StrictModes no
X11Forwarding no
AllowTcpForwarding no
Subsystem sftp internal-sftp
ForceCommand internal-sftp
CONFIG
  /usr/sbin/sshd -f "$dir/sshd_config" -E "$dir/sshd.log" || { echo "sshd did not start"; cat "$dir/sshd.log"; return 1; }
  local i
  for i in $(seq 50); do [ -s "$dir/sshd.pid" ] && break; sleep 0.1; done
  if ! wait_for_port "$port" || ! kill -0 "$(cat "$dir/sshd.pid" 2>/dev/null)" 2>/dev/null; then
    echo "sshd does not answer on 127.0.0.1:$port"; cat "$dir/sshd.log"; return 1
  fi
  SSHD_PID_FILE="$dir/sshd.pid"
  # root: the folder the login lands in; hostkey: the server's public key.
  export CASTELLINK_TEST_SFTP="sftp://$user:$password@127.0.0.1:$port/?root=$dir/home&hostkey=$dir/ssh_host_ed25519_key.pub"
  echo "SFTP (OpenSSH) on 127.0.0.1:$port"
}

# pyftpdlib with one user and a folder; passive ports from a small range.
start_ftp() {
  local port=${CASTELLINK_FTP_PORT:-2121} passive=${CASTELLINK_FTP_PASSIVE_PORTS:-30000-30100}
  local user=castellink dir="$servers_root/ftp" password
  password=$(random_password)
  ! port_taken "$port" || { echo "127.0.0.1:$port is taken: set CASTELLINK_FTP_PORT"; return 1; }
  mkdir -p "$dir/root"
  /usr/bin/python3 -m pyftpdlib -i 127.0.0.1 -p "$port" -u "$user" -P "$password" -d "$dir/root" -w -r "$passive" \
    >"$dir/ftp.log" 2>&1 &
  FTP_PID=$!
  local i
  for i in $(seq 50); do [ -s "$dir/sshd.pid" ] && break; sleep 0.1; done
  if ! wait_for_port "$port" || ! kill -0 "$FTP_PID" 2>/dev/null; then
    echo "pyftpdlib does not answer on 127.0.0.1:$port"; cat "$dir/ftp.log"; return 1
  fi
  export CASTELLINK_TEST_FTP="ftp://$user:$password@127.0.0.1:$port/?root=$dir/root"
  echo "FTP (pyftpdlib) on 127.0.0.1:$port"
}

stop_servers() {
  [ -n "${PG_CTL_STOP:-}" ] && $PG_CTL_STOP >/dev/null 2>&1 || true
  [ -n "${SSHD_PID_FILE:-}" ] && [ -f "$SSHD_PID_FILE" ] && kill "$(cat "$SSHD_PID_FILE")" 2>/dev/null || true
  [ -n "${FTP_PID:-}" ] && kill "$FTP_PID" 2>/dev/null || true
  [ -n "${SFTP_USER_CREATED:-}" ] && userdel "$SFTP_USER_CREATED" 2>/dev/null || true
  rm -rf "$servers_root"
}
