/*
 * Turns a player record into JSON text and back, with one table, kFields, giving the keys, their
 * order and the member each one fills. Writing walks the table, either into a JSON tree or
 * straight into text. Reading goes in two stages: BoundedRecordBuilder receives the parser's
 * events and keeps a small tree of known keys and capped lists, then PlayerInfoFromText copies
 * that tree into a fresh record, repairs values and reports what it changed. The caller's record
 * is replaced only when the text is a well-formed object. The quest reward lists are also sized
 * and cleared here, from the table counts.
 */
#include "player/PlayerInfo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <limits>
#include <string_view>

#include "engine/Math.h"

namespace Tavrin {

using Json = nlohmann::ordered_json;

// ---- QuestGetRewardInfo ----

std::vector<bool>& QuestGetRewardInfo::ReturnListByQuestIDX(int k) {
    // An index outside 1 to 4 falls to list 0, so the reference is valid for any input;
    // ResetRewardInfo maps its index the same way.
    switch (k) {
        case 1:
            return list_quest_reward_1;
        case 2:
            return list_quest_reward_2;
        case 3:
            return list_quest_reward_3;
        case 4:
            return list_quest_reward_4;
        default:
            return list_quest_reward_0;
    }
}

const std::vector<bool>& QuestGetRewardInfo::ReturnListByQuestIDX(int k) const {
    return const_cast<QuestGetRewardInfo*>(this)->ReturnListByQuestIDX(k);
}

void QuestGetRewardInfo::ResetRewardInfo(int k) {
    ResetRewardInfo(k, PlayerRecordShape::FromTables());
}

void QuestGetRewardInfo::ResetRewardInfo(int k, const PlayerRecordShape& shape) {
    int row = (k >= 0 && k <= 4) ? k : 0;
    // The count is bounded before it becomes a size, since a negative one would turn into an
    // enormous size_t. The list is replaced whole, so earlier claims are lost: an old list of 3
    // with a table count of 5 becomes five times false.
    int32_t n = std::clamp(shape.QuestRewardSteps(row), 0, kMaxTableList);
    ReturnListByQuestIDX(row) = std::vector<bool>(static_cast<size_t>(n), false);
}

void QuestGetRewardInfo::ResetAllRewardInfo() {
    ResetAllRewardInfo(PlayerRecordShape::FromTables());
}

void QuestGetRewardInfo::ResetAllRewardInfo(const PlayerRecordShape& shape) {
    for (int k = 0; k <= 4; ++k) ResetRewardInfo(k, shape);
}

// ---- writing ----

namespace {

Json BoolList(const std::vector<bool>& v) {
    Json a = Json::array();
    for (bool b : v) a.push_back(b);
    return a;
}

Json IntList(const std::vector<int32_t>& v) {
    Json a = Json::array();
    for (int32_t x : v) a.push_back(x);
    return a;
}

// Every field with its key, in the stored order. One table drives writing, reading and the caps.
enum class FieldKind { Bool, Int, IntList, BoolList, RewardInfo };
// Which limit applies to a list; CapFor turns it into a number. For integer lists, Field also
// marks hero indices, which the reader treats apart.
enum class ListSize { None, Character, Special, Artifact, Quest, Field, Locker };

// One row of the table. Only the member pointer that fits kind is set and the others are null, so
// code must switch on kind before using one; a RewardInfo row has none set, as it stands for a
// single known member.
struct FieldDef {
    const char* key;
    FieldKind kind;
    ListSize size;
    bool PlayerInfo::*b;
    int32_t PlayerInfo::*i;
    std::vector<int32_t> PlayerInfo::*il;
    std::vector<bool> PlayerInfo::*bl;
};

constexpr FieldDef B(const char* k, bool PlayerInfo::*m) {
    return {k, FieldKind::Bool, ListSize::None, m, {}, {}, {}};
}
constexpr FieldDef I(const char* k, int32_t PlayerInfo::*m) {
    return {k, FieldKind::Int, ListSize::None, {}, m, {}, {}};
}
constexpr FieldDef IL(const char* k, ListSize s, std::vector<int32_t> PlayerInfo::*m) {
    return {k, FieldKind::IntList, s, {}, {}, m, {}};
}
constexpr FieldDef BL(const char* k, ListSize s, std::vector<bool> PlayerInfo::*m) {
    return {k, FieldKind::BoolList, s, {}, {}, {}, m};
}

using P = PlayerInfo;
// The array size must equal the number of rows: too few rows would leave a trailing one with a
// null key, which FindField and the writers would then read. A new field of an existing kind and
// size needs just one row here to be written and read. Moving a row changes the order in the
// stored text but not how it is read, since reading goes by key.
const std::array<FieldDef, 37> kFields = {{
    B("is_tutorial", &P::is_tutorial),
    B("is_battle_tutorial", &P::is_battle_tutorial),
    B("is_get_first_play_reward", &P::is_get_first_play_reward),
    I("gold", &P::gold),
    I("jewel", &P::jewel),
    I("mana_stone", &P::mana_stone),
    I("leaving_gold", &P::leaving_gold),
    I("highest_player_level", &P::highest_player_level),
    I("highest_special_player_level", &P::highest_special_player_level),
    I("cleared_dungeon_level", &P::cleared_dungeon_level),
    I("cleared_boss_dungeon_level", &P::cleared_boss_dungeon_level),
    I("open_locker_level", &P::open_locker_level),
    I("combine_score", &P::combine_score),
    I("total_score", &P::total_score),
    B("is_first_clear", &P::is_first_clear),
    IL("list_player_level_info", ListSize::Character, &P::list_player_level_info),
    IL("list_player_upgraded_level_info", ListSize::Character, &P::list_player_upgraded_level_info),
    IL("list_player_transcendence_level_info", ListSize::Character, &P::list_player_transcendence_level_info),
    IL("list_player_grade_info", ListSize::Character, &P::list_player_grade_info),
    IL("list_player_rebirth_info", ListSize::Character, &P::list_player_rebirth_info),
    IL("list_player_gain_count", ListSize::Character, &P::list_player_gain_count),
    IL("list_special_player_level_info", ListSize::Special, &P::list_special_player_level_info),
    IL("list_special_player_transcendence_level_info", ListSize::Special,
       &P::list_special_player_transcendence_level_info),
    IL("list_special_player_grade_info", ListSize::Special, &P::list_special_player_grade_info),
    IL("list_special_player_rebirth_info", ListSize::Special, &P::list_special_player_rebirth_info),
    IL("list_special_player_gain_count", ListSize::Special, &P::list_special_player_gain_count),
    IL("list_artifact_amount", ListSize::Artifact, &P::list_artifact_amount),
    IL("list_artifact_level", ListSize::Artifact, &P::list_artifact_level),
    IL("list_possesion_player_idx", ListSize::Field, &P::list_possesion_player_idx),
    BL("list_possesion_player_is_special", ListSize::Field, &P::list_possesion_player_is_special),
    IL("list_saved_character_id", ListSize::Locker, &P::list_saved_character_id),
    BL("list_saved_character_is_special", ListSize::Locker, &P::list_saved_character_is_special),
    IL("list_progress_of_quest", ListSize::Quest, &P::list_progress_of_quest),
    {"com_QuestGetRewardInfo", FieldKind::RewardInfo, ListSize::None, {}, {}, {}, {}},
    IL("list_is_get_reward_mission", ListSize::Quest, &P::list_is_get_reward_mission),
    IL("list_get_reward_mission_count", ListSize::Quest, &P::list_get_reward_mission_count),
    I("saved_creatable_character_count", &P::saved_creatable_character_count),
}};

// The position in this array is the index given to ReturnListByQuestIDX, so the order must not
// change on its own.
constexpr std::array<const char*, 5> kRewardKeys = {"list_quest_reward_0", "list_quest_reward_1",
                                                    "list_quest_reward_2", "list_quest_reward_3",
                                                    "list_quest_reward_4"};

const FieldDef* FindField(std::string_view key) {
    for (const FieldDef& f : kFields)
        if (key == f.key) return &f;
    return nullptr;
}

int RewardKeyIndex(std::string_view key) {
    for (int k = 0; k < 5; ++k)
        if (key == kRewardKeys[static_cast<size_t>(k)]) return k;
    return -1;
}

// The largest number of elements kept for a list. Without a shape, or when the table in question
// is not whole, the limit is kMaxTableList, so a list is not cut to a count that may be too small.
size_t CapFor(ListSize s, const PlayerRecordShape* shape) {
    // A table that did not load whole says nothing about how long the list may be.
    auto table = [&](int32_t n, bool whole) -> size_t {
        return static_cast<size_t>(shape && whole ? std::clamp(n, 0, kMaxTableList) : kMaxTableList);
    };
    switch (s) {
        case ListSize::Character:
            return table(shape ? shape->character_count : 0, shape && shape->character_whole);
        case ListSize::Special:
            return table(shape ? shape->special_count : 0, shape && shape->special_whole);
        case ListSize::Artifact:
            return table(shape ? shape->artifact_count : 0, shape && shape->artifact_whole);
        case ListSize::Quest:
            // Quest progress and mission lists share this limit, so the longer table decides: 5
            // quests and 12 missions keep up to 12 elements.
            return table(shape ? std::max(shape->quest_count, shape->mission_count) : 0,
                         shape && shape->quest_whole);
        case ListSize::Field:
            return kMaxFieldHeroes;
        case ListSize::Locker:
            return kMaxLockerSlots;
        case ListSize::None:
            break;
    }
    // Plain values and the reward object have no element limit of their own; the 0 means a stray
    // array in place of a number keeps nothing.
    return 0;
}

// Builds the JSON of a stored record while keeping only what the record can hold: known keys, lists
// cut at their caps, no nesting beyond the record's own. Memory stays proportional to what is kept.
class BoundedRecordBuilder {
public:
    using number_integer_t = Json::number_integer_t;
    using number_unsigned_t = Json::number_unsigned_t;
    using number_float_t = Json::number_float_t;
    using string_t = Json::string_t;
    using binary_t = Json::binary_t;

