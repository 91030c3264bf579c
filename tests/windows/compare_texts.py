#!/usr/bin/env python3
"""The Windows program's texts and exit statuses against the Linux build's, under Wine: --help,
a wrong option, and, the Windows program having no window, its one line and status 101 when
started without options. Line ends aside: Windows writes CR LF.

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
    for arguments in (["--help"], ["-h"], ["--frobnicate"], ["--list", "stray"]):
        linux = run([linux_program], arguments)
        windows = run([WINE_RUN, windows_exe], arguments)
        if windows != linux:
            failures.append(f"{' '.join(arguments)}: Windows {windows!r}, Linux {linux!r}")
    status, out, err = run([WINE_RUN, windows_exe], [])
    if (status, out) != (101, "") or err.count("\n") != 1 or "--list" not in err or "no window" not in err:
        failures.append(f"without options: status {status}, {out!r}, {err!r}")
    if failures:
        sys.exit("\n".join(failures))
    print("the same texts and statuses")


if __name__ == "__main__":
    main()
