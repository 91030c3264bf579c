"""The built manual page: read by man without a warning, and in step with the program: every option
its --help names and every key its --list --json prints is there.

Usage: man_page_test.py PAGE.1 PROGRAM
(The package compresses it; tests/e2e/package.test.mjs checks the compressed page.)
"""
import json
import os
import re
import subprocess
import sys
import unittest

PAGE, PROGRAM = sys.argv[1], sys.argv[2]
TERMINAL = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "DBUS_SESSION_BUS_ADDRESS")}


def rendered(width="200"):
    """The page as man shows it, on a line width that breaks no word."""
    result = subprocess.run(["man", "--warnings", "-E", "UTF-8", "-l", PAGE], capture_output=True, text=True,
                            env={**TERMINAL, "MANWIDTH": width, "MAN_KEEP_FORMATTING": ""}, check=True)
    return result


def section(text, title):
    match = re.search(rf"^{title}\n(.*?)(?=^\S)", text, re.M | re.S)
    assert match, f"no {title} section"
    return match.group(1)


def keys(value):
    if isinstance(value, dict):
        for key, member in value.items():
            yield key
            yield from keys(member)
    elif isinstance(value, list):
        for member in value:
            yield from keys(member)


class ManPage(unittest.TestCase):
    def test_read_by_man_without_warnings(self):
        result = rendered("80")
        self.assertEqual(result.stderr, "")
        for title in ("NAME", "SYNOPSIS", "DESCRIPTION", "OPTIONS", "EXIT STATUS", "JSON OUTPUT", "ENVIRONMENT", "FILES"):
            self.assertRegex(result.stdout, rf"(?m)^{title}$")

    def test_every_option_of_help(self):
        usage = subprocess.run([PROGRAM, "--help"], capture_output=True, text=True, env=TERMINAL, check=True).stdout
        options = set(re.findall(r"(?m)^  (?:-\w, )?(--[a-z-]+)", usage)) | set(re.findall(r"(?m)^  (-\w),", usage))
        self.assertGreaterEqual(options, {"--list", "--json", "--version", "--help", "-h"})
        text = section(rendered().stdout, "OPTIONS")
        for option in options:
            self.assertRegex(text, rf"(?m)^\s+(-\w, )?{re.escape(option)}\b", option)

    def test_every_exit_status(self):
        text = section(rendered().stdout, "EXIT STATUS")
        self.assertEqual(re.findall(r"(?m)^ {7}(\d+)$", text), ["0", "1", "2", "3", "4", "5", "101"])

    def test_every_key_of_the_json_output(self):
        # The demonstration set: units, a failure, another board, the bus and the library.
        result = subprocess.run([PROGRAM, "--list", "--json"], capture_output=True, text=True,
                                env={k: v for k, v in TERMINAL.items() if k != "TESSARO_FRONTPANEL_SIM"})
        document = json.loads(result.stdout)
        # The document the schema describes, which the page names.
        import jsonschema
        schema_file = os.path.join(os.path.dirname(__file__), "..", "fenwir-tessaro-list.schema.json")
        with open(schema_file, encoding="utf-8") as file:
            jsonschema.Draft202012Validator(json.load(file)).validate(document)
        text = section(rendered().stdout, "JSON OUTPUT")
        self.assertIn("/usr/share/fenwir-tessaro/fenwir-tessaro-list.schema.json", re.sub(r"-\n\s+", "-", text))
        for key in sorted(set(keys(document))):
            self.assertRegex(text, rf"\b{re.escape(key)}\b", key)

    def test_paths_come_out_whole_at_any_width(self):
        # A path is copied from the page: a line may end at one of its own hyphens, never at one
        # the formatter added (groff 1.23 hyphenates wherever the page lets it).
        with open(os.path.join(os.path.dirname(__file__), "fenwir-tessaro.1.scd"), encoding="utf-8") as file:
            paths = sorted(set(re.findall(r"_(/[^_\s]+)_", file.read())))
        self.assertGreaterEqual(len(paths), 5)
        for width in ("80", "100", "120", "200"):
            text = re.sub(r"-\n\s+", "-", rendered(width).stdout)
            for path in paths:
                self.assertIn(path, text, f"at width {width}")

    def test_names_the_scenario_variable(self):
        self.assertIn("TESSARO_FRONTPANEL_SIM", section(rendered().stdout, "ENVIRONMENT"))


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
