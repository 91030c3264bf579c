#!/usr/bin/env python3
"""`make bench`: measures the program side by side with references in one run and prints
each figure with its target.

  1. launch to the painted list, and its part beyond the 1 s wait, against a bare GTK + WebKit
     window showing the same page
  2. anonymous memory and PSS of the process tree 3 s after the list shows, against the same
  3. get_inventory_report, as the program calls it, with units that take no time, against a bare
     1 s sleep; MCU poll cadence
  4. serving each embedded page file; embedded bytes against the raw page build
  5. CPU time of the process tree from start until the list shows, against the bare window
  6. CPU per second of the process tree while the loading view waits for a slow inventory
  7. how soon the loading view names each module after its bring-up begins, in frames of the
     spinner drawn in the same run

Usage: bench/run.py BUILD_DIR [--runs N]   (BUILD_DIR built with TESSARO_BUILD_BENCH=ON)
"""
import argparse
import json
import os
import platform
import select
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

IDLE_S = 3.0  # after the list shows, before memory is read
WAIT_S = 1.0  # the inventory's wait before it enumerates; the bare window's stand-in waits as long
TIMEOUT_S = 60.0
# The list view is on the screen when the refresh button below it is: Bootstrap's secondary
# grey, which nothing else on the page uses. The button has about 5000 such pixels.
LIST_COLOUR = "6c757d"
LIST_PIXELS = 500
# The loading view spins while one unit's FPGA load takes 5 s; its CPU is taken over 3 s from
# 2.5 s after start, well inside the wait with or without the inventory started early.
SPIN_FROM_S, SPIN_FOR_S = 2.5, 3.0
SPIN_RUNS = 3

# The demonstration set without its simulated delays: the program waits only its fixed 1 s.
FAST_DEMO = {"modules": [
    {"serial": "1740000JOK", "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}},
    {"serial": "1812000XYZ", "opens": False},
    {"serial": "1723000ABC", "model": 24},
    {"serial": "1915000TIV", "wire_outs": {"0x31": "0x20080200", "0x32": "0x0004D2F1"}},
]}
FAST_DEMO_REPLY = [
    {"fpga_serial": "1740000JOK", "max_rhd": 512, "max_rhs": 32, "navro_serial": "1A2B3C4D",
     "navro_type": "NAVRO Brisa", "rhd": 128, "rhs": 32},
    {"fpga_serial": "1812000XYZ", "max_rhd": 0, "max_rhs": 0, "navro_serial": "", "navro_type": "Unknown",
     "rhd": 0, "rhs": 0},
    {"fpga_serial": "1915000TIV", "max_rhd": 1024, "max_rhs": 128, "navro_serial": "4D2F1",
     "navro_type": "NAVRO Tivra", "rhd": 1024, "rhs": 128},
]
SLOW_DEMO = {"modules": [{"serial": "1740000JOK", "configure_ms": 5000,
                          "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B3C4D"}}]}
SLOW_DEMO_REPLY = [FAST_DEMO_REPLY[0]]
# Four units that each take their time to come up, for the progress line.
PROGRESS_DEMO = {"modules": [
    {"serial": serial, "configure_ms": 600, "mcu_busy_ms": 300, "wire_outs": {"0x31": "0x08020100", "0x32": "0x1A2B"}}
    for serial in ("1740000JOK", "1812000XYZ", "1915000TIV", "2040000ABC")]}
PROGRESS_RUNS = 3
WINDOW_TITLE = "Fenwir Tessaro"
# Bands of the window in the loading view's layout at the page's default zoom: the spinner (its
# repaints give the frame time of this run) and the line under it that names the module.
SPINNER_BAND = (30, 110, 60, 50)
LINE_BAND = (30, 185, 900, 50)


def median(values):
    return statistics.median(values)


def run_json(command):
    out = subprocess.run(command, check=True, capture_output=True, text=True).stdout
    return json.loads(out)


