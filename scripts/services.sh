#!/usr/bin/env bash
# The loopback servers the tests talk to: MariaDB, PHP's built-in web server (with php-mysql)
# and an FTP server (pyftpdlib), all on 127.0.0.1, on free ports below 32768, with their data
# under the build folder.
#
#   scripts/services.sh start                       start whatever is not running yet, print the settings
#   scripts/services.sh stop [mariadb|php|ftp ...]  stop the servers, or those named (the data stays)
#   scripts/services.sh status                      print the settings, exit 1 when a server is not running
#   scripts/services.sh try [stop]                  servers of a person's own for trying a publish of the
#                                                   demo shop (<build folder>/try): starts them, makes the
#                                                   database and prints what to type where in the window
#
# php -S hands every mail to scripts/mailcatcher.sh, which keeps it as a file of the folder's
# mail/ (MAIL_DIR): registrations and orders work as on a host with outgoing mail, and nothing
# leaves the machine.
#
# The settings are written as KEY=VALUE lines to $MX_SERVICES_DIR/services.env, which the test
# fixture reads. MX_SERVICES_DIR defaults to <build folder>/services (MX_BUILD_DIR or build).
# Safe to call again and from several test programs at once (one lock serialises them).
#
# A server is known by its pidfile and, should that be lost (the folder was deleted while the
# server ran, or deleted and made again), by its command line, which names the folder: stop
# finds those too, and start stops such a server before it starts one in its place.
set -euo pipefail
ROOT=$(cd "$(dirname "$0")/.." && pwd)
PY=/usr/bin/python3
cmd=${1:-status}
TRY=0
if [ "$cmd" = try ]; then
  # A person's own servers, apart from the tests' (a test run stops the servers it started).
  DIR=${MX_SERVICES_DIR:-$ROOT/${MX_BUILD_DIR:-build}/try}
  if [ "${2:-}" = stop ]; then cmd=stop; shift; else cmd=start; TRY=1; fi
else
  DIR=${MX_SERVICES_DIR:-$ROOT/${MX_BUILD_DIR:-build}/services}
fi

