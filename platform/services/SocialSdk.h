// The social-network SDK: initialise with a completion callback, then report app activation.
//
// SocialSdk is both the interface and its local default: the default writes each call to the
// event log and the trace. A real SDK derives from it, overrides the calls and is put in place
// with Services::Install; game code reaches it through Services::Social().
#pragma once

#include <functional>
#include <string>

namespace platform {

class SocialSdk {
public:
    SocialSdk() = default;
    SocialSdk(const SocialSdk&) = delete;
    SocialSdk& operator=(const SocialSdk&) = delete;
    virtual ~SocialSdk() = default;

    virtual bool IsInitialized() const;
    // `onInitialized` runs on the main thread once the SDK has finished initialising (or has
    // failed to: the callback then finds IsInitialized() false).
    //
    // The local default has nothing to wait for, so it marks itself initialised and calls back
    // before returning. Holding the callback until a later frame would buy nothing here and
    // would make the callback outlive what it captures whenever a scene load comes in between
    // (the caller is usually a component's creation step). An SDK that completes on its own
    // thread must bring the callback back to the main thread before running it.
    //
    // Event log: {"service":"social","call":"initialize"}; trace: "social" with "call".
    virtual void Initialize(std::function<void()> onInitialized);
    // Event log: {"service":"social","call":"activate_app"}; trace: "social" with "call".
    // Before initialisation it is still reported, with one warning on the log.
    virtual void ActivateApp();
    // For log lines: "Social".
    virtual std::string Name() const;

private:
    bool initialized_ = false;
};

}  // namespace platform
