/*
 * Turns a RecordSet into grid rows: each readRow steps the set once, then lets the writer fill the
 * batch or copies every result column as text.
 */
#include "GridRowSource.h"

#include "core/Database.h"

RecordSetRowSource::RecordSetRowSource(std::unique_ptr<RecordSet> records, RowWriter writer)
    : records_(std::move(records)), writer_(std::move(writer)) {}

RecordSetRowSource::~RecordSetRowSource() {
  if (records_) records_->close();
}

QString RecordSetRowSource::failure() const {
  return records_ && records_->failed() ? records_->error() : QString();
}

bool RecordSetRowSource::readRow(GridRowBatch& batch) {
  if (!records_ || !records_->step()) return false;
  if (writer_) {
    writer_(*records_, batch);
    return true;
  }
  // The column count is read on the first row only and reused for every later row.
  if (columns_ < 0) columns_ = records_->columnCount();
  batch.addCell({});
  for (int j = 1; j <= columns_; ++j) batch.addCell(records_->text(j));
  return true;
}
