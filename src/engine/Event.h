#pragma once
// Multicast event with add/remove/invoke, the C++ form of a C# event.
#include <functional>
#include <vector>

namespace engine {

template <class... Args>
class Event {
public:
    using Handler = std::function<void(Args...)>;
    using Id = int;

    Id Add(Handler h) {
        handlers_.push_back({++next_, std::move(h)});
        return next_;
    }
    void Remove(Id id) {
        for (auto& e : handlers_)
            if (e.id == id) e.fn = nullptr;
    }
    void Clear() {
        if (depth_ == 0) {
            handlers_.clear();
            return;
        }
        for (auto& e : handlers_) e.fn = nullptr;
    }
    bool Empty() const {
        for (auto& e : handlers_)
            if (e.fn) return false;
        return true;
    }
    void Invoke(Args... args) {
        // Handlers added during the call are not run until the next invoke; removed ones are skipped
        // and dropped once the outermost invoke ends (a nested invoke must not shift the list).
        ++depth_;
        size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i)
            if (handlers_[i].fn) {
                auto fn = handlers_[i].fn;  // the list may grow while it runs
                fn(args...);
            }
        if (--depth_ == 0) std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    Id next_ = 0;
    int depth_ = 0;
};

}  // namespace engine
