#!/usr/bin/env python3
"""Checks the shipped tables and scene data: shape, order, cross references, texts.

    python3 tools/content/check_content.py [assets_dir]

Prints one line per problem as file:row:column: message and exits 1 if there is any.
Rows count from 1 with the header as row 1; columns count from 1. Standard library only.
"""
import json
import os
import re
import sys
import xml.dom.minidom

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import gen_texts  # noqa: E402  (enumeration spellings)

LANGS = ["KOR", "USA", "JPN", "RUS", "GER", "IND", "THA", "MEX", "VIE", "TWN", "FRA", "SPA"]
KEYS = ["CSVCharacterTable", "CSVCharacterResourceTable", "CSVSpecialCharacterTable",
        "CSVCharacterNameTable", "CSVCharacterStatusTable", "CSVDungeonTable", "CSVMonsterTable",
        "CSVBulletTable", "CSVBossDungeonTable", "CSVShopTable", "CSVArtifactTable",
        "CSVArtifactNameTable", "CSVQuestTable", "CSVQuestNameTable", "CSVTipTextTable",
        "CSVBossDungeonNameTable", "CSVGameTextTable"]

ENUMS = {
    "player_type": ["Normal", "Upgradable", "Upgraded"],
    "job": ["None", "Warrior", "Fighter", "Archer", "Magician", "Healer", "BattleCleric", "Thief"],
    "race": ["None", "Human", "God", "Devil", "Dragon", "Satan"],
    "damage": ["Physical", "Magical", "Heal", "BuffAttack", "BuffShield", "BuffAttackSpeed"],
    "stage": ["Boss", "Normal", "Defence"],
    "shop_item": ["Gold", "Jewel", "ManaStone"],
    "price": ["Gold", "Jewel", "Money", "ManaStone"],
    "item_type": ["Artifact", "Item"],
    "status_type": ["Count", "Percent", "Second"],
    "achievement": ["Quest", "Mission", "LoopMission", "AccrueMission", "List"],
}
RESERVED_QUEST, RESERVED_TEXT = 16, 20
INT32 = 2 ** 31

# Script each language column must show (a cell passes when it holds one such character).
SCRIPTS = {
    "KOR": r"[\uac00-\ud7a3]", "JPN": r"[\u3040-\u30ff\u4e00-\u9fff]", "RUS": r"[\u0400-\u04ff]",
    "IND": r"[\u0900-\u097f]", "THA": r"[\u0e00-\u0e7f]", "TWN": r"[\u4e00-\u9fff]",
    "VIE": (r"[\u00c0-\u00c3\u00c8-\u00ca\u00cc\u00cd\u00d2-\u00d5\u00d9\u00da\u00dd"
            r"\u00e0-\u00e3\u00e8-\u00ea\u00ec\u00ed\u00f2-\u00f5\u00f9\u00fa\u00fd\u0102\u0103"
            r"\u0110\u0111\u0128\u0129\u0168\u0169\u01a0\u01a1\u01af\u01b0\u1ea0-\u1ef9]"),
}
IDENT = re.compile(r"^[A-Za-z][A-Za-z0-9]*$")
PLACEHOLDER = re.compile(r"\{\d+[^}]*\}")
COLOUR_OPEN = re.compile(r"\[[0-9a-fA-F]{6}\]")


def read_json(path):
    with open(path, encoding="utf-8") as f:
        return json.load(f)


