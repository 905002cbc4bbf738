#!/usr/bin/env python3
"""tools/check-layering on a small tree of its own: three libraries with the
real ones' folder names and a build of them (a compile_commands.json whose
platform sources are a unity batch, as the Release build makes them), the
renderer plug-in with a folder beside its src. Each case changes a few files
of the clean tree, runs the check in it and holds its exit code and the
lines it names.

    tests/tools/check_layering_test.py            the check of this tree
    CHECK_LAYERING=<script> CXX=<compiler> tests/tools/check_layering_test.py
"""

import json
import os
import shlex
import shutil
import subprocess
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.environ.get("CHECK_LAYERING") or os.path.join(HERE, "..", "..", "tools",
                                                        "check-layering")
COMPILER = os.environ.get("CXX") or "g++"

ARCHITECTURE = """\
<!-- layering: platform -->
| folder | what it holds | public headers (`platform/…`) |
| --- | --- | --- |
| `system/` | files | `file.h`, `types.h` |
| `gdi/` | drawing | `gdi.h` |
| `windows/` | windows | `window.h`, `windowtree.h` |
| `controls/` | dialogs | `dialog.h` |

Backward includes the design needs:

- `platform/src/gdi/device_context.h` includes `windows/window_store.h`: a window's context.
<!-- end layering -->

<!-- layering: gui -->
| folder | what it holds | public headers (`gui/…`) |
| --- | --- | --- |
| `core/` | components | `CComponent.h` |
| `controls/` | controls | `CGUIButton.h` |

Backward includes the design needs:

- `gui/src/core/CDisplayer.cpp` includes `gui/CGUIButton.h`: the displayer draws a button.
<!-- end layering -->

<!-- layering: plugins/renderer -->
| folder | what it holds | public headers (`renderer/…`) |
| --- | --- | --- |
| `draws/` | draws | `CRenderStates.h` |
| `queue/` | the queue | `RendererCounts.h` |
| `module/` | entry points | |
<!-- end layering -->
"""

# The clean tree. window_store.h, reached from gdi/ through the listed
# exception, includes a windows/ header of its own; windowtree.h is a public
# header no source includes.
CLEAN = {
    "platform/include/platform/types.h": "#pragma once\n#include <stddef.h>\n",
    "platform/include/platform/file.h": "#pragma once\n#include \"platform/types.h\"\n",
    "platform/include/platform/gdi.h": "#pragma once\n#include \"platform/types.h\"\n",
    "platform/include/platform/window.h": "#pragma once\n#include \"platform/gdi.h\"\n",
    "platform/include/platform/windowtree.h": "#pragma once\n#include \"platform/window.h\"\n",
    "platform/include/platform/dialog.h": "#pragma once\n#include \"platform/window.h\"\n",
    "platform/src/system/file.cpp": "#include \"platform/file.h\"\n",
    "platform/src/gdi/device_context.h": "#pragma once\n#include \"windows/window_store.h\"\n",
    "platform/src/gdi/device_context.cpp": "#include \"device_context.h\"\n",
    "platform/src/windows/window_store.h": "#pragma once\n#include \"platform/window.h\"\n",
    "platform/src/windows/window_store.cpp": "#include \"window_store.h\"\n",
    "platform/src/controls/dialog.cpp":
        "#include \"platform/dialog.h\"\n#include \"windows/window_store.h\"\n",
    "gui/include/gui/CComponent.h": "#pragma once\n#include <platform/window.h>\n",
    "gui/include/gui/CGUIButton.h": "#pragma once\n#include \"gui/CComponent.h\"\n",
    "gui/src/core/CComponent.cpp": "#include \"gui/CComponent.h\"\n",
    "gui/src/core/CDisplayer.cpp": "#include \"gui/CGUIButton.h\"\n",
    "gui/src/controls/CGUIButton.cpp": "#include \"gui/CGUIButton.h\"\n",
    "plugins/renderer/include/renderer/CRenderStates.h": "#pragma once\n",
    "plugins/renderer/include/renderer/RendererCounts.h":
        "#pragma once\n#include \"renderer/CRenderStates.h\"\n",
    "plugins/renderer/src/draws/DrawCall.h":
        "#pragma once\n#include \"renderer/CRenderStates.h\"\n",
    "plugins/renderer/src/draws/DrawCall.cpp": "#include \"DrawCall.h\"\n",
    "plugins/renderer/src/queue/DrawQueue.cpp":
        "#include \"draws/DrawCall.h\"\n#include \"renderer/RendererCounts.h\"\n",
    "plugins/renderer/module/GetInterface.cpp":
        "#include \"renderer/RendererCounts.h\"\n#include \"queue/DrawQueue.h\"\n",
    "plugins/renderer/src/queue/DrawQueue.h": "#pragma once\n",
}

