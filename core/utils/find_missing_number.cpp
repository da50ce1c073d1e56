/*
 * Picks a free number just after an existing one by scanning the list for gaps.
 */
#include "core/utils/find_missing_number.h"

#include <algorithm>
#include <optional>

int findMissingNumber(const QList<int>& numbers) {
    std::optional<int> smallest;
    for (int value : numbers) {
        // Skipped values open no gap: {1} falls through to the maximum and gives 2, while {2, 3,
        // 6} gives 4.
        if (value <= 1) continue;
        const int candidate = value + 1;
        if (numbers.contains(candidate)) continue;
        if (!smallest || candidate < *smallest) smallest = candidate;
    }
    if (smallest) return *smallest;
    if (numbers.isEmpty()) return 1;
    return *std::max_element(numbers.begin(), numbers.end()) + 1;
}
