#pragma once
// The live side of the economy: owned currencies mirrored in the player record, the counting display
// towards each new amount, capacities, and the three pools of tap effects.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/Event.h"
#include "engine/Ref.h"
#include "engine/Routine.h"
#include "framework/core/Singleton.h"
#include "tables/TableEnums.h"

namespace engine {
class Object;
class Transform;
class ParticleSystem;
}  // namespace engine

namespace Tavrin {

// The touch buff a battle gauge fills (the battle's own enumeration lives with the fighting unit).
enum class TapBuffKind : int32_t { None = -1, Shield = 0, AttackSpeed = 1, Attack = 2 };

class GameResourceManager : public ZuvFramework::SingletoneMonoClass<GameResourceManager> {
public:
    static constexpr int kParticlesPerPool = 25;

    int32_t Gold() const { return gold; }
    int32_t Leaving_gold() const { return leaving_gold; }
    int32_t Cash() const { return cash; }
    int32_t Mana_Stone() const { return mana_stone; }
    int32_t Player_character_count() const { return player_character_count; }

    // Start-up, after the record is loaded.
    void LoadGameResources();

    // Gains and spends (a spend is a negative amount). The record holds the new amount at once.
    void AddGold(int32_t amount);
    void AddCash(int32_t amount);
    void AddManaStone(int32_t amount);
    void AddGoldDirectely(int32_t amount);
    void AddCashDirectely(int32_t amount);
    void AddManaStoneDirectely(int32_t amount);
    void AddResource(StatusPriceType price_type, int32_t amount);

    // Offline gold.
    void AddLeavingGold(int32_t amount);
    void SetLeavingGold(int32_t value);
    void AddLeavingGold();
    void UseLeavingGold();
    bool IsMaxCountLeavingGold() const;

    // Sufficiency tests.
    bool IsEnoughResource(StatusPriceType price_type, int32_t price) const;
    bool IsEnoughGold(int32_t price) const { return gold >= price; }
    bool IsEnoughCash(int32_t price) const { return cash >= price; }
    bool IsEnoughManaStone(int32_t price) const { return mana_stone >= price; }

    // Hero counts and capacities.
    void SetPlayerCharacterCount(int32_t n);
    void UpdateMaxPlayerCharacterCount();
    void UpdateMaxCreatablePlayerCharacterCount();
    bool IsMaxCount() const;
    bool IsMaxCreatableCount() const;
    bool IsMaxSavableCharacterCount() const;
    int32_t ReturnMaxHeroCount() const;
    int32_t ReturnMaxCreatableCount() const;
    int32_t ReturnMaxLeavingGold() const;
    int32_t ReturnMaxSavableCharacterCount() const;
    // The hero-creation timer listens here to redraw its waiting-heroes counter.
    engine::Event<> onMaxCreatableCountChanged;

    // Tap effects.
    void PlayParticle(engine::Transform* target, TapBuffKind buff);
    template <class Gauge>
    void PlayParticle(engine::Transform* target, const Gauge& gauge) {
        PlayParticle(target, static_cast<TapBuffKind>(static_cast<int32_t>(gauge.e_StatusBuffType)));
    }
    engine::Routine EndParticle(engine::Ref<engine::ParticleSystem> effect);

    // What each counter shows now.
    int32_t ShownGold() const { return shown_gold_; }
    int32_t ShownCash() const { return shown_cash_; }
    int32_t ShownManaStone() const { return shown_mana_stone_; }
    const std::string& ShownCharacterCount() const { return shown_character_count_; }
    bool IsCounting() const;

    // Pickups. A payout shown by flying pickups is owned and saved the moment it is made
    // (BookInFlight); the counter holds it back and counts each pickup's share only when that pickup
    // lands (LandInFlight). A quit mid-flight therefore loses nothing. Only Gold, Jewel and ManaStone.
    void BookInFlight(StatusPriceType kind, int32_t amount);
    void LandInFlight(StatusPriceType kind, int32_t amount);
    int32_t InFlight(StatusPriceType kind) const;

    // Scene content: 0 yellow, 1 blue, 2 green.
    std::array<engine::Object*, 3> obj_particle{};
    const std::vector<engine::Ref<engine::ParticleSystem>>& Pool(TapBuffKind buff) const;

private:
    engine::Routine WaitAdd(int32_t GameResourceManager::*owned, float GameResourceManager::*target,
                            void (GameResourceManager::*show)(int32_t), float gap);
    void Book(int32_t GameResourceManager::*owned, float GameResourceManager::*target,
              engine::RoutineHandle GameResourceManager::*routine, void (GameResourceManager::*show)(int32_t),
              void (GameResourceManager::*direct)(int32_t), int32_t amount);
    void SaveOwned();
    void ShowGold(int32_t v);
    void ShowCash(int32_t v);
    void ShowManaStone(int32_t v);
    void ShowCharacterCount();
    std::vector<engine::Ref<engine::ParticleSystem>>* PoolFor(TapBuffKind buff);
    engine::Ref<engine::ParticleSystem> MakeEffect(int templateIndex);

public:
    // Fields, in the economy's order.
    int32_t gold = 0;
    float target_gold = 0;
    engine::RoutineHandle crt_WaitAddGold;
    int32_t leaving_gold = 0;
    int32_t cash = 0;
    float target_cash = 0;
    engine::RoutineHandle crt_WaitAddCash;
    int32_t mana_stone = 0;
    float target_mana_stone = 0;
    engine::RoutineHandle crt_WaitAddManaStone;
    int32_t player_character_count = 0;
    std::vector<engine::Ref<engine::ParticleSystem>> list_particle_blue;
    std::vector<engine::Ref<engine::ParticleSystem>> list_particle_green;
    std::vector<engine::Ref<engine::ParticleSystem>> list_particle_yellow;

private:
    int32_t shown_gold_ = 0;
    int32_t shown_cash_ = 0;
    int32_t shown_mana_stone_ = 0;
    // What the count-up reached, and what pickups still carry; the counter shows the difference.
    int32_t counted_gold_ = 0, counted_cash_ = 0, counted_mana_stone_ = 0;
    int32_t in_flight_gold_ = 0, in_flight_cash_ = 0, in_flight_mana_stone_ = 0;
    std::string shown_character_count_;
    engine::Object* pool_root_ = nullptr;
};

}  // namespace Tavrin
