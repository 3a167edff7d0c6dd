// Target selection: the single pick and the volley pick under every priority
#include "game_fixture.h"

#include <cstring>
#include <string>

namespace {

// Loads the enemy table with hand-picked rings, lanes and healths, then compares the slots chosen
// by PickTarget and PickVolleyTargets with answers written out by hand. AddFoes fills the table in
// list order, so a foe's place in its list is the slot number the expectations use. The volley
// pick leaves its result in game.volleyTargets, which each test sizes first; the filler 777 is no
// slot used here, so an entry left unwritten shows.
struct Foe {
    int8_t ring, lane;
    int16_t health, maxHealth;
};

struct PickCase {
    std::string name;
    int priority;
    std::vector<Foe> foes;
    int16_t single;              // PickTarget
    // May be longer than foes: once no foe qualifies any more, the remaining entries are expected
    // to be 0.
    std::vector<int32_t> volley; // PickVolleyTargets with count = volley.size()
};

class TargetingTest : public GameTest {
  protected:
    static void AddFoes(const std::vector<Foe> &foes)
    {
        // All foes share one position, so a closest-to-tower result can come only from ring and
        // lane.
        for (const Foe &f : foes)
            AddEnemy(Vector3{12, 1, 12}, f.health, f.maxHealth, f.ring, f.lane);
    }
};

Foe Ring(int8_t ring, int8_t lane) { return Foe{ring, lane, 10, 10}; }
Foe Health(int16_t health, int16_t maxHealth = 150) { return Foe{0, 0, health, maxHealth}; }

// Lane 1 is the inner lane. In "ring first, lane second", slot 1 on ring 3 leads, slot 2 (ring 2,
// lane 1) comes before slot 3 (ring 2, lane 0), and slot 0 on ring 1 is last.
TEST_F(TargetingTest, PicksByPriorityWithTiesToTheLowestSlot)
{
    const std::vector<PickCase> cases = {
        {"all on ring 0 lane 0: slots in order",
         ClosestToTower,
         {Ring(0, 0), Ring(0, 0), Ring(0, 0), Ring(0, 0)},
         0,
         {0, 1, 2, 3}},
        {"a higher ring beats the inner lane", ClosestToTower, {Ring(0, 1), Ring(1, 0)}, 1, {1, 0}},
        {"on one ring the inner lane is closer",
         ClosestToTower,
         {Ring(2, 0), Ring(2, 1), Ring(1, 1)},
         1,
         {1, 0, 2}},
        {"ring first, lane second",
         ClosestToTower,
         {Ring(1, 1), Ring(3, 0), Ring(2, 1), Ring(2, 0)},
         1,
         {1, 2, 3, 0}},
        {"three enemies, five projectiles: slot 0 fills the rest",
         ClosestToTower,
         {Ring(1, 0), Ring(0, 0), Ring(2, 0)},
         2,
         {2, 0, 1, 0, 0}},
        {"equal highest health: the lower slot first",
         HighestHealth,
         {Health(10), Health(20), Health(49), Health(50), Health(1), Health(30), Health(5), Health(50)},
         3,
         {3, 7}},
        {"highest health never picks health 0 or below",
         HighestHealth,
         {Health(-1), Health(5), Health(0), Health(3)},
         1,
         {1, 3, 0, 0}},
        {"highest health with every enemy dead: slot 0 throughout",
         HighestHealth,
         {Health(-5), Health(0), Health(-1)},
         0,
         {0, 0, 0}},
        {"lowest health picks an enemy killed this frame first",
         LowestHealth,
         {Health(5), Health(1), Health(-2), Health(10)},
         2,
         {2, 1, 0, 3}},
        {"lowest health: health 32767 does not qualify",
         LowestHealth,
         {Health(100), Health(32767)},
         0,
         {0, 0}},
        {"lowest health ties go to the lower slot",
         LowestHealth,
         {Health(4), Health(2), Health(2)},
         1,
         {1, 2, 0}},
        {"strongest ranks by spawn health, not current health",
         Strongest,
         {Health(10, 10), Health(50, 50), Health(3, 150), Health(50, 50), Health(150, 150)},
         2,
         {2, 4, 1, 3, 0}},
        {"strongest with zero spawn health: nothing qualifies",
         Strongest,
         {Health(5, 0), Health(5, 0)},
         0,
         {0, 0}},
    };
    for (const PickCase &c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the next case's foes would land behind the previous ones and the expected
        // slots would be off.
        game.enemies.count = 0;
        AddFoes(c.foes);
        EXPECT_EQ(PickTarget(c.priority), c.single);

        game.volleyTargets.assign(c.volley.size(), 777);
        PickVolleyTargets(c.priority, static_cast<int>(c.volley.size()));
        EXPECT_EQ(game.volleyTargets, c.volley);
    }
}

TEST_F(TargetingTest, EmptyTableGivesSlotZeroEverywhere)
{
    for (int priority : {ClosestToTower, HighestHealth, LowestHealth, Strongest}) {
        SCOPED_TRACE(priority);
        // Slot 0 is also the answer when nothing qualifies, so a result of 0 does not prove that
        // an enemy is there.
        EXPECT_EQ(PickTarget(priority), 0);
        game.volleyTargets.assign(3, 777);
        PickVolleyTargets(priority, 3);
        EXPECT_EQ(game.volleyTargets, (std::vector<int32_t>{0, 0, 0}));
    }
}

TEST_F(TargetingTest, VolleyCountOfZeroOrLessWritesNothing)
{
    // Foes that qualify and a buffer with room leave the count as the only reason not to write.
    AddFoes({Ring(1, 0), Ring(2, 0)});
    for (int count : {0, -1, -32768}) {
        SCOPED_TRACE(count);
        game.volleyTargets.assign(2, 777);
        PickVolleyTargets(ClosestToTower, count);
        EXPECT_EQ(game.volleyTargets, (std::vector<int32_t>{777, 777}));
    }
}

TEST_F(TargetingTest, VolleyNeverWritesPastTheBuffer)
{
    AddFoes({Ring(0, 0), Ring(2, 0), Ring(1, 0)});
    game.volleyTargets.assign(2, 777);
    game.volleyTargets.shrink_to_fit(); // so a write past the end reaches unowned memory
    PickVolleyTargets(ClosestToTower, 5);
    // The full order would be 1, 2, 0 and then 0 as filler; a buffer of two keeps the first two
    // picks.
    EXPECT_EQ(game.volleyTargets, (std::vector<int32_t>{1, 2}));
}

TEST_F(TargetingTest, SelectionChangesNoEnemy)
{
    AddFoes({Health(-3, 10), Ring(2, 1), Health(40, 50), Ring(1, 0)});
    const EnemyTable before = game.enemies;
    // Six picks from four foes make the filling of leftover entries run as well.
    game.volleyTargets.assign(6, 0);
    for (int priority : {ClosestToTower, HighestHealth, LowestHealth, Strongest}) {
        PickTarget(priority);
        PickVolleyTargets(priority, 6);
    }
    // Comparing bytes covers the whole table, including its count and the slots beyond it.
    EXPECT_EQ(std::memcmp(&before, &game.enemies, sizeof before), 0);
    EXPECT_EQ(game.projectiles.count, 0);
}

} // namespace
