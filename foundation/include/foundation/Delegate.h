#pragma once

// A callable value bound to one object and one of its member functions.
// Listener lists hold these and compare them, so equality is by value: the
// same object with the same member is the same delegate.

#include <array>
#include <cstring>
#include <type_traits>

namespace VQ {

template <typename Signature> class Delegate;

template <typename R, typename... Args> class Delegate<R(Args...)> {
    struct Probe {
        void Member();
    };
    // Member pointers of every class have the same size on our ABI; the
    // constructor checks it for each one it stores.
    using MemberBytes = std::array<unsigned char, sizeof(&Probe::Member)>;
    using Thunk = R (*)(void* object, const MemberBytes& member, Args... args);

public:
    Delegate() = default;

    template <typename C>
    Delegate(C* object, R (C::*member)(Args...))
        : m_Object(object), m_Thunk(&Call<C, decltype(member)>) {
        Store(member);
    }

    template <typename C>
    Delegate(const C* object, R (C::*member)(Args...) const)
        : m_Object(const_cast<C*>(object)), m_Thunk(&Call<const C, decltype(member)>) {
        Store(member);
    }

    // An empty delegate does nothing and gives a value-initialised result.
    R Invoke(Args... args) const {
        if (m_Thunk == nullptr || m_Object == nullptr) {
            return R();
        }
        return m_Thunk(m_Object, m_Member, static_cast<Args>(args)...);
    }
    R operator()(Args... args) const { return Invoke(static_cast<Args>(args)...); }

    bool IsEmpty() const { return m_Object == nullptr && m_Member == MemberBytes{}; }
    explicit operator bool() const { return !IsEmpty(); }

    friend bool operator==(const Delegate& a, const Delegate& b) {
        return a.m_Object == b.m_Object && a.m_Member == b.m_Member;
    }

private:
    template <typename M> void Store(M member) {
        static_assert(sizeof(M) == sizeof(MemberBytes), "unexpected member pointer size");
        std::memcpy(m_Member.data(), &member, sizeof(M));
    }

    // Kept out of line: inlined into a caller that knows the object, g++
    // warns about the virtual-call path of a member that is not virtual.
    template <typename C, typename M>
    [[gnu::noinline]] static R Call(void* object, const MemberBytes& bytes, Args... args) {
        M member;
        std::memcpy(&member, bytes.data(), sizeof(M));
        return (static_cast<C*>(object)->*member)(static_cast<Args>(args)...);
    }

    void* m_Object = nullptr;
    MemberBytes m_Member{};
    Thunk m_Thunk = nullptr;
};

} // namespace VQ
