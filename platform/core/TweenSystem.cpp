/*
 * Animates properties of scene objects from a list of entries, each with a target, an end value
 * and its timing. The creation methods fill an entry through Make and hand it to Add, which stamps
 * its id and creation time and returns a handle that finds the entry by id. Once per frame Advance
 * walks the list, reads the start value through ReadStart when the delay is over, writes through
 * Write and runs the callback at the end. During that pass entries are marked dead rather than
 * removed, so its indexes stay valid whatever callbacks add or kill.
 */
#include "platform/core/TweenSystem.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "platform/core/Clock.h"
#include "platform/core/Engine.h"
#include "platform/core/Log.h"
#include "platform/core/SceneObject.h"

namespace platform {

// OutQuad starts fast and slows down: t = 0.5 gives 1 - 0.5 * 0.5 = 0.75. Both curves map 0 to 0
// and 1 to 1.
float ApplyEase(Ease ease, float t) {
    switch (ease) {
        case Ease::Linear:
            return t;
        case Ease::OutQuad:
            return 1.0f - (1.0f - t) * (1.0f - t);
    }
    return t;
}

Tween& Tween::SetDelay(float seconds) {
    // The entry is looked up on every call because a stored pointer would dangle once entries_
    // reallocates. On a finished or killed tween the setting is ignored.
    if (auto* e = system_ ? system_->Find(id_) : nullptr) e->delay = std::max(0.0f, seconds);
    return *this;
}

Tween& Tween::SetEase(Ease ease) {
    if (auto* e = system_ ? system_->Find(id_) : nullptr) e->ease = ease;
    return *this;
}

Tween& Tween::OnComplete(std::function<void()> callback) {
    if (auto* e = system_ ? system_->Find(id_) : nullptr) e->onComplete = std::move(callback);
    return *this;
}

bool Tween::IsActive() const {
    return system_ && system_->Find(id_) != nullptr;
}

void Tween::Kill() {
    // Only marks the entry; Advance skips it from then on and erases it at the end of a pass.
    if (auto* e = system_ ? system_->Find(id_) : nullptr) e->dead = true;
}

// Ids are unique, so the first match settles the search, and a dead match counts as not found. Use
// the returned pointer before anything is added to or erased from entries_.
TweenSystem::Entry* TweenSystem::Find(std::uint64_t id) {
    // Settings follow creation at once, so the newest entries are the likely ones.
    for (auto it = entries_.rbegin(); it != entries_.rend(); ++it)
        if (it->id == id) return it->dead ? nullptr : &*it;
    return nullptr;
}

Tween TweenSystem::Add(Entry entry) {
    entry.id = nextId_++;
    // Delay and duration count from this moment, not from the first advance. A duration of 0
    // finishes on the first advance after the delay.
    entry.createdAt = clock_.Time();
    entry.duration = std::max(0.0f, entry.duration);
    entries_.push_back(std::move(entry));
    return Tween(this, entries_.back().id);
}

TweenSystem::Entry TweenSystem::Make(SceneObject& target, Kind kind, float duration) {
    Entry e{};
    // Held as a Ref so that Advance can see when the object is gone.
    e.target = Ref<SceneObject>(target);
    e.kind = kind;
    e.duration = duration;
    return e;
}

Tween TweenSystem::Move(SceneObject& target, Vec3 end, float duration) {
    Entry e = Make(target, Kind::Position, duration);
    e.endVector = end;
    return Add(std::move(e));
}

Tween TweenSystem::LocalMove(SceneObject& target, Vec3 end, float duration) {
    Entry e = Make(target, Kind::LocalPosition, duration);
    e.endVector = end;
    return Add(std::move(e));
}

Tween TweenSystem::Scale(SceneObject& target, float end, float duration) {
    return Scale(target, Vec3{end, end, end}, duration);
}

Tween TweenSystem::Scale(SceneObject& target, Vec3 end, float duration) {
    Entry e = Make(target, Kind::Scale, duration);
    e.endVector = end;
    return Add(std::move(e));
}

Tween TweenSystem::Rotate(SceneObject& target, Vec3 endDegrees, float duration) {
    return Rotate(target, Quat::Euler(endDegrees), duration);
}

Tween TweenSystem::Rotate(SceneObject& target, Quat end, float duration) {
    Entry e = Make(target, Kind::Rotation, duration);
    // Slerp interpolates between unit quaternions, so an end of another length is normalised
    // first.
    e.endRotation = end.Normalized();
    return Add(std::move(e));
}

Tween TweenSystem::LocalRotate(SceneObject& target, Vec3 endDegrees, float duration) {
    return LocalRotate(target, Quat::Euler(endDegrees), duration);
}

Tween TweenSystem::LocalRotate(SceneObject& target, Quat end, float duration) {
    Entry e = Make(target, Kind::LocalRotation, duration);
    e.endRotation = end.Normalized();
    return Add(std::move(e));
}

Tween TweenSystem::LookAt(SceneObject& target, Vec3 point, float duration) {
    Entry e = Make(target, Kind::LookAt, duration);
    // The point is kept as it is; ReadStart turns it into an end rotation when the tween starts.
    e.endVector = point;
    return Add(std::move(e));
}

Tween TweenSystem::Jump(SceneObject& target, Vec3 end, float height, int jumps, float duration) {
    Entry e = Make(target, Kind::Jump, duration);
    e.endVector = end;
    e.height = height;
    // With 0 jumps the arc term in Write would be 0 throughout and the object would slide to the
    // end without leaving the line.
    e.jumps = std::max(1, jumps);
    return Add(std::move(e));
}

// Entries already dead are not counted, so a second call straight after the first returns 0.
int TweenSystem::Kill(const SceneObject& target) {
    int n = 0;
    Ref<SceneObject> ref(target);
    for (Entry& e : entries_)
        if (!e.dead && e.target == ref) {
            e.dead = true;
            ++n;
        }
    return n;
}

void TweenSystem::KillAll() {
    for (Entry& e : entries_) e.dead = true;
    // Advance indexes up to a count taken before its loop, so a callback that lands here must not
    // shrink the list. The entries then go in the erase that ends the pass.
    if (!advancing_) entries_.clear();
}

std::size_t TweenSystem::Count() const {
    // Killed entries can linger until the next pass, so the size of the list may be larger than
    // this.
    return static_cast<std::size_t>(
        std::count_if(entries_.begin(), entries_.end(), [](const Entry& e) { return !e.dead; }));
}

// The space read here, world or local, has to match the one Write sets for the same kind; a new
// kind needs a case in both.
void TweenSystem::ReadStart(Entry& e, const SceneObject& o) {
    switch (e.kind) {
        case Kind::Position:
        case Kind::Jump:
            e.startVector = o.Position();
            break;
        case Kind::LocalPosition:
            e.startVector = o.LocalPosition();
            break;
        case Kind::Scale:
            e.startVector = o.LocalScale();
            break;
        case Kind::Rotation:
            e.startRotation = o.Rotation();
            break;
        case Kind::LocalRotation:
            e.startRotation = o.LocalRotation();
            break;
        case Kind::LookAt:
            e.startRotation = o.Rotation();
            // Computed once, from where the object stands at the start. If it moves during the
            // tween, the end rotation does not follow.
            e.endRotation = Quat::LookRotation(e.endVector - o.Position(), Vec3::Up());
            break;
    }
}

void TweenSystem::Write(const Entry& e, SceneObject& o, float fraction) {
    // At the end the stored value is written without ease or interpolation, so rounding cannot
    // leave the target slightly off.
    const bool end = fraction >= 1.0f;
    const float u = end ? 1.0f : ApplyEase(e.ease, fraction);
    switch (e.kind) {
        case Kind::Position:
            o.SetPosition(end ? e.endVector : Lerp(e.startVector, e.endVector, u));
            break;
        case Kind::LocalPosition:
            o.SetLocalPosition(end ? e.endVector : Lerp(e.startVector, e.endVector, u));
            break;
        case Kind::Scale:
            o.SetLocalScale(end ? e.endVector : Lerp(e.startVector, e.endVector, u));
            break;
        case Kind::Rotation:
        case Kind::LookAt:
            o.SetRotation(end ? e.endRotation : Slerp(e.startRotation, e.endRotation, u));
            break;
        case Kind::LocalRotation:
            o.SetLocalRotation(end ? e.endRotation : Slerp(e.startRotation, e.endRotation, u));
            break;
        case Kind::Jump: {
            if (end) {
                o.SetPosition(e.endVector);
                break;
            }
            Vec3 p = Lerp(e.startVector, e.endVector, u);
            // The whole part of `scaled` counts finished jumps and the rest is the progress of the
            // current one. With 2 jumps, u = 0.75 gives 1.5, so within = 0.5 and y gains height *
            // 4 * 0.25, the full height; u = 0.5 gives within = 0, a landing.
            float scaled = u * static_cast<float>(e.jumps);
            float within = scaled - std::floor(scaled);
            p.y += e.height * 4.0f * within * (1.0f - within);
            o.SetPosition(p);
            break;
        }
    }
}

// The target is passed by value because the callback can grow entries_, which would leave a
// reference into the list dangling by the time an error is logged.
void TweenSystem::RunCallback(const std::function<void()>& callback, Ref<SceneObject> target) {
    // Like a component step, an error here (a missing reference, say) is logged and the
    // frame goes on.
    try {
        callback();
    } catch (const std::exception& e) {
        Log::Error(std::string("tween completion callback: ") + e.what(), target.Get());
    } catch (...) {
        Log::Error("tween completion callback: unknown error", target.Get());
    }
}

void TweenSystem::Advance() {
    const double now = clock_.Time();
    advancing_ = true;
    // Tweens created during this pass (completion callbacks) first advance next frame.
    const std::size_t n = entries_.size();
    for (std::size_t i = 0; i < n; ++i) {
        if (entries_[i].dead) continue;
        SceneObject* o = entries_[i].target.Get();
        if (!o) {
            // A tween whose target is gone ends without running its callback.
            entries_[i].dead = true;
            continue;
        }
        // For example, created at 2.0 with delay 0.5 and duration 0.2, at time 2.6 this is 0.1:
        // fraction 0.5, or 0.75 after OutQuad.
        const double elapsed = now - entries_[i].createdAt - entries_[i].delay;
        if (elapsed + Clock::kTolerance < 0) continue;
        if (!entries_[i].started) {
            entries_[i].started = true;
            // Runs once per tween, just before its first write, so it sees what earlier tweens
            // wrote in this same pass.
            ReadStart(entries_[i], *o);
        }
        const Entry& e = entries_[i];
        // The tolerance lets a time that rounding left just short of the end count as finished. It
        // also makes a zero duration always done here, so the division below never sees 0.
        const bool done = elapsed + Clock::kTolerance >= e.duration;
        const float fraction =
            done ? 1.0f : static_cast<float>(std::clamp(elapsed / e.duration, 0.0, 1.0));
        Write(e, *o, fraction);
        if (done) {
            // Marked before the callback, so inside it the handle is already inactive and Kill on
            // the target does not count this tween.
            entries_[i].dead = true;
            // The callback may add tweens, so take it out of the list before running it.
            std::function<void()> callback = std::move(entries_[i].onComplete);
            // From here on `e` may dangle, since a tween added by the callback can reallocate the
            // list; hence the fresh index.
            if (callback) RunCallback(callback, entries_[i].target);
        }
    }
    advancing_ = false;
    // Erasing keeps the order of the survivors, on which the rule that the later-created tween
    // wins depends.
    std::erase_if(entries_, [](const Entry& e) { return e.dead; });
}

namespace tween {
// These shorthands pick the engine at the moment of the call. The returned handle stays tied to
// that engine's tween system, even if another engine becomes current later.
Tween Move(SceneObject& t, Vec3 end, float d) {
    return Engine::Current().Tweens().Move(t, end, d);
}
Tween LocalMove(SceneObject& t, Vec3 end, float d) {
    return Engine::Current().Tweens().LocalMove(t, end, d);
}
Tween Scale(SceneObject& t, float end, float d) {
    return Engine::Current().Tweens().Scale(t, end, d);
}
Tween Scale(SceneObject& t, Vec3 end, float d) {
    return Engine::Current().Tweens().Scale(t, end, d);
}
Tween Rotate(SceneObject& t, Vec3 endDegrees, float d) {
    return Engine::Current().Tweens().Rotate(t, endDegrees, d);
}
Tween LocalRotate(SceneObject& t, Vec3 endDegrees, float d) {
    return Engine::Current().Tweens().LocalRotate(t, endDegrees, d);
}
Tween LocalRotate(SceneObject& t, Quat end, float d) {
    return Engine::Current().Tweens().LocalRotate(t, end, d);
}
Tween LookAt(SceneObject& t, Vec3 point, float d) {
    return Engine::Current().Tweens().LookAt(t, point, d);
}
Tween Jump(SceneObject& t, Vec3 end, float height, int jumps, float d) {
    return Engine::Current().Tweens().Jump(t, end, height, jumps, d);
}
int Kill(const SceneObject& t) {
    return Engine::Current().Tweens().Kill(t);
}
void KillAll() {
    Engine::Current().Tweens().KillAll();
}
}  // namespace tween

}  // namespace platform
