"""Second half of the generator: named content (heroes' names, shop, artifacts, quests, tips,
raid names, game texts) and the small JSON/XML assets. Called by gen_content.main()."""
import json
import os

import texts_game
import texts_notices
import texts_heroes
import texts_items
import texts_misc

ARTIFACT_TYPES = [
    "Normal_Attack", "Normal_Health", "Normal_Damage_Reduce", "Normal_Critical_Damage_Rate",
    "Normal_Critical_Prob", "Normal_AttackSpeed", "Add_Coin_At_Monster", "Player_Attack_Grade_1",
    "Player_Health_Grade_1", "God_bless", "Increase_Damage_Dragon", "Decrease_Damage_Dragon",
    "Increase_Damage_Satan", "Decrease_Damage_Satan", "Rebirth_Rate", "Special_Attack",
    "Special_Health", "Special_Damage_Reduce", "Hero_Max_Count", "Hero_Keep_Count", "Job_Warrior",
    "Job_Fighter", "Job_Archer", "Job_Magician", "Job_Healer", "Job_BattleCleric", "Job_Thief",
    "Attack_Special_Character_Per_Count", "UpGrade_Hero_Prob_2", "UpGrade_Hero_Prob_3",
    "UpGrade_Hero_Prob_4", "Special_Appearance_Prob_0", "Special_Appearance_Prob_1",
    "Special_Appearance_Prob_2", "Premium_Gacha_Grade", "Normal_Gacha_Grade",
    "Decrease_Enchant_Price", "Get_Gold_At_Leave", "Decrease_Auto_Combine_Duration",
    "Base_Create_Prob_0", "Base_Create_Prob_1", "Base_Create_Prob_2", "Base_Create_Prob_3",
]

# (kind, unit, icon, first_value, upgrade_value, max_grade, price currency, price step)
# Items (equipment) are owned from the start and worth nothing until levelled; artifacts come
# from the draw and are worth first_value as soon as they are owned.
I, A = "Item", "Artifact"
P, C = "Percent", "Count"
ARTIFACTS = [
    (I, P, "ItemSword01", 0, 2, 150, "Gold", 500),
    (I, P, "ItemArmor01", 0, 2, 150, "Gold", 500),
    (I, P, "ItemShield01", 0, 0.3, 100, "Gold", 2000),
    (I, P, "ItemAxe01", 0, 1, 100, "Gold", 1500),
    (I, P, "ItemRing01", 0, 0.2, 100, "Gold", 2000),
    (I, P, "ItemGloves01", 0, 0.4, 100, "Gold", 3000),
    (A, P, "ArtGoldenPouch01", 10, 2, 45, "ManaStone", 40),
    (A, P, "ArtPhoenixFeather01", 10, 2, 45, "ManaStone", 40),
    (A, P, "ArtPhoenixAsh01", 10, 2, 45, "ManaStone", 40),
    (A, C, "ArtBlessedChalice01", 1, 1, 2, "Jewel", 100),
    (A, P, "ArtDragonslayer01", 10, 2, 20, "ManaStone", 60),
    (A, P, "ArtDragonScale01", 5, 1, 25, "ManaStone", 60),
    (A, P, "ArtHolyRelic01", 10, 2, 20, "ManaStone", 60),
    (A, P, "ArtAngelTear01", 5, 1, 25, "ManaStone", 60),
    (A, P, "ArtPhoenixEgg01", 5, 1, 25, "Jewel", 20),
    (I, P, "ItemStarBlade01", 0, 2, 100, "ManaStone", 20),
    (I, P, "ItemStarMail01", 0, 2, 100, "ManaStone", 20),
    (I, P, "ItemStarShield01", 0, 0.3, 100, "ManaStone", 40),
    (A, C, "ArtWarBanner01", 2, 1, 13, "Jewel", 30),
    (A, C, "ArtSummonBell01", 2, 1, 18, "Jewel", 20),
    (I, P, "ItemGreatsword01", 0, 2, 50, "Gold", 1000),
    (I, P, "ItemKnuckle01", 0, 2, 50, "Gold", 1000),
    (I, P, "ItemLongbow01", 0, 2, 50, "Gold", 1000),
    (I, P, "ItemStaff01", 0, 2, 50, "Gold", 1000),
    (I, P, "ItemPrayerBook01", 0, 2, 50, "Gold", 300),
    (I, P, "ItemMace01", 0, 2, 50, "Gold", 1000),
    (I, P, "ItemDagger01", 0, 2, 50, "Gold", 1000),
    (A, P, "ArtUnityCrest01", 2, 0.5, 16, "ManaStone", 80),
    (A, P, "ArtLuckyClover01", 10, 1, 40, "ManaStone", 30),
    (A, P, "ArtLuckyHorseshoe01", 5, 0.5, 40, "ManaStone", 50),
    (A, P, "ArtLuckyStar01", 2, 0.2, 40, "ManaStone", 80),
    (A, P, "ArtMoonCharm01", 1, 0.2, 45, "ManaStone", 40),
    (A, P, "ArtSunCharm01", 1, 0.3, 45, "ManaStone", 60),
    (A, P, "ArtStarCharm01", 2, 0.4, 45, "ManaStone", 80),
    (A, C, "ArtGoldenScroll01", 1, 1, 4, "Jewel", 200),
    (A, C, "ArtSilverScroll01", 1, 1, 4, "Jewel", 100),
    (A, P, "ArtMerchantSeal01", 5, 1, 35, "ManaStone", 50),
    (A, C, "ArtPiggyBank01", 10, 5, 38, "ManaStone", 30),
    (A, P, "ArtHourglass01", 5, 1, 45, "ManaStone", 40),
    (A, P, "ArtSummonCircle01", 5, 1, 35, "ManaStone", 30),
    (A, P, "ArtSummonCircle02", 3, 0.5, 34, "ManaStone", 50),
    (A, P, "ArtSummonCircle03", 1, 0.3, 30, "ManaStone", 80),
    (A, P, "ArtSummonCircle04", 0.5, 0.15, 30, "ManaStone", 120),
]

