#pragma once

#include "CHeaderCtrlCl.h"
#include "CListCtrlModel.h"
#include "ControlDefs.h"

#include <QFont>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QTableView>

#include <memory>

class CListCtrlDelegate;
class TextWidthsAhead;
class QLineEdit;

// The owner-drawn report list that the views show their records in. The list
// operations keep the names and meanings their callers know from a list-view
// control; rows live in a model of our own, painting is a delegate. The list
// is single-selection and full-row; the standard notifications come out as
// the signals below. Sizes are pixels as the callers give them.
class CListCtrlCl : public QTableView {
    Q_OBJECT
public:
    explicit CListCtrlCl(QWidget* parent = nullptr);
    ~CListCtrlCl() override;

    // Styles.
    void SetExtendedStyle(unsigned style);
    unsigned GetExtendedStyle() const { return m_dwExStyle; }
    void ModifyStyle(unsigned remove, unsigned add);

    // Columns.
    int InsertColumn(int column, const QString& caption, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    void InsertImageColumn(int column, int width, int image, const QString& caption, int kind);
    void DeleteColumn(int column, bool headerOnly = false);
    virtual bool SetColumnWidth(int column, int width);
    int GetColumnWidth(int column) const;
    // Each column from the first one given as wide as the wider of its
    // widest cell text and its caption, with redrawing off meanwhile.
    void FitColumnsToText(int firstColumn);
    // For a list whose columns are fitted after every fill: the texts set
    // from now on are measured on worker threads while the fill goes on.
    void MeasureTextsWhileFilling();
    QList<int> GetColumnOrderArray() const;
    CHeaderCtrlCl* GetHeaderCtrl() const { return m_pHeader; }

    // Rows and cells.
    int GetItemCount() const { return m_pModel->RowCount(); }
    int InsertItem(int item, const QString& text);
    bool DeleteItem(int item);
    virtual bool DeleteAllItems();
    bool SetItemText(int item, int subItem, const QString& text);
    QString GetItemText(int item, int subItem) const { return m_pModel->Text(item, subItem); }
    bool SetItemData(int item, quintptr data) { return m_pModel->SetItemData(item, data); }
    quintptr GetItemData(int item) const { return m_pModel->ItemData(item); }
    bool SetCheck(int item, bool checked = true);
    bool GetCheck(int item) const { return m_pModel->Check(item) != 0; }

    // Selection and focus (item -1 changes every row).
    bool SetItemState(int item, unsigned state, unsigned mask);
    unsigned GetItemState(int item, unsigned mask) const;
    int GetNextItem(int start, unsigned flags) const;
    int GetSelectedCount() const;
    int GetSelectionMark() const;
    bool EnsureVisible(int item, bool partialOk);
    int GetTopIndex() const;
    int GetCountPerPage() const;
    bool GetSubItemRect(int item, int subItem, int area, QRect& rect) const;
    int SubItemHitTest(const QPoint& point, int* subItem = nullptr) const;

    // Painting.
    void SetRedraw(bool redraw);
    virtual bool EnableWindow(bool enable);
    bool SetCellTextColor(int row, int column, COLORREF colour);
    bool SetRowTextColor(int row, COLORREF colour);
    void SetCellImage(int row, int column, int image, int selectedImage);
    void AddImage(int resourceId, const QString& resourceType);
    void SetFontSize(int height, int width);
    void SetRowHeight(int height);
    void SetTextCenter(bool center);
    void SetHeaderHeight(float height);
    void SetHeaderFontSize(int height, int width);
    // The invoice lists' header, row and font sizes for the screen's scale
    // factor: each base size v grows to (scale - 1) * v * 0.8 + v.
    void SetScaledInvoiceListMetrics(double scale);
    void SetHeaderBkColor(int r, int g, int b, int step);
    void SetHeaderCheck(bool checked);
    bool GetHeaderCheck() const;
    void SetSortImage(int column, int image, int otherImage);
    QString GetHeaderText(int column) const;
    int GetVisibleRowCount() const;
    void ShowCellEditor(int row, int column, const QRect& cell, const QRect& list, QLineEdit* editor);

    // What the delegate paints from.
    const CListCtrlModel& Model() const { return *m_pModel; }
    const QFont& CellFont() const { return m_cellFont; }
    const QPixmap* Picture(int number) const;
    bool IsTextCenter() const { return m_bTextCenter; }
    bool HasCheckBoxes() const { return (m_dwExStyle & LVS_EX_CHECKBOXES) != 0; }
    bool PaintsSelected(int row) const;
    QRect CheckBoxRect(const QRect& cell) const;
    COLORREF DefaultTextColor() const { return m_crDefaultText; }
    const CListCtrlDelegate& Delegate() const { return *m_pDelegate; }

signals:
    void LVN_ITEMCHANGED(const NMLISTVIEW& change);
    void LVN_COLUMNCLICK(const NMLISTVIEW& column);
    void NM_CLICK(const NMITEMACTIVATE& item);
    void NM_DBLCLK(const NMITEMACTIVATE& item);
    void NM_RCLICK(const NMITEMACTIVATE& item);
    void NM_SETFOCUS();
    void NM_KILLFOCUS();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    unsigned FullState(int row) const;
    void NotifyStateChange(int row, unsigned oldState);
    void OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void OnCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous);
    void SelectRow(int row, bool select);
    void FocusRow(int row, bool focus);
    bool ToggleCheckAt(const QPoint& point);
    NMITEMACTIVATE HitItem(const QPoint& point) const;
    int MeasureWidestText(int column) const;
    QList<int> WidestTextsOfColumns(int firstColumn, int endColumn) const;  // remembered in m_textWidths
    int MeasureCaption(int column) const;
    void MeasureWhileFilling(const QString& text);
    void CollectWidthsMeasuredWhileFilling() const;
    int WidthFillingClient(int width) const;

    CListCtrlModel* m_pModel;
    CHeaderCtrlCl* m_pHeader;
    CListCtrlDelegate* m_pDelegate;
    QList<QPixmap> m_images;
    QFont m_cellFont;
    int m_nRowHeight = 20;
    bool m_bTextCenter = false;
    QList<int> m_vecContentWidths;
    mutable QHash<QString, int> m_textWidths;  // in the cell font
    std::unique_ptr<TextWidthsAhead> m_widthsAhead;
    QList<int> m_vecCaptionWidths;
    COLORREF m_crDefaultText = RGB(0, 0, 0);
    unsigned m_dwExStyle = 0;
    unsigned m_dwStyle = 0;
    bool m_bRedraw = true;
};
