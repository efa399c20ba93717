/*
 * Shows the companies and, for the managing roles, their users, and carries out adding, changing
 * and deleting in both lists. QueryUsers fetches the users into m_vecUser and refills the user
 * list from it, so row n of the list and entry n of the vector belong together, and m_nSelUser
 * indexes both. In the same way, company rows follow g_AppConfig.Companies, with
 * g_AppConfig.Departments holding one entry per company. Columns must be set up before rows are
 * filled, since the fee captions decide where a user's quotas go. Most edits reach the service
 * first, and the shared data and the rows follow once it has accepted.
 */
#include "CViewUserManage.h"

#include "AdminLists.h"
#include "CDlgCompanySetCompanyAdd.h"
#include "CDlgUserManageUserAdd.h"

#include <AppFileDialog.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <CGdipButton.h>
#include <CServiceClient.h>
#include <CViewToolBar.h>
#include <Globals.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>

namespace {

// True only for the same captions in the same order. SetUpListColumns uses it to keep columns that
// already fit instead of building them again.
bool HasColumns(const CListCtrlCl& list, const QStringList& captions) {
    if (list.Model().ColumnCount() != captions.size()) return false;
    for (int column = 0; column < captions.size(); ++column)
        if (list.Model().ColumnCaption(column) != captions[column]) return false;
    return true;
}

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// These texts are compared with the role stored in the user records and are also shown in the role
// filter, so changing one changes the permission checks too.
const QString kSuperAdmin = Text("超级管理员权限");
const QString kAdmin = Text("管理员权限");
const QString kFinance = Text("财务权限");
const QString kEmployee = Text("员工权限");
const QString kAll = Text("全部");

constexpr int kMargin = 20;

// Decides in ApplyRole who gets the user controls and a free choice in the role filter. A role
// text that matches none of the three counts as not managing.
bool IsManager(const QString& role) { return role == kSuperAdmin || role == kAdmin || role == kFinance; }

// Why the signed-in role may not delete a user of the row's role; empty when
// it may.
QString DeleteRefusal(const QString& signedIn, const QString& row) {
    if (signedIn == kSuperAdmin)
        return row == kSuperAdmin ? Text("当前[登录用户]不能删除[超级管理员权限用户]！") : QString();
    if (signedIn == kAdmin)
        return row == kSuperAdmin || row == kAdmin
                   ? Text("当前[登录用户]不能删除[超级管理员权限用户]或[管理员权限用户] ！")
                   : QString();
    if (signedIn == kFinance)
        return row == kSuperAdmin || row == kAdmin || row == kFinance
                   ? Text("当前[登录用户]不能删除[超级管理员权限用户]、[管理员权限用户]或[财务权限用户] ！")
                   : QString();
    return Text("当前[登录用户]无删除权限！");
}

// Each id found in both lists leaves both, one pair at a time.
void DropCommonIds(QList<int>& added, QList<int>& removed) {
    // The index moves on only when nothing was removed, because removeAt shifts the next id into
    // place i. For example, added {2, 5, 9} and removed {5, 7} end as {2, 9} and {7}.
    for (qsizetype i = 0; i < added.size();) {
        const qsizetype j = removed.indexOf(added[i]);
        if (j < 0) {
            ++i;
            continue;
        }
        added.removeAt(i);
        removed.removeAt(j);
    }
}

bool DepartmentKnown(const QString& name) {
    for (const QList<DepartmentInfo>& departments : std::as_const(g_AppConfig.Departments))
        for (const DepartmentInfo& department : departments)
            if (department.department == name) return true;
    return false;
}

// Empty when no company has a department with this id. The search runs to the end, so the last
// match counts.
QString DepartmentName(int depId) {
    QString name;
    for (const QList<DepartmentInfo>& departments : std::as_const(g_AppConfig.Departments))
        for (const DepartmentInfo& department : departments)
            if (department.depId == depId) name = department.department;
    return name;
}

QString CompanyName(int orgId) {
    QString name;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        if (company.orgId == orgId) name = company.orgName;
    return name;
}

}  // namespace

CViewUserManage::CViewUserManage(QWidget* parent) : QWidget(parent) {
    setObjectName(QString::number(IDD));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::Base, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    white.setColor(QPalette::Text, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);
    CreateControls();
}

