/*
 * Puts a Win32-style list control interface on a QTableView: item, column, state and check calls
 * go to the model, the header and the selection model, and changes come back as LVN and NM
 * signals. State changes are reported by comparing FullState before and after, whether they come
 * from a call, a key or the mouse. Captions, alignment codes and recorded widths are parallel
 * lists by logical column and must grow and shrink with the model's columns. Text widths are
 * cached for the current cell font and may be measured ahead while the list is being filled.
 */
#include "CListCtrlCl.h"

#include "CListCtrlDelegate.h"
#include "GdiFont.h"
#include "TextWidths.h"
#include "TextWidthsAhead.h"

#include <CAppUtility.h>

#include <QFontMetrics>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QScrollBar>

#include <algorithm>
#include <limits>

namespace {

constexpr char kCellFace[] = "宋体";
// The lowest int cannot be mistaken for a measured width.
constexpr int kMeasuringAhead = std::numeric_limits<int>::min();  // in m_textWidths until collected

// Produces the codes that the header reads back when it draws; any format but left and right is
// centred.
QChar AlignCodeOf(int format) {
    if (format == LVCFMT_LEFT) return u'0';
    if (format == LVCFMT_RIGHT) return u'2';
    return u'1';
}

// Stops at the first length that reaches the width, so the result may be wider by part of a pad
// character: 7 pixel zeros for width 50 give eight of them, 56 pixels. The pad must have a width
// above 0 or the loop would not end.
QString Padded(const QFontMetrics& metrics, QString text, QChar pad, int width) {
    while (metrics.horizontalAdvance(text) < width) text += pad;
    return text;
}

}  // namespace

CListCtrlCl::CListCtrlCl(QWidget* parent)
    : QTableView(parent),
      m_pModel(new CListCtrlModel(this)),
      m_pHeader(new CHeaderCtrlCl(this)),
      m_pDelegate(new CListCtrlDelegate(this)),
      m_cellFont(MakeGdiFont(QString::fromUtf8(kCellFace), 12, 0)) {
    setHorizontalHeader(m_pHeader);
    setModel(m_pModel);
    setItemDelegate(m_pDelegate);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setShowGrid(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(m_nRowHeight);

    // setModel creates a new selection model, so these connections have to come after it, and a
    // later setModel would lose them.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this, &CListCtrlCl::OnSelectionChanged);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this, &CListCtrlCl::OnCurrentRowChanged);
    connect(m_pHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        NMLISTVIEW column;
        column.iSubItem = section;
        emit LVN_COLUMNCLICK(column);
    });
    // Scrolling takes the focus first, which ends an in-place editor that
    // closes when it loses the focus.
    const auto takeFocus = [this] { setFocus(Qt::OtherFocusReason); };
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);
    connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this, takeFocus);
}

CListCtrlCl::~CListCtrlCl() = default;

// Replaces the whole set of styles: a flag left out is switched off.
void CListCtrlCl::SetExtendedStyle(unsigned style) {
    m_pHeader->m_bShowCheckBox = (style & LVS_EX_CHECKBOXES) != 0;
    m_dwExStyle = style;
    setShowGrid((style & LVS_EX_GRIDLINES) != 0);
    m_pHeader->setSectionsMovable((style & LVS_EX_HEADERDRAGDROP) != 0);
    m_pHeader->viewport()->update();
    viewport()->update();
}

// Bits are removed before others are added, so a bit named in both stays set.
void CListCtrlCl::ModifyStyle(unsigned remove, unsigned add) {
    m_dwStyle = (m_dwStyle & ~remove) | add;
    viewport()->update();
}

// The model decides the final index, and the header lists and both width lists insert at that same
// index to stay in step. The section exists only after the model has inserted the column, so the
// resize comes last. A negative width is recorded but leaves the section at its default size.
int CListCtrlCl::InsertColumn(int column, const QString& caption, int format, int width, int) {
    const int index = m_pModel->InsertColumn(column, caption);
    m_pHeader->m_captions.insert(index, caption);
    m_pHeader->m_strAlignCodes.insert(index, AlignCodeOf(format));
    m_vecContentWidths.insert(index, width);
    m_vecCaptionWidths.insert(index, width);
    if (width >= 0) m_pHeader->resizeSection(index, width);
    return index;
}

