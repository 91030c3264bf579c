"""The udev rule the package installs: well formed, and giving FrontPanel modules to the seat's user.

Debian 12's udevadm has no `verify`; where a newer one has, it checks the file too. The parse check
here follows udev's rule syntax: comma-separated KEY[{attr}]OP"value" items, one rule per line.
"""
import re
import shutil
import subprocess
import sys
import unittest
from pathlib import Path

RULE_FILE = Path(__file__).with_name("60-fenwir-tessaro.rules")

MATCH_KEYS = {"ACTION", "DEVPATH", "KERNEL", "NAME", "SYMLINK", "SUBSYSTEM", "DRIVER", "ATTR", "SYSCTL", "KERNELS",
              "SUBSYSTEMS", "DRIVERS", "ATTRS", "TAGS", "ENV", "CONST", "TAG", "TEST", "PROGRAM", "RESULT"}
ASSIGN_KEYS = {"NAME", "SYMLINK", "OWNER", "GROUP", "MODE", "TAG", "ENV", "ATTR", "SYSCTL", "RUN", "LABEL", "GOTO",
               "IMPORT", "OPTIONS", "SECLABEL"}
ITEM = re.compile(r'\s*(?P<key>[A-Z]+)(\{(?P<attr>[^}]+)\})?\s*(?P<op>==|!=|\+=|-=|:=|=)\s*"(?P<value>[^"]*)"\s*')


def parse(text):
    """The rules of `text`, each a list of (key, attr, op, value); raises ValueError on a malformed line."""
    rules = []
    for number, line in enumerate(text.splitlines(), 1):
        if not line.strip() or line.lstrip().startswith("#"):
            continue
        items = []
        for part in split_items(line, number):
            item = ITEM.fullmatch(part)
            if not item:
                raise ValueError(f"line {number}: cannot read {part.strip()!r}")
            key, op = item["key"], item["op"]
            allowed = MATCH_KEYS if op in ("==", "!=") else ASSIGN_KEYS
            if key not in allowed:
                raise ValueError(f"line {number}: {key} does not take {op}")
            if key in ("ATTR", "ATTRS", "ENV") and not item["attr"]:
                raise ValueError(f"line {number}: {key} needs a name in braces")
            items.append((key, item["attr"], op, item["value"]))
        rules.append(items)
    return rules


def split_items(line, number):
    parts, current, quoted = [], "", False
    for char in line:
        if char == '"':
            quoted = not quoted
        if char == "," and not quoted:
            parts.append(current)
            current = ""
        else:
            current += char
    if quoted:
        raise ValueError(f"line {number}: unterminated quote")
    return parts + [current]


def grants_frontpanel_modules(rules):
    for items in rules:
        matches = {(key, attr): value for key, attr, op, value in items if op == "=="}
        tags = [value for key, _, op, value in items if key == "TAG" and op == "+="]
        if (matches.get(("SUBSYSTEM", None)) == "usb" and matches.get(("ATTR", "idVendor")) == "151f"
                and "uaccess" in tags):
            return True
    return False


class UdevRule(unittest.TestCase):
    def test_the_installed_rule_gives_frontpanel_modules_to_the_seat(self):
        rules = parse(RULE_FILE.read_text())
        self.assertEqual(len(rules), 1)
        self.assertTrue(grants_frontpanel_modules(rules))

    def test_udevadm_verify_accepts_it_where_there_is_one(self):
        udevadm = shutil.which("udevadm")
        if not udevadm or subprocess.run([udevadm, "verify", "--help"], capture_output=True).returncode != 0:
            self.skipTest("no udevadm verify on this system")
        result = subprocess.run([udevadm, "verify", str(RULE_FILE)], capture_output=True, text=True)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def test_the_check_refuses_broken_or_wrong_rules(self):
        broken = [
            'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess',  # unterminated quote
            'SUBSYSTEM=="usb" ATTR{idVendor}=="151f", TAG+="uaccess"',  # missing comma
            'SUBSYSTEM="usb", ATTR{idVendor}=="151f", TAG+="uaccess"',  # assigns a match-only key
            'SUBSYSTEM=="usb", ATTR=="151f", TAG+="uaccess"',  # attribute without a name
            'SUBSYSTEMX=="usb", ATTR{idVendor}=="151f", TAG+="uaccess"',  # unknown key
        ]
        for text in broken:
            with self.subTest(text=text), self.assertRaises(ValueError):
                parse(text)
        wrong = [
            'SUBSYSTEM=="usb", ATTR{idVendor}=="151e", TAG+="uaccess"',
            'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG=="uaccess"',
            'SUBSYSTEM=="block", ATTR{idVendor}=="151f", TAG+="uaccess"',
            '# SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess"',
        ]
        for text in wrong:
            with self.subTest(text=text):
                self.assertFalse(grants_frontpanel_modules(parse(text)))


if __name__ == "__main__":
    unittest.main()
