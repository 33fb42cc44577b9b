// Implemented by components on pooled objects that want to know when they are created,
// handed out and switched off.
#pragma once

namespace dockyard {

class IPoolObject {
public:
    virtual ~IPoolObject() = default;
    virtual void OnObjectSpawn() = 0;
    virtual void OnObjectGet() = 0;
    virtual void OnObjectDeactive() = 0;
};

}  // namespace dockyard
