/*
 * Recycles objects through callbacks: onNew_ makes one, onGet_ runs at each hand-out and
 * onRelease_ at each return. Free objects wait on stack_, where the last one released is the first
 * reused. When a maximum is set, objects in use are also tracked in hand-out order, and Get takes
 * the oldest of them once the limit is reached and the stack is empty.
 */
#pragma once
// A generic pool of plain objects (sound sources): free objects on a stack, made on demand.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <list>
#include <stdexcept>
#include <string>
#include <type_traits>
#include <vector>

namespace ZuvFramework {

// T has to be default-constructible, copyable and comparable with ==, as Get starts from T{} and
// Release searches by value.
template <class T>
class ObjectPool {
public:
    using Action = std::function<void(T)>;
    using Maker = std::function<T(uint16_t)>;

    ObjectPool(int capacity, Maker onNew, Action onGet, Action onRelease, std::string name, uint16_t value)
        : ObjectPool(capacity, false, std::move(onNew), std::move(onGet), std::move(onRelease),
                     std::move(name), value) {}
    // With useMaximum, at most capacity objects are made; past that Get hands out the oldest one again.
    ObjectPool(int capacity, bool useMaximum, Maker onNew, Action onGet, Action onRelease, std::string name,
               uint16_t value)
        : onGet_(std::move(onGet)),
          onRelease_(std::move(onRelease)),
          onNew_(std::move(onNew)),
          name_(std::move(name)),
          value_(value) {
        if (!onNew_) throw std::invalid_argument("New action can't be null!");
        stack_.reserve(static_cast<size_t>(std::max(0, capacity)));
        // A capacity of zero or less leaves the pool unlimited even with useMaximum, since the
        // limit applies only when maximum_ is above 0.
        if (useMaximum) maximum_ = capacity;
    }

    // Warmed objects go straight to the stack and count as inactive; neither onGet_ nor onRelease_
    // runs for them.
    void WarmUp(int count) {
        for (int i = 0; i < count; ++i) {
            stack_.push_back(onNew_(value_));
            ++countAll_;
        }
    }

    T Get() {
        T obj{};
        if (!stack_.empty()) {
            obj = stack_.back();
            stack_.pop_back();
        } else if (maximum_ > 0 && countAll_ >= maximum_ && !listInactive_.empty()) {
            // This object is still in use by an earlier caller and does not pass through
            // onRelease_. With a maximum of 2 and A and B handed out, the third Get returns A, the
            // list becomes B, A, and countAll_ stays 2.
            obj = listInactive_.front();
            listInactive_.pop_front();
        } else {
            obj = onNew_(value_);
            ++countAll_;
        }
        if (maximum_ > 0) listInactive_.push_back(obj);
        if (onGet_) onGet_(obj);
        return obj;
    }

    void Release(T obj) {
        // For pointer types a null is ignored; otherwise it would land on the stack and a later
        // Get would hand it out.
        if constexpr (std::is_pointer_v<T>)
            if (obj == nullptr) return;
        if (onRelease_) onRelease_(obj);
        // The object must not already be on the stack, or two later Get calls would return the
        // same one.
        stack_.push_back(obj);
        if (maximum_ > 0) {
            auto it = std::find(listInactive_.begin(), listInactive_.end(), obj);
            if (it != listInactive_.end()) listInactive_.erase(it);
        }
    }

    const std::string& Name() const { return name_; }
    void Name(std::string n) { name_ = std::move(n); }
    uint16_t Value() const { return value_; }
    void Value(uint16_t v) { value_ = v; }
    int32_t Maximum() const { return maximum_; }
    int32_t CountAll() const { return countAll_; }
    int32_t CountInactive() const { return static_cast<int32_t>(stack_.size()); }
    // Derived, not tracked: 5 made and 2 on the stack gives 3 active.
    int32_t CountActive() const { return countAll_ - CountInactive(); }

private:
    std::vector<T> stack_;
    // Holds the objects in use, oldest hand-out first; it stays empty when there is no maximum.
    std::list<T> listInactive_;
    Action onGet_, onRelease_;
    Maker onNew_;
    std::string name_;
    uint16_t value_ = 0;
    int32_t maximum_ = 0;
    // Counts objects made and never goes down, as the pool drops none.
    int32_t countAll_ = 0;
};

}  // namespace ZuvFramework
