#!/usr/bin/env python3
"""A peer that speaks the connect handshake's out-of-band packets over UDP on 127.0.0.1.

  cookie
      stdin lines "type a.b.c.d port sequence k0 ... k11"; prints each cookie as four hexadecimal words,
      made by RFC 1321's block function applied once to the initial state (checked first against hashlib).
  client <enginePort> <localPort> <group> <crc> <step> ...
      plays clients against a server; each step prints one line:
        challenge:SEQ[@PORT]            type 26; "challenge SEQ -> 30 SEQ c0 c1 c2 c3" or "-> none"
        connect:SEQ[:CLASS][@PORT]      type 32 with the cookie last received for SEQ on that socket
        game:SEQ[:CLASS[:GAME[:CURRENT[:MINIMUM[:PASSWORD[:ARGS]]]]]][@PORT]
                                        type 32 with a game-layer request after the class group and check
                                        word: the game string (default Skelmore), the two versions (12),
                                        the password ("") and the arguments (ARGS split at ","; none when
                                        empty, "-" for one empty argument); the class defaults to
                                        GameConnection. Prints "game SEQ -> TYPE SEQ HEX", HEX being the
                                        answer's bytes after its type and sequence
        forged:SEQ:FROMPORT[@PORT]      type 32 carrying the cookie another socket received for SEQ
        disconnect:SEQ[@PORT]           type 38, reason "bye"; prints "disconnect SEQ"
        cookie:SEQ:c0:c1:c2:c3[@PORT]   takes that cookie (hexadecimal words) for SEQ, sends nothing
        packet:SEQ:HEX:BITS[@PORT]      a data packet of the connection SEQ: a header (the next packet
                                        number, nothing acknowledged) and then BITS bits of HEX
        ping:SEQ[@PORT]                 a ping of the connection SEQ; "ping SEQ -> answered" or "-> none"
        raw:HEX[@PORT]                  the bytes as they are; prints "raw sent"
      @PORT sends from a second socket bound to that port (default: localPort).
  silent <localPort> <seconds>
      a server that never answers; prints "challenges N" and the sequences seen once no challenge has
      come for that many seconds.
  server <localPort> <dropRequests> <seconds> [REASON] [body=<hex>:<bits>] [version=<n>]
      answers challenges with the cookie 1 2 3 4; ignores the first dropRequests connect requests, then
      accepts (or, given a reason, rejects with it); prints what it received, and the disconnect when one
      comes. With a body, a data packet of that body follows the accept; with a version, the accept
      carries it as a 32-bit word (as a game-layer server's does).
  datagrams <enginePort> <localPort>
      stdin lines of hexadecimal datagrams, sent in order from localPort with a short pause between them.
"""
import hashlib
import math
import select
import socket
import struct
import sys
import time

MASK = 0xFFFFFFFF
SHIFTS = [7, 12, 17, 22] * 4 + [5, 9, 14, 20] * 4 + [4, 11, 16, 23] * 4 + [6, 10, 15, 21] * 4
CONSTANTS = [int(abs(math.sin(i + 1)) * 2 ** 32) & MASK for i in range(64)]
INITIAL = (0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476)


def rotl(x, n):
    return ((x << n) | (x >> (32 - n))) & MASK


def block_step(state, words):
    """RFC 1321 section 3.4 on one block of sixteen words; the state words are added back."""
    a, b, c, d = state
    for i in range(64):
        if i < 16:
            f, g = (b & c) | (~b & d), i
        elif i < 32:
            f, g = (d & b) | (~d & c), (5 * i + 1) % 16
        elif i < 48:
            f, g = b ^ c ^ d, (3 * i + 5) % 16
        else:
            f, g = c ^ (b | (~d & MASK)), (7 * i) % 16
        f = (f + a + CONSTANTS[i] + words[g]) & MASK
        a, d, c = d, c, b
        b = (b + rotl(f, SHIFTS[i])) & MASK
    return tuple((x + y) & MASK for x, y in zip(state, (a, b, c, d)))


def md5_digest(message):
    """The full digest through block_step, to check the block function against hashlib."""
    length = len(message) * 8
    message += b"\x80" + b"\0" * ((55 - len(message)) % 64) + struct.pack("<Q", length)
    state = INITIAL
    for at in range(0, len(message), 64):
        state = block_step(state, struct.unpack("<16I", message[at:at + 64]))
    return struct.pack("<4I", *state)


def cookie(address_type, ip, port, sequence, key):
    a, b, c, d = (int(x) for x in ip.split("."))
    words = [address_type, (a << 24) | (b << 16) | (c << 8) | d, port, sequence] + list(key)
    return block_step(INITIAL, words)


