#pragma once
// A small read-only XML tree for the framework's XML data files. The parser stays inside the engine.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::Xml {

struct Node {
    std::string name;
    std::vector<std::pair<std::string, std::string>> attributes;  // document order
    std::vector<Node> children;                                   // element children, document order
    std::string innerText;                                        // all text below this node, in order

    const Node* Child(std::string_view childName) const;
    std::string Attribute(std::string_view attr, const std::string& def = "") const;
};

// Parses a document and returns its root element; nullopt (with *error filled) when malformed or empty.
std::optional<Node> Parse(std::string_view text, std::string* error = nullptr);

}  // namespace engine::Xml
