/*
 * Builds and fills the print dialog. The constructor creates and connects the controls; SetData
 * expands the entries and counts the three kinds; the first show then enables the part boxes by
 * those counts, places the window and builds columns and rows. The list source and the data must
 * therefore be set before the dialog is shown. Row n of the list stands for vecItems[n], and the
 * check, selection and print handlers depend on that match.
 */
#include "CDlgReimbursePrint.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CListCtrlCl.h>
#include <CPageBillInputShowImage.h>
#include <CServiceClient.h>
#include <PostedMessage.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QThread>

namespace {

constexpr int kAnnexType = 101;
constexpr int kImageClip = 1, kImageClipSelected = 2;
constexpr COLORREF kRed = RGB(255, 0, 0);

}  // namespace

// Serves both as the text in the type column and as the mark IsVoucher recognises an entry by.
const QString CDlgReimbursePrint::kVoucherKind = QStringLiteral("查验凭证");

// The preview gets the dialog and the message number under which customEvent receives its reports.
CDlgReimbursePrint::CDlgReimbursePrint(QWidget* parent)
    : QDialog(parent), dlgWaiting(this), m_preview(this, WM_PRINT_PREVIEW_READY) {
    setWindowTitle(QStringLiteral("报销单打印界面"));
    CreateControls();
}

// Members are destroyed in reverse order: m_preview first, then m_sortThread, whose destructor
// joins while dlgWaiting and vecItems still exist.
CDlgReimbursePrint::~CDlgReimbursePrint() = default;

int CDlgReimbursePrint::DoModal() { return exec() == QDialog::Accepted ? IDOK : IDCANCEL; }

bool CDlgReimbursePrint::IsAnnex(const InvoiceInfo& entry) { return entry.invoiceType == kAnnexType; }

bool CDlgReimbursePrint::IsVoucher(const InvoiceInfo& entry) { return entry.invoiceTypeDesc == kVoucherKind; }

// The voucher test keeps an entry from being counted both as e-invoice and as voucher, whatever
// its type number.
bool CDlgReimbursePrint::IsEInvoice(const InvoiceInfo& entry) {
    switch (entry.invoiceType) {
    case 8:
    case 9:
    case 10:
    case 14:
    case 21:
    case 34:
    case 36: return !IsVoucher(entry);
    default: return false;
    }
}

// For entries A, B, C where only B has a voucher path, the result is A, B, B's voucher, C. The
// input must not hold voucher entries already: B keeps its path, so a second pass would add a
// second voucher.
QList<InvoiceInfo> CDlgReimbursePrint::WithVouchers(const QList<InvoiceInfo>& entries) {
    QList<InvoiceInfo> items;
    for (const InvoiceInfo& entry : entries) {
        items.append(entry);
        if (entry.voucherPath.isEmpty()) continue;
        InvoiceInfo voucher;
        voucher.invoiceTypeDesc = kVoucherKind;
        voucher.invoiceCode = entry.invoiceCode;
        voucher.invoiceNumber = entry.invoiceNumber;
        voucher.fields = entry.fields;
        // The voucher's picture goes into imgPath and voucherPath is left unset, so a voucher gets
        // no voucher of its own.
        voucher.imgPath = entry.voucherPath;
        items.append(voucher);
    }
    return items;
}

void CDlgReimbursePrint::SetData(const QList<InvoiceInfo>& entries) {
    vecItems = WithVouchers(entries);
    // Counted over the expanded list, because the voucher entries are added by WithVouchers.
    nAnnexCount = int(std::count_if(vecItems.cbegin(), vecItems.cend(), &IsAnnex));
    nEInvoiceCount = int(std::count_if(vecItems.cbegin(), vecItems.cend(), &IsEInvoice));
    nVoucherCount = int(std::count_if(vecItems.cbegin(), vecItems.cend(), &IsVoucher));
}