// The text is also the tooltip, and the number becomes the object name by which LayoutControls
// finds the button. The view is the Qt parent and deletes the button.
CGdipButton* CViewUserManage::AddButton(int id, const QString& text, int picture) {
    auto* button = new CGdipButton(this);
    button->setObjectName(QString::number(id));
    button->setText(text);
    button->setToolTip(text);
    button->LoadStdImage(picture);
    return button;
}

void CViewUserManage::CreateControls() {
    m_groupCompany = new QGroupBox(Text("企业信息"), this);
    m_groupCompany->setObjectName(QString::number(IDC_GROUP_COMPANY));
    m_groupUser = new QGroupBox(Text("企业员工信息"), this);
    m_groupUser->setObjectName(QString::number(IDC_GROUP_USER));
    m_companyButtons = {AddButton(IDC_BTN_ADD_COMPANY, Text("新增企业"), IDB_PNG_ADD),
                        AddButton(IDC_BTN_MODIFY_COMPANY, Text("修改企业"), IDB_PNG_MODIFY),
                        AddButton(IDC_BTN_DELETE_COMPANY, Text("删除企业"), IDB_PNG_DELETE)};
    // The two lists are members and not heap objects. They are destroyed before the QWidget base
    // is, and leave its child list then, so the parent doesn't delete them a second time.
    m_listCompany.setParent(this);
    m_listCompany.setObjectName(QString::number(IDC_LIST_COMPANY));

    CGdipButton* download = AddButton(IDC_BTN_DOWNLOAD_TEMPLATE, Text("下载模板"), IDB_PNG_DOWNLOAD);
    CGdipButton* import = AddButton(IDC_BTN_IMPORT, Text("导入数据"), IDB_PNG_IMPORT);
    CGdipButton* addUser = AddButton(IDC_BTN_ADD_USER, Text("新增用户"), IDB_PNG_ADD);
    CGdipButton* modifyUser = AddButton(IDC_BTN_MODIFY_USER, Text("修改"), IDB_PNG_MODIFY);
    CGdipButton* deleteUser = AddButton(IDC_BTN_DELETE_USER, Text("删除"), IDB_PNG_DELETE);
    auto* roleLabel = new QLabel(Text("权限:"), this);
    roleLabel->setObjectName(QString::number(IDC_STATIC_ROLE));
    m_comboRole = new QComboBox(this);
    m_comboRole->setObjectName(QString::number(IDC_COMBO_ROLE));
    auto* nameLabel = new QLabel(Text("姓名:"), this);
    nameLabel->setObjectName(QString::number(IDC_STATIC_NAME));
    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QString::number(IDC_EDIT_NAME));
    CGdipButton* search = AddButton(IDC_BTN_SEARCH, Text("搜索"), IDB_PNG_SEARCH);
    m_listUser.setParent(this);
    m_listUser.setObjectName(QString::number(IDC_LIST_USER));
    m_listUser.MeasureTextsWhileFilling();  // up to a page of users, fitted after every fill
    // The controls that ApplyRole shows or hides together. The company buttons are added below,
    // while the company group and its list stay out, so that those remain visible to an employee.
    m_userControls = {m_groupUser, addUser, download, import, deleteUser, modifyUser, search,
                      roleLabel,   nameLabel, m_comboRole, m_editName, &m_listUser};
    for (CGdipButton* button : m_companyButtons) m_userControls.append(button);

    connect(m_companyButtons[0], &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedAddCompany);
    connect(m_companyButtons[1], &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedModifyCompany);
    connect(m_companyButtons[2], &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedDeleteCompany);
    connect(download, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedDownloadTemplate);
    connect(import, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedImport);
    connect(addUser, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedAddUser);
    connect(modifyUser, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedModifyUser);
    connect(deleteUser, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedDeleteUser);
    connect(search, &CGdipButton::clicked, this, &CViewUserManage::OnBnClickedSearch);
    // activated is sent only for a choice made by the user, so refilling the combo box in
    // ApplyRole starts no query.
    connect(m_comboRole, &QComboBox::activated, this, &CViewUserManage::OnRoleFilterChosen);
    // Editing and deleting work on the row clicked last, not on the list's own selection state. A
    // click that hits no row reports -1 and so clears the choice.
    connect(&m_listUser, &CListCtrlCl::NM_CLICK, this, [this](const NMITEMACTIVATE& item) { m_nSelUser = item.iItem; });
    connect(&m_listUser, &CListCtrlCl::NM_DBLCLK, this, [this](const NMITEMACTIVATE& item) {
        if (item.iItem != -1) ModifyUser(item.iItem);
    });
    connect(&m_listCompany, &CListCtrlCl::NM_DBLCLK, this, [this](const NMITEMACTIVATE& item) {
        // An employee has no button for modifying a company, so the double click is closed to that
        // role as well.
        if (item.iItem != -1 && g_CurrentUser.userRole != kEmployee) OnBnClickedModifyCompany();
    });
}

