/**********************************************************************************************
 *  projectiles.cpp - launching projectiles, their homing flight, hits and splash damage
 **********************************************************************************************/
#include "raylib.h"
#include "raymath.h"
#include "towers/towers.h"

#include <algorithm>
#include <cstdint>
#include <limits>

// Within this horizontal distance of its target a projectile's aim comes down onto it
constexpr float LIFT_FADE_DISTANCE = 8.5f;
// A projectile whose position at the start of its step is this close to its target hits
constexpr float HIT_DISTANCE = 0.25f;

void SpawnProjectile(int16_t target, ProjectileKind kind, Vector3 origin)
{
    ProjectileTable &shots = game.projectiles;
    if (shots.count >= MAX_PROJECTILES) return; // a full table ignores the new shot
    int n = shots.count;
    if (kind == SingleTargetShot) {
        shots.splashRadius[n] = 0.0f;
        shots.speed[n] = SINGLE_SHOT_SPEED;
        shots.damage[n] = game.singleDamage;
    } else if (kind == SplashShot) {
        shots.splashRadius[n] = game.splashArea;
        shots.speed[n] = game.projectileSpeed;
        shots.damage[n] = game.splashDamage;
    } else {
        return;
    }
    shots.kind[n] = kind;
    shots.target[n] = target;
    shots.position[n] = origin;
    shots.heading[n] = Vector3{1.0f, 1.0f, 1.0f};
    shots.count = n + 1;
}

// Health after a hit: an overkill stops at the lowest value instead of wrapping round to a
// large positive health that would bring a dead enemy back. The health is first held to the
// range the damage can be taken from, so the subtraction itself cannot wrap.
static int16_t HealthFloor(int16_t damage)
{
    return damage >= 0 ? static_cast<int16_t>(std::numeric_limits<int16_t>::min() + damage)
                       : std::numeric_limits<int16_t>::min();
}

static int16_t HealthCeiling(int16_t damage)
{
    return damage >= 0 ? std::numeric_limits<int16_t>::max()
                       : static_cast<int16_t>(std::numeric_limits<int16_t>::max() + damage);
}

int16_t LoweredHealth(int16_t health, int16_t damage)
{
    return static_cast<int16_t>(std::clamp(health, HealthFloor(damage), HealthCeiling(damage)) - damage);
}

// Damage from a projectile that reached its target at point p
static void ApplyHit(int shot, Vector3 p)
{
    const ProjectileTable &shots = game.projectiles;
    EnemyTable &enemies = game.enemies;
    int16_t damage = shots.damage[shot];
    float radius = shots.splashRadius[shot];
    if (radius == 0.0f) {
        int t = shots.target[shot];
        enemies.health[t] = LoweredHealth(enemies.health[t], damage);
        PushCue(Cue::SingleTargetHit);
        return;
    }
    // A splash hurts every live enemy near the impact, its target only as one of them
    const int16_t floor = HealthFloor(damage);
    const int16_t ceiling = HealthCeiling(damage);
    for (int j = 0; j < enemies.count; j++) {
        if (Vector3Distance(p, enemies.position[j]) < radius) {
            enemies.health[j] = static_cast<int16_t>(std::clamp(enemies.health[j], floor, ceiling) - damage);
        }
    }
    PushCue(Cue::Splash);
}

void UpdateProjectiles(float dt)
{
    ProjectileTable &shots = game.projectiles;
    const float fullLift = game.towerPosition.y + game.towerSize.y * 0.5f;

    // A removal moves the last projectile into slot i; that one waits for the next frame
    for (int i = 0; i < shots.count; i++) {
        // The target slot may be past the live enemies: the stored position is still there
        Vector3 e = game.enemies.position[shots.target[i]];
        Vector3 p = shots.position[i];

        // Fly high while far off, then let the aim come down linearly onto the target
        float dh = Vector3Distance(p, Vector3{e.x, p.y, e.z});
        float lift = fullLift;
        if (dh <= LIFT_FADE_DISTANCE)
            lift = (1.0f - (LIFT_FADE_DISTANCE - dh) / LIFT_FADE_DISTANCE) * fullLift;
        Vector3 aim = {e.x, e.y + lift, e.z};
        Vector3 d = Vector3Normalize(Vector3Subtract(aim, p));

        // The full step, even if it overshoots: the projectile turns back next frame
        Vector3 next = Vector3Add(p, Vector3Scale(d, shots.speed[i] * dt));
        shots.heading[i] = Vector3Normalize(Vector3Subtract(next, p));
        shots.position[i] = next;

        // The hit is judged where the projectile was before this step
        if (Vector3Distance(p, e) < HIT_DISTANCE) {
            ApplyHit(i, p);
            RemoveProjectile(i);
        }
    }
}
