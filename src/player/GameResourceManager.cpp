/*
 * Keeps three currencies in layers: the owned amount, saved to the player record on every change,
 * a float target that counts towards it, and the displayed number, which is the counted amount
 * less what pickups still carry. A gain or spend goes through Book, which starts a WaitAdd count,
 * or through a direct add that settles at once. BookInFlight and LandInFlight bracket a payout
 * carried by pickups. LoadGameResources needs the player record loaded first, and also fills the
 * effect pools that PlayParticle borrows from and EndParticle returns to.
 */
#include "player/GameResourceManager.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>

#include <fmt/format.h>

#include "engine/Log.h"
#include "engine/Math.h"
#include "engine/Object.h"
#include "engine/Particle.h"
#include "engine/World.h"
#include "player/PlayerStatusManager.h"
#include "player/ResourceDisplay.h"
#include "progression/GameArtifactsStatusManager.h"

namespace Tavrin {

using engine::Mathf::SatAdd;

namespace {

PlayerStatusManager* Player() {
    return PlayerStatusManager::Instance();
}

int32_t ArtifactBonus(StatusArtifactType kind) {
    return engine::Mathf::TruncToInt(GameArtifactsStatusManager::Instance()->ReturnArtifactValue(kind));
}

// A count normally takes eleven steps (ten to reach the amount, one past it); more can only mean the
// step is lost in float precision near the 32-bit limits, so the count settles instead of spinning.
constexpr int kMaxCountSteps = 12;

}  // namespace

// ---- start ----

void GameResourceManager::LoadGameResources() {
    if (PlayerStatusManager* p = Player()) {
        const PlayerInfo& r = p->Com_PlayerInfo();
        gold = r.gold;
        cash = r.jewel;
        mana_stone = r.mana_stone;
        leaving_gold = r.leaving_gold;
    }
    target_gold = static_cast<float>(gold);
    target_cash = static_cast<float>(cash);
    target_mana_stone = static_cast<float>(mana_stone);
    ShowGold(gold);
    ShowCash(cash);
    ShowManaStone(mana_stone);

    // The three pools: 25 parked copies of each template, yellow, blue, green.
    if (!pool_root_) {
        pool_root_ = engine::Object::Create("TapParticlePool", transform());
        pool_root_->SetActive(true);
    }
    for (int t = 0; t < 3; ++t) {
        // The order of the three branches must match obj_particle and the index chosen in
        // PlayParticle, or a replaced effect would have another colour than its pool.
        auto* pool = t == 0 ? &list_particle_yellow : t == 1 ? &list_particle_blue : &list_particle_green;
        for (int n = 0; n < kParticlesPerPool; ++n)
            if (auto e = MakeEffect(t)) pool->push_back(e);
    }
}

// Gives an empty reference when there is no template, the copy fails or no particle system is
// found; LoadGameResources then leaves it out of the pool and PlayParticle skips the slot. The
// copy is hidden at once because an inactive object is what PlayParticle takes for a free one.
engine::Ref<engine::ParticleSystem> GameResourceManager::MakeEffect(int templateIndex) {
    engine::Object* tmpl = obj_particle[static_cast<size_t>(templateIndex)];
    if (!tmpl || !tmpl->IsTemplate()) return {};
    engine::Object* copy = engine::Object::Instantiate(*tmpl, pool_root_->transform());
    if (!copy) return {};
    copy->SetActive(false);
    auto* ps = copy->GetComponent<engine::ParticleSystem>();
    if (!ps) ps = copy->GetComponentInChildren<engine::ParticleSystem>(true);
    return engine::Ref<engine::ParticleSystem>(ps);
}

// ---- display ----

// The counter shows the counted amount less what pickups still carry. A spend made while pickups fly
// can make that difference negative for a moment; the counter then reads 0 until they land.
void GameResourceManager::ShowGold(int32_t v) {
    // Remembered so that LandInFlight can redraw with a smaller deduction while a count is still
    // running, without moving the count.
    counted_gold_ = v;
    // The in-flight amount never drops below 0, so its negation cannot overflow. With 130 counted
    // and 30 in flight the counter reads 100; with 20 counted it reads 0 rather than -10.
    shown_gold_ = std::max(0, SatAdd(v, -in_flight_gold_));
    ResourceDisplay::SetGold(shown_gold_);
}
void GameResourceManager::ShowCash(int32_t v) {
    counted_cash_ = v;
    shown_cash_ = std::max(0, SatAdd(v, -in_flight_cash_));
    ResourceDisplay::SetCash(shown_cash_);
}
void GameResourceManager::ShowManaStone(int32_t v) {
    counted_mana_stone_ = v;
    shown_mana_stone_ = std::max(0, SatAdd(v, -in_flight_mana_stone_));
    ResourceDisplay::SetManaStone(shown_mana_stone_);
}
void GameResourceManager::ShowCharacterCount() {
    const int32_t max = ReturnMaxHeroCount();
    shown_character_count_ = fmt::format("{}/{}", player_character_count, max);
    ResourceDisplay::SetCharacterCount(player_character_count, max);
}

bool GameResourceManager::IsCounting() const {
    return engine::IsRoutineRunning(crt_WaitAddGold) || engine::IsRoutineRunning(crt_WaitAddCash) ||
           engine::IsRoutineRunning(crt_WaitAddManaStone);
}

// ---- booking ----

void GameResourceManager::SaveOwned() {
    // Writes all four amounts whichever of them changed, and takes the owned values, not the
    // counted ones, so a save made in the middle of a count or a pickup flight already holds the
    // final sums. Without a player manager nothing is stored.
    PlayerStatusManager* p = Player();
    if (!p) return;
    PlayerInfo& r = p->Com_PlayerInfo();
    r.gold = gold;
    r.jewel = cash;
    r.mana_stone = mana_stone;
    r.leaving_gold = leaving_gold;
    p->SavePlayerStatus();
}

// Shared by the three currencies, which pass their own fields and methods as member pointers; all
// the pointers of one call must belong to the same currency. The owned amount changes first, then
// the count restarts from wherever the last one stood, then the record is saved.
void GameResourceManager::Book(int32_t GameResourceManager::*owned, float GameResourceManager::*target,
                               engine::RoutineHandle GameResourceManager::*routine,
                               void (GameResourceManager::*show)(int32_t),
                               void (GameResourceManager::*direct)(int32_t), int32_t amount) {
    if (amount >= -1 && amount <= 1) {
        (this->*direct)(amount);
        return;
    }
    this->*owned = SatAdd(this->*owned, amount);
    engine::StopRoutine(this->*routine);  // the shown value stays where it was
    // The gap runs from the counted value, not from the old owned amount. If a count from 100 to
    // 200 is stopped at 150 and 50 more arrives, the new gap is 250 - 150 = 100. The subtraction
    // is done in double because it holds 32-bit integers exactly, which float does not above
    // 16777216.
    const float gap =
        static_cast<float>(static_cast<double>(this->*owned) - static_cast<double>(this->*target));
    this->*routine = engine::StartRoutine(*this, WaitAdd(owned, target, show, gap));
    SaveOwned();
}

// Moves the target by a tenth of the gap every 0.025 seconds. From 0 to 100 it shows 10, 20 and so
// on to 100, takes an eleventh step to 110 because the test still holds at equality, and then
// settles on 100 with no wait in between.
engine::Routine GameResourceManager::WaitAdd(int32_t GameResourceManager::*owned,
                                             float GameResourceManager::*target,
                                             void (GameResourceManager::*show)(int32_t), float gap) {
    // A gap of nothing has nothing to count (and a zero step would never pass the amount).
    int steps = 0;
    while (gap != 0 && steps < kMaxCountSteps &&
           (gap > 0 ? this->*target <= static_cast<float>(this->*owned)
                    : this->*target >= static_cast<float>(this->*owned))) {
        co_await engine::WaitForSeconds(0.025f);
        this->*target += gap / 10.f;
        (this->*show)(engine::Mathf::TruncToInt(this->*target));
        ++steps;
    }
    this->*target = static_cast<float>(this->*owned);
    (this->*show)(this->*owned);
}

void GameResourceManager::AddGold(int32_t amount) {
    Book(&GameResourceManager::gold, &GameResourceManager::target_gold, &GameResourceManager::crt_WaitAddGold,
         &GameResourceManager::ShowGold, &GameResourceManager::AddGoldDirectely, amount);
}
void GameResourceManager::AddCash(int32_t amount) {
    Book(&GameResourceManager::cash, &GameResourceManager::target_cash, &GameResourceManager::crt_WaitAddCash,
         &GameResourceManager::ShowCash, &GameResourceManager::AddCashDirectely, amount);
}
void GameResourceManager::AddManaStone(int32_t amount) {
    Book(&GameResourceManager::mana_stone, &GameResourceManager::target_mana_stone,
         &GameResourceManager::crt_WaitAddManaStone, &GameResourceManager::ShowManaStone,
         &GameResourceManager::AddManaStoneDirectely, amount);
}

// The count is stopped before the target and the counter are set, or its next step would overwrite
// them. No floor is applied to the sum, so a spend should be checked with the sufficiency tests
// beforehand.
void GameResourceManager::AddGoldDirectely(int32_t amount) {
    gold = SatAdd(gold, amount);
    engine::StopRoutine(crt_WaitAddGold);
    target_gold = static_cast<float>(gold);
    ShowGold(gold);
    SaveOwned();
}
void GameResourceManager::AddCashDirectely(int32_t amount) {
    cash = SatAdd(cash, amount);
    engine::StopRoutine(crt_WaitAddCash);
    target_cash = static_cast<float>(cash);
    ShowCash(cash);
    SaveOwned();
}
void GameResourceManager::AddManaStoneDirectely(int32_t amount) {
    mana_stone = SatAdd(mana_stone, amount);
    engine::StopRoutine(crt_WaitAddManaStone);
    target_mana_stone = static_cast<float>(mana_stone);
    ShowManaStone(mana_stone);
    SaveOwned();
}

// Every price type other than ManaStone and Jewel falls to gold here, Money included, as it does
// in IsEnoughResource, so the test and the spend look at the same purse.
void GameResourceManager::AddResource(StatusPriceType price_type, int32_t amount) {
    switch (price_type) {
        case StatusPriceType::ManaStone:
            AddManaStone(amount);
            break;
        case StatusPriceType::Jewel:
            AddCash(amount);
            break;
        default:
            AddGold(amount);
            break;
    }
}

// ---- pickups ----

void GameResourceManager::BookInFlight(StatusPriceType kind, int32_t amount) {
    if (amount <= 0) return;
    switch (kind) {
        case StatusPriceType::ManaStone:
            // Raised before the add because the direct method redraws the counter at once. From
            // 100 with a payout of 30 the owned amount becomes 130 and the counter still reads
            // 100; the reverse order would draw 130 first.
            in_flight_mana_stone_ = SatAdd(in_flight_mana_stone_, amount);
            AddManaStoneDirectely(amount);
            break;
        case StatusPriceType::Jewel:
            in_flight_cash_ = SatAdd(in_flight_cash_, amount);
            AddCashDirectely(amount);
            break;
        case StatusPriceType::Gold:
            in_flight_gold_ = SatAdd(in_flight_gold_, amount);
            AddGoldDirectely(amount);
            break;
        case StatusPriceType::Money:
            break;
    }
}

// Only the deduction shrinks; ownership and the record were settled in BookInFlight. The landed
// shares should add up to the amount booked: after booking 30, landing 10 leaves 20 held back.
// Landing more than is in flight stops at 0.
void GameResourceManager::LandInFlight(StatusPriceType kind, int32_t amount) {
    if (amount <= 0) return;
    switch (kind) {
        case StatusPriceType::ManaStone:
            in_flight_mana_stone_ = std::max(0, in_flight_mana_stone_ - amount);
            ShowManaStone(counted_mana_stone_);
            break;
        case StatusPriceType::Jewel:
            in_flight_cash_ = std::max(0, in_flight_cash_ - amount);
            ShowCash(counted_cash_);
            break;
        case StatusPriceType::Gold:
            in_flight_gold_ = std::max(0, in_flight_gold_ - amount);
            ShowGold(counted_gold_);
            break;
        case StatusPriceType::Money:
            break;
    }
}

int32_t GameResourceManager::InFlight(StatusPriceType kind) const {
    switch (kind) {
        case StatusPriceType::ManaStone:
            return in_flight_mana_stone_;
        case StatusPriceType::Jewel:
            return in_flight_cash_;
        case StatusPriceType::Gold:
            return in_flight_gold_;
        default:
            return 0;
    }
}

// ---- offline gold ----

void GameResourceManager::AddLeavingGold(int32_t amount) {
    SetLeavingGold(SatAdd(leaving_gold, amount));
}

void GameResourceManager::SetLeavingGold(int32_t value) {
    // The inner max keeps the upper bound from falling below the lower one, which std::clamp
    // requires. At a cap of 10000, 9990 plus 50 is stored as 10000.
    leaving_gold = std::clamp(value, 0, std::max(0, ReturnMaxLeavingGold()));
    SaveOwned();
}

void GameResourceManager::AddLeavingGold() {
    leaving_gold = SatAdd(leaving_gold, 1);
    if (PlayerStatusManager* p = Player()) p->AddLeavingGold();
}

// Only empties the store; paying the amount out as gold is a separate step that must read
// Leaving_gold before this call.
void GameResourceManager::UseLeavingGold() {
    leaving_gold = 0;
    SaveOwned();
}

bool GameResourceManager::IsMaxCountLeavingGold() const {
    const PlayerStatusManager* p = Player();
    return (p ? p->Com_PlayerInfo().leaving_gold : leaving_gold) >= ReturnMaxLeavingGold();
}

// ---- tests of sufficiency ----

bool GameResourceManager::IsEnoughResource(StatusPriceType price_type, int32_t price) const {
    switch (price_type) {
        case StatusPriceType::ManaStone:
            return mana_stone >= price;
        case StatusPriceType::Jewel:
            return cash >= price;
        default:
            return gold >= price;
    }
}

// ---- capacities ----

int32_t GameResourceManager::ReturnMaxHeroCount() const {
    return SatAdd(ArtifactBonus(StatusArtifactType::Hero_Max_Count), 25);
}
int32_t GameResourceManager::ReturnMaxCreatableCount() const {
    return SatAdd(ArtifactBonus(StatusArtifactType::Hero_Keep_Count), 20);
}
int32_t GameResourceManager::ReturnMaxLeavingGold() const {
    return SatAdd(ArtifactBonus(StatusArtifactType::Get_Gold_At_Leave), 10000);
}
int32_t GameResourceManager::ReturnMaxSavableCharacterCount() const {
    const PlayerStatusManager* p = Player();
    const int32_t level = p ? p->Com_PlayerInfo().open_locker_level : 0;
    // Five slots at level 0 and five more per level, so level 3 gives 20. Saturating arithmetic
    // keeps a huge level from wrapping.
    return SatAdd(engine::Mathf::SatMul(level, 5), 5);
}

void GameResourceManager::SetPlayerCharacterCount(int32_t n) {
    player_character_count = n;
    ShowCharacterCount();
}
void GameResourceManager::UpdateMaxPlayerCharacterCount() {
    ShowCharacterCount();
}
void GameResourceManager::UpdateMaxCreatablePlayerCharacterCount() {
    onMaxCreatableCountChanged.Invoke();
}

bool GameResourceManager::IsMaxCount() const {
    return player_character_count >= ReturnMaxHeroCount();
}

bool GameResourceManager::IsMaxCreatableCount() const {
    const PlayerStatusManager* p = Player();
    // Without a player manager this reports room left, while IsMaxSavableCharacterCount reports
    // full.
    return p && p->Com_PlayerInfo().saved_creatable_character_count >= ReturnMaxCreatableCount();
}

// The locker's lists are the record's: full when no slot holds id 0.
bool GameResourceManager::IsMaxSavableCharacterCount() const {
    const PlayerStatusManager* p = Player();
    if (!p) return true;
    for (int32_t id : p->Com_PlayerInfo().list_saved_character_id)
        if (id == 0) return false;
    return true;
}

// ---- tap effects ----

std::vector<engine::Ref<engine::ParticleSystem>>* GameResourceManager::PoolFor(TapBuffKind buff) {
    switch (buff) {
        case TapBuffKind::Shield:
            return &list_particle_green;
        case TapBuffKind::AttackSpeed:
            return &list_particle_blue;
        case TapBuffKind::Attack:
            return &list_particle_yellow;
        default:
            return nullptr;
    }
}

const std::vector<engine::Ref<engine::ParticleSystem>>& GameResourceManager::Pool(TapBuffKind buff) const {
    static const std::vector<engine::Ref<engine::ParticleSystem>> none;
    auto* p = const_cast<GameResourceManager*>(this)->PoolFor(buff);
    return p ? *p : none;
}

void GameResourceManager::PlayParticle(engine::Transform* target, TapBuffKind buff) {
    auto* pool = PoolFor(buff);
    if (!pool || !target) return;
    // Template numbers are not the enum values: Attack is 2 in the enum but 0 among the templates.
    const int templateIndex = buff == TapBuffKind::Attack ? 0 : buff == TapBuffKind::AttackSpeed ? 1 : 2;
    for (auto& slot : *pool) {
        // An effect destroyed with a destroyed target is replaced, so the pool keeps its size.
        if (!slot) slot = MakeEffect(templateIndex);
        engine::ParticleSystem* ps = slot.get();
        // An effect's own active flag marks it as taken, even while a hidden target keeps it from
        // being seen. If all are taken, the loop ends and the tap shows nothing.
        if (!ps || ps->gameObject()->activeSelf()) continue;
        engine::Object* obj = ps->gameObject();
        obj->SetActive(true);
        obj->transform()->SetParent(target, false);
        obj->transform()->SetLocalPosition({0, 0, 0});
        obj->transform()->SetLocalScale({10, 10, 10});
        // A fresh burst each time: an effect that started itself on creation (or was parked mid-play)
        // would otherwise ignore the call and emit next to nothing.
        ps->Stop(true);
        ps->Play();
        // Started after Play, since EndParticle waits only as long as the effect is playing and
        // would otherwise park it at once.
        engine::StartRoutine(*this, EndParticle(slot));
        return;
    }
}

// Takes the reference by value, because the coroutine outlives the call and the pool slot may be
// refilled meanwhile.
engine::Routine GameResourceManager::EndParticle(engine::Ref<engine::ParticleSystem> effect) {
    // Also ends when the target is hidden (a hidden effect never finishes) or destroyed.
    // Named: the closure owns a handle (see WaitWhile).
    std::function<bool()> playing = [effect] {
        engine::ParticleSystem* ps = effect.get();
        return ps && ps->isPlaying() && ps->gameObject()->activeInHierarchy();
    };
    co_await engine::WaitWhile(playing);
    // Looked up again after the wait, as the effect may have gone with its target; PlayParticle
    // then refills the slot.
    if (engine::ParticleSystem* ps = effect.get()) {
        ps->Stop(true);
        ps->gameObject()->SetActive(false);
        ps->gameObject()->transform()->SetParent(pool_root_ ? pool_root_->transform() : nullptr, false);
    }
}

}  // namespace Tavrin
