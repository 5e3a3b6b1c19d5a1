#!/usr/bin/env python3
"""Writes the game's tables and scene data from the formulas below.

    python3 tools/content/gen_content.py          # rewrite everything under assets/_Data
    python3 tools/content/check_content.py        # then validate

Standard library only. Output is deterministic: same script, same bytes.
docs/content.md explains every curve.
"""
import json
import math
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import roster  # noqa: E402

ROOT = os.path.normpath(os.path.join(HERE, "..", ".."))
DATA = os.path.join(ROOT, "assets", "_Data")
CSV_DIR = os.path.join(DATA, "CSV")
JSON_DIR = os.path.join(DATA, "Json")

LANGS = ["KOR", "USA", "JPN", "RUS", "GER", "IND", "THA", "MEX", "VIE", "TWN", "FRA", "SPA"]

CSV_KEYS = [
    "CSVCharacterTable", "CSVCharacterResourceTable", "CSVSpecialCharacterTable",
    "CSVCharacterNameTable", "CSVCharacterStatusTable", "CSVDungeonTable", "CSVMonsterTable",
    "CSVBulletTable", "CSVBossDungeonTable", "CSVShopTable", "CSVArtifactTable",
    "CSVArtifactNameTable", "CSVQuestTable", "CSVQuestNameTable", "CSVTipTextTable",
    "CSVBossDungeonNameTable", "CSVGameTextTable",
]


# ----------------------------------------------------------------------------- helpers

def nice(x, digits=3):
    """Round to a few significant digits so prices and stats read like authored numbers."""
    if x <= 0:
        return 0
    p = int(math.floor(math.log10(x))) - (digits - 1)
    if p <= 0:
        return int(round(x))
    step = 10 ** p
    return int(round(x / step) * step)


def fnum(x):
    """Float cell: short, no exponent, always parseable."""
    s = ("%.4f" % x).rstrip("0").rstrip(".")
    return s if s not in ("", "-0") else "0"


def write_csv(name, header, rows):
    path = os.path.join(CSV_DIR, name + ".csv")
    lines = [",".join(header)]
    for r in rows:
        cells = [str(c) for c in r]
        for c in cells:
            if "," in c or "\n" in c or "\r" in c:
                raise ValueError("%s: cell cannot hold a comma or line break: %r" % (name, c))
        lines.append(",".join(cells))
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")


def write_json(rel, obj):
    path = os.path.join(JSON_DIR, rel)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        json.dump(obj, f, ensure_ascii=False, indent=2)
        f.write("\n")


# ----------------------------------------------------------------------------- heroes

NORMAL_GRADES = 50
UPGRADABLE_FROM = 45          # grades 45..49 can be evolved once
NORMAL_ID0 = 1001             # char_id of grade 0
UPGRADED_ID0 = 1051
SPECIAL_ID0 = 1061
MONSTER_ID0 = 2001

# (attack, health, seconds between attacks) relative to the grade's base.
JOB_FACTORS = {
    roster.WARRIOR: (1.00, 1.40, 1.00),
    roster.FIGHTER: (1.05, 1.15, 0.80),
    roster.ARCHER: (0.95, 0.80, 1.10),
    roster.MAGICIAN: (1.25, 0.70, 1.40),
    roster.HEALER: (0.50, 1.00, 1.60),
    roster.CLERIC: (0.80, 1.10, 1.50),
    roster.THIEF: (1.15, 0.85, 0.75),
}


def base_attack(g):
    """Attack of a grade before job: about x1.5 per grade at first, easing to x1.16 at the top,
    so that the top grade at full level, evolution and transcendence stays far below 2^31."""
    return 10.0 * math.exp(0.40 * (g ** 0.8))


def base_health(g):
    return 6.0 * base_attack(g)


def gold_price(g):
    """Gold price step of one level of grade g (level v costs price * (v + 1))."""
    return 50.0 * math.exp(0.42 * (g ** 0.85))


def trans_price(g):
    """Mana-stone price step of one transcendence level."""
    return 10.0 * math.exp(0.18 * (g ** 0.85))


def hero_kinds():
    kinds = []
    for g in range(NORMAL_GRADES):
        tier, slot = divmod(g, 5)
        noun = roster.HERO_NOUNS[tier][slot]
        kinds.append({
            "grade": g, "tier": tier, "slot": slot, "noun": noun,
            "char_id": NORMAL_ID0 + g, "res_name": "Hero%s01" % noun,
            "job": roster.hero_job(tier, slot), "race": roster.HERO_RACES[tier][slot],
        })
    return kinds


def upgraded_kinds():
    out = []
    for k, g in enumerate(range(UPGRADABLE_FROM, NORMAL_GRADES)):
        base = hero_kinds()[g]
        out.append(dict(base, char_id=UPGRADED_ID0 + k, res_name="Hero%sAwaken01" % base["noun"],
                        base_grade=g))
    return out


def special_kinds():
    out = []
    for s, (name, job, race) in enumerate(roster.SPECIALS):
        out.append({"index": s, "name": name, "char_id": SPECIAL_ID0 + s,
                    "res_name": "Special%s01" % name, "job": job, "race": race,
                    "appearance_level": 4 * (s + 1)})
    return out


