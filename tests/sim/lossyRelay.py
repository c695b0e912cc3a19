#!/usr/bin/env python3
"""A UDP relay on 127.0.0.1 that loses, delays and duplicates connected packets by a seeded table.

  lossyRelay.py <listenPort> <serverPort> <seed> <lossPercent> <maxDelayMs> <seconds>
                [--min-delay MS] [--duplicate PERCENT] [--stall AT_SECONDS:FOR_MS] [--dump FILE]

Every client that sends to listenPort gets a socket of its own towards the server, so the server sees one
address per client. Connected packets (bit 0 of the first byte set) in either direction are dropped with
the given chance and otherwise held for a random time up to maxDelayMs, which also reorders them;
out-of-band packets (the handshake) pass at once. It ends after the given time, or once nothing has come
for a second and a half after the first packet, and prints how many connected packets it forwarded and
dropped.

With --min-delay every held packet waits at least that long (so minimum and maximum delay equal make a
fixed delay); with --duplicate a forwarded packet is sent a second time, a little later, with that chance;
with --stall every connected packet that arrives in that window (counted from the first packet) is held
until it ends. The last line then also counts the duplicates. With --dump every connected packet forwarded
towards a client is written to FILE as a line "server <hex>", in the order the relay sends them.
"""
import heapq
import random
import select
import socket
import sys
import time


def option(name, default):
    if name in sys.argv:
        return sys.argv[sys.argv.index(name) + 1]
    return default


def main():
    listen_port, server_port, seed, loss, max_delay, seconds = (int(x) for x in sys.argv[1:7])
    min_delay = int(option("--min-delay", "0"))
    duplicate = float(option("--duplicate", "0"))
    stall_at, stall_for = (float(x) for x in option("--stall", "0:0").split(":"))
    dump_path = option("--dump", "")
    dump = open(dump_path, "w") if dump_path else None
    chance = random.Random(seed)
    server = ("127.0.0.1", server_port)
    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", listen_port))
    upstream = {}   # client address -> socket towards the server
    client_of = {}  # that socket -> client address
    held = []       # (due time, order, socket, bytes, destination)
    order = 0
    forwarded = dropped = duplicated = 0
    first_seen = None
    end = time.time() + seconds
    last_seen = None
    while time.time() < end:
        now = time.time()
        if last_seen is not None and not held and now - last_seen > 1.5:
            break
        while held and held[0][0] <= now:
            _, _, sock, data, to = heapq.heappop(held)
            sock.sendto(data, to)
            if dump and sock is front:
                dump.write("server " + data.hex() + "\n")
        timeout = min(0.005, max(0.0, end - now))
        if held:
            timeout = min(timeout, max(0.0, held[0][0] - now))
        ready, _, _ = select.select([front] + list(client_of), [], [], timeout)
        for sock in ready:
            data, sender = sock.recvfrom(2048)
            last_seen = time.time()
            if first_seen is None:
                first_seen = last_seen
            if sock is front:
                if sender not in upstream:
                    out = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
                    out.bind(("127.0.0.1", 0))
                    upstream[sender] = out
                    client_of[out] = sender
                via, to = upstream[sender], server
            else:
                via, to = front, client_of[sock]
            if not data or not data[0] & 1:
                via.sendto(data, to)
                continue
            if chance.random() * 100 < loss:
                dropped += 1
                continue
            forwarded += 1
            order += 1
            now = time.time()
            due = now + (min_delay + chance.random() * max(0, max_delay - min_delay)) / 1000.0
            stall_end = first_seen + stall_at + stall_for / 1000.0
            if stall_for and first_seen + stall_at <= now < stall_end:
                due = max(due, stall_end)
            heapq.heappush(held, (due, order, via, data, to))
            if duplicate and chance.random() * 100 < duplicate:
                duplicated += 1
                order += 1
                heapq.heappush(held, (due + 0.005, order, via, data, to))
    if dump:
        dump.close()
    if duplicate:
        print("forwarded %d dropped %d duplicated %d" % (forwarded, dropped, duplicated))
    else:
        print("forwarded %d dropped %d" % (forwarded, dropped))


if __name__ == "__main__":
    main()