void CViewUserManage::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
}

// The order matters: InitListColumns sets the captions that the row lookups read, and
// FillCompanyList sets m_nSetId. ReloadCharges brings the companies each finance user is in charge
// of, which ModifyUser needs later.
void CViewUserManage::OnInitialUpdate() {
    LayoutControls();
    InitListColumns();
    ApplyRole();
    FillCompanyList();
    QueryUsers(QString(), QString());
    ReloadCharges();
    AutoSizeColumns();
}

// QueryUsers fits the columns to the users it brings.
void CViewUserManage::RefreshUserList() {
    // This also empties both lists. FillCompanyList only appends, so without it the companies
    // would appear twice.
    InitListColumns();
    ApplyRole();
    FillCompanyList();
    AutoSizeColumns();
    QueryUsers(QString(), QString());
}

void CViewUserManage::LayoutControls() {
    const double s = g_AppUtility.GetScale();
    const QRect r = rect().adjusted(kMargin, kMargin, -kMargin, -kMargin);
    const int h = r.height();
    // Button sizes follow the height alone. With h = 900 the width is 900 * 80 / 35 = 2057,
    // divided by 30 = 68, and the height is 30. The divisions are on integers, so their order
    // affects the result.
    const int buttonWidth = (h * 80 / 35) / 30;
    const int buttonHeight = h / 30;
    const QSize extent = QFontMetrics(font()).size(Qt::TextSingleLine, Text("名称:"));
    const int labelWidth = int(extent.width() * s);
    const int labelHeight = int(extent.height() * s);
    const int gap = int(10 * s);
    // The usable area inside a group box: the top leaves room for the title, whose height is
    // estimated from the label font.
    const auto inner = [&](const QRect& group) {
        return group.adjusted(kMargin, labelHeight + gap, -kMargin, -gap);
    };

    const bool employee = g_CurrentUser.userRole == kEmployee;
    // The company group takes the upper 40 percent. With r.top() = 20 and h = 900 the split is at
    // 380, and the company group ends at 360, which leaves 20 pixels between the groups. For an
    // employee it runs down to the bottom instead, since the user group is hidden.
    const int split = r.top() + int(0.4 * h);
    const QRect company(r.topLeft(), QPoint(r.right(), employee ? r.bottom() : split - 20));
    m_groupCompany->setGeometry(company);
    QRect area = inner(company);
    // Without the button row the list starts right at the top of the group. The hidden buttons
    // keep whatever geometry they had.
    if (!employee) {
        int x = area.left();
        for (CGdipButton* button : m_companyButtons) {
            button->setGeometry(x, area.top(), buttonWidth, buttonHeight);
            x += buttonWidth + gap;
        }
        area.setTop(area.top() + buttonHeight + gap);
    }
    m_listCompany.setGeometry(area);

    const QRect user(QPoint(r.left(), split), r.bottomRight());
    m_groupUser->setGeometry(user);
    area = inner(user);
    // Captures area by reference and reads its top at each call, so area.setTop for the list must
    // wait until the whole row is placed.
    const auto place = [&](int id, int x, int width) {
        GetDlgItem<QWidget>(id)->setGeometry(x, area.top(), width, buttonHeight);
    };
    int x = area.left();
    place(IDC_BTN_DOWNLOAD_TEMPLATE, x, buttonWidth);
    // Each call moves x on by the width of the control before it plus the gap, so the calls depend
    // on their order. A step of 1.5 widths separates groups of controls: with a width of 68 and a
    // gap of 10 it is 102 + 10 = 112.
    place(IDC_BTN_IMPORT, x += buttonWidth + gap, buttonWidth);
    place(IDC_BTN_ADD_USER, x += int(1.5 * buttonWidth) + gap, buttonWidth);
    place(IDC_BTN_MODIFY_USER, x += buttonWidth + gap, buttonWidth);
    place(IDC_BTN_DELETE_USER, x += buttonWidth + gap, buttonWidth);
    place(IDC_STATIC_ROLE, x += int(1.5 * buttonWidth) + gap, labelWidth);
    place(IDC_COMBO_ROLE, x += labelWidth, 2 * buttonWidth);
    m_comboRole->view()->setStyleSheet(QStringLiteral("QAbstractItemView::item { min-height: %1px; }").arg(buttonHeight));
    place(IDC_STATIC_NAME, x += 2 * buttonWidth + 2 * gap, labelWidth);
    place(IDC_EDIT_NAME, x += labelWidth, 2 * buttonWidth);
    place(IDC_BTN_SEARCH, x + 2 * buttonWidth + gap, buttonWidth);
    area.setTop(area.top() + buttonHeight + gap);
    m_listUser.setGeometry(area);
}

