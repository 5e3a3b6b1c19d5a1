/*
 * Holds the templates of game objects and list rows and hands out live instances of them. The
 * scene build fills the template fields through the setters, and this has to come before the
 * matching Return... call. Calls for interface rows end in Fresh, which only copies; the others
 * end in PoolFirst, which asks the ObjectPoolingManager singleton before it copies. Boss AI and
 * spawner templates sit in vectors, written through SetAt and read through At. A request that
 * finds neither a pooled object nor a template logs an error and gives null, so callers must check
 * the pointer.
 */
#pragma once
// Where units, effects, drops and list rows come from: pooled kinds are taken from the object pool
// first and copied from their template only when none is free; interface rows are always fresh copies.
//
// The returned types are declared by their own subsystems; each Return... is a template defaulting to
// its class, so callers that include that class get a typed answer and this header needs none of them.
#include <string>
#include <vector>

#include "engine/Log.h"
#include "engine/Object.h"
#include "engine/Ref.h"
#include "framework/core/Singleton.h"
#include "framework/pool/ObjectPoolingManager.h"
#include "framework/pool/PooledObjectBase.h"
#include "framework/pool/PrefabComponent.h"

namespace Tavrin {

// Bare names are enough here because the classes appear only as default template arguments and
// behind pointers. The bodies that need more are instantiated where a caller uses them.
class UIHeroPanel;
class UISpecialHeroPanel;
class UIArtifactPanel;
class UIEquipmentPanel;
class UIShopPanel;
class UIDungeonPanel;
class UIBossRaidPanel;
class UIDicCharacterPanel;
class UILockerContainer;
class UIQuestPanel;
class UIMissionPanel;
class PlayerObject;
class MonsterObject;
class BossObject;
class BossAIBase;
class MonsterSpawner;
class BulletObject;
class RoundObject;
class DropItemObject;
class DamageTextObject;
class AlertTextObject;
class TranscendenceObjectNormal;
class TranscendenceObjectSpecial;
class CommonEffectObject;
class ChestObject;

// Nothing here records what was handed out, and no method takes an object back. Reuse depends on
// the object being filed in the pool under the same kind and key that the Return... call asks for.
class GamePrefabManager : public ZuvFramework::SingletoneMonoClass<GamePrefabManager> {
public:
    using Template = engine::Ref<ZuvFramework::PrefabComponent>;
    using Kind = ZuvFramework::Status_PoolingObjectType;

    // Templates, in declaration order (set by the scene build).
    Template com_UIHeroPanel, com_UISpecialHeroPanel, com_UIArtifactPanel, com_UIEquipmentPanel,
        com_UIShopPanel, com_UIDungeonPanel, com_UIBossRaidPanel, com_UIDicCharacterPanel,
        com_UILockerContainer, com_UIQuestPanel, com_UIMissionPanel, com_PlayerObject, com_MonsterObject,
        com_BossObject;
    // SetBossAIBase and ReturnBossAIBase use the index as given, so the caller does the
    // subtraction: raid 3 has its template at index 2, and its pool key ends in 2 as well.
    std::vector<Template> arr_com_BossAIBase;  // by raid id - 1
    // Unlike the boss list there is no offset: spawner 1 uses slot 1, and slot 0 stays empty
    // unless it is set too.
    std::vector<Template> com_MonsterSpawner;  // by spawner id
    // Drop items have two templates, one for the field and one for the interface, though both
    // calls default to the same class.
    Template com_BulletObject, com_RoundObject, com_DropItemObject, com_DropItemObjectUI,
        com_DamageTextObjectUI, com_AlertTextObjectUI, com_TranscendenceObjectNormalUI,
        com_TranscendenceObjectSpecialUI, com_CommonEffectObjectUI, com_ChestObject;

