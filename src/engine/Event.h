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
    void Clear() { handlers_.clear(); }
    bool Empty() const {
        for (auto& e : handlers_)
            if (e.fn) return false;
        return true;
    }
    void Invoke(Args... args) {
        // Handlers added during the call are not run until the next invoke.
        size_t n = handlers_.size();
        for (size_t i = 0; i < n && i < handlers_.size(); ++i)
            if (handlers_[i].fn) {
                auto fn = handlers_[i].fn;
                fn(args...);
            }
        std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
    }
    void operator()(Args... args) { Invoke(args...); }

private:
    struct Entry {
        Id id;
        Handler fn;
    };
    std::vector<Entry> handlers_;
    Id next_ = 0;
};

}  // namespace engine
