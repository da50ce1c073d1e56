#pragma once

#include <QList>

// The number for a new routing rule: the smallest "value + 1" not in the
// list, taken over the values greater than 1; else the largest value + 1;
// 1 for the empty list.
int findMissingNumber(const QList<int>& numbers);
