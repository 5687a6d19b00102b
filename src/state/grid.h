/*
 * Keeps the cells in one flat vector, so a position is turned into an index by row and column.
 */
#pragma once
// A two-dimensional table of 32-bit integers (rows x columns), stored row by row.
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <vector>

struct Grid {
  int rows = 0;
  int cols = 0;
  std::vector<int32_t> cells;

  Grid() = default;
  Grid(int r, int c) : rows(r), cols(c), cells(static_cast<size_t>(r) * c, 0) {}
  Grid(int r, int c, std::initializer_list<int32_t> values) : rows(r), cols(c), cells(values) {
    // Pads a short list with zeros and cuts a long one to r * c cells.
    cells.resize(static_cast<size_t>(r) * c, 0);
  }

  // Needs a position for which Has is true; with 5 columns, at(1, 2) is cell 7.
  int32_t& at(int r, int c) { return cells[static_cast<size_t>(r) * cols + c]; }
  int32_t at(int r, int c) const { return cells[static_cast<size_t>(r) * cols + c]; }
  bool Has(int r, int c) const { return r >= 0 && c >= 0 && r < rows && c < cols; }
  friend bool operator==(const Grid&, const Grid&) = default;
};
