/*
 * Shows the cached companies of g_AppConfig as list rows and keeps the two in step while companies
 * are added, changed or deleted. The row number doubles as the index into Companies and
 * Departments, so rows are appended in cache order and each removal takes the same index from the
 * row list and both caches. Adding and changing go through CDlgCompanySetCompanyAdd and touch the
 * cache only after IDOK, while deleting calls the service directly. The organisation id travels in
 * a zero-width first column, from which the handlers read it back.
 */
#include "CPageSysManageCompanySet.h"

#include "AdminLists.h"
#include "CDlgCompanySetCompanyAdd.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QHeaderView>
#include <QPushButton>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMargin = 20;

// The order must match the cells in SetCompanyRow and the column numbers read in
// OnBnClickedModifyCompany. The first column has width 0 because it carries the organisation id
// for the code, not for the user.
const struct {
    const char* caption;
    int width;
    int format;
} kColumns[] = {{"", 0, LVCFMT_CENTER},        {"企业名称", 120, LVCFMT_LEFT}, {"纳税人识别号", 180, LVCFMT_LEFT},
                {"公司地址", 120, LVCFMT_LEFT}, {"公司电话", 120, LVCFMT_LEFT}, {"开户银行", 120, LVCFMT_LEFT},
                {"开户行账号", 120, LVCFMT_LEFT}};

// The role is compared by its whole text; any role other than these three leaves the buttons
// hidden.
bool MayManageCompanies(const QString& role) {
    return role == Text("超级管理员权限") || role == Text("管理员权限") || role == Text("财务权限");
}

}  // namespace

CPageSysManageCompanySet::CPageSysManageCompanySet()
    : CSettingsPage(IDD),
      m_btnAdd(new QPushButton(Text("新增企业信息"), this)),
      m_btnModify(new QPushButton(Text("修改企业信息"), this)),
      m_btnDelete(new QPushButton(Text("删除企业信息"), this)) {
    m_btnAdd->setObjectName(QString::number(IDC_BTN_ADD));
    m_btnModify->setObjectName(QString::number(IDC_BTN_MODIFY));
    m_btnDelete->setObjectName(QString::number(IDC_BTN_DELETE));
    m_listCompany.setParent(this);
    m_listCompany.setObjectName(QString::number(IDC_LIST_COMPANY));
    connect(m_btnAdd, &QPushButton::clicked, this, &CPageSysManageCompanySet::OnBnClickedAddCompany);
    connect(m_btnModify, &QPushButton::clicked, this, &CPageSysManageCompanySet::OnBnClickedModifyCompany);
    connect(m_btnDelete, &QPushButton::clicked, this, &CPageSysManageCompanySet::OnBnClickedDeleteCompany);
    // An iItem of -1 means that no row was hit. Otherwise the handler works on the selected row,
    // not on item.iItem.
    connect(&m_listCompany, &CListCtrlCl::NM_DBLCLK, this, [this](const NMITEMACTIVATE& item) {
        if (item.iItem != -1) OnBnClickedModifyCompany();
    });
}

void CPageSysManageCompanySet::OnInitDialog() {
    LayoutControls();
    SetUpAdminList(m_listCompany);
    m_listCompany.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
    int column = 0;
    for (const auto& info : kColumns) m_listCompany.InsertColumn(column++, Text(info.caption), info.format, info.width);
    m_listCompany.GetHeaderCtrl()->setSectionResizeMode(kFixedColumn, QHeaderView::Fixed);
    const bool mayManage = MayManageCompanies(g_CurrentUser.userRole);
    for (QPushButton* button : {m_btnAdd, m_btnModify, m_btnDelete}) button->setVisible(mayManage);
    // Appending in cache order makes row n stand for Companies[n]. m_nSetId ends up as the set id
    // of the last company and stays 0 when there are none.
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) {
        AddCompanyRow(company);
        m_nSetId = company.setId;
    }
    FitColumns();
}

void CPageSysManageCompanySet::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    // Until HasWindow() holds, nothing is laid out; OnInitDialog makes the first layout itself.
    if (!HasWindow()) return;
    LayoutControls();
    FitColumns();
}

