// Every popup of the scene, walked the same way: it opens (with sample arguments for the kinds of
// argument popups take), every button in it has something to do, every caption fits its box in each
// of the twelve languages, the back key brings the exit question over it, it closes, and nothing is
// logged as an error on the way. Popups added later are picked up from the scene.
#include "game/RosterTestSupport.h"

#include <functional>

#include "lang/GlobalLanguageManager.h"
#include "player/PurchaseInfo.h"
#include "tables/CSVBossDungeonNameTable.h"
#include "tables/CSVBossDungeonTable.h"
#include "tables/CSVCharacterResourcesTable.h"
#include "tables/TableEnums.h"
#include "ui/NGUIExtensions.h"
#include "ui/PopupManager.h"
#include "ui/RaidPopups.h"
#include "ui/RosterPopups.h"
#include "ui/UIPanels.h"
#include "widgets/Button.h"
#include "widgets/Label.h"

namespace {

using namespace ZuvFramework::UI;

class PopupWalk : public rostertest::HomeField {
  protected:
    void SetUp() override {
        rostertest::HomeField::SetUp();
        previous_ = engine::Log::SetSink([this](engine::Log::Level level, const std::string& text) {
            if (level == engine::Log::Level::Error) errors.push_back(text);
        });
    }
    void TearDown() override {
        engine::Log::SetSink(previous_);
        rostertest::HomeField::TearDown();
    }

    // Opens the popup the way its slot would, with a sample of the argument it takes.
    bool Open(UIPopupBase* p) {
        int32_t res_id = 0;
        if (auto* res = Tavrin::CSVCharacterResourcesTable::Instance(); res && res->ReturnLength() > 0)
            res_id = res->ReturnResIDByID(1001);
        const std::vector<std::function<bool()>> kinds = {
            [&] { return Try<bool, Action>(p, true, Action([] {})); },
            [&] { return Try<std::string>(p, std::string("Sample text")); },
            [&] { return Try<bool>(p, false); },
            [&] { return Try<int32_t>(p, res_id); },
            [&] { return Try<Action>(p, Action([] {})); },
            [&] { return Try<std::function<void(bool)>>(p, std::function<void(bool)>([](bool) {})); },
            [&] {
                return Try<Tavrin::PurchaseInfo>(p, Tavrin::PurchaseInfo(Tavrin::StatusPriceType::Jewel, 1));
            },
            [&] {
                Tavrin::ConfirmPurchaseInfo info;
                info.ua_confirm = [] {};
                info.name_text = "Sample";
                info.confirm_text = "Sample";
                return Try<Tavrin::ConfirmPurchaseInfo>(p, info);
            },
        };
        for (auto& k : kinds)
            if (k()) return true;
        PopupManager::Instance()->obj_opened_UIPopupBase.Reset(p->gameObject());
        p->OpenPopup();
        return true;
    }
    template <class... A>
    bool Try(UIPopupBase* p, A... values) {
        auto* typed = dynamic_cast<UIPopupBaseWith<A...>*>(p);
        if (!typed) return false;
        PopupManager::Instance()->obj_opened_UIPopupBase.Reset(p->gameObject());
        if constexpr (sizeof...(A) == 1 && (std::is_same_v<A, Action> && ...)) {
            typed->SetPopup(
                values...);  // the one-argument open, spelled out: an action is also OpenPopup's own
            typed->UIPopupBase::OpenPopup();
        } else {
            typed->OpenPopup(values...);
        }
        return true;
    }

    std::vector<std::string> errors;

