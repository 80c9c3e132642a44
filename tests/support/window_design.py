"""The window's design document read for the tests: the window's rectangle,
title and colours, and each control's kind, rectangle, text and colours by
its name, so a test finds the controls where the program puts them without
typing the design's numbers again.

It reads the document's layout only: a `window` record, then records headed
`control <name> <kind>`, each followed by indented `key = value` lines; `#`
starts a comment line. Which keys and values the program accepts is for the
program's own reader (ui/design_reader.cpp) to say. Python standard library
only.
"""

import functools
import os

SOURCE_DIR = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
MAIN_WINDOW_DESIGN = os.path.join(SOURCE_DIR, "ui", "main_window.design")


class DesignError(ValueError):
    pass


class Record:
    """The window or one control, with its settings as written."""

    def __init__(self, kind, name, settings):
        self.kind = kind  # "window", or the control's kind: "EditBox", "Button", ...
        self.name = name  # None for the window
        self.settings = settings  # key -> value text

    def _numbers(self, key, count):
        value = self.settings.get(key)
        if value is None:
            return None
        try:
            numbers = tuple(int(word) for word in value.split())
        except ValueError:
            numbers = ()
        if len(numbers) != count:
            raise DesignError(f"{self.name or 'window'}: {key} needs {count} integers, not '{value}'")
        return numbers

    @property
    def rect(self):
        """(x, y, width, height); a control's is relative to the client area."""
        return self._numbers("rect", 4)

    @property
    def background(self):
        """(red, green, blue), or None when the design gives none."""
        return self._numbers("background", 3)

    @property
    def text_colour(self):
        return self._numbers("text-colour", 3)

    @property
    def text(self):
        return self.settings.get("text", "")

    @property
    def title(self):
        return self.settings.get("title", "")


class WindowDesign:
    def __init__(self, window, controls):
        self.window = window  # a Record
        self.controls = controls  # name -> Record, in design order

    def control(self, name):
        try:
            return self.controls[name]
        except KeyError:
            raise DesignError(f"the design has no control named {name}") from None


def parse(text, source="<design>"):
    """Reads a design document; DesignError names the line of a malformed one."""
    window = None
    controls = {}
    settings = None  # of the record being read
    for number, raw in enumerate(text.split("\n"), start=1):
        line = raw.strip(" \t\r")

        def fail(message):
            raise DesignError(f"{source}:{number}: {message}")

        if not line or line.startswith("#"):
            continue
        if raw[0] not in " \t":
            words = line.split()
            settings = {}
            if words == ["window"]:
                if window is not None or controls:
                    fail("the window record must come once, first")
                window = Record("window", None, settings)
            elif len(words) == 3 and words[0] == "control":
                if window is None:
                    fail("a control before the window record")
                if words[1] in controls:
                    fail(f"a second control named {words[1]}")
                controls[words[1]] = Record(words[2], words[1], settings)
            else:
                fail("expected 'window' or 'control <name> <kind>'")
            continue
        if settings is None:
            fail("a setting outside any record")
        key, equals, value = line.partition("=")
        if not equals:
            fail("expected 'key = value'")
        key = key.strip(" \t")
        if key in settings:
            fail(f"'{key}' given twice")
        settings[key] = value.strip(" \t")
    if window is None:
        raise DesignError(f"{source}: no window record")
    return WindowDesign(window, controls)


def read(path):
    with open(path, encoding="utf-8") as f:
        return parse(f.read(), path)


@functools.lru_cache(maxsize=None)
def main_window():
    """The design of the program's window, from the source tree these tests belong to."""
    return read(MAIN_WINDOW_DESIGN)
