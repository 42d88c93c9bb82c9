/*
 * Checks the counting lock, the two shared buffers handed out in slices, and the rules for joining
 * slices into one batch, all without a GL context. A buffer has to be locked before a run can be
 * reserved; the reservation records where the run starts and advances both fill positions, and the
 * pointers into the memory hold while the lock lasts. Fill positions carry over between locks
 * unless a lock asks for discard. The batching checks work on slices filled by hand and reserve
 * nothing.
 */
#include <gtest/gtest.h>

#include "window/GameWindowHeadless.h"
#include "message/MessageSender.h"
#include "graphics/ImageDataOpenGL.h"
#include "graphics/IndexBufferOpenGL.h"
#include "graphics/RendererOpenGL.h"
#include "graphics/VertexBufferOpenGL.h"
#include "graphics/VertexBufferSlice.h"

using namespace TZ2;

namespace
{
// Counts the calls that reach the object behind the lock. Both succeed, so a refusal seen in a
// test comes from Lockable's own rules.
class CountingLockable : public Lockable
{
public:
    int doLocks = 0;
    int doUnlocks = 0;

protected:
    bool DoLock(eLockType) override
    {
        ++doLocks;
        return true;
    }
    bool DoUnlock() override
    {
        ++doUnlocks;
        return true;
    }
};

// Makes the shared buffers without a GL context.
class BufferOnlyRenderer : public RendererOpenGL
{
public:
    BufferOnlyRenderer() : RendererOpenGL(nullptr, std::shared_ptr<GameWindow>()) {}
    using RendererOpenGL::CreateSharedBuffers;
};
} // namespace

TEST(Lockable, NestedLocksCountAndOnlyTheLastUnlockReachesTheObject)
{
    CountingLockable lock;
    EXPECT_TRUE(lock.Unlock()) << "unlocking an unlocked object succeeds";
    EXPECT_EQ(lock.doUnlocks, 0);

    // A lock that asks for neither reading nor writing is refused before DoLock is called, so the
    // lock count stays at 0 too.
    EXPECT_FALSE(lock.Lock(static_cast<eLockType>(0)));
    EXPECT_EQ(lock.GetLockCount(), 0);
    EXPECT_EQ(lock.doLocks, 0);

    EXPECT_TRUE(lock.Lock(LOCK_WRITE));
    EXPECT_TRUE(lock.Lock(LOCK_WRITE));
    EXPECT_EQ(lock.GetLockCount(), 2);
    EXPECT_EQ(lock.doLocks, 1);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_TRUE(lock.IsLocked());
    EXPECT_EQ(lock.doUnlocks, 0);
    EXPECT_TRUE(lock.Unlock());
    EXPECT_FALSE(lock.IsLocked());
    EXPECT_EQ(lock.doUnlocks, 1);
}

// A nested lock does not reach the object, so it cannot widen what the first one was granted:
// writing inside a read lock is refused, reading inside a write lock is allowed. Refused requests
// are not counted, hence 2 and not 4.
TEST(Lockable, WriteNeedsAWriteLockUnderneath)
{
    CountingLockable readOnly;
    ASSERT_TRUE(readOnly.Lock(LOCK_READ));
    EXPECT_FALSE(readOnly.Lock(LOCK_WRITE));
    EXPECT_FALSE(readOnly.Lock(LOCK_READ | LOCK_WRITE));
    EXPECT_TRUE(readOnly.Lock(LOCK_READ));
    EXPECT_EQ(readOnly.GetLockCount(), 2);

    CountingLockable writable;
    ASSERT_TRUE(writable.Lock(LOCK_WRITE | LOCK_DISCARD));
    EXPECT_TRUE(writable.Lock(LOCK_READ));
    EXPECT_EQ(writable.GetLockCount(), 2);
    EXPECT_EQ(writable.GetLockType(), LOCK_WRITE | LOCK_DISCARD) << "the first lock's type is kept";
}

