"""The Windows packages of Vorlindy as a user gets them, under Wine: the
installer (vorlindy-<version>-setup.exe) run silently for the current user
and for all users, the installed program run from where the Start-menu
shortcut points, the uninstaller run as "Apps & features" runs it, and the
portable zip unpacked and run. The installer registers the program's
document mode (browser emulation) for whom it installs, and the uninstaller
takes exactly that away. Both close a running copy of the installed program
before they change anything, and change nothing when a copy does not close.

After an uninstall nothing of the program may be left: the folders under the
prefix's drive_c that programs write to (users, ProgramData, Program Files)
and the keys under HKCU\\Software and HKLM\\Software are compared with what
they were before the install. The differences that are Wine's own are named
in WINE_NOISE_* below; nothing else is let through.

The uninstaller, like every NSIS uninstaller, runs as a copy of itself in
%TEMP%\\~nsu?.tmp and has Windows delete that copy at its next start. The test
checks that the copy is all that waits for that deletion, then restarts the
Wine prefix (wineboot -r) as Windows would restart, and compares after it.

Run through scripts/test-windows, which makes the packages and the Wine
session (a fresh prefix, a virtual desktop, a private Xvfb, a kept server):
    python3 tests/windows/test_installed.py --build build-windows --dist dist
"""

import contextlib
import glob
import os
import re
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest
import zipfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import vorlindy_harness as h  # noqa: E402
import wine_session as w  # noqa: E402

ROOT = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
ICON = os.path.join(ROOT, "media", "assets", "vorlindy.ico")

UNINSTALL_LIST = r"Software\Microsoft\Windows\CurrentVersion\Uninstall"
UNINSTALL_KEY = UNINSTALL_LIST + r"\Vorlindy"
PUBLISHER = "The Vorlindy developers"
INSTALLED_FILES = {"vorlindy.exe", "LICENSE.txt", "uninstall.exe"}
# The document mode: the browser-emulation feature control for vorlindy.exe,
# IE11's edge mode. The chain of keys down to it, the topmost first: the
# installer notes in its entry the topmost one that it made.
EMULATION_CHAIN = (
    r"Software\Microsoft\Internet Explorer",
    r"Software\Microsoft\Internet Explorer\Main",
    r"Software\Microsoft\Internet Explorer\Main\FeatureControl",
    r"Software\Microsoft\Internet Explorer\Main\FeatureControl\FEATURE_BROWSER_EMULATION",
)
EMULATION_KEY = EMULATION_CHAIN[-1]
EMULATION_VALUE = ("REG_DWORD", 11001)
# How long the installer and uninstaller wait for a running copy to close,
# and the status they end with when it does not.
COPIES_CLOSE_SECONDS = 10
ERROR_COPIES_RUNNING = 32
# The titles of their message boxes.
SETUP_TITLE = "Vorlindy Setup"
UNINSTALLER_TITLE = "Vorlindy Uninstall"
# The access keys of the pages' buttons that lead to the question: the set-up's
# "I Agree" and "Install", the uninstaller's "Uninstall". None of their letters
# is one of a system menu's.
SETUP_BUTTONS = ("alt+a", "alt+i")
UNINSTALLER_BUTTONS = ("alt+u",)
# Where programs write in a prefix: what is compared before and after.
WATCHED_FOLDERS = ("users", "ProgramData", "Program Files")
WATCHED_KEYS = (r"HKCU\Software", r"HKLM\Software")

# Wine's own differences, never the program's nor its installer's:
WINE_NOISE_KEYS = (
    # user32 keeps the system colours and window metrics of the running
    # session here (Windows keeps them in memory), made when a program asks.
    r"HKEY_CURRENT_USER\Software\Wine\Temporary System Parameters",
    # Wine's sound driver notes the ALSA devices it finds, and the audio
    # endpoints Windows has from its set-up, the first time a program of the
    # prefix opens a sound device (vorlindy.exe plays its clip).
    r"HKEY_CURRENT_USER\Software\Wine\Drivers",
    r"HKEY_LOCAL_MACHINE\Software\Microsoft\Windows\CurrentVersion\MMDevices",
)
# Files: none so far.
WINE_NOISE_FILES = ()

BUILD_DIR = None
DIST_DIR = None
SESSION = None


def setUpModule():
    global SESSION
    SESSION = w.WineSession.from_environment(BUILD_DIR)


# ---------------------------------------------------------------------------
# Wine: commands, paths, registry


