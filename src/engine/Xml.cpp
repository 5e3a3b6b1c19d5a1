/*
 * Parses XML text with pugixml and copies the element tree into plain Node values that own their
 * strings, so a result stays valid after the parser's document is gone. Parse loads the buffer and
 * hands the document element to the recursive Convert; Child and Attribute then search that copy
 * linearly, and the first match wins.
 */
#include "engine/Xml.h"

#include <pugixml.hpp>

namespace engine::Xml {
namespace {
Node Convert(const pugi::xml_node& n) {
    Node out;
    out.name = n.name();
    for (const pugi::xml_attribute& a : n.attributes()) out.attributes.emplace_back(a.name(), a.value());
    for (const pugi::xml_node& c : n.children()) {
        if (c.type() == pugi::node_element) {
            out.children.push_back(Convert(c));
            // Appending here keeps document order: text x, a child holding y, then text z give
            // this node xyz.
            out.innerText += out.children.back().innerText;
        } else if (c.type() == pugi::node_pcdata || c.type() == pugi::node_cdata) {
            out.innerText += c.value();
        }
    }
    return out;
}
}  // namespace

const Node* Node::Child(std::string_view childName) const {
    for (const Node& c : children)
        if (c.name == childName) return &c;
    return nullptr;
}

std::string Node::Attribute(std::string_view attr, const std::string& def) const {
    for (const auto& [k, v] : attributes)
        if (k == attr) return v;
    return def;
}

std::optional<Node> Parse(std::string_view text, std::string* error) {
    pugi::xml_document doc;
    pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!r) {
        if (error) *error = std::string(r.description()) + " at offset " + std::to_string(r.offset);
        return std::nullopt;
    }
    pugi::xml_node root = doc.document_element();
    if (!root) {
        if (error) *error = "no root element";
        return std::nullopt;
    }
    return Convert(root);
}

}  // namespace engine::Xml