// Registers the header's record under the number as passed, so column must be the index at which
// InsertColumn really places it. For kinds 2 and 3 the given width is replaced by the caption's
// plus half the header height: 60 pixels of text and a height of 20 make 70. The caption stored
// with the list is padded to that width with spaces, which GetHeaderText strips again.
void CListCtrlCl::InsertImageColumn(int column, int width, int image, const QString& caption, int kind) {
    m_pHeader->AddColumnInfo(column, image, caption, kind);
    const QFontMetrics metrics = fontMetrics();
    QString listCaption = caption;
    if (kind == 1) {
        listCaption = Padded(metrics, QString(), u'0', width);  // never drawn by the header
    } else if (kind == 2 || kind == 3) {
        width = static_cast<int>(metrics.horizontalAdvance(caption) + 0.5 * m_pHeader->GetHeight());
        listCaption = Padded(metrics, caption, u' ', width);
    }
    InsertColumn(column, listCaption, LVCFMT_LEFT, width);
}

void CListCtrlCl::DeleteColumn(int column, bool headerOnly) {
    // Only the picture goes; the column stays and its header falls back to the stored caption.
    if (headerOnly) {
        m_pHeader->RemoveColumnInfo(column);
        return;
    }
    if (column < 0 || column >= m_pModel->ColumnCount()) return;
    // Drops the records of all columns, not just this one, because they hold column numbers and a
    // removal shifts the columns behind it. Remaining image columns draw their stored captions
    // until they are registered again.
    m_pHeader->m_columnInfos.clear();
    m_pHeader->m_captions.removeAt(column);
    m_pHeader->m_strAlignCodes.remove(column, 1);
    m_vecContentWidths.removeAt(column);
    m_vecCaptionWidths.removeAt(column);
    m_pModel->RemoveImagesInColumn(column);
    m_pModel->RemoveColumn(column);
}

// -1 fits the cell texts and -2 the caption, each with 10 pixels to spare, and both record what
// they measured. Any other width is applied without being recorded, and in the last column it is
// first stretched to fill the view.
bool CListCtrlCl::SetColumnWidth(int column, int width) {
    if (column < 0 || column >= m_pModel->ColumnCount()) return false;
    if (width == -1) {
        width = MeasureWidestText(column) + 10;
        m_vecContentWidths[column] = width;
    } else if (width == -2) {
        width = MeasureCaption(column) + 10;
        m_vecCaptionWidths[column] = width;
    } else if (column == m_pModel->ColumnCount() - 1) {
        width = WidthFillingClient(width);
    }
    m_pHeader->resizeSection(column, width);
    return true;
}

// Sums the larger recorded width of each column, not the sections' present sizes. Recorded widths
// of 100, 80 and 60 in a 300 pixel view leave 60 free, so a requested 70 becomes 130; without free
// space the request is returned unchanged.
int CListCtrlCl::WidthFillingClient(int width) const {
    int total = 0;
    for (int column = 0; column < m_vecContentWidths.size(); ++column) {
        total += std::max(m_vecContentWidths[column], m_vecCaptionWidths[column]);
    }
    const int client = viewport()->width();
    return total < client ? width + client - total : width;
}

// Lists are refilled with mostly the same texts and sized after each fill;
// a text, cell or caption, is measured once per cell font, and the new cell
// texts of one sizing all together.
int CListCtrlCl::MeasureWidestText(int column) const {
    return WidestTextsOfColumns(column, column + 1).value(0);
}

