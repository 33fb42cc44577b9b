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

// What the 3D and the 2D world name differently; the arming is otherwise one.
struct World {
    const char* colliderField;  // "YourCollider", "YourCollider2D"
    const char* bodyWord;       // as the added body's log line names it
    const char* afterName;      // after the object's name in that line
    StringAction CollisionListener::*trigger;
    StringAction CollisionListener::*collision;
};

World World3D() {
    return {"YourCollider", "rigidbody", ")", &CollisionListener::TriggerEntered,
            &CollisionListener::CollisionEntered};
}

World World2D() {
    return {"YourCollider2D", "rigidbody2D", ") 2D", &CollisionListener::TriggerEntered2D,
            &CollisionListener::CollisionEntered2D};
}

// Makes the collider a trigger volume or solid, gives its object a rigid body when it has none
// and appends the callback to the object's listener.
template <class Body, class Collider>
void Arm(Collider* collider, const World& world, const StringAction::Entry& callback,
         const std::string& stageName, const platform::Ref<platform::SceneObject>& stageObject,
         bool startTheStage, bool isTrigger) {
    if (!collider) {
        TutorialManager::Log(
            "Stage: " + stageName + ", " +
                (startTheStage ? "StageStartTrigger" : "StageEndTrigger") + " is Collision but " +
                (startTheStage ? "StartCollisionTarget" : "EndCollisionTarget") + "." +
                world.colliderField + " is not set; the trigger is not armed",
            stageObject, DebugType::Error);
        return;
    }
    platform::SceneObject& object = collider->Object();
    if (!object.GetComponent<Body>()) {
        object.AddComponent<Body>();
        TutorialManager::Log(std::string("Added ") + world.bodyWord + " to Target Collider(name:" +
                                 object.name + world.afterName + " in stage '" + stageName + "'",
                             object, DebugType::Info);
    }
    CollisionListener& listener = ListenerOn(object);
    collider->isTrigger = isTrigger;
    (listener.*(isTrigger ? world.trigger : world.collision)).Add(callback);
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
    if (stage && (&stage->StartCollisionTarget == this || &stage->EndCollisionTarget == this))
        owner = *stage;
    StringAction::Entry callback([owner, armedTag = CollisionTag, own = owner.Live(), tutorialIndex,
                                  stageIndex, startTheStage](const std::string& other) {
        if (own && !owner) return;
        const std::string& tag =
            !own ? armedTag
                 : (startTheStage ? owner->StartCollisionTarget : owner->EndCollisionTarget)
                       .CollisionTag;
        if (tag.empty() || other != tag) return;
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
    if (Collider2D)
        Arm<platform::Rigidbody2D>(YourCollider2D.Get(), World2D(), callback, stageName,
                                   stageObject, startTheStage, IsTrigger);
    else
        Arm<platform::Rigidbody>(YourCollider.Get(), World3D(), callback, stageName, stageObject,
                                 startTheStage, IsTrigger);
}

}  // namespace dockyard
