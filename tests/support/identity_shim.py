#!/usr/bin/env python3
"""The identity service of the cloud tests, in front of a real object store.

No open server answers the v2.0 API-key token call that the client makes,
so this shim answers it: it takes a real token from the store's tempauth and
returns it with a catalog whose "cloudFiles" endpoint is the store's real
storage URL. It also serves what no open store has: the CDN listing of a
container, and (on request) one object with a wrong ETag.

It listens with https on 127.0.0.1 (a certificate of a test CA made with
openssl in --dir, CA in DIR/ca.pem), writes DIR/user and DIR/apikey (the
account name and the random API key it accepts) and then DIR/ready. It runs
until it is stopped (SIGTERM).

  POST /v2.0/tokens                 {"auth": {"RAX-KSKEY:apiKeyCredentials":
                                    {"username", "apiKey"}}} -> 200 catalog, or
                                    401 for other credentials
  GET  /cdn/v1/<account>/<c>        [{"name": c, "cdn_uri": <public URL of c>}]
                                    when c is readable by anyone, else []
  *    /v1/<account>/...            the store, relayed (used when the catalog
                                    names the shim as storage, see below)

Control (never logged):
  POST /_control/reset              empty log and config
  POST /_control/config {...}       "omit_cdn": the catalog has no CDN endpoint;
                                    "short_tokens": the next tokens come from
                                    a proxy whose tokens live 2 s;
                                    "relay": the catalog's storage URL is the
                                    shim's own relay; "bad_etag": a list of
                                    "container/object" the relay answers with a
                                    wrong ETag
  GET  /_control/log                the requests seen, oldest first: {"source":
                                    "identity"|"cdn"|"relay"|"store", "method",
                                    "path" (with the query, as sent), "status"}

Requests that reach the store itself are logged from the store's access log,
which its proxy sends to --log-port over UDP once it has answered, so a line
may arrive after the client has read the answer. Reset and log therefore
settle first: the shim sends the store a marker request of its own and waits
(at most 30 s, else 504) until the marker's line has come in. Every line of a
request answered before the control call is then in the log, and none of them
is left to land in the log after a reset.

  "hold_objects": N                 the relay holds every object GET's answer
                                    until N of them are held at once, then lets
                                    them all go (later ones pass at once), so a
                                    test sees N downloads in flight together
                                    without waiting for a time
"""
import argparse
import http.client
import http.server
import json
import os
import secrets
import socket
import socketserver
import ssl
import threading
import urllib.parse

# The test CA and server certificate are made as for the REST tests' server.
from rest_server import make_certificates  # noqa: E402

REGION = "LOOP"
lock = threading.Lock()
log = []
config = {}
args = None
# Markers of the access log: the last one sent and the last one seen.
marks = threading.Condition()
mark_sent = 0
mark_seen = 0
MARK_PATH = "/info?nuvelo_log_mark="
# Object GETs held by "hold_objects" and whether the hold has let go.
held = threading.Condition()
held_count = 0


def record(source, method, path, status):
    with lock:
        log.append({"source": source, "method": method, "path": path, "status": status})


def store_request(method, path, headers=None, body=None, base=None):
    """One request to the store: (status, headers, body)."""
    parts = urllib.parse.urlsplit(base or args.store)
    connection = http.client.HTTPConnection(parts.hostname, parts.port, timeout=10)
    try:
        connection.request(method, path, body=body, headers=headers or {})
        response = connection.getresponse()
        return response.status, response.getheaders(), response.read()
    finally:
        connection.close()


def settle():
    """Waits until the store's access log has caught up with every request it
    answered so far; False when the marker's line did not come in 30 s."""
    global mark_sent
    with marks:
        mark_sent += 1
        mine = mark_sent
    store_request("GET", MARK_PATH + str(mine))
    with marks:
        return marks.wait_for(lambda: mark_seen >= mine, timeout=30)


