/*
 * Lists the forms of one month that the service returns for the approver, a page at a time, with
 * filters above and a pager below. ShowNode sets the month and the page length; every load then
 * runs through QueryPage, which reads the filters and m_nPage, asks the service and passes the
 * rows to FillList. The page length follows the number of rows that fit, so a layout at a new size
 * can itself cause a query. Each row carries its form id as item data, and a double click sends
 * that id with the form's name to the approval page. OnInitialUpdate has to run before the first
 * layout takes effect.
 */
#include "CViewReimApprovalReimList.h"

#include "ApprovalMessages.h"
#include "ApprovalResources.h"
#include "ApprovalRows.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QComboBox>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

#include <algorithm>
#include <climits>

namespace {

// The two states serve both as the index in the status box and as the approvalStatus of a row, so
// the box must keep its order: all, waiting, passed. kAllStates is what the service gets when
// neither is chosen.
constexpr int kAllStates = -2;
constexpr int kWaiting = 1;
constexpr int kPassed = 2;

struct Column {
    int spacesBefore;
    const char* caption;
    int spacesAfter;
};
// The spaces widen the columns when they are fitted to their captions.
constexpr Column kColumns[] = {{15, "报销单名称", 14}, {11, "报销人", 10}, {10, "审批状态", 9},
                               {10, "总金额", 9},      {11, "提交日期", 9}, {2, "报销单条码", 2}};
constexpr int kColumnCount = int(std::size(kColumns));
// These positions index the list's columns and must stay in the order of kColumns.
enum : int { kNameColumn, kUserColumn, kStatusColumn, kAmountColumn, kTimeColumn, kBarcodeColumn };

// The name column, for example, becomes 15 + 5 + 14 = 34 characters wide.
QString Caption(const Column& column) {
    return QString(column.spacesBefore, ' ') + QString::fromUtf8(column.caption) + QString(column.spacesAfter, ' ');
}

}  // namespace

CViewReimApprovalReimList::CViewReimApprovalReimList(QWidget* parent)
    : QWidget(parent),
      m_dateSubmit(this, true),
      m_listForms(this),
      m_btnQuery(this),
      m_btnReset(this),
      m_btnFirst(this),
      m_btnPrevious(this),
      m_btnNext(this),
      m_btnLast(this) {
    EnsureApprovalResources();
    setObjectName(QStringLiteral("CViewReimApprovalReimList"));
    // The control's number becomes its object name, by which it can be found among the children.
    const auto label = [this](int id, const char* text) {
        auto* widget = new QLabel(QString::fromUtf8(text), this);
        widget->setObjectName(QString::number(id));
        return widget;
    };
    m_staticName = label(IDC_STATIC_NAME, "报销单名称：");
    m_staticUser = label(IDC_STATIC_USER, "报  销  人：");
    m_staticStatus = label(IDC_STATIC_STATUS, "审批状态：");
    m_staticDate = label(IDC_STATIC_DATE, "提交日期：");
    m_staticPager = label(IDC_STATIC_PAGER, "");
    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QString::number(IDC_EDIT_NAME));
    m_editUser = new QLineEdit(this);
    m_editUser->setObjectName(QString::number(IDC_EDIT_USER));
    m_comboStatus = new QComboBox(this);
    m_comboStatus->setObjectName(QString::number(IDC_COMBO_STATUS));
    m_dateSubmit.setObjectName(QString::number(IDC_DATE_SUBMIT));
    m_listForms.setObjectName(QString::number(IDC_LIST_FORMS));
    m_listForms.ModifyStyle(0, LVS_SHOWSELALWAYS);
    m_editPage = new QLineEdit(this);
    m_editPage->setObjectName(QString::number(IDC_EDIT_PAGE));
    m_editPage->setReadOnly(true);
    m_editPage->setAlignment(Qt::AlignCenter);
    m_editPage->setValidator(new QIntValidator(0, INT_MAX, m_editPage));
    const struct {
        CGdipButton* button;
        int id;
        const char* text;
        void (CViewReimApprovalReimList::*handler)();
    } buttons[] = {{&m_btnQuery, IDC_BTN_QUERY, "查询", &CViewReimApprovalReimList::QueryPage},
                   {&m_btnReset, IDC_BTN_RESET, "重置", &CViewReimApprovalReimList::OnBnClickedReset},
                   {&m_btnFirst, IDC_BTN_FIRST, "首页", &CViewReimApprovalReimList::OnBnClickedFirst},
                   {&m_btnPrevious, IDC_BTN_PREVIOUS, "上一页", &CViewReimApprovalReimList::OnBnClickedPrevious},
                   {&m_btnNext, IDC_BTN_NEXT, "下一页", &CViewReimApprovalReimList::OnBnClickedNext},
                   {&m_btnLast, IDC_BTN_LAST, "尾页", &CViewReimApprovalReimList::OnBnClickedLast}};
    for (const auto& entry : buttons) {
        entry.button->setObjectName(QString::number(entry.id));
        entry.button->setText(QString::fromUtf8(entry.text));
        connect(entry.button, &QAbstractButton::clicked, this, entry.handler);
    }
    connect(&m_listForms, &CListCtrlCl::NM_DBLCLK, this, &CViewReimApprovalReimList::OnNMDblclkList);
}