QUEST_TYPES = [
    "BattleCount", "KillMonster", "CreateHeroCount", "CombineHeroCount", "RaidBattleClearCount",
    "FirstCombineSpecialHero", "CombineCountByGrade_10", "CombineCountByGrade_20",
    "CombineCountByGrade_30", "CombineCountByGrade_40", "CombineCountByGrade_50", "GetAllOfHero",
    "GetSpecialCharacterCount", "FirstGetHeroByGrade", "FirstMaxLevelArtifact", "FirstPlay",
    "Reserved16",
    "BattleCountByJob_Warrior", "BattleCountByJob_Fighter", "BattleCountByJob_Archer",
    "BattleCountByJob_Magician", "BattleCountByJob_Healer", "BattleCountByJob_Thief",
    "ClearAllOfRaidDungeon",
] + ["RaidBattleClearByFloor_%d" % i for i in range(10)] + [
    "MaxLevelByArtifactCount_10", "MaxLevelByArtifactCount_20", "MaxLevelByArtifactCount_30",
]

MANA_STEPS = [20, 30, 40, 60, 80]


def quest_rows():
    """(achievement type, steps, currencies, rewards) per quest kind."""
    q = [
        ("Quest", [10, 30, 60, 100, 150], MANA_STEPS),
        ("Quest", [100, 300, 600, 1000, 1500], MANA_STEPS),
        ("Quest", [50, 150, 300, 500, 800], MANA_STEPS),
        ("Quest", [30, 100, 200, 350, 500], MANA_STEPS),
        ("Quest", [1, 3, 6, 10, 15], [30, 50, 70, 100, 150]),
    ]
    rows = []
    for (typ, steps, rewards) in q:
        rows.append((typ, steps, ["ManaStone"] * len(steps), rewards))
    one = lambda s, r, t="Mission", cur="Jewel": (t, [s], [cur], [r])  # noqa: E731
    rows.append(one(1, 50))                                  # first special merge
    for r in (30, 60, 100, 200, 500):                        # grade 10 .. 50 merges
        rows.append(one(1, r))
    rows.append(one(1, 1000))                                # every hero
    rows.append(one(12, 300))                                # special heroes collected
    rows.append(one(62, 5, "AccrueMission"))                 # 5 jewels per newly found hero
    rows.append(one(1, 100))                                 # first maxed artifact
    rows.append(one(1, 30))                                  # first play
    rows.append(one(1, 100, "Mission", "Gold"))              # reserved kind
    for _ in range(6):                                       # battles by job, claimable again and again
        rows.append(one(100, 10, "LoopMission"))
    rows.append(one(1, 1000))                                # every raid cleared
    for k in range(10):
        rows.append(one(1, 20 * (k + 1)))
    for n, r in ((10, 200), (20, 400), (30, 800)):
        rows.append(one(n, r))
    return rows