    // Setters for the scene build.
    void SetUIHeroPanel(ZuvFramework::PrefabComponent* t) { com_UIHeroPanel = t; }
    // Passing null empties the slot, after which the matching row request logs an error and
    // returns null.
    void SetUISpecialHeroPanel(ZuvFramework::PrefabComponent* t) { com_UISpecialHeroPanel = t; }
    void SetUIArtifactPanel(ZuvFramework::PrefabComponent* t) { com_UIArtifactPanel = t; }
    void SetUIEquipmentPanel(ZuvFramework::PrefabComponent* t) { com_UIEquipmentPanel = t; }
    void SetUIShopPanel(ZuvFramework::PrefabComponent* t) { com_UIShopPanel = t; }
    void SetUIDungeonPanel(ZuvFramework::PrefabComponent* t) { com_UIDungeonPanel = t; }
    void SetUIBossRaidPanel(ZuvFramework::PrefabComponent* t) { com_UIBossRaidPanel = t; }
    void SetUIDicCharacterPanel(ZuvFramework::PrefabComponent* t) { com_UIDicCharacterPanel = t; }
    void SetUILockerContainer(ZuvFramework::PrefabComponent* t) { com_UILockerContainer = t; }
    void SetUIQuestPanel(ZuvFramework::PrefabComponent* t) { com_UIQuestPanel = t; }
    void SetUIMissionPanel(ZuvFramework::PrefabComponent* t) { com_UIMissionPanel = t; }
    // Replacing the template of a pooled kind affects only later copies. Objects already in the
    // pool are still handed out first, as they were made.
    void SetPlayerObject(ZuvFramework::PrefabComponent* t) { com_PlayerObject = t; }
    void SetMonsterObject(ZuvFramework::PrefabComponent* t) { com_MonsterObject = t; }
    void SetBossObject(ZuvFramework::PrefabComponent* t) { com_BossObject = t; }
    // The list grows to fit, so the scene build may set the indices in any order.
    void SetBossAIBase(size_t index, ZuvFramework::PrefabComponent* t) {
        SetAt(arr_com_BossAIBase, index, t);
    }
    void SetMonsterSpawner(size_t index, ZuvFramework::PrefabComponent* t) {
        SetAt(com_MonsterSpawner, index, t);
    }
    void SetBulletObject(ZuvFramework::PrefabComponent* t) { com_BulletObject = t; }
    void SetRoundObject(ZuvFramework::PrefabComponent* t) { com_RoundObject = t; }
    void SetDropItemObject(ZuvFramework::PrefabComponent* t) { com_DropItemObject = t; }
    void SetDropItemObjectUI(ZuvFramework::PrefabComponent* t) { com_DropItemObjectUI = t; }
    void SetDamageTextObjectUI(ZuvFramework::PrefabComponent* t) { com_DamageTextObjectUI = t; }
    void SetAlertTextObjectUI(ZuvFramework::PrefabComponent* t) { com_AlertTextObjectUI = t; }
    void SetTranscendenceObjectNormalUI(ZuvFramework::PrefabComponent* t) {
        com_TranscendenceObjectNormalUI = t;
    }
    void SetTranscendenceObjectSpecialUI(ZuvFramework::PrefabComponent* t) {
        com_TranscendenceObjectSpecialUI = t;
    }
    void SetCommonEffectObjectUI(ZuvFramework::PrefabComponent* t) { com_CommonEffectObjectUI = t; }
    void SetChestObject(ZuvFramework::PrefabComponent* t) { com_ChestObject = t; }

