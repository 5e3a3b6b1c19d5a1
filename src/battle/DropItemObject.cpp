/*
 * Pays currency as pickups that rest, fly to their counter and land. Pay splits the amount, books
 * the total as in flight and spawns the pickups. Each one then runs SetUp, WaitRest, Update and
 * Arrive, and Release hands its share to the shown counter. The booked total and the shares
 * carried by the pickups have to agree, so Split, Total and Spawn must change together.
 */
#include "battle/DropItemObject.h"

#include <algorithm>

#include "audio/SoundManager.h"
#include "engine/Random.h"
#include "engine/SpriteRenderer.h"
#include "engine/Time.h"
#include "player/GameResourceManager.h"
#include "presentation/GamePrefabManager.h"
#include "roster/GameManager.h"
#include "roster/RosterCommon.h"
#include "tables/ValueData.h"
#include "widgets/Tween.h"
#include "widgets/Widget.h"

namespace Tavrin {

using ZuvFramework::Status_PoolingObjectType;

StatusPriceType PriceTypeOf(StatusDropItemType kind) {
    switch (kind) {
        case StatusDropItemType::Cash:
            return StatusPriceType::Jewel;
        case StatusDropItemType::ManaStone:
            return StatusPriceType::ManaStone;
        default:
            return StatusPriceType::Gold;
    }
}

widgets::TweenScale* DropItemObject::Twsca_this() {
    if (!twsca_this) twsca_this = GetComponent<widgets::TweenScale>();
    return twsca_this;
}

engine::SpriteRenderer* DropItemObject::Spren_this() {
    // Looked up on first use and kept, since the object is reused through the pool.
    if (!spren_this) spren_this = GetComponentInChildren<engine::SpriteRenderer>(true);
    return spren_this;
}

void DropItemObject::OnEnable() {
    // Each showing pops in from the start.
    if (auto* tw = Twsca_this()) {
        tw->ResetToBeginning();
        tw->PlayForward();
    }
}

void DropItemObject::OnDisable() {
    // A pickup switched off in mid-flight still hands over its share, so the counter does not stay
    // behind the amount owned.
    Release();
}

void DropItemObject::SetUp(StatusDropItemType kind, int32_t value, engine::Vector3 target) {
    Created(is_ui ? Status_PoolingObjectType::DropItemObjectUI : Status_PoolingObjectType::DropItemObject,
            is_ui ? "DropItemObjectUI" : "DropItemObject", false);
    e_StatusDropItemType = kind;
    amount = value;
    v3_target_pos = target;
    // From here the pickup owes its amount to the counter; Release clears the flag when it pays.
    carrying_ = true;
    is_moving = false;
    const engine::Sprite* pic = kind == StatusDropItemType::Cash        ? spr_cash
                                : kind == StatusDropItemType::ManaStone ? spr_mana_stone
                                                                        : spr_gold;
    if (uispr_this) uispr_this->SetSprite(pic);
    if (auto* r = Spren_this()) r->sprite(pic);
    // A wait left from an earlier use would otherwise set is_moving too soon for this one.
    engine::StopAllRoutines(*this);
    // The random rest, 0.75 to 1.25 seconds by default, makes pickups of one payout leave one
    // after another.
    engine::StartRoutine(*this, WaitRest(engine::Random::Range(v2_wait_time.x, v2_wait_time.y)));
}

engine::Routine DropItemObject::WaitRest(float seconds) {
    co_await engine::WaitForSeconds(seconds);
    is_moving = true;
}

void DropItemObject::Update() {
    if (!is_moving) return;
    // Speed is per second, so every frame rate moves it the same; MoveTowards never overshoots, so it
    // always arrives.
    engine::Vector3 p = engine::Vector3::MoveTowards(transform()->position(), v3_target_pos,
                                                     move_spd * engine::Time::deltaTime());
    transform()->SetPosition(p);
    // The limit is on the squared distance, so it stands for 0.00001 units.
    if ((p - v3_target_pos).sqrMagnitude() <= 1e-10f) Arrive();
}

void DropItemObject::Release() {
    if (!carrying_) return;
    // Cleared before the landing is reported, so a second call does nothing. Arrive relies on
    // this, as switching the object off afterwards comes here again through OnDisable.
    carrying_ = false;
    if (auto* res = GameResourceManager::Instance())
        res->LandInFlight(PriceTypeOf(e_StatusDropItemType), amount);
}

void DropItemObject::Arrive() {
    Release();
    if (auto* ui = GameUIManager::Instance()) {
        switch (e_StatusDropItemType) {
            case StatusDropItemType::Cash:
                ui->TwinCashIcon();
                break;
            case StatusDropItemType::ManaStone:
                ui->TwinManaStoneIcon();
                break;
            default:
                ui->TwinGoldIcon();
                break;
        }
    }
    is_moving = false;
    // Shrunk to nothing for the pool; Spawn sets the scale back to 1 for the next use.
    transform()->SetLocalScale({0, 0, 0});
    if (auto* tw = Twsca_this()) tw->ResetToBeginning();
    PoolingObject();
}

// ---- spawning ----

namespace {

// Splits a payout: at most `cap` pickups; a payout that would need more spreads over `cap` of them.
// A cap of 0 (or less) sends the whole payout as the one remainder pickup.
struct Split {
    int32_t count = 0, per = 0, rest = 0;
};

// With a cap of 30, 95 as 9 pickups of 10 leaves a rest of 5. 1000 as 100 of 10 exceeds the cap,
// so it becomes 30 of 33 with a rest of 10. When count times per is more than the origin, as for a
// chest, the rest is clamped to 0 and the pickups pay the larger sum.
Split SplitPayout(int32_t origin, int32_t count, int32_t per_object, int32_t cap) {
    Split s;
    s.count = std::max(0, count);
    s.per = per_object;
    if (cap <= 0) {
        s.count = 0;
        s.per = 0;
    } else if (s.count > cap) {
        s.per = origin / cap;
        s.count = cap;
    }
    // Worked in 64 bits, because the product of two 32-bit values can overflow.
    const int64_t rest = static_cast<int64_t>(origin) - static_cast<int64_t>(s.count) * s.per;
    s.rest = static_cast<int32_t>(std::clamp<int64_t>(rest, 0, INT32_MAX));
    return s;
}

int32_t Total(const Split& s) {
    // Counts a negative share as 0, just as Pay does when it spawns, so the booking matches what
    // the pickups carry.
    const int64_t t = static_cast<int64_t>(s.count) * std::max(0, s.per) + s.rest;
    return static_cast<int32_t>(std::min<int64_t>(t, INT32_MAX));
}

engine::Vector3 Scatter(engine::Vector3 at, float radius, bool on_screen) {
    engine::Vector2 c = engine::Random::insideUnitCircle() * radius;
    // The battlefield lies on the x-z plane; the screen layer on x-y.
    return on_screen ? engine::Vector3{at.x + c.x, at.y + c.y, at.z}
                     : engine::Vector3{at.x + c.x, at.y, at.z + c.y};
}

// The screen layer's spread: a twentieth of half the screen height.
constexpr float kScreenSpread = 0.05f * widgets::kScreenHeight * 0.5f;
// World units, as a radius on the x-z plane.
constexpr float kFieldSpread = 0.5f;

DropItemObject* Spawn(bool on_screen, StatusDropItemType kind, engine::Vector3 at, int32_t value) {
    GameManager* gm = GameManager::Instance();
    GamePrefabManager* prefabs = GamePrefabManager::Instance();
    if (!gm || !prefabs) return nullptr;
    DropItemObject* d =
        on_screen ? prefabs->ReturnDropItemObjectUI("DropItemObjectUI", gm->t_parents_common_ui_object)
                  : prefabs->ReturnDropItemObject("DropItemObject", gm->t_parents_common_object);
    if (!d) return nullptr;
    d->transform()->SetLocalScale({1, 1, 1});
    d->transform()->SetPosition(Scatter(at, on_screen ? kScreenSpread : kFieldSpread, on_screen));
    GameUIManager* ui = GameUIManager::Instance();
    // Without the UI the target is the pickup's own place, so it lands as soon as its rest ends.
    // This needs the position set above.
    const engine::Vector3 target =
        ui ? ui->ReturnDropObjectTarget(on_screen, kind) : d->transform()->position();
    d->SetUp(kind, value, target);
    return d;
}

void Pay(bool on_screen, StatusDropItemType kind, engine::Vector3 position, int32_t origin, int32_t count,
         int32_t per_object) {
    roster::PlaySound(kind == StatusDropItemType::Gold ? SoundType::GetCoin : SoundType::GetJewel);
    const Split s = SplitPayout(origin, count, per_object, GameValueData().max_reward_object_count);
    // Nothing to carry, so nothing is booked or spawned.
    if (s.count == 0 && s.rest == 0) return;
    // Owned and saved now; the counter catches up as the pickups land.
    if (auto* res = GameResourceManager::Instance()) res->BookInFlight(PriceTypeOf(kind), Total(s));
    for (int32_t i = 0; i < s.count; ++i) Spawn(on_screen, kind, position, std::max(0, s.per));
    if (s.rest > 0) Spawn(true, kind, position, s.rest);
}

}  // namespace

void GameManager::CreateDropItem(StatusDropItemType kind, engine::Vector3 position, int32_t origin,
                                 int32_t count, int32_t per_object) {
    Pay(false, kind, position, origin, count, per_object);
}

void GameManager::CreateDropItemUI(StatusDropItemType kind, engine::Vector3 position, int32_t origin,
                                   int32_t count, int32_t per_object) {
    Pay(true, kind, position, origin, count, per_object);
}

void PayAsPickupsUI(StatusDropItemType kind, engine::Vector2 screen_point, int32_t total,
                    int32_t per_object) {
    GameManager* gm = GameManager::Instance();
    if (!gm || total <= 0) return;
    // The fallback also keeps the division below from dividing by zero. A total of 7 at 10 each
    // gives a count of 0, and the 7 travel as the single remainder pickup.
    const int32_t per = per_object > 0 ? per_object : 10;
    gm->CreateDropItemUI(kind, widgets::ScreenToUI(screen_point), total, total / per, per);
}

}  // namespace Tavrin
