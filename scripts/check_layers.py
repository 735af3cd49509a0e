#!/usr/bin/env python3
"""Checks that the includes between the program's source files only go down the layers and
never form a circle:

    app -> the four tools -> {toolwindow, fileio, settings, controls} -> {common, Win32-free core}

A file may include files of its own folder and of any lower layer. The four tools never
include each other. The Win32-free core is every file in a `core` folder of a subsystem
(`splitter/core/size_text.h`): any layer may include it, and it includes nothing but other
core files and the C++ library, never <windows.h>. Its sources are the pelkaron_core library,
and that library is built of core sources only: the check fails when src/CMakeLists.txt and
the folders disagree. Prints every include that breaks a rule and every circle, and exits 1
if there is any.

    scripts/check_layers.py [SRC-DIR]
"""
import os
import re
import sys

LAYERS = {
    "common": 0,
    "resources": 0,
    "controls": 1,
    "settings": 1,
    "fileio": 1,
    "toolwindow": 2,
    "splitter": 3,
    "joiner": 3,
    "comparer": 3,
    "checksum": 3,
    "app": 4,
}
TOOLS = {"splitter", "joiner", "comparer", "checksum"}
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)


WIN32_HEADERS = {"windows.h", "windef.h", "winbase.h", "winuser.h", "shellapi.h", "commctrl.h", "commdlg.h"}


def is_core(path):
    """Whether a file of the tree, as "subsystem/...", lies in its subsystem's core folder."""
    parts = path.split("/")
    return len(parts) > 2 and parts[1] == "core"


def library_sources(src):
    """The sources of the pelkaron_core library, as src/CMakeLists.txt lists them."""
    text = open(os.path.join(src, "CMakeLists.txt"), encoding="utf-8").read()
    block = re.search(r"add_library\(pelkaron_core STATIC(.*?)\)", text, re.S)
    if not block:
        sys.exit("check_layers.py: no pelkaron_core library in %s/CMakeLists.txt" % src)
    return set(block.group(1).split())


def main():
    src = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "src")
    src = os.path.normpath(src)
    built = library_sources(src)
    graph = {}
    problems = []
    for name in sorted(built):
        if not is_core(name):
            problems.append("%s: built into pelkaron_core, but not in a core folder" % name)
    for folder, _, names in os.walk(src):
        for name in names:
            if not name.endswith((".h", ".cpp", ".rc")):
                continue
            path = os.path.relpath(os.path.join(folder, name), src).replace(os.sep, "/")
            top = path.split("/")[0]
            if top not in LAYERS:
                problems.append("%s: folder %s has no layer" % (path, top))
                continue
            graph[path] = []
            core = is_core(path)
            if core and path.endswith(".cpp") and path not in built:
                problems.append("%s: in a core folder, but not built into pelkaron_core" % path)
            text = open(os.path.join(src, path), encoding="utf-8", errors="replace").read()
            for kind, target in INCLUDE.findall(text):
                if kind == "<":
                    if core and target in WIN32_HEADERS:
                        problems.append("%s: Win32-free code includes <%s>" % (path, target))
                    continue
                if "/" not in target:
                    target = os.path.dirname(path) + "/" + target
                graph[path].append(target)
                to = target.split("/")[0]
                if to not in LAYERS:
                    problems.append("%s: includes %s, outside the layers" % (path, target))
                elif core and not is_core(target):
                    problems.append("%s: Win32-free code includes %s" % (path, target))
                elif top == to:
                    continue
                elif top in TOOLS and to in TOOLS:
                    problems.append("%s: one tool includes another's %s" % (path, target))
                elif LAYERS[to] >= LAYERS[top] and not is_core(target):
                    problems.append("%s: includes %s, which is not below it" % (path, target))
    # Circles, within a folder or across, between components: a header and its source are one
    # component, so two sources that include each other's headers are a circle too.
    components = {}
    for path, targets in graph.items():
        node = os.path.splitext(path)[0]
        components.setdefault(node, set()).update(
            os.path.splitext(t)[0] for t in targets if os.path.splitext(t)[0] != node)
    state = {}
    stack = []

    def visit(node):
        state[node] = "open"
        stack.append(node)
        for target in sorted(components.get(node, ())):
            if target not in components:
                continue
            if state.get(target) == "open":
                circle = stack[stack.index(target):] + [target]
                problems.append("circle: " + " -> ".join(circle))
            elif target not in state:
                visit(target)
        stack.pop()
        state[node] = "done"

    for node in sorted(components):
        if node not in state:
            visit(node)
    for problem in problems:
        print(problem)
    if problems:
        return 1
    print("check_layers.py: %d files, every include goes down a layer, no circle" % len(graph))
    return 0


if __name__ == "__main__":
    sys.exit(main())