FILE_CPP = "platform/src/system/file.cpp"
RENDERER_DRAW = "plugins/renderer/src/draws/DrawCall.cpp"
STORE = "<windows/window_store.h>"


def file_cpp(*lines):
    """system/file.cpp with its own include first and the lines after it."""
    return {FILE_CPP: "\n".join(("#include \"platform/file.h\"",) + lines) + "\n"}


def files_of(root, library):
    for directory, _, names in os.walk(os.path.join(root, library)):
        for name in names:
            yield os.path.relpath(os.path.join(directory, name), root)


def write_build(root, unbuilt):
    """compile_commands.json as CMake writes it: platform's sources but the
    last in one unity batch, gui's and the renderer's one by one."""
    def entry(library, source, extra_include=()):
        includes = [f"-I{root}/{library}/include", f"-I{root}/{library}/src"]
        includes += [f"-I{root}/{name}/include" for name in extra_include]
        command = [COMPILER, *includes, "-std=c++20", "-Wall", "-Werror",
                   "-o", source + ".o", "-c", source]
        return {"directory": f"{root}/build", "command": shlex.join(command), "file": source}

    def sources(library):
        return sorted(os.path.join(root, path) for path in files_of(root, library)
                      if path.endswith(".cpp") and path not in unbuilt)

    platform, gui, renderer = sources("platform"), sources("gui"), sources("plugins/renderer")
    batch = os.path.join(root, "build/platform/Unity/unity_0_cxx.cxx")
    os.makedirs(os.path.dirname(batch))
    with open(batch, "w", encoding="utf-8") as f:
        f.write("/* generated by CMake */\n\n")
        f.writelines(f"#include \"{source}\"\n\n" for source in platform[:-1])
    entries = [entry("platform", batch)] + [entry("platform", source) for source in platform[-1:]]
    entries += [entry("gui", source, ["platform"]) for source in gui]
    entries += [entry("plugins/renderer", source) for source in renderer]
    with open(os.path.join(root, "build/compile_commands.json"), "w", encoding="utf-8") as f:
        json.dump(entries, f, indent=2)


