/*
 * Draws one animation frame of a unit, or of its attack or skill effect, into a square image with
 * a pivot. renderUnit sets up the canvas; heroes and human-shaped monsters become a Doll, get a
 * Pose from makePose and are drawn by Rig, while other creatures are drawn by BeastRig. Effect
 * frames go to drawFx and contain no body. Shapes are placed in logical units with the feet near y
 * = 0, negative y upwards, and side views facing left. Calls paint over earlier ones, so the order
 * of drawing is the depth order. Variation comes only from the look and the frame number, so equal
 * input gives the same picture.
 */
#include "units.h"

#include <cmath>

namespace artgen {

namespace {
constexpr float PI = 3.14159265f;
inline float rad(float deg) { return deg * PI / 180.f; }

// ---------------------------------------------------------------------------------------------------------
// Palettes
struct RaceLook {
    Col skin, eye, accent, tint;
    // Share of tint that tinted() mixes into cloth and cape, from 0 for none to 1 for full
    // replacement.
    float tintK;
    // Must not be empty, because heroDoll takes the seed modulo its size.
    std::vector<uint32_t> hairs;
};
// Human and None share the default palette. Its tintK of 0 makes tinted() return the colour
// unchanged.
RaceLook raceLook(Race r) {
    switch (r) {
        case Race::God:
            return {rgb(0xfbe6d4), rgb(0x2f6fe0), rgb(0xffd23f), rgb(0xfff8e8), 0.40f, {0xfff1b8, 0xf4f4ff, 0xffd36b}};
        case Race::Devil:
            return {rgb(0xc8a6e6), rgb(0xd0204e), rgb(0xa044f0), rgb(0x4a1f6a), 0.38f, {0x4a2a6a, 0x2a1838, 0x9a2a6a}};
        case Race::Dragon:
            return {rgb(0xf0d2b0), rgb(0xe0a000), rgb(0x2fc28a), rgb(0x1f7a5a), 0.34f, {0x2a9d8f, 0x3aa655, 0xd9822b}};
        case Race::Satan:
            return {rgb(0xd9877a), rgb(0xffcc1a), rgb(0xe0182e), rgb(0x3a0810), 0.45f, {0x1c1620, 0xe8e8f0, 0x5a0a14}};
        default:
            return {rgb(0xf4c7a0), rgb(0x2a2340), rgb(0xe04848), rgb(0xffffff), 0.0f,
                    {0x6b4226, 0xe8c35a, 0x2b2b3a, 0xb8432e, 0x8a5a2b}};
    }
}

// makePose picks the hand path from this value and Rig::weapon picks the shape. Fists and Claws
// have no shape there; Rig::draw paints gloves and nails on the hands instead.
enum class Weapon { None, Sword, Fists, Bow, Staff, HolyStaff, Hammer, Daggers, Club, Axe, Trident, GreatSword, Claws };
enum class Gear { None, Helmet, Headband, Hood, WizardHat, HealerHood, Mitre, Bandana };
enum class Ears { Round, Pointy, Long };
enum class Horns { None, Small, Curved, Big };
enum class Wings { None, Feather, Bat, Dragon };

// Everything the humanoid rig needs; heroes and humanoid monsters fill it differently.
struct Doll {
    // A colour that is not assigned keeps alpha 0. For wingCol that is tested as a sign of not
    // set, so a real colour needs a non-zero alpha.
    Col skin, hair, eye, cloth, cloth2, trim, metal, boots, cape, belt, weaponMetal, gem, fx;
    bool hasHair = true, longHair = false, spiky = false, robe = false, armor = false, shoulders = false;
    bool cute = true, hollowEyes = false, tusks = false, ribs = false, skull = false, tail = false;
    bool halo = false, crown = false, aura = false, sparkle = false, shield = false, plume = false, mask = false;
    bool capeOn = false, trimOn = false;
    bool wraps = false, zombie = false, fangs = false, collar = false;  // mummy bandages, zombie rags, vampire
    Ears ears = Ears::Round;
    Horns horns = Horns::None;
    Wings wings = Wings::None;
    Gear gear = Gear::None;
    Weapon weapon = Weapon::None;
    // auraCol is also tested by its alpha: beastDoll gives a boss the default aura only when its
    // creature has not chosen one.
    Col hornCol, wingCol, auraCol;
    // bodyH of 10.5 is the reference height: Rig::head shifts the head by the difference from it.
    // tier switches on richer weapon and gear details at 2, 3 and 4.
    float headR = 8.f, bodyW = 6.f, bodyH = 10.5f, tier = 0;  // half width of torso
    Job job = Job::None;
};

// Moves a colour towards the race tint. Warrior blue 0x3f6fd1 with the Satan tint at 0.45 goes
// from 63, 111, 209 to 61, 65, 122, so the job colour is still recognisable but darker.
Col tinted(Col c, const RaceLook& r) { return mix(c, r.tint, r.tintK); }

// Builds a hero in layers: race palette, tier metals and flags, job outfit, race body parts, and
// last the upgraded and special overrides. Later steps overwrite earlier ones on purpose, so
// moving a block changes which rule wins.
Doll heroDoll(const Look& l) {
    RaceLook r = raceLook(l.race);
    Doll d;
    d.job = l.job;
    d.tier = float(l.tier);
    d.skin = r.skin;
    d.eye = r.eye;
    // Hair colour and hair length use the seed shifted by different amounts, so one does not
    // simply follow from the other.
    d.hair = rgb(r.hairs[(l.seed >> 8) % r.hairs.size()]);
    d.trim = l.tier >= 3 ? rgb(0xffd447) : rgb(0xd9c7a0);
    d.metal = l.tier >= 4 ? rgb(0xf2c94c) : (l.tier >= 2 ? rgb(0xd2dbe8) : rgb(0xa4acba));
    d.weaponMetal = l.tier >= 5 ? rgb(0xffe27a) : (l.tier >= 3 ? rgb(0xe6f0ff) : rgb(0xb4bcc8));
    d.boots = rgb(0x6a4328);
    d.belt = rgb(0x5a3a22);
    d.gem = l.race == Race::Devil || l.race == Race::Satan ? rgb(0xff3050)
            : l.race == Race::Dragon                      ? rgb(0x30e0a0)
                                                          : rgb(0x40a8ff);
    d.fx = r.accent;
    // Human and None get a plain red cape, since their tint strength is 0. The other races get
    // their accent colour, pulled towards their tint.
    d.cape = tinted(l.race == Race::Human || l.race == Race::None ? rgb(0xc8303a) : r.accent, r);
    // Tier adds parts step by step: cape from 2, trim from 3, crown from 4, aura and sparkles at
    // 5. A special hero is tier 4 in loadTables and gets the aura and sparkles through its own
    // flag.
    d.capeOn = l.tier >= 2;
    d.trimOn = l.tier >= 3;
    d.crown = l.tier >= 4 || l.special;
    d.aura = l.tier >= 5 || l.special;
    d.sparkle = l.tier >= 5 || l.special || l.upgraded;
    d.auraCol = l.special ? rgb(0xffd040) : r.accent;
    d.longHair = (l.seed >> 12) % 3 == 0;
    // Most cases replace fx, which was set to the race accent above, with a job colour that keeps
    // about a third of that accent. fx later colours weapon glows and the effect frames.
    switch (l.job) {
        case Job::Warrior:
            d.cloth = rgb(0x3f6fd1), d.armor = true, d.shoulders = l.tier >= 1, d.gear = Gear::Helmet;
            d.weapon = Weapon::Sword, d.shield = true, d.plume = l.tier >= 3;
            d.fx = mix(rgb(0xe8f4ff), r.accent, 0.35f);
            break;
        case Job::Fighter:
            d.cloth = rgb(0xe8782a), d.gear = Gear::Headband, d.weapon = Weapon::Fists, d.spiky = true;
            d.belt = rgb(0x2a2230), d.fx = mix(rgb(0xffb030), r.accent, 0.3f);
            break;
        case Job::Archer:
            d.cloth = rgb(0x3f9a4a), d.gear = Gear::Hood, d.weapon = Weapon::Bow, d.plume = l.tier >= 3;
            d.fx = mix(rgb(0xb0ff80), r.accent, 0.3f);
            break;
        case Job::Magician:
            d.cloth = rgb(0x6a3fc8), d.robe = true, d.gear = Gear::WizardHat, d.weapon = Weapon::Staff;
            d.fx = mix(rgb(0x60d8ff), r.accent, 0.35f);
            break;
        case Job::Healer:
            d.cloth = rgb(0xf4f2f8), d.robe = true, d.gear = Gear::HealerHood, d.weapon = Weapon::HolyStaff;
            // Healers wear trim at any tier, in blue below tier 3 and in gold from there on.
            d.trim = l.tier >= 3 ? rgb(0xffd447) : rgb(0x5ab0ff), d.trimOn = true;
            d.fx = rgb(0x7dff9a);
            break;
        case Job::BattleCleric:
            d.cloth = rgb(0xf0e6c8), d.armor = true, d.shoulders = true, d.gear = Gear::Mitre;
            d.weapon = Weapon::Hammer, d.fx = mix(rgb(0xfff07a), r.accent, 0.3f);
            break;
        case Job::Thief:
            d.cloth = rgb(0x3c4262), d.gear = Gear::Bandana, d.weapon = Weapon::Daggers, d.mask = true;
            d.fx = mix(rgb(0xff5a6a), r.accent, 0.3f);
            break;
        default: d.cloth = rgb(0x8a8a9a), d.weapon = Weapon::Sword; break;
    }
    // Has to follow the job switch, which sets the cloth, and come before cloth2, which is a
    // darker copy of the tinted result.
    d.cloth = tinted(d.cloth, r);
    d.cloth2 = shade(d.cloth, 0.75f);
    // Adds body parts that show the race. Wings depend on tier: Satan gets them from tier 2, Devil
    // and Dragon from 3, and God from 3 or when special.
    switch (l.race) {
        case Race::God:
            d.halo = true, d.wings = l.tier >= 3 || l.special ? Wings::Feather : Wings::None;
            d.wingCol = rgb(0xfafaff);
            break;
        case Race::Devil:
            d.horns = Horns::Small, d.hornCol = rgb(0x3a2a44), d.tail = true, d.ears = Ears::Pointy;
            d.wings = l.tier >= 3 ? Wings::Bat : Wings::None, d.wingCol = rgb(0x5a2a7a);
            break;
        case Race::Dragon:
            d.horns = Horns::Curved, d.hornCol = rgb(0xeadcc0), d.tail = true;
            d.wings = l.tier >= 3 ? Wings::Dragon : Wings::None, d.wingCol = rgb(0x2f9a6a);
            break;
        case Race::Satan:
            d.horns = Horns::Big, d.hornCol = rgb(0x24182a), d.tail = true, d.ears = Ears::Pointy;
            d.wings = l.tier >= 2 ? Wings::Bat : Wings::None, d.wingCol = rgb(0x3a0a14);
            // Runs after the special-hero colour was chosen, so a Satan look keeps the red aura
            // even when it is special.
            d.aura = d.aura || l.tier >= 3, d.auraCol = rgb(0xff3a20);
            break;
        default: break;
    }
    // Both assignments belong to the if, joined by the comma. Wings chosen by race are kept; a
    // look without wings gets feathered ones, and an unset wing colour, recognised by alpha 0,
    // becomes cream.
    if (l.upgraded) d.wings = d.wings == Wings::None ? Wings::Feather : d.wings, d.wingCol = d.wingCol.a ? d.wingCol : rgb(0xfff4d0);
    // Placed last so that gold cape and trim win over race, tier and job.
    if (l.special) d.cape = rgb(0xf0b020), d.capeOn = true, d.trim = rgb(0xffe070), d.trimOn = true;
    return d;
}

// Humanoid monsters reuse the rig with other proportions and props.
Doll beastDoll(const Look& l) {
    Doll d;
    // Without cute, Rig::face adds a frown and draws a mouth line, teeth or fangs in place of
    // blushing cheeks. The harpy turns it back on below.
    d.cute = false;
    d.hasHair = false;
    d.boots = rgb(0x4a3a2a);
    d.belt = rgb(0x4a3020);
    d.trim = rgb(0xc8a060);
    d.metal = rgb(0x8a8f9a);
    d.weaponMetal = rgb(0xa8adb8);
    d.gem = rgb(0x60ff90);
    d.eye = rgb(0xffe040);
    // Below the thresholds of 2, 3 and 4 tested in Rig, so monsters, bosses included, carry plain
    // weapons without gold, gems or a constant glow.
    d.tier = 1;
    bool boss = l.kind == Kind::Boss;
    switch (l.beast) {
        case Beast::Goblin:
            d.skin = rgb(0x7cc04a), d.cloth = rgb(0x8a5a30), d.ears = Ears::Long, d.weapon = Weapon::Club;
            d.headR = 7.5f, d.bodyW = 5.f, d.bodyH = 8.5f, d.eye = rgb(0xffe040), d.fx = rgb(0xffffff);
            break;
        case Beast::Skeleton:
            d.skin = rgb(0xeae6d6), d.cloth = rgb(0x6a6a78), d.hollowEyes = true, d.ribs = true, d.skull = true;
            d.weapon = Weapon::Sword, d.weaponMetal = rgb(0x9a8a70), d.eye = rgb(0x60f0ff), d.fx = rgb(0xc0f8ff);
            d.headR = 7.2f, d.bodyW = 4.8f;
            break;
        case Beast::Orc:
            d.skin = rgb(0x5a8a3a), d.cloth = rgb(0x7a4a2a), d.tusks = true, d.weapon = Weapon::Axe;
            d.armor = true, d.shoulders = true, d.metal = rgb(0x7a7070), d.headR = 8.f, d.bodyW = 7.2f, d.bodyH = 11.5f;
            d.eye = rgb(0xff4020), d.fx = rgb(0xffd0a0);
            break;
        case Beast::Imp:
            d.skin = rgb(0xd24a4a), d.cloth = rgb(0x3a1a2a), d.horns = Horns::Small, d.hornCol = rgb(0x2a1a1a);
            d.wings = Wings::Bat, d.wingCol = rgb(0x6a1a2a), d.tail = true, d.ears = Ears::Pointy;
            d.weapon = Weapon::Trident, d.headR = 7.f, d.bodyW = 4.6f, d.bodyH = 8.f, d.fx = rgb(0xff8040);
            break;
        case Beast::Lich:
            d.skin = rgb(0xd8dcc8), d.cloth = rgb(0x2a2a4a), d.robe = true, d.hollowEyes = true, d.skull = true;
            d.crown = true, d.weapon = Weapon::Staff, d.gem = rgb(0x60ff80), d.eye = rgb(0x70ff90), d.fx = rgb(0x80ff90);
            d.trim = rgb(0x9a80ff), d.trimOn = true, d.capeOn = true, d.cape = rgb(0x4a1a5a);
            break;
        case Beast::Mummy:
            d.skin = rgb(0xe6d8b0), d.cloth = rgb(0xd8c8a0), d.hollowEyes = true, d.wraps = true;
            d.weapon = Weapon::Claws, d.eye = rgb(0xffd040), d.fx = rgb(0xf0e0a0), d.boots = rgb(0xc8b890);
            d.headR = 7.6f, d.bodyW = 5.4f;
            break;
        case Beast::Zombie:
            d.skin = rgb(0x9cc27a), d.cloth = rgb(0x5a74a8), d.zombie = true, d.hasHair = true, d.spiky = true;
            d.hair = rgb(0x3a4a2a), d.weapon = Weapon::Claws, d.eye = rgb(0xf4f0d0), d.fx = rgb(0xb8f080);
            d.boots = rgb(0x5a4030), d.belt = rgb(0x6a4a2a), d.headR = 7.8f;
            break;
        case Beast::Harpy:
            d.skin = rgb(0xf6d0aa), d.cloth = rgb(0xa87850), d.hasHair = true, d.longHair = true, d.cute = true;
            d.hair = rgb(0xe0a040), d.ears = Ears::Pointy, d.wings = Wings::Feather, d.wingCol = rgb(0xc89058);
            d.weapon = Weapon::Claws, d.boots = rgb(0xf0b830), d.eye = rgb(0x7a3010), d.fx = rgb(0xfff0c0);
            d.headR = 7.6f, d.bodyW = 5.f, d.bodyH = 9.5f;
            break;
        case Beast::Vampire:
            d.skin = rgb(0xece4f2), d.cloth = rgb(0x2a1e36), d.hasHair = true, d.hair = rgb(0x1c1626);
            d.eye = rgb(0xe8203a), d.fangs = true, d.collar = true, d.capeOn = true, d.cape = rgb(0x9a1030);
            d.trimOn = true, d.trim = rgb(0xc8203a), d.wings = Wings::Bat, d.wingCol = rgb(0x2a1428);
            d.weapon = Weapon::Claws, d.fx = rgb(0xff4060), d.ears = Ears::Pointy, d.bodyW = 5.6f;
            break;
        // Shares its body with default, so a creature that is listed in humanoidBeast but has no
        // case here would be drawn as a demon.
        case Beast::Demon:
        default:
            d.skin = rgb(0xb02838), d.cloth = rgb(0x221820), d.horns = Horns::Big, d.hornCol = rgb(0x1a1018);
            d.wings = Wings::Bat, d.wingCol = rgb(0x4a0a18), d.tail = true, d.ears = Ears::Pointy, d.armor = true;
            d.shoulders = true, d.metal = rgb(0x4a4250), d.weapon = Weapon::GreatSword, d.weaponMetal = rgb(0xd04030);
            d.bodyW = 7.f, d.bodyH = 11.5f, d.eye = rgb(0xffe040), d.fx = rgb(0xff5020), d.aura = true;
            d.auraCol = rgb(0xff2a10);
            break;
    }
    // Creatures recognised mainly by their skin colour keep it. Other humanoids of the Devil race
    // are shifted 35 percent towards purple.
    bool keepSkin = l.beast == Beast::Imp || l.beast == Beast::Demon || l.beast == Beast::Mummy ||
                    l.beast == Beast::Zombie || l.beast == Beast::Vampire;
    if (l.race == Race::Devil && !keepSkin) d.skin = mix(d.skin, rgb(0x8a40c0), 0.35f);
    d.cloth2 = shade(d.cloth, 0.75f);
    // Crown, aura, cape and trim mark a humanoid boss. They are set after the creature switch so
    // that they also cover creatures that left them off.
    if (boss) {
        d.crown = true, d.aura = true, d.capeOn = true, d.trimOn = true;
        d.cape = l.beast == Beast::Demon ? rgb(0x6a0a18) : rgb(0x8a1a2a);
        // Keeps an aura colour the creature picked itself, such as the demon's red, and otherwise
        // falls back to orange.
        d.auraCol = d.aura && d.auraCol.a ? d.auraCol : rgb(0xff6040);
        if (l.beast == Beast::Vampire) d.cape = rgb(0x9a1030), d.auraCol = rgb(0xc01840);
    }
    return d;
}

// ---------------------------------------------------------------------------------------------------------
// Poses: where the weapon hand is and how the body moves for each frame.
struct Pose {
    // bob moves the body vertically, negative being up. legL and legR are upward lifts of the
    // feet, stride is the horizontal leg offset used in side view, and swing is the arm movement
    // of the walk.
    float bob = 0, legL = 0, legR = 0, stride = 0, swing = 0;
    // An angle of 0 points the weapon straight up, 90 points it level in the forward direction and
    // negative values tilt it back behind the unit. Rig::weapon turns this into a direction.
    float hx = 0, hy = 0, ang = 25;  // weapon hand (logical) and weapon angle, forward-relative degrees
    float ox = 0, oy = 0;            // off hand
    // lean shifts the upper body forward, pull is how far the bow string is drawn from 0 to about
    // 1, and glow scales weapon light.
    float lean = 0, pull = 0, glow = 0;
    bool blink = false;
};

// Gives the screen direction of the weapon side: right from the front, left from the back. Side
// views also give -1 because they face left.
float fwdSign(Dir d) { return d == Dir::Front ? 1.f : -1.f; }

// Starts from resting hand positions, adjusts them for the weapon and then applies the behaviour.
// Idle and Walk return early; what remains is treated as an attack or a skill. f is the frame
// index and n the number of frames, which only the walk cycle uses.
Pose makePose(const Doll& dl, Dir dir, Beh beh, int f, int n) {
    Pose p;
    float fs = fwdSign(dir);
    bool side = dir == Dir::Side;
    // From the front the weapon hand is on the right at 7.8 and the off hand on the left; the back
    // view mirrors both through fs. In side view the weapon hand is in front of the body at -4.5
    // and the off hand behind it at 3.
    float baseHX = side ? -4.5f : 7.8f * fs, baseHY = -9.f;
    float offHX = side ? 3.f : -7.6f * fs, offHY = -9.f;
    p.hx = baseHX, p.hy = baseHY, p.ox = offHX, p.oy = offHY;
    Weapon w = dl.weapon;
    // All three assignments depend on the if through the commas. The bow is held upright and
    // further out than other weapons.
    if (w == Weapon::Bow) p.ang = 0, p.hx = side ? -6.f : 8.5f * fs, p.hy = -11.f;
    if (w == Weapon::Staff || w == Weapon::HolyStaff || w == Weapon::Trident) p.ang = 8;
    if (w == Weapon::Fists || w == Weapon::Claws) p.hx = side ? -5.5f : 7.f * fs, p.hy = -10.5f;
    if (dl.zombie && (beh == Beh::Idle || beh == Beh::Walk)) {
        // Zombies shamble with both arms reaching forward.
        p.hx = side ? -8.5f : 5.f * fs, p.hy = -12.5f, p.ox = side ? -6.5f : -5.f * fs, p.oy = -12.f;
    }
    // Phase of the walk, from 0 up to but not including 1, so the last frame leads back into the
    // first.
    float t = n > 1 ? float(f) / float(n) : 0;
    if (beh == Beh::Idle) {
        // Breathing: frames 1 and 2 sink by half a unit and the hands follow so they do not slide
        // on the body. Frame 3 closes the eyes.
        p.bob = (f == 1 || f == 2) ? 0.5f : 0.f;
        p.hy += p.bob;
        p.oy += p.bob;
        p.blink = f == 3;
        return p;
    }
    if (beh == Beh::Walk) {
        // With four frames s runs 0, 1, 0, -1. Frame 1 lifts one leg, frame 3 the other, and on
        // both the body rises by one unit through bob.
        float s = std::sin(t * 2 * PI);
        p.bob = (f % 2 == 1) ? -1.f : 0.f;
        if (side) {
            p.stride = s * 2.6f;
            p.legL = std::max(0.f, s) * 1.2f, p.legR = std::max(0.f, -s) * 1.2f;
        } else {
            p.legL = std::max(0.f, s) * 2.f, p.legR = std::max(0.f, -s) * 2.f;
        }
        p.swing = s * 1.6f;
        // The hands move in opposite directions, as arms do when walking. Both include bob so they
        // stay attached to the torso.
        p.hy += p.bob - p.swing * 0.3f;
        p.oy += p.bob + p.swing * 0.3f;
        if (side) p.hx -= p.swing * 0.5f, p.ox += p.swing * 0.6f;
        return p;
    }
    // Attack / Skill: six frames, the hit lands on frame index 3.
    bool skill = beh == Beh::Skill;
    // Weapon angles for a swing: frames 0 to 2 wind up to -105 degrees, frame 3 jumps to 100,
    // which is the hit, and the last two follow through. A skill widens this by 1.15, giving about
    // -121 to 115.
    static const float swordA[6] = {10, -50, -105, 100, 120, 55};
    static const float swordY[6] = {-9, -13, -16.5f, -8.5f, -8, -9};
    static const float swordX[6] = {7.5f, 5.5f, 4.f, 9.f, 9.f, 8.f};
    float k = fs;
    // Converts a hand position written for the front view. For 9, the back view gives -9 and the
    // side view gives -(9 - 3.5) = -5.5, which is in front of a unit facing left.
    auto hxOf = [&](float frontX) { return side ? -(frontX - 3.5f) : frontX * k; };
    switch (w) {
        case Weapon::Sword:
        case Weapon::Hammer:
        case Weapon::Club:
        case Weapon::Axe:
        case Weapon::GreatSword:
            p.ang = swordA[f % 6] * (skill ? 1.15f : 1.f);
            // A skill raises the hand one unit higher during the three wind-up frames, to set it
            // apart from a normal attack.
            p.hy = swordY[f % 6] - (skill && f < 3 ? 1.f : 0);
            p.hx = hxOf(swordX[f % 6]);
            p.lean = f == 3 || f == 4 ? 1.f : 0;
            p.bob = f == 3 ? 0.5f : 0;
            break;
        case Weapon::Fists:
        case Weapon::Claws: {
            // The hand pulls in to 4 on frame 2 and shoots out to 12 on frame 3.
            static const float px[6] = {6.5f, 5.f, 4.f, 12.f, 10.5f, 7.f};
            p.hx = hxOf(px[f % 6]);
            p.hy = f == 3 ? -11.5f : -10.5f;
            p.ox = side ? 2.f : -6.f * k, p.oy = -12.f;
            p.lean = f == 3 ? 1.5f : 0;
            // In a skill the off hand follows with a second blow on frame 4, one frame after the
            // first.
            if (skill && f == 4) p.ox = hxOf(12.f), p.oy = -12.f;
            break;
        }
        case Weapon::Bow: {
            // The string is drawn over frames 0 to 2 and let go on frame 3, where pull drops to 0.
            // Rig::weapon shows the arrow only while pull is above 0.3, so frames 1 and 2 have
            // one.
            static const float pl[6] = {0.1f, 0.45f, 0.85f, 0.f, 0.f, 0.f};
            p.pull = pl[f % 6];
            p.lean = f == 3 ? -0.6f : 0;
            break;
        }
        case Weapon::Staff:
        case Weapon::HolyStaff:
        case Weapon::Trident: {
            // The staff tilts back to -8 degrees while the hand rises, then tips forward to 35 on
            // the hit frame.
            static const float a[6] = {10, 0, -8, 35, 28, 15};
            static const float y[6] = {-9, -12, -15, -10, -9.5f, -9};
            p.ang = a[f % 6];
            p.hy = y[f % 6];
            p.glow = (f >= 1 && f <= 4) ? (f == 3 ? 1.f : 0.6f) : 0;
            p.lean = f == 3 ? 0.8f : 0;
            // Both changes belong to the if. A holy staff stays nearly upright, tilting only on
            // the hit frame, and is held one unit higher.
            if (w == Weapon::HolyStaff) p.ang = f == 3 ? 15 : 0, p.hy -= 1;
            break;
        }
        case Weapon::Daggers: {
            // The two hands stab in turn: the weapon hand reaches out on frames 1 and 3, the off
            // hand on frames 2 and 4. The angle of 80 degrees goes with the weapon hand's stabs.
            static const float px[6] = {7, 9.5f, 6.5f, 10.5f, 8, 7};
            static const float ox[6] = {-7, -7, -9.5f, -7, -9, -7};
            p.hx = hxOf(px[f % 6]);
            p.ox = side ? 3.f - (ox[f % 6] + 7) : ox[f % 6] * k;
            p.ang = (f == 1 || f == 3) ? 80 : 30;
            p.lean = (f == 1 || f == 3) ? 1.f : 0;
            break;
        }
        default: break;
    }
    // Skill light builds up as 0.35, 0.7 and 1.05, is 1 on the hit and 0.4 afterwards. Taking the
    // maximum keeps a stronger glow a staff already has. Values slightly above 1 are fine because
    // withA clamps the alpha.
    if (skill) p.glow = std::max(p.glow, f < 3 ? 0.35f * (f + 1) : (f == 3 ? 1.f : 0.4f));
    p.hy += p.bob;
    return p;
}

// ---------------------------------------------------------------------------------------------------------
// The humanoid rig
struct Rig {
    // Rig keeps references to the painter and the doll, so both must outlive it. The pose is its
    // own copy, because draw() changes it for a moment to paint the second dagger.
    Painter& P;
    const Doll& D;
    Dir dir;
    Pose pose;
    int frame;
    // Same convention as makePose, so limbs and weapon agree on which way is forward.
    float fs() const { return fwdSign(dir); }
    bool side() const { return dir == Dir::Side; }
    bool back() const { return dir == Dir::Back; }

