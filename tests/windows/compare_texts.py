#!/usr/bin/env python3
"""The Windows program's texts and exit statuses against the Linux build's, under Wine: a wrong
option and a stray argument as on Linux; --help naming only what Windows has (no window, no
manual page, no resources folder to reinstall); and, the Windows program having no window, its
one line and status 101 when started without options and without a console of its own. Line
ends aside: Windows writes CR LF.

compare_texts.py WINDOWS_EXE LINUX_PROGRAM
"""
import os
import subprocess
import sys

WINE_RUN = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "wine-run.sh")


def run(command, arguments):
    done = subprocess.run(command + arguments, capture_output=True, timeout=300)
    text = lambda data: data.decode("utf-8").replace("\r\n", "\n")
    return done.returncode, text(done.stdout), text(done.stderr)


def main():
    windows_exe, linux_program = sys.argv[1:3]
    failures = []
    for arguments in (["--frobnicate"], ["--list", "stray"]):
        linux = run([linux_program], arguments)
        windows = run([WINE_RUN, windows_exe], arguments)
        if windows != linux:
            failures.append(f"{' '.join(arguments)}: Windows {windows!r}, Linux {linux!r}")
    for arguments in (["--help"], ["-h"]):
        status, out, err = run([WINE_RUN, windows_exe], arguments)
        unwanted = [word for word in ("window", "101 when the window", "(1)", "resources folder", "reinstall")
                    if word in out]
        if status != 0 or err or unwanted or "okFrontPanel.dll" not in out or "--list" not in out:
            failures.append(f"{' '.join(arguments)}: status {status}, names {unwanted}:\n{out}{err}")
    status, out, err = run([WINE_RUN, windows_exe], [])
    if (status, out) != (101, "") or err.count("\n") != 1 or "--list" not in err or "no window" not in err:
        failures.append(f"without options: status {status}, {out!r}, {err!r}")
    if failures:
        sys.exit("\n".join(failures))
    print("the same texts and statuses")


if __name__ == "__main__":
    main()
