#pragma once
// A loaded text file: its resource path and its whole text.
#include <memory>
#include <string>
#include <vector>

namespace ZuvFramework {

struct TextAsset {
    std::string name;  // resource path without extension
    std::string text;
};
using TextAssetPtr = std::shared_ptr<const TextAsset>;

// Loads a text asset through the engine's resources; null (logged by the loader) when missing.
TextAssetPtr LoadTextAsset(const std::string& resourcePath);

// The game does not use these lists; kept for data tools.
struct DataCSVTextAsset {
    std::vector<TextAssetPtr> list_textasset;
};
struct DataXMLTextAsset {
    std::vector<TextAssetPtr> list_textasset;
};

}  // namespace ZuvFramework
