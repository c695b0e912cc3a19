#!/usr/bin/env python3
"""A server-discovery peer written from the packet tables: a query client, a fake master and a fake game
server, speaking the query datagrams over UDP on 127.0.0.1.

  queryPeer.py client PORT             requests from stdin, one a line; prints each reply decoded
  queryPeer.py master PORT [options]   answers list requests from a fixed list and logs every packet
  queryPeer.py server PORT [fields] [PORT [fields]...]   game servers answering pings and info requests

Requests of the client (a line each): "ping FLAGS", "info FLAGS", "masterinfo FLAGS", "list [REPLIES]",
"heartbeat", "gametypes GAME,GAME... MISSION,MISSION..." (a master's type lists),
"raw HEX" (the bytes as they are), "wait MS". Each reply waited for prints as one line; "none" when nothing
came within the wait.
"""
import select
import socket
import struct
import sys
import time

# How often each byte value occurs in typical script text (values not listed: 0).
COUNTS = {
    9: 329, 10: 21, 32: 2809, 33: 68, 35: 27, 37: 58, 38: 3, 39: 62, 40: 4, 41: 7, 44: 15, 45: 65, 46: 554,
    47: 3, 48: 394, 49: 404, 50: 189, 51: 117, 52: 30, 53: 51, 54: 27, 55: 15, 56: 34, 57: 32, 58: 80,
    59: 1, 60: 142, 61: 3, 62: 142, 63: 39, 65: 144, 66: 125, 67: 44, 68: 122, 69: 275, 70: 70, 71: 135,
    72: 61, 73: 127, 74: 8, 75: 12, 76: 113, 77: 246, 78: 122, 79: 36, 80: 185, 81: 1, 82: 149, 83: 309,
    84: 335, 85: 12, 86: 11, 87: 14, 88: 54, 89: 151, 92: 2, 95: 211, 97: 2090, 98: 344, 99: 736,
    100: 993, 101: 2872, 102: 701, 103: 605, 104: 646, 105: 1552, 106: 328, 107: 305, 108: 1240, 109: 735,
    110: 1533, 111: 1713, 112: 562, 113: 3, 114: 1775, 115: 1149, 116: 1469, 117: 979, 118: 407, 119: 553,
    120: 59, 121: 279, 122: 31, 126: 68,
}


def build_tree():
    """Joins the two lightest work entries until one is left; returns (root, codes by byte)."""
    weights = [COUNTS.get(i, 0) + 1 for i in range(256)]
    # a reference is ("leaf", byte) or ("node", index); nodes are [weight, child0, child1]
    nodes = [None]
    work = [("leaf", i) for i in range(256)]

    def weight(ref):
        return weights[ref[1]] if ref[0] == "leaf" else nodes[ref[1]][0]

    while len(work) > 1:
        min1, min2, i1, i2 = 0xFFFFFFFE, 0xFFFFFFFF, -1, -1
        for i, ref in enumerate(work):
            w = weight(ref)
            if w < min1:
                min2, i2 = min1, i1
                min1, i1 = w, i
            elif w < min2:
                min2, i2 = w, i
        nodes.append([weight(work[i1]) + weight(work[i2]), work[i1], work[i2]])
        low, high = min(i1, i2), max(i1, i2)
        work[low] = ("node", len(nodes) - 1)
        if high != len(work) - 1:
            work[high] = work[-1]
        work.pop()
    nodes[0] = nodes[-1]
    codes = {}

    def walk(ref, bits):
        if ref[0] == "leaf":
            codes[ref[1]] = bits
            return
        walk(nodes[ref[1]][1], bits + [0])
        walk(nodes[ref[1]][2], bits + [1])

    walk(("node", 0), [])
    return nodes, codes


NODES, CODES = build_tree()


