/*
 * Keeps a live progress counter for each quest kind in the quest table and turns such counters
 * into what the rows and gauges show. LoadAchievementData must run first: it builds the entries
 * from the table and the saved record, and until then progress calls find no entry and do nothing.
 * After that, AddAchievementProgress changes the live counter and the player's record together,
 * then refreshes the notices. infos_ owns the entries, while the three maps hold plain pointers
 * into it. The free functions at the top work from their arguments alone, so they need no manager.
 */
#include "progression/GameAchievementManager.h"

#include <algorithm>
#include <climits>

#include "engine/Log.h"
#include "framework/core/EnumReflection.h"
#include "lang/GlobalLanguageManager.h"
#include "player/PlayerStatusManager.h"
#include "roster/RosterCommon.h"
#include "tables/CSVQuestNameTable.h"
#include "tables/CSVQuestTable.h"
#include "ui/GameUIManager.h"
#include "ui/PopupManager.h"
#include "ui/QuestPopups.h"

namespace Tavrin {

using ZuvFramework::UI::PopupManager;
using ZuvFramework::UI::StatusPopup;

namespace {
// Adds in 64 bits and clamps, so 2147483647 + 1 stays at 2147483647 instead of overflowing.
int32_t SatAdd(int32_t a, int32_t b) {
    int64_t s = static_cast<int64_t>(a) + b;
    return static_cast<int32_t>(std::clamp<int64_t>(s, INT32_MIN, INT32_MAX));
}
}  // namespace

int32_t LoopClaimsAvailable(int32_t P, int32_t S, int32_t C) {
    // A step of zero or less leaves here, before it can be the divisor.
    if (S <= 0 || P <= 0) return 0;
    // With P = 25, S = 10 and C = 1, two whole steps are reached and one is claimed, so one claim
    // waits. A negative C counts as no claims.
    return std::max(0, P / S - std::max(0, C));
}

// Steps must be in ascending order, since each one starts where the previous ended. For steps {10,
// 30} and P = 20 the first gives 0.5 and the second half of its 0.5, so the sum is 0.75 and the
// fill 0.75 * 0.905 + 0.095 = 0.77375. An empty list skips the loop, and with it the division by
// n, and gives 0.095.
float QuestGaugeFill(const std::vector<int32_t>& steps, int32_t P) {
    const size_t n = steps.size();
    float sum = 0;
    for (size_t k = 0; k < n; ++k) {
        const int32_t lo = k == 0 ? 0 : steps[k - 1];
        if (P < steps[k]) {
            const int32_t span = steps[k] - lo;
            if (span > 0)
                sum += (1.f / static_cast<float>(n)) * static_cast<float>(P - lo) / static_cast<float>(span);
            // Later steps start above P, so they can add nothing.
            break;
        }
        sum += 1.f / static_cast<float>(n);
    }
    return sum * 0.905f + 0.095f;
}

MissionRowState ComputeMissionRow(StatusAchievementType type, int32_t P, int32_t S, int32_t R, int32_t C) {
    MissionRowState s;
    switch (type) {
        case StatusAchievementType::AccrueMission: {
            s.progress_label = fmt::format("{0}/{1}", P, S);
            // C is the progress already paid for, so every unit above it pays R: P = 12, C = 5 and
            // R = 3 give 21. The product is taken in 64 bits and capped, and S appears only in the
            // label.
            const bool open = C < P;
            s.reward =
                open ? static_cast<int32_t>(std::min<int64_t>(INT32_MAX, static_cast<int64_t>(P - C) * R))
                     : 0;
            s.button_shown = open;
            s.claimable = open;
            s.claimed_marker = P <= C;
            break;
        }
        case StatusAchievementType::LoopMission: {
            // Progress towards the next claim; the row never finishes.
            const int32_t waiting = LoopClaimsAvailable(P, S, C);
            // The total at which the next claim falls due: with S = 10 and C = 2 it is 30. The
            // lower bounds keep the target at 1 or more even for a negative C or a zero step.
            const int64_t next = (static_cast<int64_t>(std::max(0, C)) + 1) * std::max(1, S);
            s.progress_label = fmt::format("{0}/{1}", P, std::min<int64_t>(next, INT32_MAX));
            s.reward = R;
            s.button_shown = true;
            s.claimable = waiting > 0;
            s.claimed_marker = false;
            break;
        }
        default: {  // Mission
            // Here C works as a flag: any nonzero value means the single reward is taken, which
            // empties the label and hides the button.
            const bool open = C == 0;
            s.progress_label = open ? fmt::format("{0}/{1}", P, S) : std::string();
            s.reward = open ? R : 0;
            s.button_shown = open;
            s.claimable = open && P >= S;
            s.claimed_marker = !open;
            break;
        }
    }
    return s;
}

// The maps go first because they point into infos_, whose clearing frees the entries.
// LoadAchievementData also calls this to start afresh.
void GameAchievementManager::OnDestroy() {
    dic_all_of_quest_info.clear();
    dic_quest_info.clear();
    dic_mission_info.clear();
    infos_.clear();
}

void GameAchievementManager::LoadAchievementData() {
    auto* table = CSVQuestTable::Instance();
    PlayerInfo* rec = roster::Record();
    if (!table || !rec) {
        engine::Log::Error("quests: no quest table or player record at start-up");
        return;
    }
    // Dropping the old entries lets a second load rebuild from the table without leftovers. The
    // two counts are reset separately because OnDestroy leaves them alone.
    OnDestroy();
    now_quest_count = now_mission_count = 0;
    for (const QuestInfo& row : table->List_QuestInfo()) {
        auto info = std::make_unique<AchievementInfo>();
        info->e_StatusAchievementType = row.e_StatusAchievementType;
        info->e_StatusQuestType = row.e_StatusQuestType;
        // Only the address of the row is kept, so the table's rows must stay in place as long as
        // the entries are used.
        info->my_QuestInfo = &row;
        const auto i = static_cast<size_t>(row.e_StatusQuestType);
        // The kind's number is the index into the saved list. A record shorter than that starts
        // the kind at 0.
        info->progress_count = i < rec->list_progress_of_quest.size() ? rec->list_progress_of_quest[i] : 0;
        dic_all_of_quest_info[row.e_StatusQuestType] = info.get();
        if (row.e_StatusAchievementType == StatusAchievementType::Quest) {
            dic_quest_info[row.e_StatusQuestType] = info.get();
            ++now_quest_count;
        } else {
            dic_mission_info[row.e_StatusQuestType] = info.get();
            ++now_mission_count;
        }
        // Moving the unique_ptr leaves the entry at the same address, so the pointers just put in
        // the maps stay valid.
        infos_.push_back(std::move(info));
    }
    loaded_ = true;
    // This has to follow the loop, as AddAchievementProgress looks the kind up in the finished
    // map. The zero test keeps a later load from counting it again once progress is saved.
    if (auto it = dic_mission_info.find(StatusQuestType::FirstPlay);
        it != dic_mission_info.end() && it->second->progress_count == 0)
        AddAchievementProgress(StatusQuestType::FirstPlay);
    if (com_QuestPopup) {
        com_QuestPopup->SetPanel();
        if (auto* ui = GameUIManager::Instance()) ui->SetQuestNotify(com_QuestPopup->CheckGetableAllQuest());
    }
    if (auto* ui = GameUIManager::Instance()) ui->SetMissionNotify(MissionPopup::AnyClaimable());
}

void GameAchievementManager::AddAchievementProgress(StatusQuestType kind) {
    AddAchievementProgress(kind, 1);
}

bool GameAchievementManager::AddAchievementProgress(const std::string& kind_name, int32_t amount) {
    StatusQuestType kind{};
    // Reserved16 is refused even though its name can resolve to a kind.
    if (!ZuvFramework::TryEnumFromName(kind_name, kind) || kind == StatusQuestType::Reserved16) return false;
    AddAchievementProgress(kind, amount);
    return true;
}

void GameAchievementManager::AddAchievementProgress(StatusQuestType kind, int32_t amount) {
    auto it = dic_all_of_quest_info.find(kind);
    if (it == dic_all_of_quest_info.end()) return;  // before start-up, or a kind without a row
    AchievementInfo* info = it->second;
    // Kept so that the mission branch below can tell a step crossed by this call from one reached
    // earlier.
    const int32_t before = info->progress_count;
    info->progress_count = SatAdd(info->progress_count, amount);
    if (PlayerStatusManager* p = roster::Player()) {
        // Loop and accrue missions keep their whole progress: claims are counted against it.
        if (info->e_StatusAchievementType == StatusAchievementType::LoopMission ||
            info->e_StatusAchievementType == StatusAchievementType::AccrueMission)
            p->AddQuestProgressCountUncapped(static_cast<int32_t>(kind), amount);
        else
            p->AddQuestProgressCount(static_cast<int32_t>(kind), amount);
    }
    const QuestInfo* row = info->my_QuestInfo;
    if (info->e_StatusAchievementType == StatusAchievementType::Quest) {
        if (com_QuestPopup) {
            if (com_QuestPopup->IsShown()) com_QuestPopup->SetPanel();  // the open list follows at once
            if (auto* ui = GameUIManager::Instance())
                ui->SetQuestNotify(com_QuestPopup->CheckGetableAllQuest());
        }
        // A missing row gives an empty list, so the loop does nothing.
        for (int32_t step : row ? row->list_step_count : std::vector<int32_t>{}) {
            if (info->progress_count == step) {
                auto* pm = PopupManager::Instance();
                if (pm && pm->HasPopup(StatusPopup::ClearQuestPopup))
                    pm->OpenPopup(StatusPopup::ClearQuestPopup, QuestName(kind));
                break;
            }
        }
    } else if (row && !row->list_step_count.empty()) {
        const int32_t s = row->list_step_count.front();
        // Fires on the crossing only: with s = 10, going from 8 to 12 calls it, and going on from
        // 12 to 15 does not. The handler is optional.
        if (before < s && info->progress_count >= s && onMissionReached) onMissionReached(kind);
        if (auto* ui = GameUIManager::Instance()) ui->SetMissionNotify(MissionPopup::AnyClaimable());
    }
}

const AchievementInfo* GameAchievementManager::Find(StatusQuestType kind) const {
    auto it = dic_all_of_quest_info.find(kind);
    return it == dic_all_of_quest_info.end() ? nullptr : it->second;
}

// Without the name table the enum's own name is returned, so the caller still has text to show.
// Without a language manager, language 0 is used.
std::string GameAchievementManager::QuestName(StatusQuestType kind) {
    auto* names = CSVQuestNameTable::Instance();
    if (!names) return std::string(ZuvFramework::EnumName(kind));
    auto* lang = GlobalLanguageManager::Instance();
    return names->ReturnQuestName(static_cast<int32_t>(kind), lang ? lang->selected_language : 0);
}

}  // namespace Tavrin
