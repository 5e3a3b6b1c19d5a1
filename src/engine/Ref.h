#pragma once
// Weak handles to scene objects and components: they read as null once the target is destroyed.
//
// Ref<T> follows the target for as long as it exists. Handle<T> also remembers which life of a pooled
// target it was taken in: when the object goes back to its pool (or comes out again for a new owner)
// its generation moves on, and every Handle taken before reads as null, while the pool's own Refs keep
// working.
#include <cstdint>
#include <memory>

namespace engine {

// Shared state that outlives its owner: cleared when the owner goes away, its generation bumped when
// the owner starts a new life (pooling).
class AliveToken {
public:
    struct State {
        bool alive = true;
        uint32_t generation = 0;
    };

    AliveToken() : state_(std::make_shared<State>()) {}
    AliveToken(const AliveToken&) : state_(std::make_shared<State>()) {}
    AliveToken& operator=(const AliveToken&) { return *this; }
    ~AliveToken() { state_->alive = false; }
    void Kill() { state_->alive = false; }
    bool Alive() const { return state_->alive; }
    uint32_t Generation() const { return state_->generation; }
    void NextGeneration() { ++state_->generation; }
    const std::shared_ptr<State>& Flag() const { return state_; }

private:
    std::shared_ptr<State> state_;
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
    T* get() const { return (ptr_ && flag_ && flag_->alive) ? ptr_ : nullptr; }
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
    std::shared_ptr<AliveToken::State> flag_;
};

// A reference to one life of a target: null once the target is destroyed or has been pooled (and
// possibly handed to someone else) since the handle was taken.
template <class T>
class Handle {
public:
    Handle() = default;
    Handle(std::nullptr_t) {}
    Handle(T* p) { Reset(p); }
    template <class U>
    Handle(const Handle<U>& o) : ptr_(o.ptr_), flag_(o.flag_), generation_(o.generation_) {}

    void Reset(T* p = nullptr) {
        ptr_ = p;
        flag_ = p ? p->Token().Flag() : nullptr;
        generation_ = flag_ ? flag_->generation : 0;
    }
    T* get() const {
        return (ptr_ && flag_ && flag_->alive && flag_->generation == generation_) ? ptr_ : nullptr;
    }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    operator T*() const { return get(); }
    bool operator==(const Handle& o) const { return get() == o.get(); }
    bool operator==(const T* p) const { return get() == p; }
    bool operator==(std::nullptr_t) const { return get() == nullptr; }
    // The life it was taken in (0 for the first).
    uint32_t generation() const { return generation_; }

private:
    template <class U>
    friend class Handle;
    T* ptr_ = nullptr;
    std::shared_ptr<AliveToken::State> flag_;
    uint32_t generation_ = 0;
};

}  // namespace engine
