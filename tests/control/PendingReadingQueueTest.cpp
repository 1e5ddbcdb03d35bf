// The pending readings' own bookkeeping: the rows they are listed in, which
// one is the current record, and how many there are, through storing,
// emptied lists, another current record and deleted rows. Each reading is
// told apart by its illuminance.

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <vector>

#include "control/PendingReadingQueue.h"

namespace {

CSpectDataInfo QueuedReading(float lx)
{
    CSpectDataInfo r;
    r.Lx = lx;
    r.HasData = 1;
    return r;
}

// What storing every reading left gives: (illuminance, row or -1 when
// listed nowhere, current) in the order they are stored.
struct StoredReading {
    long lx;
    int row;
    bool current;
    bool operator==(const StoredReading&) const = default;
};

void PrintTo(const StoredReading& t, std::ostream* out)
{
    *out << "{" << t.lx << " lx, row " << t.row << ", " << t.current << "}";
}

std::vector<StoredReading> StoreAll(PendingReadingQueue& queue, std::size_t rows)
{
    std::vector<StoredReading> taken;
    while (!queue.Empty()) {
        const long lx = std::lround(queue.Oldest().Lx);
        const PendingReadingQueue::Stored stored = queue.TakeOldest(rows);
        taken.push_back({lx, stored.row ? int(*stored.row) : -1, stored.current});
    }
    return taken;
}

// Two stored tests listed, then three readings refused: rows 2 to 4, the last current.
PendingReadingQueue ThreeAfterTwoStored()
{
    PendingReadingQueue queue;
    for (float lx : {1.0f, 2.0f, 3.0f})
        queue.Add(QueuedReading(lx));
    return queue;
}

TEST(PendingReadingQueue, ReadingsAreStoredOldestFirstFromTheLastRowsAndOnlyTheNewestGivesTheCurrentItsId)
{
    PendingReadingQueue queue = ThreeAfterTwoStored();
    EXPECT_EQ(3, queue.Count());
    EXPECT_TRUE(queue.CurrentPending());
    EXPECT_EQ((std::vector<StoredReading>{{1, 2, false}, {2, 3, false}, {3, 4, true}}), StoreAll(queue, 5));
    EXPECT_FALSE(queue.CurrentPending());
}

// The lists emptied (tests put aside): the readings before stay pending,
// listed nowhere; a reading after them is the list's first row.
TEST(PendingReadingQueue, ReadingsOfEmptiedListsAreStoredListedNowhere)
{
    PendingReadingQueue queue = ThreeAfterTwoStored();
    queue.Unlisted();
    // Still the current record, though no row shows it.
    PendingReadingQueue alone = queue;
    EXPECT_EQ((std::vector<StoredReading>{{1, -1, false}, {2, -1, false}, {3, -1, true}}), StoreAll(alone, 0));

    queue.Add(QueuedReading(4));
    EXPECT_EQ((std::vector<StoredReading>{{1, -1, false}, {2, -1, false}, {3, -1, false}, {4, 0, true}}),
              StoreAll(queue, 1));
}

// A stored test made current, or a test loaded and listed, takes the current
// record's place: the newest pending reading's ID goes to its row only.
TEST(PendingReadingQueue, AnotherCurrentRecordNeverGetsAPendingReadingsId)
{
    PendingReadingQueue queue = ThreeAfterTwoStored();
    queue.CurrentReplaced();
    EXPECT_EQ((std::vector<StoredReading>{{1, 2, false}, {2, 3, false}, {3, 4, false}}), StoreAll(queue, 5));
}

// Rows deleted (ascending) among two stored rows and three pending ones:
// the pending readings among them are gone, the others keep their order and
// are found in the rows they moved to.
TEST(PendingReadingQueue, DeletedRowsTakeTheirReadingsAndTheOthersFollowTheirRows)
{
    const struct {
        std::vector<std::size_t> deleted;
        bool currentGoes;
        std::vector<StoredReading> then;  // storing the rest from the rows left
    } cases[] = {
        {{1, 3}, false, {{1, 1, false}, {3, 2, true}}},
        {{4}, true, {{1, 2, false}, {2, 3, false}}},
        {{0, 1}, false, {{1, 0, false}, {2, 1, false}, {3, 2, true}}},
        {{0, 2, 3, 4}, true, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.deleted));
        PendingReadingQueue queue = ThreeAfterTwoStored();
        EXPECT_EQ(c.currentGoes, queue.DeleteRows(c.deleted, 5));
        EXPECT_EQ(int(c.then.size()), queue.Count());
        EXPECT_EQ(c.then, StoreAll(queue, 5 - c.deleted.size()));
    }
}

// A reading listed nowhere is not touched by a delete: the rows deleted are
// the listed readings' only.
TEST(PendingReadingQueue, ADeleteLeavesTheReadingsListedNowhere)
{
    PendingReadingQueue queue;
    queue.Add(QueuedReading(1));
    queue.Unlisted();
    queue.Add(QueuedReading(2));
    // The lists: a stored test, then the reading of 2 lx.
    EXPECT_TRUE(queue.DeleteRows({1}, 2));
    EXPECT_EQ((std::vector<StoredReading>{{1, -1, false}}), StoreAll(queue, 1));
}

// A listed reading's row double-clicked makes it the current record: only
// that reading gives the current record its ID when stored, also after rows
// before it or after it were deleted; deleting its row is deleting the
// current record.
TEST(PendingReadingQueue, AListedReadingMadeCurrentIsTheOneThatGivesTheCurrentItsId)
{
    const struct {
        std::size_t row;  // made current, of the five rows
        std::vector<std::size_t> deleted;
        bool currentGoes;
        std::vector<StoredReading> then;
    } cases[] = {
        {2, {}, false, {{1, 2, true}, {2, 3, false}, {3, 4, false}}},
        {3, {}, false, {{1, 2, false}, {2, 3, true}, {3, 4, false}}},
        {3, {2}, false, {{2, 2, true}, {3, 3, false}}},
        {3, {4}, false, {{1, 2, false}, {2, 3, true}}},
        {3, {0, 3}, true, {{1, 1, false}, {3, 2, false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.row) + " " + ::testing::PrintToString(c.deleted));
        PendingReadingQueue queue = ThreeAfterTwoStored();
        EXPECT_FALSE(queue.Lists(1, 5));
        EXPECT_TRUE(queue.Lists(c.row, 5));
        queue.MadeCurrent(c.row, 5);
        EXPECT_TRUE(queue.CurrentPending());
        EXPECT_EQ(c.currentGoes, queue.DeleteRows(c.deleted, 5));
        EXPECT_EQ(c.then, StoreAll(queue, 5 - c.deleted.size()));
    }
}

}  // namespace
