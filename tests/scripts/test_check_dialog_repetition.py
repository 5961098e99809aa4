#!/usr/bin/env python3
"""The repetition check of the tool dialogs, run on small planted trees."""

import contextlib
import io
import os
import runpy
import sys
import tempfile
import types
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SCRIPT = os.path.join(HERE, "..", "..", "scripts", "check-dialog-repetition.py")
# The script's functions, loaded without running its main.
check = types.SimpleNamespace(**runpy.run_path(SCRIPT))


def body(name, tag, lines=13):
    """A function of `lines` counted statements; the names and texts depend
    on `name` and `tag`, the shape does not."""
    out = [f"void {name}::restore()", "{"]
    for i in range(lines):
        out.append(f"    if (m_{name}{i} > {i}) load{name}(m_{name}{i}, QStringLiteral(\"{tag}{i}\"));")
    out.append("}")
    return "\n".join(out) + "\n"


def widgets(names):
    return "\n".join(f"    QLabel* label{n} = nullptr;" for n in names) + "\n"


class FindPairs(unittest.TestCase):
    def pairs(self, files, min_lines=13):
        return [(p[0], p[3], p[6]) for p in check.find_pairs(files, min_lines)]

    def test_cases(self):
        cases = [
            # (what, files, expected pairs as (file a, file b, lines))
            ("same shape in two tools",
             {"tools/a/a.cpp": body("A", "x"), "tools/b/b.cpp": body("B", "y")},
             [("tools/a/a.cpp", "tools/b/b.cpp", 14)]),
            ("twelve lines are allowed",
             {"tools/a/a.cpp": body("A", "x", 11), "tools/b/b.cpp": body("B", "y", 11)},
             []),
            ("a tool and a shared base",
             {"tools/a/a.cpp": body("A", "x"), "widgets/base.cpp": body("B", "y")},
             [("tools/a/a.cpp", "widgets/base.cpp", 14)]),
            ("shared bases alone",
             {"widgets/one.cpp": body("A", "x"), "widgets/two.cpp": body("B", "y")},
             []),
            ("one file",
             {"tools/a/a.cpp": body("A", "x") + body("B", "y")},
             []),
            ("blank lines, braces, comments, includes do not break a run",
             {"tools/a/a.cpp": body("A", "x"),
              "tools/b/b.cpp": "#include <QLabel>\n" + body("B", "y").replace(";\n", ";\n\n    // why\n  }\n", 5)},
             [("tools/a/a.cpp", "tools/b/b.cpp", 14)]),
            ("nor make one",
             {"tools/a/a.h": "#include <A>\n" * 20 + "class QLabel;\n" * 20 + "{\n}\n" * 20 + "// x\n" * 20,
              "tools/b/b.h": "#include <B>\n" * 20 + "class QLineEdit;\n" * 20 + "{\n}\n" * 20 + "// y\n" * 20},
             []),
            ("widgets of their own",
             {"tools/a/a.h": widgets(f"A{i}" for i in range(20)),
              "tools/b/b.h": widgets(f"B{i}" for i in range(20))},
             []),
            ("the same widgets",
             {"tools/a/a.h": widgets(f"N{i}" for i in range(20)),
              "tools/b/b.h": widgets(f"N{i}" for i in range(20))},
             [("tools/a/a.h", "tools/b/b.h", 20)]),
        ]
        for what, files, expected in cases:
            with self.subTest(what):
                self.assertEqual(self.pairs(files), expected)

    def test_run_listed_once(self):
        # Lines of one shape match at many offsets; the pair is listed once.
        same = "".join(f"    load(m_{i});\n" for i in range(30))
        files = {"tools/a/a.cpp": same, "tools/b/b.cpp": same[: len(same) // 2]}
        self.assertEqual(len(check.find_pairs(files)), 1)

    def test_line_numbers(self):
        files = {"tools/a/a.cpp": "\n\n" + body("A", "x"), "tools/b/b.cpp": body("B", "y")}
        self.assertEqual(check.find_pairs(files), [("tools/a/a.cpp", 3, 17, "tools/b/b.cpp", 1, 15, 14)])


class CommandLine(unittest.TestCase):
    def run_on(self, files):
        with tempfile.TemporaryDirectory() as root:
            for path, text in files.items():
                os.makedirs(os.path.dirname(os.path.join(root, path)), exist_ok=True)
                with open(os.path.join(root, path), "w", encoding="utf-8") as f:
                    f.write(text)
            out = io.StringIO()
            with contextlib.redirect_stdout(out):
                status = check.main(["--root", root])
            return status, out.getvalue()

    def test_fails_listing_the_pairs(self):
        status, out = self.run_on({"tools/a/a.cpp": body("A", "x"), "tools/b/b.cpp": body("B", "y")})
        self.assertEqual(status, 1)
        self.assertIn("tools/a/a.cpp:1-15 ~ tools/b/b.cpp:1-15", out)

    def test_passes_without_pairs(self):
        status, out = self.run_on({"tools/a/a.cpp": body("A", "x"), "tools/b/b.cpp": body("B", "y", 11)})
        self.assertEqual(status, 0)
        self.assertIn("no block", out)

    def test_no_files_is_an_error(self):
        status, _ = self.run_on({"tools/a/notes.txt": "x\n"})
        self.assertEqual(status, 2)

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0]] + sys.argv[1:])
