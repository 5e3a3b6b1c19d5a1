#!/usr/bin/env python3
"""Each check of check_content.py can fail: break one thing in a copy of the shipped assets and
expect a problem naming that spot. Run: python3 tools/content/test_check_content.py"""
import os
import shutil
import sys
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import check_content  # noqa: E402

ASSETS = os.path.normpath(os.path.join(HERE, "..", "..", "assets"))


def edit_line(path, line_no, fn):
    with open(path, encoding="utf-8", newline="") as f:
        lines = f.read().split("\n")
    lines[line_no - 1] = fn(lines[line_no - 1])
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write("\n".join(lines))


def set_cell(col, value):
    def fn(line):
        cells = line.split(",")
        cells[col - 1] = value
        return ",".join(cells)
    return fn


class BrokenContent(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp()
        self.root = os.path.join(self.tmp, "assets")
        shutil.copytree(os.path.join(ASSETS, "_Data"), os.path.join(self.root, "_Data"))

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def csv(self, name):
        return os.path.join(self.root, "_Data", "CSV", name + ".csv")

    def problems(self):
        return check_content.Checker(self.root).check_all()

    def test_shipped_content_passes(self):
        self.assertEqual(self.problems(), [])

    def test_each_fault_is_reported_at_its_spot(self):
        cases = [
            ("CSVCharacterResourceTable", 2, set_cell(5, "Warrior "),
             "CSVCharacterResourceTable.csv:2:5: unknown name"),
            ("CSVCharacterResourceTable", 3, set_cell(3, "HeroSquire01"),
             "CSVCharacterResourceTable.csv:3:3: look name HeroSquire01 repeats"),
            ("CSVCharacterTable", 2, set_cell(3, "999"), "CSVCharacterTable.csv:2:3: char_id 999"),
            ("CSVCharacterTable", 2, set_cell(4, "30000000"), "CSVCharacterTable.csv:2:4: price"),
            ("CSVDungeonTable", 5, set_cell(5, "1_1"), "CSVDungeonTable.csv:5:5: rate list"),
            ("CSVDungeonTable", 5, set_cell(3, "77"), "CSVDungeonTable.csv:5:3: spawner 77"),
            ("CSVDungeonTable", 5, set_cell(4, "4242"), "CSVDungeonTable.csv:5:4: monster look"),
            ("CSVBossDungeonTable", 2, set_cell(7, "5000"), "CSVBossDungeonTable.csv:2:7: monster row"),
            ("CSVQuestTable", 2, set_cell(4, "30_10_60_100_150"), "CSVQuestTable.csv:2:4: steps must rise"),
            ("CSVQuestTable", 2, set_cell(6, "1_2"), "CSVQuestTable.csv:2:6: steps, currencies"),
            ("CSVArtifactTable", 3, set_cell(2, "Normal_Attack"), "CSVArtifactTable.csv:3:2: row 2 must be"),
            ("CSVGameTextTable", 52, set_cell(5, "Zurück"), "CSVGameTextTable.csv:52:5: placeholders"),
            ("CSVGameTextTable", 3, lambda l: l + "\r", "CSVGameTextTable.csv:3:0: carriage return"),
            ("CSVCharacterNameTable", 2, set_cell(4, "Rookie Squire"), "CSVCharacterNameTable.csv:2:4: name cell"),
            ("CSVTipTextTable", 2, lambda l: l + ",extra", "CSVTipTextTable.csv:2:14: 14 cells"),
            ("CSVBulletTable", 3, set_cell(2, "BulArrow0"), "contains the name BulArrow0"),
        ]
        for table, line, fn, expect in cases:
            with self.subTest(table=table, expect=expect):
                self.tearDown()
                self.setUp()
                edit_line(self.csv(table), line, fn)
                found = self.problems()
                self.assertTrue(any(expect in p for p in found), "%s not in %s" % (expect, found[:5]))

    def test_copied_english_is_not_a_translation(self):
        path = self.csv("CSVQuestNameTable")
        with open(path, encoding="utf-8") as f:
            lines = f.read().split("\n")
        for i in range(1, len(lines)):
            if lines[i]:
                cells = lines[i].split(",")
                cells[5] = cells[2]          # German column = English column
                lines[i] = ",".join(cells)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
        self.assertTrue(any("GER column copies the English" in p for p in self.problems()))


if __name__ == "__main__":
    unittest.main()
