#!/bin/bash
# The object store of the cloud tests: a one-replica store (proxy, account,
# container and object servers, tempauth keeping its tokens in a private
# memcached, bulk delete and server-side copy) on 127.0.0.1, and in front of
# it the identity shim (identity_shim.py, https with a test CA) that answers
# the v2.0 token call with a real tempauth token.
#
#   object_store.sh start DIR   starts everything; DIR is emptied first
#   object_store.sh stop DIR    stops what DIR/run names (SIGTERM, then SIGKILL)
#
# When started it writes DIR/env, lines NAME=value that the tests read:
#   SWIFT_URL           the store's proxy (http://127.0.0.1:PORT)
#   SWIFT_STORAGE_URL   the test account's storage URL
#   SWIFT_USER, SWIFT_KEY   the tempauth credentials behind the shim
#   IDENTITY_HOST       127.0.0.1:PORT of the shim (https)
#   IDENTITY_USER, IDENTITY_KEY   the account name and API key the shim accepts
#   IDENTITY_CA         the shim's test CA (PEM)
# Start-up takes 15-20 s on a loaded machine (Python imports), so ctest runs
# it once per test run as a fixture.
set -euo pipefail
cmd=${1:?start|stop}; dir=${2:?dir}
PY=/usr/bin/python3               # swift lives in Debian's interpreter only
export EVENTLET_NO_GREENDNS=yes   # about 1 s less import per process; only IPs are used
here=$(cd "$(dirname "$0")" && pwd)

