#!/usr/bin/env python3
"""Builds a ".sto" pack file from a directory tree, for the engine's pack-file archive.

    tools/packSto.py [--seed TEXT] OUTPUT.sto DIRECTORY

The entries of DIRECTORY (not the directory itself) become the top of the pack, so a file DIRECTORY/a/b.png
is served as a/b.png beside the start-up script. Modification times come from the files on disk.

Layout (little-endian): a 1024-byte head (the pack's table of 256 32-bit words, random, in the clear), the
files' bytes, N directory entries of 424 bytes in tree order (a directory is followed by its first child,
siblings are chained by index), and a 4-byte trailer holding N. Entry: name[130], path[262] (relative,
'/' separators, zero-terminated), U64 file time at 392 (100 ns units since 1601), directory flag at 400,
S32 size at 404, S32 data offset at 408, S32 child count at 412, an unused word at 416, S32 next sibling
at 420 (-1 ends the chain).

Scrambling (it obscures, it does not protect): key = 256 bytes from the seed: h = FNV-1a 32 of the
seed's bytes, then 256 times h = h * 1103515245 + 12345 mod 2^32, key[i] = (h >> 16) & 0xFF; keySum =
the key's bytes summed as signed 8-bit numbers. Every byte after the head, at file offset o, is XORed
with head[o % 1024] and key[(o ^ (o >> 8)) % 256]; N is XORed with keySum (as unsigned 32-bit) before
its four bytes are scrambled. The default seed is the engine's default (SKELMORE_PACK_SEED overrides both).
"""
import argparse
import os
import struct
import sys

DEFAULT_SEED = "Skelmore content pack"
TABLE_SIZE = 1024
ENTRY_SIZE = 424
EPOCH_1601 = 11644473600


def make_key(seed):
    h = 2166136261
    for b in seed.encode("utf-8"):
        h = ((h ^ b) * 16777619) & 0xFFFFFFFF
    key = []
    for _ in range(256):
        h = (h * 1103515245 + 12345) & 0xFFFFFFFF
        key.append((h >> 16) & 0xFF)
    total = sum(b - 256 if b >= 128 else b for b in key)
    return bytes(key), total


def scramble(table, key, offset, data):
    out = bytearray(data)
    for i in range(len(out)):
        o = offset + i
        out[i] ^= table[o % TABLE_SIZE] ^ key[(o ^ (o >> 8)) & 0xFF]
    return bytes(out)


def file_time(path):
    return (os.stat(path).st_mtime_ns // 100) + EPOCH_1601 * 10_000_000


def collect(directory, relative, entries):
    """Appends the entries of one directory in tree order; returns their indices."""
    indices = []
    for name in sorted(os.listdir(directory)):
        full = os.path.join(directory, name)
        path = f"{relative}/{name}" if relative else name
        if not (os.path.isdir(full) or os.path.isfile(full)):
            continue
        encoded_name, encoded_path = name.encode("utf-8"), path.encode("utf-8")
        if len(encoded_name) > 129 or len(encoded_path) > 261:
            sys.exit(f"packSto: name too long for a pack: {path}")
        entry = {"name": encoded_name, "path": encoded_path, "time": file_time(full),
                 "dir": os.path.isdir(full), "full": full, "children": 0, "next": -1}
        index = len(entries)
        entries.append(entry)
        if indices:
            entries[indices[-1]]["next"] = index
        indices.append(index)
        if entry["dir"]:
            entry["children"] = len(collect(full, path, entries))
    return indices


def main():
    parser = argparse.ArgumentParser(description="Build a .sto pack file from a directory tree.")
    parser.add_argument("--seed", default=os.environ.get("SKELMORE_PACK_SEED") or DEFAULT_SEED)
    parser.add_argument("output")
    parser.add_argument("directory")
    args = parser.parse_args()

    entries = []
    collect(args.directory, "", entries)
    if not entries:
        sys.exit("packSto: the directory is empty; a pack needs at least one entry")

    key, key_sum = make_key(args.seed)
    table = os.urandom(TABLE_SIZE)
    body = bytearray()
    for entry in entries:
        entry["offset"], entry["size"] = 0, 0
        if not entry["dir"]:
            with open(entry["full"], "rb") as f:
                data = f.read()
            entry["offset"] = TABLE_SIZE + len(body)
            entry["size"] = len(data)
            body += scramble(table, key, entry["offset"], data)
    if TABLE_SIZE + len(body) > 0x7FFFFFFF:
        sys.exit("packSto: the files are too large for one pack (2 GiB)")

    directory = bytearray()
    for entry in entries:
        raw = bytearray(ENTRY_SIZE)
        raw[0:len(entry["name"])] = entry["name"]
        raw[130:130 + len(entry["path"])] = entry["path"]
        struct.pack_into("<QB", raw, 392, entry["time"], 1 if entry["dir"] else 0)
        struct.pack_into("<iiiii", raw, 404, entry["size"], entry["offset"], entry["children"], 0, entry["next"])
        directory += raw
    directory_start = TABLE_SIZE + len(body)
    trailer = struct.pack("<I", (len(entries) ^ key_sum) & 0xFFFFFFFF)

    with open(args.output, "wb") as out:
        out.write(table)
        out.write(body)
        out.write(scramble(table, key, directory_start, directory))
        out.write(scramble(table, key, directory_start + len(directory), trailer))


if __name__ == "__main__":
    main()