    // Painted first and half transparent, so that everything else lies over it. It widens with the
    // body.
    void shadow() { P.ellipse(0, -0.2f, D.bodyW + 2.5f, 2.2f, flat(rgb(0x000000, 70))); }

    void aura() {
        if (!D.aura) return;
        // Varies between 0.5 and 1 with the frame, so the radius stays between 10.5 and 19 units.
        float pulse = 0.75f + 0.25f * std::sin(frame * 1.7f);
        P.glow(0, -16, 17.f * pulse + 2, withA(D.auraCol, 90));
    }

    // Called once before and once after the body, and exactly one of the two calls paints. Front
    // and side views use the early call; the back view uses the late one.
    void wings(bool front) {
        if (D.wings == Wings::None) return;
        // Wings sit behind the body except from the back, where they are the nearest thing.
        if (front != back()) return;
        float flap = std::sin(frame * 1.4f) * 1.5f;
        float by = -15.f + pose.bob;
        Mat m = mat(D.wingCol);
        // sx is the side the wing points to, 1 for right and -1 for left. Multiplying the offsets
        // by it mirrors one list of points. In side view only the right-hand wing is drawn, which
        // trails behind a unit facing left.
        auto wing = [&](float sx) {
            float bx = side() ? 2.f : 3.f * sx;
            if (D.wings == Wings::Feather) {
                P.poly({{bx, by}, {bx + sx * 12, by - 8 - flap}, {bx + sx * 13, by - 3 - flap}, {bx + sx * 11, by + 1},
                        {bx + sx * 9, by + 5}, {bx + sx * 5, by + 6}},
                       m);
                // A block is placed by its left edge, so the left wing needs an extra shift by the
                // block's width of 2 to mirror the right one.
                P.block(bx + sx * 6 - (sx < 0 ? 2 : 0), by - 1 - flap * 0.5f, 2, 1, shade(D.wingCol, 0.85f));
            } else {
                P.poly({{bx, by}, {bx + sx * 7, by - 9 - flap}, {bx + sx * 14, by - 6 - flap}, {bx + sx * 12, by + 2},
                        {bx + sx * 9, by - 1}, {bx + sx * 7, by + 4}, {bx + sx * 4, by + 1}},
                       m);
            }
        };
        if (side()) {
            wing(1);
        } else {
            wing(-1);
            wing(1);
        }
    }

    void tail() {
        // From the front the body would hide the tail, so it is skipped.
        if (!D.tail || dir == Dir::Front) return;
        float w = std::sin(frame * 1.3f) * 1.2f;
        Col c = D.horns == Horns::Curved ? mix(D.skin, D.hornCol, 0.2f) : D.skin;
        // Curved horns are set only for the Dragon race, so they serve here as the sign for a
        // scaly green tail instead of a skin-coloured one.
        if (D.horns == Horns::Curved) c = rgb(0x3aa06a);
        float x0 = side() ? 3.f : 0.f;
        P.capsule(x0, -6, x0 + (side() ? 6.f : 3.f), -3 + w, 1.2f, mat(c));
        P.poly({{x0 + (side() ? 5.f : 2.f), -4 + w}, {x0 + (side() ? 9.f : 6.f), -5 + w},
                {x0 + (side() ? 7.f : 4.f), -1 + w}},
               mat(D.horns == Horns::Curved ? c : shade(D.wingCol.a ? D.wingCol : D.skin, 0.9f)));
    }

    // Also called twice. From the back the cape hangs over the torso and is painted by the late
    // call; otherwise it lies behind the body and is painted by the early one. The hem stays at
    // -1.5 while the shoulders follow bob.
    void cape(bool over) {
        if (!D.capeOn) return;
        float by = -15.5f + pose.bob;
        Mat m = mat(D.cape);
        float fl = std::sin(frame * 1.2f) * 0.8f;
        if (back() && over) {
            P.poly({{-D.bodyW - 0.5f, by}, {D.bodyW + 0.5f, by}, {D.bodyW + 2.5f + fl, -1.5f}, {-D.bodyW - 2.5f + fl, -1.5f}}, m);
            if (D.trimOn) P.block(-D.bodyW - 2, -2.5f, D.bodyW * 2 + 4, 1, D.trim);
        } else if (!back() && !over) {
            if (side())
                P.poly({{-1, by}, {4.5f, by}, {8.f + fl * 2, -1.5f}, {1.f, -1.5f}}, m);
            else
                P.poly({{-D.bodyW - 0.5f, by}, {D.bodyW + 0.5f, by}, {D.bodyW + 2.5f, -1.5f}, {-D.bodyW - 2.5f, -1.5f}}, m);
        }
    }

    void legs() {
        Mat skinM = mat(D.skin), clothM = mat(D.robe ? D.cloth2 : shade(D.cloth, 0.8f)), bootM = mat(D.boots);
        // A robe reaches almost to the ground, so only the tips of the shoes are drawn, and the
        // torso painted afterwards covers their upper edge.
        if (D.robe) {
            float s = pose.stride;
            P.ellipse(-2.6f + (side() ? s * 0.4f : 0), -0.9f - pose.legL, 2.1f, 1.3f, bootM);
            P.ellipse(2.6f - (side() ? s * 0.4f : 0), -0.9f - pose.legR, 2.1f, 1.3f, bootM);
            return;
        }
        (void)skinM;
        // Draws one trouser leg with its boot, centred on x. lift raises both parts together. far
        // darkens them so that the two legs can be told apart in side view.
        auto leg = [&](float x, float lift, bool far) {
            Mat cm = clothM, bm = bootM;
            if (far) cm = mat(shade(clothM.base, 0.8f)), bm = mat(shade(D.boots, 0.8f));
            P.rrect(x - 1.8f, -6.5f - lift, x + 1.8f, -1.f - lift, 1.f, cm);
            P.rrect(x - 2.f, -3.f - lift, x + 2.f + (side() ? -0.8f : 0), 0.2f - lift, 1.f, bm);
        };
        if (side()) {
            // The far leg comes first so the near one overlaps it. The stride has opposite signs,
            // which makes the legs cross during the walk.
            leg(1.2f - pose.stride, pose.legR, true);
            leg(-1.2f + pose.stride, pose.legL, false);
        } else {
            leg(-2.8f, pose.legL, false);
            leg(2.8f, pose.legR, false);
        }
        if (D.wraps) {
            Col band = shade(D.cloth, 0.62f);
            // Bandage bands use the same x and lift as the legs above and must move with them. In
            // side view only the near leg gets bands.
            auto wrap = [&](float x, float lift) {
                P.block(x - 1.5f, -5.5f - lift, 3, 0.8f, band);
                P.block(x - 1.5f, -3.2f - lift, 3, 0.8f, band);
            };
            if (side()) wrap(-1.2f + pose.stride, pose.legL);
            else wrap(-2.8f, pose.legL), wrap(2.8f, pose.legR);
        }
    }

    void torso() {
        // A body seen from the side is narrower, at 78 percent of the half width.
        float by = pose.bob, lw = side() ? D.bodyW * 0.78f : D.bodyW;
        // Forward is left in side view, hence the minus sign. From the front and back the lean is
        // shown at half strength towards the weapon side.
        float lx = side() ? -pose.lean : pose.lean * fs() * 0.5f;
        // Height of the shoulders. With the default bodyH of 10.5 it is -16 plus bob. quiver() and
        // draw() repeat the formula, so a change here has to be made there too.
        float top = -5.5f - D.bodyH + by;
        Mat cm = mat(D.cloth);
        // The robe is a trapezoid whose top moves with bob and lean while its hem stays put at -1
        // and flares by 1.8 on both sides. Other clothes are a rounded box that ends at the hips.
        if (D.robe)
            P.poly({{-lw + 0.5f + lx, top}, {lw - 0.5f + lx, top}, {lw + 1.8f, -1.f}, {-lw - 1.8f, -1.f}}, cm);
        else
            P.rrect(-lw + lx, top, lw + lx, -5.f + by, 3.f, cm);
        float cx = lx;
        if (D.robe) {
            if (D.trimOn) {
                P.block(-lw - 1.5f, -2.5f, lw * 2 + 3, 1, D.trim);
                if (!back()) P.block(cx - 0.5f, top + 2, 1, -top - 4, D.trim);
            }
            P.block(-lw + 0.5f + cx, top + 5.5f, lw * 2 - 1, 1.2f, D.job == Job::Healer ? D.trim : rgb(0xd8b040));
        } else {
            // Belt first, then the buckle over it. The buckle is left out from the side and back,
            // where it would not be seen.
            P.block(-lw + cx + 0.5f, -7.8f + by, lw * 2 - 1, 1.4f, D.belt);
            if (!back() && !side()) P.block(cx - 0.8f, -7.9f + by, 1.6f, 1.6f, D.trimOn ? rgb(0xffe070) : rgb(0xc8b070));
        }
        if (D.armor && !back()) {
            if (side())
                P.ellipse(cx - 1.f, top + 4.f, lw * 0.75f, 3.2f, mat(D.metal));
            else
                P.ellipse(cx, top + 4.2f, lw * 0.72f, 3.4f, mat(D.metal));
            // The cleric's cloth panel and red cross go over the breastplate, so they have to be
            // painted after it.
            if (D.job == Job::BattleCleric) {
                P.rrect(cx - 2.6f, top + 1.f, cx + 2.6f, -4.5f + by, 0.8f, mat(D.cloth));
                P.block(cx - 0.5f, top + 2.f, 1, 5, rgb(0xd83030));
                P.block(cx - 2.f, top + 3.5f, 4, 1, rgb(0xd83030));
            }
        }
        if (D.ribs && !back())
            for (int i = 0; i < 3; ++i) P.block(cx - lw + 1.5f, top + 2.f + i * 2.f, lw * 2 - 3, 0.8f, shade(D.cloth, 0.55f));
        // Job details on the chest. They come after belt and armour so that they stay visible.
        // From the back only the archer's quiver and the thief's scarf are drawn.
        if (!back()) {
            if (D.job == Job::Fighter) P.poly({{cx - 2, top}, {cx + 2, top}, {cx, top + 4}}, flat(D.skin));
            if (D.job == Job::Archer) P.capsule(cx - lw + 1, top + 1, cx + lw - 1.5f, -7.f + by, 0.7f, flat(rgb(0x7a4a24)));
            if (D.job == Job::Healer) {
                P.block(cx - 0.5f, top + 1.5f, 1, 4, rgb(0x4aa0ff));
                P.block(cx - 2.f, top + 3.f, 4, 1, rgb(0x4aa0ff));
            }
            if (D.job == Job::Thief) P.rrect(cx - lw + 0.5f, top - 0.8f, cx + lw - 0.5f, top + 2.f, 1.f, mat(rgb(0xc8303a)));
        } else {
            if (D.job == Job::Archer) P.capsule(-3.f, top - 1, -5.f, top + 8, 1.8f, mat(rgb(0x8a5a2b)));
            if (D.job == Job::Thief) P.rrect(cx - lw + 0.5f, top - 0.8f, cx + lw - 0.5f, top + 2.f, 1.f, mat(rgb(0xc8303a)));
        }
        // Shoulder plates overlap the upper edge of the torso. In side view one plate is enough;
        // otherwise there is one at each edge.
        if (D.shoulders) {
            if (side())
                P.ellipse(cx - 0.5f, top + 1.2f, 2.8f, 2.2f, mat(D.metal));
            else {
                P.ellipse(cx - lw + 0.2f, top + 1.2f, 2.8f, 2.2f, mat(D.metal));
                P.ellipse(cx + lw - 0.2f, top + 1.2f, 2.8f, 2.2f, mat(D.metal));
            }
        }
        if (D.trimOn && !D.robe && !back()) P.block(cx - lw + 1, -5.8f + by, lw * 2 - 2, 0.8f, D.trim);
        if (D.wraps) {
            // Slanted bandage seams and a loose end hanging from the waist.
            Col band = shade(D.cloth, 0.6f);
            // Four rows, 2.4 units apart. The right half of a row sits 0.8 lower than the left,
            // and that step makes the bandage look slanted.
            for (int i = 0; i < 4; ++i) {
                float yy = top + 1.8f + i * 2.4f;
                P.block(cx - lw + 1, yy, lw - 0.5f, 0.8f, band);
                P.block(cx - 0.5f, yy + 0.8f, lw - 0.5f, 0.8f, band);
            }
            float sway = std::sin(frame * 1.4f) * 0.8f;
            float ex = side() ? cx + lw - 1.f : cx + (back() ? -2.5f : 2.5f);
            P.capsule(ex, -7.f + by, ex + 1.2f + sway, -2.5f + by, 0.7f, flat(D.cloth, true));
        }
        if (D.zombie) {
            // Torn hem, a patch and a bit of exposed rib.
            for (int i = 0; i < 3; ++i) {
                // Spreads three tears evenly over the width. With a half width of 6 they are at
                // -4.8, 0 and 4.8 from the centre.
                float x = cx - lw + 1.2f + i * (lw * 2 - 2.4f) / 2.f;
                P.poly({{x - 1.f, -5.2f + by}, {x + 1.f, -5.2f + by}, {x, -6.8f + by}}, flat(shade(D.cloth, 0.8f)));
            }
            if (!back()) {
                P.block(cx + (side() ? -2.f : 1.f), top + 2.f, 2.5f, 2.5f, rgb(0xa8885a));
                P.block(cx + (side() ? -1.5f : 1.5f), top + 2.6f, 1.5f, 0.6f, rgb(0x5a4030));
                P.block(cx - (side() ? 0.f : 3.5f), top + 5.f, 2.f, 0.7f, shade(D.skin, 0.7f));
            }
        }
    }

