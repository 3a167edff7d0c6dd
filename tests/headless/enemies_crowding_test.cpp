// Crowding: the per-meeting state machine, the ordered pair scan, and the fast pair test
// checked bit for bit against a plain nested loop on crowded tables
#include "../support/reference_crowding.h"
#include "game_fixture.h"

#include <cstring>
#include <random>

namespace {

using CrowdingTest = GameTest;

// One table row: the enemies go into slots 0, 1, 2 and so on in list order, and slot order matters
// because UpdateCrowding lets lower slots act first. Of expectedFirst only position, ring, lane
// and crowdState are compared, so a heading, corner or health written there has no effect on the
// result.
struct CrowdingCase {
    const char *name;
    std::vector<EnemySetup> enemies;
    EnemySetup expectedFirst; // slot 0 after one UpdateCrowding
    bool othersUnchanged;     // every other slot keeps its fields
};

// GameTest supplies the fixture and WithParamInterface supplies GetParam, so each case runs as its
// own test on its own fixture object.
class CrowdingStep : public GameTest, public ::testing::WithParamInterface<CrowdingCase> {};

TEST_P(CrowdingStep, FirstSlotTakesTheExpectedSteps)
{
    const CrowdingCase &c = GetParam();
    for (const EnemySetup &setup : c.enemies)
        AddEnemy(setup);
    // A copy by value, taken after the last AddEnemy and before the step; a reference would follow
    // the update and make the comparison of the other slots pass whatever happened.
    EnemyTable before = game.enemies;

    UpdateCrowding();

    const EnemyTable &e = game.enemies;
    const EnemySetup &x = c.expectedFirst;
    ExpectVector(e.position[0], x.position);
    EXPECT_EQ(e.ring[0], x.ring);
    EXPECT_EQ(e.lane[0], x.lane);
    EXPECT_EQ(e.crowdState[0], x.crowdState);
    if (c.othersUnchanged) {
        // Starts at 1 because slot 0 is the one expected to change. With a lone enemy the loop has
        // no passes.
        for (int i = 1; i < e.count; i++) {
            SCOPED_TRACE(i);
            ExpectVector(e.position[i], before.position[i]);
            EXPECT_EQ(e.crowdState[i], before.crowdState[i]);
            EXPECT_EQ(e.ring[i], before.ring[i]);
            EXPECT_EQ(e.lane[i], before.lane[i]);
        }
    }
}

// The cases walk slot 0 through one step per meeting: state 0 hops 1.05 forward, 1 hops back, 2
// moves 0.6 into the inner lane (z 12 to 11.4), 3 climbs one ring and one unit of height and
// returns to 0. Neighbours are often parked on ring 3 in state 3, which
// TopRingInStateThreeStaysPut shows to be inert, so they trigger slot 0 without moving themselves.
// Case names become test names, so they must be unique and hold only letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(
    Cases, CrowdingStep,
    ::testing::Values(CrowdingCase{"ExactlyHalfApartIsNoMeeting",
                                   {{.position = {0, 1, 0}}, {.position = {0.5f, 1, 0}}},
                                   {.position = {0, 1, 0}},
                                   true},
                      // Slot 0 hops 1.05 along its heading; slot 1 then finds it 0.75 away and stays
                      CrowdingCase{"LowerSlotHopsAwayFirst",
                                   {{.position = {0, 1, 0}}, {.position = {0.3f, 1, 0}}},
                                   {.position = {1.05f, 1, 0}, .crowdState = 1},
                                   true},
                      // Meets slot 1, hops forward next to slot 2, meets it from the new position, hops back
                      CrowdingCase{"TwoMeetingsHopForwardAndBack",
                                   {{.position = {0, 1, 0}},
                                    {.position = {-0.3f, 1, 0}, .ring = 3, .crowdState = 3},
                                    {.position = {0.9f, 1, 0}, .ring = 3, .crowdState = 3}},
                                   {.position = {0, 1, 0}, .crowdState = 2},
                                   true},
                      CrowdingCase{"SideStepIntoTheInnerLane",
                                   {{.position = {0, 1, 12}, .corner = 1, .crowdState = 2},
                                    {.position = {0.2f, 1, 12}, .ring = 3, .crowdState = 3}},
                                   {.position = {0, 1, 11.4f}, .lane = 1, .crowdState = 3},
                                   true},
                      CrowdingCase{"SideStepOnTheInnerLaneOnlyChangesState",
                                   {{.position = {0, 1, 11.4f}, .lane = 1, .corner = 1, .crowdState = 2},
                                    {.position = {0.2f, 1, 11.4f}, .ring = 3, .crowdState = 3}},
                                   {.position = {0, 1, 11.4f}, .lane = 1, .crowdState = 3},
                                   true},
                      CrowdingCase{"ClimbKeepsXAndZ",
                                   {{.position = {5, 2, 10.5f}, .ring = 1, .lane = 1, .crowdState = 3},
                                    {.position = {5.2f, 2, 10.5f}, .ring = 3, .crowdState = 3}},
                                   {.position = {5, 3, 10.5f}, .ring = 2, .lane = 1, .crowdState = 0},
                                   true},
                      CrowdingCase{"TopRingInStateThreeStaysPut",
                                   {{.position = {1, 4, 0}, .ring = 3, .crowdState = 3},
                                    {.position = {1.2f, 4, 0}, .ring = 3, .crowdState = 3}},
                                   {.position = {1, 4, 0}, .ring = 3, .crowdState = 3},
                                   true},
                      CrowdingCase{"LoneEnemyNeverChanges",
                                   {{.position = {3, 1, 12}, .crowdState = 1}},
                                   {.position = {3, 1, 12}, .crowdState = 1},
                                   true}),
    [](const ::testing::TestParamInfo<CrowdingCase> &info) { return std::string(info.param.name); });

