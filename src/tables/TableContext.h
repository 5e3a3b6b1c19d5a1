#pragma once
// What the tables read from the rest of the game: the selected language and a few player-record
// values. The owners of those values register a source at scene build; with none registered the
// tables answer as a fresh game would (language 0, nothing upgraded, no artifact levels or owned
// artifacts).
#include <cstdint>
#include <functional>

namespace Tavrin::TableContext {

// GlobalLanguageManager.selected_language
void SetLanguageSource(std::function<int32_t()> source);
int32_t CurrentLanguage();

// Entry idx of the player record's List_player_upgraded_level_info (0 when out of range).
void SetUpgradedLevelSource(std::function<int32_t(int32_t idx)> source);
int32_t UpgradedLevel(int32_t idx);

// The player's level and owned amount of the artifact row at position type.
void SetArtifactLevelSource(std::function<int32_t(int32_t type)> source);
int32_t ArtifactLevel(int32_t type);
void SetArtifactAmountSource(std::function<int32_t(int32_t type)> source);
int32_t ArtifactAmount(int32_t type);

// Drops every source (tests, in-process restart).
void Reset();

}  // namespace Tavrin::TableContext