    // Back quiver for archers (seen from the front and side).
    void quiver() {
        // The back view is left out because torso() paints its own quiver over the clothes there.
        // Here the quiver is painted before legs and torso, so only the part above the shoulder or
        // behind the back shows.
        if (D.job != Job::Archer || back()) return;
        float top = -5.5f - D.bodyH + pose.bob;
        if (side())
            P.capsule(3.5f, top - 1, 4.5f, top + 8, 1.7f, mat(rgb(0x8a5a2b)));
        else
            P.capsule(-5.f * fs(), top - 2, -6.5f * fs(), top + 5, 1.6f, mat(rgb(0x8a5a2b)));
        // The two coloured blocks are arrow feathers, placed just above the quiver's upper end.
        float qx = side() ? 3.8f : -5.2f * fs();
        P.block(qx - 1, top - 4, 1, 2, rgb(0xf0f0f0));
        P.block(qx + 0.5f, top - 4.5f, 1, 2, rgb(0xe04040));
    }

    // Draws a sleeve from the shoulder (sx, sy) to the hand (hx, hy) and then the hand over its
    // end. far uses darker tones for the arm on the other side of the body.
    void arm(float sx, float sy, float hx, float hy, bool far) {
        Col c = far ? shade(D.cloth, 0.78f) : D.cloth;
        P.capsule(sx, sy, hx, hy, 1.7f, mat(c));
        P.ellipse(hx, hy, 1.55f, 1.55f, mat(far ? shade(D.skin, 0.85f) : D.skin));
    }

    void shieldAt(float x, float y) {
        if (!D.shield) return;
        Col c = D.tier >= 3 ? rgb(0x2f5fc0) : rgb(0x9a6a3a);
        // Seen from the side the shield is just a narrow upright slab, without its cross or gem.
        if (side()) {
            P.rrect(x - 1.6f, y - 5.f, x + 0.8f, y + 3.f, 1.f, mat(c));
            return;
        }
        P.poly({{x - 4, y - 4}, {x + 4, y - 4}, {x + 4, y + 1}, {x, y + 5}, {x - 4, y + 1}}, mat(c));
        P.block(x - 0.5f, y - 3, 1, 6, D.metal);
        P.block(x - 3, y - 1.5f, 6, 1, D.metal);
        if (D.tier >= 3) P.block(x - 0.7f, y - 2.2f, 1.4f, 1.4f, D.gem);
    }

    // Paints the main weapon in the hand given by pose.hx and pose.hy, along the angle pose.ang.
    // With behindBody true it paints nothing, which draw() uses to leave out the second dagger
    // from the back.
    void weapon(bool behindBody) {
        float k = fs();
        float a = rad(pose.ang);
        // (dx, dy) is the unit vector along the weapon and (px, py) the one across it. At angle 0
        // they are (0, -1) and (1, 0), so the weapon points up. All weapon shapes are built from
        // these two, so they turn with the hand.
        float dx = k * std::sin(a), dy = -std::cos(a);
        float px = -dy, py = dx;
        float hx = pose.hx, hy = pose.hy;
        if (behindBody) return;
        Mat wood = mat(rgb(0x8a5a2b)), blade = mat(D.weaponMetal), gold = mat(rgb(0xf2c94c));
        // Draws a shaft between two distances from the hand. Negative distances lie on the other
        // side of the grip, as for a pommel or the lower end of a staff.
        auto seg = [&](float a0, float a1, float r, const Mat& m) {
            P.capsule(hx + dx * a0, hy + dy * a0, hx + dx * a1, hy + dy * a1, r, m);
        };
        // Draws a crosspiece at distance at, reaching half to both sides.
        auto bar = [&](float at, float half, float r, const Mat& m) {
            float cx = hx + dx * at, cy = hy + dy * at;
            P.capsule(cx - px * half, cy - py * half, cx + px * half, cy + py * half, r, m);
        };
        // Draws a rectangle that begins at distance at and extends len further along the weapon,
        // with a width of twice half.
        auto quad = [&](float at, float len, float half, const Mat& m) {
            float cx = hx + dx * at, cy = hy + dy * at;
            P.poly({{cx - px * half, cy - py * half},
                    {cx + px * half, cy + py * half},
                    {cx + px * half + dx * len, cy + py * half + dy * len},
                    {cx - px * half + dx * len, cy - py * half + dy * len}},
                   m);
        };
        float glowK = pose.glow;
        switch (D.weapon) {
            case Weapon::Sword:
            case Weapon::GreatSword: {
                bool big = D.weapon == Weapon::GreatSword;
                // Tier makes an ordinary sword longer: 12.5 at tier 0 and 14.5 at tier 5. A great
                // sword is always 16.
                float len = big ? 16.f : 12.5f + D.tier * 0.4f;
                seg(-1.5f, 1.5f, 0.8f, wood);
                P.poly({{hx + dx * 2 - px * (big ? 1.9f : 1.3f), hy + dy * 2 - py * (big ? 1.9f : 1.3f)},
                        {hx + dx * 2 + px * (big ? 1.9f : 1.3f), hy + dy * 2 + py * (big ? 1.9f : 1.3f)},
                        {hx + dx * (len - 1.5f) + px * 1.1f, hy + dy * (len - 1.5f) + py * 1.1f},
                        {hx + dx * len, hy + dy * len},
                        {hx + dx * (len - 1.5f) - px * 1.1f, hy + dy * (len - 1.5f) - py * 1.1f}},
                       blade);
                // Painted after the blade so the guard covers its lower edge.
                bar(1.7f, big ? 3.6f : 2.9f, 0.85f, D.tier >= 2 ? gold : wood);
                if (D.tier >= 3) P.block(hx + dx * 1.7f - 0.5f, hy + dy * 1.7f - 0.5f, 1, 1, D.gem);
                // From tier 4 the sword glows in every pose; below that it glows only while
                // pose.glow is above 0. The alpha runs from 70 at rest to 160 at full glow.
                if (D.tier >= 4 || glowK > 0) P.glow(hx + dx * len * 0.6f, hy + dy * len * 0.6f, 6.f, withA(D.fx, int(70 + 90 * glowK)));
                break;
            }
            case Weapon::Club:
                seg(-1.f, 4.f, 0.9f, wood);
                P.capsule(hx + dx * 4, hy + dy * 4, hx + dx * 9, hy + dy * 9, 2.f, mat(rgb(0x9a6a3a)));
                break;
            case Weapon::Axe:
                seg(-1.5f, 11.f, 0.85f, wood);
                // The points with a px and py part lie on one side of the shaft only, which gives
                // an axe with a single blade.
                P.poly({{hx + dx * 7.5f, hy + dy * 7.5f},
                        {hx + dx * 6 + px * 5, hy + dy * 6 + py * 5},
                        {hx + dx * 12 + px * 5, hy + dy * 12 + py * 5},
                        {hx + dx * 10.5f, hy + dy * 10.5f}},
                       mat(D.weaponMetal));
                break;
            case Weapon::Hammer: {
                seg(-2.f, 9.f, 0.85f, wood);
                // The head covers distances 8 to 12.5. Its centre is at 10.25, where the gold band
                // goes from tier 3.
                quad(8.f, 4.5f, 3.6f, mat(D.metal));
                if (D.tier >= 3) bar(10.25f, 3.7f, 0.6f, gold);
                if (glowK > 0) P.glow(hx + dx * 10, hy + dy * 10, 6, withA(D.fx, int(120 * glowK)));
                break;
            }
            case Weapon::Staff:
            case Weapon::Trident: {
                bool tri = D.weapon == Weapon::Trident;
                seg(-6.f, 11.f, 0.85f, tri ? mat(rgb(0x3a3038)) : wood);
                if (tri) {
                    bar(11.f, 2.6f, 0.7f, mat(D.weaponMetal));
                    // Three prongs, one in the middle and one at each end of the crossbar, all
                    // parallel to the shaft.
                    for (float o : {-2.6f, 0.f, 2.6f}) {
                        float bx = hx + dx * 11 + px * o, by2 = hy + dy * 11 + py * o;
                        P.capsule(bx, by2, bx + dx * 3.5f, by2 + dy * 3.5f, 0.6f, mat(D.weaponMetal));
                    }
                    // Leaves the case here because the orb and its holder below belong to the
                    // staff only.
                    break;
                }
                // From tier 3 a crossbar with two inward-leaning prongs holds the orb. It is drawn
                // before the orb so that the orb sits in front of it.
                if (D.tier >= 3) {
                    bar(10.5f, 2.6f, 0.6f, gold);
                    P.capsule(hx + dx * 10.5f + px * 2.6f, hy + dy * 10.5f + py * 2.6f, hx + dx * 13.f + px * 1.6f,
                              hy + dy * 13.f + py * 1.6f, 0.6f, gold);
                    P.capsule(hx + dx * 10.5f - px * 2.6f, hy + dy * 10.5f - py * 2.6f, hx + dx * 13.f - px * 1.6f,
                              hy + dy * 13.f - py * 1.6f, 0.6f, gold);
                }
                float ox = hx + dx * 12.8f, oy = hy + dy * 12.8f;
                // Glow first, then the orb, then a white highlight. During a cast the radius grows
                // from 4.5 to 8.5 and the alpha from 90 to 230 at a glow of 1.
                P.glow(ox, oy, 4.5f + glowK * 4, withA(D.gem, int(90 + 140 * glowK)));
                P.ellipse(ox, oy, 2.3f, 2.3f, mat(D.gem));
                P.block(ox - 1.f, oy - 1.2f, 1, 1, rgb(0xffffff));
                break;
            }
            case Weapon::HolyStaff: {
                seg(-6.f, 10.5f, 0.8f, mat(rgb(0xf0e6d0)));
                float ox = hx + dx * 13.f, oy = hy + dy * 13.f;
                P.glow(ox, oy, 5.f + glowK * 4, withA(rgb(0xfff4a0), int(90 + 140 * glowK)));
                // An arc from -180 to 180 degrees is a closed ring. The small cross is painted in
                // its centre afterwards.
                P.arc(ox, oy, 1.6f, 3.f, -180, 180, mat(rgb(0xf2c94c)));
                P.block(ox - 0.5f, oy - 1.5f, 1, 3, D.tier >= 3 ? rgb(0x7dff9a) : rgb(0xffffff));
                P.block(ox - 1.5f, oy - 0.5f, 3, 1, D.tier >= 3 ? rgb(0x7dff9a) : rgb(0xffffff));
                break;
            }
            case Weapon::Bow: {
                // The bow is vertical at the hand; its belly points forward.
                float bx = hx;
                float r = 7.2f;
                // The circle's centre lies 4.6 units behind the hand. With a radius of 7.2 the bow
                // therefore reaches 2.6 units in front of the hand.
                float ccx = bx - (side() ? -1.f : k) * 4.6f, ccy = hy;
                // Painter angles start at the top and run clockwise, so 90 is right and -90 is
                // left. The bow then covers 58 degrees to either side of the forward direction.
                float mid = side() ? -90.f : 90.f * k;
                Mat bowM = mat(D.tier >= 3 ? rgb(0xc89a40) : rgb(0x9a6232));
                P.arc(ccx, ccy, r - 1.3f, r, mid - 58, mid + 58, bowM);
                float ea = rad(mid - 58), eb = rad(mid + 58);
                // The two bow tips, from the same centre, radius and angles as the arc. The string
                // has to start and end exactly there.
                float x1 = ccx + r * std::sin(ea), y1 = ccy - r * std::cos(ea);
                float x2 = ccx + r * std::sin(eb), y2 = ccy - r * std::cos(eb);
                // Middle of the string. At rest it is just in front of the circle's centre, and at
                // a pull of 0.85 it moves back by about 3 units, which bends the string into a V.
                float sx = ccx + (bx - ccx) * 0.1f - (side() ? -1.f : k) * pose.pull * 3.5f;
                float sy = (y1 + y2) / 2;
                Mat str = flat(rgb(0xf4f0e0));
                // The string is drawn as two straight parts that meet at the pulled point.
                P.capsule(std::min(x1, x2) == x1 ? x1 : x1, y1, sx, sy, 0.35f, str);
                P.capsule(x2, y2, sx, sy, 0.35f, str);
                if (pose.pull > 0.3f) P.capsule(sx, sy, bx + (side() ? -2.f : k * 2.f), sy, 0.45f, mat(rgb(0xe8e0c8)));
                pose.ox = sx, pose.oy = sy;
                if (D.tier >= 4) P.glow(bx, hy, 5, withA(D.fx, 80));
                break;
            }
            case Weapon::Daggers: {
                // The position is a parameter while the direction comes from the current pose. The
                // second dagger is made by draw(), which changes the pose and calls weapon()
                // again.
                auto dagger = [&](float x, float y) {
                    P.capsule(x, y, x + dx * 6.f, y + dy * 6.f, 0.75f, blade);
                    P.capsule(x + dx * 0.8f - px * 1.5f, y + dy * 0.8f - py * 1.5f, x + dx * 0.8f + px * 1.5f,
                              y + dy * 0.8f + py * 1.5f, 0.55f, D.tier >= 3 ? gold : wood);
                };
                dagger(hx, hy);
                break;
            }
            case Weapon::Fists:
            case Weapon::Claws:
            case Weapon::None: break;
        }
    }

    // Paints the head from back to front: hood or long hair, ears, collar, skull, face, bandages,
    // hair, headgear, then crown and halo. Moving one of these steps changes what covers what.
    void head() {
        float by = pose.bob, lean = side() ? -pose.lean * 0.6f : pose.lean * fs() * 0.4f;
        // Head centre. The default doll gives -18 - 5.76 = -23.76. A goblin with a body of 8.5 and
        // a head of 7.5 gives -21.6, since the head drops by 0.9 for a unit of missing body
        // height.
        float cx = lean + (side() ? 0.3f : 0), cy = -18.f - D.headR * 0.72f + by - (D.bodyH - 10.5f) * 0.9f;
        float rx = D.headR * (side() ? 0.95f : 1.f), ry = D.headR * 0.92f;
        Mat skin = mat(D.skin);
        // Back hair and hoods sit behind the face.
        if (D.gear == Gear::Hood || D.gear == Gear::HealerHood) {
            Col hc = D.gear == Gear::Hood ? shade(D.cloth, 0.9f) : rgb(0xfafaff);
            if (D.gear == Gear::HealerHood && D.job != Job::Healer) hc = D.cloth;
            P.ellipse(cx + (side() ? 0.8f : 0), cy + 0.3f, rx + 1.4f, ry + 1.3f, mat(hc));
        } else if (D.hasHair && D.longHair && !back()) {
            P.rrect(cx - rx - 0.6f + (side() ? 2.f : 0), cy - 2, cx + rx + 0.6f, cy + ry + 2.5f, 3.f, mat(shade(D.hair, 0.85f)));
        }
        // Ears (pointy ones stick out).
        if (D.ears != Ears::Round && !back()) {
            float L = D.ears == Ears::Long ? 6.f : 3.2f;
            // s mirrors the ear. It starts inside the skull, which is painted later and hides the
            // base, and its tip reaches L units past the edge of the head.
            auto ear = [&](float s) {
                P.poly({{cx + s * (rx - 1.5f), cy - 1.5f}, {cx + s * (rx + L), cy - 3.5f - L * 0.3f}, {cx + s * (rx - 0.5f), cy + 2}},
                       mat(D.skin));
            };
            if (side()) ear(1);
            else ear(-1), ear(1);
        }
        // Horns behind the head top.
        horns(cx, cy, rx, ry, false);
        // Painted before the skull, so that the head covers the inner part and only the points
        // stand out around it. From the back the outer cloth is seen; otherwise the lining in the
        // cape's colour.
        if (D.collar) {
            // A tall pointed cape collar framing the head, red inside.
            Mat out = mat(D.cloth), in = mat(D.cape);
            float ny = cy + ry - 0.5f;
            if (back()) {
                P.poly({{cx - rx - 1.f, ny + 1}, {cx + rx + 1.f, ny + 1}, {cx + rx + 2.5f, cy - 2.f}, {cx - rx - 2.5f, cy - 2.f}}, out);
            } else if (side()) {
                P.poly({{cx + 1.f, ny + 1}, {cx + rx + 1.5f, ny + 1}, {cx + rx + 3.f, cy - 3.5f}, {cx + rx - 1.f, cy}}, in);
            } else {
                for (float sx : {-1.f, 1.f})
                    P.poly({{cx + sx * 2.f, ny + 1.5f}, {cx + sx * (rx + 1.f), ny + 1}, {cx + sx * (rx + 3.f), cy - 4.f},
                            {cx + sx * (rx - 1.f), cy - 0.5f}},
                           in);
            }
        }
        P.ellipse(cx, cy, rx, ry, skin);
        if (!back()) face(cx, cy, rx, ry);
        if (D.wraps) {
            // Bandage strips across the head, leaving an eye slit.
            Col band = shade(D.skin, 0.62f);
            float ey = cy + 0.6f;
            for (float yy : {cy - ry + 2.2f, cy - 3.2f, ey + 3.6f, ey + 5.8f}) {
                // The inside test cuts a strip to the shape of the head. Its limit of 0.9 instead
                // of 1 keeps the strips just inside the skull, so the outline remains visible.
                P.shape(cx - rx, yy, cx + rx, yy + 0.9f, [=](float x, float y) {
                    float ex = (x - cx) / rx, ey2 = (y - cy) / ry;
                    return ex * ex + ey2 * ey2 <= 0.9f;
                }, flat(band));
            }
            // A loose end that flutters with the frame, starting near the right edge of the head,
            // which is the rear in side view.
            float tail = std::sin(frame * 1.4f) * 0.8f;
            float tx = side() ? cx + rx - 1.f : cx + rx - 2.f;
            P.capsule(tx, cy - 3.f, tx + 3.f + tail, cy - 1.f + tail, 0.6f, flat(D.skin, true));
        }
        if (D.zombie && !back()) {
            // Stitched scar over the brow.
            float sx = side() ? cx - 1.f : cx + 1.5f, sy = cy - ry + 3.f;
            P.block(sx, sy + 1.f, 4, 0.7f, shade(D.skin, 0.5f));
            for (int i = 0; i < 3; ++i) P.block(sx + 0.5f + i * 1.3f, sy + 0.3f, 0.6f, 2.f, shade(D.skin, 0.5f));
        }
        // Hair goes over the face so that the fringe falls on the forehead, and headgear goes over
        // the hair.
        hair(cx, cy, rx, ry);
        gear(cx, cy, rx, ry);
        horns(cx, cy, rx, ry, true);
        // Tall hats need the crown 9 units higher so it sits on their tip. On a helmet the last
        // argument makes it one unit higher than on bare hair.
        if (D.crown) crown(cx, cy - ry - (D.gear == Gear::WizardHat ? 9.f : D.gear == Gear::Mitre ? 9.f : 0.f), D.gear == Gear::Helmet);
        if (D.halo) {
            // A plume or crown moves the halo up from 4 to 8.5 units above the head. Odd frames
            // raise it by half a unit, so it appears to float.
            float hy = cy - ry - ((D.plume || D.crown) ? 8.5f : 4.f) + (frame % 2 ? -0.5f : 0);
            P.shape(cx - 6, hy - 2, cx + 6, hy + 2,
                    [=](float x, float y) {
                        // A point belongs to the ring if it is inside the outer ellipse and
                        // outside the inner one. Both share a centre, and the flat proportions
                        // make it look tilted.
                        float ex = (x - cx) / 5.2f, ey = (y - hy) / 1.7f, ix = (x - cx) / 3.4f, iy = (y - hy) / 0.7f;
                        return ex * ex + ey * ey <= 1 && ix * ix + iy * iy > 1;
                    },
                    mat(rgb(0xffe066)));
            P.glow(cx, hy, 6, withA(rgb(0xfff2a0), 70));
        }
    }

