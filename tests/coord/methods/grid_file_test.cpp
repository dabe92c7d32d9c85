// The shared steps of the grid readers: a cell over a grid's margin keeps the values of the column
// and row inside, moved to the side the reader names, and the side they leave reads 0.
#include <gtest/gtest.h>

#include "coord/methods/qo_grid_file.h"

namespace grid_file_test {

namespace {

TEST(GridFile, MarginCellMovesTheInsideColumnAndRow) {
  struct Case {
    int to_column, to_row;
    double expected[2][2];
  };
  // Corners z[row][column] = {{1, 2}, {3, 4}}.
  const Case cases[] = {
      {-1, -1, {{1, 2}, {3, 4}}}, {0, -1, {{2, 0}, {4, 0}}}, {1, -1, {{0, 1}, {0, 3}}},
      {-1, 0, {{3, 4}, {0, 0}}},  {-1, 1, {{0, 0}, {1, 2}}}, {0, 1, {{0, 0}, {2, 0}}},
      {1, 0, {{0, 3}, {0, 0}}},   {2, 7, {{1, 2}, {3, 4}}},
  };
  for (const Case &c : cases) {
    double z[2][2] = {{1, 2}, {3, 4}};
    qo_grid_file::margin_cell(z, c.to_column, c.to_row);
    for (int r = 0; r < 2; ++r) {
      for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(z[r][k], c.expected[r][k])
            << "to column " << c.to_column << " to row " << c.to_row << " at " << r << "," << k;
      }
    }
  }
}

TEST(GridFile, MarginTargetBySide) {
  EXPECT_EQ(qo_grid_file::margin_target(-1, 0), 0);
  EXPECT_EQ(qo_grid_file::margin_target(1, 0), 1);
  EXPECT_EQ(qo_grid_file::margin_target(-1, 1), 1);
  EXPECT_EQ(qo_grid_file::margin_target(1, 1), 0);
  EXPECT_EQ(qo_grid_file::margin_target(0, 1), -1);
  EXPECT_EQ(qo_grid_file::margin_target(2, 0), -1);
}

}  // namespace

}  // namespace grid_file_test
