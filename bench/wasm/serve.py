#!/usr/bin/env python3
"""Serves one folder to a local browser and takes the benchmark's result.

Usage: serve.py FOLDER PORT_FILE

Listens on 127.0.0.1 at a free port, which it writes to PORT_FILE. GET serves
the folder's files; POST /result?build=NAME stores the request body as
FOLDER/result-NAME.json; POST /log appends the body to FOLDER/browser.log.
"""
import http.server
import os
import sys
import urllib.parse

folder, port_file = sys.argv[1], sys.argv[2]


class Handler(http.server.SimpleHTTPRequestHandler):
    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=folder, **kwargs)

    def do_POST(self):
        url = urllib.parse.urlparse(self.path)
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        if url.path == "/result":
            build = urllib.parse.parse_qs(url.query).get("build", ["unnamed"])[0]
            name = "".join(c for c in build if c.isalnum() or c in "-_")
            with open(os.path.join(folder, f"result-{name}.json"), "wb") as f:
                f.write(body)
        elif url.path == "/log":
            with open(os.path.join(folder, "browser.log"), "ab") as f:
                f.write(body + b"\n")
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
with open(port_file, "w") as f:
    f.write(str(server.server_address[1]))
server.serve_forever()