void CDlgReimbursePrint::CreateControls() {
    const auto box = [this](int id, const char* text) {
        auto* check = new QCheckBox(QString::fromUtf8(text), this);
        // The control id becomes the object name, so a control can be looked up by its number.
        check->setObjectName(QString::number(id));
        check->adjustSize();
        return check;
    };
    m_groupParts = new QGroupBox(this);
    m_groupParts->setObjectName(QString::number(IDC_GROUP_PARTS));
    m_groupList = new QGroupBox(this);
    m_groupList->setObjectName(QString::number(IDC_GROUP_LIST));
    m_checkMain = box(IDC_CHECK_MAIN, "报销单表");
    m_checkDetail = box(IDC_CHECK_DETAIL, "报销单明细表");
    m_checkAnnex = box(IDC_CHECK_ANNEX, "附件");
    m_checkVoucher = box(IDC_CHECK_VOUCHER, "查验凭证");
    m_checkEInvoice = box(IDC_CHECK_EINVOICE, "电子发票(Pdf/Ofd)");
    m_btnPrint = new QPushButton(QStringLiteral("打印"), this);
    m_btnPrint->setObjectName(QString::number(IDC_BTN_PRINT));
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_btnCancel->setObjectName(QString::number(IDC_BTN_CANCEL));
    m_list = new CListCtrlCl(this);
    m_list->setObjectName(QString::number(IDC_LIST));
    m_pageImage = new CPageBillInputShowImage(this);

    connect(m_btnPrint, &QPushButton::clicked, this, &CDlgReimbursePrint::OnBnClickedPrint);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
    // clicked, unlike a state change signal, is not emitted when code sets the check state, so
    // SetPartBoxes can update the boxes without running these handlers.
    connect(m_checkAnnex, &QCheckBox::clicked, this, &CDlgReimbursePrint::OnBnClickedAnnex);
    connect(m_checkVoucher, &QCheckBox::clicked, this, &CDlgReimbursePrint::OnBnClickedVoucher);
    connect(m_checkEInvoice, &QCheckBox::clicked, this, &CDlgReimbursePrint::OnBnClickedEInvoice);
    connect(m_list, &CListCtrlCl::NM_CLICK, this, &CDlgReimbursePrint::OnNMClickList);
    connect(m_list, &CListCtrlCl::LVN_ITEMCHANGED, this, &CDlgReimbursePrint::OnLvnItemchangedList);
    connect(m_list, &CListCtrlCl::LVN_COLUMNCLICK, this, &CDlgReimbursePrint::OnLvnColumnclickList);
    connect(m_list->GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ITEMCLICK, this, &CDlgReimbursePrint::OnHdnItemclick);
}

// The caller sets the list source and the data between construction and
// DoModal, so the dialog opens with them.
void CDlgReimbursePrint::showEvent(QShowEvent* event) {
    // A show event comes each time the dialog is shown; the flag keeps a later one from rebuilding
    // the list and resetting the boxes.
    if (!m_bInitialised) {
        m_bInitialised = true;
        OnInitDialog();
    }
    QDialog::showEvent(event);
}

void CDlgReimbursePrint::OnInitDialog() {
    SetPartsThreeState(true);
    // A kind without entries gets a disabled box.
    m_checkAnnex->setEnabled(nAnnexCount != 0);
    m_checkEInvoice->setEnabled(nEInvoiceCount != 0);
    m_checkVoucher->setEnabled(nVoucherCount != 0);
    m_checkMain->setChecked(true);
    m_checkDetail->setChecked(true);
    PlaceWindow();
    InitList();
    FillRows();
}

void CDlgReimbursePrint::PlaceWindow() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect full = screen != nullptr ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // On the fallback area of 1280 by 800 this gives a window of 1024 by 560 at 128, 120.
    setGeometry(int(full.width() * 0.1), int(full.height() * 0.15), int(full.width() * 0.8),
                int(full.height() * 0.7));
}

void CDlgReimbursePrint::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls();
}

void CDlgReimbursePrint::LayoutControls() {
    const QRect area = rect().adjusted(10, 5, -10, -5);
    const int boxHeight = m_checkMain->sizeHint().height();
    m_groupParts->setGeometry(area.left(), area.top(), area.width(), boxHeight + 30);
    int x = area.left() + 10;
    for (QCheckBox* box : {m_checkMain, m_checkDetail, m_checkAnnex, m_checkVoucher, m_checkEInvoice}) {
        box->setGeometry(x, area.top() + 20, box->sizeHint().width(), boxHeight);
        x += box->sizeHint().width() + 20;
    }
    const QSize button = m_btnCancel->sizeHint();
    // right() and bottom() of a QRect name the last pixel inside it, so the + 1 makes the button
    // end flush with the area.
    m_btnCancel->setGeometry(area.right() + 1 - button.width(), area.bottom() + 1 - button.height(), button.width(),
                             button.height());
    m_btnPrint->setGeometry(m_btnCancel->x() - 10 - button.width(), m_btnCancel->y(), button.width(),
                            button.height());
    const int listTop = area.top() + boxHeight + 20;
    m_groupList->setGeometry(area.left(), listTop, area.width(), m_btnCancel->y() - 10 - listTop);
    const QRect inner = m_groupList->geometry().adjusted(10, 20, -10, -10);
    // The preview takes what the list leaves, so rounding opens no gap: a width of 1001 splits
    // into 400 and 601.
    const int listWidth = int(inner.width() * 0.4);
    m_list->setGeometry(inner.left(), inner.top(), listWidth, inner.height());
    m_pageImage->setGeometry(inner.left() + listWidth, inner.top(), inner.width() - listWidth, inner.height());
}