// Works in two passes. The first takes known widths from the cache and lists each new text once,
// noting which columns wait for it; the second measures the new texts in one call, caches them and
// settles the waiting columns. For the new texts A, B, A in one column two texts are measured and
// three entries wait. An empty column range gives an empty list and a column without rows gives 0.
QList<int> CListCtrlCl::WidestTextsOfColumns(int firstColumn, int endColumn) const {
    constexpr qsizetype kMaxRemembered = 100000;
    // Has to come before the lookups: a text still marked kMeasuringAhead would pass for known and
    // count as the lowest int.
    CollectWidthsMeasuredWhileFilling();
    // Clearing costs no more than measuring again. The limit is checked once per call, so one
    // large fill may exceed it for a while.
    if (m_textWidths.size() > kMaxRemembered) m_textWidths.clear();
    QList<int> widest(std::max(0, endColumn - firstColumn), 0);
    QList<QString> unmeasured;
    QHash<QString, qsizetype> unmeasuredIndex;
    QList<std::pair<int, qsizetype>> waiting;  // (column, index in unmeasured)
    for (int column = firstColumn; column < endColumn; ++column) {
        for (int row = 0; row < m_pModel->RowCount(); ++row) {
            const QString text = m_pModel->Text(row, column);
            const auto known = m_textWidths.constFind(text);
            if (known != m_textWidths.cend()) {
                widest[column - firstColumn] = std::max(widest[column - firstColumn], known.value());
                continue;
            }
            auto index = unmeasuredIndex.constFind(text);
            if (index == unmeasuredIndex.cend()) {
                index = unmeasuredIndex.insert(text, unmeasured.size());
                unmeasured.append(text);
            }
            // Stores the offset from firstColumn, which is the index into widest, not the column
            // number itself.
            waiting.append({column - firstColumn, index.value()});
        }
    }
    const QList<int> widths = MeasureTextWidths(m_cellFont, unmeasured);
    for (qsizetype i = 0; i < unmeasured.size(); ++i) m_textWidths.insert(unmeasured[i], widths[i]);
    for (const auto& [column, index] : waiting) widest[column] = std::max(widest[column], widths[index]);
    return widest;
}

// Captions share the cache with the cells, so a caption equal to a cell text may still carry the
// marker and the collecting comes first here too. Only the first 255 characters count.
int CListCtrlCl::MeasureCaption(int column) const {
    CollectWidthsMeasuredWhileFilling();
    const QString caption = m_pModel->ColumnCaption(column).left(255);
    auto known = m_textWidths.constFind(caption);
    if (known != m_textWidths.cend()) return known.value();
    return m_textWidths.insert(caption, QFontMetrics(m_cellFont).horizontalAdvance(caption)).value();
}

int CListCtrlCl::GetColumnWidth(int column) const {
    return m_pHeader->sectionSize(column);
}

QList<int> CListCtrlCl::GetColumnOrderArray() const {
    return m_pHeader->GetOrderArray();
}

int CListCtrlCl::InsertItem(int item, const QString& text) {
    if (item < 0) return -1;
    const int row = m_pModel->InsertRow(item, text);
    if (row >= 0) MeasureWhileFilling(text);
    return row;
}

bool CListCtrlCl::DeleteItem(int item) {
    if (!m_pModel->IsRow(item)) return false;
    m_pModel->RemoveRow(item);
    return true;
}

bool CListCtrlCl::DeleteAllItems() {
    m_pModel->RemoveAllRows();  // colours and pictures belong to the rows and go with them
    return true;
}

bool CListCtrlCl::SetItemText(int item, int subItem, const QString& text) {
    if (!m_pModel->SetText(item, subItem, text)) return false;
    MeasureWhileFilling(text);
    return true;
}

// Opt-in, and harmless to repeat. Texts already in the list are measured at the next sizing as
// usual.
void CListCtrlCl::MeasureTextsWhileFilling() {
    if (!m_widthsAhead) m_widthsAhead = std::make_unique<TextWidthsAhead>(m_cellFont);
}

// The marker goes in before the text is handed over, so the same text in later cells is found in
// the cache and not queued twice.
void CListCtrlCl::MeasureWhileFilling(const QString& text) {
    if (!m_widthsAhead || m_textWidths.contains(text)) return;
    m_textWidths.insert(text, kMeasuringAhead);
    m_widthsAhead->Add(text);
}

void CListCtrlCl::CollectWidthsMeasuredWhileFilling() const {
    if (!m_widthsAhead) return;
    for (const auto& [text, width] : m_widthsAhead->Take()) m_textWidths[text] = width;
}

// -1 means every row, and each changed row sends its own notification. The old state must be read
// before the model changes, or there would be nothing to compare with.
bool CListCtrlCl::SetCheck(int item, bool checked) {
    if (item == -1) {
        for (int row = 0; row < GetItemCount(); ++row) SetCheck(row, checked);
        return true;
    }
    if (!m_pModel->IsRow(item)) return false;
    const unsigned oldState = FullState(item);
    m_pModel->SetCheck(item, checked ? 1 : 0);
    NotifyStateChange(item, oldState);
    return true;
}

