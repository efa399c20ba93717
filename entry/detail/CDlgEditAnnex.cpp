/*
 * Lists attachment records with check boxes beside a preview pane and tracks which of them are
 * bound to one invoice. SetData must come before DoModal: it supplies the records and the bound
 * ids, and the first show builds the columns and rows from them. Row i of the list stands for
 * m_vecRows[i], and the click and selection handlers rely on that pairing. Check marks feed
 * m_vecCheckedIds, while selecting a row starts a download whose end comes back as a posted
 * message and fills the pane.
 */
#include "CDlgEditAnnex.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CListCtrlCl.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PostedMessage.h>

#include <QKeyEvent>
#include <QPushButton>

namespace {

// Selects both the records that get a row and the configured field set that supplies the columns.
constexpr int kAnnexType = 101;
constexpr COLORREF kRed = RGB(255, 0, 0);

// Ids are compared as text with the parts of annexid, so record 42 matches only the part "42".
QString Id(const InvoiceInfo& record) { return QString::asprintf("%d", record.id); }

}  // namespace

// Makes the widgets and connections only; columns and rows wait for the first show, when SetData
// has supplied the records.
CDlgEditAnnex::CDlgEditAnnex(QWidget* parent)
    : QDialog(parent), m_preview(this, WM_ANNEX_PREVIEW_READY, &RemotePicture::DownloadOf) {
    setWindowTitle(QStringLiteral("关联附件"));
    resize(1200, 760);
    m_pListAnnex = new CListCtrlCl(this);
    m_pListAnnex->setObjectName(QString::number(IDC_LIST_ANNEX));
    m_pageImage = new CPageBillInputShowImage(this);
    const auto button = [this](int id, const char* text) {
        auto* made = new QPushButton(QString::fromUtf8(text), this);
        made->setObjectName(QString::number(id));
        // QDialog makes push buttons auto-default, and a focused one would then take Enter as a
        // click. Switched off, Enter reaches keyPressEvent instead.
        made->setAutoDefault(false);
        return made;
    };
    m_btnOk = button(IDC_BTN_OK, "确 定");
    m_btnExit = button(IDC_BTN_EXIT, "退 出");
    m_btnAdd = button(IDC_BTN_ADD, "添加附件");
    m_btnDelete = button(IDC_BTN_DELETE, "删除附件");
    m_btnScan = button(IDC_BTN_SCAN, "扫描仪");
    connect(m_btnOk, &QPushButton::clicked, this, &CDlgEditAnnex::OnBnClickedOk);
    connect(m_btnExit, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_btnAdd, &QPushButton::clicked, this, &CDlgEditAnnex::OnBnClickedAdd);
    connect(m_btnDelete, &QPushButton::clicked, this, &CDlgEditAnnex::OnBnClickedDelete);
    connect(m_btnScan, &QPushButton::clicked, this, &CDlgEditAnnex::OnBnClickedScan);
    connect(m_pListAnnex, &CListCtrlCl::NM_CLICK, this, &CDlgEditAnnex::OnNMClickList);
    connect(m_pListAnnex, &CListCtrlCl::LVN_ITEMCHANGED, this, &CDlgEditAnnex::OnLvnItemchangedList);
    connect(m_pListAnnex->GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CDlgEditAnnex::OnHdnItemclick);
}

CDlgEditAnnex::~CDlgEditAnnex() = default;

int CDlgEditAnnex::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

void CDlgEditAnnex::SetData(const QList<InvoiceInfo>& records, const InvoiceInfo& invoice, int mode) {
    if (mode == 1) {
        QString message;
        m_vecAnnex.clear();
        // In mode 1 the records argument is ignored. A failed fetch opens the dialog with an empty
        // list and its message is not shown; the second clear drops anything the call had already
        // added.
        if (g_ServiceClient.GetAnnex(g_CurrentUser.uid, m_vecAnnex, message) != 0) m_vecAnnex.clear();
    } else {
        m_vecAnnex = records;
    }
    m_invoice = invoice;
    m_nMode = mode;
    // Must precede CheckedFirst, which sorts by these ids.
    m_vecCheckedIds = CAppUtility::Split(QStringLiteral(","), invoice.annexid);
    CheckedFirst();
}