void CPageSysManageCompanySet::LayoutControls() {
    const QRect area = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // Both button sizes follow the height of the page, not its width. A page 740 high leaves an
    // area of 700, which gives buttons of 160 by 35 placed at x = 20, 200 and 380, with the list
    // starting at 20 + 35 + 20 = 75.
    const int width = static_cast<int>(area.height() * 80 * 0.1 / 35);
    const int height = static_cast<int>(area.height() * 0.05);
    int x = area.left();
    for (QPushButton* button : {m_btnAdd, m_btnModify, m_btnDelete}) {
        button->setGeometry(x, area.top(), width, height);
        x += width + kMargin;
    }
    m_listCompany.setGeometry(area.adjusted(0, height + kMargin, 0, 0));
}

void CPageSysManageCompanySet::FitColumns() {
    m_listCompany.FitColumnsToText(1);
}

// The row is inserted empty and then filled by SetCompanyRow, so new and changed companies are
// written by the same code.
void CPageSysManageCompanySet::AddCompanyRow(const OrgInfo& company) {
    const int row = m_listCompany.InsertItem(m_listCompany.GetItemCount(), QString());
    SetCompanyRow(row, company);
}

void CPageSysManageCompanySet::SetCompanyRow(int row, const OrgInfo& company) {
    // Cell 0 is the id as plain decimal text, since the handlers turn it back into a number with
    // toInt().
    const QString cells[] = {QString::number(company.orgId), company.orgName,     company.dutyNo,   company.address,
                             company.mobile,                 company.openingBank, company.accountNo};
    int column = 0;
    for (const QString& cell : cells) m_listCompany.SetItemText(row, column++, cell);
}

int CPageSysManageCompanySet::ChosenRow() {
    const int row = m_listCompany.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) AppMessageBox(this, Text("请选择一条公司数据!"));
    return row;
}

void CPageSysManageCompanySet::OnBnClickedAddCompany() {
    CDlgCompanySetCompanyAdd dialog(this);
    dialog.m_nSetId = m_nSetId;
    if (dialog.DoModal() != IDOK) return;
    OrgInfo company;
    company.setId = m_nSetId;
    company.orgId = dialog.m_nOrgId;
    dialog.CopyTextsTo(company);
    // The company goes to the end of the cache and its row to the end of the list, which keeps
    // index and row equal.
    g_AppConfig.Companies.append(company);
    g_AppConfig.Departments.append(QList<DepartmentInfo>());  // in step with the companies
    AddCompanyRow(company);
}

// The record keeps what the dialog does not show, the head-company flag
// among it.
void CPageSysManageCompanySet::OnBnClickedModifyCompany() {
    const int row = ChosenRow();
    if (row < 0) return;
    CDlgCompanySetCompanyAdd dialog(this);
    dialog.m_strOrgName = m_listCompany.GetItemText(row, 1);
    dialog.m_strDutyNo = m_listCompany.GetItemText(row, 2);
    dialog.m_strAddress = m_listCompany.GetItemText(row, 3);
    dialog.m_strPhone = m_listCompany.GetItemText(row, 4);
    dialog.m_strOpeningBank = m_listCompany.GetItemText(row, 5);
    dialog.m_strAccountNo = m_listCompany.GetItemText(row, 6);
    dialog.m_nSetId = m_nSetId;
    dialog.m_nOrgId = m_listCompany.GetItemText(row, 0).toInt();
    // The row is checked against the cache after the dialog has closed, because operator[] needs a
    // valid index.
    if (dialog.DoModal() != IDOK || row >= g_AppConfig.Companies.size()) return;
    OrgInfo& company = g_AppConfig.Companies[row];
    company.orgId = dialog.m_nOrgId;
    company.setId = m_nSetId;
    dialog.CopyTextsTo(company);
    SetCompanyRow(row, company);
}

void CPageSysManageCompanySet::OnBnClickedDeleteCompany() {
    const int row = ChosenRow();
    if (row < 0) return;
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    QString message;
    // On failure the method returns before anything is removed, so the row and both caches stay as
    // they were.
    if (g_ServiceClient.DelOrgSetups(g_CurrentUser.uid, m_listCompany.GetItemText(row, 0).toInt(), m_nSetId,
                                     message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // Departments holds one list per company, so it loses the same index; otherwise later
    // companies would be paired with their neighbour's departments. Each list is checked against
    // its own size because removeAt needs a valid index.
    if (row < g_AppConfig.Companies.size()) g_AppConfig.Companies.removeAt(row);
    if (row < g_AppConfig.Departments.size()) g_AppConfig.Departments.removeAt(row);
    m_listCompany.DeleteItem(row);
}
