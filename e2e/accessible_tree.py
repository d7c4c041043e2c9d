#!/usr/bin/python3
# Prints the program's window as assistive technology reads it, as JSON: a
# tree of {role, name, text, box: [x, y, width, height] on the screen,
# focused, children}. It reads the accessibility bus of the session the
# program runs in (DBUS_SESSION_BUS_ADDRESS), as a screen reader would, so
# that a test can see the page without driving it through WebDriver.
import json
import sys

import pyatspi

# Deeper than any page of the program's nests.
MAX_DEPTH = 80


def text_of(node):
    try:
        text = node.queryText()
    except NotImplementedError:
        return ''
    return text.getText(0, text.characterCount)


def box_of(node):
    try:
        extents = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    except NotImplementedError:
        return None
    return [extents.x, extents.y, extents.width, extents.height]


def read(node, depth=0):
    states = node.getState()
    children = []
    if depth < MAX_DEPTH:
        for i in range(node.childCount):
            child = node.getChildAtIndex(i)
            if child is not None:
                try:
                    children.append(read(child, depth + 1))
                except Exception:  # a node that went while it was read
                    pass
    return {
        'role': node.getRoleName(),
        'name': node.name or '',
        'text': text_of(node),
        'box': box_of(node),
        'focused': states.contains(pyatspi.STATE_FOCUSED),
        'showing': states.contains(pyatspi.STATE_SHOWING),
        'children': children,
    }


def main():
    name = sys.argv[1] if len(sys.argv) > 1 else 'velloquine'
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            print(json.dumps(read(app)))
            return
    print('null')


main()