void CViewUserManage::InitListColumns() {
    QStringList feeNames;
    QString message;
    // The fee names become extra user columns. If the service fails, the list is still set up,
    // with its six fixed columns only.
    if (g_ServiceClient.GetQuotakey(g_CurrentUser.orgId, feeNames, message) != 0) feeNames.clear();
    SetUpListColumns(feeNames);
}

void CViewUserManage::SetUpListColumns(const QStringList& feeNames) {
    m_vecCompanyColumn = {Text("企业名称"), Text("纳税人识别号"), Text("公司地址"),
                          Text("公司电话"), Text("开户银行"),     Text("开户行账号")};
    // The six fixed captions come first, in the order of the cells in SetUserRow, and the fee
    // names follow from column 6 on. OnBnClickedDeleteUser reads the role from column 0 and the
    // mobile number from column 4, so a changed order has to be carried through there too.
    m_vecUserColumn = QStringList{Text("权限"), Text("公司名称"), Text("部门"), Text("姓名"), Text("手机号"), Text("邮箱")} +
                      feeNames;
    const struct {
        CListCtrlCl& list;
        const QStringList& captions;
        int width;
    } lists[] = {{m_listCompany, m_vecCompanyColumn, kCompanyColumnWidth}, {m_listUser, m_vecUserColumn, kUserColumnWidth}};
    for (const auto& entry : lists) {
        SetUpAdminList(entry.list);
        entry.list.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_GRIDLINES);
        // The rows go even when the columns are kept, since the callers fill both lists afresh.
        entry.list.DeleteAllItems();
        if (HasColumns(entry.list, entry.captions)) continue;  // refitted after the fill all the same
        while (entry.list.Model().ColumnCount() > 0) entry.list.DeleteColumn(0);
        for (int column = 0; column < entry.captions.size(); ++column)
            entry.list.InsertColumn(column, entry.captions[column], LVCFMT_LEFT, entry.width);
    }
}

void CViewUserManage::ApplyRole() {
    m_comboRole->clear();
    const bool manager = IsManager(g_CurrentUser.userRole);
    // A managing role starts on the entry for all roles. Any other role gets the employee entry
    // alone, and the box is disabled.
    if (manager) m_comboRole->addItems({kAll, kSuperAdmin, kAdmin, kFinance, kEmployee});
    else m_comboRole->addItem(kEmployee);
    m_comboRole->setCurrentIndex(0);
    m_comboRole->setEnabled(manager);
    for (QWidget* control : std::as_const(m_userControls)) control->setVisible(manager);
}

// The lists are filled with redraw off (no change notice per cell) and
// repainted once afterwards.
void CViewUserManage::FillCompanyList() {
    m_listCompany.SetRedraw(false);
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) {
        AddCompanyRow(company);
        // Overwritten in each turn, so the last company's setup id stays and is used for new
        // companies, deletions and the template download. With no companies the earlier value is
        // kept.
        m_nSetId = company.setId;
    }
    m_listCompany.SetRedraw(true);
}

void CViewUserManage::AddCompanyRow(const OrgInfo& company) {
    m_listCompany.InsertItem(m_listCompany.GetItemCount(), QString());
    UpdateCompanyRow(company, m_listCompany.GetItemCount() - 1);
}

void CViewUserManage::UpdateCompanyRow(const OrgInfo& company, int row) {
    // Guards against a row outside the list. The cells below must stay in the order of
    // m_vecCompanyColumn, and OnBnClickedModifyCompany reads them back by the same column numbers.
    if (row < 0 || row >= m_listCompany.GetItemCount()) return;
    const QString cells[] = {company.orgName, company.dutyNo,      company.address,
                             company.mobile,  company.openingBank, company.accountNo};
    int column = 0;
    for (const QString& cell : cells) m_listCompany.SetItemText(row, column++, cell);
}

