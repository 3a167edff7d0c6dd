// What must hold of the game's tables after every frame, whatever was played: counts within
// capacity, every enemy's route fields in range and its numbers finite, no health above its
// maximum, projectiles finite and aimed inside the enemy table, the spawn count within its
// quota and, while the tower stands, a volley buffer as long as a volley.
#pragma once

#include "core/game_state.h"

#include <cmath>
#include <string>

namespace table_invariants {

inline bool Finite(Vector3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

inline std::string Slot(const char *what, int slot)
{
    return std::string(what) + " (slot " + std::to_string(slot) + ")";
}

} // namespace table_invariants

// The first invariant broken, or an empty text when all hold
inline std::string TableFault()
{
    using table_invariants::Finite;
    using table_invariants::Slot;
    const EnemyTable &e = game.enemies;
    if (e.count < 0 || e.count > MAX_ENEMIES) return "enemy count out of range";
    if (game.projectiles.count < 0 || game.projectiles.count > MAX_PROJECTILES)
        return "projectile count out of range";
    if (game.killQueue.count < 0 || game.killQueue.count > MAX_KILL_QUEUE)
        return "kill queue count out of range";
    if (game.spawnedThisLevel < 0 || game.spawnedThisLevel > game.enemiesPerLevel)
        return "spawn count outside the level's quota";
    for (int i = 0; i < e.count; i++) {
        if (e.corner[i] < 0 || e.corner[i] > 3) return Slot("corner out of range", i);
        if (e.ring[i] < 0 || e.ring[i] > 3) return Slot("ring out of range", i);
        if (e.lane[i] != 0 && e.lane[i] != 1) return Slot("lane out of range", i);
        if (e.crowdState[i] < 0 || e.crowdState[i] > 3) return Slot("crowd state out of range", i);
        if (e.kind[i] < 0 || e.kind[i] >= ENEMY_KIND_COUNT) return Slot("enemy kind out of range", i);
        if (!Finite(e.position[i])) return Slot("enemy position not finite", i);
        if (!Finite(e.heading[i])) return Slot("enemy heading not finite", i);
        if (e.health[i] > e.maxHealth[i]) return Slot("enemy health above its maximum", i);
    }
    const ProjectileTable &p = game.projectiles;
    for (int j = 0; j < p.count; j++) {
        if (!Finite(p.position[j])) return Slot("projectile position not finite", j);
        if (p.target[j] < 0 || p.target[j] >= MAX_ENEMIES)
            return Slot("projectile target outside the enemy table", j);
    }
    if (game.towerHealth > 0 && game.volleyTargets.size() != static_cast<size_t>(game.projectilesPerVolley))
        return "volley buffer does not match the projectile count";
    return "";
}