// The bound attachments come first, in the order they were listed.
void CDlgEditAnnex::CheckedFirst() {
    // Keeps the relative order inside both groups: attachment records 5, 8, 9 with the binding
    // "9,5" become 5, 9, 8.
    QList<InvoiceInfo> checked, others;
    for (const InvoiceInfo& record : std::as_const(m_vecAnnex)) {
        const bool bound = record.invoiceType == kAnnexType && m_vecCheckedIds.contains(Id(record));
        (bound ? checked : others).append(record);
    }
    m_vecAnnex = checked + others;
}

// Enter ends the dialog as accepted without storing the binding.
void CDlgEditAnnex::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CDlgEditAnnex::showEvent(QShowEvent* event) {
    // Only the first show builds the list; repeating it would replace the rows the user is working
    // on.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

// The order matters: cells need their columns, column widths need the cell texts, and the header
// box needs the rows' check marks.
void CDlgEditAnnex::OnInitDialog() {
    InitList();
    LayoutControls();
    RefreshList();
    AutoSizeColumns();
    UpdateHeaderCheck();
}

void CDlgEditAnnex::InitList() {
    const double s = g_AppUtility.GetScale();
    m_pListAnnex->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP |
                                   LVS_EX_FULLROWSELECT);
    m_pListAnnex->SetScaledInvoiceListMetrics(s);
    m_pListAnnex->DeleteAllItems();
    m_titleFields.clear();
    for (const InvoiceTypeFields& type : std::as_const(g_AppConfig.InvoiceFields)) {
        if (type.typeIndex != kAnnexType) continue;
        for (const FieldItem& field : type.fields) {
            TitleFieldInfo column;
            column.key = field.field;
            column.caption = field.fieldCn;
            column.bShow = 1;
            m_titleFields.append(column);
        }
    }
    // Column 0 carries only the check box, so the configured fields start at column 1, here and in
    // AddRow.
    m_pListAnnex->InsertColumn(0, QString(), LVCFMT_LEFT, int(24 * s));
    int column = 1;
    for (const TitleFieldInfo& info : std::as_const(m_titleFields))
        m_pListAnnex->InsertColumn(column++, info.caption, LVCFMT_LEFT, 100);
}

void CDlgEditAnnex::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Uses only widgets made in the constructor, so it may run before OnInitDialog.
    LayoutControls();
}

// At 1200 by 760 the area is 1180 by 750 from (10, 10): the list is 354 by 675, the pane starts at
// x 364, and the buttons are 112 by 37 at y 704. Button widths follow the height of the window,
// not its width.
void CDlgEditAnnex::LayoutControls() {
    const QRect area = rect().adjusted(10, 10, -10, 0);
    const int left = area.left(), top = area.top(), right = area.right() + 1;
    const double w = area.width(), h = area.height();
    m_pListAnnex->setGeometry(left, top, int(0.3 * w), int(0.9 * h));
    m_rcPreview = QRect(QPoint(int(left + 0.3 * w), top), QPoint(right, int(top + 0.9 * h)));
    m_pageImage->setGeometry(m_rcPreview);
    m_pageImage->show();
    const int bw = int(0.15 * h), bh = int(0.05 * h);
    const int y = int(top + 0.9 * h + (0.1 * h - bh) / 2);
    m_btnAdd->setGeometry(left, y, bw, bh);
    m_btnScan->setGeometry(left + bw + 5, y, bw, bh);
    m_btnDelete->setGeometry(left + 2 * bw + 10, y, bw, bh);
    m_btnOk->setGeometry(right - 2 * bw - 20, y, bw, bh);
    m_btnExit->setGeometry(right - bw, y, bw, bh);
}

