"""Who is in the game: hero kinds, specials, monsters, bosses, bullets, maps.

Kept apart from the formulas so the art and the names can be read at a glance.
Every res_name is a plain ASCII identifier; none is contained in another, because the
sprite catalogue looks pictures up by "name contains".
"""

# Jobs and races are spelled exactly as the game's enumerations.
WARRIOR, FIGHTER, ARCHER, MAGICIAN, HEALER, CLERIC, THIEF = (
    "Warrior", "Fighter", "Archer", "Magician", "Healer", "BattleCleric", "Thief")
HUMAN, GOD, DEVIL, DRAGON, SATAN, NONE = "Human", "God", "Devil", "Dragon", "Satan", "None"

# Ten tiers of five kinds. Slot order inside a tier: front-line melee, archer, mage,
# a quick melee (fighter on even tiers, thief on odd), support (healer on even tiers,
# battle cleric on odd). Grade = 5 * tier + slot.
HERO_NOUNS = [
    ["Squire", "Slinger", "Apprentice", "Brawler", "Acolyte"],
    ["Swordsman", "Hunter", "Conjurer", "Pickpocket", "Friar"],
    ["Knight", "Ranger", "Sorcerer", "Pugilist", "Priest"],
    ["Guardian", "Sharpshooter", "Elementalist", "Rogue", "Templar"],
    ["Crusader", "Marksman", "Warlock", "Monk", "Bishop"],
    ["Champion", "Windrunner", "Archmage", "Assassin", "Paladin"],
    ["Warlord", "Beastmaster", "Chronomancer", "Grandmaster", "Oracle"],
    ["Dragoon", "Starshooter", "Runesage", "Shadowblade", "Inquisitor"],
    ["Titan", "Stormarcher", "Voidcaller", "Ascetic", "Saint"],
    ["Swordsaint", "Sunarcher", "Starsage", "Phantom", "Archangel"],
]

HERO_RACES = [
    [HUMAN, HUMAN, HUMAN, HUMAN, HUMAN],
    [HUMAN, HUMAN, HUMAN, HUMAN, HUMAN],
    [HUMAN, HUMAN, HUMAN, HUMAN, GOD],
    [HUMAN, HUMAN, HUMAN, HUMAN, GOD],
    [HUMAN, HUMAN, DEVIL, HUMAN, GOD],
    [HUMAN, GOD, HUMAN, DEVIL, GOD],
    [HUMAN, HUMAN, GOD, HUMAN, GOD],
    [DRAGON, GOD, GOD, DEVIL, GOD],
    [GOD, DRAGON, DEVIL, HUMAN, GOD],
    [DRAGON, GOD, GOD, SATAN, GOD],
]


def hero_job(tier, slot):
    if slot == 0:
        return WARRIOR
    if slot == 1:
        return ARCHER
    if slot == 2:
        return MAGICIAN
    if slot == 3:
        return FIGHTER if tier % 2 == 0 else THIEF
    return HEALER if tier % 2 == 0 else CLERIC


# Special heroes: (res suffix, epithet key, job, race). Specials always swing an area attack.
SPECIALS = [
    ("Leon", WARRIOR, HUMAN),
    ("Selene", ARCHER, GOD),
    ("Zephyr", MAGICIAN, HUMAN),
    ("Bruno", FIGHTER, HUMAN),
    ("Celeste", CLERIC, GOD),
    ("Raven", THIEF, DEVIL),
    ("Yuki", MAGICIAN, HUMAN),
    ("Draco", WARRIOR, DRAGON),
    ("Raiden", FIGHTER, GOD),
    ("Lilith", THIEF, SATAN),
    ("Astra", ARCHER, GOD),
    ("Ragnar", WARRIOR, DRAGON),
]