CViewReimApprovalReimList::~CViewReimApprovalReimList() = default;

void CViewReimApprovalReimList::OnInitialUpdate() {
    // A second run would connect the status box again, and each choice would then query twice.
    if (m_bInitialUpdateDone) return;
    m_bInitialUpdateDone = true;
    const std::pair<CGdipButton*, int> images[] = {{&m_btnQuery, 433}, {&m_btnReset, 432},    {&m_btnFirst, 424},
                                                   {&m_btnPrevious, 422}, {&m_btnNext, 423}, {&m_btnLast, 421}};
    for (const auto& [button, image] : images) button->LoadStdImage(image);
    m_comboStatus->clear();
    for (const char* entry : {"全部", "待审批", "已通过"}) m_comboStatus->addItem(QString::fromUtf8(entry));
    // Connected only now: filling the box is no choice of the approver's.
    connect(m_comboStatus, &QComboBox::currentIndexChanged, this, &CViewReimApprovalReimList::QueryPage);
    m_dateSubmit.SetFormat(QStringLiteral("yyyy'-'MM'-'dd"));
    BuildColumns();
    ResetFilters();
    LayoutControls();
}

void CViewReimApprovalReimList::ShowNode(const QString& month) {
    m_strTimeNode = month;
    const int visibleRows = m_listForms.GetVisibleRowCount();
    // Before the list has a usable height no row is visible, and a page length of 0 would ask for
    // nothing, so a fixed first length steps in.
    m_nPageLength = visibleRows > 0 ? visibleRows : kFirstPageLength;
    m_nPage = 0;
    ResetFilters();
    QueryPage();
}

// Only sets the controls; the callers that want new rows run QueryPage afterwards.
void CViewReimApprovalReimList::ResetFilters() {
    m_editName->clear();
    m_editName->setPlaceholderText(QString::fromUtf8("请输入报销单名称"));
    m_editUser->clear();
    m_editUser->setPlaceholderText(QString::fromUtf8("请输入报销人姓名"));
    {
        const QSignalBlocker quiet(m_comboStatus);  // a reset is not a choice
        m_comboStatus->setCurrentIndex(0);
    }
    if (!m_strTimeNode.isEmpty()) {
        // Year and month come from the first four and last two characters: "2024-03" limits the
        // date box to 2024-03-01 through 2024-03-31, the day before the next month begins. A text
        // that gives no valid date leaves the range as it was.
        const QDate first(m_strTimeNode.left(4).toInt(), m_strTimeNode.right(2).toInt(), 1);
        if (first.isValid()) m_dateSubmit.SetRange(first, first.addMonths(1).addDays(-1));
    }
    m_dateSubmit.SetTime(QDate());
}

void CViewReimApprovalReimList::QueryPage() {
    const int index = m_comboStatus->currentIndex();
    // Index 0 and the -1 of an empty box both fall to kAllStates.
    const int status = index == kWaiting || index == kPassed ? index : kAllStates;
    QDate day;
    const QString subTime =
        m_dateSubmit.GetTime(day) == CDateTimeCtrlEX::GDT_VALID ? day.toString(QStringLiteral("yyyy-MM-dd")) : QString();
    // Fetched aside: a failure leaves the rows and the pager as they were.
    QList<ApprovalBillRow> rows;
    // Goes in as the wanted page and is read back after the call, so the page the service reports
    // is the one that is kept.
    int page = m_nPage, total = 0, pageCount = 0;
    QString message;
    if (g_ServiceClient.GetMyApprovalData(m_strTimeNode, m_editName->text(), m_editUser->text(), status, subTime,
                                          m_nPageLength, page, total, pageCount, rows, message) != 0) {
        AppMessageBox(this, message, MB_OK);
        return;
    }
    m_nPage = page;
    m_nTotal = total;
    m_nPageCount = pageCount;
    // Equal rows keep the list untouched, including its selection, which FillList would lose by
    // deleting every item.
    if (SameApprovalRows(rows, m_vecRows)) return;
    m_vecRows = rows;
    UpdatePager();
    FillList();
}

void CViewReimApprovalReimList::GoToPage(int page) {
    m_nPage = page;
    QueryPage();
}