// Vertices may fill their buffer exactly, 39998 + 2 = 40000, but indices must end below the
// capacity: 59993 + 6 = 59999 is granted and 59994 + 6 = 60000 is refused. The two requests are
// granted or refused together, so a slice cannot end up with vertices and no indices.
TEST(SharedBuffers, ReservationLimits)
{
    VertexBufferOpenGL vertices(24, 40000);
    IndexBufferOpenGL indices(2, 60000);
    struct Case
    {
        unsigned vertexFill, vertexAsk, indexFill, indexAsk;
        bool granted;
    };
    const Case cases[] = {
        {39998, 2, 0, 0, true},       // exactly to the capacity
        {39998, 3, 0, 0, false},
        {0, 4, 59994, 6, false},      // the last index slot is never used
        {0, 4, 59993, 6, true},
        {40000, 0, 59999, 0, true},   // a clear slice asks for nothing
    };
    for (const Case& c : cases)
    {
        ASSERT_TRUE(vertices.Lock(LOCK_WRITE));
        ASSERT_TRUE(indices.Lock(LOCK_WRITE));
        vertices.SetFillPosition(c.vertexFill);
        indices.SetFillPosition(c.indexFill);
        VertexBufferSlice slice;
        // A leftover count, to show that a refusal resets the slice instead of leaving an old run
        // in it.
        slice.m_VertexCount = 99;
        EXPECT_EQ(slice.Reserve(&vertices, &indices, c.vertexAsk, c.indexAsk), c.granted)
            << c.vertexFill << "+" << c.vertexAsk << ", " << c.indexFill << "+" << c.indexAsk;
        if (c.granted)
        {
            EXPECT_EQ(slice.m_VertexStart, static_cast<int>(c.vertexFill));
            EXPECT_EQ(slice.m_IndexStart, static_cast<int>(c.indexFill));
            EXPECT_EQ(vertices.GetFillPosition(), c.vertexFill + c.vertexAsk);
            EXPECT_EQ(indices.GetFillPosition(), c.indexFill + c.indexAsk);
        }
        else
        {
            EXPECT_EQ(slice.m_VertexCount, 0);
            EXPECT_EQ(slice.m_VertexBuffer, nullptr);
            EXPECT_EQ(vertices.GetFillPosition(), c.vertexFill) << "a refused request advances neither buffer";
            EXPECT_EQ(indices.GetFillPosition(), c.indexFill);
        }
        vertices.Unlock();
        indices.Unlock();
    }
}

TEST(SharedBuffers, UnlockedBuffersGrantOnlyEmptyRequestsAndDiscardRewinds)
{
    VertexBufferOpenGL vertices(24, 100);
    IndexBufferOpenGL indices(2, 150);
    VertexBufferSlice slice;
    // Without a lock there is no memory to hand out, so a request for either kind fails; asking
    // for nothing needs none.
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 4, 0));
    EXPECT_FALSE(slice.Reserve(&vertices, &indices, 0, 6));
    EXPECT_TRUE(slice.Reserve(&vertices, &indices, 0, 0));
    EXPECT_EQ(vertices.GetLockedVertices(), nullptr);

    ASSERT_TRUE(vertices.Lock(LOCK_WRITE));
    ASSERT_TRUE(indices.Lock(LOCK_WRITE));
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 4, 6));
    ASSERT_TRUE(slice.Reserve(&vertices, &indices, 4, 6));
    // The slice describes the latest reservation, which starts after the first one's 4 vertices
    // and 6 indices.
    EXPECT_EQ(slice.GetCurrentVertices(), vertices.GetLockedVertices() + 4);
    EXPECT_EQ(slice.GetCurrentIndices(), indices.GetLockedIndices() + 6);
    vertices.Unlock();
    indices.Unlock();
    EXPECT_EQ(slice.GetCurrentVertices(), nullptr) << "only valid while locked";

    ASSERT_TRUE(vertices.Lock(LOCK_WRITE));
    EXPECT_EQ(vertices.GetFillPosition(), 8u) << "a lock without discard continues";
    vertices.Unlock();
    ASSERT_TRUE(vertices.Lock(LOCK_WRITE | LOCK_DISCARD));
    EXPECT_EQ(vertices.GetFillPosition(), 0u);
    vertices.Unlock();

    indices.ReleaseResources();
    // Locking still succeeds after the release, so a caller cannot rely on the lock alone to know
    // there is memory.
    ASSERT_TRUE(indices.Lock(LOCK_WRITE));
    EXPECT_EQ(indices.GetLockedIndices(), nullptr);
    EXPECT_FALSE(indices.CanReserve(1)) << "no run is handed out of released memory";
}