# Monsters, weakest first; floors walk through them two at a time.
# (res_name, job, race, bullet res_name or None for melee, scale)
MONSTERS = [
    ("MonSlimeGreen01", WARRIOR, NONE, None, 0.9),
    ("MonMushroom01", FIGHTER, NONE, None, 0.9),
    ("MonBat01", THIEF, DEVIL, None, 0.85),
    ("MonBeetle01", WARRIOR, NONE, None, 0.95),
    ("MonGoblin01", THIEF, DEVIL, None, 0.95),
    ("MonGoblinArcher01", ARCHER, DEVIL, "BulMonArrow01", 0.95),
    ("MonWolf01", FIGHTER, NONE, None, 1.0),
    ("MonBoar01", WARRIOR, NONE, None, 1.05),
    ("MonSnake01", ARCHER, NONE, "BulMonPoison01", 0.95),
    ("MonSpider01", THIEF, NONE, None, 1.0),
    ("MonSkeleton01", WARRIOR, DEVIL, None, 1.0),
    ("MonSkeletonArcher01", ARCHER, DEVIL, "BulMonBone01", 1.0),
    ("MonZombie01", FIGHTER, DEVIL, None, 1.0),
    ("MonGhost01", MAGICIAN, DEVIL, "BulMonDark01", 1.0),
    ("MonScorpion01", THIEF, NONE, None, 1.05),
    ("MonMummy01", WARRIOR, DEVIL, None, 1.05),
    ("MonSandWorm01", FIGHTER, NONE, None, 1.15),
    ("MonHarpy01", ARCHER, NONE, "BulMonFeather01", 1.05),
    ("MonYeti01", WARRIOR, NONE, None, 1.2),
    ("MonFrostSprite01", MAGICIAN, GOD, "BulMonIce01", 0.95),
    ("MonIceGolem01", FIGHTER, NONE, None, 1.2),
    ("MonFireSpirit01", MAGICIAN, DEVIL, "BulMonFire01", 0.95),
    ("MonLavaGolem01", WARRIOR, NONE, None, 1.25),
    ("MonOrc01", WARRIOR, DEVIL, None, 1.1),
    ("MonOrcShaman01", CLERIC, DEVIL, "BulMonFireBurst01", 1.1),
    ("MonDarkKnight01", WARRIOR, DEVIL, None, 1.15),
    ("MonGargoyle01", FIGHTER, DEVIL, None, 1.15),
    ("MonWyvern01", FIGHTER, DRAGON, None, 1.25),
    ("MonDrake01", MAGICIAN, DRAGON, "BulMonFire01", 1.25),
    ("MonDemon01", WARRIOR, SATAN, None, 1.2),
    ("MonHellhound01", FIGHTER, SATAN, None, 1.15),
    ("MonSuccubus01", MAGICIAN, SATAN, "BulMonDark01", 1.1),
]

# Raid bosses, scaled so the largest still stands whole below the raid banner. The stone golem carries the look id that the combat rules force into a short
# area slam; it shows the ground-slam burst with its own attack.
# (id, res_name, job, race, bullet res_name or None, scale)
BOSSES = [
    (1081, "BossSlimeKing01", WARRIOR, NONE, None, 2.2),
    (1082, "BossGoblinChief01", WARRIOR, DEVIL, None, 2.0),
    (1083, "BossOgre01", FIGHTER, DEVIL, None, 2.2),
    (1084, "BossWitch01", MAGICIAN, HUMAN, "BulBossCurse01", 1.8),
    (1085, "BossSeaSerpent01", MAGICIAN, DRAGON, "BulBossWater01", 2.3),
    (1086, "BossVampire01", THIEF, DEVIL, None, 2.0),
    (1087, "BossLich01", MAGICIAN, SATAN, "BulBossDark01", 2.2),
    (1088, "BossRedDragon01", MAGICIAN, DRAGON, "BulBossFire01", 2.35),
    (1089, "BossFrostDragon01", MAGICIAN, DRAGON, "BulBossIce01", 2.2),
    (1090, "BossDarkDragon01", FIGHTER, DRAGON, None, 2.2),
    (1091, "BossDemonKnight01", WARRIOR, SATAN, None, 2.3),
    (1092, "BossDemonKing01", MAGICIAN, SATAN, "BulBossThunder01", 2.35),
    (1093, "BossChaosSlime01", WARRIOR, SATAN, None, 2.5),
    (1094, "BossStoneGolem01", WARRIOR, NONE, "BulGroundSlam01", 2.4),
]

# Fifteen zones of fifty floors, each with its own ground.
MAPS = [
    "MapMeadow01", "MapForest01", "MapHills01", "MapWildwood01", "MapCave01",
    "MapGraveyard01", "MapRuins01", "MapDesert01", "MapHighlands01", "MapSnowfield01",
    "MapVolcano01", "MapOrcFortress01", "MapDarkCastle01", "MapDragonPeak01", "MapHellGate01",
]