    // Called for front and side views only. Draws the eyes first and then the mouth or other
    // marks, and the mask last because it covers the lower half.
    void face(float cx, float cy, float rx, float ry) {
        float ey = cy + 0.6f;
        // With hollow eyes the socket is dark, and the doll's own eye colour is used for the small
        // light inside it.
        Col eye = D.hollowEyes ? rgb(0x141018) : D.eye;
        auto one = [&](float x) {
            // Hollow sockets have no lids, so the blink frame leaves them unchanged.
            if (pose.blink && !D.hollowEyes) {
                P.block(x, ey + 1.f, 2, 1, outlineOf(D.skin));
                return;
            }
            if (D.hollowEyes) {
                P.block(x - 0.5f, ey - 0.5f, 3, 3, eye);
                P.block(x + 0.5f, ey + 0.5f, 1, 1, D.eye);
                return;
            }
            P.block(x, ey - 0.5f, 2, 3, eye);
            P.block(x, ey - 0.5f, 1, 1, rgb(0xffffff));
            if (!D.cute) P.block(x - 0.5f, ey - 1.6f, 3, 0.9f, outlineOf(D.skin));  // frown
        };
        // A face in profile shows one eye near the left edge, and returns before the mask and the
        // centred mouth shapes.
        if (side()) {
            one(cx - rx + 2.f);
            if (D.cute) P.block(cx - rx + 2.2f, ey + 3, 2, 1, withA(rgb(0xff6a8a), 150));
            if (D.tusks) P.block(cx - rx + 1.5f, ey + 4, 1, 2, rgb(0xfff8e0));
            if (D.fangs) P.block(cx - rx + 1.f, ey + 4, 2, 0.8f, rgb(0x6a1020)), P.block(cx - rx + 1.5f, ey + 4.8f, 1, 1.2f, rgb(0xffffff));
            return;
        }
        // Eye blocks are 2 wide and placed by their left edge, so -3.8 and 1.8 give equal
        // distances from the middle.
        one(cx - 3.8f);
        one(cx + 1.8f);
        // Only one mouth style is used in the front view, with cute first, then skull, then fangs.
        // Tusks go with the plain mouth in the last branch.
        if (D.cute) {
            P.block(cx - 6.f, ey + 3.f, 2, 1, withA(rgb(0xff6a8a), 150));
            P.block(cx + 4.f, ey + 3.f, 2, 1, withA(rgb(0xff6a8a), 150));
            P.block(cx - 0.5f, ey + 3.5f, 1, 1, outlineOf(D.skin));
        } else if (D.skull) {
            P.block(cx - 0.5f, ey + 2.5f, 1, 1, rgb(0x141018));
            for (int i = -2; i <= 2; ++i) P.block(cx + i * 1.2f - 0.4f, ey + 4.2f, 0.8f, 1.2f, rgb(0x3a3440));
        } else if (D.fangs) {
            P.block(cx - 2.f, ey + 4.f, 4, 1, rgb(0x6a1020));
            P.block(cx - 2.f, ey + 5.f, 1, 1.2f, rgb(0xffffff));
            P.block(cx + 1.f, ey + 5.f, 1, 1.2f, rgb(0xffffff));
        } else {
            P.block(cx - 2.f, ey + 4.f, 4, 1, outlineOf(D.skin));
            if (D.tusks) P.block(cx - 2.5f, ey + 2.5f, 1, 2, rgb(0xfff8e0)), P.block(cx + 1.5f, ey + 2.5f, 1, 2, rgb(0xfff8e0));
        }
        // Covers the part of the head ellipse below the eyes, so it hides whatever mouth was drawn
        // before.
        if (D.mask) P.shape(cx - rx, ey + 2.f, cx + rx, cy + ry, [=](float x, float y) {
            float ex = (x - cx) / rx, ey2 = (y - cy) / ry;
            return ex * ex + ey2 * ey2 <= 1 && y >= ey + 2.2f;
        }, mat(rgb(0x2a2e44)));
    }

    void hair(float cx, float cy, float rx, float ry) {
        if (!D.hasHair) return;
        // Helmets and hoods hide the top of the hair. The other hats sit higher, so hair is drawn
        // in full beneath them.
        bool covered = D.gear == Gear::Helmet || D.gear == Gear::Hood || D.gear == Gear::HealerHood;
        Mat hm = mat(D.hair);
        if (back()) {
            // From the back a hood covers the whole head, so nothing is drawn. With a helmet the
            // hair is still needed, as it shows below the rim.
            if (covered && D.gear != Gear::Helmet) return;
            P.ellipse(cx, cy - 0.5f, rx + 0.5f, ry + 0.3f, hm);
            if (D.longHair) P.rrect(cx - rx + 0.5f, cy, cx + rx - 0.5f, cy + ry + 3, 2.5f, hm);
            return;
        }
        if (covered) {
            // A fringe peeking out under the hood or helmet.
            if (D.gear != Gear::Helmet) P.poly({{cx - 4.5f, cy - ry + 2}, {cx + 4.5f, cy - ry + 2}, {cx + 2, cy - ry + 4.5f}, {cx - 1, cy - ry + 3.5f}, {cx - 3.5f, cy - ry + 4.5f}}, hm);
            return;
        }
        float top = cy - ry;
        if (side()) {
            // The cap is a slightly enlarged head ellipse without the face area: a point counts if
            // it is above the forehead or behind the middle, which is to the right here.
            P.shape(cx - rx - 1, top - 1.5f, cx + rx + 1, cy + 2, [=](float x, float y) {
                float ex = (x - cx - 0.5f) / (rx + 0.6f), ey = (y - cy + 0.6f) / (ry + 0.7f);
                bool cap = ex * ex + ey * ey <= 1 && (y < cy - 2.f || x > cx + 1.f);
                return cap;
            }, hm);
            // A single lock in front of the forehead softens the straight edge left by the cut
            // above.
            P.poly({{cx - rx + 0.5f, top + 2.f}, {cx - 1, top + 1}, {cx - rx + 2.5f, top + 6}}, hm);
            if (D.spiky) P.poly({{cx - 2, top + 1}, {cx + 1, top - 3.5f}, {cx + 3, top + 0.5f}, {cx + 6, top - 2}, {cx + 5, top + 3}}, hm);
            return;
        }
        // From the front only the part of the enlarged ellipse above the forehead line becomes
        // hair.
        P.shape(cx - rx - 1, top - 1.5f, cx + rx + 1, cy, [=](float x, float y) {
            float ex = (x - cx) / (rx + 0.6f), ey = (y - cy + 0.6f) / (ry + 0.7f);
            return ex * ex + ey * ey <= 1 && y < cy - 2.5f;
        }, hm);
        // Three locks hang from that line: long ones at both temples and a short one between them
        // that ends above the eyes.
        P.poly({{cx - rx - 0.2f, cy - 3.f}, {cx - 3.5f, cy - 3.f}, {cx - rx + 1.f, cy + 1.5f}}, hm);
        P.poly({{cx - 3.5f, cy - 3.2f}, {cx + 0.5f, cy - 3.2f}, {cx - 1.5f, cy - 0.8f}}, hm);
        P.poly({{cx + 0.5f, cy - 3.2f}, {cx + rx + 0.2f, cy - 3.f}, {cx + rx - 1.f, cy + 1.5f}}, hm);
        if (D.spiky)
            P.poly({{cx - 6, top + 2}, {cx - 5, top - 3}, {cx - 2, top + 0.5f}, {cx, top - 4}, {cx + 2, top + 0.5f},
                    {cx + 5, top - 3}, {cx + 6, top + 2}},
                   hm);
    }

    void gear(float cx, float cy, float rx, float ry) {
        float top = cy - ry;
        // Builds an inside test for headgear that follows the head: the head ellipse enlarged by
        // grow, cut to heights between y0 and y1. The inner function copies its values because it
        // is used after this call has returned.
        auto onHead = [&](float y0, float y1, float grow) {
            return [=](float x, float y) {
                float ex = (x - cx) / (rx + grow), ey = (y - cy) / (ry + grow);
                return ex * ex + ey * ey <= 1 && y >= y0 && y <= y1;
            };
        };
        switch (D.gear) {
            case Gear::Helmet: {
                Mat m = mat(D.metal);
                // The dome ends above the eyes at cy - 1.5, and the darker rim below hides the cut
                // edge.
                P.shape(cx - rx - 1, top - 1, cx + rx + 1, cy - 1, onHead(top - 2, cy - 1.5f, 0.7f), m);
                P.block(cx - rx - 0.5f, cy - 2.2f, rx * 2 + 1, 1, shade(D.metal, 0.7f));
                if (dir == Dir::Front) P.block(cx - 0.5f, cy - 2.f, 1, 3, shade(D.metal, 0.8f));
                if (D.plume) {
                    // In profile the plume moves slightly back and becomes wider than it is high.
                    float px = side() ? cx + 1.f : cx;
                    P.ellipse(px + (side() ? 2.f : 0), top - 2.5f, side() ? 4.f : 2.2f, 3.f, mat(rgb(0xe03040)));
                }
                break;
            }
            case Gear::Headband: {
                Col c = D.tier >= 3 ? rgb(0xffd447) : rgb(0xd8283a);
                // A narrow slice of the head ellipse, enlarged by 0.4 so the band stands out a
                // little from the skin.
                P.shape(cx - rx - 1, cy - 4.5f, cx + rx + 1, cy - 2, onHead(cy - 4.3f, cy - 2.6f, 0.4f), flat(c, true));
                if (!side() || true) {
                    // The knot is at the rear edge from the side, in the middle from the back and
                    // near the right edge from the front. The ribbon's end moves with the frame.
                    float tx = side() ? cx + rx : (back() ? cx : cx + rx - 1);
                    float w = std::sin(frame * 1.5f);
                    P.capsule(tx, cy - 3.5f, tx + 3.5f, cy - 1.f + w, 0.7f, flat(c, true));
                }
                break;
            }
            case Gear::Hood:
            case Gear::HealerHood: {
                // Same colour rule as in head(), which paints the rear part of the hood. Both
                // places have to stay in step or the hood gets two colours.
                Col hc = D.gear == Gear::Hood ? shade(D.cloth, 0.9f) : rgb(0xfafaff);
                if (D.gear == Gear::HealerHood && D.job != Job::Healer) hc = D.cloth;
                Mat m = mat(hc);
                // From the back the hood covers the whole head and ends in a point on the neck.
                // From the front it stops at cy - 2.8 so the face stays free, and in side view a
                // second shape also covers the rear half.
                if (back()) {
                    P.ellipse(cx, cy, rx + 1.4f, ry + 1.3f, m);
                    P.poly({{cx - 2.5f, cy + ry - 1}, {cx + 2.5f, cy + ry - 1}, {cx, cy + ry + 3}}, m);
                } else {
                    P.shape(cx - rx - 2, top - 2, cx + rx + 2, cy, onHead(top - 2, cy - 2.8f, 1.4f), m);
                    if (side()) P.shape(cx, top - 2, cx + rx + 2, cy + ry, onHead(top - 2, cy + ry, 1.4f), m);
                }
                if (D.gear == Gear::HealerHood && dir == Dir::Front) {
                    P.block(cx - 0.5f, top, 1, 3, D.trim);
                    P.block(cx - 1.5f, top + 1, 3, 1, D.trim);
                }
                if (D.plume && !back()) P.capsule(cx + (side() ? 3.f : 4.f), top, cx + (side() ? 7.f : 7.5f), top - 4.f, 0.9f, mat(rgb(0xe04040)));
                break;
            }
            case Gear::WizardHat: {
                Col hc = shade(D.cloth, 0.9f);
                Mat m = mat(hc);
                float tilt = side() ? 3.f : 2.f;
                // The fourth point is the tip, set to the right so that the hat looks bent. The
                // brim is painted afterwards and hides the lower edge of the cone, and the band
                // goes over both.
                P.poly({{cx - 5.8f, top + 2.5f}, {cx + 5.8f, top + 2.5f}, {cx + 2.f, top - 6.f}, {cx + tilt + 3.f, top - 9.5f}, {cx - 1.5f, top - 6.f}}, m);
                P.ellipse(cx, top + 2.8f, rx + 2.8f, 2.f, m);
                P.block(cx - 5.f, top + 0.6f, 10, 1.2f, D.trimOn ? rgb(0xffd447) : rgb(0xd8b040));
                if (D.tier >= 3 && !back()) {
                    P.block(cx - 0.5f, top - 3.5f, 1, 3, rgb(0xffe070));
                    P.block(cx - 1.5f, top - 2.5f, 3, 1, rgb(0xffe070));
                }
                break;
            }
            case Gear::Mitre: {
                Mat m = mat(rgb(0xf4f0e0));
                // A five-sided cap whose peak is 8 units above the head. Head() lifts a crown by 9
                // when this hat is worn, so the two heights belong together.
                P.poly({{cx - 5.f, top + 2.f}, {cx + 5.f, top + 2.f}, {cx + 4.f, top - 5.f}, {cx, top - 8.f}, {cx - 4.f, top - 5.f}}, m);
                if (!back()) {
                    P.block(cx - 0.5f, top - 5.5f, 1, 6, rgb(0xe8b830));
                    P.block(cx - 2.f, top - 3.5f, 4, 1, rgb(0xe8b830));
                }
                P.block(cx - 5.f, top + 1.f, 10, 1, rgb(0xe8b830));
                break;
            }
            case Gear::Bandana: {
                Col c = rgb(0x2a2e44);
                // Like the helmet dome but closer to the head and ending slightly higher, with a
                // knotted end that flutters to the right.
                P.shape(cx - rx - 1, top - 1, cx + rx + 1, cy - 1.5f, onHead(top - 2, cy - 2.2f, 0.6f), mat(c));
                float tx = side() ? cx + rx : cx + rx - 1.5f;
                if (!back() || true) {
                    float w = std::sin(frame * 1.5f);
                    P.capsule(tx, cy - 3.f, tx + 3.f, cy - 0.5f + w, 0.8f, mat(c));
                }
                break;
            }
            case Gear::None: break;
        }
    }

    void horns(float cx, float cy, float rx, float ry, bool frontLayer) {
        // Called before and after the skull, with exactly one call painting. From the front and
        // side the horns go over hair and hat; from the back they are painted before the skull,
        // which then hides their roots.
        if (D.horns == Horns::None || frontLayer == back()) return;
        Mat m = mat(D.hornCol);
        float top = cy - ry;
        // Calls fn with a side sign and a root position. Two horns are drawn 3.5 units from the
        // middle, or a single one in side view. The shapes use the sign to bend outwards.
        auto pair = [&](auto fn) {
            if (side()) fn(1.f, cx + 1.5f);
            else fn(-1.f, cx - 3.5f), fn(1.f, cx + 3.5f);
        };
        switch (D.horns) {
            case Horns::Small:
                pair([&](float s, float x) { P.poly({{x - 1.5f, top + 2.f}, {x + 1.5f, top + 2.f}, {x + s * 1.5f, top - 3.f}}, m); });
                break;
            case Horns::Curved:
                pair([&](float s, float x) {
                    P.poly({{x - 1.4f, top + 2.f}, {x + 1.4f, top + 1.5f}, {x + s * 4.f, top - 2.f}, {x + s * 5.5f, top - 1.f}, {x + s * 3.5f, top - 3.5f}}, m);
                });
                break;
            case Horns::Big:
                pair([&](float s, float x) {
                    P.poly({{x - 1.8f, top + 2.5f}, {x + 1.8f, top + 2.f}, {x + s * 5.f, top - 2.f}, {x + s * 5.5f, top - 7.f}, {x + s * 2.5f, top - 2.5f}}, m);
                });
                break;
            case Horns::None: break;
        }
    }

    void crown(float cx, float y, bool onHelmet) {
        Mat g = mat(rgb(0xf2c94c));
        // b is the lower edge of the crown. It lies below the given height so that the band
        // overlaps the hair instead of floating above it.
        float b = y + (onHelmet ? 0.5f : 1.5f);
        P.poly({{cx - 4.f, b}, {cx + 4.f, b}, {cx + 4.6f, b - 4.5f}, {cx + 2.2f, b - 2.5f}, {cx, b - 5.f},
                {cx - 2.2f, b - 2.5f}, {cx - 4.6f, b - 4.5f}},
               g);
        if (!back()) P.block(cx - 0.7f, b - 2.2f, 1.4f, 1.4f, rgb(0xe8304a));
    }

    void sparkles() {
        if (!D.sparkle) return;
        for (int i = 0; i < 3; ++i) {
            // Three sparkles follow the same path, 2.1 radians apart, which is about a third of a
            // circle. The factor 1.3 on the cosine makes the path irregular. The frame moves them
            // along.
            float a = frame * 0.9f + i * 2.1f;
            float x = std::sin(a) * 11.f, y = -18.f + std::cos(a * 1.3f) * 12.f;
            // At most one sparkle is at full alpha in a frame, and which one changes, giving a
            // twinkle.
            int ph = (frame + i) % 4;
            Col c = withA(rgb(0xfff6b0), ph == 0 ? 255 : 190);
            P.block(x - 0.5f, y - 1.5f, 1, 3, c);
            P.block(x - 1.5f, y - 0.5f, 3, 1, c);
        }
    }

