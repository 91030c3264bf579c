#!/usr/bin/env python3
"""`make bench`: measures the program side by side with references in one run and prints
four figures, each with its target.

  1. launch to the list view, against WebKitGTK's MiniBrowser on the same page
  2. idle proportional set size of the whole process tree, against MiniBrowser
  3. get_navro_info for 1, 4 and 16 simulated units against its floor; MCU poll cadence
  4. serving each embedded page file; embedded bytes against the raw page build

Usage: bench/run.py BUILD_DIR [--runs N]   (BUILD_DIR built with TESSARO_BUILD_BENCH=ON)
"""
import argparse
import http.server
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

MINIBROWSER = "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser"
SETTLE_S = 1.0  # the inventory's fixed wait before enumerating
IDLE_S = 3.0  # quiet time after the list view before memory is read
TIMEOUT_S = 60.0

# The demonstration set without its simulated delays: what is left is our own cost.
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

# For MiniBrowser: the host's answers, given at once, and the same list-view mark the
# program's TESSARO_BENCH_MARKS script makes, sent to the local server instead.
PAGE_PRELUDE = """<script>
(() => {
  const answers = %s;
  window.__TESSARO__ = Object.freeze({
    invoke: (command) => command in answers ? Promise.resolve(answers[command])
                                            : Promise.reject('command ' + command + ' not found'),
  });
  const report = () => requestAnimationFrame(() => setTimeout(() => fetch('/mark'), 0));
  const observer = new MutationObserver(() => {
    if (!document.querySelector('.device_list')) return;
    observer.disconnect();
    report();
  });
  observer.observe(document, { childList: true, subtree: true });
})();
</script>
"""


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


# ---------------------------------------------------------------- figures 1 and 2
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


def tree_pss_kib(root):
    total, names = 0, []
    for pid in descendants(root):
        try:
            for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
                if line.startswith("Pss:"):
                    total += int(line.split()[1])
            names.append(Path(f"/proc/{pid}/comm").read_text().strip())
        except OSError:
            pass
    return total, names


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


class MarkServer:
    """Serves the page variant to MiniBrowser and notes when /mark arrives."""

    def __init__(self, folder):
        marks = self.marks = []
        arrived = self.arrived = threading.Event()

        class Handler(http.server.SimpleHTTPRequestHandler):
            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=str(folder), **kwargs)

            def do_GET(self):
                if self.path.startswith("/mark"):
                    marks.append(time.monotonic())
                    arrived.set()
                    self.send_response(204)
                    self.end_headers()
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        # The root: the page's router knows "/" as its one route.
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"

    def close(self):
        self.server.shutdown()