// Prepares the id-to-name and caption-to-column tables once per fill, so that SetUserRow doesn't
// search the configuration for every row. They are snapshots: after companies, departments or
// captions change they must be rebuilt before rows are written.
void CViewUserManage::BuildRowLookups() {
    m_companyNames.clear();
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) m_companyNames.insert(company.orgId, company.orgName);
    m_departmentNames.clear();
    for (const QList<DepartmentInfo>& departments : std::as_const(g_AppConfig.Departments))
        for (const DepartmentInfo& department : departments)
            m_departmentNames.insert(department.depId, department.department);
    m_quotaColumns.clear();
    for (int column = 0; column < m_vecUserColumn.size(); ++column)
        if (!m_quotaColumns.contains(m_vecUserColumn[column])) m_quotaColumns.insert(m_vecUserColumn[column], column);
}

void CViewUserManage::FillUserList() {
    m_listUser.DeleteAllItems();
    // The old choice would point at a different user after the refill, so it is dropped.
    m_nSelUser = -1;
    BuildRowLookups();
    m_listUser.SetRedraw(false);
    for (UserInfo& user : m_vecUser) SetUserRow(true, user);
    m_listUser.SetRedraw(true);
}

void CViewUserManage::SetUserRow(bool bAppend, UserInfo& user) {
    // Appending returns the new row; otherwise the row in m_nSelUser is rewritten, so ModifyUser
    // sets that index before it calls here.
    const int row = bAppend ? m_listUser.InsertItem(m_listUser.GetItemCount(), QString()) : m_nSelUser;
    if (row < 0 || row >= m_listUser.GetItemCount()) return;
    // The name is written back into the record, and so into m_vecUser, from where ModifyUser hands
    // it to the dialog. On an update the record already carries the department text from the
    // dialog, and the lookup is left out.
    if (bAppend) user.department = m_departmentNames.value(user.depId);
    const QString cells[] = {user.userRole, m_companyNames.value(user.orgId), user.department,
                             user.name,     user.mobile,                     user.email};
    int column = 0;
    for (const QString& cell : cells) m_listUser.SetItemText(row, column++, cell);
    // All fee cells are blanked first, so that an updated row doesn't keep the amount of a quota
    // the user no longer has.
    for (; column < m_vecUserColumn.size(); ++column) m_listUser.SetItemText(row, column, QString());
    for (const StringPair& quota : std::as_const(user.quota)) {
        const auto found = m_quotaColumns.constFind(quota.key);
        // The test for column 6 keeps a quota whose key equals a fixed caption from overwriting
        // the role, name or another fixed cell. Quotas without a column are not shown.
        if (found != m_quotaColumns.cend() && found.value() >= 6) m_listUser.SetItemText(row, found.value(), quota.value);
    }
}

void CViewUserManage::AutoSizeColumns() {
    for (CListCtrlCl* list : {&m_listCompany, &m_listUser}) list->FitColumnsToText(0);
}

// Each id is followed by a comma, the last one too: companies 3 and 7 give "3,7,". Without
// companies the text is empty.
QString CViewUserManage::CompanyIdList() {
    QString ids;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) ids += QString::number(company.orgId) + ',';
    return ids;
}

// Returns the id as text. When no company has this number the result is empty, which the callers'
// toInt turns into 0.
QString CViewUserManage::FindCompanyIdByDutyNo(const QString& dutyNo) {
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        if (company.dutyNo == dutyNo) return QString::number(company.orgId);
    return {};
}

// Searches only the users loaded by the last query. Without a match it returns false and leaves
// uid and orgId as the caller set them; with several, the last one counts.
bool CViewUserManage::FindUserByMobile(const QString& mobile, int& uid, int& orgId) const {
    bool found = false;
    for (const UserInfo& user : m_vecUser) {
        if (user.mobile != mobile) continue;
        uid = user.uid;
        orgId = user.orgId;
        found = true;
    }
    return found;
}

void CViewUserManage::QueryUsers(const QString& role, const QString& name) {
    m_vecUser.clear();
    // A failed call may have filled part of the vector, so it is cleared again and the list comes
    // up empty instead of incomplete.
    if (g_ServiceClient.GetUsers(CompanyIdList(), 1, kUserPageLength, role, name, m_vecUser) != 0) m_vecUser.clear();
    FillUserList();
    AutoSizeColumns();  // every refill, so that no new text is cut
}

// Builds one entry per company, in company order, because OnBnClickedDeleteCompany removes a
// company and its departments by the same index.
void CViewUserManage::ReloadDepartments() {
    QList<QList<DepartmentInfo>> departments;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        departments.append(g_ServiceClient.GetDepartments(company.orgId));
    g_AppConfig.Departments = departments;
}