    // Fixes the depth order of the figure. Parts that can be in front or behind, such as wings,
    // cape and shield, are called at both places and decide by the view whether to paint.
    void draw() {
        shadow();
        aura();
        wings(false);
        cape(false);
        tail();
        float top = -5.5f - D.bodyH + pose.bob;
        float lx = side() ? -pose.lean : pose.lean * fs() * 0.5f;
        // Distance of the shoulders from the centre line. The arms start slightly inside the torso
        // so that no gap opens.
        float sw = side() ? D.bodyW * 0.5f : D.bodyW - 0.5f;
        if (back()) shieldAt(7.6f, -10 + pose.bob);  // shield slung on the off side
        // The far arm goes first, so legs and torso cover most of it.
        if (side()) arm(1.5f, top + 1.5f, pose.ox, pose.oy, true);
        quiver();
        legs();
        torso();
        if (side() && D.shield) shieldAt(pose.ox + 1.f, pose.oy - 1.f);
        // After the torso, so it can cover the back, but before the arms and head, which stay on
        // top of it.
        cape(true);
        if (!side()) {
            // Seen from the back, left and right are swapped, so the shoulder sign flips to stay
            // on the same side as the off hand set by makePose.
            float s = back() ? -1.f : 1.f;
            arm(-sw * s + lx, top + 1.5f, pose.ox + lx * 0.5f, pose.oy, false);
            if (!back()) shieldAt(pose.ox, pose.oy + 0.5f);
        }
        head();
        wings(true);
        weapon(false);
        if (D.weapon == Weapon::Daggers && !side()) {
            // The second dagger in the off hand.
            Pose keep = pose;
            // weapon() reads the hand from the pose, so the off hand is put there and the angle
            // mirrored. The old pose has to come back afterwards, because the weapon arm below
            // uses pose.hx and pose.hy. In the back view the call paints nothing.
            pose.hx = pose.ox, pose.hy = pose.oy;
            pose.ang = -pose.ang;
            weapon(back());
            pose = keep;
        }
        // The weapon arm comes after the weapon, so the hand closes over the grip.
        if (side())
            arm(-0.5f + lx, top + 1.5f, pose.hx, pose.hy, false);
        else
            arm(sw * (back() ? -1.f : 1.f) + lx, top + 1.5f, pose.hx + lx * 0.5f, pose.hy, false);
        // Gloves cover the hands drawn by arm(). In side and back views the off glove is slightly
        // narrower.
        if (D.weapon == Weapon::Fists) {
            Mat g = mat(D.tier >= 3 ? rgb(0xf2c94c) : rgb(0xc8303a));
            P.ellipse(pose.hx, pose.hy, 2.4f, 2.3f, g);
            P.ellipse(pose.ox, pose.oy, back() || side() ? 2.0f : 2.4f, 2.3f, g);
            if (pose.glow > 0) P.glow(pose.hx, pose.hy, 6, withA(D.fx, int(140 * pose.glow)));
        }
        if (D.weapon == Weapon::Claws) {
            // Three short nails on each hand; vampires' are red, the rest pale.
            Col nail = D.fangs ? rgb(0xe0203a) : (D.wraps ? rgb(0x8a7a5a) : rgb(0xf4f0e0));
            float dx = side() ? -1.f : 0.f, dy = side() ? 0.f : 1.f;
            // Goes through the weapon hand and then the off hand. In side view the loop stops at
            // the off hand, which is mostly behind the body.
            for (auto [hx, hy] : {std::pair{pose.hx, pose.hy}, std::pair{pose.ox, pose.oy}}) {
                if (side() && hx == pose.ox) break;
                for (int i = -1; i <= 1; ++i)
                    P.block(hx + dx * 1.8f + (side() ? 0 : i * 1.f) - 0.5f, hy + dy * 1.5f + (side() ? i * 1.f : 0) - 0.5f, 1, 1, nail);
            }
            if (pose.glow > 0) P.glow(pose.hx, pose.hy, 6, withA(D.fx, int(140 * pose.glow)));
        }
        sparkles();
    }
};

// ---------------------------------------------------------------------------------------------------------
// Non-humanoid creatures
struct BeastRig {
    // BeastRig holds references to the painter and the look, so both have to outlive it. Unlike
    // Rig it has no Pose; the creature methods work out movement from beh and f themselves.
    Painter& P;
    const Look& L;
    Dir dir;
    Beh beh;
    int f, n;
    // body comes from beastColor. eyeC is used by quad() only; the other creatures have fixed eye
    // colours.
    Col body, eyeC;
    bool boss() const { return L.kind == Kind::Boss; }
    bool side() const { return dir == Dir::Side; }
    bool back() const { return dir == Dir::Back; }
    float fx() const { return side() ? -1.f : 0.f; }  // forward x direction for lunges

    // Shared attack rhythm from -1 to 1: frames 1 and 2 draw back, frame 3 is the full hit, then
    // it fades. It is 0 outside attacks and skills. Callers use max(0, lunge) to ignore the
    // wind-up, and lunge > 0.5 for the hit, which is true on frames 3 and 4.
    float attackLunge() const {
        if (beh != Beh::Attack && beh != Beh::Skill) return 0;
        static const float k[6] = {0, -0.6f, -1.f, 1.f, 0.6f, 0.2f};
        return k[f % 6];
    }
    // Vertical offset, negative being up. Walking gives a jump that peaks at 3 units on frame 2,
    // idling a sink of half a unit. Most creatures scale it down to look heavier.
    float hop() const {
        if (beh == Beh::Walk) {
            static const float k[4] = {0, -2.f, -3.f, -1.f};
            return k[f % 4];
        }
        if (beh == Beh::Idle) return (f == 1 || f == 2) ? 0.5f : 0.f;
        return 0;
    }

    // Draws eyes of width 2 whose centres are gap away from cx; h is their height. Side view shows
    // only the front eye and the back view none, so callers need not test for that.
    void eyes(float cx, float cy, float gap, float h, bool angry) {
        if (back()) return;
        auto e = [&](float x) {
            P.block(x, cy, 2, h, rgb(0x1a1028));
            P.block(x, cy, 1, 1, rgb(0xffffff));
            if (angry) P.block(x - 0.5f, cy - 1.2f, 3, 1, rgb(0x1a1028));
        };
        if (side()) {
            e(cx - gap - 1.5f);
            return;
        }
        e(cx - gap - 1);
        e(cx + gap - 1);
    }
    // y is the lower edge of the crown. The creature methods call it last so that it lies over the
    // head.
    void crown(float cx, float y) {
        P.poly({{cx - 4.f, y}, {cx + 4.f, y}, {cx + 4.6f, y - 4.5f}, {cx + 2.2f, y - 2.5f}, {cx, y - 5.f},
                {cx - 2.2f, y - 2.5f}, {cx - 4.6f, y - 4.5f}},
               mat(rgb(0xf2c94c)));
        if (!back()) P.block(cx - 0.7f, y - 2.2f, 1.4f, 1.4f, rgb(0xe8304a));
    }

    void slime() {
        // sq is the squash: the body gets wider and lower by the same amount. In an attack it
        // reaches 1.6 on frame 2, a flat 10.6 by 5.4, and springs to 7.5 by 8.5 on frame 3.
        float sq = 0;
        if (beh == Beh::Walk) {
            static const float k[4] = {1.2f, -0.8f, -1.2f, 0.4f};
            sq = k[f % 4];
        } else if (beh == Beh::Idle) {
            sq = (f == 1 || f == 2) ? 0.6f : 0;
        } else {
            static const float k[6] = {0, 1.f, 1.6f, -1.5f, -0.5f, 0};
            sq = k[f % 6];
        }
        float y = hop();
        float lx = attackLunge() * (side() ? -3.f : 0.f);
        // An attack towards the viewer moves down the picture, one away from the viewer moves up,
        // and in side view lx moves it left instead.
        float ly = dir == Dir::Front ? attackLunge() * 1.5f : (back() ? -attackLunge() * 1.5f : 0);
        P.ellipse(0, -0.2f, 9.5f + sq * 0.5f - y * 0.5f, 2.3f, flat(rgb(0x000000, 60)));
        Col c = body;
        float rx = 9.f + sq, ry = 7.f - sq;
        // The centre depends on ry so that the lower edge stays at ground level whatever the
        // squash, apart from hop and lunge.
        float cy = -ry - 0.2f + y + ly;
        bool sideView = side();
        P.shape(lx - rx, cy - ry - 1.5f, lx + rx, cy + ry, [=](float x, float yy) {
            float dx = (x - lx) / rx, dy = (yy - cy) / ry;
            if (yy > cy) dy = (yy - cy) / ry * 1.0f, dx = (x - lx) / (rx * 1.05f);
            bool blob = dx * dx + dy * dy <= 1;
            // A small ellipse at the top joins the body and gives it a drop-like tip. From the
            // side the tip sits 1.5 units back.
            float tipx = (x - lx - (sideView ? 1.5f : 0)) / 2.2f, tipy = (yy - (cy - ry + 0.5f)) / 3.f;
            return blob || (tipx * tipx + tipy * tipy <= 1 && yy > cy - ry - 2);
        }, mat(withA(c, 235)));
        P.ellipse(lx - rx * 0.45f, cy - ry * 0.45f, 2.2f, 1.4f, flat(withA(rgb(0xffffff), 200)));
        // Only bosses get the angry brows.
        eyes(lx, cy - 1.f, 3.f, 3, boss());
        if (!back()) P.block(lx - (side() ? 6.f : 1.f), cy + 2.5f, 2, 1, rgb(0x1a1028));
        if (boss()) crown(lx, cy - ry + 0.5f);
    }

    void bat() {
        // The bat hovers around 12 units above the ground, so its shadow is small and faint and
        // does not move with it.
        float y = -12.f + std::sin(f * 1.6f) * 1.5f;
        float flap = (f % 2) ? -4.f : 3.f;
        // The two changes both belong to the if. In an attack the body dips with the lunge and the
        // wings are up on frames 0 and 3, instead of changing with every frame.
        if (beh == Beh::Attack || beh == Beh::Skill) y += attackLunge() * 2.f, flap = (f % 3 == 0) ? -4.f : 3.f;
        float lx = attackLunge() * (side() ? -3.f : 0.f);
        P.ellipse(0, -0.2f, 5.f, 1.6f, flat(rgb(0x000000, 50)));
        Mat w = mat(shade(body, 0.8f));
        auto wing = [&](float s) {
            P.poly({{lx + s * 2, y - 1}, {lx + s * 9, y - 5 + flap}, {lx + s * 12, y - 1 + flap}, {lx + s * 10, y + 1},
                    {lx + s * 8, y + 3}, {lx + s * 6, y + 1.5f}, {lx + s * 4, y + 3}},
                   w);
        };
        // In side view the second wing uses -0.4, which mirrors it and shortens it, as if it were
        // seen at an angle.
        if (side()) wing(1.f), wing(-0.4f);
        else wing(-1), wing(1);
        P.ellipse(lx, y, 4.5f, 4.f, mat(body));
        P.poly({{lx - 3.5f, y - 2.f}, {lx - 2.5f, y - 6.5f}, {lx - 0.8f, y - 3.f}}, mat(body));
        P.poly({{lx + 3.5f, y - 2.f}, {lx + 2.5f, y - 6.5f}, {lx + 0.8f, y - 3.f}}, mat(body));
        if (!back()) {
            eyes(lx, y - 1.5f, 1.8f, 2, true);
            P.block(lx - (side() ? 3.f : 1.2f), y + 1.5f, 1, 1.5f, rgb(0xffffff));
            if (!side()) P.block(lx + 0.5f, y + 1.5f, 1, 1.5f, rgb(0xffffff));
        }
        if (boss()) crown(lx, y - 4.f);
    }

    void golem() {
        float y = hop() * 0.5f;
        float lunge = attackLunge();
        Col c = body;
        Mat m = mat(c), m2 = mat(shade(c, 0.85f));
        P.ellipse(0, -0.2f, 11.f, 2.6f, flat(rgb(0x000000, 70)));
        // Gives 0, 1.5, 0, -1.5 over the walk. Taking max(0, step) for one leg and max(0, -step)
        // for the other lifts them in turn.
        float step = beh == Beh::Walk ? std::sin(f * PI / 2) * 1.5f : 0;
        P.rrect(-7.f, -7.f - std::max(0.f, step), -2.f, 0.f - std::max(0.f, step), 1.5f, m2);
        P.rrect(2.f, -7.f - std::max(0.f, -step), 7.f, 0.f - std::max(0.f, -step), 1.5f, m2);
        // Torso and head hang from top. From the hit frame on it is one unit lower, which adds
        // weight to the blow.
        float top = -26.f + y + (lunge > 0 ? 1.f : 0);
        P.rrect(-9.f, top + 6, 9.f, -5.f + y, 3.f, m);
        P.rrect(-6.f, top, 6.f, top + 8.f, 2.5f, m);
        if (!back()) {
            P.block(-3.5f, top + 3.f, 2, 2, rgb(0x60f0ff));
            // In side view the second eye moves 4 units left and overlaps the first, leaving one
            // wide eye at the front.
            P.block(1.5f - (side() ? 4.f : 0), top + 3.f, 2, 2, rgb(0x60f0ff));
            P.glow(0, top + 4, 5, withA(rgb(0x60f0ff), 60));
            P.block(-5.f, top + 12.f, 2, 1, shade(c, 0.6f));
            P.block(2.f, top + 16.f, 3, 1, shade(c, 0.6f));
        } else {
            P.block(-4.f, top + 10.f, 8, 1, shade(c, 0.6f));
        }
        // On the hit frames the arms are held higher. From the side a single arm reaches forward
        // by up to 4 units; otherwise both arms move up with the lunge.
        float armY = lunge > 0.5f ? -14.f : -11.f + y;
        float ax = side() ? -3.f - lunge * 4.f : 10.5f;
        if (side()) {
            P.rrect(ax - 3, armY - 6, ax + 3, armY + 5, 2.f, m2);
        } else {
            P.rrect(-ax - 3, armY - 7 - lunge * 2, -ax + 3, armY + 5 - lunge * 2, 2.f, m2);
            P.rrect(ax - 3, armY - 7 - lunge * 2, ax + 3, armY + 5 - lunge * 2, 2.f, m2);
        }
        P.ellipse(-6.f, top + 8, 1.5f, 1.f, flat(rgb(0x6aa040)));  // moss
        if (boss()) crown(0, top + 0.5f);
    }

    void mushroom() {
        float y = hop();
        float lunge = attackLunge();
        P.ellipse(0, -0.2f, 7.5f, 2.f, flat(rgb(0x000000, 60)));
        float step = beh == Beh::Walk ? std::sin(f * PI / 2) * 1.2f : 0;
        P.ellipse(-2.5f, -1.2f - std::max(0.f, step), 2.f, 1.4f, mat(rgb(0x8a5a3a)));
        P.ellipse(2.5f, -1.2f - std::max(0.f, -step), 2.f, 1.4f, mat(rgb(0x8a5a3a)));
        float lx = side() ? -lunge * 2.f : 0;
        P.rrect(lx - 4.5f, -12.f + y, lx + 4.5f, -1.5f + y, 3.f, mat(rgb(0xf4e6c8)));
        // The cap sinks by one unit once the lunge is positive, pressing down on the stem.
        float cy = -13.f + y + (lunge > 0 ? 1 : 0);
        // The cap is an ellipse of 10 by 8 cut off level at cy + 2.5. It goes over the stem and so
        // hides its upper end.
        P.shape(lx - 10, cy - 8, lx + 10, cy + 2.5f, [=](float x, float yy) {
            float dx = (x - lx) / 10.f, dy = (yy - cy) / 8.f;
            return dx * dx + dy * dy <= 1 && yy <= cy + 2.5f;
        }, mat(body));
        // Offsets from the cap's centre with a radius; the spots move with the cap because cy and
        // lx are added.
        for (auto [sx, sy, r] : {std::tuple{-5.f, -3.f, 1.6f}, {2.5f, -5.5f, 1.8f}, {5.5f, -1.f, 1.2f}, {-1.f, -0.5f, 1.1f}})
            P.ellipse(lx + sx, cy + sy, r, r * 0.85f, flat(rgb(0xfff4ea)));
        // The eyes belong to the stem, so they use y rather than cy and do not sink with the cap.
        eyes(lx, -9.5f + y, 2.f, 3, true);
        if (boss()) crown(lx, cy - 7.5f);
    }

    void ghost() {
        // Floats a few units above the ground and drops with the lunge. The shadow is the faintest
        // among these creatures.
        float y = -4.f + std::sin(f * 1.5f) * 1.2f + attackLunge() * 1.5f;
        float lx = side() ? -attackLunge() * 3.f : 0;
        P.ellipse(0, -0.2f, 6.f, 1.8f, flat(rgb(0x000000, 45)));
        Col c = withA(body, 215);
        float wv = f * 1.3f;
        // Above y - 12 the outline is a round head. Below that the half width shrinks slowly from
        // 7.5 to about 6.2, and the lower edge is a sine wave whose phase moves with the frame, so
        // the hem ripples.
        P.shape(lx - 8, y - 19, lx + 8, y + 1, [=](float x, float yy) {
            float dx = (x - lx) / 7.5f, dy = (yy - (y - 12)) / 7.5f;
            if (yy < y - 12) return dx * dx + dy * dy <= 1;
            float edge = y - 1.f + std::sin((x - lx) * 1.2f + wv) * 1.3f;
            return std::fabs(x - lx) <= 7.5f - (yy - (y - 12)) * 0.12f && yy <= edge;
        }, mat(c));
        if (!back()) {
            // In side view the face moves 4 units left, and the second eye is omitted.
            float ex = side() ? lx - 4.f : lx;
            P.block(ex - 3.5f, y - 14.f, 2, 3, rgb(0x201838));
            if (!side()) P.block(ex + 1.5f, y - 14.f, 2, 3, rgb(0x201838));
            P.ellipse(ex - (side() ? 1.f : 0), y - 9.f, 1.5f, 1.8f, flat(rgb(0x201838)));
        }
        P.capsule(lx + (side() ? -6.f : -7.5f), y - 9, lx + (side() ? -9.f : -10.f) - attackLunge() * 2, y - 6, 1.3f, mat(c));
        if (!side()) P.capsule(lx + 7.5f, y - 9, lx + 10.f, y - 6, 1.3f, mat(c));
        if (boss()) crown(lx, y - 18.5f);
    }

    // Small helpers for the bugs and beasts below.
    float walkStep() const { return beh == Beh::Walk ? std::sin(f * PI / 2) : 0; }
    bool attacking() const { return beh == Beh::Attack || beh == Beh::Skill; }
    void shadowOf(float rx, float ry = 2.3f) { P.ellipse(0, -0.2f, rx, ry, flat(rgb(0x000000, 65))); }

    void beetle() {
        float y = hop() * 0.4f, lunge = attackLunge(), st = walkStep();
        Mat m = mat(body), dark = mat(shade(body, 0.5f)), hornM = mat(shade(body, 0.68f)), leg = mat(shade(body, 0.4f));
        Col shine = withA(rgb(0xffffff), 190);
        shadowOf(10.5f);
        if (side()) {
            // The head pushes forward by up to 3 units on the hit. The wind-up is cut off by max,
            // so the head does not slide back under the shell.
            float hx = -8.f - std::max(0.f, lunge) * 3.f;
            for (int i = 0; i < 3; ++i) {  // far legs, then near legs
                float x = -4.f + i * 4.f, s = (i % 2 ? st : -st);
                // The upper end moves with the body while the foot stays on the ground at y = 0,
                // which keeps the beetle from hovering when it bobs.
                P.capsule(x + 1, -4 + y, x + 2.5f + s, 0, 0.8f, mat(rgb(0x1c1828)));
            }
            P.ellipse(hx, -5.f + y, 3.8f, 3.2f, dark);
            float ha = lunge > 0.5f ? 2.f : 0;  // the horn tosses on the hit
            P.poly({{hx - 0.5f, -5.f + y}, {hx + 2.f, -7.5f + y}, {hx - 1.5f - ha, -13.f + y + ha}, {hx - 5.f - ha, -15.5f + y + ha},
                    {hx - 4.f - ha, -12.5f + y + ha}, {hx - 3.5f, -8.f + y}},
                   hornM);
            // Painted after the head and horn, so the shell covers the place where they join.
            P.ellipse(1.f, -7.5f + y, 9.f, 6.5f, m);
            P.block(-7.f, -6.f + y, 16, 1, shade(body, 0.6f));
            P.ellipse(-2.f, -11.f + y, 3.f, 1.3f, flat(shine));
            P.block(hx - 2.5f, -6.f + y, 1.5f, 1.5f, rgb(0xffe060));
            for (int i = 0; i < 3; ++i) {
                float x = -4.f + i * 4.f, s = (i % 2 ? -st : st);
                P.capsule(x, -3.5f + y, x - 1.5f + s, 0, 0.9f, leg);
            }
            if (boss()) crown(1.f, -13.5f + y);
            return;
        }
        for (float sx : {-1.f, 1.f})
            for (int i = 0; i < 3; ++i) {
                // A foot lifts when the product is positive. At st = 1 that is the middle leg on
                // the right and the outer two on the left; at -1 the other three. So three feet
                // stay down at a time.
                float lift = (i % 2 ? st : -st) * sx > 0 ? 1.f : 0.f;
                float by = -7.f + i * 2.f + y;
                P.capsule(sx * 6.f, by, sx * (9.5f + (i == 1 ? 1.f : 0)), by + 2.f, 0.6f, leg);
                P.capsule(sx * (9.5f + (i == 1 ? 1.f : 0)), by + 2.f, sx * (10.f + i * 0.5f), -0.5f - lift, 0.6f, leg);
            }
        // Only the front view moves the head down the picture, towards the viewer.
        float ly = dir == Dir::Front ? std::max(0.f, lunge) * 1.5f : 0;
        if (back()) {
            P.poly({{-1.8f, -12.f + y}, {1.8f, -12.f + y}, {1.f, -19.f + y}, {-2.f, -18.5f + y}}, hornM);  // horn tip over the shell
            P.ellipse(0, -8.5f + y, 9.f, 7.5f, m);
            P.block(-0.5f, -16.f + y, 1, 14, shade(body, 0.5f));
            P.ellipse(-4.f, -12.f + y, 2.2f, 1.4f, flat(shine));
            P.ellipse(3.f, -12.f + y, 2.2f, 1.4f, flat(shine));
            if (boss()) crown(0, -16.f + y);
            return;
        }
        P.ellipse(0, -9.f + y, 9.f, 7.f, m);
        P.ellipse(-4.f, -13.f + y, 2.4f, 1.3f, flat(shine));
        float hy = -5.f + y + ly;
        P.ellipse(0, hy, 5.f, 3.8f, dark);
        // The horn's upper points drop by 2 on the hit, while its base moves with the head.
        float ha = lunge > 0.5f ? 2.f : 0;
        P.poly({{-2.5f, hy - 2.f}, {2.5f, hy - 2.f}, {1.5f, hy - 9.f + ha}, {3.5f, hy - 13.f + ha}, {0.5f, hy - 11.5f + ha},
                {-1.5f, hy - 9.f + ha}},
               hornM);
        eyes(0, hy - 1.f, 2.2f, 2, boss());
        if (boss()) crown(0, -15.5f + y);
    }