TEST_F(CrowdingTest, LaterSlotsMeasureAgainstTheEarlierSlotsNewPosition)
{
    // Slot 0 meets slot 2 and hops onto slot 1's spot: slot 1 now meets it, slot 2 no longer does
    AddEnemy({.position = {0, 1, 0}});
    // 1.1 from slot 0's start, so there is no meeting at first, but only 0.05 from where slot 0
    // lands at 1.05. The heading along -z sends its own hop sideways, which tells it apart from
    // slot 0's hop along x.
    AddEnemy({.position = {1.1f, 1, 0}, .heading = {0, 0, -1}});
    // 0.3 from slot 0's start, which triggers the hop, but 1.35 from where slot 0 lands. A scan
    // that used the positions from the start of the frame would make this slot hop and leave slot
    // 1 still, the reverse of what is expected below.
    AddEnemy({.position = {-0.3f, 1, 0}, .heading = {0, 0, 1}});
    UpdateCrowding();

    EXPECT_EQ(game.enemies.crowdState[0], 1);
    ExpectVector(game.enemies.position[0], Vector3{1.05f, 1, 0});
    EXPECT_EQ(game.enemies.crowdState[1], 1);
    ExpectVector(game.enemies.position[1], Vector3{1.1f, 1, -1.05f});
    EXPECT_EQ(game.enemies.crowdState[2], 0);
    ExpectVector(game.enemies.position[2], Vector3{-0.3f, 1, 0});
}

//----------------------------------------------------------------------------------
// The faster loop against the plain reference loop
//----------------------------------------------------------------------------------