def run_check(changes, unbuilt=(), build=True):
    """The check's exit code and lines on the clean tree with a case's changes
    (None removes a file); unbuilt sources stay out of the build."""
    with tempfile.TemporaryDirectory(prefix="check-layering-") as root:
        files = dict(CLEAN, **{"docs/ARCHITECTURE.md": ARCHITECTURE})
        files.update(changes)
        for path, text in files.items():
            if text is not None:
                os.makedirs(os.path.join(root, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
        os.makedirs(os.path.join(root, "tools"))
        shutil.copy(CHECK, os.path.join(root, "tools", "check-layering"))
        if build:
            write_build(root, unbuilt)
        result = subprocess.run([sys.executable, os.path.join(root, "tools", "check-layering")],
                                capture_output=True, text=True, timeout=300)
        return result.returncode, result.stderr


class CheckLayering(unittest.TestCase):
    def expect(self, cases):
        """(name, changes, the lines' parts that must show; none: it passes)"""
        for name, changes, expected, *tree_options in cases:
            with self.subTest(name):
                code, errors = run_check(changes, **(tree_options[0] if tree_options else {}))
                self.assertEqual(code, 1 if expected else 0, errors)
                lines = errors.splitlines()
                for parts in expected:
                    self.assertTrue(any(all(part in line for part in parts) for line in lines),
                                    f"no line with {parts} in:\n{errors}")

    def test_backward_includes_fail_however_they_are_written(self):
        backward = ("of windows/, which comes after system/ (backward",)
        self.expect([
            ("quoted", file_cpp('#include "windows/window_store.h"'),
             [(f"{FILE_CPP}:2: includes \"windows/window_store.h\"",) + backward]),
            ("angle brackets with spaces", file_cpp(f"#  include   {STORE}"),
             [(f"{FILE_CPP}:2: includes {STORE}",) + backward]),
            ("angle brackets after a comment", file_cpp(f"#include /* the store */ {STORE} // !"),
             [(f"{FILE_CPP}:2: includes {STORE}",) + backward]),
            ("up a folder", file_cpp('#include "../windows/window_store.h"'),
             [(f'{FILE_CPP}:2: includes "../windows/window_store.h"',) + backward]),
            ("a macro", file_cpp("", f"#define STORE_HEADER {STORE}", "#include STORE_HEADER"),
             [(f"{FILE_CPP}:4: includes {STORE}",) + backward]),
            ("a quoted macro", file_cpp('#define STORE "windows/window_store.h"', "#include STORE"),
             [(f'{FILE_CPP}:3: includes "windows/window_store.h"',) + backward]),
            ("after the same header through an exception", {
                "platform/src/gdi/device_context.cpp":
                    f'#include "device_context.h"\n#include {STORE}\n'},
             [("platform/src/gdi/device_context.cpp:2: includes", STORE,
               "which comes after gdi/")]),
        ] + [
            (f"a .{ending} file", dict(file_cpp(f'#include "file_parts.{ending}"'), **{
                f"platform/src/system/file_parts.{ending}": f"#include {STORE}\n"}),
             [(f"platform/src/system/file_parts.{ending}:1: includes {STORE}",) + backward])
            for ending in ("inl", "ipp", "hh")
        ] + [
            ("a header beside platform/ in platform/include", dict(file_cpp('#include "top.h"'), **{
                "platform/include/top.h": f"#pragma once\n#include {STORE}\n"}),
             [("platform/include/top.h:2: includes", STORE, "after system/ (backward, for "
               f"{FILE_CPP})"), ("platform/include/top.h: lies outside",)]),
            ("a public header no source includes", {
                "platform/include/platform/windowtree.h":
                    '#pragma once\n#include "platform/window.h"\n#include "platform/dialog.h"\n'},
             [('platform/include/platform/windowtree.h:3: includes "platform/dialog.h" of '
               "controls/, which comes after windows/",)]),
            ("a public header of system/", {
                "platform/include/platform/file.h": "#pragma once\n#include <platform/window.h>\n"},
             [("platform/include/platform/file.h:2: includes <platform/window.h> of windows/, "
               "which comes after system/",)]),
            ("a gui header", {
                "gui/include/gui/CComponent.h": '#pragma once\n#include "gui/CGUIButton.h"\n'},
             [('gui/include/gui/CComponent.h:2: includes "gui/CGUIButton.h" of controls/, '
               "which comes after core/",)]),
            ("a renderer source", {
                RENDERER_DRAW: '#include "DrawCall.h"\n#include "queue/DrawQueue.h"\n'},
             [(f'{RENDERER_DRAW}:2: includes "queue/DrawQueue.h" of queue/, which comes after '
               "draws/",)]),
            ("a renderer public header", {
                "plugins/renderer/include/renderer/CRenderStates.h":
                    '#pragma once\n#include "renderer/RendererCounts.h"\n'},
             [('plugins/renderer/include/renderer/CRenderStates.h:2: includes '
               '"renderer/RendererCounts.h" of queue/, which comes after draws/',)]),
            ("the folder beside src", {
                "plugins/renderer/module/Entry.h": "#pragma once\n",
                "plugins/renderer/src/queue/DrawQueue.h":
                    '#pragma once\n#include "../../module/Entry.h"\n'},
             [('plugins/renderer/src/queue/DrawQueue.h:2: includes "../../module/Entry.h" of '
               "module/, which comes after queue/",)]),
        ])

    def test_what_the_compiler_does_not_read_passes(self):
        self.expect([
            ("the clean tree", {}, []),
            ("in a comment", file_cpp("/*", f"#include {STORE}", "*/",
                                      f"// #include {STORE}"), []),
            ("under #if 0", file_cpp("#if 0", f"#include {STORE}", "#endif"), []),
            ("under an undefined macro", file_cpp("#ifdef NEVER_DEFINED", f"#include {STORE}",
                                                  "#endif"), []),
        ])

    def test_the_list_and_the_table_stay_true(self):
        gone = ("platform/src/gdi/device_context.h: the listed backward include "
                "`windows/window_store.h` no longer happens",)
        self.expect([
            ("an exception taken out", {
                "platform/src/gdi/device_context.h": "#pragma once\n"}, [gone]),
            ("an exception only in a comment", {
                "platform/src/gdi/device_context.h":
                    '#pragma once\n/*\n#include "windows/window_store.h"\n*/\n'}, [gone]),
            ("an exception only under #if 0", {
                "platform/src/gdi/device_context.h":
                    '#pragma once\n#if 0\n#include "windows/window_store.h"\n#endif\n'}, [gone]),
            ("an unlisted public header", {"platform/include/platform/extra.h": "#pragma once\n"},
             [("platform/extra.h: no folder in the layering table of platform",)]),
            ("a listed header renamed away", {
                "platform/include/platform/windowtree.h": None,
                "platform/include/platform/windowtrees.h": "#pragma once\n"},
             [("platform/windowtree.h: listed for windows/ but does not exist",),
              ("platform/windowtrees.h: no folder in the layering table of platform",)]),
            ("a source in an unlisted folder", {"platform/src/extra/thing.cpp": "\n"},
             [("platform/src/extra/thing.cpp: lies in extra/ in platform/src, which the layering "
               "table does not list",)]),
            ("a source at the top of src", {"gui/src/loose.cpp": "\n"},
             [("gui/src/loose.cpp: lies in the top of gui/src",)]),
            ("a source beside src in an unlisted folder", {
                "plugins/renderer/extra/thing.cpp": "\n"},
             [("plugins/renderer/extra/thing.cpp: lies outside plugins/renderer/src and "
               "plugins/renderer/include/renderer",)]),
            ("an unlisted renderer header", {
                "plugins/renderer/include/renderer/Extra.h": "#pragma once\n"},
             [("renderer/Extra.h: no folder in the layering table of plugins/renderer",)]),
            ("the renderer's table taken out", {
                "docs/ARCHITECTURE.md": ARCHITECTURE[:ARCHITECTURE.index("<!-- layering: plug")]},
             [("docs/ARCHITECTURE.md: no layering table for plugins/renderer",)]),
        ])

    def test_it_reads_what_the_build_compiles(self):
        self.expect([
            ("a source the build does not compile", {"platform/src/system/new.cpp": "\n"},
             [("platform/src/system/new.cpp: not compiled by the Release build",)],
             {"unbuilt": ("platform/src/system/new.cpp",)}),
            ("a source beside src the build does not compile", {
                "plugins/renderer/module/Other.cpp": "\n"},
             [("plugins/renderer/module/Other.cpp: not compiled by the Release build",)],
             {"unbuilt": ("plugins/renderer/module/Other.cpp",)}),
            ("no build", {}, [("build/compile_commands.json: cannot be read",)],
             {"build": False}),
            ("an include the compiler cannot find", file_cpp('#include "windows/gone.h"'),
             [(f"{FILE_CPP}: the preprocessor fails", "windows/gone.h")]),
        ])


if __name__ == "__main__":
    unittest.main(verbosity=2)
