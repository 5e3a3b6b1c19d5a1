#pragma once
// Where the player record lives in the preference store. Every save is one atomic transaction that
// writes the record, the previous good record beside it and the key registry, so no moment exists
// at which the store holds neither a good record nor its predecessor. A stored text that cannot be
// read is never overwritten before it has been copied under its own key in the same transaction.
#include <string>
#include <utility>
#include <vector>

#include "player/PlayerInfo.h"

namespace Tavrin {

class PlayerRecordStore {
public:
    enum class Outcome {
        Fresh,             // nothing stored: a new record
        Loaded,            // the stored record was read
        RestoredPrevious,  // the stored record was unreadable; the previous good one was read instead
        Unreadable,        // the stored record was unreadable and no good one was kept: a new record
        SetAside,          // as Unreadable, and the whole store file was moved aside: a new store
    };
    struct LoadResult {
        Outcome outcome = Outcome::Fresh;
        PlayerInfo info;
        PlayerInfoReadReport report;
        bool HasRecord() const { return outcome == Outcome::Loaded || outcome == Outcome::RestoredPrevious; }
    };

    // Data_Player_FrameWork_Zuv, and the same key with the second identity "prev" / "unreadable".
    static std::string RecordKey();
    static std::string PreviousKey();
    static std::string UnreadableKey();

    // Reads the record (no writes; an unreadable text is queued to be kept by the next save).
    LoadResult Load(const PlayerRecordShape& shape);
    // Stores text as the record in one transaction. False (logged, LastError) when the store refused
    // the write; the store then still holds the last good save and the next save tries again. With
    // keep_previous the previous good record is left as stored (a run with damaged tables never
    // replaces it).
    bool Save(const std::string& text, bool keep_previous = false);
    // Seeds a record text when the store holds none (the --record launch option). False when one is
    // already stored.
    static bool SeedIfEmpty(const std::string& text);

    const std::string& LastSaved() const { return last_saved_; }
    int64_t SaveCount() const { return save_count_; }
    const std::string& LastError() const { return last_error_; }
    // Where the unreadable store was moved (Outcome::SetAside).
    const std::string& SetAsideFile() const { return set_aside_file_; }

private:
    std::string last_saved_;
    std::vector<std::pair<std::string, std::string>> pending_;
    int64_t save_count_ = 0;
    std::string last_error_;
    std::string set_aside_file_;
};

}  // namespace Tavrin