    void spider() {
        float y = hop() * 0.4f, lunge = attackLunge(), st = walkStep();
        Mat m = mat(body), legM = mat(shade(body, 0.9f)), farM = mat(shade(body, 0.65f));
        Col mark = rgb(0xe84a5a);
        shadowOf(12.f);
        // Draws the four legs of one side as two straight parts, from the body up to a knee and
        // down to a foot. Higher i reaches further out. Neighbouring legs lift in turn, and spread
        // narrows the set for side view.
        auto legs = [&](float sx, const Mat& lm, float spread) {
            for (int i = 0; i < 4; ++i) {
                float s = ((i % 2) ? st : -st) * sx;
                float rootX = sx * 2.5f, rootY = -6.f + y;
                float kx = sx * (5.5f + i * 1.6f) * spread, ky = -12.f + i * 1.5f + y - std::max(0.f, s) * 1.5f;
                float fx2 = sx * (7.5f + i * 2.2f) * spread, fy = -std::max(0.f, s) * 1.2f;
                P.capsule(rootX, rootY, kx, ky, 0.6f, lm);
                P.capsule(kx, ky, fx2, fy, 0.5f, lm);
            }
        };
        if (side()) {
            float hx = -4.f - std::max(0.f, lunge) * 2.5f;
            // The darker right-hand legs go under the abdomen, while the left-hand ones come after
            // it and end up under the head only.
            legs(1.f, farM, 0.8f);
            P.ellipse(4.5f, -9.f + y, 7.f, 6.f, m);
            P.block(4.f, -13.f + y, 3, 1.2f, mark), P.block(5.f, -14.f + y, 1, 3.2f, mark);
            legs(-1.f, legM, 0.8f);
            P.ellipse(hx, -6.5f + y, 4.5f, 4.f, mat(shade(body, 1.12f)));
            eyes(hx + 1.f, -8.f + y, 1.5f, 2, true);
            P.block(hx - 3.5f, -4.f + y, 1, 1.5f + (lunge > 0.5f ? 1 : 0), rgb(0xffffff));
            if (boss()) crown(4.5f, -14.5f + y);
            return;
        }
        legs(-1.f, legM, 1.f);
        legs(1.f, legM, 1.f);
        if (back()) {
            P.ellipse(0, -10.f + y, 8.5f, 7.f, m);
            // Two triangles that meet at -10.5 form an hourglass mark on the abdomen.
            P.poly({{-2.5f, -14.f + y}, {2.5f, -14.f + y}, {0, -10.5f + y}}, flat(mark, true));
            P.poly({{-2.5f, -7.f + y}, {2.5f, -7.f + y}, {0, -10.5f + y}}, flat(mark, true));
            if (boss()) crown(0, -16.5f + y);
            return;
        }
        P.ellipse(0, -11.f + y, 8.f, 6.5f, m);
        // The head is in front of the abdomen and moves down towards the viewer during the hit.
        float hy = -6.f + y + std::max(0.f, lunge) * 1.5f;
        P.ellipse(0, hy, 5.5f, 4.5f, mat(shade(body, 1.12f)));
        eyes(0, hy - 1.5f, 2.f, 3, true);
        P.block(-3.5f, hy - 3.5f, 1, 1, rgb(0xff4050)), P.block(2.5f, hy - 3.5f, 1, 1, rgb(0xff4050));
        float fl = lunge > 0.5f ? 1.f : 0;
        P.block(-2.f, hy + 2.f, 1, 1.5f + fl, rgb(0xffffff)), P.block(1.f, hy + 2.f, 1, 1.5f + fl, rgb(0xffffff));
        if (boss()) crown(0, -17.f + y);
    }

    void scorpion() {
        float y = hop() * 0.3f, lunge = attackLunge(), st = walkStep();
        Mat m = mat(body), m2 = mat(shade(body, 0.8f)), sting = mat(rgb(0x4a2a3a));
        // The sting is out on frames 3 and 4. The claws open just before that, on frames 1 and 2,
        // so the bite seems to close when the sting lands.
        bool strike = attacking() && f >= 3 && f <= 4;
        shadowOf(11.f);
        // Draws a claw as a palm and two fingers. sx points the fingers left or right, and open
        // spreads them apart.
        auto claw = [&](float x, float yy, float sx, bool open) {
            P.ellipse(x, yy, 3.2f, 2.4f, m);
            P.poly({{x + sx * 1.5f, yy - 1.5f}, {x + sx * 4.5f, yy - (open ? 3.5f : 2.f)}, {x + sx * 2.5f, yy}}, m);
            P.poly({{x + sx * 1.5f, yy + 0.5f}, {x + sx * 4.5f, yy + (open ? 2.f : 1.f)}, {x + sx * 2.f, yy + 1.8f}}, m);
        };
        bool open = attacking() && f >= 1 && f <= 2;
        if (side()) {
            // Tail arcs from the rear over the back; the stinger stabs forward on the hit.
            float tl = strike ? -3.f : 0;
            // Centres of the tail from its root to its tip. During a strike the last one moves
            // from (5, -18) to (2, -16) and the one before it follows by 40 percent of the
            // sideways shift, so the tail bends instead of breaking.
            std::pair<float, float> seg[5] = {{7.f, -5.f}, {10.f, -8.5f}, {10.5f, -13.f}, {8.5f + tl * 0.4f, -16.5f}, {5.f + tl, -18.f + (strike ? 2.f : 0)}};
            for (int i = 0; i < 3; ++i) P.capsule(2.f - i * 2.5f + st * (i % 2 ? 1 : -1), -3 + y, 0.5f - i * 2.5f, 0, 0.7f, m2);
            for (int i = 0; i < 5; ++i) P.ellipse(seg[i].first, seg[i].second + y, 2.6f - i * 0.2f, 2.3f - i * 0.15f, m);
            // The sting is attached to the last segment and therefore follows the strike without
            // numbers of its own.
            float sx = seg[4].first, sy = seg[4].second + y;
            P.poly({{sx - 1.f, sy - 1.f}, {sx - 1.f, sy + 1.5f}, {sx - 4.5f, sy + 2.5f}}, sting);
            P.ellipse(1.f, -4.f + y, 7.5f, 3.6f, m);
            for (int i = 0; i < 3; ++i) P.block(-1.f + i * 3.f, -7.f + y, 1, 2.5f, shade(body, 0.62f));
            float cx = -9.f - std::max(0.f, lunge) * 2.f;
            P.capsule(-4.f, -4.5f + y, cx + 1.f, -6.f + y, 1.2f, m2);
            claw(cx - 1.f, -6.5f + y, -1.f, open);
            eyes(-4.5f, -6.5f + y, 1.5f, 2, true);
            if (boss()) crown(1.f, -8.f + y);
            return;
        }
        float tipY = -21.f + (strike ? 3.f : 0) + y;
        // Kept as a function because its place in the order changes: from the front the tail rises
        // behind the body and is painted first, from the back it is nearest and painted last.
        auto tail = [&]() {
            for (int i = 0; i < 4; ++i) P.ellipse(0, -8.f - i * 3.4f + y, 2.8f - i * 0.2f, 2.2f, m);
            P.ellipse(0, tipY, 2.2f, 2.f, m);
            // The sting points down towards the viewer from the front and up, away from the
            // viewer, from the back.
            float dir2 = back() ? -1.f : 1.f;
            P.poly({{-1.2f, tipY + dir2 * 1.f}, {1.2f, tipY + dir2 * 1.f}, {0, tipY + dir2 * 4.f}}, sting);
            if (strike) P.glow(0, tipY + 3.f, 4.f, withA(rgb(0xc060ff), 150));
        };
        for (float sx : {-1.f, 1.f})
            for (int i = 0; i < 3; ++i) {
                float lift = ((i % 2 ? st : -st) * sx) > 0 ? 1.f : 0;
                P.capsule(sx * 5.f, -4.f + i * 1.f + y, sx * (8.5f + i), -0.3f - lift, 0.75f, m2);
            }
        if (!back()) tail();
        P.ellipse(0, -5.f + y, 7.f, 4.5f, m);
        float reach = std::max(0.f, lunge) * 1.5f;
        for (float sx : {-1.f, 1.f}) {
            P.capsule(sx * 5.f, -5.f + y, sx * 8.f, -8.f + y + reach, 1.2f, m2);
            claw(sx * 10.f, -9.f + y + reach, sx, open);
        }
        if (back()) {
            for (int i = 0; i < 2; ++i) P.block(-4.f, -7.f + i * 2.5f + y, 8, 0.8f, shade(body, 0.62f));
            tail();
            if (boss()) crown(0, tipY - 3.f);
            return;
        }
        eyes(0, -6.f + y, 2.2f, 2, true);
        if (boss()) crown(0, -9.f + y);
    }

    void fireSpirit() {
        float y = -5.f + std::sin(f * 1.5f) * 1.2f;
        float lunge = attackLunge();
        // The whole flame swells to 1.25 on the hit frame and to 1.1 on the frames around it. The
        // glow and the boss crown use the same factor.
        float grow = attacking() ? (f == 3 ? 1.25f : (f == 2 || f == 4 ? 1.1f : 1.f)) : 1.f;
        float lx = side() ? -lunge * 2.5f : 0;
        float lean = side() ? 2.5f : 0;  // the tip trails behind when it moves left
        P.ellipse(0, -0.2f, 6.f, 1.8f, flat(rgb(0x000000, 45)));
        P.glow(lx, y - 10.f, 13.f * grow, withA(rgb(0xff7020), 90));
        float ph = f * 1.9f;
        // Draws one layer of flame with radius r and tip height h. Below the centre it is a half
        // circle; above, it is a tongue that narrows to nothing at the tip.
        auto flame = [&](float r, float h, Col c) {
            float R = r * grow, H = h * grow;
            P.shape(lx - R - 3, y - 8 - H - 2, lx + R + 3 + lean, y - 8 + R + 1, [=](float x, float yy) {
                float cy = y - 8.f;
                float dx = (x - lx) / R, dy = (yy - cy) / R;
                if (yy >= cy) return dx * dx + dy * dy <= 1;
                float t = (cy - yy) / H;  // 0 at the middle, 1 at the tip
                if (t > 1) return false;
                // The middle line of the tongue swings more towards the tip and bends backwards in
                // side view. ph changes with the frame, so the flame flickers.
                float mid = lx + lean * t * t + std::sin(t * 5.f + ph) * 1.2f * t;
                float half = R * (1 - t) * (1 - 0.25f * std::sin(t * 9.f + ph));
                return std::fabs(x - mid) <= half;
            }, flat(c, true));
        };
        // From large and dark to small and bright, so that the inner layers lie on the outer ones.
        flame(7.f, 13.f, shade(body, 0.92f));
        flame(5.f, 9.f, rgb(0xffa030));
        flame(3.2f, 5.5f, rgb(0xffe070));
        for (float sx : {-1.f, 1.f}) {
            // In side view only the left, front hand flame is drawn.
            if (side() && sx > 0) continue;
            float ax = lx + sx * 7.5f - (side() ? std::max(0.f, lunge) * 2.f : 0), ay = y - 8.f + (attacking() ? -lunge : 0);
            P.ellipse(ax, ay, 1.6f, 1.6f, flat(shade(body, 0.92f), true));
            P.poly({{ax - 1.2f, ay - 1.f}, {ax + 1.2f, ay - 1.f}, {ax + sx * 1.f, ay - 4.f - (f % 2)}}, flat(shade(body, 0.92f), true));
        }
        if (!back()) {
            float ex = side() ? lx - 3.f : lx;
            P.block(ex - 3.f, y - 10.f, 2, 3, rgb(0x3a1008));
            P.block(ex - 3.f, y - 10.f, 1, 1, rgb(0xffffff));
            if (!side()) P.block(ex + 1.f, y - 10.f, 2, 3, rgb(0x3a1008)), P.block(ex + 1.f, y - 10.f, 1, 1, rgb(0xffffff));
            P.block(ex - 1.5f + (side() ? -1.f : 0), y - 6.5f, 3, 1, rgb(0x3a1008));
        }
        for (int i = 0; i < 3; ++i) {  // rising embers
            // t is the ember's age from 0 to 1, moving on by a quarter per frame, so four frames
            // make a full cycle. The offset per ember spreads them out. With age an ember rises by
            // 10 units and fades.
            float t = std::fmod(f * 0.25f + i * 0.33f, 1.f);
            P.block(lx + std::sin(i * 2.3f + f) * 6.f, y - 14.f - t * 10.f, 1, 1, withA(rgb(0xffd060), int(255 * (1 - t))));
        }
        if (boss()) crown(lx, y - 20.f * grow);
    }

    void yeti() {
        float y = hop() * 0.5f, lunge = attackLunge(), st = walkStep();
        Col fur = body, face = rgb(0x7a9ac8), paw = rgb(0x5a6a8a);
        Mat m = mat(fur), m2 = mat(shade(fur, 0.88f));
        shadowOf(12.f, 2.6f);
        float raise = attacking() ? (lunge < 0 ? -lunge : 0) : 0;  // arms up while winding, slam on the hit
        // Lowers the head and body by one unit on the hit frames and also puts the fists on the
        // ground.
        float slam = lunge > 0.5f ? 1.f : 0;
        // Feet
        if (side()) {
            P.ellipse(-2.f + st * 2.f, -1.2f, 3.f, 1.6f, mat(shade(paw, 0.8f)));
            P.ellipse(2.f - st * 2.f, -1.2f, 3.f, 1.6f, mat(paw));
        } else {
            P.ellipse(-4.5f, -1.2f - std::max(0.f, st) * 1.5f, 3.2f, 1.6f, mat(paw));
            P.ellipse(4.5f, -1.2f - std::max(0.f, -st) * 1.5f, 3.2f, 1.6f, mat(paw));
        }
        float top = -26.f + y + slam;
        // An ellipse whose lower half bulges in and out with a sine, which gives a tufted edge.
        // The limit grows by at most 0.12, so the shape stays inside the two extra units of its
        // box.
        auto shaggy = [&](float cx, float cy, float rx, float ry, const Mat& mm) {
            P.shape(cx - rx - 1, cy - ry - 1, cx + rx + 1, cy + ry + 2, [=](float x, float yy) {
                float dx = (x - cx) / rx, dy = (yy - cy) / ry;
                float fr = (yy > cy) ? 0.12f * std::fabs(std::sin((x - cx) * 1.3f)) : 0;
                return dx * dx + dy * dy <= 1 + fr;
            }, mm);
        };
        // The hand starts from the walking position, which raise and then slam replace. In side
        // view all of it is computed again, and the far arm is put 6 units further back and keeps
        // the walking swing even in an attack.
        auto arm = [&](float sx, bool far) {
            float shx = sx * 7.5f, shy = top + 10.f;
            float hx = sx * 10.5f, hy = -6.f + y - st * sx;
            if (raise > 0) hx = sx * 8.f, hy = top - 2.f - raise * 3.f;
            if (slam > 0) hx = sx * 7.f, hy = -4.f;
            if (side()) {
                shx = -1.f, hx = -6.f - std::max(0.f, lunge) * 3.f, hy = raise > 0 ? top - 3.f : (slam > 0 ? -5.f : -6.f + y + st * 1.5f);
                if (far) hx += 6.f, hy = -6.f + y - st * 1.5f;
            }
            P.capsule(shx, shy, hx, hy, 2.6f, far ? mat(shade(fur, 0.8f)) : m2);
            P.ellipse(hx, hy + 0.5f, 2.4f, 2.f, mat(paw));
        };
        // The far arm has to be behind the body; the near one is painted at the very end, over
        // body and face.
        if (side()) arm(1, true);
        shaggy(0.5f, top + 15.f, 9.f, 10.f, m);
        if (!side()) arm(-1, false), arm(1, false);
        // Head: a furry dome with a blue face and little horns.
        float hx = side() ? -1.5f : 0;
        for (float sx : {-1.f, 1.f}) {
            // One horn is enough in side view. The horns come before the head so its fur covers
            // their roots.
            if (side() && sx < 0) continue;
            float bx = hx + (side() ? 1.5f : sx * 4.f);
            P.poly({{bx - 1.3f, top + 2.f}, {bx + 1.3f, top + 2.f}, {bx + (side() ? 1.f : sx * 2.f), top - 3.f}}, mat(rgb(0xd8c8a0)));
        }
        shaggy(hx, top + 5.5f, 7.f, 6.f, m);
        if (!back()) {
            float fx2 = side() ? hx - 3.f : hx;
            // In side view the face is moved left and is narrower, as only part of it is turned to
            // the viewer.
            P.ellipse(fx2, top + 7.f, side() ? 3.2f : 4.6f, 3.6f, mat(face));
            eyes(fx2, top + 5.5f, 1.8f, 2, true);
            float my = top + 9.f;
            P.block(fx2 - (side() ? 2.5f : 2.f), my, side() ? 2.5f : 4.f, 1, rgb(0x2a2040));
            P.block(fx2 - (side() ? 2.5f : 2.f), my + 1.f, 1, 1, rgb(0xffffff));
            if (!side()) P.block(fx2 + 1.f, my + 1.f, 1, 1, rgb(0xffffff));
        }
        if (side()) arm(-1, false);
        if (boss()) crown(hx, top - 0.5f);
    }

