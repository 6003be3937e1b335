/*
 * Checks shared ownership through CRefHandle and the two kinds of callback, using counters that
 * the tests can read afterwards.
 */
#include "engine/system/CRefHolder.h"
#include "engine/system/FunctionCallback.h"

#include <gtest/gtest.h>

namespace {

struct Tracked {
    // The counter belongs to the test, so it can still be read after the object is gone.
    explicit Tracked(int& deaths) : m_Deaths(deaths) {}
    virtual ~Tracked() { ++m_Deaths; }
    int& m_Deaths;
};

struct Target {
    void Hit() { ++hits; }
    int hits = 0;
};

} // namespace

TEST(RefHandle, LastReferenceDeletesHolderAndObject)
{
    int deaths = 0;
    {
        CRefHandle<Tracked> a(new Tracked(deaths));
        EXPECT_EQ(a.GetHolder()->GetRefCount(), 1);
        {
            CRefHandle<Tracked> b = a;
            EXPECT_EQ(a.GetHolder()->GetRefCount(), 2);
        }
        EXPECT_EQ(deaths, 0);
    }
    EXPECT_EQ(deaths, 1);
}

TEST(RefHandle, NullObjectStillOwnsAHolder)
{
    CRefHandle<Tracked> a(nullptr);
    ASSERT_NE(a.GetHolder(), nullptr);
    EXPECT_EQ(a.Get(), nullptr);
    // After Release the handle has no holder, and its destructor still runs at the end of the
    // test.
    a.Release();
    EXPECT_EQ(a.GetHolder(), nullptr);
}

TEST(Callbacks, MemberCallbackRebindsAndFunctionCallbackCalls)
{
    Target a, b;
    IFunctionCallback* cb = MakeMemberCallback(&a, &Target::Hit);
    cb->Invoke();
    // Rebinding changes the target of the same callback object, so the second Invoke reaches b and
    // a stays at one hit.
    cb->inner_bind(&b);
    cb->Invoke();
    delete cb;
    EXPECT_EQ(a.hits, 1);
    EXPECT_EQ(b.hits, 1);

    // A static can be used by a lambda without captures. It is set to 0 separately so that a
    // repeated run starts afresh.
    static int calls;
    calls = 0;
    IFunctionCallback* f = MakeFunctionCallback([] { ++calls; });
    f->inner_bind(&a); // nothing to bind
    f->Invoke();
    delete f;
    EXPECT_EQ(calls, 1);
}