def hold_object(wanted):
    """Blocks until `wanted` object GETs are held together (once per reset)."""
    global held_count
    with held:
        if held_count >= wanted:
            return
        held_count += 1
        held.notify_all()
        held.wait_for(lambda: held_count >= wanted)


def tempauth_token(short=False):
    """A real token and the storage URL from tempauth (a 2 s token from the
    short-token proxy when asked)."""
    if short:
        base, headers = args.short_store, {"X-Auth-User": args.short_user, "X-Auth-Key": args.short_key}
    else:
        base, headers = args.store, {"X-Auth-User": args.user, "X-Auth-Key": args.key}
    status, response_headers, _ = store_request("GET", "/auth/v1.0", headers, base=base)
    found = {k.lower(): v for k, v in response_headers}
    if status // 100 != 2 or "x-storage-url" not in found:
        return None, None
    # Both proxies serve the same account; the catalog names the main one.
    return found.get("x-auth-token"), args.store + urllib.parse.urlsplit(found["x-storage-url"]).path


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *argv):
        pass

    def reply(self, status, body=b"", content_type="application/json", headers=()):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status)
        sent = set()
        for name, value in headers:
            if name.lower() in ("content-length", "transfer-encoding", "connection"):
                continue
            self.send_header(name, value)
            sent.add(name.lower())
        if "content-type" not in sent:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path = self.path.split("?")[0]
        if path.startswith("/_control/"):
            return self.control(path, body)
        if path == "/v2.0/tokens" and self.command == "POST":
            return self.tokens(body)
        if path.startswith("/cdn/v1/") and self.command == "GET":
            return self.cdn(path)
        if path.startswith("/v1/"):
            return self.relay(body)
        record("identity", self.command, self.path, 404)
        self.reply(404, "")

    do_GET = do_POST = do_PUT = do_DELETE = do_HEAD = serve

    def tokens(self, body):
        try:
            credentials = json.loads(body)["auth"]["RAX-KSKEY:apiKeyCredentials"]
            accepted = credentials["username"] == args.account and credentials["apiKey"] == args.apikey
        except (ValueError, KeyError, TypeError):
            accepted = False
        with lock:
            short = bool(config.get("short_tokens"))
        token, storage = tempauth_token(short) if accepted else (None, None)
        status = 200 if token else 401
        record("identity", self.command, self.path, status)
        if not token:
            return self.reply(401, json.dumps({"unauthorized": {"code": 401}}))
        own = "https://127.0.0.1:%d" % args.port
        with lock:
            if config.get("relay"):
                storage = own + urllib.parse.urlsplit(storage).path
            omit_cdn = config.get("omit_cdn")
        catalog = [{"name": "cloudFiles", "type": "object-store",
                    "endpoints": [{"region": "ELSEWHERE", "publicURL": own + "/nowhere"},
                                  {"region": REGION, "publicURL": storage}]}]
        if not omit_cdn:
            catalog.append({"name": "cloudFilesCDN", "type": "rax:object-cdn",
                            "endpoints": [{"region": REGION, "publicURL": own + "/cdn"}]})
        self.reply(200, json.dumps({"access": {
            "token": {"id": token},
            "user": {"RAX-AUTH:defaultRegion": REGION, "name": args.account},
            "serviceCatalog": catalog}}, indent=1))

    def cdn(self, path):
        # /cdn/v1/<account>/<container>: public when anyone may read it.
        pieces = path.split("/")
        answer = []
        if len(pieces) >= 5:
            account, container = pieces[3], urllib.parse.unquote(pieces[4])
            token, storage = tempauth_token()
            status, headers, _ = store_request(
                "HEAD", "/v1/%s/%s" % (account, urllib.parse.quote(container)), {"X-Auth-Token": token or ""})
            readers = {k.lower(): v for k, v in headers}.get("x-container-read", "")
            if status // 100 == 2 and ".r:" in readers:
                answer.append({"name": container, "cdn_enabled": True,
                               "cdn_uri": "%s/%s" % (storage, urllib.parse.quote(container))})
        record("cdn", self.command, self.path, 200)
        self.reply(200, json.dumps(answer))

    def relay(self, body):
        headers = {k: v for k, v in self.headers.items() if k.lower() not in ("host", "connection")}
        with lock:
            hold = config.get("hold_objects", 0)
        # /v1/<account>/<container>/<object>: an object request.
        is_object_get = self.command == "GET" and len(self.path.split("?")[0].split("/")) > 4
        status, response_headers, response = store_request(self.command, self.path, headers, body or None)
        if hold and is_object_get:
            hold_object(hold)
        with lock:
            bad = config.get("bad_etag", [])
        name = urllib.parse.unquote(self.path.split("?")[0]).split("/", 3)[-1]
        if name in bad:
            response_headers = [(k, "0" * 32 if k.lower() == "etag" else v) for k, v in response_headers]
        record("relay", self.command, self.path, status)
        self.reply(status, response, headers=response_headers)

    def control(self, path, body):
        global config, held_count
        if path == "/_control/reset":
            if not settle():
                return self.reply(504, "{}")
            with lock:
                log.clear()
                config = {}
            with held:
                held_count = 0
            return self.reply(200, "{}")
        if path == "/_control/config":
            with lock:
                config.update(json.loads(body or b"{}"))
            return self.reply(200, "{}")
        if path == "/_control/log":
            if not settle():
                return self.reply(504, "[]")
            with lock:
                return self.reply(200, json.dumps(log))
        self.reply(404, "")


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