# Only start makes the folder; stop and status also work on a folder that is gone.
[ "$cmd" != start ] || mkdir -p "$DIR"
if [ -d "$DIR" ]; then DIR=$(cd "$DIR" && pwd); else case $DIR in /*) ;; *) DIR=$PWD/$DIR ;; esac; fi
ENVFILE=$DIR/services.env
DOCROOT=$DIR/www
DATADIR=$DIR/mariadb
SOCKET=$DIR/mariadb.sock
LOGDIR=$DIR/log
MAILDIR=$DIR/mail

die() { echo "services.sh: $*" >&2; exit 1; }

alive() { # pidfile
  [ -f "$1" ] && kill -0 "$(cat "$1")" 2>/dev/null
}

# A port in 20000..32767 that nothing listens on now.
free_port() {
  "$PY" - <<'EOF'
import random, socket
for _ in range(200):
    p = random.randint(20000, 32700)
    s = socket.socket()
    try:
        s.bind(("127.0.0.1", p))
    except OSError:
        continue
    finally:
        s.close()
    print(p)
    break
else:
    raise SystemExit("no free port")
EOF
}

wait_port() { # port seconds
  local n=$(( $2 * 10 ))
  while [ $n -gt 0 ]; do
    "$PY" -c "import socket,sys; s=socket.socket(); s.settimeout(0.2); sys.exit(s.connect_ex(('127.0.0.1',$1)))" \
      2>/dev/null && return 0
    sleep 0.1; n=$((n - 1))
  done
  return 1
}

get() { # key: value from the settings file
  [ -f "$ENVFILE" ] || return 0
  sed -n "s/^$1=//p" "$ENVFILE" | head -n1
}

random_secret() {
  "$PY" -c "import secrets; print(secrets.token_hex(12))"
}

write_env() {
  local tmp=$ENVFILE.tmp
  cat >"$tmp" <<EOF
MYSQL_HOST=127.0.0.1
MYSQL_PORT=$MYSQL_PORT
MYSQL_SOCKET=$SOCKET
MYSQL_USER=$MYSQL_USER
MYSQL_PASSWORD=$MYSQL_PASSWORD
HTTP_PORT=$HTTP_PORT
FTP_PORT=$FTP_PORT
FTP_USER=$FTP_USER
FTP_PASSWORD=$FTP_PASSWORD
FTP_PASSIVE_PORTS=$FTP_PASV_FROM-$FTP_PASV_TO
DOCROOT=$DOCROOT
MAIL_DIR=$MAILDIR
BO_PASSWORD=$BO_PASSWORD
EOF
  mv "$tmp" "$ENVFILE"
}

load_settings() {
  MYSQL_PORT=$(get MYSQL_PORT); HTTP_PORT=$(get HTTP_PORT); FTP_PORT=$(get FTP_PORT)
  MYSQL_USER=$(get MYSQL_USER); MYSQL_PASSWORD=$(get MYSQL_PASSWORD)
  FTP_USER=$(get FTP_USER); FTP_PASSWORD=$(get FTP_PASSWORD)
  local pasv; pasv=$(get FTP_PASSIVE_PORTS)
  FTP_PASV_FROM=${pasv%-*}; FTP_PASV_TO=${pasv#*-}
  MYSQL_USER=${MYSQL_USER:-mx}
  MYSQL_PASSWORD=${MYSQL_PASSWORD:-$(random_secret)}
  FTP_USER=${FTP_USER:-mx}
  FTP_PASSWORD=${FTP_PASSWORD:-$(random_secret)}
  BO_PASSWORD=$(get BO_PASSWORD); BO_PASSWORD=${BO_PASSWORD:-$(random_secret)}
}

start_mariadb() {
  alive "$DIR/mariadb.pid" && return 0
  stop_one mariadb  # a server of this folder whose pidfile was lost
  if [ ! -d "$DATADIR/mysql" ]; then
    rm -rf "$DATADIR"; mkdir -p "$DATADIR"
    mariadb-install-db --no-defaults --user=root --datadir="$DATADIR" --skip-test-db \
      --auth-root-authentication-method=normal >"$LOGDIR/mariadb-install.log" 2>&1 \
      || die "mariadb-install-db failed, see $LOGDIR/mariadb-install.log"
  fi
  local tries=0
  while :; do
    [ -n "$MYSQL_PORT" ] && [ $tries -eq 0 ] || MYSQL_PORT=$(free_port)
    rm -f "$SOCKET"
    setsid mariadbd --no-defaults --user=root --datadir="$DATADIR" --socket="$SOCKET" \
      --port="$MYSQL_PORT" --bind-address=127.0.0.1 --pid-file="$DIR/mariadbd.pid" \
      --log-error="$LOGDIR/mariadb.log" --skip-name-resolve \
      --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 --innodb-buffer-pool-size=256M \
      --innodb-log-file-size=256M \
      --max-allowed-packet=64M --character-set-server=utf8mb4 \
      </dev/null >>"$LOGDIR/mariadb.out" 2>&1 9>&- &
    echo $! >"$DIR/mariadb.pid"
    local n=300
    while [ $n -gt 0 ] && kill -0 "$(cat "$DIR/mariadb.pid")" 2>/dev/null && [ ! -S "$SOCKET" ]; do
      sleep 0.1; n=$((n - 1))
    done
    if [ -S "$SOCKET" ] && wait_port "$MYSQL_PORT" 10; then break; fi
    kill "$(cat "$DIR/mariadb.pid")" 2>/dev/null || true
    rm -f "$DIR/mariadb.pid"
    tries=$((tries + 1))
    [ $tries -lt 3 ] || die "MariaDB did not start, see $LOGDIR/mariadb.log"
  done
  # The test account: a password login over TCP, allowed to create and drop databases.
  mariadb --no-defaults --protocol=socket --socket="$SOCKET" -uroot <<EOF \
    || die "could not create the MariaDB test account"
CREATE USER IF NOT EXISTS '$MYSQL_USER'@'127.0.0.1' IDENTIFIED BY '$MYSQL_PASSWORD';
CREATE USER IF NOT EXISTS '$MYSQL_USER'@'localhost' IDENTIFIED BY '$MYSQL_PASSWORD';
ALTER USER '$MYSQL_USER'@'127.0.0.1' IDENTIFIED BY '$MYSQL_PASSWORD';
ALTER USER '$MYSQL_USER'@'localhost' IDENTIFIED BY '$MYSQL_PASSWORD';
GRANT ALL PRIVILEGES ON *.* TO '$MYSQL_USER'@'127.0.0.1';
GRANT ALL PRIVILEGES ON *.* TO '$MYSQL_USER'@'localhost';
FLUSH PRIVILEGES;
EOF
}

start_http() {
  # (a server started before the servers had a mail catcher is replaced)
  if alive "$DIR/php.pid" && tr '\0' '\n' 2>/dev/null <"/proc/$(cat "$DIR/php.pid")/cmdline" | grep -q '^sendmail_path='; then
    return 0
  fi
  stop_one php  # a server of this folder whose pidfile was lost
  case $ROOT$MAILDIR in *[\'\"]*) die "the mail catcher needs folder names without quotes: $ROOT, $MAILDIR" ;; esac
  local tries=0
  while :; do
    [ -n "$HTTP_PORT" ] && [ $tries -eq 0 ] || HTTP_PORT=$(free_port)
    # Pages are served as windows-1252; the requests and errors go to the log. Several workers
    # answer at once, as a real server does (concurrent loads, bursts); the router refuses the
    # ".ht" names as Apache's stock configuration does (scripts/phprouter.php). The mails go to
    # the mail catcher.
    PHP_CLI_SERVER_WORKERS=4 setsid php -d default_charset=windows-1252 -d display_errors=stderr \
      -d "sendmail_path='$ROOT/scripts/mailcatcher.sh' '$MAILDIR'" \
      -S "127.0.0.1:$HTTP_PORT" -t "$DOCROOT" "$ROOT/scripts/phprouter.php" </dev/null >>"$LOGDIR/php.log" 2>&1 9>&- &
    echo $! >"$DIR/php.pid"
    if wait_port "$HTTP_PORT" 10 && alive "$DIR/php.pid"; then break; fi
    kill "$(cat "$DIR/php.pid")" 2>/dev/null || true
    rm -f "$DIR/php.pid"
    tries=$((tries + 1))
    [ $tries -lt 3 ] || die "php -S did not start, see $LOGDIR/php.log"
  done
}

start_ftp() {
  alive "$DIR/ftp.pid" && return 0
  stop_one ftp  # a server of this folder whose pidfile was lost
  local tries=0
  while :; do
    if [ -z "$FTP_PORT" ] || [ $tries -gt 0 ]; then
      FTP_PORT=$(free_port)
      FTP_PASV_FROM=$(free_port); FTP_PASV_TO=$((FTP_PASV_FROM + 40))
    fi
    setsid "$PY" "$ROOT/scripts/ftpd.py" --port "$FTP_PORT" --user "$FTP_USER" \
      --password "$FTP_PASSWORD" --root "$DOCROOT" --passive "$FTP_PASV_FROM-$FTP_PASV_TO" \
      </dev/null >>"$LOGDIR/ftp.log" 2>&1 9>&- &
    echo $! >"$DIR/ftp.pid"
    if wait_port "$FTP_PORT" 10 && alive "$DIR/ftp.pid"; then break; fi
    kill "$(cat "$DIR/ftp.pid")" 2>/dev/null || true
    rm -f "$DIR/ftp.pid"
    tries=$((tries + 1))
    [ $tries -lt 3 ] || die "the FTP server did not start, see $LOGDIR/ftp.log"
  done
}

# The pids of this user's servers of one kind (mariadb, php, ftp) that serve this folder, found
# by the command lines this script starts them with.
folder_pids() {
  "$PY" - "$1" "$DATADIR" "$DOCROOT" <<'EOF'
import os, sys
kind, datadir, docroot = sys.argv[1:4]
for pid in os.listdir("/proc"):
    if not pid.isdigit() or int(pid) == os.getpid():
        continue
    try:
        if os.stat("/proc/" + pid).st_uid != os.getuid():
            continue
        with open("/proc/%s/cmdline" % pid, "rb") as f:
            args = f.read().decode("utf-8", "surrogateescape").split("\0")[:-1]
    except OSError:
        continue
    if not args:
        continue
    after = lambda flag: [args[i + 1] for i in range(len(args) - 1) if args[i] == flag]
    prog = os.path.basename(args[0])
    if kind == "mariadb":
        hit = prog == "mariadbd" and "--datadir=" + datadir in args
    elif kind == "php":
        hit = prog == "php" and "display_errors=stderr" in args and "-S" in args and docroot in after("-t")
    else:
        hit = len(args) > 1 and os.path.basename(args[1]) == "ftpd.py" and docroot in after("--root")
    if hit:
        print(pid)
EOF
}

stop_one() { # mariadb|php|ftp: the server of its pidfile and any other of this folder
  local pidfile=$DIR/$1.pid pids
  pids=$(folder_pids "$1")
  ! alive "$pidfile" || pids="$(cat "$pidfile") $pids"
  if [ -n "${pids//[[:space:]]/}" ]; then
    # shellcheck disable=SC2086
    kill $pids 2>/dev/null || true
    local n=100 pid left
    while :; do
      left=""
      for pid in $pids; do ! kill -0 "$pid" 2>/dev/null || left="$left $pid"; done
      [ -n "$left" ] && [ $n -gt 0 ] || break
      sleep 0.1; n=$((n - 1))
    done
    # shellcheck disable=SC2086
    [ -z "$left" ] || kill -9 $left 2>/dev/null || true
  fi
  rm -f "$pidfile"
}

status() {
  local ok=0
  for s in mariadb php ftp; do
    if alive "$DIR/$s.pid"; then echo "$s: running (pid $(cat "$DIR/$s.pid"))"
    else echo "$s: stopped"; ok=1; fi
  done
  [ -f "$ENVFILE" ] && cat "$ENVFILE"
  return $ok
}

# The demo shop's publish on a person's own servers: the database the values below name and the
# two folders, then what to type where in the window. Nothing in the shop itself changes.
TRY_DB=mx_negozio
TRY_SHOP=negozio
TRY_BACKOFFICE=backoffice
try_publish() {
  mariadb --no-defaults --protocol=socket --socket="$SOCKET" -uroot \
    -e "CREATE DATABASE IF NOT EXISTS $TRY_DB" || die "could not create the database $TRY_DB"
  mkdir -p "$DOCROOT/$TRY_SHOP" "$DOCROOT/$TRY_BACKOFFICE"
  cat <<EOF
I server di prova sono avviati (dati in $DIR).
Nella finestra di Mercatix, scheda "Internet", scrivere:

  Parametri FTP
    Nome Host o indirizzo IP:   127.0.0.1
    Username:                   $FTP_USER
    Password:                   $FTP_PASSWORD
    Cartella del negozio:       $TRY_SHOP
    Cartella del BackOffice:    $TRY_BACKOFFICE
    "Impostazioni avanzate..." > Porta FTP:   $FTP_PORT   (poi OK)
  Database
    Host del database:          127.0.0.1:$MYSQL_PORT
    Username del database:      $MYSQL_USER
    Password del database:      $MYSQL_PASSWORD
    Nome del database:          $TRY_DB
  BackOffice
    Username del BackOffice:    admin
    Password del BackOffice:    $BO_PASSWORD
  Indirizzi Internet (URL)
    URL del sito:               http://127.0.0.1:$HTTP_PORT
    Cartella del negozio:       $TRY_SHOP
    Cartella del BackOffice:    $TRY_BACKOFFICE

Poi, dal menu File, "Aggiorna il sito..." e, a pubblicazione finita, il negozio si apre a
  http://127.0.0.1:$HTTP_PORT/$TRY_SHOP/index.php
Le e-mail del negozio (registrazioni dei clienti, ordini) non escono dal computer: ognuna
diventa un file (.eml) nella cartella
  $MAILDIR
dove si trova anche il collegamento che completa la registrazione di un nuovo cliente.
I server restano avviati; per fermarli: scripts/services.sh try stop
EOF
}

if [ -d "$DIR" ]; then
  exec 9>"$DIR/lock"
  flock 9
fi
case "$cmd" in
  start)
    for tool in mariadbd mariadb-install-db mariadb php "$PY"; do
      command -v "$tool" >/dev/null || die "$tool is not installed (run scripts/deps.sh)"
    done
    # (the module list is read whole first: grep -q closing the pipe early would fail php)
    modules=$(php -m 2>/dev/null || true)
    grep -qix mysqli <<<"$modules" || die "php-mysql is not installed (run scripts/deps.sh)"
    "$PY" -c "import pyftpdlib" 2>/dev/null || die "python3-pyftpdlib is not installed (run scripts/deps.sh)"
    mkdir -p "$DOCROOT" "$LOGDIR" "$MAILDIR"
    load_settings
    start_mariadb
    start_http
    start_ftp
    write_env
    if [ "$TRY" = 1 ]; then try_publish; else status; fi
    ;;
  stop)
    shift
    [ $# -gt 0 ] || set -- ftp php mariadb
    for s in "$@"; do
      case $s in mariadb|php|ftp) stop_one "$s" ;; *) die "no server named $s" ;; esac
    done
    echo "stopped: $*"
    ;;
  status)
    status
    ;;
  *)
    die "usage: services.sh start|stop|status|try [stop]"
    ;;
esac