void CViewUserManage::ReloadCharges() {
    m_mapUserCharge.clear();
    QString message;
    // After a failure no finance user has any companies in the map, and ChargeCompaniesOf then
    // returns an empty list for that role.
    if (g_ServiceClient.GetOrgFinance(m_mapUserCharge, message) != 0) m_mapUserCharge.clear();
}

void CViewUserManage::OnRoleFilterChosen() {
    const QString role = m_comboRole->currentText();
    if (role.isEmpty()) return;
    // The entry for all roles is sent as an empty role, the same value the unfiltered queries use.
    // The name typed for a search is not combined with it.
    QueryUsers(role == kAll ? QString() : role, QString());
}

void CViewUserManage::OnBnClickedSearch() { QueryUsers(QString(), m_editName->text()); }

void CViewUserManage::OnBnClickedAddUser() {
    CDlgUserManageUserAdd dialog(this);
    // The dialog starts with the quotas of a super administrator among the users now loaded, the
    // last one if there are several. After a filtered query there may be none, and the dialog then
    // keeps its own initial value.
    for (const UserInfo& user : std::as_const(m_vecUser))
        if (user.userRole == kSuperAdmin) dialog.m_vecQuota = user.quota;
    if (dialog.DoModal() != IDOK) return;
    // Before the query, because the refill looks up department names in this configuration and the
    // new user may belong to a department it doesn't have yet.
    ReloadDepartments();
    QueryUsers(QString(), QString());
}

void CViewUserManage::OnBnClickedModifyUser() {
    if (m_nSelUser == -1) {
        AppMessageBox(this, Text("请选择修改数据!"), MB_ICONWARNING);
        return;
    }
    ModifyUser(m_nSelUser);
}

// The companies a user is in charge of: all for the two administrator roles, those in
// m_mapUserCharge for a finance user, none for an employee. Ids that match no configured company
// are dropped.
QList<OrgInfo> CViewUserManage::ChargeCompaniesOf(const UserInfo& user) const {
    if (user.userRole == kSuperAdmin || user.userRole == kAdmin) return g_AppConfig.Companies;
    QList<OrgInfo> companies;
    if (user.userRole != kFinance) return companies;
    for (int orgId : m_mapUserCharge.value(user.uid))
        for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
            if (company.orgId == orgId) companies.append(company);
    return companies;
}

void CViewUserManage::ModifyUser(int row) {
    if (row < 0 || row >= m_vecUser.size()) return;
    // A double click arrives here with its own row. SetUserRow writes to m_nSelUser at the end, so
    // both must be the same.
    m_nSelUser = row;
    const UserInfo& shown = m_vecUser[row];
    CDlgUserManageUserAdd dialog(this);
    dialog.m_bAddMode = 0;
    dialog.m_strPrivilege = shown.userRole;
    dialog.m_strCompany = shown.orgName;
    dialog.m_strDepartment = shown.department;
    dialog.m_strUserName = shown.name;
    dialog.m_strMobile = shown.mobile;
    dialog.m_strEmail = shown.email;
    dialog.m_strUid = QString::number(shown.uid);
    dialog.m_strOrgId = QString::number(shown.orgId);
    dialog.m_vecQuota = shown.quota;
    dialog.SetOldMobile(shown.mobile);
    dialog.m_vecChargeCompany = ChargeCompaniesOf(shown);
    // The dialog sends the modification itself, so that a refusal keeps it
    // open with what was typed; nothing here changes before the service took it.
    UserInfo user;
    UserInfo updated;
    dialog.m_saveModification = [&](QString& message) {
        user = ModifiedUser(dialog);
        QList<int> added;
        QList<int> removed;
        // Changes to the companies in charge are sent only for a finance user, and only when the
        // signed-in user isn't one. The service gets the difference: with 5 and 7 stored and 2, 5
        // and 9 chosen, it is told to add 2 and 9 and to remove 7.
        if (user.userRole == kFinance && g_CurrentUser.userRole != kFinance) {
            added = dialog.m_vecChargeOrgId;
            removed = m_mapUserCharge.value(user.uid);
            DropCommonIds(added, removed);
        }
        return g_ServiceClient.UpdateUser(user, updated, added, removed, message) == 0;
    };
    if (dialog.DoModal() != IDOK) return;
    // The service has just changed the assignments, so the map is fetched again. The next
    // ModifyUser would otherwise compute its difference from the old ones.
    ReloadCharges();
    if (updated.uid == g_CurrentUser.uid) UpdateSignedInUser(updated);
    UserInfo& stored = m_vecUser[row];
    stored.userRole = user.userRole;
    stored.orgName = user.orgName;
    stored.department = user.department;
    stored.name = user.name;
    stored.mobile = user.mobile;
    stored.email = user.email;
    stored.orgId = user.orgId;
    stored.quota = user.quota;
    // A department name found in no company means the modification introduced a new one, so the
    // lists are fetched again. This comes before BuildRowLookups, which copies the names from
    // them.
    if (!DepartmentKnown(user.department)) ReloadDepartments();
    BuildRowLookups();
    SetUserRow(false, stored);
    AutoSizeColumns();
}