# Nine packs in the order of the nine shop icons: gold x3, mana stones x3, jewels x3.
# There is no real-money store in this build, so nothing is priced in Money (such a pack would be
# free). Jewels can be bought with gold, and cost more gold than any gold pack gives back per jewel.
SHOP = [
    ("Gold", 10000, "Jewel", 10),
    ("Gold", 60000, "Jewel", 50),
    ("Gold", 300000, "Jewel", 200),
    ("ManaStone", 100, "Jewel", 20),
    ("ManaStone", 600, "Jewel", 100),
    ("ManaStone", 3000, "Jewel", 400),
    ("Jewel", 10, "Gold", 20000),
    ("Jewel", 60, "Gold", 108000),
    ("Jewel", 300, "Gold", 480000),
]

VALUE_DATA = {
    "default_monster_attack_speed": 1.0,
    "default_boss_attack_speed": 3.0,
    "default_combine_appearance_special": 1.0,
    "min_battle_buff_count": 1,
    "max_battle_buff_count": 3,
    "increase_attack_buff_per_tap": 5.0,
    "max_attack_buff_per_tap": 300.0,
    "increase_shield_buff_per_tap": 5.0,
    "max_shield_buff_per_tap": 300.0,
    "increase_attack_speed_buff_per_tap": 2.0,
    "max_attack_speed_buff_per_tap": 50.0,
    "heal_multiply_value": 0.3,
    "limit_buff_tap_time": 5.0,
    "auto_create_character_time": 5.0,
    "max_reward_object_count": 20,
    "monster_kill_score": 1,
    "raid_clear_score_per_grade": 100,
    "expansion_locker_price": 30,
    "link": "https://tavrin.example/store",
    "add_gage_value": 10.0,
    "added_damage": 1.0,
    "dec_gage_value_rate": 1.0,
    "upgrade_added_level": 100,
    "prob_appearance_box": 10.0,
    "prob_chest_cash": 5.0,
    "prob_chest_manastone": 10.0,
    "contact_mail": "support@tavrin.example",
    "help_url": "https://tavrin.example/help",
}


