#pragma once

#include "CellType.h"

#include <QString>

#include <string>
#include <vector>

class CCellFormat;

// One sheet of a book held in memory: cells by row and column, both counted
// from 0, with their values and formats, and the merged ranges. Writing a cell
// again replaces it. The used range runs from firstRow/firstCol (inclusive)
// to lastRow/lastCol (exclusive) over every cell the sheet holds, blank cells
// with only a format included; an empty sheet reports 0 for all four.
class CWorksheet {
public:
    static constexpr int kMaxRows = 1048576;
    static constexpr int kMaxCols = 16384;
    static constexpr int kMaxTextLength = 32767;

    struct Cell {
        int col = 0;
        CellType type = CellType::Empty;
        const CCellFormat* format = nullptr;
        double number = 0;  // Number, and Boolean as 0 or 1
        std::string text;   // UTF-8: the String value or the Error literal ("#N/A")
    };
    using Row = std::vector<Cell>;  // in column order
    struct MergedRange {
        int rowFirst, rowLast, colFirst, colLast;
    };

    explicit CWorksheet(QString name);

    const QString& name() const { return m_name; }

    // False for a place outside the sheet, a text longer than a cell holds or
    // a number that is not finite.
    bool writeStr(int row, int col, const QString& value, const CCellFormat* format = nullptr);
    bool writeNum(int row, int col, double value, const CCellFormat* format = nullptr);
    // Last row and column inclusive; false for a single cell or a range that
    // overlaps an earlier merge.
    bool setMerge(int rowFirst, int rowLast, int colFirst, int colLast);

    CellType cellType(int row, int col) const;
    // True for a number cell whose format is a date or time format.
    bool isDate(int row, int col) const;
    // The value of a number or boolean cell, 0 for any other.
    double readNum(int row, int col) const;
    // The text of a string cell, empty for any other.
    QString readStr(int row, int col) const;
    // Serial day number to calendar date; false for a value outside
    // 0 to 9999-12-31, leaving the outputs untouched.
    bool dateUnpack(double value, int& year, int& month, int& day) const;

    int firstRow() const { return m_rows.empty() ? 0 : m_firstRow; }
    int lastRow() const { return m_rows.empty() ? 0 : m_lastRow; }
    int firstCol() const { return m_rows.empty() ? 0 : m_firstCol; }
    int lastCol() const { return m_rows.empty() ? 0 : m_lastCol; }

    // For the readers and writers of the book: every row up to the last used
    // one (rows without cells are empty) and the merged ranges in their order.
    bool putCell(int row, Cell cell);
    const std::vector<Row>& rows() const { return m_rows; }
    const std::vector<MergedRange>& merges() const { return m_merges; }

private:
    const Cell* findCell(int row, int col) const;
    void widenUsedRange(int row, int col);

    QString m_name;
    std::vector<Row> m_rows;
    std::vector<MergedRange> m_merges;
    int m_firstRow = 0, m_lastRow = 0, m_firstCol = 0, m_lastCol = 0;
};
