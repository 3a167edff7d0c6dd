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
template <int Priority> int32_t RankOf(const EnemyTable &enemies, int i)
{
    if constexpr (Priority == HighestHealth) return enemies.health[i];
    if constexpr (Priority == LowestHealth) return -static_cast<int32_t>(enemies.health[i]);
    if constexpr (Priority == Strongest) return enemies.maxHealth[i];
    // Progress up the tower: ring first, then lane. Lanes are signed 8-bit, so
    // ring * 256 + lane orders the pairs exactly like comparing ring, then lane.
    return static_cast<int32_t>(enemies.ring[i]) * 256 + enemies.lane[i];
}

// The rank a slot has to beat before it can be chosen
template <int Priority> constexpr int32_t StartRank()
{
    if constexpr (Priority == HighestHealth) return 0;
    if constexpr (Priority == LowestHealth) return -32767; // health below 32767
    if constexpr (Priority == Strongest) return 0;
    return -1 * 256 + -1; // (ring -1, lane -1): every enemy qualifies
}

template <int Priority> int16_t Pick()
{
    const EnemyTable &enemies = game.enemies;
    int16_t result = 0;
    int32_t best = StartRank<Priority>();
    for (int i = 0; i < enemies.count; i++) {
        int32_t rank = RankOf<Priority>(enemies, i);
        if (rank > best) {
            best = rank;
            result = static_cast<int16_t>(i);
        }
    }
    return result;
}

// Repeated selection: entry k is the best enemy not already among entries 0 .. k-1
template <int Priority> void PickVolley(int32_t *entries, int count)
{
    const EnemyTable &enemies = game.enemies;
    for (int k = 0; k < count; k++) {
        int16_t result = 0; // fallback once the qualifying enemies run out
        int32_t best = StartRank<Priority>();
        for (int j = 0; j < enemies.count; j++) {
            int32_t rank = RankOf<Priority>(enemies, j);
            if (rank <= best) continue;
            // A linear search of the entries written so far; a full pass with no early
            // exit lets the compiler compare several entries at once
            const int16_t slot = static_cast<int16_t>(j);
            int taken = 0;
            for (int m = 0; m < k; m++)
                taken |= static_cast<int16_t>(entries[m]) == slot;
            if (taken != 0) continue;
            best = rank;
            result = static_cast<int16_t>(j);
        }
        entries[k] = result;
    }
}

} // namespace

int16_t PickTarget(int priority)
{
    switch (priority) {
    case HighestHealth: return Pick<HighestHealth>();
    case LowestHealth: return Pick<LowestHealth>();
    case Strongest: return Pick<Strongest>();
    default: break;
    }
    return Pick<ClosestToTower>();
}

void PickVolleyTargets(int priority, int count)
{
    std::vector<int32_t> &entries = game.volleyTargets;
    // Never write past the buffer, whatever count is asked for
    if (count > static_cast<int>(entries.size())) count = static_cast<int>(entries.size());

    switch (priority) {
    case HighestHealth: PickVolley<HighestHealth>(entries.data(), count); break;
    case LowestHealth: PickVolley<LowestHealth>(entries.data(), count); break;
    case Strongest: PickVolley<Strongest>(entries.data(), count); break;
    default: PickVolley<ClosestToTower>(entries.data(), count); break;
    }
}
