#!/usr/bin/env python3
"""Checks the source tree's layering: which folder may include which, the umbrella headers, that nothing below the
interface uses GUI classes, that the interface and the standalone program run no modal loops, and that no engine
building block includes the processor back.

    LayeringCheck.py SRC_DIR        check a source tree; prints every violation, exit status 1 when any
    LayeringCheck.py --self-test    checks that each rule catches a planted violation
"""

import pathlib
import re
import sys
import tempfile

# A file's unit: its top folder under src/, or ui/<subfolder> below src/ui/.
# Each unit may include itself and the units listed here (and, through them, nothing else: the list is complete,
# not transitive). Dependencies point one way: theory, localisation <- sound <- state <- engine, pluginhost,
# audiochords <- ui/*, standalone.
BASE = {"theory", "localisation"}
BELOW_UI = BASE | {"sound", "state", "pluginhost", "audiochords", "engine"}

ALLOWED = {
    "localisation": set(),
    "theory": {"localisation"},
    "sound": BASE,
    "state": BASE | {"sound"},
    "pluginhost": BASE | {"sound", "state"},
    "audiochords": BASE | {"sound", "state"},
    "engine": BASE | {"sound", "state", "pluginhost", "audiochords"},
    # Within the interface: the main panel uses the views, notation and the shell's widgets; the views and the
    # notation use the shell's widgets and painting; the shell's editor owns the main panel. Views never include
    # the panel.
    "ui/shell": BELOW_UI | {"ui/mainpanel"},
    "ui/mainpanel": BELOW_UI | {"ui/views", "ui/notation", "ui/shell"},
    "ui/views": BELOW_UI | {"ui/shell"},
    "ui/notation": BELOW_UI | {"ui/shell"},
    "standalone": BELOW_UI | {"ui/shell"},
    # The format wrappers see the processor and the editor, nothing else needs them.
    "plugin": BELOW_UI | {"ui/shell", "standalone"},
}

# Folders that may use GUI classes and the juce_gui_* modules.
GUI_UNITS = ("ui/", "standalone", "plugin")

# Class names of juce_gui_basics / juce_gui_extra; including juce_audio_processors pulls those headers in, so the
# includes alone do not show a use. AudioProcessorEditor is the processor's own createEditor return type.
GUI_CLASSES = re.compile(
    r"\bjuce::(Component|Graphics|LookAndFeel\w*|AlertWindow|NativeMessageBox|MessageBoxOptions|FileChooser|"
    r"PopupMenu|TooltipWindow|DocumentWindow|ResizableWindow|TopLevelWindow|Desktop|Button|TextButton|Slider|"
    r"Label|ComboBox|TextEditor|Viewport|MouseEvent|KeyPress|DragAndDropContainer|FileDragAndDropTarget|"
    r"ComponentPeer|Drawable\w*|ModalComponentManager)\b")

# Modal calls: synchronous message boxes and file choosers, and explicit modal loops.
MODAL_CALLS = re.compile(
    r"\b(showMessageBox|runModalLoop|showNativeDialogBox|browseForFileToOpen|browseForFileToSave|"
    r"browseForDirectory|browseForMultipleFilesToOpen|browseForFileToSaveWithRelativePath)\s*\(")
MODAL_UNITS = ("ui/", "standalone")

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.MULTILINE)
SOURCE_SUFFIXES = {".h", ".hpp", ".cpp", ".cc", ".mm"}

PROCESSOR_HEADER = "ChordPlayerProcessor.h"
# Classes above the processor that drive it through its public face (the record command).
PROCESSOR_CLIENTS = {"engine/TakeRecorder.h", "engine/engine.h"}


def unit_of(relative):
    parts = relative.parts
    if parts[0] == "ui" and len(parts) > 2:
        return "ui/" + parts[1]
    return parts[0]


def strip_comments(text):
    text = re.sub(r"/\*.*?\*/", lambda m: "\n" * m.group(0).count("\n"), text, flags=re.DOTALL)
    text = re.sub(r"//[^\n]*", "", text)
    return re.sub(r'"(?:\\.|[^"\\\n])*"', '""', text)


def line_of(text, index):
    return text.count("\n", 0, index) + 1


