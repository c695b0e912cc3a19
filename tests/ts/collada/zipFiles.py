#!/usr/bin/python3
"""Writes a zip archive for the COLLADA import tests.

  zipFiles.py ARCHIVE NAME SOURCE [NAME SOURCE ...]
      each entry NAME holds the bytes of the host file SOURCE, or of standard input for "-"
"""
import sys
import zipfile

stdin = None
with zipfile.ZipFile(sys.argv[1], "w", zipfile.ZIP_DEFLATED) as archive:
    pairs = sys.argv[2:]
    for name, source in zip(pairs[::2], pairs[1::2]):
        if source == "-":
            if stdin is None:
                stdin = sys.stdin.buffer.read()
            archive.writestr(name, stdin)
        else:
            archive.write(source, name)
