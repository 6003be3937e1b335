#pragma once

// A callable with no arguments and no result. Owned by whoever holds it (a
// timer entry, a hook list) and deleted through the virtual destructor.
class IFunctionCallback {
public:
    virtual void Invoke() = 0;
    virtual ~IFunctionCallback() = default;
    // Rebinds a member callback to another object; nothing for the others.
    virtual void inner_bind(void* /*object*/) {}
};

// Calls a free function.
class function_callback : public IFunctionCallback {
public:
    using Function = void (*)();
    explicit function_callback(Function function) : m_Function(function) {}
    void Invoke() override
    {
        if (m_Function)
            m_Function();
    }
    // A free function has no object to bind.
    void inner_bind(void*) override {}

private:
    Function m_Function;
};

inline IFunctionCallback* MakeFunctionCallback(function_callback::Function function)
{
    return new function_callback(function);
}

// Calls a method without arguments on an object.
template <class T>
class member_callback : public IFunctionCallback {
public:
    using Method = void (T::*)();
    member_callback(T* object, Method method) : m_Object(object), m_Method(method) {}
    void Invoke() override
    {
        if (m_Object && m_Method)
            (m_Object->*m_Method)();
    }
    void inner_bind(void* object) override { m_Object = static_cast<T*>(object); }

private:
    T* m_Object;
    Method m_Method;
};

template <class T>
IFunctionCallback* MakeMemberCallback(T* object, void (T::*method)())
{
    return new member_callback<T>(object, method);
}
