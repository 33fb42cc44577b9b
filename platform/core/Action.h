// Multicast callback lists.
//
//   Action<int> scoreChanged;
//   scoreChanged += Callback<int>::Method(this, &ScoreLabel::Show);  // weak target
//   scoreChanged += [](int s) { Log::Info(std::to_string(s)); };     // plain callable
//   scoreChanged.Invoke(10);
//   scoreChanged -= Callback<int>::Method(this, &ScoreLabel::Show);
//
// A Callback has an identity so that removal can find an equal entry:
//   - Method: (target slot, member function). The target is held by handle, never by pointer;
//     a call after the target is gone logs one warning and does nothing.
//   - plain callable: an id handed out at construction and kept by copies, so a copy equals
//     its original and two separately built lambdas never compare equal (function pointers
//     included: wrap once, keep the Callback to remove it later).
//   - guarded callable, Callback(owner, f): a lambda that captures a raw `this`; it is skipped
//     silently once the owner is gone. Identity as for a plain callable.
//
// Everything here is single-threaded: the frame loop owns it.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

#include "platform/core/Ref.h"
#include "platform/core/RefRemap.h"

namespace platform {

namespace detail {
// Readable name of a C++ type, for log lines.
std::string TypeName(const std::type_info& type);
// The one warning line of a call whose target is gone.
void WarnDestroyedTarget(const std::type_info& targetType);
std::uint64_t NextCallbackId();

// What a Callback<Args...> can be built from: anything callable with Args, except a Callback.
template <class F, class Self, class... Args>
concept CallbackBody =
    !std::is_same_v<std::remove_cvref_t<F>, Self> && std::is_invocable_v<std::decay_t<F>&, Args...>;
}  // namespace detail

template <class... Args>
class Callback {
    static_assert((!std::is_rvalue_reference_v<Args> && ...),
                  "a multicast call passes the same arguments to every entry");

public:
    // An empty callback: calling it does nothing; all empty callbacks are equal.
    Callback() = default;

    template <detail::CallbackBody<Callback, Args...> F>
    Callback(F&& f) {
        if (IsNull(f)) return;
        kind_ = Kind::Plain;
        id_ = detail::NextCallbackId();
        call_ = [fn = std::decay_t<F>(std::forward<F>(f))](SlotId, Args... args) mutable {
            std::invoke(fn, std::forward<Args>(args)...);
        };
    }

    // Runs `f` only while `owner` is live. The owner is not remapped by RemapRefs: the lambda
    // still captures the original, so pointing the guard at a copy would let it run on a
    // destroyed original.
    template <detail::CallbackBody<Callback, Args...> F>
    Callback(const Referable* owner, F&& f) : Callback(std::forward<F>(f)) {
        if (kind_ == Kind::Empty) return;
        kind_ = Kind::Guarded;
        target_ = owner ? owner->Slot() : SlotId{};
        call_ = [inner = std::move(call_)](SlotId guard, Args... args) mutable {
            if (HandleTable::Resolve(guard)) inner(guard, std::forward<Args>(args)...);
        };
    }

    // `fn` may be declared in a base of T (&Derived::Handle names Base::Handle).
    template <std::derived_from<Referable> T, class U>
    static Callback Method(T* target, void (U::*fn)(Args...)) {
        return MakeMethod<T>(target, fn);
    }
    template <std::derived_from<Referable> T, class U>
    static Callback Method(const T* target, void (U::*fn)(Args...) const) {
        return MakeMethod<const T>(target, fn);
    }

    explicit operator bool() const { return kind_ != Kind::Empty; }

    void operator()(Args... args) const {
        if (call_) call_(target_, std::forward<Args>(args)...);
    }

    friend bool operator==(const Callback& a, const Callback& b) {
        if (a.kind_ != b.kind_) return false;
        switch (a.kind_) {
            case Kind::Empty:
                return true;
            case Kind::Plain:
            case Kind::Guarded:
                return a.id_ == b.id_;
            case Kind::Method:
                return a.target_ == b.target_ && *a.fnType_ == *b.fnType_ &&
                       a.fnBytes_ == b.fnBytes_;
        }
        return false;
    }