// Collects the dialog's fields into a record for the service. The ids were handed to the dialog as
// text and are turned back into numbers here.
UserInfo CViewUserManage::ModifiedUser(const CDlgUserManageUserAdd& dialog) {
    UserInfo user;
    user.uid = dialog.m_strUid.toInt();
    user.orgId = dialog.m_strOrgId.toInt();
    user.userRole = dialog.m_strPrivilege;
    user.department = dialog.m_strDepartment;
    user.name = dialog.m_strUserName;
    user.mobile = dialog.m_strMobile;
    user.email = dialog.m_strEmail;
    user.orgName = dialog.m_strCompany;
    user.quota = dialog.m_vecQuota;
    return user;
}

// Keeps the session's own data in step when users edit themselves, then lets the toolbar show the
// new name. Without an active document or a toolbar view, only the data changes.
void CViewUserManage::UpdateSignedInUser(const UserInfo& updated) {
    g_CurrentUser.name = updated.name;
    g_CurrentUser.mobile = updated.mobile;
    g_CurrentUser.email = updated.email;
    g_CurrentUser.department = DepartmentName(updated.depId);
    g_CurrentUser.orgName = CompanyName(updated.orgId);
    CBrantwellSysDoc* document = CBrantwellSysDoc::Active();
    auto* toolBar = document == nullptr ? nullptr
                                        : qobject_cast<CViewToolBar*>(document->FindView(CViewToolBar::staticMetaObject));
    if (toolBar != nullptr) toolBar->RefreshUserName();
}

