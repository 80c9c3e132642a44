"""Checks of what a release ships besides the program:

- the desktop entry passes desktop-file-validate and the AppStream metadata
  appstreamcli's validation (without network);
- the scalable icon, rasterized, is the same picture as the 256-pixel one;
- the Debian package that CPack makes from the build tree installs exactly the
  expected files, carries the project's version and depends on the libraries
  the program links.

Run: python3 tests/package/check_package.py --source DIR --build DIR --version X.Y.Z
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import unittest
import zlib

APP_ID = "org.vorlindy.Vorlindy"
SIZES = (16, 24, 32, 48, 64, 128, 256)
ARGS = None


def run(*args, cwd=None, timeout=240):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=timeout)


def read_png_rgba(data):
    """(width, height, rows of RGBA bytes) of an 8-bit RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, idat, width, height = 8, b"", 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at : at + 8])
        body = data[at + 8 : at + 8 + length]
        at += 12 + length
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            assert (depth, colour) == (8, 6), f"not 8-bit RGBA ({depth}, {colour})"
        elif kind == b"IDAT":
            idat += body
    raw, stride, rows, previous = zlib.decompress(idat), width * 4, [], bytearray(width * 4)
    for y in range(height):
        kind = raw[y * (stride + 1)]
        line = bytearray(raw[y * (stride + 1) + 1 : (y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - 4] if x >= 4 else 0
            b = previous[x]
            c = previous[x - 4] if x >= 4 else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, rows


class ReleaseFilesTest(unittest.TestCase):
    def test_desktop_entry_and_metadata_validate(self):
        entry = os.path.join(ARGS.source, "media", f"{APP_ID}.desktop")
        done = run("desktop-file-validate", entry)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        metainfo = os.path.join(ARGS.build, "media", f"{APP_ID}.metainfo.xml")
        done = run("appstreamcli", "validate", "--no-net", metainfo)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        with open(metainfo, encoding="utf-8") as f:
            self.assertIn(f'<release version="{ARGS.version}"', f.read())

    def test_scalable_icon_is_the_same_picture(self):
        icons = os.path.join(ARGS.source, "media", "assets", "icons")
        with tempfile.TemporaryDirectory() as scratch:
            out = os.path.join(scratch, "svg.png")
            done = run("rsvg-convert", "-w", "256", "-h", "256", "-o", out, os.path.join(icons, "vorlindy.svg"))
            self.assertEqual(done.returncode, 0, done.stderr)
            with open(out, "rb") as f:
                _, _, drawn = read_png_rgba(f.read())
        with open(os.path.join(icons, "vorlindy-256.png"), "rb") as f:
            width, height, raster = read_png_rgba(f.read())
        self.assertEqual((width, height, len(drawn)), (256, 256, 256))
        total, far = 0, 0
        for a, b in zip(drawn, raster):
            for x in range(0, len(a), 4):
                d = max(abs(a[x + i] - b[x + i]) for i in range(4))
                total += d
                far += d > 64
        # Anti-aliasing differs along the edges; the shapes and colours agree.
        self.assertLess(total / (width * height), 2.0)
        self.assertLess(far, width * height // 200)

    def test_package_holds_the_program_and_its_desktop_files(self):
        with tempfile.TemporaryDirectory() as out:
            done = run("cpack", "-G", "DEB", "-B", out, cwd=ARGS.build)
            self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
            debs = [f for f in os.listdir(out) if f.endswith(".deb")]
            self.assertEqual(len(debs), 1, debs)
            deb = os.path.join(out, debs[0])
            self.assertTrue(debs[0].startswith(f"vorlindy_{ARGS.version}_"), debs[0])
            listing = run("dpkg-deb", "--contents", deb).stdout.splitlines()
            files = sorted(line.split()[-1].lstrip(".") for line in listing if not line.startswith("d"))
            wanted = ["/usr/bin/vorlindy", f"/usr/share/applications/{APP_ID}.desktop",
                      f"/usr/share/metainfo/{APP_ID}.metainfo.xml", "/usr/share/doc/vorlindy/copyright",
                      f"/usr/share/icons/hicolor/scalable/apps/{APP_ID}.svg"]
            wanted += [f"/usr/share/icons/hicolor/{n}x{n}/apps/{APP_ID}.png" for n in SIZES]
            self.assertEqual(files, sorted(wanted))
            fields = {k: run("dpkg-deb", "--field", deb, k).stdout.strip() for k in ("Package", "Version", "Depends")}
            self.assertEqual(fields["Package"], "vorlindy")
            self.assertEqual(fields["Version"], ARGS.version)
            # Worked out from the libraries the program links.
            for library in ("libwxgtk-webview3.2", "libwebkit2gtk", "libasound2", "libgtk-3"):
                self.assertIn(library, fields["Depends"])
            # The programs the web engine runs for its sandbox.
            depends = [d.strip().split()[0] for d in fields["Depends"].split(",")]
            for program in ("bubblewrap", "xdg-dbus-proxy"):
                self.assertIn(program, depends)


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--source", required=True)
    parser.add_argument("--build", required=True)
    parser.add_argument("--version", required=True)
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