    // Points a method's target into an instantiated copy. Plain and guarded lambdas keep
    // whatever they captured.
    void RemapRefs(const RefRemap& remap) {
        if (kind_ == Kind::Method) target_ = remap.Map(target_);
    }

private:
    enum class Kind : std::uint8_t { Empty, Plain, Guarded, Method };
    // Itanium member function pointers are two words, virtual or not.
    using FnBytes = std::array<unsigned char, 2 * sizeof(void*)>;

    template <class Fn>
    struct MemberClassOf;
    template <class R, class C>
    struct MemberClassOf<R C::*> {
        using type = C;
    };
    template <class Fn>
    using MemberClass = typename MemberClassOf<Fn>::type;

    template <class F>
    struct IsFunction : std::false_type {};
    template <class S>
    struct IsFunction<std::function<S>> : std::true_type {};

    template <class F>
    static bool IsNull(const F& f) {
        using D = std::decay_t<F>;
        if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsFunction<D>::value)
            return f == nullptr;
        else
            return false;
    }

    template <class T, class Fn>
    static Callback MakeMethod(T* target, Fn fn) {
        using Target = std::remove_const_t<T>;
        static_assert(std::is_base_of_v<MemberClass<Fn>, Target>,
                      "the method must belong to the target's class or a base of it");
        static_assert(sizeof(Fn) <= sizeof(FnBytes));
        if (!fn) return Callback();
        Callback c;
        c.kind_ = Kind::Method;
        c.target_ = target ? target->Slot() : SlotId{};
        c.fnType_ = &typeid(Fn);
        std::memcpy(c.fnBytes_.data(), &fn, sizeof(Fn));
        c.call_ = [fn](SlotId slot, Args... args) {
            T* live = Ref<Target>::FromId(slot).Get();
            if (!live) {
                detail::WarnDestroyedTarget(typeid(Target));
                return;
            }
            (live->*fn)(std::forward<Args>(args)...);
        };
        return c;
    }

    Kind kind_ = Kind::Empty;
    SlotId target_;  // method target, or guard owner
    std::uint64_t id_ = 0;
    const std::type_info* fnType_ = nullptr;
    FnBytes fnBytes_{};
    std::function<void(SlotId, Args...)> call_;
};

// An ordered list of callbacks. Copies share storage until one of them changes, so the
// snapshot Invoke takes is a reference count, not a copy of every entry.
template <class... Args>
class Action {
public:
    using Entry = Callback<Args...>;

    // Duplicates are allowed; each runs.
    void Add(Entry callback) {
        if (callback) Mutable().push_back(std::move(callback));
    }
    Action& operator+=(Entry callback) {
        Add(std::move(callback));
        return *this;
    }

    // Removes the last entry equal to `callback`; false when there is none.
    bool Remove(const Entry& callback) {
        if (!list_) return false;
        for (std::size_t i = list_->size(); i-- > 0;) {
            if ((*list_)[i] == callback) {
                auto& list = Mutable();
                list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
                return true;
            }
        }
        return false;
    }
    Action& operator-=(const Entry& callback) {
        Remove(callback);
        return *this;
    }

    // Calls the entries present at the start, in order. Entries may add or remove entries,
    // or destroy whatever owns this Action: the loop touches only its snapshot. An exception
    // from an entry propagates and the later entries do not run; the engine catches it at
    // the step that invoked.
    void Invoke(Args... args) const {
        std::shared_ptr<const std::vector<Entry>> snapshot = list_;
        if (!snapshot) return;
        for (const Entry& entry : *snapshot) entry(args...);
    }

    bool Empty() const { return !list_ || list_->empty(); }
    std::size_t Count() const { return list_ ? list_->size() : 0; }
    void Clear() { list_.reset(); }

    bool Contains(const Entry& callback) const {
        if (!list_) return false;
        for (const Entry& e : *list_)
            if (e == callback) return true;
        return false;
    }

    void RemapRefs(const RefRemap& remap) {
        if (!list_) return;
        for (Entry& e : Mutable()) e.RemapRefs(remap);
    }

private:
    std::vector<Entry>& Mutable() {
        if (!list_)
            list_ = std::make_shared<std::vector<Entry>>();
        else if (list_.use_count() > 1)
            list_ = std::make_shared<std::vector<Entry>>(*list_);
        return *list_;
    }

    std::shared_ptr<std::vector<Entry>> list_;
};

}  // namespace platform