    explicit BoundedRecordBuilder(const PlayerRecordShape* shape) : shape_(shape) {}

    Json root;
    bool rootIsObject = false;
    bool cut = false;  // some list was longer than its cap

    bool null() { return Scalar(Json(nullptr)); }
    bool boolean(bool v) { return Scalar(Json(v)); }
    bool number_integer(number_integer_t v) { return Scalar(Json(v)); }
    bool number_unsigned(number_unsigned_t v) { return Scalar(Json(v)); }
    bool number_float(number_float_t v, const string_t&) { return Scalar(Json(v)); }
    // Texts are never part of a record; keep only a marker so a huge text costs nothing.
    bool string(string_t&) { return Scalar(Json("")); }
    bool binary(binary_t&) { return Scalar(Json(nullptr)); }

    // A record nests three deep (record, reward object, list); anything far deeper is not a record,
    // and stopping here keeps a deeply nested text from costing memory per level.
    bool start_object(std::size_t) {
        return stack_.size() < kMaxRecordDepth ? Open(Json::object()) : TooDeep();
    }
    bool start_array(std::size_t) {
        return stack_.size() < kMaxRecordDepth ? Open(Json::array()) : TooDeep();
    }
    bool end_object() { return Close(); }
    bool end_array() { return Close(); }