// The index buffer gets three indices for every two vertices, rounded down, as a quad of 4
// vertices needs 6: 1001 gives 1501. The vertex count is first brought into the range 0 to 65536,
// and a message goes to stderr exactly when that changes it.
TEST(SharedBuffers, IndexCapacityFollowsTheVertexCapacity)
{
    struct Case
    {
        int vertices;
        unsigned expectVertices, expectIndices;
    };
    const Case cases[] = {
        {40000, 40000, 60000},
        {1001, 1001, 1501},
        {65536, 65536, 98304},
        {70000, 65536, 98304},  // 16-bit indices address no more
        {-5, 0, 0},
    };
    for (const Case& c : cases)
    {
        BufferOnlyRenderer renderer;
        renderer.SetVertexCapacity(c.vertices);
        testing::internal::CaptureStderr();
        renderer.CreateSharedBuffers();
        const std::string err = testing::internal::GetCapturedStderr();
        EXPECT_EQ(renderer.GetVertexBuffer()->GetCapacity(), c.expectVertices) << c.vertices;
        EXPECT_EQ(renderer.GetVertexBuffer()->GetVertexSize(), 24u);
        EXPECT_EQ(renderer.GetIndexBuffer()->GetCapacity(), c.expectIndices) << c.vertices;
        EXPECT_EQ(renderer.GetVertexArrayCapacity(), static_cast<int>(c.expectVertices));
        EXPECT_EQ(err.empty(), c.expectVertices == static_cast<unsigned>(c.vertices)) << err;
    }
}

// Every variant is a copy of quad with one field changed, so a wrong answer points at that field.
// Two strips or two fans are not joined even when equal, since their triangles depend on the
// vertices before them and running them together would add triangles in between.
TEST(VertexBufferSlice, Batching)
{
    VertexBufferOpenGL vertices(24, 100);
    IndexBufferOpenGL indices(2, 150);
    auto image = std::make_shared<ImageDataOpenGL>(nullptr, "a", 4, 4, 4, 4, true, true);
    auto other = std::make_shared<ImageDataOpenGL>(nullptr, "b", 4, 4, 4, 4, true, true);

    auto triangles = [&](std::shared_ptr<ImageData> data, int primitive) {
        VertexBufferSlice s;
        s.m_VertexBuffer = &vertices;
        s.m_IndexBuffer = &indices;
        s.m_ImageData = data;
        s.m_Primitive = primitive;
        return s;
    };
    auto clear = [&](const Color& color) {
        VertexBufferSlice s = triangles(nullptr, 0);
        s.m_Kind = VertexBufferSlice::KIND_CLEAR;
        s.m_ClearColor = color;
        return s;
    };
    VertexBufferSlice quad = triangles(image, 0);
    VertexBufferSlice otherBlend = quad;
    otherBlend.m_BlendMode = BLEND_ADD;
    VertexBufferSlice noAlpha = quad;
    noAlpha.m_AlphaBlend = false;
    VertexBufferSlice nearest = quad;
    nearest.m_NearestSampling = true;
    VertexBufferSlice opaqueColours = quad;
    opaqueColours.m_BlendOnlyIfTranslucent = true;
    VertexBufferSlice line = quad;
    line.m_Kind = VertexBufferSlice::KIND_LINES;
    VertexBufferSlice elsewhere = quad;
    elsewhere.m_IndexBuffer = nullptr;

    struct Case
    {
        const char* name;
        VertexBufferSlice first, next;
        bool batchable;
    };
    // The pair with nearest sampling on both sides shows that the setting has to match, not that
    // it has to be off.
    const Case cases[] = {
        {"same texture and mode", quad, triangles(image, 0), true},
        {"other texture", quad, triangles(other, 0), false},
        {"other blend mode", quad, otherBlend, false},
        {"other alpha-blend flag", quad, noAlpha, false},
        {"other sampling", quad, nearest, false},
        {"nearest sampling both", nearest, nearest, true},
        {"one may skip blending, the other not", quad, opaqueColours, false},
        {"other kind", quad, line, false},
        {"other index buffer", quad, elsewhere, false},
        {"strip", triangles(image, 1), triangles(image, 1), false},
        {"fan", triangles(image, 2), triangles(image, 2), false},
        {"clears of equal colour", clear(Color::Red), clear(Color::Red), true},
        {"clears of other colours", clear(Color::Red), clear(Color::Blue), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.first.IsBatchableWith(c.next), c.batchable) << c.name;
}