# ----------------------------------------------------------------------------- bullets

def bullet_rows():
    """(res_name, sequence_count, sequence_time, damage kind). Position = row index.
    Position 0 gives every melee unit its damage kind; position 39 is the boss ground slam."""
    b = [("BulSlash01", 4, 0.06, "Physical")]
    b += [("BulArrow%02d" % (i + 1), 4, 0.05, "Physical") for i in range(10)]
    b += [("BulMagic%02d" % (i + 1), 6, 0.06, "Magical") for i in range(10)]
    b += [("BulHolyWave%02d" % (i + 1), 8, 0.075, "Physical") for i in range(5)]
    b += [("BulSpecialBurst%02d" % (i + 1), 8, 0.075, "Physical") for i in range(12)]
    b += [("BulMonArrow01", 4, 0.05, "Physical")]
    assert len(b) == 39
    b += [("BulGroundSlam01", 8, 0.075, "Physical")]
    b += [
        ("BulMonPoison01", 4, 0.06, "Magical"),
        ("BulMonBone01", 4, 0.05, "Physical"),
        ("BulMonDark01", 6, 0.06, "Magical"),
        ("BulMonFeather01", 4, 0.05, "Physical"),
        ("BulMonIce01", 6, 0.06, "Magical"),
        ("BulMonFire01", 6, 0.06, "Magical"),
        ("BulMonFireBurst01", 8, 0.075, "Magical"),
        ("BulBossCurse01", 6, 0.06, "Magical"),
        ("BulBossWater01", 6, 0.06, "Magical"),
        ("BulBossDark01", 6, 0.06, "Magical"),
        ("BulBossFire01", 6, 0.06, "Magical"),
        ("BulBossIce01", 6, 0.06, "Magical"),
        ("BulBossThunder01", 6, 0.06, "Magical"),
        ("BulArrowAwaken01", 4, 0.05, "Physical"),
        ("BulMagicAwaken01", 6, 0.06, "Magical"),
        ("BulHolyWaveAwaken01", 8, 0.075, "Physical"),
    ]
    return b


BULLETS = bullet_rows()
BULLET_POS = {name: i for i, (name, _, _, _) in enumerate(BULLETS)}


def ranged_id(bullet_name):
    """A ranged attacker fires bullet row (bullet_id - 1)."""
    return BULLET_POS[bullet_name] + 1


def area_id(bullet_name):
    """An area attacker shows bullet row bullet_id."""
    return BULLET_POS[bullet_name]