def wine_env():
    env = SESSION.env()
    # Wine's desktop integration writes menu entries for new shortcuts into
    # the Linux home folder; the test's prefix keeps to itself.
    env["WINEDLLOVERRIDES"] = "winemenubuilder.exe=d"
    return env


def wine(*args, timeout=120, check=True):
    done = subprocess.run([SESSION.wine64, *args], env=wine_env(), capture_output=True, timeout=timeout)
    if check and done.returncode != 0:
        raise AssertionError(f"wine64 {' '.join(args)}: status {done.returncode}\n"
                             f"{done.stderr.decode(errors='replace')[-2000:]}")
    return done


def unix_path(windows_path):
    """The Linux path of a path on the prefix's drive C:."""
    drive, _, rest = windows_path.partition(":\\")
    if drive.upper() != "C":
        raise AssertionError(f"not on drive C: {windows_path!r}")
    return os.path.join(SESSION.prefix, "drive_c", *rest.split("\\"))


def reg_values(key):
    """The values of a registry key as {name: (type, data)}, or None when it
    does not exist."""
    done = wine("reg", "query", key, check=False)
    if done.returncode != 0:
        return None
    values = {}
    for line in done.stdout.decode("utf-8", errors="replace").splitlines():
        m = re.match(r"^    (\S.*?)    (REG_\w+)    ?(.*)$", line)
        if m:
            name, kind, data = m.groups()
            values[name] = (kind, int(data, 16) if kind == "REG_DWORD" else data)
    return values


def reg_keys(root):
    """Every key under root (itself included), as reg prints them."""
    done = wine("reg", "query", root, "/s")
    return {line.strip() for line in done.stdout.decode("utf-8", errors="replace").splitlines()
            if line.startswith("HKEY_")}


def shell_folder(all_users, name):
    """A shell folder's Windows path, as the prefix's registry gives it."""
    key = (r"HKLM\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders" if all_users else
           r"HKCU\Software\Microsoft\Windows\CurrentVersion\Explorer\Shell Folders")
    values = reg_values(key) or {}
    if name not in values:
        raise AssertionError(f"no shell folder {name} under {key}: {sorted(values)}")
    return values[name][1]


def snapshot():
    """The watched folders' files and the watched keys, as sets of names."""
    files = set()
    drive_c = os.path.join(SESSION.prefix, "drive_c")
    for top in WATCHED_FOLDERS:
        for folder, dirs, names in os.walk(os.path.join(drive_c, top)):
            for name in dirs + names:
                files.add(os.path.relpath(os.path.join(folder, name), drive_c))
    keys = set()
    for root in WATCHED_KEYS:
        keys |= reg_keys(root)
    return files, keys


def without_noise(names, noise):
    return {n for n in names if not any(n == p or n.startswith(p + os.sep) or n.startswith(p + "\\")
                                        for p in noise)}


def nsis_copies_running():
    """Processes of this prefix that run an uninstaller's copy from %TEMP%."""
    found = []
    for pid in os.listdir("/proc"):
        if not pid.isdigit():
            continue
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                cmdline = f.read().decode(errors="replace")
            with open(f"/proc/{pid}/environ", "rb") as f:
                environ = f.read().decode(errors="replace").split("\0")
        except OSError:
            continue
        if "~nsu" in cmdline and f"WINEPREFIX={SESSION.prefix}" in environ:
            found.append(pid)
    return found


def long_root(root_key):
    return {"HKCU": "HKEY_CURRENT_USER", "HKLM": "HKEY_LOCAL_MACHINE"}[root_key]


def first_missing_key(root_key, keys):
    """The topmost key of EMULATION_CHAIN under root_key that is not among
    keys (as reg_keys gives them), or None."""
    present = {k.lower() for k in keys}
    return next((k for k in EMULATION_CHAIN if f"{long_root(root_key)}\\{k}".lower() not in present), None)


def emulation_of(root_key):
    """The document-mode value of vorlindy.exe under root_key, or None."""
    return (reg_values(f"{root_key}\\{EMULATION_KEY}") or {}).get("vorlindy.exe")


def current_user_install_dir():
    return shell_folder(False, "Local AppData") + "\\Programs\\Vorlindy"


def uninstall_and_wait(install_dir, root_key="HKCU"):
    """The uninstall as "Apps & features" runs it: uninstall.exe returns at
    once and its copy in %TEMP% does the work, waited for here."""
    installed = unix_path(install_dir)
    wine(install_dir + "\\uninstall.exe", "/S")
    h.wait_until(lambda: not os.path.exists(installed) and reg_values(f"{root_key}\\{UNINSTALL_KEY}") is None
                 and not nsis_copies_running(), 30, interval=0.2, what="the uninstall to end")


