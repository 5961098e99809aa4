#!/usr/bin/env python3
"""Fails when a block of code stands twice in the tool dialogs.

Reads the C++ files (.h, .cpp) below tools/ and widgets/ and lists every
pair of places where 13 or more lines of code stand again, in one tool and
another tool, or in a tool and a shared widget. What two tools do alike
belongs in a shared base (widgets/), where both use it; this check keeps it
there. Repetition inside widgets/ alone, or inside one file, is not counted:
it is either the base itself or one form's own rows.

A line counts once it is normalised:
  - blank lines, lone braces and punctuation ("{", "};", "});"), include,
    "#pragma once" and forward declaration lines, and comments are passed
    over, so that boilerplate neither makes a run nor breaks one;
  - whitespace is collapsed;
  - lines are compared by their shape: names, strings and numbers are
    replaced by placeholders, keywords and punctuation stay. Two blocks that
    differ only in the names and texts they use (a constructor that loads
    another tag, a switch that calls another tool's members) are still the
    same code written twice, and that is what this check is for;
  - except the lines that only name a form's widgets: a widget member, a
    connection, a text given to a widget. Every form is a list of those, of
    one shape, so they are compared as written (see WIDGET_LINE).

Usage: check-dialog-repetition.py [--root DIR] [--min-lines N] [DIR ...]
The folders default to tools and widgets below the root (the source tree
above this script). Exit status 0 when no pair is found, 1 with the pairs
listed otherwise, 2 on a usage error.
"""

import argparse
import os
import re
import sys
from collections import defaultdict

MIN_LINES = 13
# Folders whose files may repeat one another (the shared bases); a pair
# counts only when at least one side lies outside them.
SHARED_FOLDERS = ("widgets",)

KEYWORDS = frozenset("""
alignas alignof and auto bool break case catch char class const consteval
constexpr constinit const_cast continue co_await co_return co_yield decltype
default delete do double dynamic_cast else enum explicit export extern false
final float for friend goto if inline int long mutable namespace new noexcept
not nullptr operator or override private protected public register
reinterpret_cast return short signed sizeof static static_assert static_cast
struct switch template this throw true try typedef typeid typename union
unsigned using virtual void volatile while signals slots emit Q_OBJECT
""".split())

TOKEN = re.compile(
    r'''(?P<str>R"(?P<delim>[^(\s]*)\(.*?\)(?P=delim)"|u?8?[LuU]?"(?:\\.|[^"\\])*")'''
    r"""|(?P<chr>'(?:\\.|[^'\\])+')"""
    r"|(?P<num>\.?\d(?:[\w.']|[eEpP][+-])*)"
    r"|(?P<name>[A-Za-z_]\w*)"
    r"|(?P<space>\s+)"
    r"|(?P<other>.)"
)
# Lines that only name a form's widgets: a widget member
# ("QLabel* labelName = nullptr;"), a connection, a text given to a widget
# ("labelName->setText(tr("Name : "));"). Their shape is the same in every
# form, so they are compared as written: two forms that declare, wire and
# label the same widgets repeat themselves, two with widgets of their own
# do not.
WIDGET_LINE = re.compile(
    r"^(?:(?:[\w:]+(?:<[\w:, *]+>)?\*? )+\w+ = nullptr;"
    r"|(?:QObject::)?connect\(.*\);"
    r"|[\w.>-]+(?:->|\.)set(?:Text|Title|WindowTitle|ItemText|ToolTip|StatusTip|PlaceholderText)\(.*\);)$")
# Forward declarations are boilerplate, like include lines.
FORWARD = re.compile(r"^(?:class|struct) [\w:]+;$")
LONE_PUNCTUATION = re.compile(r"^[{}()\[\];,]*$")


