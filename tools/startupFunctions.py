#!/usr/bin/python3
"""Writes engine/startupFunctions.txt: the functions of libSkelmore.so that a start-up and shut-down of the
empty script run, in the order they first run, by their symbol names. The run configuration's link lays
them side by side at the head of the library's code (engine/CMakeLists.txt).

    tools/startupFunctions.py [<skelmore launcher>]   (default build/release/game/skelmore)

Needs valgrind. Rerun it after changes to what start-up does; names that no longer exist are skipped by
the link, so a stale list only costs memory, never correctness.
"""
import os
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def executed_functions(launcher, script):
    with tempfile.TemporaryDirectory() as scratch:
        profile = os.path.join(scratch, "callgrind.out")
        subprocess.run(["valgrind", "--tool=callgrind", "--demangle=no", "--compress-strings=no",
                        "--callgrind-out-file=" + profile, launcher, script],
                       check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        names = []
        seen = set()
        library = None
        with open(profile) as lines:
            for line in lines:
                if line.startswith("ob="):
                    library = line[3:].strip()
                elif line.startswith("fn=") and library and library.endswith("/libSkelmore.so"):
                    name = line[3:].strip()
                    # Functions without a symbol show as their address: nothing to order by.
                    if name not in seen and not name.startswith("0x"):
                        seen.add(name)
                        names.append(name)
        return names


def main():
    launcher = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build/release/game/skelmore")
    names = executed_functions(os.path.abspath(launcher), os.path.join(ROOT, "bench/script/empty.cs"))
    if not names:
        sys.exit("no function of libSkelmore.so ran: is %s a build with symbols?" % launcher)
    with open(os.path.join(ROOT, "engine/startupFunctions.txt"), "w") as out:
        out.write("\n".join(names) + "\n")
    print("%d functions" % len(names))
    return 0


if __name__ == "__main__":
    sys.exit(main())
