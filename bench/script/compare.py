#!/usr/bin/python3
"""Runs each script workload of this directory in VarnokScript (through the skelmore launcher), Lua 5.4 and
Tcl 8.6, checks that all three print the same, and prints one table of times with both ratios and whether
each goal is met.

    compare.py [--wall] [--startup] [--before <older skelmore launcher>] <skelmore launcher> [runs]

Each time is the median of `runs` whole-process runs (default 5) less the median time of that interpreter's
empty script; the start-up row is the empty script's own time. Times are the processor time (user and
system) the process used, which a busy machine's waits for a processor do not inflate; --wall measures
elapsed time instead. The object and array workloads also run at
twice their size, to show that the time grows linearly. With --before, an older build of the launcher runs
every workload in the same run and the table shows its times beside the current ones (its outputs are
shown, not judged). With --startup, only the start-up row and the peak resident sizes are measured (take
many runs: each is short). Exits 1 when the current outputs differ.
"""
import os
import resource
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
    if language in ("varnok", "before"):
        return [launcher[language], os.path.join(HERE, name + ".cs")] + extra
    if language == "lua":
        return ["lua5.4", os.path.join(HERE, name + ".lua")] + extra
    return ["tclsh8.6", os.path.join(HERE, name + ".tcl")] + extra


WALL_CLOCK = False  # --wall: elapsed time rather than processor time


def children_seconds():
    usage = resource.getrusage(resource.RUSAGE_CHILDREN)
    return usage.ru_utime + usage.ru_stime


def run_once(argv):
    """Output lines and time in seconds of one run."""
    start = time.perf_counter()
    start_cpu = children_seconds()
    done = subprocess.run(argv, capture_output=True, text=True)
    elapsed = time.perf_counter() - start if WALL_CLOCK else children_seconds() - start_cpu
    if done.returncode != 0:
        sys.exit("%s failed (%d): %s" % (" ".join(argv), done.returncode, done.stderr.strip()))
    return done.stdout.splitlines(), elapsed