// Puts together the state word from the model's own bits, the selection, the current row and the
// check. The check goes in one higher from bit 12 up: unchecked is 0x1000 and checked 0x2000.
// Without check boxes it adds no bits.
unsigned CListCtrlCl::FullState(int row) const {
    unsigned state = m_pModel->StateBits(row);
    if (selectionModel()->isRowSelected(row, {})) state |= LVIS_SELECTED;
    if (currentIndex().isValid() && currentIndex().row() == row) state |= LVIS_FOCUSED;
    if (HasCheckBoxes()) state |= static_cast<unsigned>(m_pModel->Check(row) + 1) << 12;
    return state;
}

// Call it after the change, with the state read before it; equal states send nothing.
void CListCtrlCl::NotifyStateChange(int row, unsigned oldState) {
    NMLISTVIEW change;
    change.iItem = row;
    change.uOldState = oldState;
    change.uNewState = FullState(row);
    change.uChanged = LVIF_STATE;
    change.lParam = m_pModel->ItemData(row);
    if (change.uNewState != change.uOldState) emit LVN_ITEMCHANGED(change);
}

// The selection model has already changed when this runs, so the old state is rebuilt by putting
// the selected bit back or taking it out. Row selection delivers an index for each column; keeping
// column 0 gives one notification per row. Rows losing the selection are reported before those
// gaining it.
void CListCtrlCl::OnSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    for (const QModelIndex& index : deselected.indexes()) {
        if (index.column() == 0) NotifyStateChange(index.row(), FullState(index.row()) | LVIS_SELECTED);
    }
    for (const QModelIndex& index : selected.indexes()) {
        if (index.column() == 0) NotifyStateChange(index.row(), FullState(index.row()) & ~LVIS_SELECTED);
    }
}

// Rebuilds the old state as OnSelectionChanged does, here with the focus bit.
void CListCtrlCl::OnCurrentRowChanged(const QModelIndex& current, const QModelIndex& previous) {
    if (previous.isValid()) NotifyStateChange(previous.row(), FullState(previous.row()) | LVIS_FOCUSED);
    if (current.isValid()) NotifyStateChange(current.row(), FullState(current.row()) & ~LVIS_FOCUSED);
}

// Only bits named in mask change, and -1 applies the call to every row. Selection and focus go
// through the selection model, whose handlers notify by themselves. That is why oldState is read
// after them: the last notification then covers just the check and the remaining bits.
bool CListCtrlCl::SetItemState(int item, unsigned state, unsigned mask) {
    if (item == -1) {
        for (int row = 0; row < GetItemCount(); ++row) SetItemState(row, state, mask);
        return true;
    }
    if (!m_pModel->IsRow(item)) return false;
    if (mask & LVIS_SELECTED) SelectRow(item, (state & LVIS_SELECTED) != 0);
    if (mask & LVIS_FOCUSED) FocusRow(item, (state & LVIS_FOCUSED) != 0);
    const unsigned oldState = FullState(item);
    // Reverses the packing in FullState: 0x2000 gives check 1 and 0x1000 gives 0.
    if (mask & LVIS_STATEIMAGEMASK) m_pModel->SetCheck(item, static_cast<int>((state & LVIS_STATEIMAGEMASK) >> 12) - 1);
    const unsigned kept = ~(LVIS_SELECTED | LVIS_FOCUSED | LVIS_STATEIMAGEMASK);
    const unsigned bits = m_pModel->StateBits(item);
    m_pModel->SetStateBits(item, (bits & ~(mask & kept)) | (state & mask & kept));
    NotifyStateChange(item, oldState);
    viewport()->update();
    return true;
}

// The selection model does not know the view's single selection mode, so ClearAndSelect is what
// keeps a second row from staying selected. A row already in the wanted state is left alone.
void CListCtrlCl::SelectRow(int row, bool select) {
    if (select == selectionModel()->isRowSelected(row, {})) return;
    const QModelIndex index = m_pModel->index(row, 0);
    selectionModel()->select(index, (select ? QItemSelectionModel::ClearAndSelect : QItemSelectionModel::Deselect) |
                                        QItemSelectionModel::Rows);
}

// NoUpdate moves the current row without touching the selection. Taking the focus away works only
// on the row that has it.
void CListCtrlCl::FocusRow(int row, bool focus) {
    if (focus) {
        selectionModel()->setCurrentIndex(m_pModel->index(row, 0), QItemSelectionModel::NoUpdate);
    } else if (currentIndex().row() == row) {
        selectionModel()->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    }
}

