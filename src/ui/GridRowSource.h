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
  // ends the row). False when no row is left, or when reading failed; then nothing is added.
  virtual bool readRow(GridRowBatch& batch) = 0;
  // Why the rows stopped before their end (the engine's message of a read that failed part-way,
  // say while another program holds the store locked); "" when every row was read. The grid
  // then says the list is not complete instead of showing a short or empty list as if whole.
  virtual QString failure() const { return {}; }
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
  QString failure() const override;

 private:
  std::unique_ptr<RecordSet> records_;
  RowWriter writer_;
  int columns_ = -1;
};