    void snake() {
        float lunge = attackLunge();
        float wv = f * PI / 2;
        Col belly = rgb(0xf0e6a8), band = shade(body, 0.6f);
        Mat m = mat(body);
        shadowOf(10.f);
        // The tongue flicks out on one idle frame and on frames 2 to 4 of an attack.
        bool tongue = (beh == Beh::Idle && f == 2) || (attacking() && f >= 2 && f <= 4);
        if (side()) {
            // Slithering S along the ground, the head raised at the front (left).
            float hx = -7.f - std::max(0.f, lunge) * 4.f, hy = -12.f + (lunge > 0.5f ? 3.f : 0) + (lunge < 0 ? lunge * 1.5f : 0);
            std::vector<std::pair<float, float>> pts;
            // Eleven points from the tail at x = 11 to the neck at x = -4. The factor (1 - t) lets
            // the wave die out towards the neck, so the end always meets the raised front part.
            for (int i = 0; i <= 10; ++i) {
                float t = i / 10.f;
                float x = 11.f - t * 15.f, yy = -2.f - std::sin(t * 6.f + wv) * (beh == Beh::Walk ? 1.2f : 0.5f) * (1 - t);
                pts.push_back({x, yy});
            }
            // Joins the points with capsules whose radius grows from 1.3 to 2.74. That matches the
            // neck drawn next, which has a radius of 2.6.
            for (int i = 0; i + 1 < int(pts.size()); ++i)
                P.capsule(pts[i].first, pts[i].second, pts[i + 1].first, pts[i + 1].second, 1.3f + i * 0.16f, m);
            for (int i = 3; i < 10; i += 3) P.block(pts[i].first - 0.5f, pts[i].second - 1.5f, 1, 2.5f, shade(body, 0.75f));
            // The neck runs from the fixed end of the body to the moving head, so it stretches by
            // itself when the head strikes.
            P.capsule(-4.f, -2.5f, hx + 2.f, hy + 2.f, 2.6f, m);
            P.block(-4.f, -4.f, 1, 2, band);
            P.capsule(-3.f, -1.5f, hx + 2.5f, hy + 3.5f, 1.f, flat(belly));
            P.ellipse(hx, hy, 4.5f, 3.2f, m);
            P.block(hx - 1.f, hy - 1.5f, 2, 2, rgb(0x1a1028)), P.block(hx - 1.f, hy - 1.5f, 1, 1, rgb(0xffffff));
            if (tongue) P.block(hx - 6.5f, hy + 1.f, 2.5f, 0.8f, rgb(0xe8304a)), P.block(hx - 7.5f, hy + 0.3f, 1, 0.8f, rgb(0xe8304a));
            if (lunge > 0.5f) P.block(hx - 4.f, hy + 1.5f, 1, 1.5f, rgb(0xffffff));
            if (boss()) crown(hx + 0.5f, hy - 2.5f);
            return;
        }
        // Front / back: a coil with the neck rising out of it.
        float sway = std::sin(wv) * (beh == Beh::Walk ? 1.5f : 0.6f);
        // In the wind-up the head rises by up to 1.5 units; on the hit it drops by 3.
        float hy = -17.f + (lunge > 0.5f ? 3.f : 0) + (lunge < 0 ? lunge * 1.5f : 0);
        // Two flattened ellipses, the upper one smaller, stand for the coiled body. They do not
        // depend on the frame; only the neck and head sway.
        P.ellipse(0, -3.f, 9.5f, 3.6f, m);
        P.ellipse(0.5f, -6.5f, 7.5f, 3.f, m);
        for (float bx : {-6.f, -2.f, 2.f, 6.f}) P.block(bx, -5.f, 1, 3, band);
        for (float bx : {-4.f, 0.f, 4.f}) P.block(bx + 0.5f, -8.5f, 1, 2.5f, band);
        P.capsule(0.5f, -7.f, sway, hy + 2.f, 2.8f, m);
        if (!back()) P.capsule(0.5f, -7.f, sway, hy + 3.f, 1.2f, flat(belly));
        else P.block(sway - 0.5f, hy + 3.f, 1, 6.f, band);
        P.ellipse(sway, hy, 5.f, 3.8f, m);
        if (back()) {
            P.poly({{sway - 2.f, hy - 1.f}, {sway + 2.f, hy - 1.f}, {sway, hy + 2.f}}, flat(band));
            if (boss()) crown(sway, hy - 3.f);
            return;
        }
        eyes(sway, hy - 1.5f, 2.f, 2, true);
        if (tongue) {
            P.block(sway - 0.5f, hy + 3.f, 1, 2.5f, rgb(0xe8304a));
            P.block(sway - 1.5f, hy + 5.f, 1, 1, rgb(0xe8304a)), P.block(sway + 0.5f, hy + 5.f, 1, 1, rgb(0xe8304a));
        }
        if (lunge > 0.5f) P.block(sway - 2.f, hy + 2.f, 1, 1.5f, rgb(0xffffff)), P.block(sway + 1.f, hy + 2.f, 1, 1.5f, rgb(0xffffff));
        if (boss()) crown(sway, hy - 3.f);
    }

    void sandworm() {
        float lunge = attackLunge();
        Col sand = rgb(0xe8c888);
        Mat m = mat(body), ring = mat(shade(body, 0.85f));
        // Walking is burrowing: the body sinks and rises out of its mound.
        float sink = beh == Beh::Walk ? (f % 2 ? 3.f : 0.f) : 0;
        float sway = std::sin(f * 1.4f) * 1.2f;
        shadowOf(12.f, 2.6f);
        // The mound is split in two: the rear part goes under the worm and the front part over it.
        // The front part hides the lowest segments, so the body seems to come out of the ground.
        auto mound = [&](bool front) {
            if (front) {
                P.ellipse(0, -1.2f, 11.f, 2.6f, mat(sand));
                for (int i = 0; i < 4; ++i) P.block(-8.f + i * 5.f + (f % 2), -2.5f, 1, 1, shade(sand, 0.8f));
            } else {
                P.ellipse(0, -2.f, 9.f, 2.f, mat(shade(sand, 0.9f)));
            }
        };
        // Two dark ellipses with eight teeth spaced at 45 degrees, at three quarters of the
        // mouth's radius.
        auto mouth = [&](float cx, float cy, float rx, float ry) {
            P.ellipse(cx, cy, rx, ry, flat(rgb(0x5a1a2a), true));
            P.ellipse(cx, cy + ry * 0.2f, rx * 0.55f, ry * 0.5f, flat(rgb(0x2a0a14)));
            int n = 8;
            for (int i = 0; i < n; ++i) {
                float a = i * 2 * PI / n;
                float tx = cx + std::sin(a) * rx * 0.75f, ty = cy - std::cos(a) * ry * 0.75f;
                P.block(tx - 0.5f, ty - 0.5f, 1, 1, rgb(0xfff8e0));
            }
        };
        mound(false);
        if (side()) {
            // An arch leaning towards the front (left), mouth facing forward.
            float reach = std::max(0.f, lunge) * 3.f;
            // Segment centres from the ground to the head. A lunge moves the last one by up to 3
            // units and the one before it by half of that, so the arch stretches forward. sink is
            // added to all heights.
            std::pair<float, float> seg[6] = {{4.f, -3.f}, {3.5f, -7.f}, {2.f, -11.f}, {-0.5f, -14.5f}, {-3.5f - reach * 0.5f, -17.f}, {-6.f - reach, -18.5f}};
            for (int i = 0; i < 6; ++i) {
                float r = 4.6f - i * 0.2f;
                // Segments overlap from bottom to top, with every second one darker to show rings.
                // The sway grows with the index, so the base stays still.
                P.ellipse(seg[i].first + sway * i * 0.15f, seg[i].second + sink, r, r * 0.9f, i % 2 ? ring : m);
            }
            float hx = seg[5].first + sway * 0.75f - 1.f, hy = seg[5].second + sink;
            // The mouth opens widest on frames 2 to 4 of an attack, around the hit.
            float open = attacking() ? (f >= 2 && f <= 4 ? 1.f : 0.5f) : 0.6f;
            mouth(hx - 2.5f, hy + 0.5f, 1.8f + open, 2.2f + open * 1.2f);
            mound(true);
            if (boss()) crown(hx + 2.f, hy - 4.f);
            return;
        }
        float lean = dir == Dir::Front ? std::max(0.f, lunge) * 2.f : 0;
        for (int i = 0; i < 5; ++i) {
            // Segments are stacked 3.8 units apart and get slightly narrower. The lean grows with
            // the index, so only the upper part bends towards the viewer.
            float yy = -4.f - i * 3.8f + sink + lean * i * 0.3f;
            P.ellipse(sway * i * 0.2f, yy, 6.2f - i * 0.25f, 3.4f, i % 2 ? ring : m);
        }
        float hx = sway, hy = -23.f + sink + lean * 1.5f;
        P.ellipse(hx, hy, 6.f, 4.8f, m);
        if (back()) {
            for (int i = 0; i < 3; ++i) P.block(hx - 0.5f, -6.f - i * 5.f + sink, 1, 2, shade(body, 0.6f));
        } else {
            float open = attacking() ? (f >= 2 && f <= 4 ? 1.f : 0.4f) : 0.3f;
            mouth(hx, hy + 0.5f, 3.2f + open, 2.6f + open);
        }
        // The front of the mound must come after all segments, and before the crown.
        mound(true);
        if (boss()) crown(hx, hy - 4.f);
    }

    // Four-legged creatures share one body; the kind adds wings, horns, snouts, spikes and flames.
    enum class Quad { Wolf, Dragon, Hellhound, Boar, Drake, Wyvern };
    // Draws all four-legged creatures and the two-legged wyvern from one set of proportions. The
    // flags choose colours and extra parts, and the side view returns early because its layout is
    // different.
    void quad(Quad q) {
        bool dragon = q == Quad::Dragon, wyvern = q == Quad::Wyvern, drake = q == Quad::Drake;
        bool hell = q == Quad::Hellhound, boar = q == Quad::Boar;
        bool winged = dragon || wyvern, scaly = dragon || wyvern || drake;
        float lunge = attackLunge();
        float step = beh == Beh::Walk ? std::sin(f * PI / 2) : 0;
        // Scaled animals bob less than furred ones, which makes them seem heavier.
        float y = hop() * (scaly ? 0.3f : 0.5f);
        Col c = body;
        Col belly = scaly ? (wyvern ? rgb(0xd8d0f4) : rgb(0xf0d890)) : hell ? rgb(0x8a2a2a) : boar ? rgb(0xc89a70) : rgb(0xe8e0d0);
        Mat m = mat(c), m2 = mat(shade(c, 0.82f));
        // Used for the ears as well as horns. Wolf and boar take the body's own material, so their
        // ears match the fur.
        Mat hornM = dragon || drake ? mat(rgb(0xeadcc0)) : hell ? mat(rgb(0x2a1418)) : wyvern ? mat(rgb(0x3a2a5a)) : m;
        // Multiplies nearly all sizes and positions. The body's half width of 9 becomes about 12.2
        // for a dragon. Details given without it, such as teeth, keep their size.
        float W = dragon ? 1.35f : wyvern ? 1.3f : drake ? 1.25f : hell ? 1.05f : 1.f;  // size factor
        float earK = boar ? 0.55f : drake ? 1.35f : 1.f;  // boars have small ears, drakes long horns
        // Dragon, drake, hellhound and wyvern light up at the mouth on frames 2 to 4; wolf and
        // boar do not.
        bool breath = (dragon || drake || hell || wyvern) && attacking() && f >= 2 && f <= 4;
        Col breathC = wyvern ? rgb(0xb060ff) : rgb(0xffa020);
        P.ellipse(0, -0.2f, 11.f * W, 2.5f, flat(rgb(0x000000, 65)));
        if (winged) {
            float flap = std::sin(f * 1.2f) * 2.f;
            float WW = wyvern ? 1.25f : 1.f;
            Mat wm = mat(shade(c, 0.7f));
            // sx mirrors the wing and bx is where it joins the back. The wyvern has its own shape
            // with bones and leaves the function early.
            auto wing = [&](float sx, float bx) {
                if (wyvern) {
                    // Wide membrane wings with a scalloped trailing edge and a bony leading arm.
                    float wy = -24.f * W - flap + y, ty = -19.f * W - flap * 1.3f + y;
                    P.poly({{bx, -14 * W + y}, {bx + sx * 7, wy}, {bx + sx * 19, ty}, {bx + sx * 15, -13 * W + y}, {bx + sx * 13, -15 * W + y},
                            {bx + sx * 10, -11 * W + y}, {bx + sx * 8, -13.5f * W + y}, {bx + sx * 4, -10 * W + y}},
                           wm);
                    Mat bone = mat(shade(c, 0.5f));
                    P.capsule(bx, -14 * W + y, bx + sx * 7, wy, 0.7f, bone);
                    P.capsule(bx + sx * 7, wy, bx + sx * 19, ty, 0.6f, bone);
                    P.capsule(bx + sx * 7, wy, bx + sx * 13, -15 * W + y, 0.45f, bone);
                    return;
                }
                P.poly({{bx, -16 * W + y}, {bx + sx * 6 * WW, -26 * W * WW - flap + y}, {bx + sx * 16 * WW, -24 * W * WW - flap + y},
                        {bx + sx * 13 * WW, -15 * W + y}, {bx + sx * 9 * WW, -17 * W + y}, {bx + sx * 5 * WW, -12 * W + y}},
                       wm);
            };
            // Wings are painted before the body in all views, so the body covers their roots.
            if (side()) wing(1, 2);
            else wing(-1, -3), wing(1, 3);
        }
        // Draws a glow, a ragged orange flame and a yellow core standing on the point (x, yy). Odd
        // frames change the height of the tips by one unit, which makes it flicker.
        auto flameTuft = [&](float x, float yy, float r) {
            float fl = (f % 2) ? 1.f : 0.f;
            P.glow(x, yy - r, r * 2.2f, withA(rgb(0xff6020), 110));
            P.poly({{x - r, yy}, {x + r, yy}, {x + r * 0.4f, yy - r * 2.6f - fl}, {x, yy - r * 1.4f}, {x - r * 0.6f, yy - r * 2.2f + fl}},
                   flat(rgb(0xff7a20), true));
            P.poly({{x - r * 0.5f, yy}, {x + r * 0.5f, yy}, {x, yy - r * 1.5f - fl}}, flat(rgb(0xffe060)));
        };
        if (side()) {
            // Body seen from the side, head to the left.
            float hx = -9.f * W - lunge * 3.f;
            if (boar) {
                P.ellipse(8.5f * W, -10.f * W + y, 1.5f, 1.5f, m);  // curly tail
                P.block(9.f * W, -11.5f * W + y, 1, 1, shade(c, 0.7f));
            } else {
                float tw = std::sin(f * 1.3f);
                float tx = 13 * W, ty = -13 * W + y + tw;
                if (scaly && !dragon) tx = 15 * W, ty = -6 * W + y + tw;  // drakes and wyverns drag a long tail
                P.capsule(7 * W, -8 * W + y, tx, ty, 1.8f * W, m);
                if (wyvern) P.poly({{tx - 1, ty - 2.5f}, {tx + 4, ty}, {tx - 1, ty + 2.5f}}, hornM);  // barbed tip
                if (hell) flameTuft(tx, ty + 1.f, 2.6f);
            }
            // The two far legs go under the body and the near ones over it. step has opposite
            // signs within each pair, so the legs move alternately. A wyvern has only the hind
            // legs.
            P.rrect(5 * W + step, -5.f * W, 8 * W + step, 0, 1.f, m2);
            if (!wyvern) P.rrect(-6 * W - step, -5.f * W, -3 * W - step, 0, 1.f, m2);
            P.ellipse(0, -8.f * W + y, 9.f * W, 5.f * W, m);
            P.ellipse(0.5f, -6.f * W + y, 6.f * W, 2.5f * W, flat(belly));
            if (drake || boar) {
                // Back ridge: bone spikes on drakes, dark bristles on boars.
                Mat rm = drake ? hornM : mat(shade(c, 0.55f));
                for (int i = 0; i < 4; ++i) {
                    // Four spikes along the back. The outer two sit half a unit lower than the
                    // inner ones, following the curve of the body.
                    float x = -5.f * W + i * 3.2f * W, top = -12.6f * W + y + std::fabs(i - 1.5f) * 0.5f;
                    P.poly({{x - 1.3f, top + 1.5f}, {x + 1.3f, top + 1.5f}, {x + (boar ? -0.5f : 0.5f), top - (drake ? 2.5f : 2.f)}}, rm);
                }
            }
            if (hell) flameTuft(-3.f * W, -12.f * W + y, 2.6f), flameTuft(1.5f * W, -12.5f * W + y, 2.2f), flameTuft(5.f * W, -12.f * W + y, 1.8f);
            P.rrect(3 * W - step, -5.f * W, 6 * W - step, 0, 1.f, m);
            if (!wyvern) P.rrect(-8 * W + step, -5.f * W, -5 * W + step, 0, 1.f, m);
            P.ellipse(hx + 2, -13.f * W + y, 5.5f * W, 4.5f * W, m);
            // On the hit the lower edge of the muzzle drops by 1.5 units, which reads as an
            // opening jaw.
            P.rrect(hx - 5.5f * W, -13.f * W + y, hx - 0.f, -9.f * W + y + (lunge > 0.5f ? 1.5f : 0), 1.5f, m);
            if (boar) {
                P.ellipse(hx - 5.5f * W, -11.f * W + y, 1.6f, 2.2f, mat(rgb(0xe89a9a)));
                P.block(hx - 6.f * W, -11.5f * W + y, 1, 1, rgb(0x5a2a2a));
                P.poly({{hx - 3.f, -9.5f * W + y}, {hx - 1.5f, -9.5f * W + y}, {hx - 4.5f, -13.f * W + y}}, mat(rgb(0xfff4dc)));
            }
            // The tip's height depends on earK: 2.75 units for a boar and about 8.4 for a drake.
            P.poly({{hx + 1 * W, -16 * W + y}, {hx + 3.5f * W, -16 * W - 5 * W * earK + y}, {hx + 5 * W, -15 * W + y}}, hornM);
            P.block(hx - 1.5f * W, -15.f * W + y, 1.5f * W, 1.5f * W, eyeC);
            if (!boar) P.block(hx - 5.f * W, -9.5f * W + y, 1, 1.f, rgb(0xffffff));
            if (breath) P.glow(hx - 6 * W, -11 * W + y, 5 * W, withA(breathC, 200));
            if (boss()) crown(hx + 2, -17.5f * W + y);
            return;
        }
        // Front / back: body behind head.
        if (!wyvern || back()) {
            // One leg uses max(0, step) and the other max(0, -step), so they lift in turn while
            // the upper and lower edges of a leg move together.
            P.rrect(-7 * W, -6.f * W - std::max(0.f, step), -3.5f * W, 0 - std::max(0.f, step), 1.f, m2);
            P.rrect(3.5f * W, -6.f * W - std::max(0.f, -step), 7 * W, 0 - std::max(0.f, -step), 1.f, m2);
        } else {
            // Wyverns stand on two clawed hind legs, wider apart.
            P.rrect(-7.5f * W, -6.f * W - std::max(0.f, step), -4.f * W, 0 - std::max(0.f, step), 1.f, m2);
            P.rrect(4.f * W, -6.f * W - std::max(0.f, -step), 7.5f * W, 0 - std::max(0.f, -step), 1.f, m2);
        }
        P.ellipse(0, -9.f * W + y, 8.f * W, 6.5f * W, m);
        if (back()) {
            // From the back the tail lies over the body and swings with the frame. The head
            // painted afterwards covers its upper end.
            if (boar) P.ellipse(0, -4.f * W + y, 1.5f, 1.5f, m);
            else P.capsule(0, -9 * W + y, std::sin(f * 1.3f) * 3.f, -17 * W + y, 1.8f * W, m);
            if (drake || boar)
                for (int i = 0; i < 3; ++i)
                    P.poly({{-1.2f, -11.f * W + i * 2.5f * W + y}, {1.2f, -11.f * W + i * 2.5f * W + y}, {0, -13.5f * W + i * 2.5f * W + y}},
                           drake ? hornM : mat(shade(c, 0.55f)));
            // The burning mane stands on both sides of the neck and is painted before the head,
            // which overlaps its inner edge.
            if (hell) flameTuft(-7.f * W, -11.5f * W + y, 2.6f), flameTuft(7.f * W, -11.5f * W + y, 2.6f);
            P.ellipse(0, -15.f * W + y, 5.5f * W, 4.5f * W, m);
            P.poly({{-4 * W, -17 * W + y}, {-3 * W, -17 * W - 5 * W * earK + y}, {-1 * W, -17.5f * W + y}}, hornM);
            P.poly({{4 * W, -17 * W + y}, {3 * W, -17 * W - 5 * W * earK + y}, {1 * W, -17.5f * W + y}}, hornM);
            if (boss()) crown(0, -19.f * W + y);
            return;
        }
        P.ellipse(0, -7.f * W + y, 4.5f * W, 4.f * W, flat(belly));
        // The head drops two units towards the viewer on the hit. Ears, snout and eyes are placed
        // relative to hy and follow it.
        float hy = -15.f * W + y + (lunge > 0.5f ? 2 : 0);
        if (hell) flameTuft(-7.f * W, hy + 3.f * W, 2.6f), flameTuft(7.f * W, hy + 3.f * W, 2.6f);  // a burning mane
        // The ears come before the head so that their base is hidden.
        P.poly({{-4 * W, hy - 2 * W}, {-3.5f * W, hy - 2 * W - 5 * W * earK}, {-1 * W, hy - 3 * W}}, hornM);
        P.poly({{4 * W, hy - 2 * W}, {3.5f * W, hy - 2 * W - 5 * W * earK}, {1 * W, hy - 3 * W}}, hornM);
        P.ellipse(0, hy, 5.5f * W, 4.8f * W, m);
        if (boar) {
            // A big pink snout with nostrils and two upturned tusks.
            P.ellipse(0, hy + 2.5f, 3.2f, 2.3f, mat(rgb(0xe89a9a)));
            P.block(-1.5f, hy + 2.f, 1, 1.2f, rgb(0x5a2a2a)), P.block(0.5f, hy + 2.f, 1, 1.2f, rgb(0x5a2a2a));
            for (float sx : {-1.f, 1.f})
                P.poly({{sx * 3.f, hy + 4.f}, {sx * 4.2f, hy + 3.5f}, {sx * 4.6f, hy + 0.5f}}, mat(rgb(0xfff4dc)));
        } else {
            P.ellipse(0, hy + 2.5f * W, 3.f * W, 2.2f * W, mat(belly));
            P.block(-0.8f, hy + 1.f * W, 1.6f, 1, rgb(0x1a1028));
        }
        P.block(-3.2f * W, hy - 1.5f * W, 1.6f * W, 1.6f * W, eyeC);
        P.block(1.6f * W, hy - 1.5f * W, 1.6f * W, 1.6f * W, eyeC);
        if (hell || boar) P.block(-3.6f * W, hy - 2.6f * W, 2.f * W, 0.8f, rgb(0x1a1028)), P.block(1.6f * W, hy - 2.6f * W, 2.f * W, 0.8f, rgb(0x1a1028));
        if (lunge > 0.5f && !boar) P.block(-1.5f, hy + 4.f * W, 3, 1, rgb(0xffffff));
        // Painted after the whole face, since the light has to fall over the mouth.
        if (breath) P.glow(0, hy + 5 * W, 5 * W, withA(breathC, 200));
        if (boss()) crown(0, hy - 4.f * W);
    }

