/**********************************************************************************************
 *  state_hash.cpp - FNV-1a over the game record
 **********************************************************************************************/
#include "core/state_hash.h"

#include "core/game_state.h"

#include <cstddef>

namespace {

// FNV-1a over the bytes of each value fed to it
struct Hash {
    uint64_t value = 14695981039346656037ull;
    // Folds each byte in by XOR before the multiply, so the result depends on byte order, and
    // successive calls act as one continuous stream.
    void Bytes(const void *data, size_t size)
    {
        const auto *p = static_cast<const unsigned char *>(data);
        for (size_t i = 0; i < size; i++)
            value = (value ^ p[i]) * 1099511628211ull;
    }
    // Hashes the object's raw bytes: the type's width counts, and 0.0f and -0.0f give different
    // results though they compare equal.
    template <typename T> void Add(const T &v) { Bytes(&v, sizeof(v)); }
    // Overload resolution prefers this non-template to the template for a Vector3, so vectors go
    // in one component at a time.
    void Add(Vector3 v)
    {
        Add(v.x);
        Add(v.y);
        Add(v.z);
    }
};

} // namespace

uint64_t GameStateHash()
{
    Hash h;
    // The order of these calls is part of the result; moving, adding or dropping one changes the
    // hash of the same game.
    h.Add(game.money), h.Add(game.score), h.Add(game.upgradeCost);
    h.Add(game.towerHealth), h.Add(game.towerMaxHealth);
    h.Add(game.level), h.Add(game.enemiesPerLevel), h.Add(game.spawnedThisLevel);
    h.Add(game.spawnTimer), h.Add(game.spawnInterval);
    h.Add(game.singleDamage), h.Add(game.singleAttackInterval), h.Add(game.singleIntervalStep);
    h.Add(game.projectilesPerVolley), h.Add(game.singleFireTimer), h.Add(game.singlePriority);
    h.Add(static_cast<uint64_t>(game.volleyTargets.size())); // the same width on every target
    for (int32_t t : game.volleyTargets)
        h.Add(t);
    h.Add(game.splashUnlocked), h.Add(game.splashDamage), h.Add(game.splashAttackInterval);
    h.Add(game.splashIntervalStep), h.Add(game.splashArea), h.Add(game.splashFireTimer);
    h.Add(game.splashPriority), h.Add(game.projectileSpeed);

    // Kinds as int: the enums' storage is the same everywhere, but stated once here
    const EnemyTable &e = game.enemies;
    h.Add(e.count);
    // Only live rows count. With three enemies, RemoveEnemy(0) copies row 2 over row 0 and leaves
    // the old row 2 behind, which must not affect the hash.
    for (int i = 0; i < e.count; i++) {
        h.Add(e.position[i]), h.Add(e.heading[i]), h.Add(e.speed[i]);
        h.Add(e.corner[i]), h.Add(e.ring[i]), h.Add(e.lane[i]), h.Add(e.crowdState[i]);
        h.Add(e.health[i]), h.Add(e.maxHealth[i]), h.Add(static_cast<int>(e.kind[i]));
    }
    const ProjectileTable &p = game.projectiles;
    h.Add(p.count);
    // CheckTowerReached empties this table by zeroing count alone, so leftover rows drop out here
    // too.
    for (int i = 0; i < p.count; i++) {
        h.Add(p.position[i]), h.Add(p.heading[i]), h.Add(p.target[i]), h.Add(p.damage[i]);
        h.Add(p.splashRadius[i]), h.Add(p.speed[i]), h.Add(static_cast<int>(p.kind[i]));
    }
    return h.value;
}