def uninstall_and_restart(install_dir):
    """The uninstall, then the start of Windows that deletes the
    uninstaller's copy: nothing of it is left for the next test."""
    uninstall_and_wait(install_dir)
    wine("wineboot", "-r")


# ---------------------------------------------------------------------------
# Files: the shortcut and the installer's own resources


def read_shortcut(path):
    """The target, working folder, arguments and icon of a .lnk file (the
    Shell Link Binary File Format, [MS-SHLLINK])."""
    with open(path, "rb") as f:
        data = f.read()
    header_size, = struct.unpack_from("<I", data, 0)
    if header_size != 0x4C or data[4:20] != bytes.fromhex("0114020000000000c000000000000046"):
        raise AssertionError(f"{path} is no shell link")
    flags, = struct.unpack_from("<I", data, 0x14)
    icon_index, = struct.unpack_from("<i", data, 0x38)
    pos = header_size
    if flags & 0x01:  # HasLinkTargetIDList
        pos += 2 + struct.unpack_from("<H", data, pos)[0]
    target = None
    if flags & 0x02:  # HasLinkInfo
        size, info_header, info_flags = struct.unpack_from("<III", data, pos)
        if info_flags & 0x01:  # VolumeIDAndLocalBasePath
            if info_header >= 0x24:
                offset, = struct.unpack_from("<I", data, pos + 0x1C)
                end = data.index(b"\0\0", pos + offset)
                end += (end - pos - offset) % 2
                target = data[pos + offset:end].decode("utf-16-le")
            else:
                offset, = struct.unpack_from("<I", data, pos + 0x10)
                target = data[pos + offset:data.index(b"\0", pos + offset)].decode("cp1252")
        pos += size
    strings = {}
    unicode = bool(flags & 0x80)
    for bit, name in ((0x04, "name"), (0x08, "relative_path"), (0x10, "working_dir"), (0x20, "arguments"),
                      (0x40, "icon_location")):
        if flags & bit:
            count, = struct.unpack_from("<H", data, pos)
            pos += 2
            width = 2 if unicode else 1
            raw = data[pos:pos + count * width]
            pos += count * width
            strings[name] = (raw.decode("utf-16-le") if unicode else raw.decode("cp1252")).rstrip("\0")
    return {"target": target, "icon_index": icon_index, **strings}


def fixed_versions(pe):
    """(file version, product version) of the VS_FIXEDFILEINFO in a program file."""
    at = pe.index(struct.pack("<I", 0xFEEF04BD))
    file_ms, file_ls, product_ms, product_ls = struct.unpack_from("<IIII", pe, at + 8)
    as_text = lambda ms, ls: f"{ms >> 16}.{ms & 0xFFFF}.{ls >> 16}.{ls & 0xFFFF}"  # noqa: E731
    return as_text(file_ms, file_ls), as_text(product_ms, product_ls)


def version_string(pe, name):
    """A value of the StringFileInfo block: UTF-16 name, padding, UTF-16 value."""
    m = re.search(re.escape(name.encode("utf-16-le")) + rb"\x00\x00(?:\x00\x00)?((?:[^\x00]\x00)+)\x00\x00", pe)
    return m.group(1).decode("utf-16-le") if m else None


def icon_images(path):
    """The images of a .ico file, as bytes."""
    with open(path, "rb") as f:
        ico = f.read()
    _, kind, count = struct.unpack_from("<HHH", ico, 0)
    assert kind == 1, f"{path} is no icon"
    images = []
    for i in range(count):
        size, offset = struct.unpack_from("<II", ico, 6 + 16 * i + 8)
        images.append(ico[offset:offset + size])
    return images


# ---------------------------------------------------------------------------
# The packages


def package_version():
    with open(os.path.join(BUILD_DIR, "vorlindy-version.txt")) as f:
        return f.read().strip()


def setup_exe():
    return os.path.join(DIST_DIR, f"vorlindy-{package_version()}-setup.exe")


def portable_zip():
    return os.path.join(DIST_DIR, f"vorlindy-{package_version()}-windows-x64.zip")


def zip_bytes(name):
    with zipfile.ZipFile(portable_zip()) as z:
        return z.read(name)


