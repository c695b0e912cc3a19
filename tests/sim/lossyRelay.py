#!/usr/bin/env python3
"""A UDP relay on 127.0.0.1 that loses and delays connected packets by a seeded table.

  lossyRelay.py <listenPort> <serverPort> <seed> <lossPercent> <maxDelayMs> <seconds>

Every client that sends to listenPort gets a socket of its own towards the server, so the server sees one
address per client. Connected packets (bit 0 of the first byte set) in either direction are dropped with
the given chance and otherwise held for a random time up to maxDelayMs, which also reorders them;
out-of-band packets (the handshake) pass at once. It ends after the given time, or once nothing has come
for a second and a half after the first packet, and prints how many connected packets it forwarded and
dropped.
"""
import heapq
import random
import select
import socket
import sys
import time


def main():
    listen_port, server_port, seed, loss, max_delay, seconds = (int(x) for x in sys.argv[1:7])
    chance = random.Random(seed)
    server = ("127.0.0.1", server_port)
    front = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
    front.bind(("127.0.0.1", listen_port))
    upstream = {}   # client address -> socket towards the server
    client_of = {}  # that socket -> client address
    held = []       # (due time, order, socket, bytes, destination)
    order = 0
    forwarded = dropped = 0
    end = time.time() + seconds
    last_seen = None
    while time.time() < end:
        now = time.time()
        if last_seen is not None and not held and now - last_seen > 1.5:
            break
        while held and held[0][0] <= now:
            _, _, sock, data, to = heapq.heappop(held)
            sock.sendto(data, to)
        timeout = min(0.005, max(0.0, end - now))
        if held:
            timeout = min(timeout, max(0.0, held[0][0] - now))
        ready, _, _ = select.select([front] + list(client_of), [], [], timeout)
        for sock in ready:
            data, sender = sock.recvfrom(2048)
            last_seen = time.time()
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
            heapq.heappush(held, (time.time() + chance.random() * max_delay / 1000.0, order, via, data, to))
    print("forwarded %d dropped %d" % (forwarded, dropped))


if __name__ == "__main__":
    main()
