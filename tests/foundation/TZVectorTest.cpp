/*
 * Pins down how TZVector manages its storage: growth, exact copies, failed allocations, and when
 * insert and erase work in place or move to a new block. Make, Filled, Contents and Expected turn
 * small integers into elements and back, so one table of cases serves several element types.
 * Tracked counts copies, moves and live objects, and Node counts destructions, to show that moving
 * storage neither duplicates nor loses an element. Many checks compare addresses, since callers
 * that keep pointers into the array depend on when the block changes.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/SmartPtr.h"
#include "core/TZVector.h"
#include "core/UTF8String.h"
#include "core/WeakPtr.h"
#include "core/iRefCountImpl.h"

using namespace TZ2;

static_assert(IsTriviallyRelocatable<int>::value, "numbers move by bytes");
static_assert(IsTriviallyRelocatable<SmartPtr<iRefCountImpl>>::value, "smart pointers move by bytes");
static_assert(IsTriviallyRelocatable<WeakPtr<iRefCountImpl>>::value, "weak pointers move by bytes");
static_assert(IsTriviallyRelocatable<std::shared_ptr<int>>::value, "shared pointers move by bytes");
static_assert(IsTriviallyRelocatable<TZVector<std::string>>::value, "nested arrays move by bytes");
static_assert(!IsTriviallyRelocatable<std::string>::value, "std::string points into itself");
static_assert(!IsTriviallyRelocatable<UTF8String>::value, "so does a UTF8String");

namespace
{
// Counts how often elements are copied, moved and destroyed.
struct Tracked
{
    static int copies;
    static int moves;
    // Objects constructed and not yet destroyed. Back at 0, it shows that relocation neither
    // skipped nor repeated a destructor.
    static int live;

    int value;
    Tracked(int v = 0) : value(v) { ++live; }
    Tracked(const Tracked& other) : value(other.value)
    {
        ++copies;
        ++live;
    }
    Tracked(Tracked&& other) noexcept : value(other.value)
    {
        ++moves;
        ++live;
    }
    ~Tracked() { --live; }
    bool operator==(const Tracked& other) const { return value == other.value; }

    // Leaves the live count alone: elements that exist at this moment will still be subtracted by
    // their destructors.
    static void ResetCounts() { copies = moves = 0; }
};
int Tracked::copies = 0;
int Tracked::moves = 0;
int Tracked::live = 0;

// Strings short enough to live inside std::string itself: a byte copy of such
// a string leaves it pointing at the old storage.
std::string Short(int i)
{
    return "s" + std::to_string(i);
}

// The general template has no body, so an element type needs its own specialisation before the
// helpers below can make values of it.
template <class T>
T Make(int i);
template <>
int Make<int>(int i)
{
    return i;
}
template <>
std::string Make<std::string>(int i)
{
    return Short(i);
}
template <>
UTF8String Make<UTF8String>(int i)
{
    // The two-byte character in front makes bytes and characters differ: Make(3) has four bytes
    // and three characters.
    return UTF8String("\xC3\xA9" + Short(i));
}
template <>
Tracked Make<Tracked>(int i)
{
    return Tracked(i);
}

// Appends one by one, so the capacity follows the growth rule and not the count: 3 elements get
// room for 16, 20 get room for 32, and 0 allocate nothing.
template <class T>
TZVector<T> Filled(int count)
{
    TZVector<T> v;
    for (int i = 0; i < count; ++i)
        v.push_back(Make<T>(i));
    return v;
}

// Copies into a std::vector, so that a whole array is compared in one check.
template <class T>
std::vector<T> Contents(const TZVector<T>& v)
{
    return std::vector<T>(v.begin(), v.end());
}

template <class T>
std::vector<T> Expected(std::initializer_list<int> values)
{
    std::vector<T> result;
    for (int i : values)
        result.push_back(Make<T>(i));
    return result;
}

class Node : public iRefCountImpl
{
public:
    static int destroyed;
    ~Node() override { ++destroyed; }
    // Shows the reference count kept by the base class, which tells whether a move of the pointer
    // took or dropped a reference.
    int Count() const { return m_Count; }
};
int Node::destroyed = 0;
} // namespace

TEST(TZVector, CapacityFollowsGrowthRule)
{
    TZVector<int> empty;
    EXPECT_EQ(empty.begin(), nullptr);
    EXPECT_EQ(empty.capacity(), 0);
    EXPECT_TRUE(empty.empty());

    struct Case
    {
        int appended;
        int capacity;
    };
    // The first append makes room for 16, and a full block doubles: the 17th element leads to 32,
    // the 33rd to 64 and the 65th to 128.
    for (const Case& c : {Case{1, 16}, Case{16, 16}, Case{17, 32}, Case{33, 64}, Case{65, 128}})
    {
        TZVector<int> v;
        for (int i = 0; i < c.appended; ++i)
            v.push_back(i);
        EXPECT_EQ(v.capacity(), c.capacity) << c.appended << " appended";
        EXPECT_EQ(v.size(), c.appended);
    }

    // Built with exactly 20 slots, all in use, so the next append doubles to 40 and not to a power
    // of two.
    TZVector<int> twenty(20, 0);
    EXPECT_EQ(twenty.capacity(), 20);
    twenty.push_back(1);
    EXPECT_EQ(twenty.capacity(), 40);

    // push_new appends an element and returns its address; on an empty array it allocates the same
    // first 16 slots as push_back.
    TZVector<int> pushNew;
    *pushNew.push_new() = 7;
    EXPECT_EQ(pushNew.capacity(), 16);
    EXPECT_EQ(pushNew[0], 7);
}

TEST(TZVector, SizedConstructionAllocatesTheLargerAndConstructsTheSize)
{
    // The arguments are size and capacity, and the block holds the larger: (0, 5) and (5, 0) both
    // get 5 slots, but only the second constructs elements.
    TZVector<int> reserved(0, 5);
    EXPECT_EQ(reserved.size(), 0);
    EXPECT_EQ(reserved.capacity(), 5);
    EXPECT_NE(reserved.begin(), nullptr);

    TZVector<std::string> constructed(5, 0);
    EXPECT_EQ(constructed.size(), 5);
    EXPECT_EQ(constructed.capacity(), 5);
    for (const std::string& s : constructed)
        EXPECT_EQ(s, "");

    // Constructed elements of a plain type are zeroed, so these three pointers are null and not
    // leftover memory.
    TZVector<int*> pointers(3, 8);
    EXPECT_EQ(pointers.capacity(), 8);
    for (int* p : pointers)
        EXPECT_EQ(p, nullptr);

    TZVector<int> nothing(0, 0);
    EXPECT_EQ(nothing.begin(), nullptr);
}

// Far more than any machine holds, yet within what the array can count.
struct Megabyte
{
    char bytes[1 << 20];
};

TEST(TZVector, FailedAllocationThrowsAndKeepsTheArray)
{
    // The count fits an int, but 2^30 elements of 2^20 bytes come to 2^50 bytes.
    EXPECT_THROW((TZVector<Megabyte>(0, 1 << 30)), std::bad_alloc);

    TZVector<Megabyte> grown;
    grown.push_new()->bytes[0] = 'q';
    // The larger block has to be obtained before the array changes. The size, the capacity and the
    // first byte checked below show that nothing was given up.
    EXPECT_THROW(grown.resize(1 << 30), std::bad_alloc);
    ASSERT_EQ(grown.size(), 1);
    EXPECT_EQ(grown.capacity(), 16);
    EXPECT_EQ(grown[0].bytes[0], 'q');

    // The old block is kept, so the destructor frees it once.
    TZVector<Megabyte> reserved(0, 2);
    // The address is compared as well, since a block of equal capacity in another place would
    // leave callers with stale pointers.
    Megabyte* const block = reserved.begin();
    EXPECT_THROW(reserved.AllocNewBuffer(1 << 30), std::bad_alloc);
    EXPECT_EQ(reserved.begin(), block);
    EXPECT_EQ(reserved.capacity(), 2);
}

TEST(TZVector, CopiesAllocateExactlyTheSourceSize)
{
    // The source has 3 elements in a block of 16; the copy takes the 3 and leaves the spare room
    // behind.
    TZVector<std::string> source = Filled<std::string>(3);
    TZVector<std::string> copy(source);
    EXPECT_EQ(copy.capacity(), 3);
    EXPECT_EQ(Contents(copy), Contents(source));
    // The copy is full at 3, and growth gives at least 16 slots, not the doubled 6.
    copy.push_back("x");
    EXPECT_EQ(copy.capacity(), 16);

    TZVector<std::string> emptyCopy{TZVector<std::string>()};
    EXPECT_EQ(emptyCopy.begin(), nullptr);

    // Assignment keeps storage that is large enough and otherwise replaces it
    // by a block of exactly the source's size.
    TZVector<std::string> big = Filled<std::string>(20);
    std::string* storage = big.begin();
    big = source;
    EXPECT_EQ(big.begin(), storage);
    EXPECT_EQ(big.capacity(), 32);
    EXPECT_EQ(Contents(big), Contents(source));

    // The copy has a single slot, so assigning three elements replaces the block by one of 3,
    // although the source has room for 32.
    const TZVector<std::string> one = Filled<std::string>(1);
    TZVector<std::string> small(one);
    EXPECT_EQ(small.capacity(), 1);
    small = big;
    EXPECT_EQ(small.capacity(), 3);
    EXPECT_EQ(Contents(small), Contents(source));

    // Self-assignment must not destroy the elements before they are read.
    small = small;
    EXPECT_EQ(Contents(small), Contents(source));
}

template <class T>
class TZVectorMoves : public ::testing::Test
{
};
// The same cases run for int, which may move by bytes, and for the two string types, which may
// not, so both ways of moving elements give the same result.
typedef ::testing::Types<int, std::string, UTF8String, Tracked> ElementTypes;
TYPED_TEST_SUITE(TZVectorMoves, ElementTypes);

// Builds an array and a separate source for each row, inserts, and then checks the order, the
// capacity, the block's address and the returned pointer.
TYPED_TEST(TZVectorMoves, InsertCasesKeepOrderCapacityAndStorage)
{
    typedef TypeParam T;
    struct Case
    {
        const char* name;
        int size;
        int index;
        int count;
        // True where insert leaves the old block; pointers taken into the array before the call
        // are then stale.
        bool newStorage;
        int capacity;
        std::initializer_list<int> expected;
    };
    // Inserted values are 100, 101, ...
    const Case cases[] = {
        {"front half: new block of the same capacity", 10, 1, 1, true, 16, {0, 100, 1, 2, 3, 4, 5, 6, 7, 8, 9}},
        {"back half with room: tail through a temporary block", 10, 8, 1, false, 16, {0, 1, 2, 3, 4, 5, 6, 7, 100, 8, 9}},
        {"more than the tail: tail copied straight", 10, 9, 3, false, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 100, 101, 102, 9}},
        {"at the end with room: nothing moves", 10, 10, 2, false, 16, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 100, 101}},
        {"at the end of a full array: grows", 16, 16, 1, true, 32, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 100}},
        {"back half without room: new larger block", 16, 14, 1, true, 32, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 100, 14, 15}},
        {"into an empty array", 0, 0, 2, true, 16, {100, 101}},
    };
    // The tail is what follows the insert position. Inserting 1 at index 8 of 10 shifts slots 8
    // and 9 to 9 and 10, which overlap, hence the temporary block. Inserting 3 at index 9 shifts
    // slot 9 to 12, clear of its old place.
    for (const Case& c : cases)
    {
        // Appending instead of copying gives the 10-element rows a capacity of 16 and so six free
        // slots.
        TZVector<T> grown;
        for (int i = 0; i < c.size; ++i)
            grown.push_back(Make<T>(i));
        TZVector<T> source = Filled<T>(0);
        for (int i = 0; i < c.count; ++i)
            source.push_back(Make<T>(100 + i));

        T* before = grown.begin();
        T* const pos = grown.begin() + c.index;
        T* result = grown.insert(pos, source.begin(), source.end());
        EXPECT_EQ(Contents(grown), Expected<T>(c.expected)) << c.name;
        EXPECT_EQ(grown.capacity(), c.capacity) << c.name;
        EXPECT_EQ(grown.begin() != before, c.newStorage) << c.name;
        // insert returns the position behind the last new element: for index 1 and one value, that
        // is index 2.
        EXPECT_EQ(result, grown.begin() + c.index + c.count) << c.name;
    }

    TZVector<T> v = Filled<T>(3);
    T* const pos = v.begin() + 1;
    T* const same = v.begin() + 2;
    // An empty range changes nothing and gives back the position itself.
    EXPECT_EQ(v.insert(pos, same, same), pos);
    EXPECT_EQ(Contents(v), Expected<T>({0, 1, 2}));
}

// Each row starts from 10 elements in a block of 16; the capacity stays 16 even where the block is
// replaced.
TYPED_TEST(TZVectorMoves, EraseCasesKeepOrderCapacityAndStorage)
{
    typedef TypeParam T;
    struct Case
    {
        const char* name;
        int size;
        int first;
        int count;
        bool newStorage;
        std::initializer_list<int> expected;
    };
    const Case cases[] = {
        {"the last element: no move", 10, 9, 1, false, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
        {"the first 2 of 10: new block of the same capacity", 10, 0, 2, true, {2, 3, 4, 5, 6, 7, 8, 9}},
        {"as many as the tail: tail copied straight down", 10, 4, 3, false, {0, 1, 2, 3, 7, 8, 9}},
        {"fewer than the tail: tail through a temporary block", 10, 2, 1, false, {0, 1, 3, 4, 5, 6, 7, 8, 9}},
        {"everything", 10, 0, 10, false, {}},
    };
    // Removing 3 at index 4 brings slots 7 to 9 down to 4 to 6, without overlap. Removing 1 at
    // index 2 brings slots 3 to 9 down to 2 to 8, which overlap, so they pass through a temporary
    // block.
    for (const Case& c : cases)
    {
        TZVector<T> v;
        for (int i = 0; i < c.size; ++i)
            v.push_back(Make<T>(i));
        T* before = v.begin();
        T* const first = v.begin() + c.first;
        T* const last = first + c.count;
        T* result = v.erase(first, last);
        EXPECT_EQ(Contents(v), Expected<T>(c.expected)) << c.name;
        EXPECT_EQ(v.capacity(), 16) << c.name;
        EXPECT_EQ(v.begin() != before, c.newStorage) << c.name;
        // erase returns the place of the element that followed the removed range, or the end if
        // none did.
        EXPECT_EQ(result, v.begin() + c.first) << c.name;
    }

    // The front case raises a small capacity to 16.
    TZVector<T> source = Filled<T>(3);
    // A copy has room for exactly its 3 elements, which makes the rise to 16 visible.
    TZVector<T> exact(source);
    T* const first = exact.begin();
    T* const last = first + 1;
    exact.erase(first, last);
    EXPECT_EQ(exact.capacity(), 16);
    EXPECT_EQ(Contents(exact), Expected<T>({1, 2}));

    TZVector<T> untouched = Filled<T>(4);
    T* const at = untouched.begin() + 1;
    EXPECT_EQ(untouched.erase(at, at), at);
    EXPECT_EQ(untouched.size(), 4);
}

TYPED_TEST(TZVectorMoves, ElementsOfTheSameArrayCanBeAddedWhileItGrows)
{
    typedef TypeParam T;
    const TZVector<T> v = Filled<T>(16);
    TZVector<T> full;
    for (int i = 0; i < 16; ++i)
        full.push_back(Make<T>(i));
    // The argument refers into the full block that this append replaces, so its value must be
    // copied before the old block goes.
    full.push_back(full[3]);
    EXPECT_EQ(full.capacity(), 32);
    EXPECT_EQ(full[16], Make<T>(3));

    // Inserting a range of the array into itself, with and without growth.
    T* const pos = full.begin() + 1;
    T* const first = full.begin() + 4;
    T* const last = full.begin() + 8;
    // 17 elements plus 4 fit in 32 slots, but position 1 lies in the front half, so the elements
    // move to a new block while the source range still points into the old one.
    full.insert(pos, first, last);
    EXPECT_EQ(full.size(), 21);
    EXPECT_EQ(Contents(full)[0], Make<T>(0));
    for (int k = 0; k < 4; ++k)
        EXPECT_EQ(full[1 + k], Make<T>(4 + k));
    EXPECT_EQ(full[5], Make<T>(1));

    TZVector<T> exact(v);
    T* const end = exact.end();
    T* const head = exact.begin();
    T* const headEnd = exact.begin() + 16;
    // The copy is full at 16, so adding it to itself has to grow while reading from the old block.
    // The last element, at index 31, is again the value 15.
    exact.insert(end, head, headEnd);
    EXPECT_EQ(exact.size(), 32);
    EXPECT_EQ(exact[31], Make<T>(15));

    TZVector<T> unique = Filled<T>(16);
    // The value is already there, at index 2, so its address comes back and the full array does
    // not grow.
    T* found = unique.push_back_if_unique(unique[2]);
    EXPECT_EQ(found, unique.begin() + 2);
    EXPECT_EQ(unique.size(), 16);
}

TEST(TZVector, RelocationNeverCopiesElements)
{
    {
        TZVector<Tracked> v;
        for (int i = 0; i < 40; ++i)
            v.push_back(Tracked(i));
        Tracked::ResetCounts();
        // Growth, front insert, back insert, front erase and middle erase all move storage.
        v.push_back(Tracked(40));
        // push_back copies its argument, even a temporary, so one append counts one copy.
        const int copiesOfValue = Tracked::copies;
        TZVector<Tracked> one;
        one.push_back(Tracked(99));
        // Filling the one-element source made a copy too; counting starts again for the inserts
        // and erases.
        Tracked::ResetCounts();
        v.insert(v.begin() + 1, one.begin(), one.end());
        v.insert(v.begin() + 38, one.begin(), one.end());
        v.erase(v.begin(), v.begin() + 2);
        v.erase(v.begin() + 5, v.begin() + 6);
        EXPECT_EQ(copiesOfValue, 1);
        EXPECT_EQ(Tracked::copies, 2) << "only the inserted values are copied";
        EXPECT_GT(Tracked::moves, 0);
        // 41 elements, plus 2 inserted, less 2 and 1 erased, leave 40, and the source adds 1: 41
        // live objects.
        EXPECT_EQ(Tracked::live, v.size() + one.size());
    }
    // The count is shared by the whole program, so 0 also needs earlier tests to have destroyed
    // their Tracked elements.
    EXPECT_EQ(Tracked::live, 0);
}

TEST(TZVector, RemoveFindAndContains)
{
    TZVector<int> v;
    for (int x : {5, 7, 5, 9})
        v.push_back(x);

    // Only the first match goes: of the two fives, the one at index 1 of the result stays. The
    // returned pointer is where the removed element stood.
    int* next = v.remove(v.begin(), v.end(), 5);
    EXPECT_EQ(Contents(v), (std::vector<int>{7, 5, 9}));
    EXPECT_EQ(next, v.begin());

    int* missing = v.remove(v.begin(), v.end(), 42);
    EXPECT_EQ(missing, v.end());
    EXPECT_EQ(v.size(), 3);

    // A sub-range without a match gives the end of the whole array, not its own end.
    int* const first = v.begin();
    int* const last = v.begin() + 2;
    EXPECT_EQ(v.Find(first, last, 9), v.end());
    EXPECT_EQ(v.Find(first, first, 7), v.end());
    EXPECT_EQ(v.Find(first, last, 5), v.begin() + 1);
    EXPECT_TRUE(v.contains(9));
    EXPECT_FALSE(v.contains(6));

    // The searched value is the first argument of the equality test.
    auto firstIsLess = [](const int& value, const int& element) { return value < element; };
    // 6 is less than 7, so index 0 matches; with the arguments swapped, 5 less than 6 would have
    // given index 1. For 8 the first match is 9, at index 2.
    EXPECT_EQ(v.Find(v.begin(), v.end(), 6, firstIsLess), v.begin());
    EXPECT_EQ(v.Find(v.begin(), v.end(), 8, firstIsLess), v.begin() + 2);

    int* present = v.begin() + 1;
    // A value already present gives its address and adds nothing, while 11 below is appended.
    EXPECT_EQ(v.push_back_if_unique(5), present);
    EXPECT_EQ(v.size(), 3);
    v.push_back_if_unique(11);
    EXPECT_EQ(v.size(), 4);
}

TEST(TZVector, ResizeClearAndReverse)
{
    TZVector<int*> pointers;
    // Merely a non-null marker; it is never dereferenced.
    pointers.push_back(reinterpret_cast<int*>(0x10));
    // 20 exceeds the 16 slots, so the block doubles to 32, and the added elements are null.
    pointers.resize(20);
    EXPECT_EQ(pointers.capacity(), 32);
    for (int i = 1; i < 20; ++i)
        EXPECT_EQ(pointers[i], nullptr);
    // Shrinking keeps the block; clear below does the same.
    pointers.resize(2);
    EXPECT_EQ(pointers.capacity(), 32);

    TZVector<std::string> strings = Filled<std::string>(5);
    strings.clear();
    EXPECT_EQ(strings.size(), 0);
    EXPECT_EQ(strings.capacity(), 16);

    TZVector<std::string> r = Filled<std::string>(6);
    // The end is exclusive: indices 1 to 4 are reversed, and the elements 0 and 5 stay put.
    r.reverse(r.begin() + 1, r.begin() + 5);
    EXPECT_EQ(Contents(r), Expected<std::string>({0, 4, 3, 2, 1, 5}));
}

TEST(TZVector, SwapExchangesStorageWithoutTouchingElements)
{
    TZVector<std::string> a = Filled<std::string>(3);
    TZVector<std::string> b;
    const std::string* storage = a.begin();
    // The blocks change owners, so the address kept from a now belongs to b, and a takes over b's
    // null block.
    a.swap(b);
    EXPECT_EQ(a.size(), 0);
    EXPECT_EQ(a.capacity(), 0);
    EXPECT_EQ(a.begin(), nullptr);
    EXPECT_EQ(b.begin(), storage);
    EXPECT_EQ(Contents(b), Expected<std::string>({0, 1, 2}));
}

TEST(TZVector, SmartPointerElementsReleaseOnlyWhenRemoved)
{
    Node::destroyed = 0;
    struct Case
    {
        const char* name;
        // A plain function pointer is enough, as the lambdas in the table capture nothing.
        void (*drop)(TZVector<SmartPtr<Node>>&);
    };
    const Case cases[] = {
        {"clear", [](TZVector<SmartPtr<Node>>& v) { v.clear(); }},
        {"erase", [](TZVector<SmartPtr<Node>>& v) { v.erase(v.begin(), v.begin() + 1); }},
        {"resize down", [](TZVector<SmartPtr<Node>>& v) { v.resize(0); }},
    };
    for (const Case& c : cases)
    {
        Node::destroyed = 0;
        TZVector<SmartPtr<Node>> v;
        v.push_back(SmartPtr<Node>(new Node));
        // A raw pointer adds no reference, so the count stays 1; it may be used only until the
        // drop below destroys the node.
        Node* node = v[0].get();
        EXPECT_EQ(node->Count(), 1);
        // Growth, inserts and front erases move the pointer without touching its count.
        TZVector<SmartPtr<Node>> others;
        for (int i = 0; i < 20; ++i)
            others.push_back(SmartPtr<Node>());
        // Three null pointers in front put the node at index 3. The 20 added behind make 24 and
        // force a larger block, and the front erase brings the node back to index 0, where the
        // "erase" case expects it.
        v.insert(v.begin(), others.begin(), others.begin() + 3);
        v.insert(v.end(), others.begin(), others.end());
        v.erase(v.begin(), v.begin() + 3);
        EXPECT_EQ(node->Count(), 1) << c.name;
        EXPECT_EQ(v[0].get(), node) << c.name;
        EXPECT_EQ(Node::destroyed, 0) << c.name;
        // Removes the last reference, so the node must be destroyed here, and exactly once.
        c.drop(v);
        EXPECT_EQ(Node::destroyed, 1) << c.name;
    }

    // No element is removed by a call here: the array's own destructor has to release the pointer.
    Node::destroyed = 0;
    {
        TZVector<SmartPtr<Node>> v;
        v.push_back(SmartPtr<Node>(new Node));
    }
    EXPECT_EQ(Node::destroyed, 1) << "destruction";
}
