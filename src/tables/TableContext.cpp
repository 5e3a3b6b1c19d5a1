/*
 * Holds four replaceable callbacks in file-local variables. The getters call them afresh on each
 * read, so nothing is cached here. Setting a source replaces the earlier one, and an empty
 * function counts as none. Whatever a source captures must stay alive until it is replaced or
 * Reset() drops it.
 */
#include "tables/TableContext.h"

#include <utility>

namespace Tavrin::TableContext {

namespace {
std::function<int32_t()> g_language;
std::function<int32_t(int32_t)> g_upgraded;
std::function<int32_t(int32_t)> g_artifactLevel;
std::function<int32_t(int32_t)> g_artifactAmount;
}  // namespace

void SetLanguageSource(std::function<int32_t()> source) {
    g_language = std::move(source);
}
int32_t CurrentLanguage() {
    return g_language ? g_language() : 0;
}

void SetUpgradedLevelSource(std::function<int32_t(int32_t)> source) {
    g_upgraded = std::move(source);
}
// The index goes to the source unchecked, so range handling belongs to the source.
int32_t UpgradedLevel(int32_t idx) {
    return g_upgraded ? g_upgraded(idx) : 0;
}

void SetArtifactLevelSource(std::function<int32_t(int32_t)> source) {
    g_artifactLevel = std::move(source);
}
int32_t ArtifactLevel(int32_t type) {
    return g_artifactLevel ? g_artifactLevel(type) : 0;
}

void SetArtifactAmountSource(std::function<int32_t(int32_t)> source) {
    g_artifactAmount = std::move(source);
}
int32_t ArtifactAmount(int32_t type) {
    return g_artifactAmount ? g_artifactAmount(type) : 0;
}

void Reset() {
    g_language = nullptr;
    g_upgraded = nullptr;
    g_artifactLevel = nullptr;
    g_artifactAmount = nullptr;
}

}  // namespace Tavrin::TableContext
