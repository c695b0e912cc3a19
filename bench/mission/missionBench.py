#!/usr/bin/env python3
"""The outpost mission through the launcher: client frame times on llvmpipe at 1280 x 720 in both
lighting modes (under Xvfb, during the fly-by), and the dedicated server's real time per tick with 0 and
16 walking AI characters, its ticks run back to back. Prints one table of medians over a few runs.

    bench/mission/missionBench.py [build directory, default build/release]

The launcher runs from a scratch directory that links every entry of <build>/game and adds this folder's
start-up scripts, so the game's own files stay as they are."""
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
TICK_MS = 32  # the server's fixed tick
RUNS = 3  # whole-process runs of each case: other work on the machine moves single runs


def scratch_game(game_dir):
    scratch = tempfile.mkdtemp(prefix="missionBench-")
    for name in os.listdir(game_dir):
        os.symlink(os.path.join(game_dir, name), os.path.join(scratch, name))
    for script in ("frameTimes.cs", "serverBots.cs"):
        shutil.copy(os.path.join(HERE, script), scratch)
    return scratch


def frame_times(launcher, scratch, mode):
    env = dict(os.environ, LIBGL_ALWAYS_SOFTWARE="1", GALLIUM_DRIVER="llvmpipe")
    run = subprocess.run(["xvfb-run", "-a", "-s", "-screen 0 1280x720x24", launcher,
                          os.path.join(scratch, "frameTimes.cs"), "-lighting", mode],
                         env=env, capture_output=True, text=True, timeout=300)
    if "create GFX device: llvmpipe" not in run.stdout:
        sys.exit(f"{mode}: the launcher did not draw on llvmpipe\n{run.stdout[-3000:]}")
    engine_fps = 0.0
    for line in run.stdout.splitlines():
        if line.startswith("bench: engine fps "):
            engine_fps = float(line.split()[-1])
        elif line.startswith("bench: frame ms"):
            return [int(v) for v in line[len("bench: frame ms"):].split()], engine_fps
    sys.exit(f"{mode}: no frame times (status {run.returncode})\n{run.stdout[-3000:]}\n{run.stderr[-3000:]}")


def free_port():
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def server_tick_times(launcher, scratch, bots):
    """Real milliseconds per tick in each timed window of ticks run back to back."""
    run = subprocess.run([launcher, os.path.join(scratch, "serverBots.cs"), "-dedicated",
                          "-port", str(free_port()), "-bots", str(bots)],
                         capture_output=True, text=True, timeout=300)
    ticks = None
    for line in run.stdout.splitlines():
        if line.startswith("bench: ticks per window "):
            ticks = int(line.split()[-1])
        elif line.startswith("bench: window ms") and ticks:
            return [int(v) / ticks for v in line[len("bench: window ms"):].split()]
    sys.exit(f"server with {bots} bots: no tick times (status {run.returncode})\n{run.stdout[-3000:]}")


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else "build/release")
    game_dir = os.path.join(build, "game")
    launcher = os.path.join(game_dir, "skelmore")
    if not os.path.isfile(os.path.join(game_dir, "levels", "outpost.mis")) or not os.access(launcher, os.X_OK):
        sys.exit(f"no launcher with the outpost mission in {game_dir}: build the skelmore target there first")
    scratch = scratch_game(game_dir)
    try:
        print(f"== the outpost mission: medians of {RUNS} runs each, [lowest, highest run] ({os.cpu_count()} cores)")
        print(f"{'client frame, llvmpipe 1280x720':<32}{'frames':>8}{'median ms':>11}{'runs ms':>14}{'p90 ms':>8}"
              f"{'fps':>7}{'engine fps':>12}")
        for mode in ("basic", "advanced"):
            runs = [frame_times(launcher, scratch, mode) for _ in range(RUNS)]
            medians = [statistics.median(times) for times, _ in runs]
            pooled = [t for times, _ in runs for t in times]
            median = statistics.median(medians)
            p90 = statistics.quantiles(pooled, n=10)[-1]
            engine_fps = statistics.median(fps for _, fps in runs)
            spread = f"[{min(medians):.0f}, {max(medians):.0f}]"
            print(f"{mode + ' lighting, fly-by':<32}{len(pooled):>8}{median:>11.1f}{spread:>14}{p90:>8.1f}"
                  f"{1000 / median:>7.1f}{engine_fps:>12.1f}")
        print(f"load average {os.getloadavg()[0]:.1f} after the frames")
        print(f"{'server tick, null devices':<32}{'windows':>8}{'median ms':>11}{'runs ms':>16}{'max ms':>8}"
              f"{'of 32':>7}")
        for bots in (0, 16):
            runs = [server_tick_times(launcher, scratch, bots) for _ in range(RUNS)]
            medians = [statistics.median(per_tick) for per_tick in runs]
            median = statistics.median(medians)
            spread = f"[{min(medians):.3f}, {max(medians):.3f}]"
            print(f"{str(bots) + ' walking AIPlayers':<32}{sum(map(len, runs)):>8}{median:>11.3f}{spread:>16}"
                  f"{max(map(max, runs)):>8.3f}{100 * median / TICK_MS:>6.1f}%")
    finally:
        shutil.rmtree(scratch)


if __name__ == "__main__":
    main()