// Rebuilds the list and m_vecRows together, skipping records of other types in both so that their
// indexes stay equal. Check marks come from m_vecCheckedIds, not from the old rows.
void CDlgEditAnnex::RefreshList() {
    m_vecRows.clear();
    m_pListAnnex->SetRedraw(false);
    m_pListAnnex->DeleteAllItems();
    for (const InvoiceInfo& record : std::as_const(m_vecAnnex)) {
        if (record.invoiceType != kAnnexType) continue;
        AddRow(record, -1);
        m_vecRows.append(record);
    }
    // Without rows no selection can follow to replace the picture, so the pane is reset here.
    if (m_pListAnnex->GetItemCount() == 0) m_pageImage->SetImage(QString(), 0, QPoint(0, 0), 1.0);
    // With nothing bound the first row is selected; otherwise the row of the first bound id, or
    // none if it is not listed. Ids "9,5" over rows 5, 9, 8 select row 1.
    int selected = m_vecCheckedIds.isEmpty() ? 0 : -1;
    for (int row = 0; row < m_vecRows.size(); ++row) {
        const bool checked = m_vecCheckedIds.contains(Id(m_vecRows[row]));
        if (checked) m_pListAnnex->SetCheck(row, true);
        if (!m_vecCheckedIds.isEmpty() && Id(m_vecRows[row]) == m_vecCheckedIds.first()) selected = row;
    }
    m_pListAnnex->SetRedraw(true);
    // Done last because the selection handler looks the record up in m_vecRows; the count check
    // covers row 0 of an empty list.
    if (selected >= 0 && selected < m_pListAnnex->GetItemCount())
        m_pListAnnex->SetItemState(selected, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

// A negative row appends a new line; any other value rewrites the cells of that line.
void CDlgEditAnnex::AddRow(const InvoiceInfo& record, int row) {
    const int r = row < 0 ? m_pListAnnex->InsertItem(m_pListAnnex->GetItemCount(), QString()) : row;
    int column = 1;
    for (const TitleFieldInfo& info : std::as_const(m_titleFields)) {
        if (info.bShow == 0) continue;
        m_pListAnnex->SetItemText(r, column, CellText(record, info.key, r));
        // Colours are set while the matching column is written, so a state whose field is not
        // configured colours nothing. This one marks a single cell, the next the whole row.
        if (info.key == QLatin1String("examineState") && record.examineState == 1)
            m_pListAnnex->SetCellTextColor(r, column, kRed);
        if (info.key == QLatin1String("reimbursementState") && record.reimbursementState == 3)
            m_pListAnnex->SetRowTextColor(r, kRed);
        ++column;
    }
}

// The named keys are answered from the record's own members first, so an entry in fields with the
// same key is not reached. A key found nowhere gives an empty cell.
QString CDlgEditAnnex::CellText(const InvoiceInfo& record, const QString& key, int row) {
    if (key == QLatin1String("index")) return QString::asprintf("%d", row + 1);
    if (key == QLatin1String("rejectInfo")) return record.rejectInfo;
    if (key == QLatin1String("examineState")) return record.examineStateDesc;
    if (key == QLatin1String("costType")) return record.costType;
    if (key == QLatin1String("totalAmount")) return record.totalAmount;
    if (key == QLatin1String("trueAmount")) return record.trueAmount;
    if (key == QLatin1String("cause")) return record.cause;
    if (key == QLatin1String("reimbursementState")) return record.reimbursementStateDesc;
    if (key == QLatin1String("invoiceType")) return CAppUtility::GetInvoiceTypeName(record.invoiceType);
    if (key == QLatin1String("amountTax")) return record.amountTax;
    if (key == QLatin1String("annexType")) return record.annexTypeDesc;
    if (key == QLatin1String("invoiceNumber")) return record.invoiceNumber;
    if (key == QLatin1String("invoiceCode")) return record.invoiceCode;
    for (const FieldItem& field : record.fields)
        if (field.field == key) return field.value;
    return {};
}

// Called on the first show only; a later RefreshList keeps the widths as they are.
void CDlgEditAnnex::AutoSizeColumns() { m_pListAnnex->FitColumnsToText(1); }

void CDlgEditAnnex::UpdateHeaderCheck() {
    // An empty list leaves the header unchecked, and the loop stops at the first unchecked row.
    bool all = m_pListAnnex->GetItemCount() > 0;
    for (int row = 0; row < m_pListAnnex->GetItemCount() && all; ++row) all = m_pListAnnex->GetCheck(row);
    m_pListAnnex->SetHeaderCheck(all);
}

// The ids come out in row order, so the topmost checked row becomes the first id, which
// RefreshList selects next time. Bound ids without a row drop out here.
void CDlgEditAnnex::RebuildCheckedIds() {
    m_vecCheckedIds.clear();
    for (int row = 0; row < m_pListAnnex->GetItemCount() && row < m_vecRows.size(); ++row)
        if (m_pListAnnex->GetCheck(row)) m_vecCheckedIds.append(Id(m_vecRows[row]));
}

void CDlgEditAnnex::OnNMClickList(const NMITEMACTIVATE& item) {
    if (item.iItem < 0 || item.iSubItem != 0) return;
    // A click on the box itself has been toggled by the list already.
    const QPoint point = item.ptAction - m_pListAnnex->viewport()->pos();
    const QModelIndex cell = m_pListAnnex->indexAt(point);
    if (!m_pListAnnex->CheckBoxRect(m_pListAnnex->visualRect(cell)).contains(point))
        m_pListAnnex->SetCheck(item.iItem, !m_pListAnnex->GetCheck(item.iItem));
    // Runs after the toggle so that the ids and the header box reflect the new mark.
    RebuildCheckedIds();
    UpdateHeaderCheck();
}

void CDlgEditAnnex::OnHdnItemclick(const NMHEADER& header) {
    if (header.iItem != 0 || !m_pListAnnex->HasCheckBoxes()) return;
    // The header box flips and every row takes its new state, so a partly checked list under an
    // unchecked header becomes fully checked.
    const bool all = !m_pListAnnex->GetHeaderCheck();
    m_pListAnnex->SetRedraw(false);
    m_pListAnnex->SetHeaderCheck(all);
    for (int row = 0; row < m_pListAnnex->GetItemCount(); ++row) m_pListAnnex->SetCheck(row, all);
    m_pListAnnex->SetRedraw(true);
    RebuildCheckedIds();
}

void CDlgEditAnnex::OnLvnItemchangedList(const NMLISTVIEW& change) {
    // Passes only the change from unselected to selected; deselection and other state changes must
    // not start a download.
    if ((change.uChanged & LVIF_STATE) == 0 || (change.uNewState & LVIS_SELECTED) == 0 ||
        (change.uOldState & LVIS_SELECTED) != 0)
        return;
    // RefreshList inserts a row before it appends the record, so a notification in between can
    // name a row that m_vecRows does not have yet.
    if (change.iItem < 0 || change.iItem >= m_vecRows.size()) return;
    // Held as a copy, because RefreshList clears m_vecRows while the preview may still be loading.
    m_selectedAnnex = m_vecRows[change.iItem];
    m_preview.Select(m_selectedAnnex);
    m_strPreviewFile = m_preview.File();
}

void CDlgEditAnnex::customEvent(QEvent* event) {
    // The type is checked before the cast below, which is valid only for posted messages; other
    // events go to the base class.
    if (event->type() != CPostedMessageEvent::EventType()) return QDialog::customEvent(event);
    const auto* message = static_cast<CPostedMessageEvent*>(event);
    if (message->message() == WM_ANNEX_PREVIEW_READY) OnAnnexPreviewReady(message->wParam(), int(message->lParam()));
}

// Only the newest download shows; the result itself is not shown, a failed
// download leaves a missing file that the pane shows as it can.
void CDlgEditAnnex::OnAnnexPreviewReady(quint64 serial, int result) {
    // A report that is not taken leaves the pane and the stored result untouched.
    if (!m_preview.TakeReport(serial, result)) return;
    m_nPreviewResult = result;
    // A PDF is replaced by the list of its page pictures; another file becomes a list of one, so
    // the pane is filled the same way for both.
    m_vecPreviewPictures = RemotePicture::EndsInPdf(m_strPreviewFile)
                               ? RemotePicture::PagesInPlaceOf(m_strPreviewFile)
                               : QStringList{m_strPreviewFile};
    m_pageImage->SetImageList(m_vecPreviewPictures, 0, QPoint(0, 0), 1.0);
}
