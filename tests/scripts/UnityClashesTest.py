#!/usr/bin/env python3
"""Runs scripts/unity-clashes on small made-up projects: a source tree, a
cmake/TamrixUnity.cmake and a build folder's compile_commands.json (and, for a
unity build, its unity_*.cxx units)."""
import json
import os
import subprocess
import sys
import tempfile
import textwrap
import unittest

SCRIPT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "unity-clashes")


class Project:
    def __init__(self, root):
        self.root = root
        self.build = os.path.join(root, "build")
        os.makedirs(self.build)
        self.commands = []
        self.alone = []
        self.skip = ""
        self.units = {}

    def write(self, rel, text):
        path = os.path.join(self.root, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w") as f:
            f.write(textwrap.dedent(text))
        return path

    def source(self, target, rel, text):
        path = self.write(rel, text)
        self.commands.append({"directory": self.build, "file": path,
                              "output": f"src/CMakeFiles/{target}.dir/{os.path.basename(rel)}.o",
                              "command": "c++ -c " + path})

    def unity(self, target, rels, alone=()):
        """The target as a unity build: one unit holding rels; the files in
        alone compiled by themselves."""
        unit = os.path.join(self.build, f"src/CMakeFiles/{target}.dir/Unity/unity_0_cxx.cxx")
        os.makedirs(os.path.dirname(unit), exist_ok=True)
        with open(unit, "w") as f:
            for r in rels:
                f.write(f'#include "{os.path.join(self.root, r)}"\n')
        self.commands = [c for c in self.commands
                         if not (f"/{target}.dir/" in c["output"] and os.path.relpath(c["file"], self.root) in rels)]
        self.commands.append({"directory": self.build, "file": unit,
                              "output": f"src/CMakeFiles/{target}.dir/Unity/unity_0_cxx.cxx.o",
                              "command": "c++ -c " + unit})

    def run(self, *args):
        with open(os.path.join(self.build, "compile_commands.json"), "w") as f:
            json.dump(self.commands, f)
        self.write("cmake/TamrixUnity.cmake",
                   "set(TAMRIX_UNITY_ALONE\n" + "".join(f"  {a}\n" for a in self.alone) + ")\n")
        with open(os.path.join(self.build, "CMakeCache.txt"), "w") as f:
            f.write(f"TAMRIX_UNITY_SKIP:STRING={self.skip}\n")
        r = subprocess.run([sys.executable, SCRIPT, self.build, "--source-dir", self.root, *args],
                           capture_output=True, text=True)
        return r.returncode, r.stdout


def body(lines):
    """The reported lines without the headings and the count."""
    return sorted(l.strip() for l in lines.splitlines() if l.startswith("  "))


class UnityClashesTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.p = Project(self.tmp.name)

    def tearDown(self):
        self.tmp.cleanup()

    def test_file_local_overloads_in_two_files_are_a_trap_and_fail_the_check(self):
        self.p.source("tamrix_lib", "src/lib/A.cpp", """
            namespace {
            QString Clean(QString& text, int mode) { return text; }
            }
            void A() {}
            """)
        self.p.source("tamrix_lib", "src/lib/B.cpp", """
            static QString Clean(const QString& text) { return text; }
            """)
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 1)
        self.assertEqual(body(out), [
            "dup    Clean  TRAP  src/lib/A.cpp:3 (function (QString &, int)), "
            "src/lib/B.cpp:2 (function (const QString &))"])
        self.assertIn("== tamrix_lib (2 files, unity when TAMRIX_UNITY is on)", out)

    def test_same_signature_names_constants_types_and_enumerators_are_listed_without_trap(self):
        self.p.source("tamrix_lib", "src/lib/A.cpp", """
            namespace {
            constexpr int kStrCaption = 1;
            struct Row { int a; };
            enum Kind { kFirst, kSecond = 4 };
            enum class Scoped { kOnly };
            bool IsDigit(QChar c) { return c.isDigit(); }
            }
            const QString kTable = QStringLiteral("T");
            """)
        self.p.source("tamrix_lib", "src/lib/B.cpp", """
            namespace {
            constexpr int kStrCaption = 2; // differs: still a redefinition
            struct Row { int b; };
            enum : int { kSecond = 4 };
            enum class Other { kOnly };
            bool IsDigit(QChar ch) { return ch.isDigit(); }
            const QString kTable = QStringLiteral("U");
            }
            """)
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 0)
        self.assertEqual(body(out), [
            "dup    IsDigit  src/lib/A.cpp:7 (function (QChar)), src/lib/B.cpp:7 (function (QChar))",
            "dup    Row  src/lib/A.cpp:4 (type), src/lib/B.cpp:4 (type)",
            "dup    kSecond  src/lib/A.cpp:5 (enumerator), src/lib/B.cpp:5 (enumerator)",
            "dup    kStrCaption  src/lib/A.cpp:3 (variable), src/lib/B.cpp:3 (variable)",
            "dup    kTable  src/lib/A.cpp:9 (variable), src/lib/B.cpp:8 (variable)",
        ])

    def test_names_inside_functions_classes_comments_and_strings_are_not_file_local(self):
        self.p.source("tamrix_lib", "src/lib/A.cpp", """
            #include "lib/A.h"
            // int Helper(int a);
            void CThing::Run()
            {
                const int kLocal = 1;
                auto Helper = [](int a) { return a; };
            }
            class CWidget { void Helper(); static constexpr int kLocal = 2; };
            const char* kText = "int Helper(double x) { }";
            """)
        self.p.source("tamrix_lib", "src/lib/B.cpp", """
            namespace {
            int Helper(double x) { const int kLocal = 3; return int(x) + kLocal; }
            }
            """)
        self.p.write("src/lib/A.h", "class CThing { public: void Run(); };\n")
        rc, out = self.p.run()
        self.assertEqual(rc, 0)
        self.assertEqual(body(out), [])

    def test_a_file_local_function_beside_a_header_function_of_other_parameters_is_a_trap(self):
        self.p.write("src/lib/Markup.h", """
            #pragma once
            QString FilterBracedText(const QString& text, int flags);
            enum : int { kTokenWord = 1 };
            """)
        self.p.source("tamrix_lib", "src/lib/Markup.cpp", """
            #include "lib/Markup.h"
            QString FilterBracedText(const QString& text, int flags) { return text; }
            """)
        self.p.source("tamrix_lib", "src/lib/Events.cpp", """
            namespace {
            void FilterBracedText(QString& text, int mode) {}
            enum TokenFlag { kTokenWord = 0x1 };
            }
            """)
        rc, out = self.p.run("--traps-only", "--fail-on-traps")
        self.assertEqual(rc, 1)
        self.assertEqual(body(out), [
            "header FilterBracedText  TRAP  src/lib/Events.cpp:3 (function) vs src/lib/Markup.h (function)"])
        rc, out = self.p.run()
        self.assertIn("header kTokenWord  src/lib/Events.cpp:4 (enumerator) vs src/lib/Markup.h (enumerator)",
                      body(out))
        # The header's own definition is not a clash.
        self.assertFalse([l for l in body(out) if "Markup.cpp" in l])

    def test_static_functions_and_headers_reached_through_other_headers_count(self):
        self.p.write("src/lib/Markup.h", "QString FilterBracedText(const QString& text, int flags);\n")
        self.p.write("src/lib/Notes.h", '#include "lib/Markup.h"\n')
        self.p.source("tamrix_lib", "src/lib/Notes.cpp", '#include "lib/Notes.h"\n')
        self.p.source("tamrix_lib", "src/lib/Events.cpp", """
            #include "lib/Events.h"
            static void FilterBracedText(QString& text, int mode) {}
            """)
        self.p.write("src/lib/Events.h", "QString FilterBracedText(const QString& text);\n")
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 1)
        self.assertEqual(body(out), [
            "header FilterBracedText  TRAP  src/lib/Events.cpp:3 (function) vs "
            "src/lib/Events.h (function), src/lib/Markup.h (function)"])

    def test_a_header_no_file_of_the_library_includes_is_not_seen(self):
        self.p.write("src/other/Markup.h", "QString FilterBracedText(const QString& text, int flags);\n")
        self.p.source("tamrix_lib", "src/lib/Events.cpp", """
            namespace {
            void FilterBracedText(QString& text, int mode) {}
            }
            """)
        self.p.source("tamrix_lib", "src/lib/Other.cpp", "void Other() {}\n")
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual((rc, body(out)), (0, []))

    def test_macros_left_defined_and_using_directives_are_listed(self):
        self.p.source("tamrix_lib", "src/lib/A.cpp", """
            #define KEPT(x) x
            #define GONE(x) \\
                x
            using namespace LinkFlags;
            int a = KEPT(GONE(1));
            #undef GONE
            """)
        self.p.source("tamrix_lib", "src/lib/B.cpp", "void B() {}\n")
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 0)
        self.assertEqual(body(out), ["macro  KEPT  src/lib/A.cpp", "using  namespace LinkFlags  src/lib/A.cpp:5"])

    def test_libraries_are_checked_apart(self):
        self.p.source("tamrix_one", "src/one/A.cpp", "namespace { int Helper(int a) { return a; } }\n")
        self.p.source("tamrix_one", "src/one/C.cpp", "void C() {}\n")
        self.p.source("tamrix_two", "src/two/B.cpp", "namespace { int Helper(double a) { return 0; } }\n")
        self.p.source("tamrix_two", "src/two/D.cpp", "void D() {}\n")
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual((rc, body(out)), (0, []))

    def test_files_kept_alone_and_skipped_libraries_do_not_fail_the_check(self):
        a = "namespace { int Helper(int a) { return a; } }\n"
        b = "namespace { int Helper(double a) { return 0; } }\n"
        self.p.source("tamrix_lib", "src/lib/A.cpp", a)
        self.p.source("tamrix_lib", "src/lib/B.cpp", b)
        self.p.source("tamrix_lib", "src/lib/C.cpp", "void C() {}\n")
        self.p.alone = ["src/lib/B.cpp"]
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual((rc, body(out)), (0, []))
        # --all-files shows it all the same, as a library that is never
        # batched would.
        rc, out = self.p.run("--all-files")
        self.assertEqual(len(body(out)), 1)

        self.p.alone = []
        self.p.skip = "tamrix_lib"
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 0)
        self.assertIn("== tamrix_lib (3 files, never unity)", out)
        self.assertEqual(len(body(out)), 1)

    def test_programs_of_the_tools_are_never_batched(self):
        self.p.source("tamrix_tool", "tools/t/A.cpp", "namespace { int Helper(int a) { return a; } }\n")
        self.p.source("tamrix_tool", "tools/t/B.cpp", "namespace { int Helper(double a) { return 0; } }\n")
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 0)
        self.assertIn("never unity", out)

    def test_a_unity_build_folder_compares_only_the_files_of_its_units(self):
        self.p.source("tamrix_lib", "src/lib/A.cpp", "namespace { int Helper(int a) { return a; } }\n")
        self.p.source("tamrix_lib", "src/lib/B.cpp", "namespace { int Helper(double a) { return 0; } }\n")
        self.p.source("tamrix_lib", "src/lib/C.cpp", "namespace { int Helper(char a) { return 0; } }\n")
        self.p.unity("tamrix_lib", ["src/lib/A.cpp", "src/lib/C.cpp"])
        rc, out = self.p.run("--fail-on-traps")
        self.assertEqual(rc, 1)
        self.assertIn("== tamrix_lib (2 files, unity)", out)
        self.assertEqual(body(out), [
            "dup    Helper  TRAP  src/lib/A.cpp:1 (function (int)), src/lib/C.cpp:1 (function (char))"])


if __name__ == "__main__":
    unittest.main()
