// Base of every scene service: makes the one instance of a service class reachable as
// Manager<T>::Instance().
#pragma once

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace dockyard {

template <class T>
class Manager : public platform::Component {
public:
    // The registered instance. On a miss (empty slot or destroyed object) it searches the
    // scene for the first active T and registers that; when there is none the result is
    // empty and the slot stays empty. Using an empty result is caught by the handle.
    static platform::Ref<T> Instance() {
        if (instance_.Live()) return instance_;
        if (platform::Engine* engine = platform::Engine::CurrentOrNull())
            if (T* found = engine->GetScene().template FindFirstActive<T>())
                instance_ = platform::Ref<T>(found);
        return instance_;
    }

protected:
    // Registers unconditionally: of two live instances, the later-created one wins.
    // Services that add their own creation work call this first.
    void OnCreate() override { instance_ = platform::Ref<T>(static_cast<T*>(this)); }

    // Empties the slot only when it still holds this very object.
    void OnDestroy() override {
        if (instance_.Get() == static_cast<T*>(this)) instance_.Reset();
    }

private:
    static inline platform::Ref<T> instance_;
};

}  // namespace dockyard
