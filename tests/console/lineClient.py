# A small line-protocol client for the telnet console and debugger tests: connects to the engine on
# loopback, sends bytes and waits for expected bytes, printing what it received so the C++ test can
# compare transcripts. Any failure (timeout, early close) exits with an error message.
import socket
import sys
import time

TIMEOUT = 10.0


class Client:
    def __init__(self, port):
        self.sock = socket.create_connection(("127.0.0.1", port), timeout=TIMEOUT)
        self.buf = b""

    def send(self, data):
        self.sock.sendall(data)

    def expect(self, data, timeout=TIMEOUT):
        """Reads until data has arrived; returns everything up to and including it."""
        end = time.time() + timeout
        while data not in self.buf:
            left = end - time.time()
            if left <= 0:
                sys.exit("timed out waiting for %r; have %r" % (data, self.buf))
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                continue
            if not chunk:
                sys.exit("connection closed while waiting for %r; have %r" % (data, self.buf))
            self.buf += chunk
        at = self.buf.index(data) + len(data)
        got, self.buf = self.buf[:at], self.buf[at:]
        return got

    def expect_closed(self, timeout=TIMEOUT):
        """Reads until the engine closes the connection; returns what arrived before."""
        end = time.time() + timeout
        while True:
            left = end - time.time()
            if left <= 0:
                sys.exit("timed out waiting for the close; have %r" % self.buf)
            self.sock.settimeout(left)
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                continue
            except ConnectionResetError:
                chunk = b""
            if not chunk:
                got, self.buf = self.buf, b""
                return got
            self.buf += chunk

    def quiet(self, seconds=0.3):
        """What arrives within a short time (nothing is expected)."""
        end = time.time() + seconds
        while time.time() < end:
            self.sock.settimeout(max(0.01, end - time.time()))
            try:
                chunk = self.sock.recv(4096)
            except socket.timeout:
                break
            if not chunk:
                break
            self.buf += chunk
        got, self.buf = self.buf, b""
        return got

    def close(self):
        self.sock.close()


def show(data):
    print(repr(data))


def line_of(client, prefix):
    """The next whole line that begins with prefix; console output (COUT) lines before it are dropped."""
    while True:
        got = client.expect(b"\r\n")
        if got.startswith(prefix):
            return got
        if not got.startswith(b"COUT "):
            sys.exit("expected a line starting %r, got %r" % (prefix, got))
