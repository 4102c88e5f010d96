"""A loopback pack store for the store tests.

Usage: store_server.py <config.json> <port file> <request log>

Every request is logged (method, path and body on one line) before it is answered. The answer is
looked up in the config file at that moment, so a test changes it between requests. Routes:
  GET  /packs.json[?...]      config["catalogue"]
  GET  /packs/<name>          config["files"][<name>]   (covers "<id>.jpg", clips "<id>.mp3")
  POST /api/packs/download    config["download"]
Anything else, or a route without an answer, gets a 404. An answer is an object:
  "status"   the status code (200)
  "body"     text, or "bodyhex": bytes in hex, or "size": that many bytes of a repeating pattern, or "zip": a list of entries
             {"name", "text" | "size" (zeros) | "noise" (random bytes),
             "link": target (a symbolic-link entry)} made into a ZIP;
             "declared": when given with "zip", every entry's declared size is patched to it;
             or "overlap": {"size", "names"}: one deflated entry of that many zeros that every
             name of the central directory reads (entries sharing one stream)
  "mode"     "serve" (with a Content-Length), "nolength" (none; the connection is closed),
             "short" (announces more than it sends), "long" (announces less than it sends),
             "redirect" (302 to "location"), "stall" (never answers),
             "halfstall" (announces the length, sends half, then waits without end),
             "drip" (announces the length, sends "rate" bytes a second),
             "endless" (chunked, without a length, sends zeros without end; "rate" bytes a
             second when given; "framing": "close" sends them without chunks, ended only by
             the connection; "announce": a Content-Length to claim all the same; "limit": the
             connection is closed after that many bytes, so a client that never stops still ends)
After an endless answer ends, the bytes it got out are appended to <request log>.sent as one
line: path and count.
The chosen port is written to the port file once the server listens.
"""
import http.server
import io
import json
import os
import struct
import sys
import time
import zipfile

config_path, port_path, log_path = sys.argv[1:4]


def pattern(size):
    return bytes((i * 7 + 3) & 0xFF for i in range(size))


def make_zip(entries, declared):
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        for e in entries:
            if "link" in e:
                info = zipfile.ZipInfo(e["name"])
                info.create_system = 3
                info.external_attr = (0o120777 << 16)
                z.writestr(info, e["link"])
            elif e["name"].endswith("/"):
                z.writestr(zipfile.ZipInfo(e["name"]), b"")
            else:
                if "noise" in e:
                    data = os.urandom(e["noise"])  # does not compress: arrives as slowly as its size
                else:
                    data = e["text"].encode("utf-8") if "text" in e else bytes(e.get("size", 0))
                z.writestr(e["name"], data)
    data = bytearray(buf.getvalue())
    if declared is not None:
        # The central directory's uncompressed size of every entry, which readers believe.
        at = data.find(b"PK\x01\x02")
        while at >= 0:
            struct.pack_into("<I", data, at + 24, declared)
            at = data.find(b"PK\x01\x02", at + 4)
        at = data.find(b"PK\x03\x04")
        while at >= 0:
            struct.pack_into("<I", data, at + 22, declared)
            at = data.find(b"PK\x03\x04", at + 4)
    return bytes(data)


def make_overlap(spec):
    """A ZIP whose central directory names every entry of spec["names"] at the one local entry."""
    buf = io.BytesIO()
    with zipfile.ZipFile(buf, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("x", bytes(spec["size"]))
    data = buf.getvalue()
    central = data.find(b"PK\x01\x02")
    header = bytearray(data[central:central + 46])
    local_part = data[:central]
    entries = b""
    for name in spec["names"]:
        raw = name.encode("utf-8")
        h = bytearray(header)
        struct.pack_into("<HHH", h, 28, len(raw), 0, 0)
        entries += bytes(h) + raw
    end = struct.pack("<IHHHHIIH", 0x06054B50, 0, 0, len(spec["names"]), len(spec["names"]), len(entries), len(local_part), 0)
    return local_part + entries + end


def body_of(answer):
    if "overlap" in answer:
        return make_overlap(answer["overlap"])
    if "zip" in answer:
        return make_zip(answer["zip"], answer.get("declared"))
    if "size" in answer:
        return pattern(answer["size"])
    if "bodyhex" in answer:
        return bytes.fromhex(answer["bodyhex"])
    return answer.get("body", "").encode("utf-8")


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.0"

    def answer_for(self):
        with open(config_path) as f:
            config = json.load(f)
        path = self.path.split("?", 1)[0]
        if self.command == "GET" and path == "/packs.json":
            return config.get("catalogue")
        if self.command == "GET" and path.startswith("/packs/"):
            return config.get("files", {}).get(path[len("/packs/"):])
        if self.command == "POST" and path == "/api/packs/download":
            return config.get("download")
        return None

    def handle_any(self):
        length = int(self.headers.get("Content-Length", "0") or "0")
        sent = self.rfile.read(length).decode("utf-8", "replace") if length > 0 else ""
        with open(log_path, "a") as log:
            log.write("%s %s %s %s\n" % (self.command, self.path, self.headers.get("Content-Type", "-"), sent))
        answer = self.answer_for()
        if answer is None:
            answer = {"status": 404, "body": ""}
        mode = answer.get("mode", "serve")
        if mode == "stall":
            time.sleep(3600)
            return
        if mode == "redirect":
            self.send_response(302)
            self.send_header("Location", answer["location"])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if mode == "endless":
            self.endless(answer)
            return
        body = body_of(answer)
        self.send_response(answer.get("status", 200))
        if mode in ("serve", "halfstall", "drip"):
            self.send_header("Content-Length", str(len(body)))
        elif mode == "short":
            self.send_header("Content-Length", str(len(body) + 5000))
        elif mode == "long":
            self.send_header("Content-Length", str(max(0, len(body) - 500)))
        self.end_headers()
        if mode == "halfstall":
            self.wfile.write(body[: len(body) // 2])
            self.wfile.flush()
            time.sleep(3600)
            return
        if mode == "drip":
            step = max(1, answer.get("rate", 1000) // 10)
            try:
                for at in range(0, len(body), step):
                    self.wfile.write(body[at:at + step])
                    self.wfile.flush()
                    time.sleep(0.1)
            except OSError:
                pass
            return
        self.wfile.write(body)

    def endless(self, answer):
        chunked = answer.get("framing", "chunked") == "chunked"
        if chunked:
            # Chunked framing needs an HTTP/1.1 status line.
            self.protocol_version = "HTTP/1.1"
        self.send_response(answer.get("status", 200))
        if chunked:
            self.send_header("Transfer-Encoding", "chunked")
        if "announce" in answer:
            self.send_header("Content-Length", str(answer["announce"]))
        self.send_header("Connection", "close")
        self.end_headers()
        rate = answer.get("rate", 0)
        limit = answer.get("limit", 0)
        piece = bytes(max(1, rate // 10) if rate else 65536)
        sent = 0
        try:
            while not limit or sent < limit:
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n" if chunked else piece)
                self.wfile.flush()
                sent += len(piece)
                if rate:
                    time.sleep(0.1)
        except OSError:
            pass
        with open(log_path + ".sent", "a") as log:
            log.write("%s %d\n" % (self.path, sent))

    def do_GET(self):
        self.handle_any()

    def do_POST(self):
        self.handle_any()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
with open(port_path + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.replace(port_path + ".tmp", port_path)
server.serve_forever()