def run_program(binary, scenario):
    env = dict(os.environ, TESSARO_BENCH_MARKS="1", TESSARO_FRONTPANEL_SIM=str(scenario))
    start = time.monotonic()
    process = subprocess.Popen([str(binary)], env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    mark, buffered = None, b""
    try:
        while mark is None:
            ready, _, _ = select.select([process.stdout], [], [], TIMEOUT_S)
            chunk = os.read(process.stdout.fileno(), 4096) if ready else b""
            if not chunk:
                raise RuntimeError("the program ended or hung before showing its list view")
            buffered += chunk
            for line in buffered.decode(errors="replace").splitlines():
                if line.startswith("tessaro-bench list-view "):
                    mark = float(line.split()[-1])
        time.sleep(IDLE_S)
        pss, names = tree_pss_kib(process.pid)
    finally:
        stop_tree(process)
    return mark - start - SETTLE_S, pss, names


def run_minibrowser(server):
    server.arrived.clear()
    server.marks.clear()
    start = time.monotonic()
    process = subprocess.Popen([MINIBROWSER, server.url], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        if not server.arrived.wait(TIMEOUT_S):
            raise RuntimeError("MiniBrowser did not draw the list view")
        mark = server.marks[0]
        time.sleep(IDLE_S)
        pss, names = tree_pss_kib(process.pid)
    finally:
        stop_tree(process)
    return mark - start, pss, names


def window_figures(build, page_dir, runs):
    work = Path(tempfile.mkdtemp(prefix="tessaro-bench-"))
    try:
        scenario = work / "scenario.json"
        scenario.write_text(json.dumps(FAST_DEMO))
        variant = work / "page"
        shutil.copytree(page_dir, variant)
        index = variant / "index.html"
        answers = {"builtin:app.version": "0.1.3", "builtin:os.arch": platform.machine(),
                   "builtin:os.platform": "linux", "builtin:os.version": "12", "device_list": FAST_DEMO_REPLY}
        html = index.read_text()
        head = html.index("<head>") + len("<head>")
        index.write_text(html[:head] + "\n" + PAGE_PRELUDE % json.dumps(answers) + html[head:])
        server = MarkServer(variant)

        binary = build / "fenwir-tessaro"
        ours, theirs = {"launch": [], "pss": []}, {"launch": [], "pss": []}
        # One untimed start of each first, so neither pays for a cold disk cache.
        run_program(binary, scenario)
        run_minibrowser(server)
        for i in range(runs):
            order = [("ours", lambda: run_program(binary, scenario)), ("mb", lambda: run_minibrowser(server))]
            if i % 2:
                order.reverse()
            for who, run in order:
                launch, pss, names = run()
                target = ours if who == "ours" else theirs
                target["launch"].append(launch)
                target["pss"].append(pss)
                target["processes"] = sorted(names)
        server.close()
        return ours, theirs
    finally:
        shutil.rmtree(work, ignore_errors=True)


# ---------------------------------------------------------------- report
def verdict(ok):
    return "met" if ok else "MISSED"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("build", type=Path)
    parser.add_argument("--runs", type=int, default=5)
    parser.add_argument("--window-part", action="store_true", help=argparse.SUPPRESS)
    parser.add_argument("--page-dir", type=Path, help=argparse.SUPPRESS)
    args = parser.parse_args()
    build = args.build.resolve()

    if args.window_part:  # under xvfb-run, started by the outer run below
        ours, theirs = window_figures(build, args.page_dir, args.runs)
        print(json.dumps({"ours": ours, "minibrowser": theirs}))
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

    ours, theirs = window["ours"], window["minibrowser"]
    launch_ratio = median(ours["launch"]) / median(theirs["launch"])
    pss_ratio = median(ours["pss"]) / median(theirs["pss"])
    print(f"1. Launch to list view ({args.runs} runs each, alternating, median; ours minus the 1 s wait,"
          f" simulated delays set to 0)")
    print(f"   fenwir-tessaro {median(ours['launch']) * 1000:.0f} ms,"
          f" MiniBrowser to first paint of the same page {median(theirs['launch']) * 1000:.0f} ms")
    print(f"   ratio {launch_ratio:.2f}x   target <= 1.10x: {verdict(launch_ratio <= 1.10)}")
    print(f"   runs: ours {[round(x * 1000) for x in ours['launch']]} ms,"
          f" MiniBrowser {[round(x * 1000) for x in theirs['launch']]} ms")
    print("2. Idle memory, PSS summed over the process tree (median)")
    print(f"   fenwir-tessaro {median(ours['pss']) / 1024:.1f} MiB ({', '.join(ours['processes'])}),")
    print(f"   MiniBrowser {median(theirs['pss']) / 1024:.1f} MiB ({', '.join(theirs['processes'])})")
    print(f"   ratio {pss_ratio:.2f}x   target <= 1.10x: {verdict(pss_ratio <= 1.10)}")

    print("3. get_navro_info (median of 3) against its floor: 1 s + simulated FPGA loads and MCU waits")
    worst = 0.0
    for row in inventory["inventory"]:
        worst = max(worst, row["over_floor_ms_per_unit"])
        print(f"   {row['units']:2d} units: {row['wall_s']:.4f} s, floor {row['floor_s']:.3f} s,"
              f" {row['over_floor_ms_per_unit']:.3f} ms per unit above it"
              f" ({row['over_reference_ms_per_unit']:.3f} above a bare sleep as long as the floor,"
              f" {row['reference_sleep_s']:.4f} s)")
    print(f"   the same 16 units with no simulated delay and no wait: {inventory['no_delay_ms_per_unit']:.3f} ms"
          f" per unit (code: library and simulator)")
    poll = inventory["poll"]
    cadence_ok = 45 <= poll["min_ms"] and poll["max_ms"] <= 55
    print(f"   target <= 1 ms per unit above the floor: {verdict(worst <= 1.0)}")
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


if __name__ == "__main__":
    main()