def main(g):
    """g is the gen_content module (helpers and the roster of looks)."""
    L = len(g.LANGS)
    for table in (texts_heroes.TITLES, list(texts_heroes.NOUNS.values()),
                  list(texts_heroes.SPECIAL_EPITHETS.values()),
                  list(texts_heroes.SPECIAL_NAMES.values()), texts_misc.QUEST_NAMES,
                  texts_misc.RAID_NAMES, texts_misc.TIPS):
        for row in table:
            assert len(row) == L, row

    # Hero names: style_name + "_" + only_name per language.
    rows = []
    n = 0

    def name_row(char_id, styles, names):
        nonlocal n
        n += 1
        cells = []
        for lang in range(L):
            for part in (styles[lang], names[lang]):
                assert "_" not in part, part
            cells.append("%s_%s" % (styles[lang], names[lang]))
        rows.append([n, char_id] + cells)

    for k in g.hero_kinds():
        name_row(k["char_id"], texts_heroes.TITLES[k["tier"]], texts_heroes.NOUNS[k["noun"]])
    for u in g.upgraded_kinds():
        name_row(u["char_id"], texts_heroes.TITLES[10], texts_heroes.NOUNS[u["noun"]])
    for s in g.special_kinds():
        name_row(s["char_id"], texts_heroes.SPECIAL_EPITHETS[s["name"]],
                 texts_heroes.SPECIAL_NAMES[s["name"]])
    g.write_csv("CSVCharacterNameTable", ["id", "char_id"] + g.LANGS, rows)

    g.write_csv("CSVShopTable", ["id", "shop_item", "purchase_amount", "price_type", "price"],
                [(i + 1, it, amt, pt, pr) for i, (it, amt, pt, pr) in enumerate(SHOP)])

    assert len(ARTIFACTS) == len(ARTIFACT_TYPES) == len(texts_items.ARTIFACT_TEXTS) == 43
    g.write_csv("CSVArtifactTable",
                ["id", "artifact_type", "item_type", "status_type", "res_name", "first_value",
                 "upgrade_value", "max_grade", "price_type", "upgrade_price"],
                [(i + 1, ARTIFACT_TYPES[i], it, st, res, g.fnum(fv), g.fnum(uv), mg, pt, pr)
                 for i, (it, st, res, fv, uv, mg, pt, pr) in enumerate(ARTIFACTS)])
    header = ["id"]
    for lang in g.LANGS:
        header += ["name_" + lang, "desc_" + lang]
    arows = []
    for i, (names, descs) in enumerate(texts_items.ARTIFACT_TEXTS):
        cells = [i + 1]
        for lang in range(L):
            cells += [names[lang], descs[lang]]
        arows.append(cells)
    g.write_csv("CSVArtifactNameTable", header, arows)

    qrows = quest_rows()
    assert len(qrows) == len(QUEST_TYPES) == len(texts_misc.QUEST_NAMES) == 37
    g.write_csv("CSVQuestTable",
                ["id", "achievement_type", "quest_type", "steps", "reward_types", "reward_amounts"],
                [(i + 1, t, QUEST_TYPES[i], "_".join(map(str, s)), "_".join(c),
                  "_".join(map(str, r))) for i, (t, s, c, r) in enumerate(qrows)])
    g.write_csv("CSVQuestNameTable", ["id"] + g.LANGS,
                [[i + 1] + names for i, names in enumerate(texts_misc.QUEST_NAMES)])

    g.write_csv("CSVTipTextTable", ["id"] + g.LANGS,
                [[i + 1] + t for i, t in enumerate(texts_misc.TIPS)])
    assert len(texts_misc.RAID_NAMES) == len(g.RAIDS)
    g.write_csv("CSVBossDungeonNameTable", ["id"] + g.LANGS,
                [[i + 1] + t for i, t in enumerate(texts_misc.RAID_NAMES)])

    assert len(texts_game.GAME_TEXTS) == 144
    g.write_csv("CSVGameTextTable", ["id", "text_type"] + g.LANGS,
                [[i, name] + texts for i, (name, texts) in enumerate(texts_game.GAME_TEXTS)])

    # Path lists, framework settings, tuning values.
    g.write_json("JsonCSVDataPath.json",
                 {"list_csv_path": ["_Data/CSV/" + k for k in g.CSV_KEYS]})
    g.write_json("JsonXMLDataPath.json",
                 {"list_xml_path": ["_Data/XML/TemplateXMLData", "_Data/XML/KeyBoardXMLData"]})
    g.write_json("JsonFrameworkData.json", {"keystore_password": "", "alias_password": ""})
    g.write_json("ValueData.json", VALUE_DATA)
    write_notice_texts(g.ROOT, g.LANGS)

    xml_dir = os.path.join(g.DATA, "XML")
    os.makedirs(xml_dir, exist_ok=True)
    with open(os.path.join(xml_dir, "TemplateXMLData.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<templates>\n'
                '  <template><key>greeting</key><value>Hello from Tavrin</value></template>\n'
                '  <template><key>farewell</key><value>See you soon</value></template>\n'
                '</templates>\n')
    with open(os.path.join(xml_dir, "KeyBoardXMLData.xml"), "w", encoding="utf-8", newline="\n") as f:
        f.write('<?xml version="1.0" encoding="utf-8"?>\n<keyboard>\n'
                '  <row><keys>ㅂㅈㄷㄱㅅㅛㅕㅑㅐㅔ</keys></row>\n'
                '  <row><keys>ㅁㄴㅇㄹㅎㅗㅓㅏㅣ</keys></row>\n'
                '  <row><keys>ㅋㅌㅊㅍㅠㅜㅡ</keys></row>\n'
                '</keyboard>\n')


def write_notice_texts(root, langs):
    """The save notices as a C++ table: one array of texts per notice, in language order."""
    def quote(text):
        return '"' + text.replace("\\", "\\\\").replace('"', '\\"') + '"'
    lines = ["// Written by tools/content/gen_texts.py from texts_notices.py; do not edit.",
             "// Language order: " + ", ".join(langs) + "."]
    for name, texts in texts_notices.NOTICES:
        assert len(texts) == len(langs), name
        lines.append("const std::array<const char*, %d> k%s = {" % (len(langs), name))
        lines += ["    " + quote(t) + "," for t in texts]
        lines.append("};")
    path = os.path.join(root, "src", "player", "PlayerNoticeTexts.inc")
    with open(path, "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")

