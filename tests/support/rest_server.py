#!/usr/bin/env python3
"""A stand-in REST server for the tests of the REST client.

It listens on 127.0.0.1 with ports the system chooses: plain http, https
with a certificate of a test CA that the tests trust, and https with a
self-signed certificate that nobody trusts. The certificates are made by
openssl in the folder given with --dir. When ready it prints one line:

    READY http=<port> https=<port> untrusted=<port> ca=<path>

and it ends when its standard input closes (the test process is gone).

Protocol:
  POST /restservices/authorize/   Basic name:password -> {"access_token", "expires_in"}
  GET  /restservices/users/ids/<n> Bearer -> {"name": n, "id": <id>}
  any other /restservices/...     Bearer (or no Authorization at all) -> echo
  An unknown or expired bearer token gets 401 "Unauthorized".

Control (never logged):
  POST /_control/reset            forget log, scripts, tokens and settings
  POST /_control/config  {...}    "expires_in" (any JSON value), "token_text"
                                  (raw token answer), "refuse_auth" (bool),
                                  "id_as_text" (bool)
  POST /_control/script  {"path", "method", "responses": [...]}
                                  answers for that path (and method, "*" for
                                  any), used in order, one per request: each
                                  {"status", "body", "reason", "silent",
                                  "stall", "delay", "size", "location"}; an
                                  entry with "location" sends that Location
                                  header with its status (a redirect); an entry with
                                  only a delay is served as usual after it;
                                  "size" streams that many bytes of JSON
                                  text (in 64 KiB pieces, without a length)
                                  and logs how many were taken as "sent"
                                  under the path in the request log
  POST /_control/expire           every token issued so far becomes invalid
  GET  /_control/log              the requests seen: method, path, headers, body
  POST /_control/file  {"path", "base64", "status", "chunk", "pause"}
                                  a static file: a GET of that path answers the
                                  decoded bytes with the status (200 unless
                                  given), in pieces of "chunk" bytes with
                                  "pause" seconds between them when given
"""
import argparse
import base64
import http.server
import json
import os
import ssl
import subprocess
import sys
import threading
import time
import uuid

USERS = {"alice": ("pw", 12), "bob": ("pw2", 13), "carol": ("pw3", 14)}

lock = threading.Lock()
state = {}


def reset():
    with lock:
        state.clear()
        state.update({"log": [], "scripts": {}, "tokens": {}, "config": {}, "files": {}})


reset()