    // Interface rows: a fresh copy under the parent, no extra components.
    template <class T = UIHeroPanel>
    T* ReturnUIHeroPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIHeroPanel, parent, "UIHeroPanel");
    }
    // T appears only in the return type and cannot be deduced, so the default applies unless the
    // caller names another class. Naming one changes the component asked for, not the template
    // that is copied.
    template <class T = UISpecialHeroPanel>
    T* ReturnUISpecialHeroPanel(engine::Transform* parent) {
        return Fresh<T>(com_UISpecialHeroPanel, parent, "UISpecialHeroPanel");
    }
    template <class T = UIArtifactPanel>
    T* ReturnUIArtifactPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIArtifactPanel, parent, "UIArtifactPanel");
    }
    template <class T = UIEquipmentPanel>
    T* ReturnUIEquipmentPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIEquipmentPanel, parent, "UIEquipmentPanel");
    }
    template <class T = UIShopPanel>
    T* ReturnUIShopPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIShopPanel, parent, "UIShopPanel");
    }
    template <class T = UIDungeonPanel>
    T* ReturnUIDungeonPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIDungeonPanel, parent, "UIDungeonPanel");
    }
    template <class T = UIBossRaidPanel>
    T* ReturnUIBossRaidPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIBossRaidPanel, parent, "UIBossRaidPanel");
    }
    template <class T = UIDicCharacterPanel>
    T* ReturnUIDicCharacterPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIDicCharacterPanel, parent, "UIDicCharacterPanel");
    }
    template <class T = UILockerContainer>
    T* ReturnUILockerContainer(engine::Transform* parent) {
        return Fresh<T>(com_UILockerContainer, parent, "UILockerContainer");
    }
    template <class T = UIQuestPanel>
    T* ReturnUIQuestPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIQuestPanel, parent, "UIQuestPanel");
    }
    template <class T = UIMissionPanel>
    T* ReturnUIMissionPanel(engine::Transform* parent) {
        return Fresh<T>(com_UIMissionPanel, parent, "UIMissionPanel");
    }

    // Pooled objects: a free one of the kind under the key, else a copy of the template.
    template <class T = PlayerObject>
    T* ReturnPlayerObject(const std::string& name, engine::Transform* parent) {
        // The name is the pool key and nothing more: it selects among free objects of this kind,
        // while a new copy comes from the one player template whatever the name.
        return PoolFirst<T>(Kind::PlayerObject, name, parent, com_PlayerObject);
    }
    template <class T = MonsterObject>
    T* ReturnMonsterObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::MonsterObject, name, parent, com_MonsterObject);
    }
    template <class T = BossObject>
    T* ReturnBossObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::BossObject, name, parent, com_BossObject);
    }
    template <class T = BulletObject>
    T* ReturnBulletObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::BulletObject, name, parent, com_BulletObject);
    }
    template <class T = RoundObject>
    T* ReturnRoundObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::RoundObject, name, parent, com_RoundObject);
    }
    // The pool key is the class name followed by the index ("BossAIBase2"); the copy comes from the
    // template at the index.
    template <class T = BossAIBase>
    T* ReturnBossAIBase(int index, const std::string& name, engine::Transform* parent) {
        // At is evaluated before PoolFirst starts, so an index without a template is logged even
        // when a free pooled object is then returned. With no free object either, PoolFirst logs a
        // second error and the result is null.
        return PoolFirst<T>(Kind::BossAIObject, name + std::to_string(index), parent,
                            At(arr_com_BossAIBase, index, "arr_com_BossAIBase"));
    }
    template <class T = MonsterSpawner>
    T* ReturnMonsterSpawner(int index, const std::string& name, engine::Transform* parent) {
        // Name "MonsterSpawner" with index 1 asks for the key "MonsterSpawner1". The index is part
        // of the key so that a free spawner made from another template is not handed out in its
        // place.
        return PoolFirst<T>(Kind::MonsterSpawner, name + std::to_string(index), parent,
                            At(com_MonsterSpawner, index, "com_MonsterSpawner"));
    }
    template <class T = DropItemObject>
    T* ReturnDropItemObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::DropItemObject, name, parent, com_DropItemObject);
    }
    template <class T = DropItemObject>
    T* ReturnDropItemObjectUI(const std::string& name, engine::Transform* parent) {
        // The separate kind keeps interface drops apart from field drops in the pool, even when
        // both are requested under the same name.
        return PoolFirst<T>(Kind::DropItemObjectUI, name, parent, com_DropItemObjectUI);
    }
    template <class T = DamageTextObject>
    T* ReturnDamageTextObjectUI(const std::string& name, engine::Transform* parent) {
        // The kind is DamageObject although the class is DamageTextObject; code that files these
        // objects in the pool has to use the same kind.
        return PoolFirst<T>(Kind::DamageObject, name, parent, com_DamageTextObjectUI);
    }
    template <class T = AlertTextObject>
    T* ReturnAlertTextObjectUI(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::AlertObject, name, parent, com_AlertTextObjectUI);
    }
    template <class T = TranscendenceObjectNormal>
    T* ReturnTranscendenceObjectNormalUI(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::TranscendenceObjectNormal, name, parent, com_TranscendenceObjectNormalUI);
    }
    template <class T = TranscendenceObjectSpecial>
    T* ReturnTranscendenceObjectSpecialUI(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::TranscendenceObjectSpecial, name, parent, com_TranscendenceObjectSpecialUI);
    }
    template <class T = CommonEffectObject>
    T* ReturnCommonEffectObjectUI(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::CommonEffectObject, name, parent, com_CommonEffectObjectUI);
    }
    template <class T = ChestObject>
    T* ReturnChestObject(const std::string& name, engine::Transform* parent) {
        return PoolFirst<T>(Kind::ChestObject, name, parent, com_ChestObject);
    }