unsigned CListCtrlCl::GetItemState(int item, unsigned mask) const {
    return m_pModel->IsRow(item) ? FullState(item) & mask : 0;
}

// The search starts behind start, so -1 begins at row 0 and passing the last result goes on from
// there. With both flags a row must meet both, without flags the next row is returned, and -1
// means none is left.
int CListCtrlCl::GetNextItem(int start, unsigned flags) const {
    for (int row = std::max(start + 1, 0); row < GetItemCount(); ++row) {
        if ((flags & LVNI_SELECTED) && !selectionModel()->isRowSelected(row, {})) continue;
        if ((flags & LVNI_FOCUSED) && currentIndex().row() != row) continue;
        return row;
    }
    return -1;
}

int CListCtrlCl::GetSelectedCount() const {
    return static_cast<int>(selectionModel()->selectedRows().size());
}

int CListCtrlCl::GetSelectionMark() const {
    return GetNextItem(-1, LVNI_SELECTED);
}

bool CListCtrlCl::EnsureVisible(int item, bool) {
    if (!m_pModel->IsRow(item)) return false;
    scrollTo(m_pModel->index(item, 0), QAbstractItemView::EnsureVisible);
    return true;
}

// rowAt gives -1 when no row is there; callers get 0 instead.
int CListCtrlCl::GetTopIndex() const {
    return std::max(0, rowAt(0));
}

// Counts whole rows only: 250 pixels at 24 per row give 10.
int CListCtrlCl::GetCountPerPage() const {
    const int rowHeight = verticalHeader()->defaultSectionSize();
    return rowHeight > 0 ? viewport()->height() / rowHeight : 0;
}

// With LVIR_BOUNDS subitem 0 stands for the row, from its first to its last column. The result is
// in the list's own coordinates, so the viewport's offset, which includes the header, is added. On
// false rect is left untouched.
bool CListCtrlCl::GetSubItemRect(int item, int subItem, int area, QRect& rect) const {
    if (!m_pModel->IsCell(item, subItem)) return false;
    QRect cell = visualRect(m_pModel->index(item, subItem));
    if (area == LVIR_BOUNDS && subItem == 0) {
        cell = visualRect(m_pModel->index(item, 0)).united(visualRect(m_pModel->index(item, m_pModel->ColumnCount() - 1)));
    }
    rect = cell.translated(viewport()->pos());
    return true;
}

// Both widths are recorded as SetColumnWidth(-1) and (-2) record them, but
// the header is resized once per column: each resize makes the view lay
// itself out again.
void CListCtrlCl::FitColumnsToText(int firstColumn) {
    SetRedraw(false);
    const QList<int> widest = WidestTextsOfColumns(firstColumn, m_pModel->ColumnCount());
    for (int c = firstColumn; c < m_pModel->ColumnCount(); ++c) {
        m_vecContentWidths[c] = widest[c - firstColumn] + 10;
        m_vecCaptionWidths[c] = MeasureCaption(c) + 10;
        // Both widths must be recorded first, as the last column's stretching sums them. A widest
        // text of 90 and a caption of 60 are recorded as 100 and 70, and the column gets 100.
        SetColumnWidth(c, std::max(m_vecContentWidths[c], m_vecCaptionWidths[c]));
    }
    SetRedraw(true);
}

// Takes list coordinates like those GetSubItemRect returns and takes the viewport offset off
// again. A miss gives -1 for both row and column.
int CListCtrlCl::SubItemHitTest(const QPoint& point, int* subItem) const {
    const QModelIndex index = indexAt(point - viewport()->pos());
    if (subItem != nullptr) *subItem = index.isValid() ? index.column() : -1;
    return index.isValid() ? index.row() : -1;
}

// Not counted: a single true undoes any number of false calls, including those of a caller further
// out.
void CListCtrlCl::SetRedraw(bool redraw) {
    if (redraw == m_bRedraw) return;
    m_bRedraw = redraw;
    m_pModel->SetQuiet(!redraw);
    setUpdatesEnabled(redraw);
    if (redraw) viewport()->update();
}

// Returns whether the list was disabled before the call, so the old state is read first. The
// header keeps its own flag for its gradient and is told separately.
bool CListCtrlCl::EnableWindow(bool enable) {
    const bool wasDisabled = !isEnabled();
    m_pHeader->SetEnabled(enable);
    setEnabled(enable);
    return wasDisabled;
}

