#!/usr/bin/python3

# SPDX-FileCopyrightText: 2026 The Zelbo developers
#
# SPDX-License-Identifier: MIT

# Tells the screen-reader test what AT-SPI says has the keyboard focus in one application,
# the way a screen reader learns it: from focus events, asked afresh for name and state; and
# everything the application's accessibility tree tells, as a screen reader could read it.
# Reads one command a line on stdin and answers on stdout:
#   focus  ->  ROLE<TAB>NAME<TAB>DESCRIPTION   (or "none"), one line
#   tree   ->  ROLE<TAB>NAME<TAB>DESCRIPTION<TAB>ATTRIBUTES, a line for each object of the
#              application, then "end"; ATTRIBUTES as AT-SPI gives them, joined by ";"
# Usage: focusprobe.py APPLICATION-NAME
import sys

import pyatspi
from gi.repository import GLib

app_name = sys.argv[1]
focused = None


def in_app(obj):
    try:
        app = obj.getApplication()
        return app is not None and app.name == app_name
    except Exception:
        return False


def on_focus(event):
    global focused
    if event.detail1 and in_app(event.source):
        focused = event.source


def still_focused(obj):
    try:
        return obj is not None and obj.getState().contains(pyatspi.STATE_FOCUSED)
    except Exception:
        return False


def search_focus():
    # Before any event was seen, or after the one seen went stale: look through the tree.
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is None or app.name != app_name:
            continue
        found = pyatspi.findDescendant(
            app, lambda o: o is not None and o.getState().contains(pyatspi.STATE_FOCUSED))
        if found is not None:
            return found
    return None


def describe(obj):
    def clean(text):
        return (text or "").replace("\t", " ").replace("\n", " ")
    return "\t".join([clean(obj.getRoleName()), clean(obj.name), clean(obj.description)])


def tree_lines():
    lines = []

    def walk(obj, depth):
        if obj is None or depth > 50:
            return
        # What the application tells now, not what this client kept of it: the client's
        # copy missed the cards' changes.
        obj.clearCache()
        try:
            attributes = ";".join(obj.getAttributes() or [])
        except Exception:
            attributes = ""
        lines.append(describe(obj) + "\t" + attributes.replace("\t", " ").replace("\n", " "))
        for child in obj:
            walk(child, depth + 1)

    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == app_name:
            walk(app, 0)
    return lines


def on_command(source, condition):
    global focused
    line = sys.stdin.readline()
    if not line:
        pyatspi.Registry.stop()
        return False
    if line.strip() == "focus":
        try:
            if not still_focused(focused):
                focused = search_focus()
            answer = describe(focused) if focused is not None else "none"
        except Exception as error:
            answer = "none"
            focused = None
            print("focusprobe: " + str(error), file=sys.stderr)
        print(answer, flush=True)
    elif line.strip() == "tree":
        try:
            lines = tree_lines()
        except Exception as error:
            lines = []
            print("focusprobe: " + str(error), file=sys.stderr)
        for text in lines:
            print(text)
        print("end", flush=True)
    else:
        print("unknown command", flush=True)
    return True


pyatspi.Registry.registerEventListener(on_focus, "object:state-changed:focused")
GLib.io_add_watch(sys.stdin, GLib.IO_IN | GLib.IO_HUP, on_command)
print("ready", flush=True)
pyatspi.Registry.start()