# ---------------------------------------------------------------- figure 4
def page_serving(build):
    report = run_json([str(build / "bench" / "page_serving_bench"), "--benchmark_format=json",
                       "--benchmark_repetitions=5", "--benchmark_report_aggregates_only=true",
                       "--benchmark_min_time=0.2"])
    context = report["context"]
    medians = {b["run_name"]: b for b in report["benchmarks"] if b.get("aggregate_name") == "median"}
    largest = context["largest_file"]

    def ms(bench):
        return bench["real_time"] * {"ns": 1e-6, "us": 1e-3, "ms": 1.0}[bench["time_unit"]]

    serve = {name[len("serve"):]: ms(b) for name, b in medians.items() if name.startswith("serve/")}
    copy_ms = ms(medians["copy" + largest])
    page_dir = Path(context["page_dir"])
    on_disk = sum(p.stat().st_size for p in page_dir.rglob("*") if p.is_file())
    return {
        "page_dir": str(page_dir),
        "files": int(context["page_files"]),
        "serve_ms": serve,
        "largest": largest,
        "largest_ms": serve[largest],
        "largest_copy_ms": copy_ms,
        "slowest": max(serve, key=serve.get),
        "embedded_bytes": int(context["embedded_bytes"]),
        "raw_bytes": int(context["raw_bytes"]),
        "disk_bytes": on_disk,
    }


# ---------------------------------------------------------------- figures 1, 2, 5 and 6
def descendants(root):
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    tree, todo = [], [root]
    while todo:
        pid = todo.pop()
        tree.append(pid)
        todo.extend(children.get(pid, []))
    return tree


def tree_cpu_s(root):
    """utime + stime of the tree, with the children it has already reaped."""
    ticks = 0
    for pid in descendants(root):
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            continue
        fields = stat[stat.rindex(")") + 2:].split()
        ticks += sum(int(f) for f in fields[11:15])  # utime stime cutime cstime
    return ticks / os.sysconf("SC_CLK_TCK")


def tree_memory_kib(root):
    pss = anonymous = 0
    names = []
    for pid in descendants(root):
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    pss += int(line.split()[1])
                elif line.startswith("Anonymous:"):
                    anonymous += int(line.split()[1])
            names.append(Path(f"/proc/{pid}/comm").read_text().strip())
        except OSError:
            pass
    return pss, anonymous, names


def stop_tree(process):
    tree = descendants(process.pid)
    process.send_signal(signal.SIGTERM)
    try:
        process.wait(timeout=10)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    deadline = time.monotonic() + 5
    for pid in tree[1:]:
        while time.monotonic() < deadline and Path(f"/proc/{pid}").exists():
            time.sleep(0.05)
        if Path(f"/proc/{pid}").exists():
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass


