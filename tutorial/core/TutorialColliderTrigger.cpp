/*
 * Arms one collision trigger: it finds the collider in the 2D or 3D world, makes sure its object
 * has a rigid body and a CollisionListener, and adds a callback to the listener's matching list.
 * On a contact the callback compares the other party's tag and reports the stage to the manager as
 * started or completed. A missing collider is logged and ends the arming before anything is added.
 * The manager's Tutorials must be filled before arming, or the stage is not found.
 */
#include "tutorial/core/TutorialColliderTrigger.h"

#include "platform/core/SceneObject.h"
#include "platform/data/FieldReader.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Collider2D.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/Rigidbody2D.h"
#include "tutorial/core/CollisionListener.h"
#include "tutorial/core/TutorialManager.h"
#include "tutorial/core/TutorialStage.h"

namespace dockyard {
namespace {

// Null when there is no manager, the tutorial index is out of range or the tutorial is gone. With
// 3 tutorials, 0 to 2 pass; negative values are turned away before the cast, which would make -1 a
// huge index. The stage index is left to Tutorial::StageAt.
TutorialStage* StageAt(int tutorialIndex, int stageIndex) {
    TutorialManager* manager = TutorialManager::Instance.Get();
    if (!manager || tutorialIndex < 0 ||
        tutorialIndex >= static_cast<int>(manager->Tutorials.size()))
        return nullptr;
    Tutorial* tutorial = manager->Tutorials[static_cast<std::size_t>(tutorialIndex)].Get();
    return tutorial ? tutorial->StageAt(stageIndex) : nullptr;
}

// Reuses the listener already on the object, so several triggers on one object share its lists.
CollisionListener& ListenerOn(platform::SceneObject& object) {
    if (CollisionListener* listener = object.GetComponent<CollisionListener>()) return *listener;
    return *object.AddComponent<CollisionListener>();
}

}  // namespace

void TutorialColliderTrigger::Describe(platform::RecordBuilder<TutorialColliderTrigger>& r) {
    r.Field("CollisionTag", &TutorialColliderTrigger::CollisionTag)
        .Field("IsTrigger", &TutorialColliderTrigger::IsTrigger)
        .Field("Collider2D", &TutorialColliderTrigger::Collider2D)
        .Field("YourCollider", &TutorialColliderTrigger::YourCollider)
        .Field("YourCollider2D", &TutorialColliderTrigger::YourCollider2D);
}

void TutorialColliderTrigger::Initialize(int tutorialIndex, int stageIndex, bool startTheStage) {
    TutorialStage* stage = StageAt(tutorialIndex, stageIndex);
    // The tag is read at contact time from the record inside its stage, held by handle so the
    // callback never points into a stage that is gone; a record outside any stage keeps the
    // tag it had when armed.
    platform::Ref<TutorialStage> owner;
    // The address test tells whether this record is the stage's own start or end target; a copy
    // held elsewhere leaves owner empty and falls back to armedTag.
    if (stage && (&stage->StartCollisionTarget == this || &stage->EndCollisionTarget == this))
        owner = *stage;
    // own remembers whether there was an owner at arming, because an empty handle alone could mean
    // either a record outside a stage or a stage since destroyed. The first goes on with armedTag,
    // the second returns.
    StringAction::Entry callback([owner, armedTag = CollisionTag, own = owner.Live(), tutorialIndex,
                                  stageIndex, startTheStage](const std::string& other) {
        if (own && !owner) return;
        const std::string& tag =
            !own ? armedTag
                 : (startTheStage ? owner->StartCollisionTarget : owner->EndCollisionTarget)
                       .CollisionTag;
        if (tag.empty() || other != tag) return;
        // Nothing here takes the callback off the listener when its stage passes, so later
        // contacts still arrive; the manager's test for the current stage turns them away.
        TutorialManager* manager = TutorialManager::Instance.Get();
        if (!manager) return;
        if (startTheStage)
            manager->StageStarted(tutorialIndex, stageIndex);
        else
            manager->StageCompleted(tutorialIndex, stageIndex);
    });
    const std::string stageName = stage ? stage->TutorialStageName : "";
    const platform::Ref<platform::SceneObject> stageObject =
        stage ? platform::Ref<platform::SceneObject>(stage->Object()) : nullptr;

    if (Collider2D) {
        platform::Collider2D* collider = YourCollider2D.Get();
        if (!collider) {
            TutorialManager::Log(
                "Stage: " + stageName + ", " +
                    (startTheStage ? "StageStartTrigger" : "StageEndTrigger") +
                    " is Collision but " +
                    (startTheStage ? "StartCollisionTarget" : "EndCollisionTarget") +
                    ".YourCollider2D is not set; the trigger is not armed",
                stageObject, DebugType::Error);
            return;
        }
        platform::SceneObject& object = collider->Object();
        if (!object.GetComponent<platform::Rigidbody2D>()) {
            object.AddComponent<platform::Rigidbody2D>();
            TutorialManager::Log("Added rigidbody2D to Target Collider(name:" + object.name +
                                     ") 2D in stage '" + stageName + "'",
                                 object, DebugType::Info);
        }
        CollisionListener& listener = ListenerOn(object);
        // The flag on the collider and the list chosen next both follow IsTrigger, so the callback
        // waits on the list for the kind of contact the collider will make. The flag belongs to
        // the collider, so where two records name the same one, the last arming decides it.
        collider->isTrigger = IsTrigger;
        (IsTrigger ? listener.TriggerEntered2D : listener.CollisionEntered2D).Add(callback);
        return;
    }

    // Reached only with Collider2D off, so a YourCollider2D set on the record plays no part from
    // here on.
    platform::Collider* collider = YourCollider.Get();
    if (!collider) {
        TutorialManager::Log("Stage: " + stageName + ", " +
                                 (startTheStage ? "StageStartTrigger" : "StageEndTrigger") +
                                 " is Collision but " +
                                 (startTheStage ? "StartCollisionTarget" : "EndCollisionTarget") +
                                 ".YourCollider is not set; the trigger is not armed",
                             stageObject, DebugType::Error);
        return;
    }
    platform::SceneObject& object = collider->Object();
    if (!object.GetComponent<platform::Rigidbody>()) {
        object.AddComponent<platform::Rigidbody>();
        TutorialManager::Log("Added rigidbody to Target Collider(name:" + object.name +
                                 ") in stage '" + stageName + "'",
                             object, DebugType::Info);
    }
    CollisionListener& listener = ListenerOn(object);
    collider->isTrigger = IsTrigger;
    (IsTrigger ? listener.TriggerEntered : listener.CollisionEntered).Add(callback);
}

}  // namespace dockyard
