#pragma once
// The three ways a manager is reached: scene components, plain objects made on first use, and
// components that make themselves when missing.
//
//   class GameManager : public ZuvFramework::SingletoneMonoClass<GameManager> { ... };
//   class LocalData : public ZuvFramework::SingletoneNoneMonoClass<LocalData> { ... };
//   GameManager::Instance()->...
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <typeinfo>

#include "engine/Object.h"
#include "engine/Ref.h"
#include "engine/World.h"

namespace ZuvFramework {

// Plain singletons live for the process; an in-process restart must forget them, so every one that
// gets created registers how to drop itself here. The app calls ResetAll() before rebuilding the game.
class SingletonResetters {
public:
    static void Register(std::function<void()> reset);
    // Drops every plain singleton created so far (newest first); the next Instance() makes a fresh one.
    static void ResetAll();
};

// "Tavrin::GameManager" -> "GameManager".
std::string ShortTypeName(const std::type_info& type);

// A component of the scene. Instance() finds the first active T in the current world and keeps it;
// nothing is created. Once the component is destroyed (or its world is gone) the next access
// searches again.
template <class T>
class SingletoneMonoClass : public engine::Component {
public:
    static T* Instance() {
        engine::World* w = engine::World::Current();
        T* cur = _instance.get();
        if (cur && cur->gameObject() && cur->gameObject()->world() == w) return cur;
        _instance.Reset(w ? w->template FindObjectOfType<T>() : nullptr);
        return _instance.get();
    }

protected:
    SingletoneMonoClass() = default;

private:
    static inline engine::Ref<T> _instance;
};

// A plain object, made with its default constructor on first access and kept (the lock makes the
// first creation safe from any thread).
template <class T>
class SingletoneNoneMonoClass {
public:
    static T* Instance() {
        std::lock_guard<std::mutex> guard(_lock);
        if (!_this) {
            _this = new T();
            SingletonResetters::Register([] { ResetForRestart(); });
        }
        return _this;
    }
    static bool HasInstance() {
        std::lock_guard<std::mutex> guard(_lock);
        return _this != nullptr;
    }
    // Forgets the instance (in-process restart, tests); a later Instance() builds a new one.
    static void ResetForRestart() {
        T* old = nullptr;
        {
            std::lock_guard<std::mutex> guard(_lock);
            old = _this;
            _this = nullptr;
        }
        delete old;
    }

protected:
    SingletoneNoneMonoClass() = default;
    SingletoneNoneMonoClass(const SingletoneNoneMonoClass&) = delete;
    SingletoneNoneMonoClass& operator=(const SingletoneNoneMonoClass&) = delete;
    virtual ~SingletoneNoneMonoClass() = default;

private:
    static inline std::mutex _lock;
    static inline T* _this = nullptr;
};

// A component that makes its own object (named after the type) when none is in the scene. The
// whole game is one scene, so surviving scene loads needs nothing more than the flag.
template <class T>
class SingletoneDontDestroyedMonoClass : public engine::Component {
public:
    static T* Instance() {
        engine::World* w = engine::World::Current();
        T* cur = _instance.get();
        if (cur && cur->gameObject() && cur->gameObject()->world() == w) return cur;
        if (!w) return nullptr;
        T* found = w->template FindObjectOfType<T>();
        if (!found) {
            engine::Object* obj = engine::Object::Create(ShortTypeName(typeid(T)));
            obj->AddComponent<T>();
            found = w->template FindObjectOfType<T>();
        }
        _instance.Reset(found);
        if (found) found->dontDestroyOnLoad_ = true;
        return found;
    }
    bool IsDontDestroyOnLoad() const { return dontDestroyOnLoad_; }

protected:
    SingletoneDontDestroyedMonoClass() = default;

private:
    static inline engine::Ref<T> _instance;
    bool dontDestroyOnLoad_ = false;
};

}  // namespace ZuvFramework