bool CListCtrlCl::SetCellTextColor(int row, int column, COLORREF colour) {
    if (!m_pModel->IsRow(row) || column < 0 || column >= m_pHeader->count()) return false;
    m_pModel->SetCellTextColor(row, column, colour);
    return true;
}

bool CListCtrlCl::SetRowTextColor(int row, COLORREF colour) {
    if (!m_pModel->IsRow(row)) return false;
    m_pModel->SetRowTextColor(row, colour);
    return true;
}

void CListCtrlCl::SetCellImage(int row, int column, int image, int selectedImage) {
    m_pModel->SetCellImage(row, column, {image, selectedImage});
    SetItemText(row, column, QString());
}

// Adds to both lists, so one number means the same picture in cells and header. A picture that
// fails to load still takes its number.
void CListCtrlCl::AddImage(int resourceId, const QString& resourceType) {
    m_images.append(QPixmap::fromImage(CHeaderCtrlCl::LoadImage(resourceId, resourceType)));
    m_pHeader->AddImage(resourceId, resourceType);
}

const QPixmap* CListCtrlCl::Picture(int number) const {
    if (number < 1 || number > m_images.size() || m_images.at(number - 1).isNull()) return nullptr;
    return &m_images.at(number - 1);
}

void CListCtrlCl::SetFontSize(int height, int width) {
    const QFont font = MakeGdiFont(QString::fromUtf8(kCellFace), height, width);
    // Cached widths hold for one font only. Clearing them and restarting the measuring ahead
    // belong together, or widths of two fonts would mix; setting an equal font keeps the cache.
    if (font != m_cellFont) {
        m_textWidths.clear();
        if (m_widthsAhead) m_widthsAhead->Restart(font);
    }
    m_cellFont = font;
    viewport()->update();
}

void CListCtrlCl::SetScaledInvoiceListMetrics(double scale) {
    // Applies 80 percent of the enlargement: at scale 1.5 a row height of 24 becomes 33.6, cut to
    // 33, while scale 1 changes nothing.
    const auto scaled = [scale](double v) { return (scale - 1) * v * 0.8 + v; };
    SetHeaderHeight(float(scaled(26)));
    SetHeaderFontSize(int(scaled(14)), 0);
    SetRowHeight(int(scaled(24)));
    SetFontSize(int(scaled(14)), 0);
}

// A height of 0 or less is stored without resizing rows, and GetVisibleRowCount then falls back to
// the view's default row size.
void CListCtrlCl::SetRowHeight(int height) {
    m_nRowHeight = height;
    if (height > 0) verticalHeader()->setDefaultSectionSize(height);
}

void CListCtrlCl::SetTextCenter(bool center) {
    m_bTextCenter = center;
    viewport()->update();
}

void CListCtrlCl::SetHeaderHeight(float height) {
    m_pHeader->SetHeight(height);
}

void CListCtrlCl::SetHeaderFontSize(int height, int width) {
    m_pHeader->SetFontSize(height, width);
}

void CListCtrlCl::SetHeaderBkColor(int r, int g, int b, int step) {
    m_pHeader->SetBkColor(r, g, b, step);
}

void CListCtrlCl::SetHeaderCheck(bool checked) {
    m_pHeader->m_bChecked = checked;
    m_pHeader->viewport()->update();
}

bool CListCtrlCl::GetHeaderCheck() const {
    return m_pHeader->m_bChecked;
}

void CListCtrlCl::SetSortImage(int column, int image, int otherImage) {
    m_pHeader->SetSortImage(column, image, otherImage);
    // Schedule the repaint that a covered window would get anyway: Qt keeps
    // an unchanged header on screen even after a dialog over it went away.
    m_pHeader->viewport()->update();
}

// Removes spaces inside the caption as well as the padding. An unknown column gives an empty text.
QString CListCtrlCl::GetHeaderText(int column) const {
    return m_pHeader->m_captions.value(column).remove(u' ');
}

int CListCtrlCl::GetVisibleRowCount() const {
    const int rowHeight = m_nRowHeight > 0 ? m_nRowHeight : verticalHeader()->defaultSectionSize();
    if (rowHeight <= 0) return 0;
    // At height 400, scale 1, header 20 and rows of 24 this leaves 361, which is 15 whole rows.
    const double free = height() - 19 * g_AppUtility.GetScale() - m_pHeader->GetHeight();
    return static_cast<int>(free / rowHeight);
}

