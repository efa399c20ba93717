/*
 * Stores a sheet as a vector of rows, each a vector of cells sorted by column, which lets lookups
 * use binary search. Writes pass through putCell(), which checks the place, widens the used range
 * and keeps the order; reads pass through findCell(), which gives null for a place without a cell.
 * Merged ranges are kept apart: they neither create cells nor widen the used range. Cells only
 * point to their format, which must outlive them.
 */
#include "CWorksheet.h"

#include "CCellFormat.h"
#include "ExcelDate.h"

#include <algorithm>
#include <cmath>

namespace {

bool IsInside(int row, int col) {
    return row >= 0 && row < CWorksheet::kMaxRows && col >= 0 && col < CWorksheet::kMaxCols;
}

bool Overlap(const CWorksheet::MergedRange& a, const CWorksheet::MergedRange& b) {
    // Both ends are inclusive, so ranges meet when each starts no later than the other ends, in
    // rows and in columns. Rows 0-2 and 2-4 share row 2; rows 0-1 and 2-4 do not meet.
    return a.rowFirst <= b.rowLast && b.rowFirst <= a.rowLast && a.colFirst <= b.colLast && b.colFirst <= a.colLast;
}

}  // namespace

CWorksheet::CWorksheet(QString name) : m_name(std::move(name)) {}

bool CWorksheet::writeStr(int row, int col, const QString& value, const CCellFormat* format) {
    // The limit counts UTF-16 units, not the UTF-8 bytes stored: 32767 Chinese characters fit
    // although they take 98301 bytes.
    if (value.size() > kMaxTextLength) return false;
    return putCell(row, {col, CellType::String, format, 0, value.toStdString()});
}

bool CWorksheet::writeNum(int row, int col, double value, const CCellFormat* format) {
    if (!std::isfinite(value)) return false;  // no spreadsheet file can hold it
    return putCell(row, {col, CellType::Number, format, value, {}});
}

bool CWorksheet::setMerge(int rowFirst, int rowLast, int colFirst, int colLast) {
    const MergedRange merge{rowFirst, rowLast, colFirst, colLast};
    // With both corners inside and in order, the whole range is inside.
    if (!IsInside(rowFirst, colFirst) || !IsInside(rowLast, colLast) || rowFirst > rowLast || colFirst > colLast)
        return false;
    if (rowFirst == rowLast && colFirst == colLast) return false;  // a single cell is no merge
    // Spreadsheet programs report overlapping merges as a damaged file.
    if (std::any_of(m_merges.begin(), m_merges.end(), [&](const MergedRange& other) { return Overlap(merge, other); }))
        return false;
    m_merges.push_back(merge);
    return true;
}

CellType CWorksheet::cellType(int row, int col) const {
    const Cell* cell = findCell(row, col);
    return cell ? cell->type : CellType::Empty;
}

bool CWorksheet::isDate(int row, int col) const {
    const Cell* cell = findCell(row, col);
    // The format is asked at each call, so changing a shared format changes the answer for cells
    // already written.
    return cell && cell->type == CellType::Number && cell->format && cell->format->isDate();
}

double CWorksheet::readNum(int row, int col) const {
    const Cell* cell = findCell(row, col);
    if (!cell || (cell->type != CellType::Number && cell->type != CellType::Boolean)) return 0;
    return cell->number;
}

QString CWorksheet::readStr(int row, int col) const {
    const Cell* cell = findCell(row, col);
    if (!cell || cell->type != CellType::String) return {};
    return QString::fromStdString(cell->text);
}

bool CWorksheet::dateUnpack(double value, int& year, int& month, int& day) const {
    return ExcelDate::Unpack(value, year, month, day);
}

bool CWorksheet::putCell(int row, Cell cell) {
    if (!IsInside(row, cell.col)) return false;
    // Must run before the rows are resized, because it recognises the first cell by m_rows still
    // being empty.
    widenUsedRange(row, cell.col);
    // Writing to row 5 of an empty sheet creates rows 0 to 5, the first five without cells.
    // Resizing may move rows, so a pointer from findCell() does not survive a write.
    if (static_cast<size_t>(row) >= m_rows.size()) m_rows.resize(static_cast<size_t>(row) + 1);
    Row& cells = m_rows[static_cast<size_t>(row)];
    if (cells.empty() || cells.back().col < cell.col) {  // the usual order: left to right
        cells.push_back(std::move(cell));
        return true;
    }
    // The last cell's column is not below the new one here, so the search always finds a cell and
    // place can be dereferenced. With columns 1, 4 and 7, writing 4 replaces that cell and writing
    // 5 inserts before 7.
    auto place = std::lower_bound(cells.begin(), cells.end(), cell.col,
                                  [](const Cell& existing, int col) { return existing.col < col; });
    if (place->col == cell.col)
        *place = std::move(cell);
    else
        cells.insert(place, std::move(cell));
    return true;
}

const CWorksheet::Cell* CWorksheet::findCell(int row, int col) const {
    // The sign is tested first, since a negative row would turn into a huge index in the cast.
    if (row < 0 || static_cast<size_t>(row) >= m_rows.size()) return nullptr;
    const Row& cells = m_rows[static_cast<size_t>(row)];
    auto place = std::lower_bound(cells.begin(), cells.end(), col,
                                  [](const Cell& existing, int c) { return existing.col < c; });
    // lower_bound gives the first cell at or after the column, so a gap yields a later cell or the
    // end; both mean that there is none.
    return place != cells.end() && place->col == col ? &*place : nullptr;
}

void CWorksheet::widenUsedRange(int row, int col) {
    if (m_rows.empty()) {
        // The first cell sets all four bounds, as the initial zeros would otherwise pull the range
        // to row and column 0. A cell at (3, 2) gives rows 3 to 4 and columns 2 to 3; adding (1,
        // 5) gives rows 1 to 4 and columns 2 to 6, ends exclusive.
        m_firstRow = row, m_lastRow = row + 1, m_firstCol = col, m_lastCol = col + 1;
        return;
    }
    m_firstRow = std::min(m_firstRow, row);
    m_lastRow = std::max(m_lastRow, row + 1);
    m_firstCol = std::min(m_firstCol, col);
    m_lastCol = std::max(m_lastCol, col + 1);
}
