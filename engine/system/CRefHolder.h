#pragma once

#include <atomic>
#include <cstdint>
#include <utility>

// Reference-counted owner of one object, which it deletes through the
// object's virtual destructor.
template <class T>
class CRefHolder {
public:
    CRefHolder() = default;
    CRefHolder(const CRefHolder&) = delete;
    CRefHolder& operator=(const CRefHolder&) = delete;
    virtual ~CRefHolder() { delete m_Object; }

    T* Get() const { return m_Object; }
    // Deletes the held object and holds obj instead (null: nothing).
    void Reset(T* obj = nullptr)
    {
        delete m_Object;
        m_Object = obj;
    }

    void AddRef() { ++m_RefCount; }
    // True when this was the last reference.
    bool ReleaseRef() { return --m_RefCount <= 0; }
    int32_t GetRefCount() const { return m_RefCount; }

private:
    T* m_Object = nullptr;
    std::atomic<int32_t> m_RefCount{0};
};

// A counted reference to a CRefHolder. Made from a raw pointer it builds a new
// holder that owns the object (also for null); the last reference released
// deletes the holder and with it the object.
template <class T>
class CRefHandle {
public:
    CRefHandle() = default;
    explicit CRefHandle(T* obj) : m_Holder(new CRefHolder<T>)
    {
        m_Holder->AddRef();
        m_Holder->Reset(obj);
    }
    CRefHandle(const CRefHandle& other) : m_Holder(other.m_Holder)
    {
        if (m_Holder)
            m_Holder->AddRef();
    }
    CRefHandle(CRefHandle&& other) noexcept : m_Holder(std::exchange(other.m_Holder, nullptr)) {}
    CRefHandle& operator=(CRefHandle other) noexcept
    {
        std::swap(m_Holder, other.m_Holder);
        return *this;
    }
    ~CRefHandle() { Release(); }

    void Release()
    {
        if (m_Holder && m_Holder->ReleaseRef())
            delete m_Holder;
        m_Holder = nullptr;
    }

    CRefHolder<T>* GetHolder() const { return m_Holder; }
    T* Get() const { return m_Holder ? m_Holder->Get() : nullptr; }

private:
    CRefHolder<T>* m_Holder = nullptr;
};