stop() {
  local d=$1 rc=0
  for f in "$d"/run/*.pid; do
    [ -e "$f" ] || continue
    kill "$(cat "$f")" 2>/dev/null || true
  done
  for _ in $(seq 50); do
    local alive=0
    for f in "$d"/run/*.pid; do [ -e "$f" ] && kill -0 "$(cat "$f")" 2>/dev/null && alive=1; done
    [ $alive = 0 ] && break; sleep 0.1
  done
  for f in "$d"/run/*.pid; do
    [ -e "$f" ] || continue
    kill -9 "$(cat "$f")" 2>/dev/null && rc=1
    rm -f "$f"
  done
  return $rc
}

if [ "$cmd" = stop ]; then
  [ -d "$dir/run" ] || exit 0
  stop "$dir"; exit $?
fi
[ "$cmd" = start ] || { echo "usage: $0 start|stop DIR" >&2; exit 2; }

# A run that was cut short may have left servers behind.
[ -d "$dir/run" ] && stop "$dir" || true
rm -rf "$dir"
mkdir -p "$dir"/{etc,run,log,srv/node/d1,shim}
dir=$(cd "$dir" && pwd)
me=$(id -un)

# Free loopback ports: proxy, account, container, object, memcached, shim
# (https), the short-token proxy, and the UDP port where the proxy sends its access log to the shim.
read -r P_PROXY P_ACC P_CON P_OBJ P_MC P_SHIM P_SHORT P_LOG < <($PY - <<'PYEOF'
import socket
ss = [socket.socket() for _ in range(7)]
for s in ss: s.bind(('127.0.0.1', 0))
u = socket.socket(socket.AF_INET, socket.SOCK_DGRAM); u.bind(('127.0.0.1', 0))
print(*[s.getsockname()[1] for s in ss], u.getsockname()[1])
PYEOF
)

# The object server keeps metadata in user xattrs.
$PY -c "import os,sys; p=sys.argv[1]+'/.xt'; open(p,'w').close(); os.setxattr(p,'user.t',b'1'); os.remove(p)" "$dir/srv/node/d1" \
  || { echo "filesystem under $dir has no user xattrs" >&2; exit 3; }

common="[DEFAULT]
bind_ip = 127.0.0.1
user = $me
swift_dir = $dir/etc
devices = $dir/srv/node
mount_check = false
workers = 0
log_level = WARNING
log_address = $dir/run/nolog"

for s in account container object; do
  case $s in account) p=$P_ACC;; container) p=$P_CON;; object) p=$P_OBJ;; esac
  cat > "$dir/etc/$s-server.conf" <<CONF
$common
bind_port = $p
[pipeline:main]
pipeline = $s-server
[app:$s-server]
use = egg:swift#$s
CONF
done

# The first proxy-logging logs what clients sent (to the shim's UDP port);
# tempauth's lifetime is long, a test asks the shim for a short one.
cat > "$dir/etc/proxy-server.conf" <<CONF
$common
bind_port = $P_PROXY
[pipeline:main]
pipeline = catch_errors gatekeeper healthcheck proxy-logging cache listing_formats bulk tempauth copy dlo slo proxy-logging proxy-server
[app:proxy-server]
use = egg:swift#proxy
account_autocreate = true
allow_account_management = true
[filter:tempauth]
use = egg:swift#tempauth
user_test_tester = testing .admin
user_test_short = shortlived .admin
user_admin_admin = admin .admin .reseller_admin
token_life = 86400
[filter:cache]
use = egg:swift#memcache
memcache_servers = 127.0.0.1:$P_MC
[filter:bulk]
use = egg:swift#bulk
[filter:copy]
use = egg:swift#copy
[filter:slo]
use = egg:swift#slo
[filter:dlo]
use = egg:swift#dlo
[filter:healthcheck]
use = egg:swift#healthcheck
[filter:catch_errors]
use = egg:swift#catch_errors
[filter:gatekeeper]
use = egg:swift#gatekeeper
[filter:listing_formats]
use = egg:swift#listing_formats
[filter:proxy-logging]
use = egg:swift#proxy_logging
access_log_udp_host = 127.0.0.1
access_log_udp_port = $P_LOG
access_log_level = INFO
CONF
# A second proxy in front of the same servers and token cache, whose tokens
# live 2 s: the shim hands out one of its tokens when a test asks for an
# expiring token, and the store itself then refuses it.
sed -e "s/^bind_port = $P_PROXY\$/bind_port = $P_SHORT/" -e 's/^token_life = 86400$/token_life = 2/' \
    -e '/^access_log_udp/d' "$dir/etc/proxy-server.conf" > "$dir/etc/short-proxy-server.conf"

# One-device rings, built in one Python process (each ring-builder call
# would cost seconds of imports).
$PY - "$dir/etc" $P_ACC $P_CON $P_OBJ <<'PYEOF'
import sys
from swift.common.ring import RingBuilder
d = sys.argv[1]
for name, port in zip(('account', 'container', 'object'), sys.argv[2:5]):
    b = RingBuilder(6, 1, 1)
    b.add_dev({'id': 0, 'region': 1, 'zone': 1, 'ip': '127.0.0.1', 'port': int(port),
               'device': 'd1', 'weight': 1})
    b.rebalance()
    b.get_ring().save('%s/%s.ring.gz' % (d, name))
    b.save('%s/%s.builder' % (d, name))
PYEOF

mc_user=(); [ "$(id -u)" = 0 ] && mc_user=(-u root)
memcached -l 127.0.0.1 -p "$P_MC" -U 0 -m 16 "${mc_user[@]}" >"$dir/log/memcached.log" 2>&1 &
echo $! > "$dir/run/memcached.pid"

for s in account container object proxy; do
  $PY /usr/bin/swift-$s-server "$dir/etc/$s-server.conf" >"$dir/log/$s.log" 2>&1 &
  echo $! > "$dir/run/$s.pid"
done
$PY /usr/bin/swift-proxy-server "$dir/etc/short-proxy-server.conf" >"$dir/log/short-proxy.log" 2>&1 &
echo $! > "$dir/run/short-proxy.pid"

url=http://127.0.0.1:$P_PROXY
setsid $PY "$here/identity_shim.py" --dir "$dir/shim" --port "$P_SHIM" --log-port "$P_LOG" \
  --store "$url" --user test:tester --key testing \
  --short-store "http://127.0.0.1:$P_SHORT" --short-user test:short --short-key shortlived </dev/null >"$dir/log/shim.log" 2>&1 &
echo $! > "$dir/run/shim.pid"

# A token alone does not say the account and container servers answer: the
# first container a test makes would then fail. The store is ready when a
# probe container can be made and removed again.
takes_a_container() {
  local token
  token=$(curl -fsS -m 2 -D - -o /dev/null -H 'X-Auth-User: test:tester' -H 'X-Auth-Key: testing' \
    "$url/auth/v1.0" 2>/dev/null | tr -d '\r' | sed -n 's/^[Xx]-[Aa]uth-[Tt]oken: //p')
  [ -n "$token" ] || return 1
  local made
  made=$(curl -sS -m 5 -o /dev/null -w '%{http_code}' -X PUT -H "X-Auth-Token: $token" \
    "$url/v1/AUTH_test/ready-probe" 2>/dev/null)
  [ "$made" = 201 ] || [ "$made" = 202 ] || return 1
  curl -sS -m 5 -o /dev/null -X DELETE -H "X-Auth-Token: $token" "$url/v1/AUTH_test/ready-probe" 2>/dev/null
  return 0
}

# Bounded wait (60 s) for a tempauth token, a container the store takes and
# the shim's ready file.
for _ in $(seq 600); do
  if [ -e "$dir/shim/ready" ] && curl -fsS -m 2 -o /dev/null -H 'X-Auth-User: test:tester' -H 'X-Auth-Key: testing' "$url/auth/v1.0" 2>/dev/null \
     && curl -fsS -m 2 -o /dev/null -H 'X-Auth-User: test:short' -H 'X-Auth-Key: shortlived' "http://127.0.0.1:$P_SHORT/auth/v1.0" 2>/dev/null \
     && takes_a_container; then
    cat > "$dir/env" <<ENVEOF
SWIFT_URL=$url
SWIFT_STORAGE_URL=$url/v1/AUTH_test
SWIFT_USER=test:tester
SWIFT_KEY=testing
IDENTITY_HOST=127.0.0.1:$P_SHIM
IDENTITY_USER=$(cat "$dir/shim/user")
IDENTITY_KEY=$(cat "$dir/shim/apikey")
IDENTITY_CA=$dir/shim/ca.pem
ENVEOF
    echo "object store at $url, identity at https://127.0.0.1:$P_SHIM"; exit 0
  fi
  for f in "$dir"/run/*.pid; do
    kill -0 "$(cat "$f")" 2>/dev/null || { echo "$(basename "$f" .pid) died; see $dir/log" >&2; stop "$dir"; exit 5; }
  done
  sleep 0.1
done
echo "timeout waiting for $url; see $dir/log" >&2; stop "$dir"; exit 6