private:
    // Stores a template at the index and replaces an earlier one there. The vector is never
    // shortened.
    static void SetAt(std::vector<Template>& v, size_t index, ZuvFramework::PrefabComponent* t) {
        // Resizing to index + 1 leaves empty entries in any gap: index 2 on an empty vector gives
        // size 3 with slots 0 and 1 empty, and At reports those as missing until they are set.
        if (v.size() <= index) v.resize(index + 1);
        v[index] = t;
    }
    // Looks up an indexed template without ever growing the list. The text in what serves only the
    // log line.
    static ZuvFramework::PrefabComponent* At(const std::vector<Template>& v, int index, const char* what) {
        // The range is tested before the element is touched, and the order matters because
        // operator[] does no checking of its own. An index past the end and an empty slot inside
        // the list are treated alike.
        if (index < 0 || static_cast<size_t>(index) >= v.size() || !v[static_cast<size_t>(index)]) {
            engine::Log::Error("templates: {} has no template at {}", what, index);
            return nullptr;
        }
        return v[static_cast<size_t>(index)].get();
    }
    // Makes a new instance on each call and never consults the pool, so rows do not carry over
    // state from an earlier use. The caller's list decides how many exist.
    template <class T>
    static T* Fresh(ZuvFramework::PrefabComponent* tmpl, engine::Transform* parent, const char* what) {
        // An unset template is reported by name and answered with null, so one missing row does
        // not stop the rest of the screen from being built.
        if (!tmpl) {
            engine::Log::Error("templates: no {} template", what);
            return nullptr;
        }
        return tmpl->InstantiateType<T>(parent);
    }
    // Tries the pool, then the template. The key matters only to the pool, since InstantiateType
    // gets just the parent.
    template <class T>
    static T* PoolFirst(Kind kind, const std::string& key, engine::Transform* parent,
                        ZuvFramework::PrefabComponent* tmpl) {
        // The pool may not exist, in which case every request goes straight to the template.
        auto* pool = ZuvFramework::ObjectPoolingManager::Instance();
        // Both steps must succeed. If the pool reports a free object but ReturnComponent yields
        // null for T, control falls through to the copy below instead of returning null.
        if (pool && pool->IsExistPooledObject(kind, key))
            if (T* t = pool->ReturnComponent<T>(kind, key, parent)) return t;
        // The template is tested only after the pool, so a kind without a template can still be
        // served from free objects.
        if (!tmpl) {
            engine::Log::Error("templates: no template for pooled kind {} ({})", static_cast<int>(kind), key);
            return nullptr;
        }
        return tmpl->InstantiateType<T>(parent);
    }
};

}  // namespace Tavrin
