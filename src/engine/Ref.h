#pragma once
// Weak handles to scene objects and components: they read as null once the target is destroyed.
#include <memory>

namespace engine {

// Shared flag that outlives its owner; set to false when the owner goes away.
class AliveToken {
public:
    AliveToken() : alive_(std::make_shared<bool>(true)) {}
    AliveToken(const AliveToken&) : alive_(std::make_shared<bool>(true)) {}
    AliveToken& operator=(const AliveToken&) { return *this; }
    ~AliveToken() { *alive_ = false; }
    void Kill() { *alive_ = false; }
    bool Alive() const { return *alive_; }
    const std::shared_ptr<bool>& Flag() const { return alive_; }

private:
    std::shared_ptr<bool> alive_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) { Reset(p); }
    template <class U>
    Ref(const Ref<U>& o) : ptr_(o.ptr_), flag_(o.flag_) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        flag_ = p ? p->Token().Flag() : nullptr;
    }
    T* get() const { return (ptr_ && flag_ && *flag_) ? ptr_ : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Ref& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    T* ptr_ = nullptr;
    std::shared_ptr<bool> flag_;
};

}  // namespace engine
