"""The udev rule the package installs: well formed, and giving FrontPanel modules to the seat's user
and to the group plugdev, and to nobody else.

Debian 12's udevadm has no `verify`; where a newer one has, it checks the file too. The parse check
here follows udev's rule syntax: comma-separated KEY[{attr}]OP"value" items, one rule per line.
udev itself applies the rule (`udevadm test`) to USB devices that umockdev fakes.
"""
import grp
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
from pathlib import Path

# The rule as the build made it from its template (TESSARO_UDEV_RULE, set by the build).
RULE_FILE = Path(os.environ["TESSARO_UDEV_RULE"])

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
    """Whether a rule gives FrontPanel modules to the seat (uaccess) and to plugdev, writable by
    no one else."""
    for items in rules:
        matches = {(key, attr): value for key, attr, op, value in items if op == "=="}
        assigned = {key: value for key, _, op, value in items if op == "="}
        tags = [value for key, _, op, value in items if key == "TAG" and op == "+="]
        if (matches.get(("SUBSYSTEM", None)) == "usb" and matches.get(("ATTR", "idVendor")) == "151f"
                and "uaccess" in tags and assigned.get("GROUP") == "plugdev"
                and re.fullmatch(r"0?[0-7]{3}", assigned.get("MODE", "")) and int(assigned["MODE"], 8) & 0o002 == 0):
            return True
    return False


# A USB device as umockdev fakes it: the vendor is filled in.
DEVICE = """P: /devices/pci0000:00/0000:00:14.0/usb1/1-1
N: bus/usb/001/002
E: SUBSYSTEM=usb
E: DEVTYPE=usb_device
E: DEVNAME=/dev/bus/usb/001/002
E: BUSNUM=001
E: DEVNUM=002
A: idVendor={vendor}
A: idProduct=0020
A: busnum=1
A: devnum=2
"""


def udevadm_test(vendor):
    """What udev does on adding a faked USB device of `vendor`, with the rule in /run/udev/rules.d
    of a mount namespace of its own (a private /run): udevadm test's lines."""
    with tempfile.TemporaryDirectory() as folder:
        device = Path(folder, "device.umockdev")
        device.write_text(DEVICE.format(vendor=vendor))
        script = ('mount -t tmpfs tmpfs /run && mkdir -p /run/udev/rules.d && cp "$1" /run/udev/rules.d/ && '
                  'exec umockdev-run -d "$2" -- udevadm test --action=add /sys/devices/pci0000:00/0000:00:14.0/usb1/1-1')
        result = subprocess.run(["unshare", "--mount", "sh", "-c", script, "sh", str(RULE_FILE), str(device)],
                                capture_output=True, text=True, timeout=120)
        if result.returncode != 0:
            raise AssertionError(result.stdout + result.stderr)
        return (result.stdout + result.stderr).splitlines()


class UdevRule(unittest.TestCase):
    def test_the_installed_rule_gives_frontpanel_modules_to_the_seat_and_plugdev(self):
        rules = parse(RULE_FILE.read_text())
        self.assertEqual(len(rules), 1)
        self.assertTrue(grants_frontpanel_modules(rules))

    @unittest.skipUnless(os.geteuid() == 0 and shutil.which("udevadm") and shutil.which("umockdev-run"),
                         "needs root (a mount namespace), udevadm and umockdev")
    def test_udev_gives_a_faked_frontpanel_module_to_plugdev_and_the_seat(self):
        ours = f"{RULE_FILE.name}:"
        for vendor, expected in (("151f", True), ("151e", False)):
            with self.subTest(vendor=vendor):
                lines = udevadm_test(vendor)
                applied = [line.split(ours, 1)[1].split(None, 1)[1] for line in lines if ours in line]
                # systemd 257 (Debian 13) indents the properties it lists.
                tags = next((line.strip() for line in lines if line.strip().startswith("TAGS=")), "TAGS=")
                if expected:
                    self.assertEqual(applied, [f"GROUP {grp.getgrnam('plugdev').gr_gid}", "MODE 0660"], lines)
                    self.assertIn(":uaccess:", tags)
                else:
                    self.assertEqual(applied, [], lines)
                    self.assertNotIn(":uaccess:", tags)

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
            # The group, but writable by everyone, or no group at all.
            'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess", GROUP="plugdev", MODE="0666"',
            'SUBSYSTEM=="usb", ATTR{idVendor}=="151f", TAG+="uaccess", MODE="0660"',
        ]
        for text in wrong:
            with self.subTest(text=text):
                self.assertFalse(grants_frontpanel_modules(parse(text)))


if __name__ == "__main__":
    unittest.main()