class BitWriter:
    def __init__(self):
        self.bits = []

    def write(self, value, count):
        for i in range(count):
            self.bits.append((value >> i) & 1)

    def u8(self, v):
        self.write(v, 8)

    def u32(self, v):
        self.write(v & MASK, 32)

    def string(self, text):
        data = text.encode()[:255]
        self.write(0, 1)            # not Huffman-coded
        self.write(len(data), 8)
        for byte in data:
            self.write(byte, 8)

    def data(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)


def receive(sock, timeout):
    ready, _, _ = select.select([sock], [], [], timeout)
    if not ready:
        return None
    return sock.recvfrom(2048)


def receive_answer(sock, timeout, types):
    """The first datagram of one of the out-of-band types; anything else (a connected packet, the
    disconnect of a connection just replaced) is passed over."""
    end = time.time() + timeout
    while True:
        reply = receive(sock, max(0.0, end - time.time()))
        if reply is None or (reply[0] and reply[0][0] in types):
            return reply


def answer_text(reply):
    if reply is None:
        return "none"
    data = reply[0]
    if len(data) < 5:
        return "short %s" % data.hex()
    words = [data[0], struct.unpack_from("<I", data, 1)[0]]
    if data[0] == 30 and len(data) >= 21:
        words += ["%08x" % w for w in struct.unpack_from("<4I", data, 5)]
    return " ".join(str(w) for w in words)


