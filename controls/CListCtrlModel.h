#pragma once

#include "ControlDefs.h"

#include <QAbstractTableModel>
#include <QList>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

// A cell's pictures: the 1-based picture number, and the one for selected rows.
struct CellImage {
    int image = 0;
    int selectedImage = 0;
};

// The rows and columns of the report list. Everything that belongs to a row
// (texts, item data, check, state bits, text colours, cell pictures) lives in
// the row itself, so inserting or deleting a row moves it with the row.
class CListCtrlModel : public QAbstractTableModel {
    Q_OBJECT
public:
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    int RowCount() const { return static_cast<int>(m_rows.size()); }
    int ColumnCount() const { return static_cast<int>(m_columnCaptions.size()); }
    bool IsRow(int row) const { return row >= 0 && row < RowCount(); }
    bool IsCell(int row, int column) const { return IsRow(row) && column >= 0 && column < ColumnCount(); }

    int InsertColumn(int column, const QString& caption);
    void RemoveColumn(int column);
    QString ColumnCaption(int column) const { return m_columnCaptions.value(column); }

    int InsertRow(int row, const QString& text);
    void RemoveRow(int row);
    void RemoveAllRows();

    bool SetText(int row, int column, const QString& text);
    QString Text(int row, int column) const;
    bool SetItemData(int row, quintptr data);
    quintptr ItemData(int row) const { return IsRow(row) ? m_rows[row].data : 0; }
    bool SetCheck(int row, int check);
    int Check(int row) const { return IsRow(row) ? m_rows[row].check : 0; }
    bool SetStateBits(int row, unsigned state);
    unsigned StateBits(int row) const { return IsRow(row) ? m_rows[row].state : 0; }

    void SetCellTextColor(int row, int column, COLORREF colour);
    void SetRowTextColor(int row, COLORREF colour);
    // The cell's own colour, else the row's; none when neither is set.
    std::optional<COLORREF> TextColor(int row, int column) const;

    void SetCellImage(int row, int column, CellImage image);
    std::optional<CellImage> Image(int row, int column) const;
    void RemoveImagesInColumn(int column);

    // While quiet, text changes send no dataChanged: the list repaints as a
    // whole when its redraw is switched on again.
    void SetQuiet(bool quiet) { m_bQuiet = quiet; }

private:
    struct Row {
        QList<QString> texts;
        quintptr data = 0;
        int check = 0;
        unsigned state = 0;  // state bits kept besides selection and focus
        std::optional<COLORREF> rowColour;
        std::vector<std::pair<int, COLORREF>> cellColours;
        std::vector<std::pair<int, CellImage>> cellImages;
    };
    void CellChanged(int row, int column);

    std::vector<Row> m_rows;
    QList<QString> m_columnCaptions;
    bool m_bQuiet = false;
};
