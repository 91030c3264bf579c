#!/usr/bin/env python3
"""The Windows archive as a lab gets it, unpacked and run under Wine. One case per run:

  contents               one folder: the program, okFrontPanel.dll, resources\\dalo7310a75.bit,
                         LICENSE and README.txt (CR LF, the exit statuses of --help, the FrontPanel
                         version the program is written for); no build machine's path and none of
                         the tests' code in the program or the DLL
  non_ascii_folder       unpacked into a folder the ANSI code page cannot spell, it lists the
                         demonstration set, simulated
  dropped_in_frontpanel  a FrontPanel DLL built to the SDK's header, dropped over the simulator:
                         its unit is listed as real, and the stand-in FPGA file is named as such
                         until NAVRO's takes its place
  explorer_start         a console of its own (a double-click): the units are listed and the
                         console stays until Enter; in a shared console (a shell): the one line
                         and status 101, no wait, and the console's code pages as they were
  denied_module          a module the system does not let the program open: the advice names the
                         vendor's USB driver, never udev

archive.py CASE ARCHIVE --source TREE --frontpanel DLL --console-start EXE
"""
import argparse
import json
import os
import re
import shutil
import subprocess
import sys
import tempfile
import zipfile

HERE = os.path.dirname(os.path.abspath(__file__))
WINE_RUN = os.path.join(HERE, "..", "..", "tools", "wine-run.sh")
PROGRAM = "fenwir-tessaro.exe"
# é is in the ANSI code page, Ω and 測 are not.
FOLDER_NAME = "Tessaro é-Ω 測"
EXPECTED_FILES = {PROGRAM, "okFrontPanel.dll", "resources/dalo7310a75.bit", "LICENSE", "README.txt"}


def fail(message):
    sys.exit(message)


def unpack(archive, into):
    """The archive's one folder, unpacked under `into`."""
    with zipfile.ZipFile(archive) as z:
        names = [name for name in z.namelist() if not name.endswith("/")]
        tops = {name.split("/", 1)[0] for name in z.namelist()}
        if len(tops) != 1:
            fail(f"the archive holds {sorted(tops)}, not one folder")
        top = tops.pop()
        files = {name.split("/", 1)[1] for name in names}
        if files != EXPECTED_FILES:
            fail(f"the archive's folder holds {sorted(files)}, expected {sorted(EXPECTED_FILES)}")
        z.extractall(into)
    return os.path.join(into, top)


def run(folder, *arguments, scenario=None):
    env = dict(os.environ)
    env.pop("TESSARO_FRONTPANEL_SIM", None)
    if scenario is not None:
        env["TESSARO_FRONTPANEL_SIM"] = scenario
    done = subprocess.run([WINE_RUN, os.path.join(folder, PROGRAM), *arguments], env=env,
                          capture_output=True, timeout=300)
    # Strict: bytes that are not UTF-8 fail here.
    return done.returncode, done.stdout.decode("utf-8"), done.stderr.decode("utf-8")


def listing(folder, scenario=None):
    status, out, err = run(folder, "--list", "--json", scenario=scenario)
    try:
        return status, json.loads(out), err
    except ValueError:
        fail(f"--list --json printed no JSON (status {status}):\n{out}{err}")


def simulated(document):
    """The listing's own word, or until it has one the diagnostics' FrontPanel library."""
    if "simulated" in document:
        return document["simulated"]
    return (document["diagnostics"].get("frontpanel") or {}).get("simulator")


def advice_text(document):
    return "\n".join("".join(part["text"] for part in line["parts"]) for line in document["diagnostics"]["advice"])


def contents(archive, options, temporary):
    folder = unpack(archive, temporary)
    with open(os.path.join(folder, "README.txt"), "rb") as f:
        readme = f.read()
    if b"\n" in readme.replace(b"\r\n", b"") or not readme.endswith(b"\r\n"):
        fail("README.txt has a line not ended by CR LF")
    readme = readme.decode("utf-8").replace("\r\n", "\n")
    # The statuses README.txt explains are those --help names.
    _, help_text, _ = run(folder, "--help")
    help_statuses = set(re.findall(r"\b(\d+) (?:when|for)\b", help_text.split("Exit status", 1)[1]))
    section = readme.split("Exit statuses", 1)[1].split("\n\n", 1)[0]
    readme_statuses = set(re.findall(r"^\s+(\d+)\s", section, re.M))
    if not help_statuses or help_statuses != readme_statuses:
        fail(f"README.txt explains statuses {sorted(readme_statuses)}, --help {sorted(help_statuses)}")
    _, document, _ = listing(folder)
    written_for = document["diagnostics"]["frontpanel"]["written_for"]
    if f"FrontPanel {written_for}" not in readme:
        fail(f"README.txt does not name FrontPanel {written_for}, the version the program is written for")
    # What a release must not carry: the paths of the machine that built it, the tests' code.
    source = os.path.realpath(options.source).encode()
    for name in (PROGRAM, "okFrontPanel.dll"):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        for unwanted in (source, b"/build/", b"okFrontPanelSim_CallLog", b"googletest", b".cpp\0"):
            if unwanted in data:
                fail(f"{name} holds {unwanted!r}")
    print(f"{sorted(EXPECTED_FILES)}; statuses {sorted(help_statuses)}; FrontPanel {written_for}")


