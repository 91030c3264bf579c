#!/usr/bin/env python3
"""Runs `--list --json` of the Windows program under Wine and of the Linux program on the same
simulated scenario, and fails unless both give the same units, the same diagnostics (paths
aside: each names its own folders; the advice's words fit each system, so only its lines' kinds
are compared) and the same exit status.

compare_listing.py WINDOWS_EXE LINUX_PROGRAM [SCENARIO_JSON]
Without a scenario both list the simulator's demonstration set.
"""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "tools", "wine-run.sh")


def listing(command, scenario):
    env = dict(os.environ)
    env.pop("TESSARO_FRONTPANEL_SIM", None)
    if scenario is not None:
        env["TESSARO_FRONTPANEL_SIM"] = scenario
    done = subprocess.run(command + ["--list", "--json"], env=env, capture_output=True, timeout=300)
    try:
        document = json.loads(done.stdout.decode("utf-8"))
    except ValueError:
        sys.exit(f"{command[-1]} printed no JSON (status {done.returncode}):\n"
                 f"{done.stdout.decode(errors='replace')}{done.stderr.decode(errors='replace')}")
    return done.returncode, document


def without_paths(diagnostics):
    diagnostics = json.loads(json.dumps(diagnostics))
    diagnostics["fpga_file"].pop("folder", None)
    diagnostics["advice"] = [line["kind"] for line in diagnostics.get("advice", [])]
    if diagnostics.get("frontpanel"):
        diagnostics["frontpanel"].pop("path", None)
    # Each system's lock: a mutex on Windows, a file (the build folder's own here) on Linux.
    if diagnostics.get("lock"):
        diagnostics["lock"].pop("place", None)
        diagnostics["lock"].pop("scope", None)
    return diagnostics


def main():
    windows_exe, linux_program = sys.argv[1:3]
    scenario_text = sys.argv[3] if len(sys.argv) > 3 else None
    with tempfile.TemporaryDirectory() as folder:
        linux_scenario = windows_scenario = None
        if scenario_text is not None:
            linux_scenario = os.path.join(folder, "scenario.json")
            with open(linux_scenario, "w", encoding="utf-8") as out:
                out.write(scenario_text)
            # Wine's drive Z: is the Linux root.
            windows_scenario = "Z:" + linux_scenario.replace("/", "\\")
        linux_status, linux = listing([linux_program], linux_scenario)
        windows_status, windows = listing([WINE_RUN, windows_exe], windows_scenario)

    if not linux["units"] and scenario_text is None:
        sys.exit("the Linux program listed no units of the demonstration set")
    failures = []
    if windows["units"] != linux["units"]:
        failures.append("units differ")
    if without_paths(windows["diagnostics"]) != without_paths(linux["diagnostics"]):
        failures.append("diagnostics differ")
    if windows_status != linux_status:
        failures.append(f"exit status {windows_status} on Windows, {linux_status} on Linux")
    if failures:
        sys.exit("; ".join(failures) + "\nWindows:\n" + json.dumps(windows, indent=2) +
                 "\nLinux:\n" + json.dumps(linux, indent=2))
    print(f"{len(linux['units'])} units, status {linux_status}, the same on both")


if __name__ == "__main__":
    main()