  private:
    engine::Log::Sink previous_;
};

// A button does something: a listener, or a button class that acts on its own click.
bool Bound(widgets::Button* b) {
    if (!b->onClick.Empty()) return true;
    if (auto* n = dynamic_cast<ZuvFramework::NGUI::NGUIButtonExtension*>(b); n && !n->ue_click_event.Empty())
        return true;
    return dynamic_cast<Tavrin::ButtonSideContents*>(b) || dynamic_cast<widgets::Toggle*>(b);
}

std::string PathOf(engine::Object* o) {
    std::string s = o->name;
    for (engine::Transform* t = o->transform()->parent(); t; t = t->parent())
        s = t->gameObject()->name + "/" + s;
    return s;
}

TEST_F(PopupWalk, EveryPopupOpensHasNoDeadButtonFitsEveryLanguageTakesTheBackKeyAndCloses) {
    std::vector<UIPopupBase*> popups;
    for (auto* p : engine::World::Current()->FindObjectsOfType<UIPopupBase>(true))
        if (!p->gameObject()->activeSelf() && p->gameObject()->name != "TutorialPopup") popups.push_back(p);
    ASSERT_GE(popups.size(), 15u);
    auto* exitPopup = PopupManager::Instance()->ReturnPopupBase(StatusPopup::ExitPopoup);
    ASSERT_NE(exitPopup, nullptr);
    auto* lang = Tavrin::GlobalLanguageManager::Instance();
    const int32_t home_language = lang->selected_language;
    for (UIPopupBase* p : popups) {
        const std::string name = p->gameObject()->name;
        SCOPED_TRACE(name);
        errors.clear();
        ASSERT_TRUE(Open(p));
        Frames(20);
        ASSERT_TRUE(p->gameObject()->activeSelf()) << "did not open";

        int buttons = 0;
        for (auto* b : p->gameObject()->GetComponentsInChildren<widgets::Button>(false)) {
            ++buttons;
            EXPECT_TRUE(Bound(b)) << PathOf(b->gameObject()) << " has nothing to do";
        }

        for (int32_t l = 0; l < Tavrin::kLanguageCount; ++l) {
            lang->ChangeLanguage(l);
            Frames(1);
            for (auto* g : p->gameObject()->GetComponentsInChildren<Tavrin::GlobalTextLabel>(false)) {
                widgets::Label* lb = g->lb_target;
                if (!lb || lb->overflow == widgets::Label::Overflow::ResizeFreely ||
                    lb->overflow == widgets::Label::Overflow::ResizeHeight || lb->text().empty())
                    continue;
                const int need = std::max(12, (lb->fontSize * 11 + 19) / 20);  // 55 % of the asked size
                EXPECT_GE(lb->FitFontSize(), need) << PathOf(lb->gameObject()) << " in language " << l
                                                   << ": \"" << lb->text() << "\" does not fit";
            }
        }
        lang->ChangeLanguage(home_language);
        Frames(1);

        // Notices without a window (the fade, an alert, a quest notice) end by themselves; windows stay
        // until closed.
        const bool notice = p->transform()->Find("Window") == nullptr;
        if (p != exitPopup && !notice) {
            engine::Input::QueueKeyDown(engine::KeyCode::Escape);
            Frames(1);
            engine::Input::QueueKeyUp(engine::KeyCode::Escape);
            Frames(20);
            EXPECT_TRUE(exitPopup->gameObject()->activeSelf()) << "the back key shows the exit question";
            EXPECT_TRUE(p->gameObject()->activeSelf()) << "the back key keeps the popup under the question";
            exitPopup->ClosePopup();
            Frames(20);
        }
        p->ClosePopup();
        Frames(30);
        EXPECT_FALSE(p->gameObject()->activeSelf()) << "did not close";
        EXPECT_TRUE(errors.empty()) << "logged: " << (errors.empty() ? "" : errors.front());
        (void)buttons;
    }
}

// The raid list writes its rows' names from the raid-name table (not bound game texts, which the
// walk above measures): every label of every row fits in each language, and follows a language
// change while the list is open.
TEST_F(PopupWalk, RaidListRowsFitEveryLanguage) {
    auto* pm = PopupManager::Instance();
    UIPopupBase* list = pm->ReturnPopupBase(StatusPopup::BossDungeonInfoPopup);
    ASSERT_NE(list, nullptr);
    pm->OpenPopup(StatusPopup::BossDungeonInfoPopup);
    Frames(20);
    ASSERT_TRUE(list->gameObject()->activeSelf());
    auto* lang = Tavrin::GlobalLanguageManager::Instance();
    auto* names = Tavrin::CSVBossDungeonNameTable::Instance();
    ASSERT_NE(names, nullptr);
    const int32_t home_language = lang->selected_language;
    for (int32_t l = 0; l < Tavrin::kLanguageCount; ++l) {
        lang->ChangeLanguage(l);
        Frames(1);
        const auto& rows = static_cast<Tavrin::BossDungeonPopup*>(list)->list_UIBossRaidPanel;
        for (size_t i = 0; i < rows.size(); ++i) {
            engine::Transform* row = rows[i]->transform();
            EXPECT_EQ(row->gameObject()->name, "RaidRow_" + std::to_string(i));
            auto* name = row->Find("Name")->gameObject()->GetComponent<widgets::Label>();
            EXPECT_EQ(name->text(), names->ReturnBossDungeonName(static_cast<int32_t>(i)))
                << "row " << i << " in language " << l;
            for (auto* lb : row->gameObject()->GetComponentsInChildren<widgets::Label>(false)) {
                if (lb->text().empty()) continue;
                const int need = std::max(12, (lb->fontSize * 11 + 19) / 20);
                EXPECT_GE(lb->FitFontSize(), need) << PathOf(lb->gameObject()) << " in language " << l << ": \""
                                                   << lb->text() << "\" does not fit";
            }
        }
        EXPECT_EQ(static_cast<int32_t>(rows.size()), Tavrin::CSVBossDungeonTable::Instance()->ReturnLength());
    }
    lang->ChangeLanguage(home_language);
    list->ClosePopup();
    Frames(30);
    EXPECT_TRUE(errors.empty()) << "logged: " << (errors.empty() ? "" : errors.front());
}

}  // namespace