def non_ascii_folder(archive, options, temporary):
    reference_status, reference, _ = listing(unpack(archive, os.path.join(temporary, "plain")))
    parent = os.path.join(temporary, FOLDER_NAME)
    os.mkdir(parent)
    folder = unpack(archive, parent)
    status, document, err = listing(folder)
    fpga = document["diagnostics"]["fpga_file"]
    if not fpga["folder"].endswith("\\" + FOLDER_NAME + "\\" + os.path.basename(folder) + "\\resources"):
        fail(f"the FPGA file's folder is not named whole: {fpga['folder']!r}")
    navro = [unit["navro_serial"] for unit in document["units"] if unit["navro_serial"]]
    if (status, document["units"]) != (reference_status, reference["units"]) or len(navro) < 2 \
            or fpga["state"] != "present" or simulated(document) is not True:
        fail(f"status {status}, not the demonstration set as from a plain folder, or not simulated:\n"
             f"{json.dumps(document, indent=2, ensure_ascii=False)}\n{err}")
    status, text, _ = run(folder, "--list")
    if status != reference_status or not all(serial in text for serial in navro):
        fail(f"the text listing (status {status}) lacks the units {navro}:\n{text}")
    print(f"{navro} listed from {fpga['folder']}")


def dropped_in_frontpanel(archive, options, temporary):
    folder = unpack(archive, temporary)
    shutil.copy(options.frontpanel, os.path.join(folder, "okFrontPanel.dll"))
    status, document, err = listing(folder)
    serials = [unit["fpga_serial"] for unit in document["units"]]
    advice = advice_text(document)
    if serials != ["MINI000001"] or simulated(document) is not False:
        fail(f"the dropped-in library's unit is not listed as real (status {status}):\n"
             f"{json.dumps(document, indent=2)}\n{err}")
    if "development stand-in" not in advice or "dalo7310a75.bit" not in advice:
        fail(f"no word that the FPGA file is the stand-in:\n{advice}")
    _, text, _ = run(folder, "--list")
    if document["units"][0]["navro_serial"] not in text or "simulat" in text.lower():
        fail(f"the text listing does not show the unit as real:\n{text}")
    # NAVRO's file in its place: the stand-in is no longer named.
    with open(os.path.join(folder, "resources", "dalo7310a75.bit"), "w") as f:
        f.write("NAVRO's FPGA design\n")
    _, document, _ = listing(folder)
    if "stand-in" in advice_text(document):
        fail(f"the stand-in named with NAVRO's file in place:\n{advice_text(document)}")
    print(f"{serials} listed as real; the stand-in FPGA file named until replaced")


def explorer_start(archive, options, temporary):
    folder = unpack(archive, temporary)
    program = os.path.join(folder, PROGRAM)
    # Wine gives a new console a window, which needs a display; its null graphics driver needs none.
    subprocess.run([WINE_RUN, "reg", "add", "HKCU\\Software\\Wine\\Drivers", "/v", "Graphics", "/d", "null", "/f"],
                   capture_output=True, timeout=300, check=True)

    def start(how):
        done = subprocess.run([WINE_RUN, options.console_start, how, program], capture_output=True, timeout=300)
        report = done.stdout.decode("utf-8", errors="replace").replace("\r\n", "\n")
        if done.returncode != 0:
            fail(f"{how} console: the start failed ({done.returncode}):\n{report}{done.stderr.decode(errors='replace')}")
        return report

    status, document, _ = listing(folder)
    navro = [unit["navro_serial"] for unit in document["units"] if unit["navro_serial"]]
    own = start("own")
    if not navro or not all(serial in own for serial in navro) or "waited for Enter: yes" not in own \
            or f"status: {status}\n" not in own:
        fail(f"a double-click did not list the units and wait for Enter:\n{own}")
    shared = start("shared")
    if "no window" not in shared or "waited for Enter: no" not in shared or "status: 101" not in shared \
            or navro[0] in shared or "code pages after: 850 850" not in shared:
        fail(f"a start from a shell without options did not answer with its one line:\n{shared}")
    print(f"own console:\n{own}\nshared console:\n{shared}")


def denied_module(archive, options, temporary):
    folder = unpack(archive, temporary)
    scenario = os.path.join(temporary, "denied.json")
    with open(scenario, "w") as f:
        json.dump({"modules": [{"serial": "1740000JOK", "accessible": False, "opens": False}]}, f)
    # Wine's drive Z: is the Linux root.
    status, document, err = listing(folder, "Z:" + scenario.replace("/", "\\"))
    advice = advice_text(document)
    if status == 0 or "driver" not in advice or "udev" in advice.lower():
        fail(f"status {status}; the advice for a denied module does not name the driver, or names udev:\n"
             f"{advice}\n{err}")
    print(advice)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("case", choices=["contents", "non_ascii_folder", "dropped_in_frontpanel", "explorer_start",
                                         "denied_module"])
    parser.add_argument("archive")
    parser.add_argument("--source", required=True)
    parser.add_argument("--frontpanel", required=True)
    parser.add_argument("--console-start", required=True)
    options = parser.parse_args()
    if not os.path.isfile(options.archive):
        fail(f"no archive at {options.archive}: run make windows")
    with tempfile.TemporaryDirectory() as temporary:
        globals()[options.case](options.archive, options, temporary)


if __name__ == "__main__":
    main()