class ScreenWatch:
    """screen_watch, started before the program: tells when the list's pixels reach the screen."""

    def __init__(self, build):
        self.process = subprocess.Popen([str(build / "bench" / "screen_watch"), LIST_COLOUR, str(LIST_PIXELS),
                                         str(TIMEOUT_S)], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("screen_watch did not start")

    def seen(self, wait_s):
        """The moment the list showed, None if not within wait_s."""
        ready, _, _ = select.select([self.process.stdout], [], [], wait_s)
        if not ready:
            return None
        line = self.process.stdout.readline().split()
        if len(line) != 2 or line[0] != "seen":
            raise RuntimeError("the list did not show")
        return float(line[1])

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()


def launch(build, command, env):
    """Start to painted list, CPU until then, memory IDLE_S later."""
    watch = ScreenWatch(build)
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        seen = watch.seen(TIMEOUT_S)
        if seen is None:
            raise RuntimeError(f"{command[0]} did not show its list")
        cpu = tree_cpu_s(process.pid)
        time.sleep(max(0.0, seen + IDLE_S - time.monotonic()))
        pss, anonymous, names = tree_memory_kib(process.pid)
    finally:
        stop_tree(process)
        watch.close()
    return {"launch": seen - start, "cpu": cpu, "pss": pss, "anonymous": anonymous, "processes": sorted(names)}


def spinner(build, command, env):
    """CPU-seconds per second of the tree while the loading view spins."""
    watch = ScreenWatch(build)
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        time.sleep(SPIN_FROM_S)
        before = tree_cpu_s(process.pid)
        time.sleep(SPIN_FOR_S)
        rate = (tree_cpu_s(process.pid) - before) / SPIN_FOR_S
        ended = time.monotonic()
        if watch.seen(0) is not None:
            raise RuntimeError(f"{command[0]}: the list showed while the spinner was measured")
        # The list must still come, after the measured span: it was the loading view that spun.
        seen = watch.seen(TIMEOUT_S)
        if seen is None or seen < ended:
            raise RuntimeError(f"{command[0]}: the list did not follow the loading view")
    finally:
        stop_tree(process)
        watch.close()
    return rate


class BandWatch:
    """band_watch over a band of the screen: the moments its pixels changed, gathered as they come."""

    def __init__(self, build, band):
        x, y, w, h = band
        self.process = subprocess.Popen([str(build / "bench" / "band_watch"), str(x), str(y), str(w), str(h),
                                         str(TIMEOUT_S)], stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            raise RuntimeError("band_watch did not start")
        self.ready = time.monotonic()
        self.changes = []
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for line in self.process.stdout:
            kind, _, moment = line.partition(" ")
            if kind == "changed":
                self.changes.append(float(moment))

    def close(self):
        if self.process.poll() is None:
            self.process.kill()
        self.process.wait()
        self.reader.join(timeout=5)


def window_origin(title, timeout_s):
    """Where the shown window titled `title` sits on the screen, once it is there."""
    deadline = time.monotonic() + timeout_s
    while time.monotonic() < deadline:
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        for line in tree.splitlines():
            if f'"{title}"' not in line:
                continue
            info = subprocess.run(["xwininfo", "-id", line.split()[0]], capture_output=True, text=True).stdout
            if "IsViewable" in info:
                number = lambda label: int(info.split(f"{label}:")[1].split()[0])  # noqa: E731
                return number("Absolute upper-left X"), number("Absolute upper-left Y")
        time.sleep(0.01)
    raise RuntimeError(f"no window titled {title}")


def progress_lines(build, scenario, stamps):
    """For each module opened while the bands were watched: seconds from its opening to the first
    change of the line's band; and the spinner's repaint intervals over the inventory."""
    env = dict(os.environ, TESSARO_FRONTPANEL_SIM=str(scenario), TESSARO_OPEN_STAMPS=str(stamps),
               LD_PRELOAD=str(build / "bench" / "libopen_stamp.so"))
    stamps.write_text("")
    watch = ScreenWatch(build)
    process = subprocess.Popen([str(build / "fenwir-tessaro")], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    bands = []
    try:
        x, y = window_origin(WINDOW_TITLE, TIMEOUT_S)
        bands = [BandWatch(build, (x + bx, y + by, bw, bh)) for bx, by, bw, bh in (SPINNER_BAND, LINE_BAND)]
        if watch.seen(TIMEOUT_S) is None:
            raise RuntimeError("the list did not show")
    finally:
        stop_tree(process)
        watch.close()
        for band in bands:
            band.close()
    spinner, line = bands
    opened = [float(row.split()[1]) for row in stamps.read_text().splitlines()]
    watched = [t for t in opened if t > max(band.ready for band in bands)]
    delays = [min(c for c in line.changes if c >= t) - t for t in watched]
    repaints = [c for c in spinner.changes if opened[0] <= c <= opened[-1]]
    return delays, [b - a for a, b in zip(repaints, repaints[1:])], len(opened) - len(watched)


def window_figures(build, page_dir, runs):
    work = Path(tempfile.mkdtemp(prefix="tessaro-bench-"))
    try:
        fast, slow = work / "fast.json", work / "slow.json"
        fast.write_text(json.dumps(FAST_DEMO))
        slow.write_text(json.dumps(SLOW_DEMO))
        program = [str(build / "fenwir-tessaro")]
        bare = str(build / "bench" / "bare_window")
        # The bare window answers device_list 1 s after it is asked, like the program's inventory.
        bare_fast = [bare, str(page_dir), json.dumps(FAST_DEMO_REPLY), str(round(WAIT_S * 1000))]
        bare_slow = [bare, str(page_dir), json.dumps(SLOW_DEMO_REPLY), "7000"]
        env = dict(os.environ)
        ours_fast = dict(env, TESSARO_FRONTPANEL_SIM=str(fast))
        ours_slow = dict(env, TESSARO_FRONTPANEL_SIM=str(slow))

        ours, bare_runs = [], []
        # One untimed start of each first, so neither pays for a cold disk cache.
        launch(build, program, ours_fast)
        launch(build, bare_fast, env)
        for i in range(runs):
            order = [(ours, lambda: launch(build, program, ours_fast)), (bare_runs, lambda: launch(build, bare_fast, env))]
            for target, run in (order if i % 2 == 0 else reversed(order)):
                target.append(run())
        ours_spin, bare_spin = [], []
        for i in range(SPIN_RUNS):
            order = [(ours_spin, lambda: spinner(build, program, ours_slow)),
                     (bare_spin, lambda: spinner(build, bare_slow, env))]
            for target, run in (order if i % 2 == 0 else reversed(order)):
                target.append(run())

        progress = work / "progress.json"
        progress.write_text(json.dumps(PROGRESS_DEMO))
        delays, frames, missed = [], [], 0
        for _ in range(PROGRESS_RUNS):
            run_delays, run_frames, run_missed = progress_lines(build, progress, work / "opened.txt")
            delays += run_delays
            frames += run_frames
            missed += run_missed

        def column(rows, key):
            return [row[key] for row in rows]

        keys = ("launch", "cpu", "pss", "anonymous")
        return {
            "ours": {**{k: column(ours, k) for k in keys}, "processes": ours[-1]["processes"], "spin": ours_spin},
            "bare": {**{k: column(bare_runs, k) for k in keys}, "processes": bare_runs[-1]["processes"],
                     "spin": bare_spin},
            "progress": {"delays": delays, "frames": frames, "missed": missed},
        }
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- report
def verdict(ok):
    return "met" if ok else "MISSED"


def beyond(launches):
    """Launch times less the wait both programs are given: the inventory's, the stand-in's."""
    return [seconds - WAIT_S for seconds in launches]


def spread(values, scale=1.0, digits=0):
    low, mid, high = min(values) * scale, median(values) * scale, max(values) * scale
    return f"{mid:.{digits}f} ({low:.{digits}f}-{high:.{digits}f})"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=9)
    parser.add_argument("--window-part", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--page-dir", type=Path, help=argparse.SUPPRESS)
    args = parser.parse_args()
    build = args.build.resolve()

    if args.window_part:  # under xvfb-run, started by the outer run below
        print(json.dumps(window_figures(build, args.page_dir, args.runs)))
        return

    print(f"machine: {platform.node()}, {os.cpu_count()} cores, {platform.platform()}")
    with open("/proc/cpuinfo") as cpuinfo:
        model = next((l.split(":", 1)[1].strip() for l in cpuinfo if l.startswith("model name")), "?")
    print(f"cpu: {model}; load average before: {os.getloadavg()[0]:.2f}\n")

    serving = page_serving(build)
    inventory = run_json([str(build / "bench" / "inventory_bench")])
    window = json.loads(subprocess.run(
        ["xvfb-run", "-a", "-s", "-screen 0 1280x1024x24", sys.executable, __file__, str(build), "--window-part",
         "--runs", str(args.runs), "--page-dir", serving["page_dir"]],
        check=True, capture_output=True, text=True).stdout.splitlines()[-1])

    ours, bare = window["ours"], window["bare"]

    def ratio(key):
        return median(ours[key]) / median(bare[key])

    print(f"Window figures: {args.runs} launches of each after one untimed start, alternating under one Xvfb;"
          f" median (min-max). Reference: bench/bare_window, the same page in a bare GTK + WebKit window"
          f" whose stand-in host answers device_list 1 s after it is asked. The program runs the"
          f" demonstration units without their simulated delays: it too waits only its fixed 1 s.")
    launch_ratio = ratio("launch")
    beyond_ratio = median(beyond(ours["launch"])) / median(beyond(bare["launch"]))
    print("1. Start to the list's pixels on the X screen")
    print(f"   fenwir-tessaro {spread(ours['launch'], 1000)} ms, bare window {spread(bare['launch'], 1000)} ms")
    print(f"   ratio {launch_ratio:.2f}x   target <= 0.53x: {verdict(launch_ratio <= 0.53)}"
          f" (the 1 s wait alone is {WAIT_S / median(bare['launch']):.2f}x of this bare window's launch)")
    print(f"   beyond the 1 s wait: fenwir-tessaro {spread(beyond(ours['launch']), 1000)} ms,"
          f" bare window {spread(beyond(bare['launch']), 1000)} ms")
    print(f"   ratio {beyond_ratio:.2f}x   target <= 0.08x: {verdict(beyond_ratio <= 0.08)}")
    anonymous_ratio, pss_ratio = ratio("anonymous"), ratio("pss")
    print(f"2. Memory of the process tree {IDLE_S:.0f} s after the list shows (smaps_rollup)")
    print(f"   anonymous: fenwir-tessaro {spread(ours['anonymous'], 1 / 1024, 1)} MiB,"
          f" bare window {spread(bare['anonymous'], 1 / 1024, 1)} MiB")
    print(f"   ratio {anonymous_ratio:.2f}x   target <= 0.55x: {verdict(anonymous_ratio <= 0.55)}")
    print(f"   PSS: fenwir-tessaro {spread(ours['pss'], 1 / 1024, 1)} MiB,"
          f" bare window {spread(bare['pss'], 1 / 1024, 1)} MiB")
    print(f"   ratio {pss_ratio:.2f}x   target <= 0.70x: {verdict(pss_ratio <= 0.70)}")
    print(f"   processes: fenwir-tessaro {', '.join(ours['processes'])}; bare window {', '.join(bare['processes'])}")

    print("3. get_inventory_report with units that take no time, against a bare 1 s sleep (median of"
          f" {inventory['runs']})")
    worst = 0.0
    for row in inventory["inventory"]:
        worst = max(worst, row["over_sleep_ms_per_unit"])
        print(f"   {row['units']:2d} units: {row['wall_s']:.4f} s, sleep {row['sleep_s']:.4f} s,"
              f" {row['over_sleep_ms_per_unit']:.3f} ms per unit above it")
    print(f"   target <= 1 ms per unit: {verdict(worst <= 1.0)}")
    poll = inventory["poll"]
    cadence_ok = 45 <= poll["min_ms"] and poll["max_ms"] <= 55
    print(f"   MCU poll cadence over {poll['intervals']} intervals: median {poll['median_ms']:.2f} ms,"
          f" min {poll['min_ms']:.2f}, max {poll['max_ms']:.2f}   target 50 +/- 5 ms: {verdict(cadence_ok)}")

    share = serving["embedded_bytes"] / serving["disk_bytes"]
    print(f"4. Serving page files: lookup + Brotli decode, Google Benchmark, median of 5 ({serving['files']} files"
          f" from {serving['page_dir']})")
    print(f"   largest {serving['largest']}: {serving['largest_ms']:.3f} ms"
          f" ({serving['largest_ms'] / serving['largest_copy_ms']:.0f}x a plain copy of its bytes,"
          f" {serving['largest_copy_ms'] * 1000:.1f} us)   target <= 0.5 ms:"
          f" {verdict(serving['largest_ms'] <= 0.5)}")
    print(f"   slowest {serving['slowest']}: {serving['serve_ms'][serving['slowest']]:.3f} ms")
    print(f"   embedded {serving['embedded_bytes']} bytes against {serving['disk_bytes']} bytes of the raw build"
          f" ({share:.1%})   target <= 40 %: {verdict(share <= 0.40)}")

    cpu_ratio = ratio("cpu")
    print("5. CPU time of the process tree (utime + stime) from start until the list shows")
    print(f"   fenwir-tessaro {spread(ours['cpu'], 1, 2)} s, bare window {spread(bare['cpu'], 1, 2)} s")
    print(f"   ratio {cpu_ratio:.2f}x   target <= 0.55x: {verdict(cpu_ratio <= 0.55)}")
    spin = median(ours["spin"])
    print(f"6. CPU of the process tree while the loading view waits ({SPIN_FOR_S:.0f} s from {SPIN_FROM_S} s after"
          f" start, a unit whose FPGA load takes 5 s; {SPIN_RUNS} runs each)")
    print(f"   fenwir-tessaro {spread(ours['spin'], 1, 3)} CPU-s/s, bare window {spread(bare['spin'], 1, 3)} CPU-s/s")
    print(f"   ratio {spin / median(bare['spin']):.2f}x   target <= 0.25 CPU-s/s: {verdict(spin <= 0.25)}")
    progress = window["progress"]
    frame = median(progress["frames"])
    in_frames = [delay / frame for delay in progress["delays"]]
    print(f"7. The loading view's line after each module's bring-up begins ({len(PROGRESS_DEMO['modules'])} units,"
          f" FPGA load 600 ms and MCU busy 300 ms each, {PROGRESS_RUNS} runs; from the module's opening, told by"
          f" a library preloaded ahead of FrontPanel, to the first change of the line's pixels on the X screen)")
    print(f"   {len(in_frames)} modules ({progress['missed']} opened before the screen was watched):"
          f" {spread(progress['delays'], 1000, 1)} ms; frame: the spinner's repaint interval in the same runs,"
          f" {spread(progress['frames'], 1000, 1)} ms")
    print(f"   ratio {median(in_frames):.2f} frames (max {max(in_frames):.2f})   target <= 1 frame:"
          f" {verdict(max(in_frames) <= 1.0)}")
    print(f"\nload average after: {os.getloadavg()[0]:.2f}")


if __name__ == "__main__":
    main()