def check(src):
    src = pathlib.Path(src)
    units = {unit_of(p.relative_to(src)) for p in src.rglob("*") if p.is_file() and p.suffix in SOURCE_SUFFIXES}
    problems = []

    for path in sorted(src.rglob("*")):
        if not path.is_file() or path.suffix not in SOURCE_SUFFIXES:
            continue

        relative = path.relative_to(src)
        unit = unit_of(relative)
        where = str(relative)
        raw = path.read_text(encoding="utf-8", errors="replace")
        code = strip_comments(raw)

        for match in INCLUDE.finditer(raw):
            kind, target = match.group(1), match.group(2)
            line = line_of(raw, match.start())

            if kind == '"':
                resolved = (path.parent / target).resolve()
                try:
                    target_relative = resolved.relative_to(src.resolve())
                except ValueError:
                    continue
                if unit_of(target_relative) != unit:
                    problems.append(f"{where}:{line}: quoted include leaves its folder: {target}")
                if target == PROCESSOR_HEADER and unit == "engine":
                    defines_members = re.search(r"^[\w:<>&*, ]*\bChordPlayerProcessor::~?\w+\s*\(", code,
                                                re.MULTILINE)
                    if not defines_members and where not in PROCESSOR_CLIENTS:
                        problems.append(f"{where}:{line}: a building block below the processor includes "
                                        f"{PROCESSOR_HEADER}")
                continue

            if target.startswith("juce_gui_") and not unit.startswith(GUI_UNITS):
                problems.append(f"{where}:{line}: GUI module outside the interface: {target}")
                continue

            pieces = target.split("/")
            if len(pieces) < 2:
                continue
            target_unit = "ui/" + pieces[1] if pieces[0] == "ui" and len(pieces) > 2 else pieces[0]
            if target_unit not in units and target_unit not in ALLOWED:
                continue

            if target_unit != unit:
                if target_unit not in ALLOWED.get(unit, set()):
                    problems.append(f"{where}:{line}: {unit} may not include {target_unit} ({target})")
                umbrella = f"{target_unit}/{target_unit.split('/')[-1]}.h"
                if target != umbrella:
                    problems.append(f"{where}:{line}: outside its folder include only the umbrella "
                                    f"{umbrella}, not {target}")

        if not unit.startswith(GUI_UNITS):
            for match in GUI_CLASSES.finditer(code):
                problems.append(f"{where}:{line_of(code, match.start())}: GUI class below the interface: "
                                f"{match.group(0)}")

        if unit.startswith(MODAL_UNITS):
            for match in MODAL_CALLS.finditer(code):
                problems.append(f"{where}:{line_of(code, match.start())}: modal call: {match.group(1)}")

    return problems


def self_test():
    planted = {
        "theory/theory.h": "#pragma once\n",
        "theory/Bad.cpp": "#include <engine/engine.h>\n",
        "state/state.h": "#pragma once\n",
        "state/Deep.cpp": "#include <theory/Chord.h>\n",
        "state/Window.cpp": "void f (juce::Component&);\n",
        "sound/Gui.cpp": "#include <juce_gui_basics/juce_gui_basics.h>\n",
        "engine/engine.h": '#pragma once\n#include "ChordPlayerProcessor.h"\n',
        "engine/ChordPlayerProcessor.h": "#pragma once\n",
        "engine/ChordPlayerProcessor.cpp": '#include "ChordPlayerProcessor.h"\nint ChordPlayerProcessor::f() { return 0; }\n',
        "engine/StepNotes.cpp": '#include "ChordPlayerProcessor.h"\n',
        "engine/Escape.cpp": '#include "../state/state.h"\n',
        "ui/views/views.h": "#pragma once\n",
        "ui/views/ChainView.cpp": "#include <ui/mainpanel/mainpanel.h>\n",
        "ui/mainpanel/mainpanel.h": "#pragma once\n",
        "ui/mainpanel/Menus.cpp": "void g() { juce::AlertWindow::showMessageBox (x, y, z); }\n"
                                  "// runModalLoop() in a comment is fine\n",
        "ui/shell/shell.h": "#pragma once\n",
        "ui/shell/widgets/Knob.h": "#pragma once\n",
        "ui/shell/Fine.cpp": '#include <engine/engine.h>\n#include <ui/shell/widgets/Knob.h>\n'
                             'void h() { juce::AlertWindow::showMessageBoxAsync (x, y, z); }\n',
        "ui/notation/Score.cpp": "#include <ui/shell/shell.h>\n#include <ui/shell/widgets/Knob.h>\n",
    }
    expected = [
        ("theory/Bad.cpp", "theory may not include engine"),
        ("state/Deep.cpp", "include only the umbrella"),
        ("state/Window.cpp", "GUI class below the interface"),
        ("sound/Gui.cpp", "GUI module outside the interface"),
        ("engine/StepNotes.cpp", "below the processor includes"),
        ("engine/Escape.cpp", "quoted include leaves its folder"),
        ("ui/views/ChainView.cpp", "ui/views may not include ui/mainpanel"),
        ("ui/mainpanel/Menus.cpp", "modal call: showMessageBox"),
        ("ui/notation/Score.cpp", "include only the umbrella ui/shell/shell.h, not ui/shell/widgets/Knob.h"),
    ]

    with tempfile.TemporaryDirectory() as folder:
        root = pathlib.Path(folder)
        for name, text in planted.items():
            (root / name).parent.mkdir(parents=True, exist_ok=True)
            (root / name).write_text(text, encoding="utf-8")

        problems = check(root)

    failures = []
    for name, words in expected:
        if not any(p.startswith(name + ":") and words in p for p in problems):
            failures.append(f"not caught: {name}: {words}")

    for problem in problems:
        if not any(problem.startswith(name + ":") and words in problem for name, words in expected):
            failures.append(f"caught by mistake: {problem}")

    for failure in failures:
        print(failure)

    return 1 if failures else 0


def main(argv):
    if len(argv) == 2 and argv[1] == "--self-test":
        return self_test()

    if len(argv) != 2:
        print(__doc__)
        return 2

    problems = check(argv[1])
    for problem in problems:
        print(problem)

    print(f"{len(problems)} layering problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