// Enemies packed in small clusters, with pairs placed on and around the 0.5 boundary
void BuildCrowdedTable(unsigned seed, int count)
{
    // A fixed seed repeats the same draws, and braced initialisers evaluate left to right, so the
    // order of the draws inside them is fixed too. Adding, removing or reordering a draw changes
    // every later enemy in the table.
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1.0f, 1.0f);
    std::uniform_int_distribution<int> pick(0, 3);
    game.enemies.count = 0;
    Vector3 centre = {0, 1, 0};
    for (int i = 0; i < count; i++) {
        // Each group of 20 shares a centre, and offsets of at most 0.6 keep its scattered members
        // within 1.2 of each other on x and z, so many pairs fall under the 0.5 meeting distance.
        if (i % 20 == 0)
            centre = {unit(rng) * 12.0f, 1.0f + static_cast<float>(pick(rng)), unit(rng) * 12.0f};
        int ring = pick(rng);
        Vector3 p = {centre.x + unit(rng) * 0.6f, centre.y, centre.z + unit(rng) * 0.6f};
        // First true at i = 3, then 10, 17 and so on, so slot i - 1 exists. Taking y and z from
        // that enemy leaves x as the only difference; its cluster may be the previous one, as at i
        // = 80.
        if (i % 7 == 3) {
            // Right at the boundary from the previous enemy: 0.5 and one step either side
            Vector3 prev = game.enemies.position[i - 1];
            // pick gives 0 to 3, so the remainder selects the exact 0.5 for both 0 and 3, twice as
            // often as either neighbouring value.
            float offsets[] = {0.5f, std::nextafter(0.5f, 0.0f), std::nextafter(0.5f, 1.0f)};
            p = {prev.x + offsets[pick(rng) % 3], prev.y, prev.z};
        }
        // With y at 0 a hop along the heading keeps the enemy at its height, where the rest of its
        // cluster is.
        Vector3 heading = Vector3Normalize({unit(rng), 0, unit(rng)});
        AddEnemy({.position = p,
                  .heading = heading,
                  .ring = ring,
                  .lane = pick(rng) % 2,
                  .corner = pick(rng),
                  .crowdState = pick(rng)});
    }
}

// Compares raw bytes rather than float values, so even 0.0 against -0.0 counts as a difference.
// The count is checked first, which makes n valid for both tables, and slots past it are ignored.
// Ring, lane, state and corner take one byte per slot, hence plain n. Health is not compared.
bool SameBits(const EnemyTable &a, const EnemyTable &b)
{
    size_t n = static_cast<size_t>(a.count);
    return a.count == b.count &&
           std::memcmp(a.position.data(), b.position.data(), n * sizeof(Vector3)) == 0 &&
           std::memcmp(a.heading.data(), b.heading.data(), n * sizeof(Vector3)) == 0 &&
           std::memcmp(a.ring.data(), b.ring.data(), n) == 0 &&
           std::memcmp(a.lane.data(), b.lane.data(), n) == 0 &&
           std::memcmp(a.crowdState.data(), b.crowdState.data(), n) == 0 &&
           std::memcmp(a.corner.data(), b.corner.data(), n) == 0;
}

// At the top of each frame game and reference hold the same state. The fast loop runs on game, its
// table is saved, game is put back from reference and the plain loop runs on the same input. The
// walk then continues from the plain loop's result and refreshes reference, so a mismatch is
// reported in the frame where it first appears.
TEST_F(CrowdingTest, FastPairTestGivesBitIdenticalResultsToThePlainLoop)
{
    for (int count : {1, 2, 15, 16, 17, 333, MAX_ENEMIES}) {
        BuildCrowdedTable(static_cast<unsigned>(count) * 7919u, count);
        GameState reference = game;
        int meetings = 0;
        // Several frames with walking in between, so the states run through their cycles
        for (int frame = 0; frame < 12; frame++) {
            EnemyTable start = game.enemies;
            UpdateCrowding();
            EnemyTable fast = game.enemies;

            game = reference;
            ReferenceCrowding();
            ASSERT_TRUE(SameBits(fast, game.enemies)) << count << " enemies, frame " << frame;
            // Counts enemies whose state differs after the frame, not single meetings: one that
            // runs through all four states in a frame, or stays in state 3 on the top ring, adds
            // nothing.
            for (int i = 0; i < count; i++)
                meetings += (start.crowdState[i] != fast.crowdState[i]) ? 1 : 0;

            // Must come after the comparison, since fast holds the table before walking.
            MoveEnemies(0.0167f);
            reference = game;
        }
        // Two loops would also agree if nothing ever met. Requiring more than one state change per
        // enemy on average over the 12 frames rules that out for the large tables; the small ones
        // may hold too few meetings to demand it.
        if (count >= 333) {
            EXPECT_GT(meetings, count) << "the table should be crowded";
        }
    }
}

} // namespace
