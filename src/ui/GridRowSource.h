#pragma once

#include <functional>
#include <memory>

#include "GridTextStore.h"

class RecordSet;

// Where a progressive grid fill takes its rows from, one row at a time.
class GridRowSource {
 public:
  virtual ~GridRowSource() = default;
  // Adds the cells of the next row to the batch (addCell, from grid column 0 on; the caller
  // ends the row). False when no row is left; then nothing is added.
  virtual bool readRow(GridRowBatch& batch) = 0;
};

// The rows of a prepared RecordSet, read to its end. By default grid column 0 is left empty
// (it shows the row number) and result column j goes to grid column j; a writer replaces that
// and adds the cells itself from the current row.
class RecordSetRowSource final : public GridRowSource {
 public:
  using RowWriter = std::function<void(const RecordSet& records, GridRowBatch& batch)>;

  explicit RecordSetRowSource(std::unique_ptr<RecordSet> records, RowWriter writer = {});
  ~RecordSetRowSource() override;

  bool readRow(GridRowBatch& batch) override;

 private:
  std::unique_ptr<RecordSet> records_;
  RowWriter writer_;
  int columns_ = -1;
};
