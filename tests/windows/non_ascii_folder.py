#!/usr/bin/env python3
"""The Windows program run from a folder whose name holds characters outside the ANSI code page
(Ω) and inside it (é), under Wine: its --list --json is UTF-8 whatever the console's code page,
names the folder whole, and lists the demonstration set as from the build folder, or, where the
FrontPanel library cannot be given the FPGA file's path, says so naming the path.

non_ascii_folder.py PROGRAM_FOLDER   (the build's bin folder: the program, okFrontPanel.dll, resources)
"""
import json
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "tools", "wine-run.sh")
FOLDER_NAME = "Tessaro é-Ω"


def list_json(program):
    env = dict(os.environ)
    env.pop("TESSARO_FRONTPANEL_SIM", None)
    done = subprocess.run([WINE_RUN, program, "--list", "--json"], env=env, capture_output=True, timeout=300)
    # Strict: bytes that are not UTF-8 fail here.
    return done.returncode, json.loads(done.stdout.decode("utf-8")), done.stderr.decode("utf-8")


def main():
    built = sys.argv[1]
    reference_status, reference, _ = list_json(os.path.join(built, "fenwir-tessaro.exe"))
    with tempfile.TemporaryDirectory() as temporary:
        folder = os.path.join(temporary, FOLDER_NAME)
        os.mkdir(folder)
        for name in ("fenwir-tessaro.exe", "okFrontPanel.dll"):
            shutil.copy(os.path.join(built, name), folder)
        shutil.copytree(os.path.join(built, "resources"), os.path.join(folder, "resources"))
        status, listing, errors = list_json(os.path.join(folder, "fenwir-tessaro.exe"))

    diagnostics = listing["diagnostics"]
    reported = diagnostics["fpga_file"]["folder"]
    if not reported.endswith("\\" + FOLDER_NAME + "\\resources"):
        sys.exit(f"the FPGA file's folder is not named whole: {reported!r}")
    if diagnostics["fpga_file"]["state"] != "present":
        sys.exit(f"the FPGA file was not found in {reported!r}: {diagnostics['fpga_file']}")
    if status == reference_status and listing["units"] == reference["units"]:
        print(f"{len(listing['units'])} units listed from {reported}")
        return
    messages = [failure["message"] for failure in diagnostics["failures"]]
    if status != 0 and not listing["units"] and messages and all(FOLDER_NAME in message for message in messages):
        print(f"refused with the path named: {messages[0]}")
        return
    sys.exit(f"status {status}, neither the units nor a message naming the path:\n"
             f"{json.dumps(listing, indent=2, ensure_ascii=False)}\n{errors}")


if __name__ == "__main__":
    main()