class Writer:
    def __init__(self):
        self.bits = []

    def int(self, value, width):
        self.bits += [(value >> i) & 1 for i in range(width)]

    def u8(self, v):
        self.int(v, 8)

    def u16(self, v):
        self.int(v, 16)

    def u32(self, v):
        self.int(v, 32)

    def raw(self, data):
        for b in data:
            self.u8(b)

    def plain(self, text):
        data = text.encode("latin-1")
        self.u8(len(data) % 256)
        self.raw(data)

    def compressed(self, text):
        data = text.encode("latin-1")[:255]
        coded = sum(len(CODES[b]) for b in data)
        if coded < len(data) * 8:
            self.bits.append(1)
            self.u8(len(data))
            for b in data:
                self.bits += CODES[b]
        else:
            self.bits.append(0)
            self.u8(len(data))
            self.raw(data)

    def string(self, text, flags):
        (self.plain if flags & 2 else self.compressed)(text)

    def bytes(self):
        out = bytearray((len(self.bits) + 7) // 8)
        for i, bit in enumerate(self.bits):
            out[i // 8] |= bit << (i % 8)
        return bytes(out)


class Reader:
    def __init__(self, data):
        self.data = data
        self.pos = 0

    def bit(self):
        if self.pos >= len(self.data) * 8:
            raise EOFError("read past the end")
        b = (self.data[self.pos // 8] >> (self.pos % 8)) & 1
        self.pos += 1
        return b

    def int(self, width):
        return sum(self.bit() << i for i in range(width))

    def u8(self):
        return self.int(8)

    def u16(self):
        return self.int(16)

    def u32(self):
        return self.int(32)

    def raw(self, n):
        return bytes(self.u8() for _ in range(n))

    def plain(self):
        return self.raw(self.u8()).decode("latin-1")

    def long(self):
        return self.raw(self.u16()).decode("latin-1")

    def compressed(self):
        coded = self.bit()
        n = self.u8()
        if not coded:
            return self.raw(n).decode("latin-1")
        out = bytearray()
        for _ in range(n):
            ref = ("node", 0)
            while ref[0] == "node":
                ref = NODES[ref[1]][2 if self.bit() else 1]
            out.append(ref[1])
        return out.decode("latin-1")

    def string(self, flags):
        return self.plain() if flags & 2 else self.compressed()

    def left(self):
        return len(self.data) * 8 - self.pos


def header(kind, flags, key):
    w = Writer()
    w.u8(kind)
    w.u8(flags)
    w.u32(key)
    return w


def describe(data):
    """One line for a reply."""
    r = Reader(data)
    kind, flags, key = r.u8(), r.u8(), r.u32()
    head = "type=%d flags=%d key=%d" % (kind, flags, key)
    form = "plain" if flags & 2 else "compressed"
    try:
        if kind == 16:
            first = data[6]
            version = r.string(flags)
            fields = (version, r.u32(), r.u32(), r.u32(), r.string(flags))
            return head + " %s firstbyte=%d version=%s protocol=%d minprotocol=%d engine=%d name=%s" % (
                (form, first) + fields)
        if kind == 20:
            fields = [r.string(flags), r.string(flags), r.string(flags), r.u8(), r.u8(), r.u8(), r.u8(),
                      r.u16(), r.string(flags), r.long()]
            return head + (" %s gametype=%s missiontype=%s mission=%s status=%d players=%d max=%d bots=%d"
                           " cpu=%d info=%s state=%s" % tuple([form] + fields)) + " left=%d" % r.left()
        if kind == 12:
            fields = [r.plain(), r.plain(), r.u8(), r.u32(), r.u32(), r.u8(), r.u8(), r.u32()]
            players = r.u8()
            ids = [r.u32() for _ in range(players)]
            return head + (" gametype=%s missiontype=%s max=%d region=%d version=%d status=%d bots=%d cpu=%d"
                           % tuple(fields)) + " players=%d ids=%s left=%d" % (
                players, ",".join(str(i) for i in ids), r.left())
        if kind == 8:
            index, count, servers = r.u8(), r.u8(), r.u16()
            listed = []
            for _ in range(servers):
                ip = r.raw(4)
                listed.append("%d.%d.%d.%d:%d" % (ip[0], ip[1], ip[2], ip[3], r.u16()))
            return head + " index=%d count=%d servers=%d %s" % (index, count, servers, " ".join(listed))
    except EOFError:
        return head + " truncated"
    return head + " bytes=%s" % data.hex()


def run_client(port):
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", 0))
    target = ("127.0.0.1", port)
    key = 0x00070000
    for line in sys.stdin:
        words = line.split()
        if not words:
            continue
        command = words[0]
        if command == "wait":
            time.sleep(int(words[1]) / 1000.0)
            continue
        key += 1
        flags = int(words[1]) if len(words) > 1 and command in ("ping", "info", "masterinfo") else 0
        expect = 1
        if command == "ping":
            packet = header(14, flags, key).bytes()
        elif command == "info":
            packet = header(18, flags, key).bytes()
        elif command == "masterinfo":
            packet = header(10, flags, key).bytes()
        elif command == "heartbeat":
            packet = header(22, 0, key).bytes()
            expect = 0
        elif command == "list":
            w = header(6, 0, key)
            w.u8(255)
            w.plain("")
            w.plain("")
            for width in (8, 8, 32, 32, 8, 8, 16, 8):
                w.int(0, width)
            packet = w.bytes()
            expect = int(words[1]) if len(words) > 1 else 1
        elif command == "gametypes":
            w = header(4, 0, key)
            for names in (words[1:2], words[2:3]):
                listed = [n for n in (names[0].split(",") if names else []) if n]
                w.u8(len(listed))
                for name in listed:
                    w.plain(name)
            packet = w.bytes()
            expect = 0
        elif command == "raw":
            packet = bytes.fromhex(words[1])
        else:
            print("unknown command", command)
            continue
        sock.sendto(packet, target)
        got = 0
        sock.settimeout(0.5 if expect else 0.3)
        while True:
            try:
                data, _ = sock.recvfrom(2048)
            except socket.timeout:
                break
            print(describe(data))
            got += 1
            if expect and got >= expect:
                break
        if got == 0:
            print("none")
        sys.stdout.flush()


def list_request_line(r, flags, key):
    fields = (r.u8(), r.plain(), r.plain(), r.u8(), r.u8(), r.u32(), r.u32(), r.u8(), r.u8(), r.u16(), r.u8())
    return ("list flags=%d key=%d index=%d gametype=%s missiontype=%s min=%d max=%d region=%d version=%d"
            " filter=%d bots=%d cpu=%d ids=%d" % ((flags, key) + fields))


def quit_requested(data):
    return data == b"quit"


def run_master(port, args):
    """Answers a whole-list request with one packet a listed server, leaving out the packets named by
    --drop; re-requests are logged and, unless --answer-rerequests, not answered. --claim N announces N
    servers in each packet whatever it holds; --silent answers nothing; --stranger INDEX:HOST:PORT sends
    the whole-list answer's packet INDEX from another port instead, listing HOST:PORT. Ends on a "quit"
    datagram, after --exit-after packets or when --seconds run out."""
    servers = []
    drop = set()
    exit_after = 0
    seconds = 60.0
    answer_rerequests = False
    silent = False
    claim = None
    stranger = None
    i = 0
    while i < len(args):
        if args[i] == "--servers":
            servers = [s for s in args[i + 1].split(",") if s]
            i += 1
        elif args[i] == "--drop":
            drop = set(int(x) for x in args[i + 1].split(","))
            i += 1
        elif args[i] == "--exit-after":
            exit_after = int(args[i + 1])
            i += 1
        elif args[i] == "--seconds":
            seconds = float(args[i + 1])
            i += 1
        elif args[i] == "--stranger":
            index, _, listed_server = args[i + 1].partition(":")
            stranger = (int(index), listed_server)
            i += 1
        elif args[i] == "--claim":
            claim = int(args[i + 1])
            i += 1
        elif args[i] == "--answer-rerequests":
            answer_rerequests = True
        elif args[i] == "--silent":
            silent = True
        i += 1
    sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    sock.bind(("127.0.0.1", port))
    other = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    other.bind(("127.0.0.1", 0))
    deadline = time.monotonic() + seconds
    seen = 0
    start = time.monotonic()

    def reply(index, flags, key, addr, listed_server=None, sender=sock):
        host, p = (listed_server or servers[index]).rsplit(":", 1)
        w = header(8, flags, key)
        w.u8(index)
        w.u8(len(servers))
        w.u16(1 if claim is None else claim)
        w.raw(bytes(int(x) for x in host.split(".")))
        w.u16(int(p))
        sender.sendto(w.bytes(), addr)

    while time.monotonic() < deadline and (exit_after == 0 or seen < exit_after):
        sock.settimeout(max(0.01, deadline - time.monotonic()))
        try:
            data, addr = sock.recvfrom(2048)
        except socket.timeout:
            break
        if quit_requested(data):
            break
        seen += 1
        r = Reader(data)
        kind, flags, key = r.u8(), r.u8(), r.u32()
        if kind == 6:
            try:
                line = list_request_line(r, flags, key)
                index = int(line.split("index=")[1].split()[0])
            except EOFError:
                print("list truncated")
                continue
            print(line)
            sys.stdout.flush()
            if silent:
                continue
            if index == 255:
                for k in range(len(servers)):
                    if stranger and k == stranger[0]:
                        reply(k, flags, key, addr, stranger[1], other)
                    elif k not in drop:
                        reply(k, flags, key, addr)
            elif answer_rerequests and index < len(servers):
                reply(index, flags, key, addr)
        else:
            print("type=%d flags=%d key=%d" % (kind, flags, key))
        sys.stdout.flush()


SERVER_DEFAULTS = {"version": "VER1", "protocol": "12", "minprotocol": "12", "engine": "1010", "name": "Fake",
                   "gametype": "FPS", "missiontype": "DM", "mission": "Arena.mis", "status": "1",
                   "players": "4", "max": "8", "bots": "0", "cpu": "2000", "info": "info", "state": "state",
                   "answers": "1", "badkey": "0", "bind": "127.0.0.1"}


def run_server(args):
    """Game servers: each PORT argument starts one, and the name=value arguments after it set its answers
    (version, protocol, minprotocol, engine, name, gametype, missiontype, mission, status, players, max,
    bots, cpu, info, state; answers=N replies N times to each ping; badkey=1 answers info requests with
    another key; later.NAME=VALUE takes effect after the first info reply; bind=ADDRESS, 127.0.0.1 unless
    set, and 0.0.0.0 to hear broadcasts). Every packet is logged as
    "PORT type=T flags=F". Ends on a "quit" datagram to any of them or after 60 s."""
    servers = []
    for arg in args:
        if arg.isdigit():
            servers.append({"port": int(arg), "fields": dict(SERVER_DEFAULTS), "later": {}})
        else:
            name, _, value = arg.partition("=")
            if name.startswith("later."):
                servers[-1]["later"][name[6:]] = value
            else:
                servers[-1]["fields"][name] = value
    for server in servers:
        server["sock"] = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
        server["sock"].bind((server["fields"]["bind"], server["port"]))
    deadline = time.monotonic() + 60
    by_sock = {s["sock"]: s for s in servers}
    while time.monotonic() < deadline:
        ready, _, _ = select.select(list(by_sock), [], [], max(0.01, deadline - time.monotonic()))
        for sock in ready:
            server = by_sock[sock]
            data, addr = sock.recvfrom(2048)
            if quit_requested(data):
                return
            fields = server["fields"]
            r = Reader(data)
            kind, flags, key = r.u8(), r.u8(), r.u32()
            print("%d type=%d flags=%d" % (server["port"], kind, flags))
            sys.stdout.flush()
            if kind == 14:
                w = header(16, flags, key)
                w.string(fields["version"], flags)
                w.u32(int(fields["protocol"]))
                w.u32(int(fields["minprotocol"]))
                w.u32(int(fields["engine"]))
                w.string(fields["name"], flags)
                for _ in range(int(fields["answers"])):
                    sock.sendto(w.bytes(), addr)
            elif kind == 18:
                w = header(20, flags, key + 1 if fields["badkey"] == "1" else key)
                for name in ("gametype", "missiontype", "mission"):
                    w.string(fields[name], flags)
                for name in ("status", "players", "max", "bots"):
                    w.u8(int(fields[name]))
                w.u16(int(fields["cpu"]))
                w.string(fields["info"], flags)
                state = fields["state"].encode("latin-1")
                w.u16(len(state))
                w.raw(state)
                sock.sendto(w.bytes(), addr)
                fields.update(server["later"])


def main():
    mode, port = sys.argv[1], int(sys.argv[2])
    if mode == "client":
        run_client(port)
    elif mode == "master":
        run_master(port, sys.argv[3:])
    elif mode == "server":
        run_server(sys.argv[2:])
    elif mode == "selftest":
        # the worked example: "abc" is the 25 bits 1, 11000000, 1001, 1101110, 00011
        w = Writer()
        w.compressed("abc")
        print("".join(str(b) for b in w.bits))
        print(Reader(w.bytes()).compressed())


if __name__ == "__main__":
    main()