void CViewReimApprovalReimList::OnBnClickedFirst() {
    // Page 0 is also what ShowNode starts with; the service's answer then sets the number that is
    // kept.
    if (m_nPage > 0) GoToPage(0);
}

void CViewReimApprovalReimList::OnBnClickedPrevious() {
    // Page 1 has nothing before it, so going back starts at page 2.
    if (m_nPage >= 2) GoToPage(m_nPage - 1);
}

void CViewReimApprovalReimList::OnBnClickedNext() {
    // On page 4 of 5 this asks for 5; on page 5 it does nothing.
    if (m_nPage + 1 <= m_nPageCount) GoToPage(m_nPage + 1);
}

void CViewReimApprovalReimList::OnBnClickedLast() {
    if (m_nPage < m_nPageCount) GoToPage(m_nPageCount);
}

void CViewReimApprovalReimList::OnBnClickedReset() {
    ResetFilters();
    QueryPage();
}

void CViewReimApprovalReimList::UpdatePager() {
    m_staticPager->setText(QString::asprintf("共 %d 页  %d条", m_nPageCount, m_nTotal));
    m_editPage->setText(QString::number(m_nPage));
    // On page 1 of 3 only the two forward buttons work, on page 3 only the two backward ones. With
    // no pages, or on the only one, all four are off.
    const bool single = m_nPageCount <= 1 && m_nPage == m_nPageCount;
    const auto enable = [](CGdipButton& button, bool enabled) {
        button.setEnabled(enabled);
        button.SetEnabledLook(enabled);
        button.update();
    };
    enable(m_btnFirst, !single && m_nPage > 1);
    enable(m_btnPrevious, !single && m_nPage > 1);
    enable(m_btnNext, !single && m_nPage < m_nPageCount);
    enable(m_btnLast, !single && m_nPage < m_nPageCount);
}

void CViewReimApprovalReimList::FillList() {
    m_listForms.DeleteAllItems();
    for (int row = 0; row < m_vecRows.size(); ++row) {
        const ApprovalBillRow& form = m_vecRows[row];
        // Creates the row and fills the name column, so it has to come before the SetItemText
        // calls for the same row.
        m_listForms.InsertItem(row, form.billName);
        m_listForms.SetItemText(row, kUserColumn, form.userName);
        // A form in any other state keeps an empty status cell in the default colour.
        if (form.approvalStatus == kWaiting) {
            m_listForms.SetItemText(row, kStatusColumn, QString::fromUtf8("待审批"));
            m_listForms.SetCellTextColor(row, kStatusColumn, RGB(254, 203, 0));
        } else if (form.approvalStatus == kPassed) {
            m_listForms.SetItemText(row, kStatusColumn, QString::fromUtf8("已通过"));
            m_listForms.SetCellTextColor(row, kStatusColumn, RGB(0, 203, 0));
        }
        m_listForms.SetItemText(row, kAmountColumn, form.totalAcount);
        m_listForms.SetItemText(row, kTimeColumn, form.subTime);
        m_listForms.SetItemText(row, kBarcodeColumn, form.barcode);
        // Read back by OnNMDblclkList, so opening a form does not depend on its position in
        // m_vecRows.
        m_listForms.SetItemData(row, quintptr(form.bid));
    }
}

// Removes the existing columns first, so each layout can call it again. The rows have to be filled
// anew afterwards.
void CViewReimApprovalReimList::BuildColumns() {
    while (m_listForms.Model().ColumnCount() > 0) m_listForms.DeleteColumn(0);
    m_listForms.SetTextCenter(true);
    m_listForms.SetExtendedStyle(m_listForms.GetExtendedStyle() | LVS_EX_FULLROWSELECT | LVS_EX_HEADERDRAGDROP |
                                 LVS_EX_GRIDLINES);
    m_listForms.SetScaledInvoiceListMetrics(g_AppUtility.GetScale());
    // An equal share for each column is only the starting width; LayoutControls fits the columns
    // to their text once the rows are in.
    const int width = m_listForms.viewport()->width() / kColumnCount;
    for (int column = 0; column < kColumnCount; ++column)
        m_listForms.InsertColumn(column, Caption(kColumns[column]), LVCFMT_CENTER, width);
}

void CViewReimApprovalReimList::FitColumns() { m_listForms.FitColumnsToText(0); }