    // Decides whether the coming value is kept and under which limit; Place then uses that up. A
    // key is kept only as a known field in the record itself or as a known list inside the reward
    // object, so the same name at another depth is dropped. Returning true even then lets the
    // parser go on past it.
    bool key(string_t& k) {
        Frame& f = stack_.back();
        f.keyKeep = false;
        if (!f.node) return true;
        if (stack_.size() == 1) {
            if (const FieldDef* d = FindField(k)) {
                f.keyKeep = true;
                f.childCap = CapFor(d->size, shape_);
                f.childIsRewardInfo = d->kind == FieldKind::RewardInfo;
            }
        } else if (stack_.size() == 2 && f.isRewardInfo) {
            int idx = RewardKeyIndex(k);
            if (idx >= 0) {
                f.keyKeep = true;
                f.childCap =
                    shape_ && shape_->quest_whole
                        ? static_cast<size_t>(std::clamp(shape_->QuestRewardSteps(idx), 0, kMaxTableList))
                        : static_cast<size_t>(kMaxTableList);
                f.childIsRewardInfo = false;
            }
        }
        if (f.keyKeep) f.key = k;
        return true;
    }

    bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception&) {
        failed = true;
        return false;
    }
    bool failed = false;

private:
    bool TooDeep() {
        failed = true;
        return false;
    }

