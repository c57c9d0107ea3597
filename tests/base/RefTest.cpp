/*
 * Checks reference counting by counting live objects: creation leaves the first reference with the
 * autorelease pool, handles add and drop their own, and draining drops the pool's. The pool is
 * shared between tests, so each one ends with a drain and a check that nothing is left alive.
 */
#include <gtest/gtest.h>

#include "eng/Ref.h"

namespace {

struct Tracked : eng::Ref {
    static int alive;
    Tracked() { ++alive; }
    ~Tracked() override { --alive; }
    bool init(bool ok = true) { return ok; }
};
int Tracked::alive = 0;

class RefTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The drain has to come before the check, since the pool may still own objects the test
        // made; handles local to the test body are already gone.
        eng::AutoreleasePool::getInstance().drain();
        EXPECT_EQ(Tracked::alive, 0);
    }
};

TEST_F(RefTest, AutoreleasedObjectLivesUntilThePoolDrains) {
    auto* object = eng::createAutoreleased<Tracked>();
    ASSERT_NE(object, nullptr);
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_TRUE(eng::AutoreleasePool::getInstance().contains(object));
    eng::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(RefTest, RetainedObjectSurvivesTheDrain) {
    eng::RefPtr<Tracked> held(eng::createAutoreleased<Tracked>());
    eng::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Tracked::alive, 1);
    EXPECT_EQ(held->getReferenceCount(), 1u);
    held = nullptr;
    EXPECT_EQ(Tracked::alive, 0);
}

TEST_F(RefTest, FailedSetUpCreatesNothing) {
    // The argument reaches init(), whose false result must leave neither a live object nor a pool
    // entry behind the null.
    EXPECT_EQ(eng::createAutoreleased<Tracked>(false), nullptr);
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(eng::AutoreleasePool::getInstance().size(), 0u);
}

TEST_F(RefTest, HandlesCopyMoveAndSelfAssignWithoutLeaksOrDoubleRelease) {
    eng::RefPtr<Tracked> a(eng::createAutoreleased<Tracked>());
    eng::RefPtr<Tracked> b = a;
    EXPECT_EQ(a->getReferenceCount(), 3u);  // two handles and the pool
    eng::RefPtr<Tracked> c = std::move(b);
    EXPECT_FALSE(b);
    c = c;  // NOLINT: self-assignment must keep the object
    EXPECT_EQ(a->getReferenceCount(), 3u);
    // Assigning the raw pointer takes a reference as the old one is dropped, so the count stays at
    // 3: a, c and the pool.
    c = a.get();
    EXPECT_EQ(a->getReferenceCount(), 3u);
    eng::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(a->getReferenceCount(), 2u);
}

struct ReleasesOnDeath : eng::Ref {
    eng::Ref* other;
    explicit ReleasesOnDeath(eng::Ref* o) : other(o) {}
    // Hands the pool the reference that came with `new`; the constructor took none of its own.
    ~ReleasesOnDeath() override { other->autorelease(); }
};

TEST_F(RefTest, DrainCopesWithDestructorsThatAutoreleaseMore) {
    auto* inner = new Tracked();
    (new ReleasesOnDeath(inner))->autorelease();
    // The outer object dies during the drain and adds inner to the pool, so this one call has to
    // release late arrivals too.
    eng::AutoreleasePool::getInstance().drain();
    EXPECT_EQ(Tracked::alive, 0);
    EXPECT_EQ(eng::AutoreleasePool::getInstance().size(), 0u);
}

}  // namespace