    // Covers the creatures that humanoidBeast rejects. A beast without a case here paints nothing,
    // so a new one needs a case here or an entry in humanoidBeast together with one in beastDoll.
    void draw() {
        switch (L.beast) {
            case Beast::Slime: slime(); break;
            case Beast::Bat: bat(); break;
            case Beast::Golem: golem(); break;
            case Beast::Mushroom: mushroom(); break;
            case Beast::Ghost: ghost(); break;
            case Beast::Wolf: quad(Quad::Wolf); break;
            case Beast::Dragon: quad(Quad::Dragon); break;
            case Beast::Hellhound: quad(Quad::Hellhound); break;
            case Beast::Boar: quad(Quad::Boar); break;
            case Beast::Drake: quad(Quad::Drake); break;
            case Beast::Wyvern: quad(Quad::Wyvern); break;
            case Beast::Beetle: beetle(); break;
            case Beast::Spider: spider(); break;
            case Beast::Scorpion: scorpion(); break;
            case Beast::Snake: snake(); break;
            case Beast::Sandworm: sandworm(); break;
            case Beast::Yeti: yeti(); break;
            case Beast::FireSpirit: fireSpirit(); break;
            default: break;
        }
    }
};

// Decides which of the two rigs draws a monster. The list has to agree with the cases in
// beastDoll, where an unlisted beast would turn into a demon.
bool humanoidBeast(Beast b) {
    return b == Beast::Goblin || b == Beast::Skeleton || b == Beast::Orc || b == Beast::Imp || b == Beast::Lich ||
           b == Beast::Demon || b == Beast::Mummy || b == Beast::Zombie || b == Beast::Harpy || b == Beast::Vampire;
}

// Declared early because beastColor uses it before its definition.
Col beastColorBase(const Look& l);
// Element words in a look's name recolour the creature, so a frost dragon and a dark one differ.
Col beastColor(const Look& l) {
    std::string n = l.name;
    for (auto& ch : n) ch = char(std::tolower(static_cast<unsigned char>(ch)));
    auto has = [&](const char* w) { return n.find(w) != std::string::npos; };
    Col c = beastColorBase(l);
    // The first matching group wins, so a name with both frost and fire turns blue. The words are
    // found anywhere in the name. The strength of 0.7 leaves 30 percent of the creature's own
    // colour.
    if (has("frost") || has("ice") || has("snow")) return mix(c, rgb(0x8ad0ff), 0.7f);
    if (has("dark") || has("shadow") || has("void")) return mix(c, rgb(0x5a3a8a), 0.7f);
    if (has("lava") || has("fire") || has("flame")) return mix(c, rgb(0xe05020), 0.6f);
    if (has("gold") || has("king")) return mix(c, rgb(0xf0c040), 0.35f);
    if (has("poison") || has("venom") || has("swamp")) return mix(c, rgb(0x80c030), 0.6f);
    return c;
}

Col beastColorBase(const Look& l) {
    static const uint32_t slimes[] = {0x5ad06a, 0x4aa8f0, 0xf06aa8, 0xf0c040};
    switch (l.beast) {
        case Beast::Slime:
            if (l.race == Race::Devil) return rgb(0xa050e0);
            if (l.race == Race::Satan) return rgb(0xe04030);
            if (l.kind == Kind::Boss) return rgb(0x4ac0f0);
            // Ordinary slimes pick one of four colours from the seed. The divisor has to equal the
            // length of slimes.
            return rgb(slimes[(l.seed >> 5) % 4]);
        case Beast::Bat: return l.race == Race::Devil ? rgb(0x6a3a8a) : rgb(0x5a4a6a);
        case Beast::Golem: return l.race == Race::Satan ? rgb(0x6a3a34) : rgb(0x9a9088);
        case Beast::Mushroom: return (l.seed >> 7) % 2 ? rgb(0xe04848) : rgb(0x8a60d0);
        case Beast::Ghost: return l.race == Race::God ? rgb(0xfff4d8) : rgb(0xd8e4ff);
        case Beast::Wolf: return l.race == Race::Devil ? rgb(0x4a3a5a) : rgb(0x8a8aa0);
        case Beast::Dragon: return l.race == Race::Satan ? rgb(0xb02030) : (l.kind == Kind::Boss ? rgb(0xc83a2a) : rgb(0x3aa06a));
        case Beast::Beetle: return rgb(0x3f6fd0);
        case Beast::Spider: return rgb(0x5a4872);
        case Beast::Scorpion: return rgb(0xd88a3a);
        case Beast::Hellhound: return rgb(0x3e2a34);
        case Beast::Boar: return rgb(0x8a5a3a);
        case Beast::Snake: return rgb(0x7ab840);
        case Beast::Sandworm: return rgb(0xd8957a);
        case Beast::Wyvern: return rgb(0x6a62c8);
        case Beast::Drake: return rgb(0xd0682a);
        case Beast::Yeti: return rgb(0xeef2fa);
        case Beast::FireSpirit: return rgb(0xff6a20);
        // Neutral grey for beasts that take their colours from beastDoll instead.
        default: return rgb(0x888888);
    }
}

// ---------------------------------------------------------------------------------------------------------
// Attack and skill effects, drawn on the effect layer over (or, from the back, under) the body.
void drawFx(Painter& P, const Look& l, const Doll* doll, Dir dir, bool skill, int f, int n) {
    // Humanoids bring their effect colour in the doll. For other creatures the white is only a
    // start value, replaced in the switch below.
    Col c = doll ? doll->fx : rgb(0xffffff);
    if (!doll) {
        switch (l.beast) {
            case Beast::Slime: c = shade(beastColor(l), 1.3f); break;
            case Beast::Ghost: c = rgb(0xb0c8ff); break;
            case Beast::Dragon: c = rgb(0xffa030); break;
            case Beast::Golem: c = rgb(0xd8c8a8); break;
            case Beast::Drake:
            case Beast::Hellhound:
            case Beast::FireSpirit: c = rgb(0xff9030); break;
            case Beast::Wyvern: c = rgb(0xc080ff); break;
            case Beast::Spider:
            case Beast::Snake:
            case Beast::Scorpion: c = rgb(0xb0f060); break;
            case Beast::Yeti: c = rgb(0xc8ecff); break;
            case Beast::Sandworm: c = rgb(0xf0d8a0); break;
            default: c = rgb(0xfff0e0); break;
        }
    }
    float fs = dir == Dir::Front ? 1.f : -1.f;
    bool side = dir == Dir::Side, back = dir == Dir::Back;
    // Progress from 0 on the first frame to 1 on the last. The max avoids a division by zero for a
    // single frame.
    float t = float(f) / float(std::max(1, n - 1));
    // Opacity falls from 255 to about 76, so the last frame is still visible.
    int fade = int(255 * (1.f - 0.7f * t));
    if (skill) {
        // A ground ring growing out from the unit, with a flash and rising sparks.
        float r = 7.f + t * 17.f;
        Col rc = withA(c, fade), core = withA(rgb(0xffffff), fade);
        // Ring on the ground, drawn as the area between two ellipses that are flattened to 42
        // percent to look like a circle seen from above. rr must be larger than w; the smallest
        // call here is 6 with 1.2.
        auto ring = [&](float rr, float w, Col col) {
            P.shape(-rr - 2, -rr * 0.45f - 2, rr + 2, rr * 0.45f + 2, [=](float x, float y) {
                float a = x / rr, b = (y + 1) / (rr * 0.42f), a2 = x / (rr - w), b2 = (y + 1) / ((rr - w) * 0.42f);
                return a * a + b * b <= 1 && a2 * a2 + b2 * b2 > 1;
            }, flat(col));
        };
        ring(r, 3.2f, rc);
        // A thin white line on top of the coloured ring, one unit further in, gives it a bright
        // core.
        ring(r - 1.0f, 1.2f, core);
        // The flash lasts three frames and gets smaller and fainter, with alpha 200, 150 and 100.
        if (f < 3) P.glow(0, -14, 14 - f * 2.f, withA(c, 200 - f * 50));
        // Eight sparks at 45-degree steps. With time they move outwards, turn slightly and rise by
        // up to 10 units.
        for (int i = 0; i < 8; ++i) {
            float a = i * PI / 4 + f * 0.3f, d = 6 + t * 15;
            float x = std::sin(a) * d, y = -8 - std::cos(a) * d * 0.5f - t * 10;
            P.block(x - 0.5f, y - 1.5f, 1, 3, core);
            P.block(x - 1.5f, y - 0.5f, 3, 1, rc);
        }
        return;
    }
    Job job = doll ? doll->job : Job::None;
    // Chooses between a melee swipe and the job-specific effects below. The following lines refine
    // it in order: heavy weapons always slash, a trident never does, and a creature without a doll
    // does not when it has a bullet.
    bool slash = !doll || job == Job::Warrior || job == Job::BattleCleric || job == Job::Thief || job == Job::None;
    if (doll && (doll->weapon == Weapon::Club || doll->weapon == Weapon::Axe || doll->weapon == Weapon::GreatSword || doll->weapon == Weapon::Sword)) slash = true;
    if (doll && doll->weapon == Weapon::Trident) slash = false;
    if (!doll && l.bullet_id > 0) slash = false;
    float ax = side ? -9.f : 5.f * fs;
    if (slash) {
        // A bold crescent swipe with a white edge; thieves cut twice, clerics also shake the ground.
        static const float sweep[4] = {0.45f, 1.f, 1.f, 0.9f};
        static const float width[4] = {2.5f, 4.5f, 3.f, 1.6f};
        static const int alpha[4] = {200, 255, 190, 110};
        // The swipe starts narrow at 76.5 degrees and opens to the full 170 on the next frame.
        float span = 170.f * sweep[f % 4];
        // Centre of the swipe in Painter angles, where 0 is up: left for the side view, up for the
        // back view and right for the front view.
        float mid = side ? -90.f : (back ? 0.f : 90.f * fs);
        float r1 = 12.f + f * 0.7f, w = width[f % 4];
        float cx = side ? -2.f : 1.5f * fs, cy = back ? -15.f : -12.f;
        Col outer = withA(c, alpha[f % 4]), inner = withA(rgb(0xffffff), alpha[f % 4]);
        float a0 = mid - span / 2, a1 = mid + span / 2;
        P.arc(cx, cy, r1 - w, r1, a0, a1, flat(outer));
        // The white edge covers the outer 45 percent of the band's width and is shortened at both
        // ends, so the coloured arc frames it.
        P.arc(cx, cy, r1 - w * 0.45f, r1, a0 + 12, a1 - 8, flat(inner));
        if (job == Job::Thief && f >= 1)
            P.arc(cx, cy + 3, r1 - 5 - w * 0.8f, r1 - 5, a0 + 25, a1, flat(outer));
        if (job == Job::BattleCleric && f >= 1) {
            // The shock ring on the ground starts on frame 1 with a radius of 9 and grows by 3
            // units a frame.
            float rr = 6 + f * 3.f;
            P.shape(-rr - 1, -rr * 0.4f - 1, rr + 1, rr * 0.4f + 1, [=](float x, float y) {
                float a = x / rr, b = (y + 0.5f) / (rr * 0.35f), a2 = x / (rr - 2.f), b2 = (y + 0.5f) / ((rr - 2.f) * 0.35f);
                return a * a + b * b <= 1 && a2 * a2 + b2 * b2 > 1;
            }, flat(withA(rgb(0xfff07a), alpha[f % 4])));
        }
        // A short flash at the middle of the arc's outer edge, on the frame where the swipe first
        // has its full width.
        if (f == 1) P.glow(cx + std::sin(rad(mid)) * r1, cy - std::cos(rad(mid)) * r1, 6, withA(rgb(0xffffff), 170));
        return;
    }
    switch (job) {
        case Job::Fighter: {
            float x = side ? -13.f : 11.f * fs, y = -11.f;
            float r = 2.f + f * 1.6f;
            std::vector<std::pair<float, float>> star;
            // Sixteen corners that alternate between the full radius and 45 percent of it make a
            // star with eight points.
            for (int i = 0; i < 16; ++i) {
                float a = i * PI / 8, rr = (i % 2 ? r * 0.45f : r);
                star.push_back({x + std::sin(a) * rr, y - std::cos(a) * rr});
            }
            P.poly(star, flat(withA(c, fade), true));
            P.ellipse(x, y, r * 0.35f, r * 0.35f, flat(withA(rgb(0xffffff), fade)));
            break;
        }
        case Job::Archer: {
            float x = side ? -8.f : 9.f * fs, y = -11.f;
            P.glow(x, y, 3 + f, withA(c, fade));
            for (int i = 0; i < 4; ++i) {
                // Four sparks fly out along the diagonals while the glow behind them grows and
                // fades.
                float a = i * PI / 2 + PI / 4, d = 2 + f * 1.5f;
                P.block(x + std::sin(a) * d - 0.5f, y - std::cos(a) * d - 0.5f, 1, 1, withA(rgb(0xffffff), fade));
            }
            break;
        }
        case Job::Healer: {
            for (int i = 0; i < 5; ++i) {
                // Five small crosses in a row, at staggered heights so they do not form a line,
                // rising by 3 units a frame.
                float x = -8 + i * 4.f + (i % 2) * 1.f, y = -6 - f * 3.f - (i % 3) * 3.f;
                Col cc = withA(i % 2 ? rgb(0xb0ffc0) : c, fade);
                P.block(x - 0.5f, y - 1.5f, 1, 3, cc);
                P.block(x - 1.5f, y - 0.5f, 3, 1, cc);
            }
            P.glow(0, -14, 10, withA(c, int(90 * (1 - t))));
            break;
        }
        default: {
            // Magic: a small rune circle and burst at the staff tip (also ranged monsters).
            float x = ax + (side ? -3.f : 2.f * fs), y = back ? -24.f : -22.f;
            // Creatures without a doll hold no staff, so the circle is moved from the staff tip to
            // the body, or in front of it in side view.
            if (!doll) x = side ? -10.f : 0.f, y = -12.f;
            float r = 2.5f + f * 1.5f;
            // A full ring that grows by 1.5 units a frame, with six sparks circling just outside
            // it.
            P.arc(x, y, r - 1.f, r, -180, 180, flat(withA(c, fade), true));
            P.glow(x, y, r + 2, withA(c, int(fade * 0.7f)));
            for (int i = 0; i < 6; ++i) {
                float a = i * PI / 3 + f * 0.5f;
                P.block(x + std::sin(a) * (r + 1.5f) - 0.5f, y - std::cos(a) * (r + 1.5f) - 0.5f, 1, 1, withA(rgb(0xffffff), fade));
            }
            break;
        }
    }
}
}  // namespace

// The movement tables in this code are sized for these numbers: four steps for walking and swipes,
// six for attacks. They are read with a modulo, so a higher count would repeat a movement rather
// than read past a table.
int frameCount(const Look& l, Beh b) {
    (void)l;
    switch (b) {
        case Beh::Idle: return 4;
        case Beh::Walk: return 4;
        case Beh::Attack: return 6;
        case Beh::Skill: return 6;
        case Beh::AttackFX: return 4;
        case Beh::SkillFX: return 6;
    }
    return 4;
}

// Bosses are drawn with 2.5 times as many pixels per logical unit, so they gain detail and not
// just larger pixels.
float unitScale(const Look& l) { return l.kind == Kind::Boss ? 2.5f : 1.f; }

// Entry point for one frame. A scale of 0 or less selects the default of unitScale. Returns the
// image with the pivot, the pixel that corresponds to the logical origin at the unit's feet.
Frame renderUnit(const Look& l, Dir d, Beh b, int f, float scale) {
    float s = scale > 0 ? scale : unitScale(l);
    bool fx = b == Beh::AttackFX || b == Beh::SkillFX;
    // Effects get a slightly larger canvas, 64 units against 60, since rings and swipes reach
    // beyond the body. For a boss that means 160 and 150 pixels.
    int size = int(std::ceil((fx ? 64 : 60) * s));
    // At scale 1 the origin is 51 pixels down for a body and 46 for an effect, which leaves more
    // room below the feet for ground rings. The two must therefore be lined up by their pivots,
    // not by their corners.
    float ox = size / 2.f, oy = std::floor(size * (fx ? 0.72f : 0.85f));
    Frame out;
    out.img = Image(size, size);
    out.pivotX = int(ox), out.pivotY = int(oy);
    Painter P(out.img, ox, oy, s);
    int n = frameCount(l, b);
    // Heroes count as humanoid whatever their beast field holds, because that field is filled in
    // only for monsters and bosses.
    bool humanoid = l.kind == Kind::Hero || humanoidBeast(l.beast);
    Doll doll = l.kind == Kind::Hero ? heroDoll(l) : (humanoid ? beastDoll(l) : Doll{});
    if (fx) {
        // Without a doll drawFx gets null and takes its colours and shapes from the creature
        // instead.
        drawFx(P, l, humanoid ? &doll : nullptr, d, b == Beh::SkillFX, f, n);
        return out;
    }
    if (humanoid) {
        // The rig refers to the painter and the doll, which stay alive until the end of this
        // function.
        Rig r{P, doll, d, makePose(doll, d, b, f, n), f};
        r.draw();
    } else {
        // The last value is the default eye colour; the lines below replace it for single
        // creatures before draw() uses it.
        BeastRig r{P, l, d, b, f, n, beastColor(l), rgb(0xffe040)};
        if (l.beast == Beast::Wolf) r.eyeC = rgb(0xffd040);
        if (l.beast == Beast::Dragon || l.beast == Beast::Drake || l.beast == Beast::Wyvern) r.eyeC = rgb(0xffe060);
        if (l.beast == Beast::Hellhound) r.eyeC = rgb(0xff5020);
        if (l.beast == Beast::Boar) r.eyeC = rgb(0x2a1a10);
        r.draw();
        if (l.kind == Kind::Boss) {
            // Bosses carry a faint aura so they read as the main threat.
            Image glowLayer(out.img.w, out.img.h);
            // Uses the same origin and scale as the main painter, so that the glow is centred on
            // the creature.
            Painter G(glowLayer, ox, oy, s);
            // The alpha alternates between 60 and 80 from frame to frame, which makes the aura
            // pulse slightly.
            G.glow(0, -14, 20, withA(rgb(0xff5030), 60 + (f % 2) * 20));
            // The finished creature is blended over the glow. The glow is additive, so painting it
            // straight onto the sprite would brighten the body instead of staying behind it.
            glowLayer.draw(out.img, 0, 0);
            out.img = std::move(glowLayer);
        }
    }
    return out;
}

}  // namespace artgen