class PackageCase(unittest.TestCase):
    maxDiff = None

    def run_and_close(self, exe_path, name):
        """Starts the program file, waits for its window, closes it with
        Alt+F4 and expects status 0 and no window left."""
        program = w.WindowsProgram(SESSION, exe_path, h.NULL_SOUND_CONF, name)
        self.addCleanup(program.close)
        program.wait_window()
        facts = h.wait_until(lambda: (lambda f: f if f and f["focus"] else None)(SESSION.probe()), 10,
                             what=f"the window of {name} with the focus in a control")
        x, y, width, _ = facts.rect
        SESSION.pointer_to(x + width // 2, y + 10)  # on the caption
        time.sleep(1.0)  # a tick or two
        SESSION.key("alt+F4")
        status = program.wait_exit(15)
        self.assertEqual(status, 0, program.stderr_text()[-2000:])
        self.assertIsNone(SESSION.probe(), "no window left")


class InstallerFileTest(PackageCase):
    """The packages as files: their version, icon and contents."""

    def test_installer_carries_the_version_and_the_programs_icon(self):
        version = package_version()
        with open(setup_exe(), "rb") as f:
            pe = f.read()
        self.assertEqual(pe[:2], b"MZ")
        self.assertEqual(fixed_versions(pe), (version + ".0", version + ".0"))
        for name in ("ProductVersion", "FileVersion"):
            self.assertEqual(version_string(pe, name), version, name)
        self.assertEqual(version_string(pe, "ProductName"), "Vorlindy")
        self.assertEqual(version_string(pe, "CompanyName"), PUBLISHER)
        # The installer's icon resource holds the .ico's images as they are.
        images = icon_images(ICON)
        missing = [len(i) for i in images if i not in pe]
        self.assertEqual(missing, [], f"images of {ICON} not in the installer (sizes in bytes)")

    def test_zip_holds_the_program_and_its_licence(self):
        with zipfile.ZipFile(portable_zip()) as z:
            self.assertEqual(sorted(z.namelist()), ["LICENSE.txt", "vorlindy.exe"])
            self.assertIsNone(z.testzip())
        with open(os.path.join(BUILD_DIR, "vorlindy.exe"), "rb") as f:
            self.assertEqual(zip_bytes("vorlindy.exe"), f.read(), "the zip's program is the build's")
        licence = zip_bytes("LICENSE.txt").decode("ascii")
        self.assertTrue(licence.startswith("MIT License\r\n"), licence[:80])
        self.assertIn("Copyright (c) 2026 The Vorlindy developers\r\n", licence)
        self.assertIn("Permission is hereby granted, free of charge", licence)
        self.assertIn("OTHER DEALINGS IN THE\r\nSOFTWARE.\r\n", licence)

    def test_portable_program_runs_from_its_own_folder(self):
        with tempfile.TemporaryDirectory(prefix="vorlindy-portable-") as folder:
            with zipfile.ZipFile(portable_zip()) as z:
                z.extractall(folder)
            self.run_and_close(os.path.join(folder, "vorlindy.exe"), "the zip's vorlindy.exe")


class InstallTest(PackageCase):
    """Install, use and uninstall, for the current user and for all users."""

    MODES = [  # (mode, installer arguments, all users)
        ("current user", [], False),
        ("all users", ["/AllUsers"], True),
    ]

    def test_install_run_and_uninstall_leave_nothing(self):
        for mode, args, all_users in self.MODES:
            with self.subTest(mode):
                self.install_run_uninstall(args, all_users)

    def test_another_programs_document_mode_stays_after_the_uninstall(self):
        # Another program's value under the same key, written before the
        # set-up (the key is not the set-up's) or after it (the set-up made
        # the key, which is not empty at the uninstall): the uninstaller
        # takes only its own value, and the key stays.
        key = f"HKCU\\{EMULATION_KEY}"
        other = ("REG_DWORD", 9000)

        def add_other():
            wine("reg", "add", key, "/v", "other.exe", "/t", "REG_DWORD", "/d", "9000", "/f")

        cases = [  # (when the other value is written, whether the set-up made the key)
            ("before the set-up", False),
            ("after the set-up", True),
        ]
        for when, setup_made_key in cases:
            with self.subTest(when):
                # The prefix's own keys stay as they were for the next case.
                made = first_missing_key("HKCU", reg_keys(r"HKCU\Software"))
                self.assertIsNotNone(made, "no document-mode key in the prefix before the case")
                self.addCleanup(wine, "reg", "delete", f"HKCU\\{made}", "/f", check=False)
                if not setup_made_key:
                    add_other()
                wine(setup_exe(), "/S")
                if setup_made_key:
                    add_other()
                self.assertEqual(reg_values(key), {"other.exe": other, "vorlindy.exe": EMULATION_VALUE})
                noted = reg_values(f"HKCU\\{UNINSTALL_KEY}").get("VorlindyMadeEmulationKey")
                self.assertEqual(noted is not None, setup_made_key, noted)
                uninstall_and_restart(current_user_install_dir())
                self.assertEqual(reg_values(key), {"other.exe": other})
                wine("reg", "delete", f"HKCU\\{made}", "/f")

    def install_run_uninstall(self, args, all_users):
        version = package_version()
        files_before, keys_before = snapshot()

        started = time.monotonic()
        wine(setup_exe(), "/S", *args)
        print(f"\n  setup.exe /S {' '.join(args)}: {time.monotonic() - started:.1f} s", file=sys.stderr)

        # The files, where the mode puts them.
        root_key = "HKLM" if all_users else "HKCU"
        if all_users:
            program_files = reg_values(r"HKLM\Software\Microsoft\Windows\CurrentVersion")["ProgramFilesDir"][1]
            install_dir = program_files + "\\Vorlindy"
            start_menu = shell_folder(True, "Common Programs")
        else:
            install_dir = shell_folder(False, "Local AppData") + "\\Programs\\Vorlindy"
            start_menu = shell_folder(False, "Programs")
        installed = unix_path(install_dir)
        self.assertEqual(set(os.listdir(installed)), INSTALLED_FILES, installed)
        with open(os.path.join(installed, "vorlindy.exe"), "rb") as f:
            self.assertEqual(f.read(), zip_bytes("vorlindy.exe"), "the installed program is the zip's")
        with open(os.path.join(installed, "LICENSE.txt"), "rb") as f:
            self.assertEqual(f.read(), zip_bytes("LICENSE.txt"))

        # The Start-menu shortcut, with the program's icon.
        link_path = unix_path(start_menu + "\\Vorlindy.lnk")
        self.assertTrue(os.path.isfile(link_path), link_path)
        link = read_shortcut(link_path)
        exe = install_dir + "\\vorlindy.exe"
        self.assertEqual(link["target"], exe, link)
        self.assertEqual(link.get("working_dir"), install_dir, link)
        self.assertEqual(link.get("arguments", ""), "", link)
        self.assertEqual((link.get("icon_location"), link["icon_index"]), (exe, 0), link)

        # The "Apps & features" entry, with a note when its list is new.
        list_key = ("HKEY_LOCAL_MACHINE" if all_users else "HKEY_CURRENT_USER") + "\\" + UNINSTALL_LIST
        made_list = {"VorlindyMadeTheList": ("REG_DWORD", 1)} if list_key not in keys_before else {}
        made_key = first_missing_key(root_key, keys_before)
        made_emulation = {"VorlindyMadeEmulationKey": ("REG_SZ", made_key)} if made_key else {}
        values = reg_values(f"{root_key}\\{UNINSTALL_KEY}")
        self.assertIsNotNone(values, f"no {root_key}\\{UNINSTALL_KEY}")
        size_kb = sum(os.path.getsize(os.path.join(installed, n)) for n in INSTALLED_FILES) // 1024
        uninstaller = install_dir + "\\uninstall.exe"
        self.assertEqual(values, {
            "DisplayName": ("REG_SZ", "Vorlindy"),
            "DisplayVersion": ("REG_SZ", version),
            "Publisher": ("REG_SZ", PUBLISHER),
            "DisplayIcon": ("REG_SZ", exe + ",0"),
            "InstallLocation": ("REG_SZ", install_dir),
            "UninstallString": ("REG_SZ", f'"{uninstaller}"'),
            "QuietUninstallString": ("REG_SZ", f'"{uninstaller}" /S'),
            "NoModify": ("REG_DWORD", 1),
            "NoRepair": ("REG_DWORD", 1),
            "EstimatedSize": ("REG_DWORD", values.get("EstimatedSize", (None, None))[1]),
            **made_list,
            **made_emulation,
        })
        self.assertLessEqual(abs(values["EstimatedSize"][1] - size_kb), len(INSTALLED_FILES),
                             f"EstimatedSize {values['EstimatedSize'][1]} KB against {size_kb} KB on disk")
        other_root = "HKCU" if all_users else "HKLM"
        other = reg_values(other_root + "\\" + UNINSTALL_KEY)
        self.assertIsNone(other, "an entry in the other mode's root too")

        # The document mode, for whom it installed only.
        print(f"  document mode: {emulation_of(root_key)}, keys made from {made_key}", file=sys.stderr)
        self.assertEqual(emulation_of(root_key), EMULATION_VALUE)
        self.assertIsNone(emulation_of(other_root), "a document mode in the other mode's root too")

        # The program, started where the shortcut points.
        self.run_and_close(unix_path(link["target"]), "the installed vorlindy.exe")

        # The uninstall as "Apps & features" runs it; the uninstaller
        # returns at once and its copy in %TEMP% does the work.
        wine(uninstaller, "/S")
        h.wait_until(lambda: not os.path.exists(installed) and reg_values(f"{root_key}\\{UNINSTALL_KEY}") is None
                     and not nsis_copies_running(), 30, interval=0.2, what="the uninstall to end")
        self.assertFalse(os.path.exists(link_path), "the shortcut is gone")
        self.assertIsNone(emulation_of(root_key), "the document mode is gone")

        # What waits for the next start of Windows: the uninstaller's copy
        # and its folder, nothing else. Then the start.
        pending = reg_values(r"HKLM\System\CurrentControlSet\Control\Session Manager") or {}
        operations = pending.get("PendingFileRenameOperations", ("", ""))[1].split("\\0")
        paths = {p.rstrip("\\") for p in operations[0::2] if p}
        targets = [t for t in operations[1::2] if t]
        self.assertEqual(targets, [], "deletions only")
        self.assertTrue(paths, "the uninstaller's copy waits for the next start")
        for p in paths:
            self.assertRegex(p, r"^\\\?\?\\C:\\users\\[^\\]+\\Temp\\~nsu\d*\.tmp(\\Un\.exe)?$")
        wine("wineboot", "-r")

        files_after, keys_after = snapshot()
        self.assertEqual(sorted(without_noise(files_after ^ files_before, WINE_NOISE_FILES)), [],
                         "files made or removed under drive_c")
        self.assertEqual(sorted(without_noise(keys_after ^ keys_before, WINE_NOISE_KEYS)), [],
                         "registry keys made or removed")


class RunningCopyTest(PackageCase):
    """Set-up and uninstall over running copies of the installed program.
    Silent: the copy is closed as its close box closes it and ends with
    status 0, the set-up leaves the new program in place and the uninstall
    leaves nothing. With a person: the set-up and the uninstaller say how
    many copies run and close them, or change nothing, as the person
    chooses. A copy whose window answers nothing (its process stopped:
    a hung program) makes both end with ERROR_COPIES_RUNNING after their
    bounded wait, with nothing changed."""

    def setUp(self):
        wine(setup_exe(), "/S")
        self.install_dir = current_user_install_dir()
        self.installed = unix_path(self.install_dir)
        self.addCleanup(self.uninstall_if_installed)

    def uninstall_if_installed(self):
        if os.path.exists(os.path.join(self.installed, "uninstall.exe")):
            uninstall_and_wait(self.install_dir)
        wine("wineboot", "-r")

    def start_copy(self, shown_before=0):
        """Starts a copy and waits until its own window shows: one more
        window titled "Vorlindy" than shown_before. A copy whose window came
        up later would take the foreground from a question, and the key
        meant for the question with it."""
        copy = w.WindowsProgram(SESSION, os.path.join(self.installed, "vorlindy.exe"), h.NULL_SOUND_CONF,
                                "the installed copy")
        self.addCleanup(copy.close)
        h.wait_until(lambda: copy.wait_window()["shown_alike"] == shown_before + 1, 20,
                     what=f"the window of copy {shown_before + 1}")
        return copy

    def install_state(self):
        """The installed files' bytes, the entry, the document mode and the
        shortcut."""
        files = {}
        for name in sorted(os.listdir(self.installed)):
            with open(os.path.join(self.installed, name), "rb") as f:
                files[name] = f.read()
        link = unix_path(shell_folder(False, "Programs") + "\\Vorlindy.lnk")
        return (files, reg_values(f"HKCU\\{UNINSTALL_KEY}"), emulation_of("HKCU"), os.path.isfile(link))

    def test_a_person_is_told_of_running_copies_and_chooses(self):
        # The set-up and the uninstaller with their pages; the uninstaller in
        # place (_?=) so that its own status is the one returned. Each page's
        # button goes on to the question. Kept open, nothing changes; closed,
        # the uninstall goes on (the uninstaller in place cannot delete
        # itself: uninstall.exe stays).
        cases = [  # (program, choice, copies, key on the question, status, files left)
            ("setup", "keep them open", 1, "Escape", 1, INSTALLED_FILES),
            ("uninstall", "keep them open", 1, "Escape", 1, INSTALLED_FILES),
            ("uninstall", "close them", 2, "Return", 0, {"uninstall.exe"}),
        ]
        for program, choice, count, key, status, left in cases:
            # What a case starts ends with it, passed or failed: a copy or a
            # page left behind would be counted or answered by the next.
            with self.subTest(program=program, choice=choice), contextlib.ExitStack() as case:
                copies = []
                for _ in range(count):
                    copies.append(self.start_copy(shown_before=len(copies)))
                    case.callback(copies[-1].close)
                before = self.install_state()
                if program == "setup":
                    command, title, buttons = [setup_exe()], SETUP_TITLE, SETUP_BUTTONS
                else:
                    command = [self.install_dir + "\\uninstall.exe", "_?=" + self.install_dir]
                    title, buttons = UNINSTALLER_TITLE, UNINSTALLER_BUTTONS
                running = subprocess.Popen([SESSION.wine64, *command], env=wine_env(),
                                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
                case.callback(lambda p=running: p.poll() is None and (p.kill(), p.wait(10)))
                question = self.press_until_asked(title, buttons)
                print(f"\n  {program} asked: {question!r}", file=sys.stderr)
                self.assertIn(f"Vorlindy is running ({count} open).", question)
                self.assertIn("Close Vorlindy and go on?", question)
                self.answer(title, key)
                if status == 0:
                    for copy in copies:
                        self.assertEqual(copy.wait_exit(15), 0, "each copy ended as its close box ends it")
                    h.wait_until(lambda: not os.path.exists(os.path.join(self.installed, "vorlindy.exe")), 20,
                                 what="the program file to go")
                    # The page says it is done; its Close button, the default
                    # one, ends it (and does nothing while it is disabled).
                    self.press_until_ended(running, "Return")
                self.assertEqual(running.wait(30), status)
                self.assertEqual(set(os.listdir(self.installed)), left)
                if status != 0:
                    self.assertEqual(self.install_state(), before, "nothing changed")
                    self.assertTrue(all(copy.running() for copy in copies), "the copies stay open")

    def press_until_asked(self, title, buttons):
        """Presses the pages' buttons, by their access keys, until the program
        asks about the running copies, and returns the question. Access keys
        rather than Return: the question's own buttons have none, so a press
        that comes as the question shows does not answer it (Return would
        press its OK). The pages' window has no title under Wine to wait
        for."""
        deadline = time.monotonic() + 40
        while time.monotonic() < deadline:
            SESSION.key(*buttons)
            with contextlib.suppress(h.Timeout):
                return h.wait_until(lambda: self.question(title), 3, interval=0.2, what="the question")
        self.fail(f"{title} asked nothing about the running copies")

    def answer(self, title, key):
        """Presses key on the question once it is the foreground window with
        the focus on one of its buttons, and waits until it has gone. A page's
        access key pressed as the question came up can leave the question's
        menu active (an Alt press that reached it alone), which takes the
        next key for itself: Escape leaves that menu without answering. Under
        load Wine now and then drops a key typed into its desktop (the
        question still shown 10 s later, in front, its OK button focused, no
        menu active): the key is pressed again then. A second press that
        comes late does no harm: after Escape the program is ending, and
        Return reaches the uninstaller's progress page, whose default button
        is disabled until it is done."""
        def ready():
            facts = SESSION.probe(title)
            return facts if facts and facts["foreground"] and (facts["focus"] or {}).get("class") == "Button" \
                else None

        for attempt in range(3):
            facts = h.wait_until(ready, 10, interval=0.2, what="the question to be the foreground window")
            if facts["in_menu_mode"]:
                print("\n  the question's menu was active: Escape", file=sys.stderr)
                SESSION.key("Escape")
                continue
            SESSION.key(key)
            with contextlib.suppress(h.Timeout):
                h.wait_until(lambda: self.question(title) is None, 5, interval=0.2,
                             what=f"{key} to close the question")
                return
            print(f"\n  the question is still shown 5 s after {key}: {key} again", file=sys.stderr)
        facts = SESSION.probe(title)
        self.fail(f"the question is still shown after {key}, pressed 3 times: "
                  f"{facts and {k: facts[k] for k in ('foreground', 'focus', 'in_menu_mode')}}")

    @staticmethod
    def press_until_ended(running, key):
        """Presses key every 2 s until the program ends."""
        deadline = time.monotonic() + 30
        while running.poll() is None and time.monotonic() < deadline:
            SESSION.key(key)
            with contextlib.suppress(subprocess.TimeoutExpired):
                running.wait(2)

    @staticmethod
    def question(title):
        """The text of the message box with that title, when one is shown."""
        facts = SESSION.probe(title)
        texts = [c["text"] for c in facts.children("Static")] if facts else []
        buttons = [c["text"] for c in facts.children("Button")] if facts else []
        if "Cancel" in buttons and "OK" in buttons:
            return " ".join(t for t in texts if t)
        return None

    def test_silent_setup_and_uninstall_close_a_running_copy(self):
        copy = self.start_copy()
        started = time.monotonic()
        done = wine(setup_exe(), "/S", check=False)
        print(f"\n  setup.exe /S over a running copy: status {done.returncode} after "
              f"{time.monotonic() - started:.1f} s", file=sys.stderr)
        self.assertEqual(done.returncode, 0)
        self.assertEqual(copy.wait_exit(15), 0, "the copy ended as its close box ends it")
        self.assertEqual(set(os.listdir(self.installed)), INSTALLED_FILES)
        with open(os.path.join(self.installed, "vorlindy.exe"), "rb") as f:
            self.assertEqual(f.read(), zip_bytes("vorlindy.exe"), "the new program in place")

        copy = self.start_copy()
        uninstall_and_wait(self.install_dir)
        self.assertEqual(copy.wait_exit(15), 0, "the copy ended as its close box ends it")
        self.assertFalse(os.path.exists(self.installed), "nothing left")
        self.assertIsNone(emulation_of("HKCU"))

    def test_a_copy_that_does_not_close_fails_setup_and_uninstall_with_nothing_changed(self):
        # An earlier install, told apart from this package's: its licence
        # and its version are not the package's.
        with open(os.path.join(self.installed, "LICENSE.txt"), "ab") as f:
            f.write(b"an earlier install\r\n")
        wine("reg", "add", f"HKCU\\{UNINSTALL_KEY}", "/v", "DisplayVersion", "/d", "0.0.1", "/f")
        before = self.install_state()

        copy = self.start_copy()
        os.killpg(copy.process.pid, signal.SIGSTOP)  # its window takes no message from now on
        self.addCleanup(lambda: copy.running() and os.killpg(copy.process.pid, signal.SIGCONT))
        cases = [  # (what, command)
            ("setup", [setup_exe(), "/S"]),
            # In place (_?=), so that its own status is the one returned.
            ("uninstall", [self.install_dir + "\\uninstall.exe", "/S", "_?=" + self.install_dir]),
        ]
        for what, command in cases:
            with self.subTest(what):
                started = time.monotonic()
                done = wine(*command, check=False, timeout=120)
                took = time.monotonic() - started
                print(f"\n  {what} over a hung copy: status {done.returncode} after {took:.1f} s", file=sys.stderr)
                self.assertEqual(done.returncode, ERROR_COPIES_RUNNING)
                self.assertGreaterEqual(took, COPIES_CLOSE_SECONDS - 0.5, "it waited for the copy")
                self.assertLess(took, COPIES_CLOSE_SECONDS + 20, "and no longer than its bound")
                self.assertEqual(self.install_state(), before, "the earlier install stays whole")
        self.assertTrue(copy.running())

        # Once it answers again, the copy takes the close request it was sent.
        os.killpg(copy.process.pid, signal.SIGCONT)
        self.assertEqual(copy.wait_exit(15), 0, "the copy ended as its close box ends it")


def main():
    global BUILD_DIR, DIST_DIR
    argv = list(sys.argv)
    for option in ("--build", "--dist"):
        if option not in argv or argv.index(option) + 1 >= len(argv):
            sys.exit(f"usage: {argv[0]} --build <Windows build directory> --dist <packages> [unittest options]")
        i = argv.index(option)
        value = os.path.abspath(argv[i + 1])
        del argv[i:i + 2]
        if option == "--build":
            BUILD_DIR = value
        else:
            DIST_DIR = value
    result = unittest.main(argv=argv, verbosity=2, exit=False).result
    # A test with failing cases counts once, however many of its cases failed.
    failed = len({getattr(test, "test_case", test).id() for test, _ in result.failures + result.errors}
                 | {test.id() for test in result.unexpectedSuccesses})
    skipped = len(result.skipped)
    print(f"installed: {result.testsRun - failed - skipped} passed, {failed} failed, {skipped} skipped")
    sys.exit(0 if result.wasSuccessful() and result.testsRun > 0 else 1)


if __name__ == "__main__":
    main()