def openssl(*args, cwd):
    subprocess.run(["openssl", *args], cwd=cwd, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def make_certificates(folder):
    os.makedirs(folder, exist_ok=True)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "ca.key", "-out", "ca.pem",
            "-days", "30", "-subj", "/CN=Nuvelo Test CA",
            "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign", cwd=folder)
    openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", "srv.key", "-out", "srv.csr",
            "-subj", "/CN=127.0.0.1", cwd=folder)
    with open(os.path.join(folder, "srv.ext"), "w") as ext:
        ext.write("subjectAltName=IP:127.0.0.1,DNS:localhost\nbasicConstraints=CA:FALSE\n"
                  "extendedKeyUsage=serverAuth\n")
    openssl("x509", "-req", "-in", "srv.csr", "-CA", "ca.pem", "-CAkey", "ca.key", "-CAcreateserial",
            "-out", "srv.pem", "-days", "30", "-extfile", "srv.ext", cwd=folder)
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", "self.key", "-out", "self.pem",
            "-days", "30", "-subj", "/CN=127.0.0.1",
            "-addext", "subjectAltName=IP:127.0.0.1,DNS:localhost", cwd=folder)


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def do_GET(self):
        self.serve()

    def do_POST(self):
        self.serve()

    def do_PUT(self):
        self.serve()

    def do_DELETE(self):
        self.serve()

    def do_HEAD(self):
        self.serve()

    def do_PATCH(self):
        self.serve()

    def reply(self, status, body=b"", reason=None, content_type="application/json", location=None):
        if isinstance(body, str):
            body = body.encode()
        self.send_response(status, reason)
        self.send_header("Content-Type", content_type)
        if location is not None:
            self.send_header("Location", location)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        if self.command != "HEAD":
            self.wfile.write(body)

    def reply_json(self, status, value):
        self.reply(status, json.dumps(value))

    def serve(self):
        length = int(self.headers.get("Content-Length") or 0)
        body = self.rfile.read(length) if length else b""
        path = self.path.split("?")[0]
        if path.startswith("/_control/"):
            return self.control(path, body)
        with lock:
            state["log"].append({"method": self.command, "path": path,
                                 "headers": {k: v for k, v in self.headers.items()},
                                 "body": body.decode("utf-8", "replace")})
            scripted = self.take_script(path)
        if scripted is not None and not self.scripted(scripted):
            return
        if path == "/restservices/authorize/" and self.command == "POST":
            return self.authorize()
        with lock:
            static = state["files"].get(path)
        if static is not None and self.command == "GET":
            return self.serve_file(static)
        if not path.startswith("/restservices/"):
            return self.reply(404, "", "Not Found")
        authorization = self.headers.get("Authorization")
        if authorization is not None and not self.valid_bearer(authorization):
            return self.reply(401, "", "Unauthorized")
        if path.startswith("/restservices/users/ids/"):
            name = path[len("/restservices/users/ids/"):]
            user = USERS.get(name)
            if user is None:
                return self.reply(404, "", "Not Found")
            with lock:
                as_text = state["config"].get("id_as_text")
            return self.reply_json(200, {"name": name, "id": str(user[1]) if as_text else user[1]})
        return self.reply_json(200, {"method": self.command, "path": path,
                                     "body": body.decode("utf-8", "replace")})

    def take_script(self, path):
        for key in ((path, self.command), (path, "*")):
            responses = state["scripts"].get(key)
            if responses:
                return responses.pop(0)
        return None

    def scripted(self, answer):
        """Answers as scripted; True when the request is to be served as usual
        (an entry holding only a delay)."""
        time.sleep(answer.get("delay", 0))
        if answer.get("silent"):
            time.sleep(30)
            self.close_connection = True
            return False
        if answer.get("stall"):
            self.send_response(200)
            self.send_header("Content-Type", "application/json")
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            self.wfile.write(b"1\r\n{\r\n")
            self.wfile.flush()
            time.sleep(30)
            self.close_connection = True
            return False
        if "size" in answer:
            self.stream(answer["size"])
            return False
        if "status" not in answer:
            return True
        self.reply(answer["status"], answer.get("body", ""), answer.get("reason"), location=answer.get("location"))
        return False

    def stream(self, size):
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Transfer-Encoding", "chunked")
        self.end_headers()
        piece = b"x" * 65536
        sent = 0
        try:
            while sent < size:
                data = piece[:min(len(piece), size - sent)]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(data), data))
                self.wfile.flush()
                sent += len(data)
            self.wfile.write(b"0\r\n\r\n")
            self.wfile.flush()
        except OSError:  # the client stopped reading (a broken pipe, a TLS end)
            pass
        with lock:
            state["log"].append({"method": "STREAMED", "path": self.path.split("?")[0], "headers": {},
                                 "body": "", "sent": sent})
        self.close_connection = True

    def serve_file(self, entry):
        data = base64.b64decode(entry.get("base64", ""))
        chunk = entry.get("chunk") or len(data) or 1
        self.send_response(entry.get("status", 200))
        self.send_header("Content-Type", "text/html" if self.path.endswith(".html") else "application/octet-stream")
        self.send_header("Content-Length", str(len(data)))
        self.end_headers()
        try:
            for start in range(0, len(data), chunk):
                self.wfile.write(data[start:start + chunk])
                self.wfile.flush()
                if start + chunk < len(data):
                    time.sleep(entry.get("pause", 0))
        except (BrokenPipeError, ConnectionResetError):
            self.close_connection = True

    def valid_bearer(self, authorization):
        if not authorization.startswith("Bearer "):
            return False
        token = authorization[len("Bearer "):]
        with lock:
            expiry = state["tokens"].get(token)
        return expiry is not None and expiry > time.time()

    def authorize(self):
        with lock:
            config = dict(state["config"])
        if config.get("refuse_auth"):
            return self.reply(401, "", "Unauthorized")
        authorization = self.headers.get("Authorization", "")
        try:
            name, _, password = base64.b64decode(authorization[len("Basic "):]).decode().partition(":")
        except Exception:
            return self.reply(401, "", "Unauthorized")
        if not authorization.startswith("Basic ") or USERS.get(name, (None,))[0] != password:
            return self.reply(401, "", "Unauthorized")
        if "token_text" in config:
            return self.reply(200, config["token_text"])
        token = uuid.uuid4().hex
        with lock:
            state["tokens"][token] = time.time() + 3600
        return self.reply_json(200, {"access_token": token,
                                     "expires_in": config.get("expires_in", "3600")})

    def control(self, path, body):
        value = json.loads(body) if body else {}
        if path == "/_control/reset":
            reset()
        elif path == "/_control/config":
            with lock:
                state["config"].update(value)
        elif path == "/_control/script":
            with lock:
                key = (value["path"], value.get("method", "*"))
                state["scripts"][key] = list(value.get("responses", []))
        elif path == "/_control/file":
            with lock:
                state["files"][value["path"]] = value
        elif path == "/_control/expire":
            with lock:
                state["tokens"].clear()
        elif path == "/_control/log":
            with lock:
                return self.reply_json(200, state["log"])
        else:
            return self.reply(404, "", "Not Found")
        return self.reply_json(200, {"ok": True})


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def serve(context=None):
    server = Server(("127.0.0.1", 0), Handler)
    if context is not None:
        server.socket = context.wrap_socket(server.socket, server_side=True)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


def tls(folder, cert, key):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(os.path.join(folder, cert), os.path.join(folder, key))
    return context


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    folder = parser.parse_args().dir
    make_certificates(folder)
    plain = serve()
    trusted = serve(tls(folder, "srv.pem", "srv.key"))
    untrusted = serve(tls(folder, "self.pem", "self.key"))
    print("READY http=%d https=%d untrusted=%d ca=%s" % (
        plain.server_address[1], trusted.server_address[1], untrusted.server_address[1],
        os.path.join(folder, "ca.pem")), flush=True)
    sys.stdin.read()  # until the test process closes it


if __name__ == "__main__":
    main()