def measure(commands, runs):
    """Output of the first run and the median time over the runs, for each of the named commands. The
    commands take turns run by run, so that a change in the machine's load falls on all of them alike."""
    outputs = {}
    times = {key: [] for key in commands}
    for _ in range(runs):
        for key, argv in commands.items():
            lines, elapsed = run_once(argv)
            outputs.setdefault(key, lines)
            times[key].append(elapsed)
    return {key: (outputs[key], statistics.median(times[key])) for key in commands}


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
    global WALL_CLOCK
    args = sys.argv[1:]
    if args and args[0] == "--wall":
        WALL_CLOCK = True
        args = args[1:]
    startup_only = bool(args) and args[0] == "--startup"
    if startup_only:
        args = args[1:]
    launcher = {}
    if len(args) >= 2 and args[0] == "--before":
        launcher["before"] = os.path.abspath(args[1])
        args = args[2:]
    if not args:
        print(__doc__)
        return 2
    launcher["varnok"] = os.path.abspath(args[0])
    runs = int(args[1]) if len(args) > 1 else 5
    languages = ["varnok", "lua", "tcl"]
    before = "before" in launcher
    timed = languages + (["before"] if before else [])

    measured = measure({language: command(language, launcher, "empty", None) for language in timed}, runs)
    empty = {language: measured[language][1] for language in timed}

    rows = []
    failed = False
    goals_missed = 0
    startup_ok = empty["varnok"] <= STARTUP_LIMIT * empty["tcl"]
    goals_missed += not startup_ok
    rows.append(("start-up of an empty script", empty.get("before"), empty["varnok"], empty["lua"], empty["tcl"],
                 "<= %gx Tcl" % STARTUP_LIMIT, verdict(startup_ok), True))
    times = {}
    for name, title, goal in ([] if startup_only else WORKLOADS):
        outputs = {}
        measured = measure({language: command(language, launcher, name, None) for language in timed}, runs)
        for language in timed:
            outputs[language], elapsed = measured[language]
            times[(name, language)] = max(elapsed - empty[language], 1e-6)
        same = outputs["varnok"] == outputs["lua"] == outputs["tcl"]
        if not same:
            failed = True
            print("%s: the outputs differ" % name)
            for language in languages:
                print("   %-7s %s" % (language, outputs[language]))
        if before and outputs["before"] != outputs["varnok"]:
            print("%s: the older build prints %s" % (name, outputs["before"]))
        v, l, t = (times[(name, language)] for language in languages)
        b = times.get((name, "before"))
        if goal:
            peer, factor = goal
            ok = v <= factor * (l if peer == "lua" else t)
            goals_missed += not ok
            goal_text = "<= %gx %s" % (factor, "Lua" if peer == "lua" else "Tcl")
            rows.append((title, b, v, l, t, goal_text, verdict(ok), same))
        else:
            rows.append((title, b, v, l, t, "", "", same))

    def seconds(value):
        return "%9.3f" % value if value is not None else "%9s" % "-"

    before_head = " %9s %8s %8s" % ("before s", "/Lua", "/Tcl") if before else ""
    print("%-52s%s %9s %9s %9s %8s %8s  %-11s %s" %
          ("workload", before_head, "script s", "Lua s", "Tcl s", "/Lua", "/Tcl", "goal", ""))
    for title, b, v, l, t, goal_text, result, same in rows:
        before_cells = " %s %8.2f %8.2f" % (seconds(b), b / l, b / t) if before else ""
        print("%-52s%s %9.3f %9.3f %9.3f %8.2f %8.2f  %-11s %s%s" %
              (title, before_cells, v, l, t, v / l, v / t, goal_text, result,
               "" if same else "  (outputs differ)"))

    print()
    if not startup_only:
        print("%-52s%s %9s %9s %9s  %-11s" % ("growth at twice the size",
                                             " %9s %9s %9s" % ("before N", "before 2N", "2N / N") if before else "",
                                             "N s", "2N s", "2N / N", "goal"))
    for name in [] if startup_only else SCALED:
        scaled = (["before"] if before else []) + ["varnok"]
        measured = measure({language: command(language, launcher, name, 2 * SCALED_SIZE) for language in scaled},
                           runs)
        doubled = {language: max(measured[language][1] - empty[language], 1e-6) for language in scaled}
        growth = doubled["varnok"] / times[(name, "varnok")]
        ok = growth <= LINEAR_LIMIT
        goals_missed += not ok
        before_cells = ""
        if before:
            before_cells = " %9.3f %9.3f %9.2f" % (times[(name, "before")], doubled["before"],
                                                   doubled["before"] / times[(name, "before")])
        print("%-52s%s %9.3f %9.3f %9.2f  %-11s %s" % (name, before_cells, times[(name, "varnok")],
                                                      doubled["varnok"], growth, "<= %g" % LINEAR_LIMIT,
                                                      verdict(ok)))

    print()
    if before:
        print("%-52s %8.1f MB" % ("peak resident size, empty script, before",
                                  peak_rss_mb(command("before", launcher, "empty", None))))
    print("%-52s %8.1f MB  (Tcl %.1f MB)" % ("peak resident size, empty script",
                                             peak_rss_mb(command("varnok", launcher, "empty", None)),
                                             peak_rss_mb(command("tcl", launcher, "empty", None))))
    rss = peak_rss_mb(command("varnok", launcher, "objects", None))
    memory_ok = rss <= MEMORY_LIMIT_MB
    goals_missed += not memory_ok
    if before:
        print("%-52s %8.1f MB" % ("peak resident size, 100,000 live script objects, before",
                                  peak_rss_mb(command("before", launcher, "objects", None))))
    print("%-52s %8.1f MB  %-11s %s" % ("peak resident size, 100,000 live script objects", rss,
                                       "<= %g MB" % MEMORY_LIMIT_MB, verdict(memory_ok)))
    print("goals missed: %d" % goals_missed)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