void CViewReimApprovalReimList::LayoutControls() {
    // A resize can arrive before OnInitialUpdate has built the columns and filled the status box.
    if (!m_bInitialUpdateDone) return;
    const int W = width(), H = height();
    const QRect area(int(W * 0.01), int(H * 0.025), W - 2 * int(W * 0.01), H - int(H * 0.025) - int(H * 0.01));
    // Computed from the width, because QRect::right() and bottom() lie one pixel short of the
    // edge.
    const int right = area.left() + area.width(), bottom = area.top() + area.height();
    // Every control size below is a multiple of this caption height, so the row grows with the
    // font. A height of 16 gives buttons of 73 by 32 and fields 25 high.
    const int h = m_staticName->sizeHint().height();
    const int bw = 2 * h * 110 / 48, bh = 2 * h;
    const int gap = 2 * h;
    const int eh = int(1.6 * h);
    const QLabel* labels[] = {m_staticName, m_staticUser, m_staticStatus, m_staticDate};
    int labelWidths = 0;
    for (const QLabel* label : labels) labelWidths += label->sizeHint().width();
    // The fields share what the captions, the two buttons and four gaps leave over. With an area
    // of 980, captions of 300, buttons of 73 and gaps of 32 that is 406 / 4 = 101 each, below the
    // limit of 250. A narrow window can make it negative, hence the clamp when the width is set.
    const int ew = std::min(10 * eh, (area.width() - labelWidths - 2 * bw - 4 * gap) / 4);
    QWidget* fields[] = {m_editName, m_editUser, m_comboStatus, &m_dateSubmit};
    int x = area.left();
    for (int i = 0; i < 4; ++i) {
        QLabel* label = const_cast<QLabel*>(labels[i]);
        const QSize size = label->sizeHint();
        label->setGeometry(x, area.top() + (eh - size.height()) / 2, size.width(), size.height());
        x += size.width() + 1;
        fields[i]->setGeometry(x, area.top(), std::max(ew, 0), eh);
        x += ew + gap - 1;
    }
    m_btnReset.setGeometry(right - bw, area.top(), bw, bh);
    m_btnQuery.setGeometry(right - 2 * bw - gap / 2, area.top(), bw, bh);

    const int sp = int(area.width() * 0.0025);
    const QSize pageEdit(bw / 2, eh);
    const int buttonTop = bottom - bh;
    // The bottom row is built leftwards from the right edge, each position counting the buttons
    // and spaces already placed. On screen it reads total, first, previous, page number, next,
    // last.
    m_btnLast.setGeometry(right - bw, buttonTop, bw, bh);
    m_btnNext.setGeometry(right - 2 * bw - sp, buttonTop, bw, bh);
    m_editPage->setGeometry(right - 2 * bw - 2 * sp - pageEdit.width(), buttonTop + (bh - eh) / 2, pageEdit.width(),
                            pageEdit.height());
    m_btnPrevious.setGeometry(right - 3 * bw - 3 * sp - pageEdit.width(), buttonTop, bw, bh);
    m_btnFirst.setGeometry(right - 4 * bw - 4 * sp - pageEdit.width(), buttonTop, bw, bh);
    m_staticPager->setGeometry(right - 6 * bw - 6 * sp - pageEdit.width(), buttonTop, 2 * bw, bh);

    // The same strip stays free above the list for the filters and below it for the pager.
    const int listInset = int(1.5 * eh);
    m_listForms.setGeometry(area.left(), area.top() + listInset, area.width(), std::max(area.height() - 2 * listInset, 0));
    // The order matters: the columns take their width from the list's new geometry, the rows need
    // the columns, and the fitting needs the text. The rows come from m_vecRows, without a call to
    // the service.
    BuildColumns();
    FillList();
    FitColumns();
    // Known only now that the list has its new height. The length is stored before the query that
    // reads it, and a later layout with the same count does not query again. With no month chosen
    // yet nothing is loaded.
    const int visibleRows = m_listForms.GetVisibleRowCount();
    if (visibleRows > 0 && visibleRows != m_nPageLength && !m_strTimeNode.isEmpty()) {
        m_nPageLength = visibleRows;
        QueryPage();
    }
}

// The list lies over the whole right-hand pane.
void CViewReimApprovalReimList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // geometry() is in the parent's coordinates, so equality with the parent's rect means the pane
    // covers it fully.
    if (parentWidget() != nullptr && geometry() != parentWidget()->rect()) {
        setGeometry(parentWidget()->rect());
        return;  // the new size comes back here
    }
    LayoutControls();
}

void CViewReimApprovalReimList::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), Qt::white); }

void CViewReimApprovalReimList::OnNMDblclkList(const NMITEMACTIVATE&) {
    // Uses the list's marked row rather than the one in the notification; below 0 means that no
    // row is marked.
    const int row = m_listForms.GetSelectionMark();
    if (row < 0 || row >= m_listForms.GetItemCount()) return;
    QString name = m_listForms.GetItemText(row, kNameColumn);
    // The name travels as a pointer to a local variable, so the receiver must copy it before
    // returning. The message must not be posted, since the string would be gone on arrival.
    SendAppMessage(m_pApprovalPage, WM_APPROVAL_LOAD_BILL, m_listForms.GetItemData(row), qintptr(&name));
}