void CViewUserManage::OnBnClickedDeleteUser() {
    if (m_nSelUser == -1) {
        AppMessageBox(this, Text("请选择删除数据!"), MB_ICONWARNING);
        return;
    }
    int uid = 0;
    int orgId = 0;
    FindUserByMobile(m_listUser.GetItemText(m_nSelUser, 4), uid, orgId);
    // The role is taken from the row as displayed. The check comes before the confirmation, so
    // that nobody is asked to confirm a deletion that is then refused.
    const QString refusal = DeleteRefusal(g_CurrentUser.userRole, m_listUser.GetItemText(m_nSelUser, 0));
    if (!refusal.isEmpty()) {
        AppMessageBox(this, refusal, MB_ICONERROR);
        return;
    }
    if (AppMessageBox(this, Text("确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    if (g_ServiceClient.DeleteUser(uid) != 0) {
        AppMessageBox(this, Text("删除失败!"), MB_ICONERROR);
        return;
    }
    DeleteUserRow();
}

void CViewUserManage::DeleteUserRow() {
    // Vector and list lose the same row, which keeps their indexes equal without another query.
    if (m_nSelUser < m_vecUser.size()) m_vecUser.removeAt(m_nSelUser);
    m_listUser.DeleteItem(m_nSelUser);
    // The choice moves to the row above: after row 3 is deleted, row 2 is selected. After row 0 it
    // becomes -1, which the buttons treat as nothing chosen.
    --m_nSelUser;
    if (m_nSelUser >= 0) {
        m_listUser.SetItemState(m_nSelUser, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
    } else {
        // The list moves its selection to the row that moved up; no row is chosen now.
        const int moved = m_listUser.GetNextItem(-1, LVNI_SELECTED);
        if (moved >= 0) m_listUser.SetItemState(moved, 0, LVIS_SELECTED | LVIS_FOCUSED);
    }
    m_listUser.setFocus();
}

void CViewUserManage::OnBnClickedDownloadTemplate() {
    const QString path = CAppUtility::ChooseExcelSavePath(Text("员工录入模板"), QStringLiteral("xlsx"));
    // An empty path means there is no file to write, so the service isn't asked.
    if (path.isEmpty()) return;
    g_ServiceClient.DownloadExcelTemplateDynamic(path, 1, m_nSetId);
}

void CViewUserManage::OnBnClickedImport() {
    const QString path = AppOpenFileDialog(QtNameFilters(QStringLiteral("Excel Files (*.xlsx)|*.xlsx||")));
    if (!path.isEmpty()) ImportUsers(path);
}

void CViewUserManage::OnBnClickedAddCompany() {
    CDlgCompanySetCompanyAdd dialog(this);
    // The new company joins the setup of the existing ones. The dialog provides the new
    // organisation id, which is read back after it closes with OK.
    dialog.m_nSetId = m_nSetId;
    if (dialog.DoModal() != IDOK) return;
    OrgInfo company;
    company.setId = m_nSetId;
    company.orgId = dialog.m_nOrgId;
    dialog.CopyTextsTo(company);
    g_AppConfig.Companies.append(company);
    g_AppConfig.Departments.append(QList<DepartmentInfo>());  // in step with the companies
    AddCompanyRow(company);
}

// Shows the given message and returns -1 when no company is selected. Unlike the user list, this
// one relies on the list control's own selection.
int CViewUserManage::ChosenCompanyRow(const QString& message) {
    const int row = m_listCompany.GetNextItem(-1, LVNI_SELECTED);
    if (row < 0) AppMessageBox(this, message);
    return row;
}

// The record keeps its head-company flag.
void CViewUserManage::OnBnClickedModifyCompany() {
    const int row = ChosenCompanyRow(Text("请选择一条公司数据!"));
    if (row < 0) return;
    CDlgCompanySetCompanyAdd dialog(this);
    dialog.m_strOrgName = m_listCompany.GetItemText(row, 0);
    dialog.m_strDutyNo = m_listCompany.GetItemText(row, 1);
    dialog.m_strAddress = m_listCompany.GetItemText(row, 2);
    dialog.m_strPhone = m_listCompany.GetItemText(row, 3);
    dialog.m_strOpeningBank = m_listCompany.GetItemText(row, 4);
    dialog.m_strAccountNo = m_listCompany.GetItemText(row, 5);
    dialog.m_nSetId = m_nSetId;
    // The rows hold no id, so the company is found again by the tax number in column 1. This has
    // to happen before the dialog runs, where that number can be edited.
    dialog.m_nOrgId = FindCompanyIdByDutyNo(dialog.m_strDutyNo).toInt();
    if (dialog.DoModal() != IDOK || row >= g_AppConfig.Companies.size()) return;
    // A reference into the shared configuration, so the assignments change the stored record
    // directly; fields not assigned here keep their values.
    OrgInfo& company = g_AppConfig.Companies[row];
    company.orgId = dialog.m_nOrgId;
    company.setId = m_nSetId;
    dialog.CopyTextsTo(company);
    UpdateCompanyRow(company, row);
    // The user rows show company names too, so both lists are rebuilt and the users queried again.
    RefreshUserList();
}

void CViewUserManage::OnBnClickedDeleteCompany() {
    const int row = ChosenCompanyRow(Text("请选择一条公司数据！"));
    if (row < 0) return;
    // Taken from the tax number in the selected row. The loop below compares it as text with each
    // company's id, and a company whose parentId is 1 is refused as the main company.
    const QString orgId = FindCompanyIdByDutyNo(m_listCompany.GetItemText(row, 1));
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        if (company.parentId == 1 && QString::number(company.orgId) == orgId) {
            AppMessageBox(this, Text("主公司不可删除！"), MB_ICONERROR);
            return;
        }
    if (AppMessageBox(this, Text("该企业员工信息将一起删除,确认是否进行删除操作!"), MB_OKCANCEL) != IDOK) return;
    QString message;
    if (g_ServiceClient.DelOrgSetups(g_CurrentUser.uid, orgId.toInt(), m_nSetId, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // Companies and departments are parallel lists, so the same index leaves both. Each has its
    // own bounds check, because the department list can be shorter, for instance when it hasn't
    // been loaded.
    if (row < g_AppConfig.Companies.size()) g_AppConfig.Companies.removeAt(row);
    if (row < g_AppConfig.Departments.size()) g_AppConfig.Departments.removeAt(row);
    m_listCompany.DeleteItem(row);
    // The company's users are deleted along with it, so the user list is queried again, now
    // without its id in CompanyIdList.
    RefreshUserList();
}
