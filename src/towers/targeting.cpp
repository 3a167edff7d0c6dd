/**********************************************************************************************
 *  targeting.cpp - choosing which enemies the tower's weapons shoot at
 *
 *  Every priority is reduced to one signed rank per enemy where larger is better, so a
 *  single scan with a strict comparison serves all four: ties stay with the lowest slot,
 *  and an enemy that does not beat the priority's start value is never chosen.
 **********************************************************************************************/
#include "towers/towers.h"

namespace {

// Rank of slot i under a priority; larger is better
int32_t RankOf(int priority, int i)
{
    const EnemyTable &enemies = game.enemies;
    switch (priority) {
    case HighestHealth: return enemies.health[i];
    case LowestHealth: return -static_cast<int32_t>(enemies.health[i]);
    case Strongest: return enemies.maxHealth[i];
    default: break;
    }
    // Progress up the tower: ring first, then lane. Lanes are signed 8-bit, so
    // ring * 256 + lane orders the pairs exactly like comparing ring, then lane.
    return static_cast<int32_t>(enemies.ring[i]) * 256 + enemies.lane[i];
}

// The rank a slot has to beat before it can be chosen
int32_t StartRank(int priority)
{
    switch (priority) {
    case HighestHealth: return 0;
    case LowestHealth: return -32767; // health below 32767
    case Strongest: return 0;
    default: break;
    }
    return -1 * 256 + -1; // (ring -1, lane -1): every enemy qualifies
}

} // namespace

int16_t PickTarget(int priority)
{
    int16_t result = 0;
    int32_t best = StartRank(priority);
    for (int i = 0; i < game.enemies.count; i++) {
        int32_t rank = RankOf(priority, i);
        if (rank > best) {
            best = rank;
            result = static_cast<int16_t>(i);
        }
    }
    return result;
}

void PickVolleyTargets(int priority, int count)
{
    std::vector<int32_t> &entries = game.volleyTargets;
    // Never write past the buffer, whatever count is asked for
    if (count > static_cast<int>(entries.size())) count = static_cast<int>(entries.size());

    const int32_t start = StartRank(priority);
    for (int k = 0; k < count; k++) {
        int16_t result = 0; // fallback once the qualifying enemies run out
        int32_t best = start;
        for (int j = 0; j < game.enemies.count; j++) {
            int32_t rank = RankOf(priority, j);
            if (rank <= best) continue;
            bool taken = false; // already chosen for an earlier entry of this volley
            for (int m = 0; m < k; m++) {
                if (static_cast<int16_t>(entries[m]) == j) {
                    taken = true;
                    break;
                }
            }
            if (taken) continue;
            best = rank;
            result = static_cast<int16_t>(j);
        }
        entries[k] = result;
    }
}
