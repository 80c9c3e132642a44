"""Reads one program from the accessibility bus, as a screen reader does.

Run with the system's Python (/usr/bin/python3), which has pyatspi:

  accessibility_reader.py tree PID     the program's accessible tree, as JSON
  accessibility_reader.py focus        one JSON line per focus change on the bus, until ended:
                                       {"role", "name", "reads"}: "reads" is the text a screen
                                       reader reads on from the focused object ("say all"): the
                                       object's own text; one line {"renamed": role, "name"} per
                                       change of an object's name, and one line {"inserted": role,
                                       "text", "pid"} per text inserted into a document

The bus is the one named by AT_SPI_BUS_ADDRESS. A node is
{"role" ("push-button"), "name", "states", "relations": {type: [[role, name], ...]},
 "text" (when it has text), "children"}.
"""

import json
import os
import signal
import sys
import time

import pyatspi
from gi.repository import Atspi

MAX_DEPTH = 40
STATES = {
    "focused": pyatspi.STATE_FOCUSED,
    "focusable": pyatspi.STATE_FOCUSABLE,
    "showing": pyatspi.STATE_SHOWING,
    "editable": pyatspi.STATE_EDITABLE,
}


def application(pid):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.get_process_id() == pid:
            return app
    return None


# Roles the library has renamed, by their newer names (at-spi2-core 2.56, on
# Debian 13, calls a push button "button").
OLDER_ROLE_NAMES = {"button": "push-button"}


def role_of(accessible):
    """The role's name as the library's enumeration spells it ("push-button"),
    under the older name where a newer release renamed it."""
    nick = Atspi.Role(int(accessible.getRole())).value_nick
    return OLDER_ROLE_NAMES.get(nick, nick)


def relation_name(relation_type):
    return relation_type.value_nick.replace("-", "_")


def node(accessible, depth=0):
    states = accessible.getState()
    found = {
        "role": role_of(accessible),
        "name": accessible.name or "",
        "states": sorted(name for name, state in STATES.items() if states.contains(state)),
        "relations": {},
        "children": [],
    }
    for relation in accessible.getRelationSet():
        targets = [relation.getTarget(i) for i in range(relation.getNTargets())]
        found["relations"][relation_name(relation.getRelationType())] = [
            [role_of(t), t.name or ""] for t in targets if t is not None]
    try:
        text = accessible.queryText()
        found["text"] = text.getText(0, min(text.characterCount, 2000))
    except NotImplementedError:
        pass
    if depth < MAX_DEPTH:
        for child in accessible:
            if child is not None:
                found["children"].append(node(child, depth + 1))
    return found


def print_tree(pid):
    app = application(pid)
    print(json.dumps(node(app) if app is not None else None, ensure_ascii=False))


def own_text(accessible):
    """The object's own text, as a screen reader reads on from it."""
    try:
        text = accessible.queryText()
        return text.getText(0, min(text.characterCount, 2000))
    except NotImplementedError:
        return ""
    except Exception:  # an object gone by the time it is read
        return ""


# The page's text comes to the document moments after the focus does.
READ_ON_SECONDS = 3.0


def reads(accessible):
    deadline = time.monotonic() + READ_ON_SECONDS
    while True:
        found = own_text(accessible)
        if found or role_of(accessible) != "document-web" or time.monotonic() > deadline:
            return found
        time.sleep(0.1)


def follow_focus():
    def on_event(event):
        source = event.source
        try:
            # The page is reported by the engine's page process, a process of
            # its own; on this private bus every other one is the program's.
            if source is None or event.detail1 != 1 or source.get_process_id() == os.getpid():
                return
            print(json.dumps({"role": role_of(source), "name": source.name or "",
                              "reads": reads(source)},
                             ensure_ascii=False), flush=True)
        except Exception as e:  # an object gone by the time it is read
            print("reader:", repr(e), file=sys.stderr, flush=True)

    def on_rename(event):
        source = event.source
        try:
            if source is None or source.get_process_id() == os.getpid():
                return
            print(json.dumps({"renamed": role_of(source), "name": source.name or ""},
                             ensure_ascii=False), flush=True)
        except Exception as e:  # an object gone by the time it is read
            print("reader:", repr(e), file=sys.stderr, flush=True)

    def on_insert(event):
        source = event.source
        try:
            if source is None or source.get_process_id() == os.getpid():
                return
            if role_of(source) == "document-web":
                print(json.dumps({"inserted": "document-web", "text": event.any_data or "",
                                  "pid": source.get_process_id()},
                                 ensure_ascii=False), flush=True)
        except Exception as e:  # an object gone by the time it is read
            print("reader:", repr(e), file=sys.stderr, flush=True)

    pyatspi.Registry.registerEventListener(on_event, "object:state-changed:focused")
    pyatspi.Registry.registerEventListener(on_insert, "object:text-changed:insert")
    pyatspi.Registry.registerEventListener(on_rename, "object:property-change:accessible-name")
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    print(json.dumps({"listening": True}), flush=True)
    pyatspi.Registry.start()


if __name__ == "__main__":
    what = sys.argv[1]
    if what == "tree":
        print_tree(int(sys.argv[2]))
    elif what == "focus":
        follow_focus()
    else:
        sys.exit(f"unknown request {what}")
