"""A loopback HTTP server for the update-check tests.

Usage: update_server.py <config.json> <port file> <request log>

Each request is appended to the log (its path, one line) before it is answered; the answer is
read from the config file at that moment, so a test can change it between requests:
  {"mode": "serve", "status": 200, "body": "..."}      answer with a Content-Length
  {"mode": "nolength", "status": 200, "body": "..."}   answer without one, closing the connection
  {"mode": "redirect", "location": "http://..."}       302 to another address
  {"mode": "stall"}                                    accept, then never answer
A "bodyhex" entry, when given, is the body's bytes in hex (for bytes that are not UTF-8).
The chosen port is written to the port file once the server listens.
"""
import http.server
import json
import os
import sys
import time

config_path, port_path, log_path = sys.argv[1:4]


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def do_GET(self):
        with open(log_path, "a") as log:
            log.write(self.path + "\n")
        with open(config_path) as f:
            config = json.load(f)
        mode = config.get("mode", "serve")
        if mode == "stall":
            time.sleep(3600)
            return
        if mode == "redirect":
            self.send_response(302)
            self.send_header("Location", config["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        body = bytes.fromhex(config["bodyhex"]) if "bodyhex" in config else config.get("body", "").encode("utf-8")
        self.send_response(config.get("status", 200))
        self.send_header("Content-Type", "application/json")
        if mode != "nolength":
            self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_path + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_path + ".tmp", port_path)
server.serve_forever()