def read_access_log(port):
    """Records the store's access log lines (syslog over UDP)."""
    global mark_seen
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    while True:
        line = sock.recv(65536).decode("utf-8", "replace")
        # "<pri>proxy-server: client remote date METHOD PATH PROTO STATUS ... source ..."
        fields = line.split(": ", 1)[-1].split()
        if len(fields) < 7:
            continue
        # Inner requests (the store's own, made by bulk or copy) name a source.
        if len(fields) > 16 and fields[16] not in ("-", ""):
            continue
        try:
            status = int(fields[6])
        except ValueError:
            continue
        path = urllib.parse.unquote(fields[4])
        if path.startswith(MARK_PATH):
            with marks:
                mark_seen = max(mark_seen, int(path[len(MARK_PATH):] or 0))
                marks.notify_all()
            continue
        if path.startswith("/auth/"):
            continue  # the shim's own token requests
        # The store's listing stage appends its own parameters to the query.
        for added in ("&format=json&states=listing", "?format=json&states=listing"):
            if path.endswith(added):
                path = path[:-len(added)]
        record("store", fields[3], path, status)


def main():
    global args
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--port", type=int, required=True)
    parser.add_argument("--log-port", type=int, required=True)
    parser.add_argument("--store", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--short-store", required=True)
    parser.add_argument("--short-user", required=True)
    parser.add_argument("--short-key", required=True)
    args = parser.parse_args()
    args.account = "nuvelo-test"
    args.apikey = secrets.token_hex(16)
    os.makedirs(args.dir, exist_ok=True)
    make_certificates(args.dir)
    with open(os.path.join(args.dir, "user"), "w") as out:
        out.write(args.account)
    with open(os.path.join(args.dir, "apikey"), "w") as out:
        out.write(args.apikey)
    threading.Thread(target=read_access_log, args=(args.log_port,), daemon=True).start()
    httpd = Server(("127.0.0.1", args.port), Handler)
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(args.dir, "srv.pem"), os.path.join(args.dir, "srv.key"))
    httpd.socket = context.wrap_socket(httpd.socket, server_side=True)
    open(os.path.join(args.dir, "ready"), "w").close()
    httpd.serve_forever()


if __name__ == "__main__":
    main()
