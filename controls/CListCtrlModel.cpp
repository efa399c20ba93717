/*
 * Stores the list's rows and captions and tells attached views about changes through the Qt model
 * signals. Structural changes are wrapped in begin/end pairs, while edits to single cells go
 * through CellChanged, which honours the quiet flag. A row's texts may be shorter than the column
 * count; the missing ones read as empty. Colours and pictures are sparse lists of column and value
 * pairs, searched linearly.
 */
#include "CListCtrlModel.h"

#include <algorithm>

namespace {

// Replaces the column's entry if there is one, so a column never gets two entries and Find can
// stop at the first match.
template <typename Value>
void Assign(std::vector<std::pair<int, Value>>& entries, int column, const Value& value) {
    for (auto& entry : entries) {
        if (entry.first == column) {
            entry.second = value;
            return;
        }
    }
    entries.emplace_back(column, value);
}

template <typename Value>
std::optional<Value> Find(const std::vector<std::pair<int, Value>>& entries, int column) {
    for (const auto& entry : entries) {
        if (entry.first == column) return entry.second;
    }
    return std::nullopt;
}

}  // namespace

int CListCtrlModel::rowCount(const QModelIndex& parent) const {
    // A table has no tree below its cells, so a valid parent has no rows.
    return parent.isValid() ? 0 : RowCount();
}

int CListCtrlModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount();
}

QVariant CListCtrlModel::data(const QModelIndex& index, int role) const {
    if (role != Qt::DisplayRole || !IsCell(index.row(), index.column())) return {};
    return Text(index.row(), index.column());
}

QVariant CListCtrlModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole) return {};
    return ColumnCaption(section);
}

Qt::ItemFlags CListCtrlModel::flags(const QModelIndex& index) const {
    return index.isValid() ? Qt::ItemIsEnabled | Qt::ItemIsSelectable : Qt::NoItemFlags;
}

int CListCtrlModel::InsertColumn(int column, const QString& caption) {
    // An out-of-range position is pulled to the nearest end, and the position really used is
    // returned: with 3 columns, 10 becomes 3.
    column = std::clamp(column, 0, ColumnCount());
    beginInsertColumns({}, column, column);
    m_columnCaptions.insert(column, caption);
    for (Row& row : m_rows) {
        // Only rows whose texts reach this column need shifting; a shorter row already reads as
        // empty here.
        if (column < row.texts.size()) row.texts.insert(column, QString());
    }
    endInsertColumns();
    return column;
}

void CListCtrlModel::RemoveColumn(int column) {
    if (column < 0 || column >= ColumnCount()) return;
    beginRemoveColumns({}, column, column);
    m_columnCaptions.removeAt(column);
    for (Row& row : m_rows) {
        if (column < row.texts.size()) row.texts.removeAt(column);
    }
    endRemoveColumns();
}

int CListCtrlModel::InsertRow(int row, const QString& text) {
    // Clamped like a column position: with 5 rows, -1 inserts at 0 and 99 appends at 5. Callers
    // must use the returned row.
    row = std::clamp(row, 0, RowCount());
    beginInsertRows({}, row, row);
    Row& inserted = *m_rows.emplace(m_rows.begin() + row);
    inserted.texts.append(text);
    endInsertRows();
    return row;
}

void CListCtrlModel::RemoveRow(int row) {
    if (!IsRow(row)) return;
    beginRemoveRows({}, row, row);
    m_rows.erase(m_rows.begin() + row);
    endRemoveRows();
}

void CListCtrlModel::RemoveAllRows() {
    // Not a model reset: that would also reset the header's widths and order.
    if (m_rows.empty()) return;
    // The range is inclusive, so without the early return an empty list would announce rows 0 to
    // -1.
    beginRemoveRows({}, 0, RowCount() - 1);
    m_rows.clear();
    endRemoveRows();
}

bool CListCtrlModel::SetText(int row, int column, const QString& text) {
    if (!IsCell(row, column)) return false;
    QList<QString>& texts = m_rows[row].texts;
    // Grows the row just far enough: a row with one text that gets column 3 set now holds four,
    // with columns 1 and 2 empty.
    if (texts.size() <= column) texts.resize(column + 1);
    texts[column] = text;
    CellChanged(row, column);
    return true;
}

QString CListCtrlModel::Text(int row, int column) const {
    return IsRow(row) ? m_rows[row].texts.value(column) : QString();
}

bool CListCtrlModel::SetItemData(int row, quintptr data) {
    if (!IsRow(row)) return false;
    m_rows[row].data = data;
    return true;
}

bool CListCtrlModel::SetCheck(int row, int check) {
    if (!IsRow(row)) return false;
    m_rows[row].check = check;
    CellChanged(row, 0);
    return true;
}

bool CListCtrlModel::SetStateBits(int row, unsigned state) {
    if (!IsRow(row)) return false;
    // Sends no dataChanged, unlike the check and colour setters, so a view does not repaint
    // because of this call.
    m_rows[row].state = state;
    return true;
}

void CListCtrlModel::SetCellTextColor(int row, int column, COLORREF colour) {
    if (!IsRow(row)) return;
    Assign(m_rows[row].cellColours, column, colour);
    CellChanged(row, column);
}

void CListCtrlModel::SetRowTextColor(int row, COLORREF colour) {
    if (!IsRow(row)) return;
    m_rows[row].rowColour = colour;
    // Without columns there is no last cell to build an index for, so the colour is stored and
    // nothing is announced.
    if (ColumnCount() > 0 && !m_bQuiet) emit dataChanged(index(row, 0), index(row, ColumnCount() - 1));
}

std::optional<COLORREF> CListCtrlModel::TextColor(int row, int column) const {
    if (!IsRow(row)) return std::nullopt;
    const Row& entry = m_rows[row];
    // The cell's colour wins over the row's, whichever was set last.
    if (const auto cell = Find(entry.cellColours, column)) return cell;
    return entry.rowColour;
}

void CListCtrlModel::SetCellImage(int row, int column, CellImage image) {
    if (!IsRow(row)) return;
    Assign(m_rows[row].cellImages, column, image);
    CellChanged(row, column);
}

std::optional<CellImage> CListCtrlModel::Image(int row, int column) const {
    return IsRow(row) ? Find(m_rows[row].cellImages, column) : std::nullopt;
}

void CListCtrlModel::RemoveImagesInColumn(int column) {
    for (Row& row : m_rows) {
        // Drops the entries silently: no dataChanged is sent, even when the model is not quiet.
        std::erase_if(row.cellImages, [column](const auto& entry) { return entry.first == column; });
    }
}

void CListCtrlModel::CellChanged(int row, int column) {
    // Colours and pictures can be stored for a column that does not exist yet; no valid index
    // could be made for it, so nothing is sent.
    if (m_bQuiet || column >= ColumnCount()) return;
    const QModelIndex cell = index(row, column);
    emit dataChanged(cell, cell);
}