def hero_bullet_id(kind, awakened=False):
    job, tier = kind["job"], kind["tier"]
    if job == roster.ARCHER:
        return ranged_id("BulArrowAwaken01" if awakened else "BulArrow%02d" % (tier + 1))
    if job == roster.MAGICIAN:
        return ranged_id("BulMagicAwaken01" if awakened else "BulMagic%02d" % (tier + 1))
    if job == roster.CLERIC:
        return area_id("BulHolyWaveAwaken01" if awakened else "BulHolyWave%02d" % (tier // 2 + 1))
    return 0


def monster_bullet_id(job, bullet):
    if bullet is None:
        return 0
    if job == roster.CLERIC or bullet == "BulGroundSlam01":
        return area_id(bullet)
    return ranged_id(bullet)


# ----------------------------------------------------------------------------- character tables

def gen_character_tables():
    kinds, ups, specs = hero_kinds(), upgraded_kinds(), special_kinds()

    rows = []
    for k in kinds:
        g = k["grade"]
        p, t = nice(gold_price(g)), nice(trans_price(g), 2)
        typ = "Upgradable" if g >= UPGRADABLE_FROM else "Normal"
        pu, tu = (2 * p, 2 * t) if typ == "Upgradable" else (p, t)
        rows.append((g + 1, typ, k["char_id"], p, pu, t, tu))
    for u in ups:
        g = u["base_grade"]
        p, t = 2 * nice(gold_price(g)), 2 * nice(trans_price(g), 2)
        # id repeats the grade's id: the locker brings a stored hero back at grade id - 1.
        rows.append((g + 1, "Upgraded", u["char_id"], p, p, t, t))
    write_csv("CSVCharacterTable",
              ["id", "type", "char_id", "price", "after_upgrade_price", "trans_price",
               "after_upgrade_trans_price"], rows)

    status = []
    for k in kinds:
        fa, fh, fs = JOB_FACTORS[k["job"]]
        g = k["grade"]
        atk = nice(base_attack(g) * fa)
        hp = nice(base_health(g) * fh)
        aspd = round(fs * (1.0 - 0.004 * g), 3)
        status.append((g + 1, atk, fnum(aspd), hp))
    write_csv("CSVCharacterStatusTable", ["id", "atk", "aspd", "health"], status)

    srows = []
    for s in specs:
        fa, fh, fs = JOB_FACTORS[s["job"]]
        eq = 4 * s["index"] + 6          # a special is worth about the normal grade two above its source
        atk = nice(base_attack(eq) * fa * 1.1)
        hp = nice(base_health(eq) * fh * 1.1)
        aspd = round(fs * 0.9 * (1.0 - 0.004 * eq), 3)
        price = nice(30 * 1.45 ** s["index"])
        tprice = 2 * price
        srows.append((s["index"] + 1, atk, fnum(aspd), hp, s["char_id"], price, tprice,
                      s["appearance_level"], "1", "20", "0.25"))
    write_csv("CSVSpecialCharacterTable",
              ["id", "atk", "aspd", "health", "char_id", "price", "trans_price",
               "appearance_level", "probability", "max_probability", "upgrade_probability"], srows)

    res = []
    for k in kinds:
        scale = 1.0 + 0.025 * k["tier"]
        res.append((k["char_id"], k["char_id"], k["res_name"], hero_bullet_id(k), k["job"],
                    k["race"], fnum(scale), "1", "0", "0"))
    for u in ups:
        res.append((u["char_id"], u["char_id"], u["res_name"], hero_bullet_id(u, True), u["job"],
                    u["race"], "1.3", "1", "0", "0"))
    for s in specs:
        res.append((s["char_id"], s["char_id"], s["res_name"],
                    area_id("BulSpecialBurst%02d" % (s["index"] + 1)), s["job"], s["race"],
                    "1.2", "1", "0", "0"))
    for (bid, name, job, race, bullet, scale) in roster.BOSSES:
        res.append((bid, bid, name, monster_bullet_id(job, bullet), job, race, fnum(scale),
                    "1", "0", "0"))
    for i, (name, job, race, bullet, scale) in enumerate(roster.MONSTERS):
        mid = MONSTER_ID0 + i
        res.append((mid, mid, name, monster_bullet_id(job, bullet), job, race, fnum(scale),
                    "1", "0", "0"))
    write_csv("CSVCharacterResourceTable",
              ["id", "res_id", "res_name", "bullet_id", "job", "race", "scale_factor",
               "ui_scale_factor", "position_y", "ui_position_y"], res)

    write_csv("CSVBulletTable", ["id", "res_name", "sequence_count", "sequence_time", "damage_type"],
              [(i, n, c, fnum(t), d) for i, (n, c, t, d) in enumerate(BULLETS)])


# ----------------------------------------------------------------------------- floors

FLOORS = 750
MONSTER_ROWS = 751

# Roles of the three slots: (attack rate, health rate).
ROLE = {"A": (0.8, 0.7), "B": (1.0, 1.0), "C": (1.25, 1.5)}
ELITE_C = (2.0, 4.0)


def ref_grade(f):
    """Grade of the best heroes a steady player brings to floor f (0-based)."""
    return 1.0 + f / 20.0


def ref_level(f):
    """Shared level (levels + transcendence) of those grades."""
    return f / 9.0


def paid_grade(f):
    """The grade whose level prices a floor's gold is measured against. Early on it is the reference
    grade; from about floor 320 it follows the grades players really reach (the balancing
    simulator's curve, docs/balance.md: merging doubles the heroes needed per grade, so grades come
    slower than floors). Paying for the reference grade there flooded the late game with gold, which
    the shop turns into mana stones, and 160 floors fell in a day."""
    return min(ref_grade(f), 4.3 * math.log(f + 10.0) - 8.0)


def hero_attack_ref(f):
    return base_attack(ref_grade(f)) * (1.0 + ref_level(f)) * (1.0 + f / 250.0)


def hero_health_ref(f):
    return base_health(ref_grade(f)) * (1.0 + ref_level(f)) * (1.0 + f / 300.0)


def ease_in(f):
    """The first sixty floors are gentler while the player learns to merge."""
    return 0.7 + 0.3 * min(1.0, f / 60.0)


def hits_to_clear(f):
    return 30.0 + f / 15.0


def monster_stats(f):
    """Base stats of a monster of floor f, before slot rates, for a six-slot floor."""
    d = ease_in(f)
    total_hp = hero_attack_ref(f) * hits_to_clear(f) * d
    hp = total_hp / 6.4                      # 6.4 = summed health rates of the six-slot layout
    clear_time = hits_to_clear(f) * 1.1 / 12.0
    total_dps = 1.5 * hero_health_ref(f) / clear_time * d
    atk = total_dps / 6.1                    # 6.1 = summed attack rates of the six-slot layout
    gold = max(5.0, 0.12 * gold_price(paid_grade(f)) * (1.0 + ref_level(f) / 4.0))
    return atk, hp, gold


def gen_monster_table():
    rows = []
    for f in range(MONSTER_ROWS):
        atk, hp, gold = monster_stats(f)
        rows.append((f + 1, nice(atk), nice(atk * 0.5), nice(hp), nice(gold)))
    write_csv("CSVMonsterTable", ["id", "atk", "def", "hp", "gained_gold"], rows)
    return rows


# Spawner layouts. Coordinates are local, in thousandths of a world unit, x-z plane.
def _pts(*points):
    return [{"type": t, "x": x, "z": z} for (t, x, z) in points]


SPAWNERS = [
    ("Trio", "three monsters for the first floors",
     _pts(("A", -1600, 2400), ("B", 0, 3200), ("C", 1600, 2400))),
    ("Five", "a loose arc of five",
     _pts(("A", -2600, 1800), ("A", 2600, 1800), ("B", -1300, 2900), ("B", 1300, 2900),
          ("C", 0, 4000))),
    ("Six", "two ranks of three",
     _pts(("A", -2400, 1600), ("A", 2400, 1600), ("B", 0, 1800), ("B", -1600, 3400),
          ("C", 1600, 3400), ("C", 0, 4400))),
    ("Eight", "a wide front and a back line",
     _pts(("A", -3200, 1400), ("A", 0, 1200), ("A", 3200, 1400), ("B", -1600, 2600),
          ("B", 1600, 2600), ("B", 0, 3600), ("C", -2600, 4200), ("C", 2600, 4200))),
    ("Ten", "a full warband",
     _pts(("A", -3400, 1200), ("A", -1200, 1000), ("A", 1200, 1000), ("A", 3400, 1200),
          ("B", -2400, 2600), ("B", 0, 2600), ("B", 2400, 2600), ("C", -3000, 4200),
          ("C", 0, 4600), ("C", 3000, 4200))),
    ("Elite", "every tenth floor: guards around one elite",
     _pts(("A", -3000, 1400), ("A", 3000, 1400), ("A", 0, 1000), ("B", -1800, 2800),
          ("B", 1800, 2800), ("B", 0, 2400), ("C", 0, 4200))),
    # Raid bosses stand low enough that the largest stays whole below the raid banner.
    ("RaidBoss", "raid: the boss point plus six places for summons",
     _pts(("A", -3000, 1600), ("A", 3000, 1600), ("A", -1800, 3600), ("A", 1800, 3600),
          ("A", -3400, 4400), ("A", 3400, 4400), ("Boss", 0, 1500))),
    ("RaidTwin", "raid: two bosses side by side",
     _pts(("A", -1800, 2000), ("A", 1800, 2000), ("B", 0, 1000), ("B", 0, 3600))),
    ("RaidTrio", "raid: three bosses in a triangle",
     _pts(("A", 0, 2800), ("A", -2400, 1600), ("A", 2400, 1600), ("B", 0, 800))),
    ("Defence", "defence raid: waves come from the rim, heroes hold the middle",
     _pts(("A", -4000, 4600), ("A", 0, 5000), ("A", 4000, 4600), ("B", -4000, 0),
          ("B", 4000, 0), ("C", -4000, -4400), ("C", 0, -5000), ("C", 4000, -4400))),
]
SPAWNER_ID = {name: i for i, (name, _, _) in enumerate(SPAWNERS)}


def floor_spawner(f):
    if f % 10 == 9:
        return "Elite"
    if f < 50:
        return "Trio"
    if f < 150:
        return "Five"
    if f < 300:
        return "Six"
    if f < 500:
        return "Eight"
    return "Ten"


def layout_sums(points, elite):
    sa = sh = 0.0
    for p in points:
        t = p["type"] if p["type"] in ROLE else "A"
        a, h = ELITE_C if (elite and t == "C") else ROLE[t]
        sa += a
        sh += h
    return sa, sh


def gen_dungeon_table(monster_rows):
    rows = []
    looks = [MONSTER_ID0 + i for i in range(len(roster.MONSTERS))]
    for f in range(FLOORS):
        zone = f // 50
        sp_name = floor_spawner(f)
        points = SPAWNERS[SPAWNER_ID[sp_name]][2]
        elite = sp_name == "Elite"
        sa, sh = layout_sums(points, elite)
        # Keep a floor's total strength on the curve whatever the head count.
        ka, kh = 6.1 / sa, 6.4 / sh
        if elite:
            ka, kh = ka * 1.15, kh * 1.3       # the gate floor is a little harder than its neighbours
        cells = []
        for slot, t in enumerate("ABC"):
            a, h = ELITE_C if (elite and t == "C") else ROLE[t]
            cells.append(looks[2 * zone + slot])
            cells.append("%s_1_%s" % (fnum(round(a * ka, 2)), fnum(round(h * kh, 2))))
        _, _, _, _, gold = monster_rows[f]
        chest_gold = nice(gold * 3)
        chest_cash = 1 + f // 150
        chest_mana = 2 + f // 50
        rows.append([f + 1, roster.MAPS[zone], SPAWNER_ID[sp_name]] + cells +
                    [chest_gold, chest_cash, chest_mana])
    write_csv("CSVDungeonTable",
              ["id", "map_res_name", "mapspawner_id", "monster_id_0", "arr_monster_value_0",
               "monster_id_1", "arr_monster_value_1", "monster_id_2", "arr_monster_value_2",
               "chest_gold_reward", "chest_cash_reward", "chest_manastone_reward"], rows)


# ----------------------------------------------------------------------------- raids

MON = {name: MONSTER_ID0 + i for i, (name, *_rest) in enumerate(roster.MONSTERS)}
BOSS = {name: bid for (bid, name, *_rest) in roster.BOSSES}

# (type, boss res names, spawner, map, target floor)
RAIDS = [
    ("Boss", ["BossSlimeKing01"], "RaidBoss", "MapMeadow01"),
    ("Boss", ["BossGoblinChief01"], "RaidBoss", "MapHills01"),
    ("Normal", ["BossOgre01", "BossOgre01"], "RaidTwin", "MapWildwood01"),
    ("Defence", ["MonGoblin01", "MonGoblinArcher01", "MonWolf01"], "Defence", "MapHills01"),
    ("Boss", ["BossStoneGolem01"], "RaidBoss", "MapCave01"),
    ("Normal", ["BossWitch01", "BossWitch01", "BossWitch01"], "RaidTrio", "MapRuins01"),
    ("Defence", ["MonSkeleton01", "MonSkeletonArcher01", "MonZombie01", "MonGhost01"], "Defence",
     "MapGraveyard01"),
    ("Boss", ["BossSeaSerpent01"], "RaidBoss", "MapHighlands01"),
    ("Boss", ["BossVampire01"], "RaidBoss", "MapDarkCastle01"),
    ("Boss", ["BossLich01"], "RaidBoss", "MapGraveyard01"),
    ("Defence", ["MonDemon01", "MonHellhound01", "MonSuccubus01"], "Defence", "MapHellGate01"),
    ("Boss", ["BossRedDragon01"], "RaidBoss", "MapVolcano01"),
    ("Normal", ["BossFrostDragon01", "BossDarkDragon01"], "RaidTwin", "MapDragonPeak01"),
    ("Normal", ["BossDemonKnight01", "BossVampire01", "BossLich01"], "RaidTrio", "MapDarkCastle01"),
    ("Boss", ["BossDemonKing01"], "RaidBoss", "MapHellGate01"),
    ("Boss", ["BossChaosSlime01"], "RaidBoss", "MapHellGate01"),
]


# ----------------------------------------------------------------------------- raid behaviour

# Combat status kinds a SetStatus step may give (the order of the combat status enumeration).
CS = {"Immune_Physical_Attack": 0, "Immune_Magical_Attack": 1, "Immune_Melee_Attack": 6,
      "Immune_Range_Attack": 7, "More_Physical_Attack": 4, "More_Magical_Attack": 5}


def _step(timing, kind, skill=(), user=0, timing_value=0.0, check_value=0.0, note=None):
    d = {"e_StatusAICheckTiming": timing, "e_StatusAIType": kind,
         "timing_value": timing_value, "check_value": check_value,
         "arr_skill_value": list(skill), "arr_user_value": [0.0] * user}
    if note:
        d["note"] = note
    return d


def every(seconds, kind, skill=(), user=0, note=None):
    return _step("Time", kind, skill, user, timing_value=seconds, note=note)


def below(rate, kind, skill=(), user=0, note=None):
    return _step("AtBelowHealthRate", kind, skill, user, check_value=rate, note=note)


def at(timing, kind, skill=(), user=0, note=None):
    return _step(timing, kind, skill, user, note=note)


# A summon names its strength in floor monsters of the raid's target floor ("toughness" in health);
# the generator turns that into the step's rates, which the game multiplies by the raid's rates.
def summon(kind, amount, look, toughness, step=0.0):
    return ("summon", kind, amount, look, toughness, step)


# One entry per raid: what the behaviour does (steps; summons as above), how much health its
# growth, heals and second lives add in the planned fight (taken off the body's health rate), and
# for the last intro the first child of the behaviour object.
RAID_AI = [
    {   # 1 Slime King: the first raid teaches summons; it swells once when hurt.
        "extra_health": 1.4,
        "about": "Slime King. Calls three slimes in its intro and two more every 12 s (each pair a "
                 "little tougher); swells once (Grown) below 40 % health.",
        "steps": [
            ("AtUserTrigger", summon("Summon", 3, "MonSlimeGreen01", 0.6)),
            ("Time", 12, summon("Summon", 2, "MonSlimeGreen01", 0.6, 0.1)),
            below(0.4, "Grown", note="swells and hits twice as hard"),
        ]},
    {   # 2 Goblin chief: a warband; reinforcements and a war cry.
        "extra_health": 1.0,
        "about": "Goblin Chief. Shouts for guards in its intro (two goblins, two archers); sends "
                 "two more goblins every 10 s; below 50 % it rallies (melee hits do 30 % less); "
                 "below 25 % a last pack of wolves.",
        "steps": [
            ("AtUserTrigger", summon("Summon", 2, "MonGoblin01", 0.8)),
            ("AtUserTrigger", summon("Summon", 2, "MonGoblinArcher01", 0.6)),
            ("Time", 10, summon("Summon", 2, "MonGoblin01", 0.8, 0.15)),
            below(0.5, "SetStatus", [CS["Immune_Melee_Attack"], 0, 30], note="war cry"),
            ("AtBelowHealthRate", 0.25, summon("Summon", 3, "MonWolf01", 0.8)),
        ]},
    {   # 3 Ogre brothers: two brutes that charge.
        "extra_health": 1.5,
        "about": "Ogre Brothers (two bosses). Each charges across the field every 9 s (Rush, the "
                 "camera shakes) and grows once below half health. Split the damage or face two "
                 "grown ogres at once.",
        "steps": [
            every(9, "Rush"),
            below(0.5, "Grown"),
        ]},
    {   # 4 defence: waves only.
        "extra_health": 1.0,
        "about": "Goblin Horde (defence). Waves of goblins, archers and wolves; no boss behaviour.",
        "steps": []},
    {   # 5 Stone golem: rooted, slams, shrugs off one kind of damage at a time.
        "extra_health": 1.0,
        "about": "Stone Golem. Never walks (Unmoved at start) and slams a random spot every 4 s; "
                 "every 12 s its stone turns (TriggerImmuneAttackStatus): immune to physical hits, "
                 "then to magical ones, in turn. Arrows glance off (half of ranged damage). A mixed "
                 "party always has someone who can hurt it.",
        "steps": [
            at("AtStart", "Unmoved"),
            at("AtStart", "SetStatus", [CS["Immune_Range_Attack"], 0, 50]),
            every(4, "Random_Ground_Attack"),
            every(12, "TriggerImmuneAttackStatus", user=1),
        ]},
    {   # 6 Witches: hexes, heals, flight and a gargoyle form.
        "extra_health": 1.3,
        "about": "Coven of Witches (three bosses). Every 9 s each witch hexes a hero whose hits "
                 "then do nothing to her for 4 s; every 15 s heals 6 %; below 35 % she flees to a "
                 "random spot and turns into a gargoyle (a melee brawler).",
        "steps": [
            every(9, "Ignore_Random_Player_Attack", [4]),
            every(15, "HealRate", [0.06]),
            below(0.35, "MoveRandomPosition"),
            below(0.35, "Change", [0, "MonGargoyle01"]),
        ]},
    {   # 7 defence: four looks a wave, spread over the rim, so each is softer.
        "extra_health": 1.0, "wave_health": 0.2,
        "about": "Night of the Dead (defence). Waves of skeletons, archers, zombies and ghosts; no "
                 "boss behaviour.",
        "steps": []},
    {   # 8 Sea serpent: dives, moves, crashing waves.
        "extra_health": 1.0,
        "about": "Sea Serpent. Scales turn blades (40 % off melee hits). Every 8 s it dives: no "
                 "attacks for 2 s while it moves to a random spot; every 5 s a wave crashes on a "
                 "random spot; below 50 % snakes join; below 25 % it wraps itself in water (magical hits "
                 "do 25 % less).",
        "steps": [
            at("AtStart", "SetStatus", [CS["Immune_Melee_Attack"], 0, 40]),
            every(8, "NoneAttack", [2]),
            every(8, "MoveRandomPosition"),
            every(5, "Random_Ground_Attack"),
            ("AtBelowHealthRate", 0.5, summon("Summon", 3, "MonSnake01", 0.8)),
            below(0.25, "SetStatus", [CS["Immune_Magical_Attack"], 0, 25]),
        ]},
    {   # 9 Vampire lord: bats, drain, mist.
        "extra_health": 1.25,
        "about": "Vampire Lord. Bats swarm in at the intro; drains 5 % health every 8 s; every 12 s "
                 "turns to mist for one hero (that hero cannot hurt him for 3 s); below 50 % a "
                 "swarm of bats round himself.",
        "steps": [
            ("AtUserTrigger", summon("Summon", 4, "MonBat01", 0.5)),
            every(8, "HealRate", [0.05]),
            every(12, "Ignore_Random_Player_Attack", [3]),
            ("AtBelowHealthRate", 0.5, summon("SummonMyPosition", 3, "MonBat01", 0.7)),
        ]},
    {   # 10 Lich: the dead rise twice, death once, a second life.
        "extra_health": 1.9,
        "about": "The Lich. Raises skeletons around himself in the intro, ghosts two seconds later; "
                 "more skeletons every 14 s; below 30 % one hero is struck dead (Dead_Player); on "
                 "death he rises once more (Rebirth) and calls ghosts again.",
        "steps": [
            ("AtUserTrigger", summon("SummonMyPosition", 3, "MonSkeleton01", 0.8)),
            ("AtUserTrigger", summon("Summon", 2, "MonGhost01", 0.6)),
            ("Time", 14, summon("Summon", 2, "MonSkeleton01", 0.8, 0.1)),
            below(0.3, "Dead_Player"),
            at("AtDead", "Rebirth", [1]),
            ("AtRebirth", summon("Summon", 2, "MonGhost01", 0.6)),
        ]},
    {   # 11 defence
        "extra_health": 1.0,
        "about": "Demon Gate (defence). Waves of demons, hellhounds and succubi; no boss behaviour.",
        "steps": []},
    {   # 12 Red dragon: breath, rain of fire, a dive, rage.
        "extra_health": 1.3, "attack_scale": 0.5,
        "about": "Red Dragon. Roars in the intro and hardens its scales (30 % off physical hits); "
                 "breathes fire on its target every 6 s (UseRoundAttack); fire falls on a random "
                 "spot every 9 s; below 60 % it dives across the field (Rush); below 30 % it "
                 "rages (Grown).",
        "steps": [
            at("AtUserTrigger", "SetStatus", [CS["Immune_Physical_Attack"], 0, 30]),
            every(6, "UseRoundAttack"),
            every(9, "Random_Ground_Attack"),
            below(0.6, "Rush"),
            below(0.3, "Grown"),
        ]},
    {   # 13 Twin dragons
        "extra_health": 1.3, "attack_scale": 0.5,
        "about": "Twin Dragons (two bosses). Each breathes on its target every 7 s and dives across "
                 "the field every 11 s; below 50 % each blinks to a random spot (Teleport), which "
                 "heals it fully once, so finish one before the other blinks.",
        "steps": [
            every(7, "UseRoundAttack"),
            every(11, "Rush"),
            below(0.5, "Teleport"),
        ]},
    {   # 14 Council of darkness
        "extra_health": 1.1, "attack_scale": 0.75,
        "about": "Council of Darkness (knight, vampire, lich). Each strikes its target's ground "
                 "every 8 s (UseRoundAttack), hexes a hero for 4 s every 13 s; below 50 % calls a "
                 "dark knight; below 15 % flees the field (Hide: it counts as beaten).",
        "steps": [
            every(8, "UseRoundAttack"),
            every(13, "Ignore_Random_Player_Attack", [4]),
            ("AtBelowHealthRate", 0.5, summon("Summon", 1, "MonDarkKnight01", 1.2)),
            below(0.15, "Hide"),
        ]},
    {   # 15 Demon king: a caster on his throne, then the final phase.
        "extra_health": 2.0, "attack_scale": 0.55,
        "about": "The Demon King. Sits on his throne (Unmoved) and raises his aura in the intro, "
                 "calling two demons; thunder on a random spot every 6 s, a blast on his target "
                 "every 9 s; below 30 % he returns to his throne healed (TeleportToFirstPosition): "
                 "the fight pauses, “This is not the end...”, demons come again and he waits "
                 "until they fall, then walks into battle.",
        "first_child": {"name": "DemonKingAura", "sprite": "Effect/DemonAura01",
                        "color": [1.0, 1.0, 1.0, 0.9], "scale": [3.0, 1.8],
                        "about": "the sigil on the ground under the throne; hidden until the intro "
                                 "raises it, shown until the raid ends"},
        "steps": [
            at("AtUserTrigger", "Unmoved"),
            ("AtUserTrigger", summon("SummonMyPosition", 2, "MonDemon01", 1.0)),
            every(6, "Random_Ground_Attack"),
            every(9, "UseRoundAttack"),
            below(0.3, "TeleportToFirstPosition"),
        ]},
    {   # 16 Chaos slime: the heroes become slimes; a second life; a sleep to race.
        "extra_health": 1.8, "attack_scale": 0.6,
        "about": "Chaos Slime. In its intro it turns every hero into a slime (ChangeSlime: all fight "
                 "in melee, their own looks back at home) and calls slimes; more slimes every 10 s; "
                 "below 20 % it falls asleep for 20 s and wakes with a blast that fells every "
                 "hero, so burst it down; on death it splits back together once (Rebirth).",
        "steps": [
            at("AtUserTrigger", "ChangeSlime", ["MonSlimeGreen01"]),
            ("AtUserTrigger", summon("Summon", 3, "MonSlimeGreen01", 0.7)),
            ("Time", 10, summon("Summon", 2, "MonSlimeGreen01", 0.7, 0.1)),
            below(0.2, "Sleep", [20, 0.4]),
            at("AtDead", "Rebirth", [1]),
        ]},
]
assert len(RAID_AI) == len(RAIDS)


def _look_id(v):
    if isinstance(v, str):
        return BOSS[v] if v in BOSS else MON[v]
    return v


def _expand_step(entry, boss_rates):
    """Turns one design entry into an AIData record."""
    if isinstance(entry, dict):
        d = dict(entry)
        d["arr_skill_value"] = [float(_look_id(v)) for v in d["arr_skill_value"]]
        return d
    timing = entry[0]
    rest = list(entry[1:])
    tv = cv = 0.0
    if timing == "Time":
        tv = float(rest.pop(0))
    elif timing == "AtBelowHealthRate":
        cv = float(rest.pop(0))
    (_, kind, amount, look, toughness, step) = rest[0]
    health_rate = boss_rates[2]
    # Summons at the raid's rates; SummonMyPosition takes its rates as they stand.
    scale = 1.0 if kind == "SummonMyPosition" else 1.0 / health_rate
    skill = [float(amount), float(_look_id(look)), round(toughness * scale, 4),
             round(step * scale, 4)]
    return {"e_StatusAICheckTiming": timing, "e_StatusAIType": kind, "timing_value": tv,
            "check_value": cv, "arr_skill_value": skill, "arr_user_value": [0.0]}


def gen_boss_ai(boss_rows):
    """One behaviour file per raid row: _Data/Json/BossAI/BossAI_<id>.json."""
    for k, design in enumerate(RAID_AI):
        row = boss_rows[k]
        rates = [float(x) for x in row[7].split("_")]
        obj = {"raid_id": k + 1, "about": design["about"]}
        if "first_child" in design:
            obj["first_child"] = design["first_child"]
        obj["list_AIData"] = [_expand_step(e, rates) for e in design["steps"]]
        write_json("BossAI/BossAI_%d.json" % (k + 1), obj)


# Raids of several looks show them as a group in the raid list (the art generator draws every
# picture named here from the raid's looks); the others show their boss's portrait.
RAID_GROUP_PICTURES = {
    2: "RaidOgreBrothers01", 3: "RaidGoblinHorde01", 5: "RaidWitchCoven01",
    6: "RaidNightOfTheDead01", 10: "RaidDemonGate01", 12: "RaidTwinDragons01",
    13: "RaidDarkCouncil01",
}


def raid_picture(k, ids):
    if k in RAID_GROUP_PICTURES:
        return RAID_GROUP_PICTURES[k]
    return ([r for r in roster.BOSSES if r[0] == ids[0]][0][1] if ids[0] in BOSS.values()
            else roster.MONSTERS[ids[0] - MONSTER_ID0][0])


def raid_target_floor(k):
    return 30 + 46 * k


def gen_boss_table(monster_rows):
    rows = []
    for k, (typ, looks, sp, mp) in enumerate(RAIDS):
        design = RAID_AI[k]
        rid = k + 1
        target = raid_target_floor(k)
        ids = [BOSS[n] if n in BOSS else MON[n] for n in looks]
        if typ == "Defence":
            # Waves read the monster row of the raid's own index, so the rates lift that row to the
            # target floor; a wave is as tough as a regular floor monster there.
            row = k
            base_atk, base_hp = monster_rows[row][1], monster_rows[row][3]
            t_atk, t_hp = monster_rows[target][1], monster_rows[target][3]
            # A wave must fall before the next comes five seconds later (heroes walk to the rim
            # first), so a wave monster is a little softer than a floor monster there.
            ra, rh = t_atk / base_atk * 0.8, t_hp / base_hp * design.get("wave_health", 0.35)
        else:
            row = target
            n = len(ids)
            # One boss is a long fight: about four floors of monsters in one body, hitting like a few.
            ra, rh = 3.5 / n ** 0.5, 24.0 / n
            # What the behaviour adds to the body (growth, heals, a second life) comes off the
            # health rate, so every raid still weighs about four floors at its target floor.
            rh /= design["extra_health"]
            # Raids whose area attacks strike many heroes at once hit softer per blow.
            ra *= design.get("attack_scale", 1.0)
            # Keep the body well inside 32 bits even after a boss doubles its health once.
            rh = min(rh, 9.0e8 / monster_rows[row][3])
        gold = monster_rows[target][4]
        rows.append((rid, typ, mp, SPAWNER_ID[sp], "_".join(str(i) for i in ids),
                     raid_picture(k, ids),
                     row, "%s_1_%s" % (fnum(round(ra, 2)), fnum(round(rh, 2))),
                     nice(gold * 60), 20 + 10 * k, 40 + 20 * k,
                     "1", "0",
                     nice(gold * 3), 1 + k // 3, 2 + k))
    write_csv("CSVBossDungeonTable",
              ["id", "type", "map_res_name", "mapspawner_id", "boss_id", "boss_ui_res_name",
               "status_table_id", "arr_boss_value", "reward_gold", "reward_cash",
               "reward_mana_stone", "scale_factor", "ui_position_y", "chest_gold_reward",
               "chest_cash_reward", "chest_manastone_reward"], rows)
    return rows


# ----------------------------------------------------------------------------- scene data

def gen_spawners():
    for i, (name, about, points) in enumerate(SPAWNERS):
        write_json("Spawners/MonsterSpawner%d.json" % i,
                   {"id": i, "name": name, "about": about, "points": points})


def gen_formations():
    bottom = []
    for row, z in enumerate((-2600, -4000)):
        for c in range(6):
            x = -3000 + 1200 * c + (600 if row == 1 else 0) - (300 if row == 1 else 0)
            bottom.append({"x": x, "z": z})
    center = []
    ring = [(-1000, 800), (0, 1000), (1000, 800), (-1400, 0), (1400, 0), (-1000, -800),
            (0, -1000), (1000, -800)]
    inner = [(-450, 300), (450, 300), (-450, -300), (450, -300)]
    for (x, z) in inner + ring:
        center.append({"x": x, "z": z})
    write_json("Formations.json", {
        "about": "Hero places in battle, local coordinates in thousandths of a world unit on the "
                 "x-z plane. Place i is taken by the i-th hero of the battle party.",
        "bottom": bottom, "center": center})


def main():
    os.makedirs(CSV_DIR, exist_ok=True)
    gen_character_tables()
    monster_rows = gen_monster_table()
    gen_dungeon_table(monster_rows)
    gen_boss_ai(gen_boss_table(monster_rows))
    gen_spawners()
    gen_formations()
    try:
        import gen_texts
    except ImportError:
        gen_texts = None
    if gen_texts is not None:
        gen_texts.main(sys.modules[__name__])


if __name__ == "__main__":
    main()
