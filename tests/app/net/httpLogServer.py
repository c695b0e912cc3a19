# A one-request HTTP server for the HTTPObject tests: serves 127.0.0.1:PORT (the first argument), writes
# the raw request line, the headers and any body to standard output as Python byte literals, answers
# with a short text, and exits.
import http.server
import sys


class LoggingHandler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def parse_request(self):
        print(repr(self.raw_requestline), flush=True)
        ok = super().parse_request()
        if ok:
            for name, value in self.headers.items():
                print(repr(f"{name}: {value}"), flush=True)
        return ok

    def answer(self, body):
        self.send_response(200)
        self.send_header("Content-Type", "text/plain")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)

    def do_GET(self):
        self.answer(b"hello\nworld\n")

    def do_POST(self):
        length = int(self.headers.get("Content-Length", "0"))
        print(repr(self.rfile.read(length)), flush=True)
        self.answer(b"posted\n")

    def log_message(self, *args):
        pass


server = http.server.HTTPServer(("127.0.0.1", int(sys.argv[1])), LoggingHandler)
server.timeout = 30
server.handle_request()
server.server_close()
