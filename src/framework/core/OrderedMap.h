#pragma once
// A map that iterates in the order its keys were first added (the game's saves and merges depend on
// that order). Small sizes only: look-ups are linear.
#include <algorithm>
#include <utility>
#include <vector>

namespace ZuvFramework {

template <class K, class V>
class OrderedMap {
public:
    using value_type = std::pair<K, V>;
    using iterator = typename std::vector<value_type>::iterator;
    using const_iterator = typename std::vector<value_type>::const_iterator;

    iterator find(const K& k) {
        return std::find_if(items_.begin(), items_.end(), [&](const value_type& p) { return p.first == k; });
    }
    const_iterator find(const K& k) const {
        return std::find_if(items_.begin(), items_.end(), [&](const value_type& p) { return p.first == k; });
    }
    bool contains(const K& k) const { return find(k) != items_.end(); }
    // Adds the key at the end when it is new.
    V& operator[](const K& k) {
        auto it = find(k);
        if (it != items_.end()) return it->second;
        items_.emplace_back(k, V{});
        return items_.back().second;
    }
    V* get(const K& k) {
        auto it = find(k);
        return it == items_.end() ? nullptr : &it->second;
    }
    // Removing a key keeps the order of the others.
    bool erase(const K& k) {
        auto it = find(k);
        if (it == items_.end()) return false;
        items_.erase(it);
        return true;
    }
    void clear() { items_.clear(); }
    size_t size() const { return items_.size(); }
    bool empty() const { return items_.empty(); }
    iterator begin() { return items_.begin(); }
    iterator end() { return items_.end(); }
    const_iterator begin() const { return items_.begin(); }
    const_iterator end() const { return items_.end(); }

private:
    std::vector<value_type> items_;
};

}  // namespace ZuvFramework
