"""The window through AT-SPI, as a screen reader sees it.

atspi_check.py PID FILE MD5: finds the program's window on the accessibility bus, checks the
controls' names and the boxes' label relations, then puts FILE into the path box and presses
Calculate through the accessibility interface, and waits for the result box to tell its new
text (MD5) and show it. Exits 0 when all holds, 1 with what failed.
"""
import sys
import time

import pyatspi
from gi.repository import GLib

pid, path, md5 = int(sys.argv[1]), sys.argv[2], sys.argv[3]
failures = []
TEXT_ROLES = [pyatspi.ROLE_TEXT, pyatspi.ROLE_ENTRY]


def fail(what):
    print("FAIL:", what)
    sys.exit(1)


def check(ok, what):
    if not ok:
        print("FAIL:", what)
        failures.append(what)


def wait_for(condition, seconds):
    # Generous bounds: the machine may be loaded. The main loop turns meanwhile, so events arrive.
    deadline = time.monotonic() + seconds
    context = GLib.MainContext.default()
    while time.monotonic() < deadline:
        while context.pending():
            context.iteration(False)
        value = condition()
        if value:
            return value
        time.sleep(0.1)
    return None


def app():
    for a in pyatspi.Registry.getDesktop(0):
        try:
            if a is not None and a.get_process_id() == pid:
                return a
        except Exception:
            pass
    return None


def walk(node):
    yield node
    for child in node:
        if child is not None:
            yield from walk(child)


def named(root, name, roles):
    return [n for n in walk(root) if n.name == name and n.getRole() in roles]


def controls():
    a = app()
    if a is None:
        return None
    found = {
        "path": named(a, "文件：", TEXT_ROLES),
        "result": named(a, "MD5：", TEXT_ROLES),
        "browse": named(a, "浏览文件", [pyatspi.ROLE_PUSH_BUTTON]),
        "calculate": named(a, "计算", [pyatspi.ROLE_PUSH_BUTTON]),
    }
    return found if all(len(v) == 1 for v in found.values()) else None


found = wait_for(controls, 120)
if not found:
    a = app()
    if a is None:
        fail("the program never showed up on the accessibility bus")
    fail("not every control found by its name: " +
         "; ".join("%s %r" % (n.getRoleName(), n.name) for n in walk(a)))
path_box, result_box = found["path"][0], found["result"][0]
calculate = found["calculate"][0]

# Each box is labelled by its label, as a sighted user reads the row.
for what, box, label in (("path box", path_box, "文件："), ("result box", result_box, "MD5：")):
    targets = [r.getTarget(i) for r in box.getRelationSet()
               if r.getRelationType() == pyatspi.RELATION_LABELLED_BY for i in range(r.getNTargets())]
    check([t.name for t in targets] == [label] and targets[0].getRole() == pyatspi.ROLE_LABEL,
          "%s not labelled by %s: %r" % (what, label, [(t.getRoleName(), t.name) for t in targets]))

# What arrives in the result box is told, wherever the focus is.
heard = []


def on_event(event):
    if event.source == result_box:
        heard.append((event.type, event.any_data))


for kind in ("object:text-changed:insert", "object:property-change:accessible-description",
             "object:property-change:accessible-value"):
    pyatspi.Registry.registerEventListener(on_event, kind)

path_box.queryEditableText().setTextContents(path)
if not wait_for(lambda: calculate.getState().contains(pyatspi.STATE_ENABLED), 60):
    fail("Calculate never turned on after the path was given")
calculate.queryAction().doAction(0)

told = wait_for(lambda: [h for h in heard if str(h[0]).startswith("object:text-changed:insert")
                         and md5 in str(h[1])], 120)
check(told, "the digest arrived without an event a screen reader hears: %r" % heard)
shown = result_box.queryText().getText(0, -1)
check(shown == md5, "the result box reads %r, not the digest" % shown)

if failures:
    sys.exit(1)
print("ok: names, label relations and the digest's event through AT-SPI")
