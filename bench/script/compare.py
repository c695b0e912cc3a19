#!/usr/bin/python3
"""Runs each script program of this directory in VarnokScript (through script_bench) and in Lua 5.4, checks
that both print the same result, and prints the times side by side with the VarnokScript/Lua ratio.

    compare.py <script_bench program> [runs]
"""
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
PROGRAMS = ["fib", "loop", "strings", "calls"]


def run_varnok(bench, name):
    out = subprocess.run([bench, os.path.join(HERE, name + ".cs")], capture_output=True, text=True, check=True)
    lines = out.stdout.splitlines()
    elapsed = float(lines[-1].split()[1])
    return lines[:-1], elapsed


def run_lua(name):
    start = time.perf_counter()
    out = subprocess.run(["lua5.4", os.path.join(HERE, name + ".lua")], capture_output=True, text=True, check=True)
    return out.stdout.splitlines(), time.perf_counter() - start


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    bench = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    print("%-10s %14s %10s %8s" % ("program", "VarnokScript", "Lua 5.4", "ratio"))
    failed = False
    for name in PROGRAMS:
        best_v = best_l = None
        for _ in range(runs):
            v_out, v_time = run_varnok(bench, name)
            l_out, l_time = run_lua(name)
            best_v = v_time if best_v is None else min(best_v, v_time)
            best_l = l_time if best_l is None else min(best_l, l_time)
        same = v_out == l_out
        failed = failed or not same
        print("%-10s %12.4f s %8.4f s %7.2fx%s" % (name, best_v, best_l, best_v / best_l,
                                                   "" if same else "  (results differ!)"))
        if not same:
            print("   VarnokScript:", v_out)
            print("   Lua:         ", l_out)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
