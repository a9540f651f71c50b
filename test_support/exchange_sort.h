#pragma once

#include <cstddef>
#include <utility>
#include <vector>

// The ranking's exchange sort written as the loop itself, quadratic, for the
// tests to compare the tool's order with: for every i, for every j after it,
// items i and j change places when the total at i is less than the total at j.
template <typename Item, typename TotalOf>
void exchangeSort(std::vector<Item>& items, TotalOf totalOf) {
  for (std::size_t i = 0; i < items.size(); ++i) {
    for (std::size_t j = i + 1; j < items.size(); ++j) {
      if (totalOf(items[i]) < totalOf(items[j])) std::swap(items[i], items[j]);
    }
  }
}