void CDlgReimbursePrint::InitList() {
    const double s = g_AppUtility.GetScale();
    m_list->SetExtendedStyle(LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES | LVS_EX_HEADERDRAGDROP | LVS_EX_FULLROWSELECT);
    m_list->SetScaledInvoiceListMetrics(s);
    m_list->DeleteAllItems();
    int maxShownOrder = 0;
    // List source 4 has its own column set and any other source uses set 3. OnLvnColumnclickList
    // makes the same choice to turn a caption back into a key, so the two must change together.
    vecColumns = g_AppConfig.GetListColumns(nListSource == 4 ? 4 : 3, maxShownOrder);
    for (int png : {546, 547}) m_list->AddImage(png, QStringLiteral("PNG"));
    // Column 0 holds the check box and column 1 the clip picture; the configured fields start at
    // 2, as they do in AddRow.
    m_list->InsertColumn(0, QString(), LVCFMT_LEFT, int(24 * s));
    m_list->InsertImageColumn(1, int(24 * s), kImageClipSelected, QString(), 1);
    int column = 2;
    for (const TitleFieldInfo& info : std::as_const(vecColumns))
        if (info.bShow != 0) m_list->InsertColumn(column++, info.caption, LVCFMT_LEFT, 100);
}

void CDlgReimbursePrint::FillRows() {
    m_list->DeleteAllItems();
    for (const InvoiceInfo& entry : std::as_const(vecItems)) AddRow(entry);
    m_list->FitColumnsToText(1);
    // The selected row gives OnLvnItemchangedList an entry to preview; an empty list has no row 0
    // to select.
    if (m_list->GetItemCount() > 0) m_list->SetItemState(0, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
}

void CDlgReimbursePrint::AddRow(const InvoiceInfo& entry) {
    const int row = m_list->InsertItem(m_list->GetItemCount(), QString());
    // The clip marks an entry that carries an annexid without being an attachment itself.
    if (!entry.annexid.isEmpty() && !IsAnnex(entry)) m_list->SetCellImage(row, 1, kImageClip, kImageClipSelected);
    int column = 2;
    // Hidden fields must be skipped just as InitList skips them, or texts would land under the
    // wrong headings: shown, hidden, shown fill columns 2 and 3.
    for (const TitleFieldInfo& info : std::as_const(vecColumns)) {
        if (info.bShow == 0) continue;
        m_list->SetItemText(row, column, CellText(entry, info.key, row));
        if (info.key == QLatin1String("examineState") && entry.examineState == 1 && !IsAnnex(entry))
            m_list->SetCellTextColor(row, column, kRed);
        // This colours the whole row, not one cell, and is reached only while the
        // reimbursementState column is shown.
        if (info.key == QLatin1String("reimbursementState") && entry.reimbursementState == 3)
            m_list->SetRowTextColor(row, kRed);
        ++column;
    }
}

// The order of the tests decides: fixed keys first, then the entry's mome map, then its field
// records. A key found nowhere gives an empty cell.
QString CDlgReimbursePrint::CellText(const InvoiceInfo& entry, const QString& key, int row) const {
    const bool annex = IsAnnex(entry);
    if (key == QLatin1String("invoiceType"))
        return IsVoucher(entry) ? kVoucherKind : CAppUtility::GetInvoiceTypeName(entry.invoiceType);
    // Attachments show no number but still use one up: invoice, attachment, invoice reads 1,
    // blank, 3.
    if (key == QLatin1String("index")) return annex ? QString() : QString::asprintf("%d", row + 1);
    if (key == QLatin1String("rejectInfo")) return entry.rejectInfo;
    if (key == QLatin1String("cause")) return entry.cause;
    if (key == QLatin1String("reimbursementState")) return entry.reimbursementStateDesc;
    // Has to come before the plain lookups below, which would otherwise show these values for
    // attachments too.
    if (annex && (key == QLatin1String("examineState") || key == QLatin1String("costType") ||
                  key == QLatin1String("totalAmount") || key == QLatin1String("trueAmount") ||
                  key == QLatin1String("collectionType")))
        return {};
    if (key == QLatin1String("examineState")) return entry.examineStateDesc;
    if (key == QLatin1String("costType")) return entry.costType;
    if (key == QLatin1String("totalAmount")) return entry.totalAmount;
    if (key == QLatin1String("trueAmount")) return entry.trueAmount;
    if (key == QLatin1String("collectionType")) return entry.collectionTypeDesc;
    // A key present with an empty text ends the search here, so the field records are not asked.
    if (entry.mome.contains(key)) return entry.mome.value(key);
    if (!annex)
        for (const FieldItem& field : entry.fields)
            if (field.field == key) return field.value;
    return {};
}
