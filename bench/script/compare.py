#!/usr/bin/python3
"""Runs each script workload of this directory in VarnokScript (through the skelmore launcher), Lua 5.4 and
Tcl 8.6, checks that all three print the same, and prints one table of times with both ratios and whether
each goal is met.

    compare.py <skelmore launcher> [runs]

Each time is the median of `runs` whole-process runs (default 5) less the median time of that interpreter's
empty script; the start-up row is the empty script's own time. The object and array workloads also run at
twice their size, to show that the time grows linearly. Exits 1 when the outputs differ.
"""
import os
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))

# (workload, what it does, goal): the goal is ("lua", factor) for at most factor times Lua's time, ("tcl",
# factor) for at most factor times Tcl's, or None.
WORKLOADS = [
    ("fib", "recursive fib(30)", ("lua", 2.0)),
    ("loop", "5,000,000-iteration arithmetic loop", ("lua", 2.0)),
    ("calls", "1,000,000 calls of a 3-argument function", ("lua", 2.0)),
    ("methods", "200,000 method calls on a script object", ("lua", 2.0)),
    ("objects", "create 100,000 script objects, read and delete each", ("tcl", 1.0)),
    ("arrays", "100,000-element global array, 1.1 M accesses", ("tcl", 1.0)),
    ("named", "100,000 named objects, 300,000 nameToID", ("tcl", 1.0)),
    ("strings", "3,000 lines of 100 numbers by concatenation", None),
]
SCALED = ["objects", "arrays", "named"]  # also run at twice the size: at most 2.3 times the time
SCALED_SIZE = 100000
LINEAR_LIMIT = 2.3
STARTUP_LIMIT = 3.0  # empty script: at most 3 times Tcl's
MEMORY_LIMIT_MB = 65.0  # peak resident size with 100,000 live script objects (the objects workload)


def command(language, launcher, name, size):
    extra = [str(size)] if size else []
    if language == "varnok":
        return [launcher, os.path.join(HERE, name + ".cs")] + extra
    if language == "lua":
        return ["lua5.4", os.path.join(HERE, name + ".lua")] + extra
    return ["tclsh8.6", os.path.join(HERE, name + ".tcl")] + extra


def run_once(argv):
    """Output lines and wall time in seconds of one run."""
    start = time.perf_counter()
    done = subprocess.run(argv, capture_output=True, text=True)
    elapsed = time.perf_counter() - start
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(argv), done.returncode, done.stderr.strip()))
    return done.stdout.splitlines(), elapsed


def measure(argv, runs):
    """Output of the first run and the median wall time over the runs."""
    output = None
    times = []
    for _ in range(runs):
        lines, elapsed = run_once(argv)
        output = lines if output is None else output
        times.append(elapsed)
    return output, statistics.median(times)


def peak_rss_mb(argv):
    """Peak resident size of one run, in MB, read from the kernel's accounting of that child alone."""
    pid = os.fork()
    if pid == 0:
        devnull = os.open(os.devnull, os.O_WRONLY)
        os.dup2(devnull, 1)
        os.dup2(devnull, 2)
        try:
            os.execvp(argv[0], argv)
        finally:
            os._exit(127)
    _, status, usage = os.wait4(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        sys.exit("%s failed" % " ".join(argv))
    return usage.ru_maxrss / 1024.0


def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    launcher = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    languages = ["varnok", "lua", "tcl"]

    empty = {}
    for language in languages:
        _, empty[language] = measure(command(language, launcher, "empty", None), runs)

    rows = []
    failed = False
    goals_missed = 0
    startup_ok = empty["varnok"] <= STARTUP_LIMIT * empty["tcl"]
    goals_missed += not startup_ok
    rows.append(("start-up of an empty script", empty["varnok"], empty["lua"], empty["tcl"],
                 "<= %gx Tcl" % STARTUP_LIMIT, verdict(startup_ok), True))
    times = {}
    for name, title, goal in WORKLOADS:
        outputs = {}
        for language in languages:
            outputs[language], elapsed = measure(command(language, launcher, name, None), runs)
            times[(name, language)] = max(elapsed - empty[language], 1e-6)
        same = outputs["varnok"] == outputs["lua"] == outputs["tcl"]
        if not same:
            failed = True
            print("%s: the outputs differ" % name)
            for language in languages:
                print("   %-7s %s" % (language, outputs[language]))
        v, l, t = (times[(name, language)] for language in languages)
        if goal:
            peer, factor = goal
            ok = v <= factor * (l if peer == "lua" else t)
            goals_missed += not ok
            goal_text = "<= %gx %s" % (factor, "Lua" if peer == "lua" else "Tcl")
            rows.append((title, v, l, t, goal_text, verdict(ok), same))
        else:
            rows.append((title, v, l, t, "", "", same))

    print("%-52s %9s %9s %9s %8s %8s  %-11s %s" %
          ("workload", "script s", "Lua s", "Tcl s", "/Lua", "/Tcl", "goal", ""))
    for title, v, l, t, goal_text, result, same in rows:
        print("%-52s %9.3f %9.3f %9.3f %8.2f %8.2f  %-11s %s%s" %
              (title, v, l, t, v / l, v / t, goal_text, result, "" if same else "  (outputs differ)"))

    print()
    print("%-52s %9s %9s %9s  %-11s" % ("growth at twice the size", "N s", "2N s", "2N / N", "goal"))
    for name in SCALED:
        _, doubled = measure(command("varnok", launcher, name, 2 * SCALED_SIZE), runs)
        doubled = max(doubled - empty["varnok"], 1e-6)
        growth = doubled / times[(name, "varnok")]
        ok = growth <= LINEAR_LIMIT
        goals_missed += not ok
        print("%-52s %9.3f %9.3f %9.2f  %-11s %s" % (name, times[(name, "varnok")], doubled, growth,
                                                    "<= %g" % LINEAR_LIMIT, verdict(ok)))

    print()
    rss = peak_rss_mb(command("varnok", launcher, "objects", None))
    memory_ok = rss <= MEMORY_LIMIT_MB
    goals_missed += not memory_ok
    print("%-52s %8.1f MB  %-11s %s" % ("peak resident size, 100,000 live script objects", rss,
                                       "<= %g MB" % MEMORY_LIMIT_MB, verdict(memory_ok)))
    print("goals missed: %d" % goals_missed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