    // One open container. A dropped one gets a frame too, with a null node, so that every end
    // event pops exactly the frame its start pushed and all values inside are dropped with it.
    struct Frame {
        Json* node = nullptr;  // null: this subtree is dropped
        size_t cap = 0;        // arrays: elements kept
        size_t count = 0;
        bool isRewardInfo = false;
        std::string key;
        bool keyKeep = false;
        size_t childCap = 0;
        bool childIsRewardInfo = false;
    };

    // Where the next value goes, or null when it is dropped.
    Json* Place(Json v, bool structured, size_t& capOut, bool& rewardOut) {
        capOut = 0;
        rewardOut = false;
        // The first value of the text is the root. If it is not an object no node is handed out,
        // its content is dropped and PlayerInfoFromText refuses the text.
        if (stack_.empty()) {
            root = std::move(v);
            rootIsObject = root.is_object();
            return structured && rootIsObject ? &root : nullptr;
        }
        Frame& f = stack_.back();
        if (!f.node) return nullptr;
        if (f.node->is_array()) {
            // With a limit of 3 and 5 elements, the first three are stored, the fourth sets cut
            // and the fifth is only counted.
            if (f.count >= f.cap) {
                if (f.count == f.cap) cut = true;
                ++f.count;
                return nullptr;
            }
            ++f.count;
            // A list holds plain values; a nested container becomes a null element (read as default).
            f.node->push_back(structured ? Json(nullptr) : std::move(v));
            return nullptr;
        }
        if (!f.keyKeep) return nullptr;
        f.keyKeep = false;
        capOut = f.childCap;
        rewardOut = f.childIsRewardInfo;
        // A repeated key finds the same slot and the last value wins, so repeats do not make the
        // tree grow. The ordered object keeps its members in a vector that may move when one is
        // added; the pointers in the frames hold because a parent gets no new member while its
        // child is open.
        Json& slot = (*f.node)[f.key];
        slot = std::move(v);
        return structured ? &slot : nullptr;
    }

    bool Scalar(Json v) {
        size_t cap;
        bool reward;
        Place(std::move(v), false, cap, reward);
        return true;
    }

    // A container passes through Place first, like a plain value, and is then checked against the
    // type its position allows: directly under the record, the reward entry must be an object and
    // any other container an array.
    bool Open(Json v) {
        bool isObject = v.is_object();
        size_t cap;
        bool reward;
        Json* node = Place(std::move(v), true, cap, reward);
        Frame f;
        f.node = node;
        f.cap = cap;
        // Only the root and the reward object are objects in a record; only lists under them are arrays.
        if (node && stack_.size() == 1 && isObject != reward) {
            *node = nullptr;  // wrong container type for this key: reads as absent
            f.node = nullptr;
        }
        // Inside the reward object only arrays are taken; the null left in place of an object
        // fails the reader's array test, so the key is noted as wrong and the list keeps its
        // default.
        if (node && stack_.size() == 2 && isObject) {
            *node = nullptr;
            f.node = nullptr;
        }
        if (node && stack_.size() >= 3) f.node = nullptr;
        f.isRewardInfo = reward && f.node;
        stack_.push_back(std::move(f));
        return true;
    }

