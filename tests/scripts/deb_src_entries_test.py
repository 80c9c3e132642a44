"""The deb-src entries that scripts/lib/deb-src.sh makes from a machine's apt
sources, in both formats: one-line (sources.list, *.list) and deb822
(*.sources). Each case lays out a fake /etc/apt, points apt-config at it with
APT_CONFIG, and compares `deb-src.sh entries` with the entries apt must get.

Run: python3 tests/scripts/deb_src_entries_test.py [--script scripts/lib/deb-src.sh]
"""

import argparse
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), "..", "..", "scripts", "lib", "deb-src.sh")

KEY_BLOCK = """\
Signed-By:
 -----BEGIN PGP PUBLIC KEY BLOCK-----
 .
 mQINBGPL0BUBEADmW5NdOOHwPIJlgPu6JDcKw/NZJPR8lsD9K7UgrON5q6kZNtkE
 -----END PGP PUBLIC KEY BLOCK-----"""

# (name, files under etc/apt, expected output)
CASES = [
    (
        "one-line entry becomes deb-src",
        {"sources.list": "deb http://mirror.test/debian bookworm main contrib\n"},
        "deb-src http://mirror.test/debian bookworm main contrib\n",
    ),
    (
        "one-line options are kept",
        {"sources.list.d/a.list": "deb [arch=amd64 signed-by=/k.gpg] http://m.test/d bookworm main\n"},
        "deb-src [arch=amd64 signed-by=/k.gpg] http://m.test/d bookworm main\n",
    ),
    (
        "commented and blank one-line entries are skipped, a trailing comment goes",
        {
            "sources.list": "# deb http://old.test/d buster main\n\n"
            "  deb   http://m.test/d bookworm main # the main mirror\n"
        },
        "deb-src http://m.test/d bookworm main\n",
    ),
    (
        "a one-line source listed as both deb and deb-src comes once",
        {"sources.list": "deb http://m.test/d bookworm main\ndeb-src http://m.test/d bookworm main\n"},
        "deb-src http://m.test/d bookworm main\n",
    ),
    (
        "deb822 stanza: types become deb-src, comments go, other fields stay",
        {
            "sources.list.d/debian.sources": """\
                Types: deb
                # a snapshot of the archive
                URIs: http://m.test/debian
                Suites: bookworm bookworm-updates
                Components: main
                Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
                """
        },
        """\
        Types: deb-src
        URIs: http://m.test/debian
        Suites: bookworm bookworm-updates
        Components: main
        Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
        """,
    ),
    (
        "deb822 with both types, lower-case field names, no final newline",
        {"sources.list.d/x.sources": "types: deb deb-src\nuris: http://m.test/d\nsuites: trixie\ncomponents: main"},
        "Types: deb-src\nuris: http://m.test/d\nsuites: trixie\ncomponents: main\n",
    ),
    (
        "disabled deb822 stanzas and other types are skipped",
        {
            "sources.list.d/x.sources": """\
                Types: deb
                URIs: http://off.test/d
                Suites: bookworm
                Components: main
                Enabled: no

                Types: deb
                URIs: http://on.test/d
                Suites: bookworm
                Components: main
                Enabled: yes

                Types: deb-other
                URIs: http://other.test/d
                Suites: bookworm
                Components: main
                """
        },
        """\
        Types: deb-src
        URIs: http://on.test/d
        Suites: bookworm
        Components: main
        """,
    ),
    (
        "an inline key in deb822 stays whole",
        {"sources.list.d/k.sources": "Types: deb\nURIs: http://m.test/d\nSuites: bookworm\nComponents: main\n"
         + KEY_BLOCK + "\n"},
        "Types: deb-src\nURIs: http://m.test/d\nSuites: bookworm\nComponents: main\n" + KEY_BLOCK + "\n",
    ),
    (
        "both formats and several files: one-line entries first, every stanza after",
        {
            "sources.list": "deb http://one.test/d bookworm main\n",
            "sources.list.d/a.sources": "Types: deb\nURIs: http://a.test/d\nSuites: bookworm\nComponents: main\n",
            "sources.list.d/b.sources": "Types: deb\nURIs: http://b.test/d\nSuites: bookworm\nComponents: main\n",
            "sources.list.d/ignored.list.disabled": "deb http://no.test/d bookworm main\n",
        },
        """\
        deb-src http://one.test/d bookworm main
        Types: deb-src
        URIs: http://a.test/d
        Suites: bookworm
        Components: main

        Types: deb-src
        URIs: http://b.test/d
        Suites: bookworm
        Components: main
        """,
    ),
    ("no sources at all", {}, ""),
]


class DerivedEntries(unittest.TestCase):
    def test_cases(self):
        for name, files, expected in CASES:
            with self.subTest(name), tempfile.TemporaryDirectory() as root:
                etc = os.path.join(root, "etc", "apt")
                os.makedirs(os.path.join(etc, "sources.list.d"))
                for path, text in files.items():
                    with open(os.path.join(etc, path), "w") as f:
                        f.write(textwrap.dedent(text))
                config = os.path.join(root, "apt.conf")
                with open(config, "w") as f:
                    f.write(f'Dir::Etc "{etc}";\n')
                result = subprocess.run(
                    ["bash", SCRIPT, "entries"],
                    env=dict(os.environ, APT_CONFIG=config),
                    capture_output=True,
                    text=True,
                    timeout=30,
                )
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertEqual(result.stdout, textwrap.dedent(expected))


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--script", default=SCRIPT)
    args, rest = parser.parse_known_args()
    SCRIPT = args.script
    unittest.main(argv=[sys.argv[0]] + rest)