class Checker:
    def __init__(self, root):
        self.root = root
        self.problems = []
        self.tables = {}

    def bad(self, where, row, col, msg):
        self.problems.append("%s:%s:%s: %s" % (where, row, col, msg))

    # ------------------------------------------------------------------ reading
    def load(self, key):
        rel = "_Data/CSV/%s.csv" % key
        path = os.path.join(self.root, rel)
        try:
            with open(path, "rb") as f:
                raw = f.read()
        except OSError:
            self.bad(rel, 0, 0, "file is missing")
            return rel, []
        if raw.startswith(b"\xef\xbb\xbf"):
            self.bad(rel, 1, 1, "file starts with a byte-order mark")
        try:
            text = raw.decode("utf-8")
        except UnicodeDecodeError as e:
            self.bad(rel, 0, 0, "not UTF-8: %s" % e)
            return rel, []
        lines = text.split("\n")
        rows = []
        for i, line in enumerate(lines):
            if "\r" in line:
                self.bad(rel, i + 1, 0, "carriage return in the line")
            if i == 0 or line == "":
                continue
            rows.append((i + 1, line.split(",")))
        self.tables[key] = rows
        return rel, rows

    def cols(self, rel, rows, n, exact=True):
        for (r, cells) in rows:
            if (exact and len(cells) != n) or len(cells) < n:
                self.bad(rel, r, len(cells), "%d cells, expected %d" % (len(cells), n))

    def int_cell(self, rel, r, c, cells, lo=None, hi=None):
        s = cells[c - 1] if c - 1 < len(cells) else ""
        try:
            v = int(s.strip())
        except ValueError:
            self.bad(rel, r, c, "not an integer: %r" % s)
            return None
        if not (-INT32 <= v < INT32):
            self.bad(rel, r, c, "outside 32 bits")
        if lo is not None and v < lo:
            self.bad(rel, r, c, "%d is below %d" % (v, lo))
        if hi is not None and v > hi:
            self.bad(rel, r, c, "%d is above %d" % (v, hi))
        return v

    def float_cell(self, rel, r, c, cells, lo=None):
        s = cells[c - 1] if c - 1 < len(cells) else ""
        try:
            v = float(s.strip())
        except ValueError:
            self.bad(rel, r, c, "not a number: %r" % s)
            return None
        if lo is not None and v < lo:
            self.bad(rel, r, c, "%s is below %s" % (v, lo))
        return v

    def enum_cell(self, rel, r, c, cells, kind):
        s = cells[c - 1] if c - 1 < len(cells) else ""
        names = ENUMS[kind] if isinstance(kind, str) else kind
        if s not in names:
            self.bad(rel, r, c, "unknown name %r (reads as the first value)" % s)
        return s

    def floats_list(self, rel, r, c, cells, at_least=3):
        s = cells[c - 1] if c - 1 < len(cells) else ""
        out = []
        for part in s.split("_"):
            try:
                out.append(float(part))
            except ValueError:
                self.bad(rel, r, c, "list entry %r is not a number" % part)
                return []
        if len(out) < at_least:
            self.bad(rel, r, c, "rate list has %d entries, needs %d" % (len(out), at_least))
        return out

    def text_cells(self, rel, r, first_col, cells, count):
        texts = cells[first_col - 1:first_col - 1 + count]
        for i, t in enumerate(texts):
            if t.strip() == "":
                self.bad(rel, r, first_col + i, "empty text")
        return texts

    # ------------------------------------------------------------------ tables
    def check_all(self):
        self.check_paths()
        looks = self.check_resources()
        self.check_characters(looks)
        self.check_bullets(looks)
        spawners = self.check_spawners()
        self.check_floors(looks, spawners)
        self.check_raids(looks, spawners)
        self.check_shop()
        self.check_artifacts()
        self.check_quests()
        self.check_texts()
        self.check_json()
        return self.problems

    def check_paths(self):
        rel = "_Data/Json/JsonCSVDataPath.json"
        try:
            data = read_json(os.path.join(self.root, rel))
            paths = data["list_csv_path"]
        except (OSError, ValueError, KeyError) as e:
            self.bad(rel, 0, 0, "unreadable path list: %s" % e)
            return
        want = ["_Data/CSV/" + k for k in KEYS]
        if paths != want:
            self.bad(rel, 0, 0, "paths are not the seventeen tables in key order")
        for p in paths:
            if not os.path.isfile(os.path.join(self.root, p + ".csv")):
                self.bad(rel, 0, 0, "no file for %s" % p)

    def check_resources(self):
        rel, rows = self.load("CSVCharacterResourceTable")
        self.cols(rel, rows, 10)
        looks = {}
        ids, names = set(), {}
        for r, c in rows:
            if len(c) < 10:
                continue
            i = self.int_cell(rel, r, 1, c)
            res = self.int_cell(rel, r, 2, c)
            name = c[2]
            if not IDENT.match(name):
                self.bad(rel, r, 3, "look name %r is not a plain identifier" % name)
            if i in ids:
                self.bad(rel, r, 1, "id %s repeats" % i)
            if res in looks:
                self.bad(rel, r, 2, "res_id %s repeats" % res)
            if name in names:
                self.bad(rel, r, 3, "look name %s repeats" % name)
            ids.add(i)
            names[name] = r
            bullet = self.int_cell(rel, r, 4, c, lo=0)
            job = self.enum_cell(rel, r, 5, c, "job")
            race = self.enum_cell(rel, r, 6, c, "race")
            for col in (7, 8, 9, 10):
                self.float_cell(rel, r, col, c)
            looks[res] = {"id": i, "name": name, "bullet": bullet, "job": job, "race": race,
                          "row": r}
        self.no_contained(rel, 3, names)
        if 1094 not in looks:
            self.bad(rel, 0, 2, "no look has res_id 1094")
        self.look_ids = ids
        return looks

    def no_contained(self, rel, col, names):
        """Pictures are found by 'name contains', so no name may sit inside another."""
        ordered = sorted(names)
        for a in ordered:
            for b in ordered:
                if a != b and a in b:
                    self.bad(rel, names[b], col, "%s contains the name %s" % (b, a))

    def check_characters(self, looks):
        rel, rows = self.load("CSVCharacterTable")
        self.cols(rel, rows, 7)
        types = [c[1] for _, c in rows if len(c) >= 7]
        for r, c in rows:
            if len(c) < 7:
                continue
            self.enum_cell(rel, r, 2, c, "player_type")
            self.int_cell(rel, r, 1, c, lo=1)
            cid = self.int_cell(rel, r, 3, c)
            if cid not in self.look_ids:
                self.bad(rel, r, 3, "char_id %s has no look" % cid)
            for col in (4, 5, 6, 7):
                v = self.int_cell(rel, r, col, c, lo=1)
                if v is not None and v * 100 >= INT32 // 2:
                    self.bad(rel, r, col, "price at level 99 (%d) leaves no 32-bit margin" % (v * 100))
        order = {"Normal": 0, "Upgradable": 1, "Upgraded": 2}
        seq = [order.get(t, 0) for t in types]
        if seq != sorted(seq):
            self.bad(rel, 0, 2, "rows are not Normal, then Upgradable, then Upgraded")
        nn, nu, nd = (types.count(t) for t in ("Normal", "Upgradable", "Upgraded"))
        if (nn, nu, nd) != (45, 5, 5):
            self.bad(rel, 0, 2, "expected 45 Normal, 5 Upgradable, 5 Upgraded rows; got %d, %d, %d"
                     % (nn, nu, nd))
        # The locker brings a hero back at grade id - 1: normal rows count 1.., an upgraded form
        # repeats the id of the grade it evolved from.
        for k, (r, c) in enumerate(rows[:nn + nu]):
            if c[0].strip() != str(k + 1):
                self.bad(rel, r, 1, "id should be %d (grade + 1)" % (k + 1))
        for k, (r, c) in enumerate(rows[nn + nu:]):
            if k < nu and c[0].strip() != rows[nn + k][1][0].strip():
                self.bad(rel, r, 1, "an upgraded form repeats the id of its upgradable row")
        kinds = nn + nu
        char_ids = [int(c[2]) for _, c in rows if len(c) >= 7]

        rel_s, srows = self.load("CSVCharacterStatusTable")
        self.cols(rel_s, srows, 4)
        if len(srows) != kinds:
            self.bad(rel_s, 0, 0, "%d status rows for %d hero kinds" % (len(srows), kinds))
        for r, c in srows:
            atk = self.float_cell(rel_s, r, 2, c, lo=0.0001)
            self.float_cell(rel_s, r, 3, c, lo=0.1)
            hp = self.float_cell(rel_s, r, 4, c, lo=1)
            # Level 99 + evolution (upgrade_added_level) + transcendence 99, with room for bonuses.
            for v, col in ((atk, 2), (hp, 4)):
                if v is not None and v * 300 * 12 >= INT32:
                    self.bad(rel_s, r, col, "value at the highest level overflows 32 bits with bonuses")

        rel_p, prows = self.load("CSVSpecialCharacterTable")
        self.cols(rel_p, prows, 11)
        last = 0
        for r, c in prows:
            for col in (2, 4):
                v = self.float_cell(rel_p, r, col, c, lo=0.0001)
                if v is not None and v * 200 * 12 >= INT32:
                    self.bad(rel_p, r, col, "value at the highest level overflows 32 bits with bonuses")
            self.float_cell(rel_p, r, 3, c, lo=0.1)
            cid = self.int_cell(rel_p, r, 5, c)
            if cid not in self.look_ids:
                self.bad(rel_p, r, 5, "char_id %s has no look" % cid)
            char_ids.append(cid)
            for col in (6, 7):
                v = self.int_cell(rel_p, r, col, c, lo=1)
                if v is not None and v * 100 >= INT32 // 2:
                    self.bad(rel_p, r, col, "price at level 99 leaves no 32-bit margin")
            ap = self.int_cell(rel_p, r, 8, c, lo=1)
            if ap is not None and ap <= last:
                self.bad(rel_p, r, 8, "appearance levels must rise row by row")
            last = ap or last
            for col in (9, 10, 11):
                self.float_cell(rel_p, r, col, c)
        if not 10 <= len(prows) <= 14:
            self.bad(rel_p, 0, 0, "%d special heroes; about twelve expected" % len(prows))
        # Every pair below the last two grades can be offered a special hero.
        if prows and last < kinds - 2:
            self.bad(rel_p, 0, 8, "grades %d and up can never be offered a special hero" % last)

        rel_n, nrows = self.load("CSVCharacterNameTable")
        self.cols(rel_n, nrows, 2 + len(LANGS))
        named = set()
        for r, c in nrows:
            cid = self.int_cell(rel_n, r, 2, c)
            named.add(cid)
            for i, cell in enumerate(c[2:2 + len(LANGS)]):
                parts = cell.split("_")
                if len(parts) != 2 or not parts[0].strip() or not parts[1].strip():
                    self.bad(rel_n, r, 3 + i, "name cell must be style_name")
        for cid in char_ids:
            if cid not in named:
                self.bad(rel_n, 0, 2, "hero char_id %s has no name row" % cid)
        self.script_check(rel_n, nrows, 3)
        self.hero_char_ids = set(char_ids)

    def check_bullets(self, looks):
        rel, rows = self.load("CSVBulletTable")
        self.cols(rel, rows, 5)
        names = {}
        for r, c in rows:
            self.int_cell(rel, r, 1, c)
            if not IDENT.match(c[1]):
                self.bad(rel, r, 2, "bullet name %r is not a plain identifier" % c[1])
            names[c[1]] = r
            self.int_cell(rel, r, 3, c, lo=1)
            self.float_cell(rel, r, 4, c, lo=0)
            self.enum_cell(rel, r, 5, c, "damage")
        self.no_contained(rel, 2, names)
        n = len(rows)
        if n < 40:
            self.bad(rel, 0, 0, "%d bullet rows; the boss ground attack needs position 39" % n)
        rel_r = "_Data/CSV/CSVCharacterResourceTable.csv"
        for res, lk in looks.items():
            b, job = lk["bullet"], lk["job"]
            if b is None:
                continue
            area = job == "BattleCleric" or res == 1094 or lk["id"] in self.hero_char_ids_special()
            if area and b >= n:
                self.bad(rel_r, lk["row"], 4, "area row %d does not exist" % b)
            if not area and job in ("Archer", "Magician") and b == 0:
                self.bad(rel_r, lk["row"], 4, "a ranged look needs a bullet")
            if not area and b > n:
                self.bad(rel_r, lk["row"], 4, "bullet row %d does not exist" % (b - 1))

    def hero_char_ids_special(self):
        ids = set()
        for _, c in self.tables.get("CSVSpecialCharacterTable", []):
            if len(c) >= 5:
                ids.add(int(c[4]))
        return ids

    def check_spawners(self):
        spawners = {}
        d = os.path.join(self.root, "_Data/Json/Spawners")
        for fn in sorted(os.listdir(d)) if os.path.isdir(d) else []:
            m = re.match(r"^MonsterSpawner(\d+)\.json$", fn)
            if not m:
                continue
            rel = "_Data/Json/Spawners/" + fn
            try:
                data = read_json(os.path.join(d, fn))
            except ValueError as e:
                self.bad(rel, 0, 0, "bad JSON: %s" % e)
                continue
            if data.get("id") != int(m.group(1)):
                self.bad(rel, 0, 0, "id does not match the file name")
            pts = data.get("points", [])
            if not pts:
                self.bad(rel, 0, 0, "no spawn points")
            for i, p in enumerate(pts):
                if p.get("type") not in ("A", "B", "C", "Boss"):
                    self.bad(rel, i + 1, 0, "point type %r is not A, B, C or Boss" % p.get("type"))
                x, z = p.get("x"), p.get("z")
                if not (isinstance(x, int) and isinstance(z, int)) or abs(x) > 5000 or abs(z) > 5000:
                    self.bad(rel, i + 1, 0, "point outside the battlefield")
            spawners[int(m.group(1))] = [p.get("type") for p in pts]
        return spawners

    def check_floors(self, looks, spawners):
        rel, rows = self.load("CSVDungeonTable")
        self.cols(rel, rows, 12)
        if len(rows) != 750:
            self.bad(rel, 0, 0, "%d floors; 750 expected" % len(rows))
        for k, (r, c) in enumerate(rows):
            if len(c) < 12:
                continue
            if not IDENT.match(c[1]):
                self.bad(rel, r, 2, "map name %r is not a plain identifier" % c[1])
            sp = self.int_cell(rel, r, 3, c, lo=0)
            if sp not in spawners:
                self.bad(rel, r, 3, "spawner %s has no layout file" % sp)
            for slot in range(3):
                m = self.int_cell(rel, r, 4 + 2 * slot, c)
                if m not in looks:
                    self.bad(rel, r, 4 + 2 * slot, "monster look %s does not exist" % m)
                self.floats_list(rel, r, 5 + 2 * slot, c)
            for col in (10, 11, 12):
                self.int_cell(rel, r, col, c, lo=0)
        maps = {c[1]: r for r, c in rows if len(c) > 1}
        maps.setdefault("StartBG", 0)
        for r2, c2 in self.tables.get("CSVBossDungeonTable", []):
            if len(c2) > 2:
                maps.setdefault(c2[2], r2)
        self.no_contained(rel, 2, maps)

        rel_m, mrows = self.load("CSVMonsterTable")
        self.cols(rel_m, mrows, 5)
        if len(mrows) < 751:
            self.bad(rel_m, 0, 0, "%d monster rows; at least 751 expected" % len(mrows))
        self.monster_rows = []
        for r, c in mrows:
            self.int_cell(rel_m, r, 1, c)
            atk = self.float_cell(rel_m, r, 2, c, lo=0)
            self.float_cell(rel_m, r, 3, c, lo=0)
            hp = self.float_cell(rel_m, r, 4, c, lo=1)
            self.float_cell(rel_m, r, 5, c, lo=0)
            self.monster_rows.append((atk or 0, hp or 0))
        for k, (r, c) in enumerate(rows):
            if k < len(self.monster_rows) and len(c) >= 9:
                hp = self.monster_rows[k][1]
                for slot in range(3):
                    rates = self.floats_list(rel, r, 5 + 2 * slot, c)
                    if len(rates) >= 3 and hp * rates[2] >= INT32 // 2:
                        self.bad(rel, r, 5 + 2 * slot, "monster health leaves no 32-bit margin")

    def check_raids(self, looks, spawners):
        rel, rows = self.load("CSVBossDungeonTable")
        self.cols(rel, rows, 16)
        types = []
        for k, (r, c) in enumerate(rows):
            if len(c) < 16:
                continue
            if c[0].strip() != str(k + 1):
                self.bad(rel, r, 1, "raid id should be %d" % (k + 1))
            t = self.enum_cell(rel, r, 2, c, "stage")
            types.append(t)
            sp = self.int_cell(rel, r, 4, c, lo=0)
            ids = []
            for part in c[4].split("_"):
                try:
                    ids.append(int(part))
                except ValueError:
                    self.bad(rel, r, 5, "boss id %r is not an integer" % part)
            for b in ids:
                if b not in looks:
                    self.bad(rel, r, 5, "look %s does not exist" % b)
            pts = spawners.get(sp)
            if pts is None:
                self.bad(rel, r, 4, "spawner %s has no layout file" % sp)
            elif t == "Boss" and "Boss" not in pts:
                self.bad(rel, r, 4, "a Boss raid needs a Boss point in its spawner")
            elif t == "Normal" and len(pts) < len(ids):
                self.bad(rel, r, 4, "fewer spawn points than bosses")
            st = self.int_cell(rel, r, 7, c, lo=0)
            mrows = getattr(self, "monster_rows", [])
            if st is not None and st >= len(mrows):
                self.bad(rel, r, 7, "monster row %s does not exist" % st)
            rates = self.floats_list(rel, r, 8, c)
            row = k if t == "Defence" else st
            if rates and row is not None and row < len(mrows):
                # Some bosses double their health once in a fight.
                if mrows[row][1] * rates[2] * 2 >= INT32:
                    self.bad(rel, r, 8, "boss health leaves no 32-bit margin")
            for col in (9, 10, 11, 14, 15, 16):
                self.int_cell(rel, r, col, c, lo=0)
            self.float_cell(rel, r, 12, c, lo=0.01)
            self.float_cell(rel, r, 13, c)
        if len(rows) != 16:
            self.bad(rel, 0, 0, "%d raids; 16 expected" % len(rows))
        for t in ENUMS["stage"]:
            if t not in types:
                self.bad(rel, 0, 2, "no raid of type %s" % t)
        rel_n, nrows = self.load("CSVBossDungeonNameTable")
        self.cols(rel_n, nrows, 1 + len(LANGS))
        if len(nrows) != len(rows):
            self.bad(rel_n, 0, 0, "%d names for %d raids" % (len(nrows), len(rows)))
        for r, c in nrows:
            self.int_cell(rel_n, r, 1, c)
            self.text_cells(rel_n, r, 2, c, len(LANGS))
        self.script_check(rel_n, nrows, 2)

    def check_shop(self):
        rel, rows = self.load("CSVShopTable")
        self.cols(rel, rows, 5)
        want = ["Gold"] * 3 + ["ManaStone"] * 3 + ["Jewel"] * 3
        got = []
        for r, c in rows:
            self.int_cell(rel, r, 1, c)
            got.append(self.enum_cell(rel, r, 2, c, "shop_item"))
            self.int_cell(rel, r, 3, c, lo=1)
            self.enum_cell(rel, r, 4, c, "price")
            self.int_cell(rel, r, 5, c, lo=1)
            if len(c) >= 4 and c[3] == "Money":
                self.bad(rel, r, 4, "a pack priced in money is handed out for free in this build")
        if got != want:
            self.bad(rel, 0, 2, "packs are not in the order of the nine shop icons")

    def check_artifacts(self):
        rel, rows = self.load("CSVArtifactTable")
        self.cols(rel, rows, 10)
        names = {}
        if len(rows) != len(gen_texts.ARTIFACT_TYPES):
            self.bad(rel, 0, 0, "%d rows; one per artifact kind (43) expected" % len(rows))
        for k, (r, c) in enumerate(rows):
            if len(c) < 10:
                continue
            if k < len(gen_texts.ARTIFACT_TYPES) and c[1] != gen_texts.ARTIFACT_TYPES[k]:
                self.bad(rel, r, 2, "row %d must be %s" % (k + 1, gen_texts.ARTIFACT_TYPES[k]))
            self.enum_cell(rel, r, 2, c, gen_texts.ARTIFACT_TYPES)
            self.enum_cell(rel, r, 3, c, "item_type")
            self.enum_cell(rel, r, 4, c, "status_type")
            if not IDENT.match(c[4]):
                self.bad(rel, r, 5, "icon name %r is not a plain identifier" % c[4])
            names[c[4]] = r
            self.float_cell(rel, r, 6, c, lo=0)
            self.float_cell(rel, r, 7, c, lo=0)
            self.int_cell(rel, r, 8, c, lo=1)
            pt = self.enum_cell(rel, r, 9, c, "price")
            if pt == "Money":
                self.bad(rel, r, 9, "artifacts are not paid in money")
            self.int_cell(rel, r, 10, c, lo=1)
        self.no_contained(rel, 5, names)
        rel_n, nrows = self.load("CSVArtifactNameTable")
        self.cols(rel_n, nrows, 1 + 2 * len(LANGS))
        if len(nrows) != len(rows):
            self.bad(rel_n, 0, 0, "%d name rows for %d artifacts" % (len(nrows), len(rows)))
        for r, c in nrows:
            self.int_cell(rel_n, r, 1, c)
            self.text_cells(rel_n, r, 2, c, 2 * len(LANGS))
        names_only = [(r, [c[0]] + c[1::2]) for r, c in nrows]
        descs_only = [(r, [c[0]] + c[2::2]) for r, c in nrows]
        self.script_check(rel_n, names_only, 2, col_of=lambda i: 2 + 2 * i)
        self.script_check(rel_n, descs_only, 2, col_of=lambda i: 3 + 2 * i)

    def check_quests(self):
        rel, rows = self.load("CSVQuestTable")
        self.cols(rel, rows, 6)
        qt = gen_texts.QUEST_TYPES
        if len(rows) != len(qt):
            self.bad(rel, 0, 0, "%d rows; one per quest kind (37) expected" % len(rows))
        seen_mission = False
        for k, (r, c) in enumerate(rows):
            if len(c) < 6:
                continue
            if c[0].strip() != str(k + 1):
                self.bad(rel, r, 1, "id should be %d" % (k + 1))
            a = self.enum_cell(rel, r, 2, c, "achievement")
            if a == "Quest" and seen_mission:
                self.bad(rel, r, 2, "a Quest row after the missions")
            seen_mission = seen_mission or a != "Quest"
            if k < 5 and a != "Quest":
                self.bad(rel, r, 2, "rows 1 to 5 are the tracked quests")
            if k != RESERVED_QUEST:
                if k < len(qt) and c[2] != qt[k]:
                    self.bad(rel, r, 3, "row %d must be %s" % (k + 1, qt[k]))
                self.enum_cell(rel, r, 3, c, [q for i, q in enumerate(qt) if i != RESERVED_QUEST])
            steps, kinds, amounts = c[3].split("_"), c[4].split("_"), c[5].split("_")
            try:
                s = [int(x) for x in steps]
                if s != sorted(s) or len(set(s)) != len(s) or s[0] < 1:
                    self.bad(rel, r, 4, "steps must rise")
            except ValueError:
                self.bad(rel, r, 4, "a step is not an integer")
            for x in kinds:
                if x not in ENUMS["price"]:
                    self.bad(rel, r, 5, "unknown currency %r" % x)
            try:
                [int(x) for x in amounts]
            except ValueError:
                self.bad(rel, r, 6, "a reward is not an integer")
            if not (len(steps) == len(kinds) == len(amounts)):
                self.bad(rel, r, 6, "steps, currencies and rewards differ in length")
        rel_n, nrows = self.load("CSVQuestNameTable")
        self.cols(rel_n, nrows, 1 + len(LANGS))
        if len(nrows) != len(rows):
            self.bad(rel_n, 0, 0, "%d names for %d quests" % (len(nrows), len(rows)))
        for r, c in nrows:
            self.int_cell(rel_n, r, 1, c)
            self.text_cells(rel_n, r, 2, c, len(LANGS))
        self.script_check(rel_n, nrows, 2)

    def check_texts(self):
        rel, rows = self.load("CSVTipTextTable")
        self.cols(rel, rows, 1 + len(LANGS))
        if len(rows) < 12:
            self.bad(rel, 0, 0, "only %d tips" % len(rows))
        for r, c in rows:
            self.int_cell(rel, r, 1, c)
            self.text_cells(rel, r, 2, c, len(LANGS))
            self.length_check(rel, r, 2, c[1:], 60)
        self.script_check(rel, rows, 2)

        rel, rows = self.load("CSVGameTextTable")
        self.cols(rel, rows, 2 + len(LANGS))
        names = [n for n, _ in gen_texts.texts_game.GAME_TEXTS]
        if len(rows) != len(gen_texts.texts_game.GAME_TEXTS):
            self.bad(rel, 0, 0, "%d rows; %d expected" % (len(rows), len(gen_texts.texts_game.GAME_TEXTS)))
        for k, (r, c) in enumerate(rows):
            if len(c) < 2 + len(LANGS):
                continue
            if k != RESERVED_TEXT and k < len(names) and c[1] != names[k]:
                self.bad(rel, r, 2, "row %d must be %s" % (k + 1, names[k]))
            texts = self.text_cells(rel, r, 3, c, len(LANGS))
            ref = set(PLACEHOLDER.findall(texts[1]))
            for i, t in enumerate(texts):
                if set(PLACEHOLDER.findall(t)) != ref:
                    self.bad(rel, r, 3 + i, "placeholders %s differ from English %s"
                             % (sorted(PLACEHOLDER.findall(t)), sorted(ref)))
                if len(COLOUR_OPEN.findall(t)) != t.count("[-]"):
                    self.bad(rel, r, 3 + i, "colour codes do not close")
            self.length_check(rel, r, 3, texts, 56)
        for name, needs in (("FORMAT_GOTO_LOBBY", 1), ("FORMAT_ASK_PURCHASE", 2),
                            ("FORMAT_PURCHASE_0", 2), ("FORMAT_PURCHASE_1", 1),
                            ("APPEAR_TRANSCENDENCE_HERO", 1), ("APPEAR_SPECIAL_HERO", 1),
                            ("APPEAR_UPPER_LEVEL_HERO", 1), ("MAX_LOCKER_COUNT", 1)):
            k = names.index(name)
            if k < len(rows):
                r, c = rows[k]
                for i in range(needs):
                    if "{%d}" % i not in c[3]:
                        self.bad(rel, r, 3, "%s needs {%d}" % (name, i))
        self.script_check(rel, rows, 3, skip_rows={RESERVED_TEXT + 2})

    def length_check(self, rel, r, first_col, texts, limit):
        for i, t in enumerate(texts):
            for line in t.split("\\n"):
                plain = COLOUR_OPEN.sub("", line).replace("[-]", "")
                if len(plain) > limit:
                    self.bad(rel, r, first_col + i, "line of %d characters is too long for the HUD"
                             % len(plain))

    def script_check(self, rel, rows, first_col, split_name=False, skip_rows=(), col_of=None):
        """Each language column must be written in its own script, and the non-English columns
        must mostly differ from the English one (real translations, not copies)."""
        col_of = col_of or (lambda i: first_col + i)
        total = 0
        missing = {lang: [] for lang in LANGS}
        same = {lang: 0 for lang in LANGS}
        for r, c in rows:
            if r in skip_rows:
                continue
            cells = c[first_col - 1:first_col - 1 + len(LANGS)] if col_of is None else None
            cells = [c[1 + i] if len(c) > 1 + i else "" for i in range(len(LANGS))] \
                if first_col == 2 else c[first_col - 1:first_col - 1 + len(LANGS)]
            if len(cells) < len(LANGS):
                continue
            total += 1
            eng = cells[1]
            for i, lang in enumerate(LANGS):
                text = cells[i].split("_")[-1] if split_name else cells[i]
                pat = SCRIPTS.get(lang)
                if pat and not re.search(pat, text):
                    missing[lang].append(r)
                if i != 1 and cells[i] == eng:
                    same[lang] += 1
        for lang in LANGS:
            # Short words shared across languages ("OK", proper names) are allowed now and then.
            if total and len(missing[lang]) > max(2, total // 10):
                self.bad(rel, missing[lang][0], col_of(LANGS.index(lang)),
                         "%s column is not in its script in %d rows" % (lang, len(missing[lang])))
            if lang != "USA" and total and same[lang] > max(2, total // 8):
                self.bad(rel, 0, col_of(LANGS.index(lang)),
                         "%s column copies the English text in %d of %d rows"
                         % (lang, same[lang], total))

    def check_json(self):
        rel = "_Data/Json/ValueData.json"
        try:
            v = read_json(os.path.join(self.root, rel))
        except (OSError, ValueError) as e:
            self.bad(rel, 0, 0, "unreadable: %s" % e)
            v = {}
        for k, default in gen_texts.VALUE_DATA.items():
            if k not in v:
                self.bad(rel, 0, 0, "field %s is missing" % k)
            elif type(v[k]) is not type(default) and not (isinstance(default, float)
                                                          and isinstance(v[k], (int, float))):
                self.bad(rel, 0, 0, "field %s has the wrong type" % k)
        if not str(v.get("link", "")).startswith("https://"):
            self.bad(rel, 0, 0, "link must be an https address")
        if not str(v.get("help_url", "")).startswith("https://"):
            self.bad(rel, 0, 0, "help_url must be an https address")
        if not re.fullmatch(r"[A-Za-z0-9._%+-]+@[A-Za-z0-9.-]+", str(v.get("contact_mail", ""))):
            self.bad(rel, 0, 0, "contact_mail must be a plain mail address")
        if v.get("prob_chest_manastone", 0) < v.get("prob_chest_cash", 0):
            self.bad(rel, 0, 0, "prob_chest_manastone is a threshold above prob_chest_cash")

        rel = "_Data/Json/Formations.json"
        try:
            f = read_json(os.path.join(self.root, rel))
            for key in ("bottom", "center"):
                places = f[key]
                if len(places) != 12:
                    self.bad(rel, 0, 0, "%s holds %d places; 12 needed" % (key, len(places)))
                if len({(p["x"], p["z"]) for p in places}) != len(places):
                    self.bad(rel, 0, 0, "%s has two heroes on one place" % key)
        except (OSError, ValueError, KeyError, TypeError) as e:
            self.bad(rel, 0, 0, "unreadable: %s" % e)

        for rel, key in (("_Data/Json/JsonXMLDataPath.json", "list_xml_path"),):
            try:
                paths = read_json(os.path.join(self.root, rel))[key]
            except (OSError, ValueError, KeyError) as e:
                self.bad(rel, 0, 0, "unreadable: %s" % e)
                continue
            if paths != ["_Data/XML/TemplateXMLData", "_Data/XML/KeyBoardXMLData"]:
                self.bad(rel, 0, 0, "XML paths are not in key order")
            for p in paths:
                try:
                    xml.dom.minidom.parse(os.path.join(self.root, p + ".xml"))
                except Exception as e:  # noqa: BLE001 - any parse failure is the same problem
                    self.bad(p + ".xml", 0, 0, "not valid XML: %s" % e)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.normpath(os.path.join(HERE, "..", "..", "assets"))
    problems = Checker(root).check_all()
    for p in problems:
        print(p)
    if problems:
        print("%d problem(s)" % len(problems), file=sys.stderr)
        return 1
    print("content OK")
    return 0


if __name__ == "__main__":
    sys.exit(main())
