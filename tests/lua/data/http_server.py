# A loopback web server for the download tests: serves a folder on a free
# port, over TLS when a certificate file is given, and writes the port to a
# file once it listens. "/slow/<name>" answers after half a second, "/to-ftp"
# and "/to-file" redirect to other schemes, "/to-hello" to "/hello.txt";
# "/echo" answers a POST with its body and the request's X-Test header (as
# its own X-Echo header), "/headers" a GET with the X-Test header.
import http.server
import os
import ssl
import sys
import time

root, port_file = sys.argv[1], sys.argv[2]
cert = sys.argv[3] if len(sys.argv) > 3 else None
os.chdir(root)


class Handler(http.server.SimpleHTTPRequestHandler):
    def do_GET(self):
        if self.path.startswith("/slow/"):
            time.sleep(0.5)
            self.path = self.path[len("/slow"):]
        for path, target in (("/to-ftp", "ftp://127.0.0.1/file"), ("/to-file", "file:///etc/hostname"),
                             ("/to-hello", "/hello.txt")):
            if self.path.startswith(path):
                self.send_response(302)
                self.send_header("Location", target)
                self.end_headers()
                return
        if self.path.startswith("/headers"):
            self.answer(200, ("X-Test: " + self.headers.get("X-Test", "")).encode())
            return
        super().do_GET()

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        self.answer(200 if self.path.startswith("/echo") else 404, body)

    def answer(self, status, body):
        self.send_response(status)
        self.send_header("X-Echo", self.headers.get("X-Test", ""))
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
if cert:
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(cert)
    server.socket = context.wrap_socket(server.socket, server_side=True)
with open(port_file + ".tmp", "w") as f:
    f.write(str(server.server_address[1]))
os.rename(port_file + ".tmp", port_file)
server.serve_forever()