    bool Close() {
        stack_.pop_back();
        return true;
    }

    const PlayerRecordShape* shape_;
    std::vector<Frame> stack_;
};

// The value saturated to 32 bits; clamped is set when it did not fit.
int32_t SatInt(const Json& j, bool& clamped) {
    constexpr int32_t kMax = std::numeric_limits<int32_t>::max();
    constexpr int32_t kMin = std::numeric_limits<int32_t>::min();
    // Tested first because the library also calls an unsigned number an integer. Read as int64,
    // 18446744073709551615 would come out as -1; here it becomes 2147483647 and clamped is set.
    if (j.is_number_unsigned()) {
        auto v = j.get<uint64_t>();
        if (v > static_cast<uint64_t>(kMax)) {
            clamped = true;
            return kMax;
        }
        return static_cast<int32_t>(v);
    }
    if (j.is_number_integer()) {
        auto v = j.get<int64_t>();
        if (v > kMax || v < kMin) clamped = true;
        return static_cast<int32_t>(std::clamp<int64_t>(v, kMin, kMax));
    }
    // Callers must have checked that the value is a number. The bounds lie one past the 32-bit
    // range because the fraction is cut off: 2147483647.9 still gives 2147483647 and does not
    // count as clamped.
    const double d = j.get<double>();
    if (!(d < 2147483648.0 && d > -2147483649.0)) clamped = true;
    return engine::Mathf::TruncToInt(d);
}

void Note(std::vector<std::string>* list, const char* key) {
    if (list) list->emplace_back(key);
}

}  // namespace

Json PlayerInfoToJson(const PlayerInfo& info) {
    Json j = Json::object();
    for (const FieldDef& f : kFields) {
        switch (f.kind) {
            case FieldKind::Bool:
                j[f.key] = info.*f.b;
                break;
            case FieldKind::Int:
                j[f.key] = info.*f.i;
                break;
            case FieldKind::IntList:
                j[f.key] = IntList(info.*f.il);
                break;
            case FieldKind::BoolList:
                j[f.key] = BoolList(info.*f.bl);
                break;
            case FieldKind::RewardInfo: {
                Json q = Json::object();
                for (int k = 0; k < 5; ++k)
                    q[kRewardKeys[static_cast<size_t>(k)]] =
                        BoolList(info.com_QuestGetRewardInfo.ReturnListByQuestIDX(k));
                j[f.key] = std::move(q);
                break;
            }
        }
    }
    return j;
}

// Written directly rather than through a JSON tree: every change saves the whole record, and the text is
// exactly what the tree would dump (plain ASCII keys, integers and booleans only).
std::string PlayerInfoToText(const PlayerInfo& info) {
    std::string out;
    out.reserve(8192);
    // Writes the key unescaped, so keys in the tables must hold no quotes, backslashes or control
    // characters.
    auto key = [&out](const char* k) {
        out += '"';
        out += k;
        out += "\":";
    };
    auto integer = [&out](int32_t v) {
        // The longest value, -2147483648, takes 11 characters, so the conversion cannot fail and
        // its error code is ignored.
        char buf[16];
        auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
        (void)ec;
        out.append(buf, end);
    };
    auto boolean = [&out](bool b) { out += b ? "true" : "false"; };
    auto intList = [&](const std::vector<int32_t>& l) {
        out += '[';
        for (size_t n = 0; n < l.size(); ++n) {
            if (n) out += ',';
            integer(l[n]);
        }
        out += ']';
    };
    auto boolList = [&](const std::vector<bool>& l) {
        out += '[';
        for (size_t n = 0; n < l.size(); ++n) {
            if (n) out += ',';
            boolean(l[n]);
        }
        out += ']';
    };
    out += '{';
    bool first = true;
    for (const FieldDef& f : kFields) {
        if (!first) out += ',';
        first = false;
        key(f.key);
        switch (f.kind) {
            case FieldKind::Bool:
                boolean(info.*f.b);
                break;
            case FieldKind::Int:
                integer(info.*f.i);
                break;
            case FieldKind::IntList:
                intList(info.*f.il);
                break;
            case FieldKind::BoolList:
                boolList(info.*f.bl);
                break;
            case FieldKind::RewardInfo:
                out += '{';
                for (int k = 0; k < 5; ++k) {
                    if (k) out += ',';
                    key(kRewardKeys[static_cast<size_t>(k)]);
                    boolList(info.com_QuestGetRewardInfo.ReturnListByQuestIDX(k));
                }
                out += '}';
                break;
        }
    }
    out += '}';
    return out;
}

