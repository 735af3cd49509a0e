#!/usr/bin/env python3
"""The release check's test of the user guide: the guide as it is passes it, and each kind of
developers' text, Markdown or layout fault put into it fails it, on the line it was put on."""
import os
import sys
import unittest

SOURCE = os.path.abspath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
# Nothing is written into the source tree.
sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(SOURCE, "scripts"))
import check_release  # noqa: E402
import make_release  # noqa: E402

# A line put at the end of the guide, and what the problem it gives must say.
BAD_LINES = [
    ("cmake --preset win32 && cmake --build --preset win32 -j8", "(cmake)"),
    ("ctest --preset win32 -R release", "(ctest)"),
    ("apt-get install -y mingw-w64", "(apt-get)"),
    ("git clone https://example.org/pelkaron.git", "(git)"),
    ("bash scripts/run.sh starts it.", "(bash)"),
    ("It is tested under Wine.", "(wine)"),
    ("The program lies in build/win32/bin.", "(a folder of the source tree)"),
    ("The window is made in src\\splitter\\splitter_window.cpp.", "(a source file)"),
    (".ci/run runs every test.", "(.ci)"),
    ("Every open goes through a seam.", "(seam)"),
    ("Run it with --gtest_filter=Split* to pick gtest cases.", "(gtest)"),
    ("Call WideOf before #include <windows.h>.", "(#include)"),
    ("See README.md for more.", "(README.md)"),
    ("## Download and start", "a Markdown heading"),
    ("| Field | What it means |", "a Markdown table"),
    ("| --- | --- |", "a Markdown table"),
    ("Type `shell:sendto` and press Enter.", "a backtick"),
    ("```sh", "a backtick"),
    ("**A split that succeeds ends without any message**.", "Markdown bold"),
    ("See [Part names](#part-names).", "a Markdown link"),
    ("x" * 81, "81 characters, more than 80"),
    ("Press\tEnter.", "a tab"),
    ("It is \u201cquoted\u201d.", "U+201C, which is not a letter"),
    ("Sizes from 1\u20132 MiB.", "U+2013, which is not a letter"),
    ("A stray\rreturn.", "a line end that is not CR LF"),
]


class GuideCheck(unittest.TestCase):
    def setUp(self):
        self.guide = make_release.windows_text(os.path.join(SOURCE, check_release.GUIDE_SOURCE))
        # Lines of the guide, its last one empty after the final line end.
        self.next_line = self.guide.decode("utf-8").count("\r\n") + 1

    def test_the_guide_as_released_passes(self):
        self.assertEqual(check_release.guide_problems(self.guide), [])

    def test_each_bad_line_fails_on_its_line(self):
        for line, said in BAD_LINES:
            with self.subTest(line=line):
                problems = check_release.guide_problems(self.guide + line.encode("utf-8") + b"\r\n")
                self.assertTrue(problems, "no problem found")
                matching = [problem for problem in problems if said in problem]
                self.assertTrue(matching, problems)
                for problem in matching:
                    self.assertTrue(problem.startswith(f"README.txt line {self.next_line}: "), problem)

    def test_names_with_accented_letters_pass(self):
        for line in ("\"Dvo\u0159\u00e1k.avi\" is never taken for \"Dvorak.avi\".",
                     "Names in Greek (\u0391\u03b8\u03ae\u03bd\u03b1) or Cyrillic (\u041c\u043e\u0441\u043a\u0432\u0430)."):
            with self.subTest(line=line):
                self.assertEqual(check_release.guide_problems(self.guide + line.encode("utf-8") + b"\r\n"), [])

    def test_a_heading_is_underlined_to_its_own_length(self):
        cases = [
            ("Settings\r\n--------", None),
            ("Settings\r\n=====", "an underline of 5 under a line of 8 characters"),
            ("Settings\r\n------------", "an underline of 12 under a line of 8 characters"),
            ("\r\n---", "an underline of 3 under a line of 0 characters"),
        ]
        for text, said in cases:
            with self.subTest(text=text):
                problems = check_release.guide_problems(self.guide + text.encode("ascii") + b"\r\n")
                if said is None:
                    self.assertEqual(problems, [])
                else:
                    self.assertTrue(any(said in problem for problem in problems), problems)

    def test_a_guide_that_is_not_utf8_fails(self):
        problems = check_release.guide_problems(self.guide + b"Dvo\xf8\xe1k\r\n")
        self.assertEqual(len(problems), 1)
        self.assertIn("not UTF-8", problems[0])


if __name__ == "__main__":
    unittest.main()