// The cell is given relative to the list, and the list in the coordinates of the editor's parent.
// The width is cut at the list's right edge: a 100 pixel cell at 250 in a list 300 wide gets 50.
// The text is set before selectAll so that typing replaces it.
void CListCtrlCl::ShowCellEditor(int row, int column, const QRect& cell, const QRect& list, QLineEdit* editor) {
    if (editor == nullptr) return;
    const int listRight = list.left() + list.width();
    const int width = std::min(cell.width(), listRight - (list.left() + cell.left()));
    editor->setGeometry(cell.left() + list.left(), cell.top() + list.top(), width, cell.height());
    editor->update();
    editor->setText(GetItemText(row, column));
    editor->setFocus(Qt::OtherFocusReason);
    editor->selectAll();
    editor->show();
}

// Without the focus a selected row looks plain unless LVS_SHOWSELALWAYS is set.
bool CListCtrlCl::PaintsSelected(int row) const {
    if (!selectionModel()->isRowSelected(row, {})) return false;
    return hasFocus() || (m_dwStyle & LVS_SHOWSELALWAYS) != 0;
}

// Drawing aside, this is the area that ToggleCheckAt accepts: a cell of 100 by 20 at 0,0 gives
// left 40, top 4 and height 12.
QRect CListCtrlCl::CheckBoxRect(const QRect& cell) const {
    const int inset = cell.height() / 5;
    QRect box = cell.adjusted(0, inset, 0, -inset);
    box.setLeft(cell.left() + (cell.width() - cell.height()) / 2);
    return box;
}

bool CListCtrlCl::ToggleCheckAt(const QPoint& point) {
    if (!HasCheckBoxes()) return false;
    const QModelIndex index = indexAt(point);
    if (!index.isValid() || index.column() != 0 || !CheckBoxRect(visualRect(index)).contains(point)) return false;
    SetCheck(index.row(), !GetCheck(index.row()));
    return true;
}

// Looks up the cell in viewport coordinates but reports the point in the list's. Outside the rows
// both numbers are -1, and the signals are still sent.
NMITEMACTIVATE CListCtrlCl::HitItem(const QPoint& point) const {
    const QModelIndex index = indexAt(point);
    NMITEMACTIVATE item;
    item.iItem = index.isValid() ? index.row() : -1;
    item.iSubItem = index.isValid() ? index.column() : -1;
    item.ptAction = point + viewport()->pos();
    return item;
}

void CListCtrlCl::mousePressEvent(QMouseEvent* event) {
    // Runs before the base class, so the change of the check is notified ahead of the selection
    // change that the same press causes.
    if (event->button() == Qt::LeftButton) ToggleCheckAt(event->position().toPoint());
    QTableView::mousePressEvent(event);
}

void CListCtrlCl::mouseReleaseEvent(QMouseEvent* event) {
    // The base class finishes the press first, so handlers of the click signals see the final
    // selection.
    QTableView::mouseReleaseEvent(event);
    const NMITEMACTIVATE item = HitItem(event->position().toPoint());
    if (event->button() == Qt::LeftButton) emit NM_CLICK(item);
    if (event->button() == Qt::RightButton) emit NM_RCLICK(item);
}

void CListCtrlCl::mouseDoubleClickEvent(QMouseEvent* event) {
    // The second press of a double click toggles a check box again, as a press does.
    if (event->button() == Qt::LeftButton) ToggleCheckAt(event->position().toPoint());
    QTableView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton) emit NM_DBLCLK(HitItem(event->position().toPoint()));
}

void CListCtrlCl::keyPressEvent(QKeyEvent* event) {
    // Toggles the focused row, selected or not. The key stops here, so the table does not also use
    // it for selecting.
    if (event->key() == Qt::Key_Space && HasCheckBoxes() && currentIndex().isValid()) {
        SetCheck(currentIndex().row(), !GetCheck(currentIndex().row()));
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}

void CListCtrlCl::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    viewport()->update();  // the selection shows in the highlight colours only with the focus
    emit NM_SETFOCUS();
}

// PaintsSelected depends on the focus, so the rows are scheduled for redrawing before listeners
// hear of the loss.
void CListCtrlCl::focusOutEvent(QFocusEvent* event) {
    QTableView::focusOutEvent(event);
    viewport()->update();
    emit NM_KILLFOCUS();
}