def run_client(engine_port, local_port, group, crc, steps):
    sockets = {}
    cookies = {}
    packets = {}

    def sock_for(port):
        if port not in sockets:
            s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
            s.bind(("127.0.0.1", port))
            sockets[port] = s
        return sockets[port]

    target = ("127.0.0.1", engine_port)
    for step in steps:
        port = local_port
        if "@" in step:
            step, at = step.split("@")
            port = int(at)
        parts = step.split(":")
        kind = parts[0]
        seq = int(parts[1]) if kind != "raw" else 0
        s = sock_for(port)
        w = BitWriter()
        if kind == "challenge":
            w.u8(26)
            w.u32(seq)
            s.sendto(w.data(), target)
            reply = receive_answer(s, 1.0, (30,))
            if reply and reply[0][0] == 30 and len(reply[0]) >= 21:
                cookies[(port, seq)] = struct.unpack_from("<4I", reply[0], 5)
            print("challenge %d -> %s" % (seq, answer_text(reply)))
        elif kind == "game":
            fields = parts[2:] + [None] * 6
            class_name = fields[0] or "GameConnection"
            game = fields[1] if fields[1] is not None else "Skelmore"
            current = int(fields[2]) if fields[2] else 12
            minimum = int(fields[3]) if fields[3] else 12
            password = fields[4] or ""
            args = [] if not fields[5] else ["" if a == "-" else a for a in fields[5].split(",")]
            w.u8(32)
            w.u32(seq)
            for word in cookies.get((port, seq), (0, 0, 0, 0)):
                w.u32(word)
            w.string(class_name)
            w.u32(group)
            w.u32(crc)
            w.string(game)
            w.u32(current)
            w.u32(minimum)
            w.string(password)
            w.u32(len(args))
            for arg in args:
                w.string(arg)
            s.sendto(w.data(), target)
            reply = receive_answer(s, 0.6, (34, 36))
            if reply is None or len(reply[0]) < 5:
                print("game %d -> none" % seq)
            else:
                data = reply[0]
                print("game %d -> %d %d %s" % (seq, data[0], struct.unpack_from("<I", data, 1)[0], data[5:].hex()))
        elif kind in ("connect", "forged"):
            if kind == "connect":
                words = cookies.get((port, seq), (0, 0, 0, 0))
                class_name = parts[2] if len(parts) > 2 else "HandshakeTestConnection"
            else:
                words = cookies.get((int(parts[2]), seq), (0, 0, 0, 0))
                class_name = "HandshakeTestConnection"
            w.u8(32)
            w.u32(seq)
            for word in words:
                w.u32(word)
            w.string(class_name)
            w.u32(group)
            w.u32(crc)
            s.sendto(w.data(), target)
            print("%s %d -> %s" % (kind, seq, answer_text(receive_answer(s, 0.6, (34, 36)))))
        elif kind in ("packet", "ping"):
            sent = packets.get((port, seq), 0) + (1 if kind == "packet" else 0)
            packets[(port, seq)] = sent
            w.write(1, 1)               # a connected packet
            w.write(seq & 1, 1)
            w.write(sent & 0x1FF, 9)
            w.write(0, 9)               # nothing of the server's acknowledged
            w.write(0 if kind == "packet" else 1, 2)
            w.write(0, 3)               # no acknowledgement mask
            if kind == "packet":
                body, bits = bytes.fromhex(parts[2]), int(parts[3])
                for i in range(bits):
                    w.write((body[i // 8] >> (i % 8)) & 1, 1)
            # What the server says to other connections on this socket is not the answer.
            while receive(s, 0.0):
                pass
            s.sendto(w.data(), target)
            if kind == "packet":
                time.sleep(0.15)
                print("packet %d sent" % seq)
            else:
                reply = receive(s, 1.0)
                print("ping %d -> %s" % (seq, "answered" if reply and reply[0][0] & 1 else "none"))
        elif kind == "raw":
            s.sendto(bytes.fromhex(parts[1]), target)
            time.sleep(0.15)
            print("raw sent")
        elif kind == "cookie":
            cookies[(port, seq)] = tuple(int(x, 16) for x in parts[2:6])
        elif kind == "disconnect":
            w.u8(38)
            w.u32(seq)
            w.string("bye")
            s.sendto(w.data(), target)
            print("disconnect %d" % seq)
        sys.stdout.flush()


def run_silent(local_port, seconds):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", local_port))
    seen = []
    # The window restarts at each challenge, so a slow sender (a loaded machine) still has every
    # challenge counted; the peer ends once the sender has fallen quiet for that long.
    end = time.time() + seconds
    while time.time() < end:
        reply = receive(s, max(0.0, end - time.time()))
        if reply and len(reply[0]) >= 5 and reply[0][0] == 26:
            seen.append(struct.unpack_from("<I", reply[0], 1)[0])
            end = time.time() + seconds
    print("challenges %d" % len(seen))
    print("sequences %s" % " ".join(str(x) for x in sorted(set(seen))))


def run_server(local_port, drop, seconds, reason=None, body=None, version=None):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", local_port))
    end = time.time() + seconds
    given = (1, 2, 3, 4)
    while time.time() < end:
        reply = receive(s, max(0.0, end - time.time()))
        if not reply:
            continue
        data, sender = reply
        if len(data) < 5:
            continue
        seq = struct.unpack_from("<I", data, 1)[0]
        if data[0] == 26:
            print("challenge %d" % seq)
            w = BitWriter()
            w.u8(30)
            w.u32(seq)
            for word in given:
                w.u32(word)
            s.sendto(w.data(), sender)
        elif data[0] == 32 and len(data) >= 21:
            words = struct.unpack_from("<4I", data, 5)
            print("request %d cookie %s" % (seq, "returned" if words == given else "wrong"))
            if drop > 0:
                drop -= 1
                continue
            w = BitWriter()
            w.u8(36 if reason is None else 34)
            w.u32(seq)
            if reason is not None:
                w.string(reason)
            elif version is not None:
                w.u32(version)
            s.sendto(w.data(), sender)
            if body:
                # One data packet right behind the accept: its body given as "<hex>:<bit count>".
                data_hex, bits = body.split(":")
                data_bytes = bytes.fromhex(data_hex)
                w = BitWriter()
                w.write(1, 1)
                w.write(seq & 1, 1)
                w.write(1, 9)
                w.write(0, 9)
                w.write(0, 2)
                w.write(0, 3)
                for i in range(int(bits)):
                    w.write((data_bytes[i // 8] >> (i % 8)) & 1, 1)
                s.sendto(w.data(), sender)
        elif data[0] == 38:
            print("disconnect %d" % seq)
            break
        sys.stdout.flush()


def run_datagrams(engine_port, local_port):
    s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    s.bind(("127.0.0.1", local_port))
    count = 0
    for line in sys.stdin:
        line = line.split("#")[0].strip()
        if not line:
            continue
        s.sendto(bytes.fromhex(line), ("127.0.0.1", engine_port))
        count += 1
        time.sleep(0.02)
    print("sent %d" % count)


def main():
    mode = sys.argv[1]
    if mode == "cookie":
        for message in (b"", b"abc", b"x" * 55, b"y" * 56, b"z" * 130):
            if md5_digest(message) != hashlib.md5(message).digest():
                print("block function does not match hashlib for %r" % message[:8])
                return 1
        for line in sys.stdin:
            parts = line.split()
            if not parts:
                continue
            words = cookie(int(parts[0]), parts[1], int(parts[2]), int(parts[3]), [int(k) for k in parts[4:16]])
            print(" ".join("%08x" % w for w in words))
    elif mode == "client":
        run_client(int(sys.argv[2]), int(sys.argv[3]), int(sys.argv[4]), int(sys.argv[5]), sys.argv[6:])
    elif mode == "silent":
        run_silent(int(sys.argv[2]), float(sys.argv[3]))
    elif mode == "server":
        extras = sys.argv[5:]
        body = next((x[5:] for x in extras if x.startswith("body=")), None)
        version = next((int(x[8:]) for x in extras if x.startswith("version=")), None)
        reason = next((x for x in extras if not x.startswith(("body=", "version="))), None)
        run_server(int(sys.argv[2]), int(sys.argv[3]), float(sys.argv[4]), reason, body, version)
    elif mode == "datagrams":
        run_datagrams(int(sys.argv[2]), int(sys.argv[3]))
    return 0


if __name__ == "__main__":
    sys.exit(main())
