#pragma once

// Intrusive reference counting: objects shared by several holders delete
// themselves when the last holder lets go.

namespace VQ {

class CRefCountObject {
public:
    CRefCountObject() = default;
    // A copy is a new object: nobody holds it yet.
    CRefCountObject(const CRefCountObject&) {}
    CRefCountObject& operator=(const CRefCountObject&) { return *this; }
    virtual ~CRefCountObject() = default;

    void AddRef() { ++refCount; }
    // Never deletes, even at 0.
    int DecRef() { return --refCount; }
    void Release() {
        if (--refCount == 0) {
            delete this;
        }
    }

protected:
    int refCount = 0;
};

// Holds one reference. There are no move operations: a moved-from holder
// still holds its object, so a holder that had one never turns null.
template <typename T> class RefPointer {
public:
    explicit RefPointer(T* object = nullptr) : m_Object(object) { Acquire(m_Object); }
    RefPointer(const RefPointer& other) : m_Object(other.m_Object) { Acquire(m_Object); }
    // AddRef before Release, so assigning a holder to itself keeps the object.
    RefPointer& operator=(const RefPointer& other) {
        Acquire(other.m_Object);
        Drop(m_Object);
        m_Object = other.m_Object;
        return *this;
    }
    ~RefPointer() { Drop(m_Object); }

    T* Get() const { return m_Object; }
    bool IsValid() const { return m_Object != nullptr; }

private:
    static void Acquire(T* object) {
        if (object != nullptr) {
            object->AddRef();
        }
    }
    static void Drop(T* object) {
        if (object != nullptr) {
            object->Release();
        }
    }

    T* m_Object;
};

} // namespace VQ