bool PlayerInfoFromText(const std::string& text, const PlayerRecordShape* shape, PlayerInfo& out,
                        PlayerInfoReadReport* report) {
    // Refused before parsing, so an oversized text costs no work. This return and the one after
    // the parse leave both out and the report untouched.
    if (text.size() > kMaxRecordText) return false;
    BoundedRecordBuilder builder(shape);
    bool ok = false;
    // Syntax errors arrive as a false result through parse_error; the catch covers anything else
    // thrown while parsing, such as a failed allocation.
    try {
        ok = Json::sax_parse(text, &builder, nlohmann::detail::input_format_t::json, /*strict=*/true);
    } catch (const std::exception&) {
        ok = false;
    }
    if (!ok || builder.failed || !builder.rootIsObject) return false;
    const Json& j = builder.root;

    PlayerInfo info;  // new-record defaults for everything not read
    std::vector<std::string>* missing = report ? &report->missing : nullptr;
    std::vector<std::string>* wrong = report ? &report->wrong : nullptr;
    std::vector<std::string>* repaired = report ? &report->repaired : nullptr;

    auto readBoolList = [&](const Json& a, std::vector<bool>& dst, const char* key) {
        dst.clear();
        bool bad = false;
        for (const Json& e : a) {
            if (e.is_boolean()) {
                dst.push_back(e.get<bool>());
            } else {
                // A bad element becomes false in its own place rather than being skipped, since
                // its position links it to a hero, slot or step.
                dst.push_back(false);
                bad = true;
            }
        }
        if (bad) Note(repaired, key);
    };

    for (const FieldDef& f : kFields) {
        auto it = j.find(f.key);
        if (it == j.end()) {
            // The default stays in place, which lets a record written before a field existed still
            // load.
            Note(missing, f.key);
            if (f.kind == FieldKind::RewardInfo && report) report->reward_info_missing = true;
            continue;
        }
        const Json& v = *it;
        switch (f.kind) {
            case FieldKind::Bool:
                if (v.is_boolean())
                    info.*f.b = v.get<bool>();
                else
                    Note(wrong, f.key);
                break;
            case FieldKind::Int:
                if (v.is_number()) {
                    bool clamped = false;
                    int32_t x = SatInt(v, clamped);
                    if (clamped) Note(repaired, f.key);
                    // Negative amounts are raised to 0. For -3000000000 both repairs happen, first
                    // to -2147483648 and then to 0, so the key is noted twice.
                    if (x < 0) {
                        x = 0;
                        Note(repaired, f.key);
                    }
                    info.*f.i = x;
                } else {
                    Note(wrong, f.key);
                }
                break;
            case FieldKind::IntList: {
                if (!v.is_array()) {
                    Note(wrong, f.key);
                    break;
                }
                std::vector<int32_t>& dst = info.*f.il;
                dst.clear();
                bool bad = false;
                // Field hero indices stay as read: the check below drops those outside the tables.
                const bool heroIndex = f.size == ListSize::Field;
                for (const Json& e : v) {
                    bool clamped = false;
                    // An unreadable hero index becomes -1, not 0, because 0 is a valid index and
                    // would put a hero on the field. [3, null, 7] reads as 3, -1, 7, and the later
                    // check drops the -1 together with its flag. In the other lists it becomes 0,
                    // which keeps the positions.
                    int32_t x = e.is_number() ? SatInt(e, clamped) : (heroIndex ? -1 : 0);
                    if (!e.is_number() || x < 0 || clamped) bad = true;
                    dst.push_back(heroIndex ? x : std::max(x, 0));
                }
                if (bad) Note(repaired, f.key);
                break;
            }
            case FieldKind::BoolList:
                if (!v.is_array())
                    Note(wrong, f.key);
                else
                    readBoolList(v, info.*f.bl, f.key);
                break;
            case FieldKind::RewardInfo: {
                if (!v.is_object()) {
                    Note(wrong, f.key);
                    if (report) report->reward_info_missing = true;
                    break;
                }
                for (int k = 0; k < 5; ++k) {
                    const char* rk = kRewardKeys[static_cast<size_t>(k)];
                    auto r = v.find(rk);
                    std::vector<bool>& dst = info.com_QuestGetRewardInfo.ReturnListByQuestIDX(k);
                    if (r == v.end()) {
                        Note(missing, rk);
                        // A missing list is rebuilt at full length with nothing claimed; a list of
                        // the wrong type keeps the new-record default instead. Without a shape the
                        // length is unknown and the list stays empty.
                        dst = shape ? std::vector<bool>(static_cast<size_t>(std::clamp(
                                                            shape->QuestRewardSteps(k), 0, kMaxTableList)),
                                                        false)
                                    : std::vector<bool>{};
                    } else if (!r->is_array()) {
                        Note(wrong, rk);
                    } else {
                        readBoolList(*r, dst, rk);
                    }
                }
                break;
            }
        }
    }
    if (builder.cut) Note(repaired, "list length");

    // Record-level invariants a real game never breaks.
    if (info.open_locker_level > kMaxLockerLevel) {
        // Only the upper end needs a check, as negative values were already raised to 0 while
        // reading.
        info.open_locker_level = kMaxLockerLevel;
        Note(repaired, "open_locker_level");
    }
    // Field heroes: parallel lists, indices inside the tables.
    {
        auto& ids = info.list_possesion_player_idx;
        auto& sp = info.list_possesion_player_is_special;
        // Done before the filter below, which reads both lists at the same index. Missing flags
        // become false and surplus ones are cut.
        if (sp.size() != ids.size()) {
            sp.resize(ids.size(), false);
            Note(repaired, "list_possesion_player_is_special");
        }
        {
            std::vector<int32_t> keptIds;
            std::vector<bool> keptSp;
            for (size_t n = 0; n < ids.size(); ++n) {
                // While a hero table is damaged every hero is read; the ones the field cannot place
                // are kept aside by the record's owner, never dropped.
                int32_t limit = !shape || !shape->FieldWhole() ? std::numeric_limits<int32_t>::max()
                                : sp[n]                        ? shape->special_count
                                                               : shape->character_count;
                // The flag chooses the table: with 40 characters and 12 specials, index 15 is kept
                // for a plain hero and dropped for a special one. With no usable table the limit
                // is the largest int32, which drops only negatives and that largest value, the one
                // an oversized number saturates to.
                if (ids[n] >= 0 && ids[n] < limit) {
                    keptIds.push_back(ids[n]);
                    keptSp.push_back(sp[n]);
                }
            }
            if (keptIds.size() != ids.size()) Note(repaired, "list_possesion_player_idx");
            ids = std::move(keptIds);
            sp = std::move(keptSp);
        }
    }
    // Locker: parallel lists.
    if (info.list_saved_character_is_special.size() != info.list_saved_character_id.size()) {
        // Slots are not removed here, unlike field heroes: id 0 is an empty slot, so an id
        // repaired to 0 just frees its place.
        info.list_saved_character_is_special.resize(info.list_saved_character_id.size(), false);
        Note(repaired, "list_saved_character_is_special");
    }

    // Assigned last, so that an exception during the steps above leaves the caller's record as it
    // was.
    out = std::move(info);
    return true;
}

}  // namespace Tavrin