def strip_comments(text):
    """The text with comments blanked out (line breaks kept), strings intact."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            j = text.find("\n", i)
            i = n if j < 0 else j
        elif text.startswith("/*", i):
            j = text.find("*/", i + 2)
            j = n if j < 0 else j + 2
            out.append("\n" * text.count("\n", i, j))
            i = j
        elif c == '"' or c == "'":
            j = i + 1
            while j < n and text[j] != c and text[j] != "\n":
                j += 2 if text[j] == "\\" else 1
            out.append(text[i:j + 1])
            i = j + 1
        else:
            out.append(c)
            i += 1
    return "".join(out)


def shape(line):
    """The line with names, strings and numbers replaced; keywords kept."""
    parts = []
    for m in TOKEN.finditer(line):
        kind = m.lastgroup
        if kind == "delim":
            kind = "str"
        if kind == "str":
            parts.append('"s"')
        elif kind == "chr":
            parts.append("'c'")
        elif kind == "num":
            parts.append("0")
        elif kind == "name":
            word = m.group()
            parts.append(word if word in KEYWORDS else "n")
        elif kind == "space":
            parts.append(" ")
        else:
            parts.append(m.group())
    return "".join(parts).strip()


def code_lines(text):
    """(line number, shape) of every line that counts, in order."""
    lines = []
    for number, raw in enumerate(strip_comments(text).split("\n"), start=1):
        line = " ".join(raw.split())
        if not line or LONE_PUNCTUATION.match(line):
            continue
        if line.startswith("#include") or line.startswith("#pragma once") or FORWARD.match(line):
            continue
        lines.append((number, line if WIDGET_LINE.match(line) else shape(line)))
    return lines


def source_files(root, folders):
    for folder in folders:
        base = os.path.join(root, folder)
        for dirpath, dirnames, filenames in os.walk(base):
            dirnames.sort()
            for name in sorted(filenames):
                if name.endswith((".h", ".cpp")):
                    path = os.path.join(dirpath, name)
                    yield os.path.relpath(path, root)


def is_shared(path):
    return path.replace(os.sep, "/").split("/", 1)[0] in SHARED_FOLDERS


def find_pairs(files, min_lines=MIN_LINES):
    """files: {path: text}. Returns [(path_a, first_a, last_a, path_b,
    first_b, last_b, lines)], longest first: the runs of at least
    `min_lines` counted lines of the same shape in two files."""
    lines = {path: code_lines(text) for path, text in files.items()}
    windows = defaultdict(list)
    for path, ls in lines.items():
        shapes = [s for _, s in ls]
        for i in range(len(shapes) - min_lines + 1):
            windows[tuple(shapes[i:i + min_lines])].append((path, i))

    # Window starts shared by each pair of files, as (start a, start b).
    matches = defaultdict(set)
    for places in windows.values():
        if len(places) < 2:
            continue
        for x in range(len(places)):
            for y in range(x + 1, len(places)):
                (pa, ia), (pb, ib) = places[x], places[y]
                if pa == pb or (is_shared(pa) and is_shared(pb)):
                    continue
                if pa > pb:
                    (pa, ia), (pb, ib) = (pb, ib), (pa, ia)
                matches[(pa, pb)].add((ia, ib))

    pairs = []
    for (pa, pb), starts in matches.items():
        # Windows that follow one another on both sides make one run.
        runs = []
        for ia, ib in starts:
            if (ia - 1, ib - 1) in starts:
                continue
            length = min_lines
            while (ia + length - min_lines + 1, ib + length - min_lines + 1) in starts:
                length += 1
            runs.append((length, ia, ib))
        # Lines of one shape that follow one another match at many offsets:
        # a run is listed once, the longest, and runs that overlap a listed
        # one on either side are not listed again.
        kept = []
        for length, ia, ib in sorted(runs, key=lambda r: (-r[0], r[1], r[2])):
            if any(ia < ka + kl and ka < ia + length or ib < kb + kl and kb < ib + length
                   for kl, ka, kb in kept):
                continue
            kept.append((length, ia, ib))
        la, lb = lines[pa], lines[pb]
        for length, ia, ib in kept:
            pairs.append((pa, la[ia][0], la[ia + length - 1][0],
                          pb, lb[ib][0], lb[ib + length - 1][0], length))
    pairs.sort(key=lambda p: (-p[6], p[0], p[1], p[3], p[4]))
    return pairs


def main(argv):
    here = os.path.dirname(os.path.abspath(__file__))
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--root", default=os.path.dirname(here))
    parser.add_argument("--min-lines", type=int, default=MIN_LINES)
    parser.add_argument("folders", nargs="*", default=["tools", "widgets"])
    args = parser.parse_args(argv)
    if args.min_lines < 2:
        parser.error("--min-lines must be 2 or more")

    files = {}
    for path in source_files(args.root, args.folders):
        with open(os.path.join(args.root, path), encoding="utf-8") as f:
            files[path] = f.read()
    if not files:
        print(f"check-dialog-repetition: no .h or .cpp file below {', '.join(args.folders)} in {args.root}")
        return 2

    pairs = find_pairs(files, args.min_lines)
    for pa, fa, la, pb, fb, lb, n in pairs:
        print(f"{pa}:{fa}-{la} ~ {pb}:{fb}-{lb} ({n} lines of code)")
    if pairs:
        print(f"check-dialog-repetition: {len(pairs)} blocks of {args.min_lines} or more lines stand twice; "
              "move them into the shared base both use")
        return 1
    print(f"check-dialog-repetition: no block of {args.min_lines} or more lines stands twice ({len(files)} files)")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
