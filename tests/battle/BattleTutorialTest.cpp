// The battle tutorial of a player's first dungeon fight: one hero with the attack buff and a pointer,
// gauges that wait, the first counted tap ending it, the fight 0.5 s later, and leaving mid-lesson.
#include <algorithm>

#include "BattleTestSupport.h"
#include "battle/UIBattleBuffGage.h"
#include "roster/RosterCommon.h"
#include "ui/BattleTutorialPopup.h"

namespace {

using namespace Tavrin;

class BattleTutorial : public battletest::Battlefield {
protected:
    bool BattleTutorialDone() const override { return false; }
    void SetUp() override {
        Battlefield::SetUp();
        Party(4);
        Enter(0);
    }
    BattleTutorialPopup* Popup() { return GM()->com_battle_tutorialPopup; }
    std::vector<PlayerObject*> Buffed() {
        std::vector<PlayerObject*> out;
        for (PlayerObject* h : GM()->list_battle_PlayerObject)
            if (h->e_StatusBuffType != StatusBuffType::None) out.push_back(h);
        return out;
    }
    PlayerObject* Unbuffed() {
        for (PlayerObject* h : GM()->list_battle_PlayerObject)
            if (h->e_StatusBuffType == StatusBuffType::None) return h;
        return nullptr;
    }
    bool Fighting() {
        const auto& hs = GM()->list_battle_PlayerObject;
        return std::any_of(hs.begin(), hs.end(),
                           [](PlayerObject* h) { return h->e_StatusBattle != StatusBattle::PreBattle; });
    }
    static long BattleCounts() {
        const auto& q = roster::ReportedQuests();
        return std::count(q.begin(), q.end(), StatusQuestType::BattleCount);
    }
};

TEST_F(BattleTutorial, OneCountedTapEndsItTheFightStartsHalfASecondLaterAndItNeverRunsAgain) {
    ASSERT_NE(Popup(), nullptr);
    EXPECT_TRUE(GM()->is_battle_tutorial);
    EXPECT_TRUE(Popup()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Popup()->PointerShown());
    const auto buffed = Buffed();
    ASSERT_EQ(buffed.size(), 1u);
    PlayerObject* hero = buffed[0];
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::Attack);
    EXPECT_EQ(Popup()->buff_com_PlayerObject.get(), hero);
    const long counts = BattleCounts();

    // Nothing starts, nothing drains or expires while the lesson waits.
    Seconds(7);
    EXPECT_FALSE(Fighting());
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::Attack);
    EXPECT_TRUE(hero->ui_buff_gage->Shown());
    EXPECT_EQ(BattleCounts(), counts);

    // A tap that adds nothing does not end it.
    PlayerObject* other = Unbuffed();
    ASSERT_NE(other, nullptr);
    other->OnClickBuff();
    Frames(2);
    EXPECT_TRUE(GM()->is_battle_tutorial);

    hero->OnClickBuff();
    Frames(2);
    EXPECT_FALSE(GM()->is_battle_tutorial);
    EXPECT_FALSE(Popup()->gameObject()->activeInHierarchy());
    EXPECT_TRUE(Record().is_battle_tutorial);
    EXPECT_EQ(BattleCounts(), counts + 1);
    Seconds(0.3f);
    EXPECT_FALSE(Fighting());
    Seconds(0.3f);
    EXPECT_TRUE(Fighting());
    EXPECT_EQ(BattleCounts(), counts + 1);
    // Now the gauge drains and the buff runs out as in any fight.
    Seconds(5.5f);
    EXPECT_EQ(hero->e_StatusBuffType, StatusBuffType::None);

    // The next floor deals as usual, without the lesson.
    KillAllMonsters();
    Seconds(1.5f);
    ASSERT_EQ(GM()->stage, 1);
    EXPECT_FALSE(GM()->is_battle_tutorial);
    EXPECT_FALSE(Buffed().empty());
}

TEST_F(BattleTutorial, AFullGaugeDoesNotEndItAnyOtherCountedTapDoes) {
    PlayerObject* hero = Buffed().at(0);
    hero->ui_buff_gage->gage_value = UIBattleBuffGage::CapOf(StatusBuffType::Attack);
    hero->OnClickBuff();
    Frames(2);
    EXPECT_TRUE(GM()->is_battle_tutorial);
    // Another hero that carries a buff ends it just as well.
    PlayerObject* other = Unbuffed();
    other->SetBuff(StatusBuffType::Shield);
    other->OnClickBuff();
    Frames(2);
    EXPECT_FALSE(GM()->is_battle_tutorial);
    EXPECT_TRUE(Record().is_battle_tutorial);
}

TEST_F(BattleTutorial, LeavingMidLessonBringsItBackNextTime) {
    GM()->ExitToHomeCallback(true);
    Frames(2);
    EXPECT_FALSE(GM()->is_battle_tutorial);
    EXPECT_FALSE(Record().is_battle_tutorial);
    EXPECT_FALSE(Popup()->gameObject()->activeInHierarchy());
    Enter(0);
    EXPECT_TRUE(GM()->is_battle_tutorial);
    EXPECT_TRUE(Popup()->PointerShown());
    ASSERT_EQ(Buffed().size(), 1u);
}

}  // namespace
