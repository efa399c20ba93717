/*
 * Edits one user: company, department, role, contact data, quotas per fee type and the companies
 * in his charge. The caller fills the members, DoModal puts them into the controls, and
 * CollectUser writes them back once the input has passed. The signed-in role decides which roles
 * and fields are open, and the chosen role decides whether the charge list is shown and may be
 * ticked. A new user is sent from here, a modification goes through m_saveModification; both close
 * the dialog only on success.
 */
#include "CDlgUserManageUserAdd.h"

#include "AdminLists.h"

#include <AccountDialogControls.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CCDlgUserInfo.h>
#include <CCheckCombox.h>
#include <CDlgBillManageGetLevelDelete.h>
#include <CElidingComboBox.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

// These texts are both shown and compared with userRole, and the chosen one is put into the user
// record as it stands. Changing one breaks the comparisons with roles already stored.
const QString kSuperAdmin = Text("超级管理员权限");
const QString kAdmin = Text("管理员权限");
const QString kFinance = Text("财务权限");
const QString kEmployee = Text("员工权限");

constexpr int kCheckColumnWidth = 30;
constexpr int kEditorMarginPercent = 8;

QString WithoutBlanks(const QString& text) { return AccountDialogControls::WithoutBlanks(text); }

template <typename Control>
Control* Named(Control* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

}  // namespace

CDlgUserManageUserAdd::CDlgUserManageUserAdd(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(IDD));
    setWindowTitle(Text("新增用户"));
    CreateControls();
}

void CDlgUserManageUserAdd::CreateControls() {
    auto* form = new QGridLayout;
    // Long company and department names must not widen the dialog.
    m_comboCompany = Named(new CElidingComboBox, IDC_COMBO_COMPANY);
    m_comboDepartment = Named(new QComboBox, IDC_COMBO_DEPARTMENT);
    m_comboDepartment->setEditable(true);
    m_comboDepartment->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_comboDepartment->setMinimumContentsLength(CElidingComboBox::kMinimumCharacters);
    m_comboRole = Named(new QComboBox, IDC_COMBO_ROLE);
    m_editName = Named(new QLineEdit, IDC_EDIT_NAME);
    m_editMobile = Named(new QLineEdit, IDC_EDIT_MOBILE);
    m_editEmail = Named(new QLineEdit, IDC_EDIT_EMAIL);
    auto* checkCombo = Named(new CCheckCombox, IDC_CHECK_COMBO);
    auto* checkLabel = Named(new QLabel(Text("公司权限:")), IDC_STATIC_CHECK_COMBO);
    const std::pair<const char*, QWidget*> rows[] = {
        {"所属公司:", m_comboCompany}, {"部    门:", m_comboDepartment}, {"用户权限:", m_comboRole},
        {"姓    名:", m_editName},     {"手 机 号:", m_editMobile},    {"邮    箱:", m_editEmail}};
    for (const auto& [label, control] : rows) {
        const int row = form->rowCount();
        form->addWidget(new QLabel(Text(label)), row, 0);
        form->addWidget(control, row, 1);
    }
    form->addWidget(checkLabel, form->rowCount(), 0);
    // Adding the label has just made the row count one larger, so the combo's row is now
    // rowCount() − 1.
    form->addWidget(checkCombo, form->rowCount() - 1, 1);

    auto* quotaGroup = Named(new QGroupBox(Text("费用额度")), IDC_GROUP_QUOTA);
    (new QVBoxLayout(quotaGroup))->addWidget(Named(&m_listQuota, IDC_LIST_QUOTA));
    m_groupCharge = Named(new QGroupBox(Text("分管公司")), IDC_GROUP_CHARGE);
    (new QVBoxLayout(m_groupCharge))->addWidget(Named(&m_listCharge, IDC_LIST_CHARGE));
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addWidget(quotaGroup, 1);
    auto* fields = new QHBoxLayout;
    fields->addLayout(left);
    fields->addWidget(m_groupCharge, 1);

    m_staticStatus = AccountDialogControls::MakeMessageLine(this, IDC_STATIC_STATUS);
    m_btnOk = Named(new QPushButton(Text("确定")), IDC_BTN_OK);
    auto* cancel = Named(new QPushButton(Text("取消")), IDC_BTN_CANCEL);
    AccountDialogControls::StackDialog(this, fields, m_staticStatus, m_btnOk, cancel);

    // The editor belongs to the dialog and to no layout, because it is laid over a cell of the
    // quota list when needed.
    m_editQuota = Named(new QLineEdit(this), IDC_EDIT_QUOTA);
    AccountDialogControls::AcceptTypedDigitsOnly(m_editQuota);
    m_editQuota->hide();
    m_editQuota->installEventFilter(this);
    // Mouse events reach a Qt item view through its viewport, key events through the view itself,
    // so the filter is needed on both.
    m_listCharge.viewport()->installEventFilter(this);
    m_listCharge.installEventFilter(this);

    connect(m_btnOk, &QPushButton::clicked, this, &CDlgUserManageUserAdd::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_comboRole, &QComboBox::currentIndexChanged, this, &CDlgUserManageUserAdd::UpdateChargePanel);
    connect(m_comboCompany, &QComboBox::currentIndexChanged, this, &CDlgUserManageUserAdd::OnCompanyChanged);
    connect(m_listCharge.GetHeaderCtrl(), &CHeaderCtrlCl::HDN_ITEMCLICK, this,
            [this](const NMHEADER& header) { OnChargeHeaderClicked(header.iItem); });
    connect(&m_listQuota, &CListCtrlCl::NM_DBLCLK, this,
            [this](const NMITEMACTIVATE& item) { OnQuotaDoubleClick(item.iItem, item.iSubItem); });
}

int CDlgUserManageUserAdd::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgUserManageUserAdd::OnInitDialog() {
    m_editName->setText(m_strUserName);
    m_editMobile->setText(m_strMobile);
    m_editEmail->setText(m_strEmail);
    m_comboRole->clear();
    SetUpAdminList(m_listQuota);
    m_listQuota.InsertColumn(0, Text("费用科目"), LVCFMT_LEFT, 100);
    m_listQuota.InsertColumn(1, Text("上限额度"), LVCFMT_LEFT, 100);
    SetUpAdminList(m_listCharge, LVS_EX_CHECKBOXES);
    m_listCharge.InsertColumn(0, QString(), LVCFMT_LEFT, kCheckColumnWidth);
    m_listCharge.InsertColumn(1, Text("公司名称"), LVCFMT_LEFT, 300);

    // FillDepartments reads the company chosen by FillCompanies, so it has to come after it.
    FillQuotaRows();
    SetUpRoleChoices();
    FillCompanies();
    FillDepartments();

    m_listQuota.FitColumnsToText(0);
    m_listCharge.FitColumnsToText(1);
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) {
        const int row = m_listCharge.InsertItem(m_listCharge.GetItemCount(), QString());
        m_listCharge.SetItemText(row, 1, company.orgName);
    }
    // Needs the rows just inserted, the role and the company. It is called by hand because roles
    // and companies were filled with their signals blocked.
    UpdateChargePanel();
    GetDlgItem<QWidget>(IDC_CHECK_COMBO)->hide();
    GetDlgItem<QWidget>(IDC_STATIC_CHECK_COMBO)->hide();
}

// The service's fee types determine the rows and their order. The amount is that of the first
// quota in m_vecQuota with the same key; a fee type without one gets an empty cell. If the call
// fails, the list stays empty.
void CDlgUserManageUserAdd::FillQuotaRows() {
    QStringList feeTypes;
    QString message;
    if (g_ServiceClient.GetQuotakey(g_CurrentUser.orgId, feeTypes, message) != 0) return;
    for (const QString& feeType : std::as_const(feeTypes)) {
        QString amount;
        for (const StringPair& quota : std::as_const(m_vecQuota))
            if (quota.key == feeType) {
                amount = quota.value;
                break;
            }
        SetQuotaRow(feeType, amount);
    }
}

void CDlgUserManageUserAdd::SetQuotaRow(const QString& feeType, const QString& amount) {
    const int row = m_listQuota.InsertItem(m_listQuota.GetItemCount(), feeType);
    m_listQuota.SetItemText(row, 1, amount);
}

// The roles the signed-in user may give, by mode, signed-in role, edited
// role and whether the user edits himself.
void CDlgUserManageUserAdd::SetUpRoleChoices() {
    const QString& signedIn = g_CurrentUser.userRole;
    const QString& edited = m_strPrivilege;
    m_listQuota.EnableWindow(true);
    // Any value but 0 means a new user. The first role offered is preselected, the highest one the
    // signed-in user may give.
    if (m_bAddMode != 0) {
        if (signedIn == kSuperAdmin) OfferRoles({kAdmin, kFinance, kEmployee}, kAdmin);
        else if (signedIn == kAdmin) OfferRoles({kFinance, kEmployee}, kFinance);
        else if (signedIn == kFinance) OfferRoles({kEmployee}, kEmployee);
        else FixRole(kEmployee);
        return;
    }
    setWindowTitle(Text("修改用户"));
    if (signedIn == kSuperAdmin) {
        if (edited != kSuperAdmin) return OfferRoles({kAdmin, kFinance, kEmployee}, edited);
        FixRole(kSuperAdmin);
        // The super administrator's role is fixed for everybody, and his quotas are open only to
        // himself.
        m_listQuota.EnableWindow(IsSelf());
    } else if (signedIn == kAdmin) {
        // An administrator may look at the super administrator and at other administrators but not
        // change them. His own role is fixed; finance users and employees may be switched between
        // those two roles.
        if (edited == kSuperAdmin || (edited == kAdmin && !IsSelf())) return MakeReadOnly();
        if (edited == kAdmin) return FixRole(kAdmin);
        OfferRoles({kFinance, kEmployee}, edited);
    } else if (signedIn == kFinance) {
        // The same pattern one step lower: everyone of equal or higher rank is read-only, except
        // the user himself.
        if (edited == kSuperAdmin || edited == kAdmin || (edited == kFinance && !IsSelf())) return MakeReadOnly();
        if (edited == kFinance) return FixRole(kFinance);
        OfferRoles({kEmployee}, edited);
    } else {
        m_comboRole->setEnabled(false);
        for (QWidget* control : std::initializer_list<QWidget*>{m_comboCompany, m_comboDepartment, m_editName,
                                                                m_editMobile, m_btnOk})
            control->setEnabled(false);
    }
}

void CDlgUserManageUserAdd::OfferRoles(const QStringList& roles, const QString& selected) {
    // Adding the first item changes the current index, which would run UpdateChargePanel before
    // the charge list has its rows.
    const QSignalBlocker silent(m_comboRole);
    m_comboRole->addItems(roles);
    // A role that is not on offer gives index −1, so nothing is selected and OnBnClickedOk asks
    // for a role.
    m_comboRole->setCurrentIndex(int(roles.indexOf(selected)));
}

void CDlgUserManageUserAdd::FixRole(const QString& role) {
    // The role stays in the disabled box as its one item, so RoleText still returns it.
    OfferRoles({role}, role);
    m_comboRole->setEnabled(false);
}

void CDlgUserManageUserAdd::MakeReadOnly() {
    FixRole(m_strPrivilege);
    for (QWidget* control :
         std::initializer_list<QWidget*>{m_comboCompany, m_comboDepartment, m_editName, m_editMobile, m_btnOk})
        control->setEnabled(false);
    m_listQuota.EnableWindow(false);
}

bool CDlgUserManageUserAdd::IsSelf() const { return m_strUid.toInt() == g_CurrentUser.uid; }

// The company of m_strOrgId (its last match), else the first.
void CDlgUserManageUserAdd::FillCompanies() {
    // Otherwise the first item added would already run OnCompanyChanged and fetch the departments
    // of a company that may not be the user's.
    const QSignalBlocker silent(m_comboCompany);
    int selected = 0;
    for (qsizetype i = 0; i < g_AppConfig.Companies.size(); ++i) {
        // Items are added in the order of g_AppConfig.Companies; FillDepartments and
        // OnCompanyChanged use the combo's index as an index into that list.
        m_comboCompany->addItem(g_AppConfig.Companies[i].orgName);
        if (g_AppConfig.Companies[i].orgId == m_strOrgId.toInt()) selected = int(i);
    }
    m_comboCompany->setCurrentIndex(g_AppConfig.Companies.isEmpty() ? -1 : selected);
}

// Fills the box for the first time and selects m_strDepartment, or the first department if it is
// not listed. OnCompanyChanged refills the box later and then selects the first one, since the old
// department belonged to another company.
void CDlgUserManageUserAdd::FillDepartments() {
    const int company = m_comboCompany->currentIndex();
    if (company < 0) return;
    QList<DepartmentInfo> departments;
    g_ServiceClient.QueryDepartments(g_AppConfig.Companies[company].orgId, departments);
    int selected = 0;
    for (qsizetype i = 0; i < departments.size(); ++i) {
        m_comboDepartment->addItem(departments[i].department);
        if (departments[i].department == m_strDepartment) selected = int(i);
    }
    m_comboDepartment->setCurrentIndex(departments.isEmpty() ? -1 : selected);
}

void CDlgUserManageUserAdd::OnCompanyChanged() {
    const int company = m_comboCompany->currentIndex();
    if (company < 0) return;
    const QList<DepartmentInfo> departments = g_ServiceClient.GetDepartments(g_AppConfig.Companies[company].orgId);
    m_comboDepartment->clear();
    for (const DepartmentInfo& department : departments) m_comboDepartment->addItem(department.department);
    m_comboDepartment->setCurrentIndex(departments.isEmpty() ? -1 : 0);
}

QString CDlgUserManageUserAdd::RoleText() const { return m_comboRole->currentText(); }

// Decides by chosen and signed-in role. For an employee the panel is hidden. The super
// administrator and administrators see it for the other roles: for finance the rows can be ticked,
// otherwise the user gets all companies and the ticks are locked. A finance user sees it only for
// himself, locked.
void CDlgUserManageUserAdd::UpdateChargePanel() {
    m_bChargeEditable = false;
    const QString role = RoleText();
    const QString& signedIn = g_CurrentUser.userRole;
    bool shown = false;
    if (role == kEmployee) {
        m_listCharge.hide();
        m_groupCharge->hide();
        return;
    }
    if (signedIn == kSuperAdmin || signedIn == kAdmin) {
        shown = true;
        if (role == kFinance) m_bChargeEditable = true;
        else m_vecChargeCompany = g_AppConfig.Companies;
    } else if (signedIn == kFinance) {
        shown = role == kFinance && IsSelf();
    }
    m_listCharge.setVisible(shown);
    m_groupCharge->setVisible(shown);
    if (shown) TickChargeRows();
    SyncHeaderCheck();
}

void CDlgUserManageUserAdd::TickChargeRows() {
    const QString company = m_comboCompany->currentText();
    for (int row = 0; row < m_listCharge.GetItemCount(); ++row) {
        const QString name = m_listCharge.GetItemText(row, 1);
        // Without companies in charge the user's own company is ticked and the other rows are
        // cleared. With companies the loop below only adds ticks; those already set stay.
        if (m_vecChargeCompany.isEmpty()) {
            m_listCharge.SetCheck(row, name == company);
            continue;
        }
        for (const OrgInfo& charge : std::as_const(m_vecChargeCompany))
            if (charge.orgName == name) m_listCharge.SetCheck(row, true);
    }
}

int CDlgUserManageUserAdd::CountTickedCharges() const {
    int ticked = 0;
    for (int row = 0; row < m_listCharge.GetItemCount(); ++row) ticked += m_listCharge.GetCheck(row) ? 1 : 0;
    return ticked;
}

void CDlgUserManageUserAdd::SyncHeaderCheck() {
    // An empty list would count as fully ticked, 0 of 0, so it is ruled out first.
    m_listCharge.SetHeaderCheck(m_listCharge.GetItemCount() > 0 && CountTickedCharges() == m_listCharge.GetItemCount());
}

// The only ticked row stays ticked.
void CDlgUserManageUserAdd::ToggleChargeRow(int row) {
    // Space without a current row arrives here as row −1.
    if (!m_bChargeEditable || row < 0) return;
    const bool ticked = m_listCharge.GetCheck(row);
    if (ticked && CountTickedCharges() == 1) return;
    m_listCharge.SetCheck(row, !ticked);
    SyncHeaderCheck();
}

void CDlgUserManageUserAdd::OnChargeHeaderClicked(int column) {
    if (column != 0 || !m_bChargeEditable) return;
    // The header box still shows the state before the click, so its opposite is the state wanted
    // for all rows.
    const bool all = !m_listCharge.GetHeaderCheck();
    for (int row = 0; row < m_listCharge.GetItemCount(); ++row) m_listCharge.SetCheck(row, all);
    if (!all) {
        // Clearing everything leaves the company chosen for the user ticked, in keeping with the
        // rule that the last tick is not removed.
        for (int row = 0; row < m_listCharge.GetItemCount(); ++row)
            if (m_listCharge.GetItemText(row, 1) == m_comboCompany->currentText()) m_listCharge.SetCheck(row, true);
    }
    SyncHeaderCheck();
}

// The list's own ticking is replaced by the dialog's rules: a click on the
// check column, or a double click elsewhere, toggles the row; Space toggles
// the current row.
bool CDlgUserManageUserAdd::OnChargeMouse(QEvent* event) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QModelIndex index = m_listCharge.indexAt(mouse->position().toPoint());
    if (!index.isValid()) return false;
    if (index.column() == 0) {
        ToggleChargeRow(index.row());
        // Swallowing the event keeps the list from ticking the row a second time by itself.
        return true;
    }
    // The first press of a double click does nothing here, so the row toggles once. In column 0
    // the press and the double click each toggle it. Returning false leaves selection to the list.
    if (event->type() == QEvent::MouseButtonDblClick) ToggleChargeRow(index.row());
    return false;
}

bool CDlgUserManageUserAdd::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    // Leaving the editor is what commits the amount. The event still goes on to the base class, so
    // the edit handles its loss of focus as usual.
    if (watched == m_editQuota && type == QEvent::FocusOut) EndQuotaEdit();
    if (watched == m_listCharge.viewport() && (type == QEvent::MouseButtonPress || type == QEvent::MouseButtonDblClick))
        return OnChargeMouse(event);
    if (watched == &m_listCharge && type == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        ToggleChargeRow(m_listCharge.currentIndex().row());
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

void CDlgUserManageUserAdd::OnQuotaDoubleClick(int row, int column) {
    // Only the amount column can be edited, and only while SetUpRoleChoices has left the list
    // enabled.
    if (row < 0 || column != 1 || !m_listQuota.isEnabled()) return;
    m_nEditRow = row;
    m_nEditCol = column;
    QRect cell;
    m_listQuota.GetSubItemRect(row, column, LVIR_LABEL, cell);
    // The editor is a child of the dialog, so the list's area is converted to the dialog's
    // coordinates. Its width is then cut by 8 percent: a list 500 wide leaves 500 − 40 = 460.
    QRect bounds(m_listQuota.mapTo(this, QPoint(0, 0)), m_listQuota.size());
    bounds.setWidth(bounds.width() - bounds.width() * kEditorMarginPercent / 100);
    m_editQuota->raise();
    m_listQuota.ShowCellEditor(row, column, cell, bounds, m_editQuota);
}

void CDlgUserManageUserAdd::EndQuotaEdit() {
    // −1 means that no cell has been opened, so there is nowhere to write the text.
    if (m_nEditRow == -1 || m_nEditCol == -1) return;
    m_listQuota.SetItemText(m_nEditRow, m_nEditCol, m_editQuota->text());
    m_editQuota->hide();
}

void CDlgUserManageUserAdd::SetStatus(const QString& text) { m_staticStatus->setText(text); }

// Checks the input one field at a time and stops at the first fault with its text in the status
// line. The checks work on local copies; apart from the ids of the ticked companies, the members
// are written by CollectUser after all checks have passed.
void CDlgUserManageUserAdd::OnBnClickedOk() {
    const QString department = WithoutBlanks(m_comboDepartment->currentText());
    const QString name = WithoutBlanks(m_editName->text());
    const QString mobile = m_editMobile->text();
    const QString email = m_editEmail->text();
    QString message;
    if (m_comboRole->currentIndex() < 0) return SetStatus(Text("请选择权限类型！"));
    if (m_comboCompany->currentText().isEmpty()) return SetStatus(Text("请填写公司名称！"));
    if (department.isEmpty()) return SetStatus(Text("请填写部门名称！"));
    if (name.isEmpty()) return SetStatus(Text("请填写用户姓名！"));
    if (mobile.isEmpty()) return SetStatus(Text("请填写手机号码！"));
    if (!CAppUtility::IsMobileNumber(mobile, message)) return SetStatus(message);
    if (!email.isEmpty() && !CCDlgUserInfo::IsEmailAddress(email)) return SetStatus(Text("邮箱格式不正确!"));
    // The length is counted without blanks and in UTF-16 units, so a common Chinese character
    // counts as one. 2 to 24 are accepted.
    if (name.size() < 2) return SetStatus(Text("用户名不得少于2位"));
    if (name.size() > 24) return SetStatus(Text("用户名最长不得超过24位"));
    // A changed mobile number of the super administrator has to be confirmed in the code dialog
    // first. Unless that ends with OK, nothing is saved and this dialog stays open.
    if (m_bAddMode == 0 && RoleText() == kSuperAdmin && mobile != m_strOldMobile &&
        !ConfirmNewSuperAdminMobile(mobile))
        return;
    if (RoleText() == kFinance) {
        m_vecChargeOrgId.clear();  // a save refused before must not count its ticks twice
        for (int row = 0; row < m_listCharge.GetItemCount(); ++row) {
            if (!m_listCharge.GetCheck(row)) continue;
            const int orgId = CAppUtility::GetOrgIdByName(m_listCharge.GetItemText(row, 1));
            m_vecChargeOrgId.append(orgId);
        }
    }
    // Has to run before m_saveModification, as it also updates the members the caller can read.
    const UserInfo user = CollectUser();
    if (m_bAddMode != 0) return AddUser(user);
    m_vecQuota = user.quota;
    QString refusal;
    // Without a save function the dialog simply closes and the caller works with the members. A
    // function returning false keeps it open and shows the refusal.
    if (m_saveModification && !m_saveModification(refusal)) return SetStatus(refusal);
    accept();
}

bool CDlgUserManageUserAdd::ConfirmNewSuperAdminMobile(const QString& mobile) {
    CDlgBillManageGetLevelDelete sms(this);
    sms.SetPrompt(Text("修改超级管理员的手机号需要获取超级管理员新手机号的验证码！"));
    sms.SetMobile(mobile);
    sms.SetMode(1, Text("获得修改手机号权限"));
    sms.SetMobileChange(m_strOldMobile, mobile);
    return sms.DoModal() == IDOK;
}

// Writes the controls back into the members and builds the record from them, so a call changes the
// dialog's state. The company is found by name: the last match gives the id, and no match gives 0.
UserInfo CDlgUserManageUserAdd::CollectUser() {
    m_strPrivilege = RoleText();
    m_strCompany = m_comboCompany->currentText();
    m_strDepartment = WithoutBlanks(m_comboDepartment->currentText());
    m_strUserName = WithoutBlanks(m_editName->text());
    m_strMobile = m_editMobile->text();
    m_strEmail = m_editEmail->text();
    int orgId = 0;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        if (company.orgName == m_strCompany) orgId = company.orgId;
    m_strOrgId = QString::number(orgId);

    UserInfo user;
    user.orgId = orgId;
    user.userRole = m_strPrivilege;
    user.department = m_strDepartment;
    user.name = m_strUserName;
    user.mobile = m_strMobile;
    user.email = m_strEmail;
    // All rows are taken, those with an empty amount too.
    for (int row = 0; row < m_listQuota.GetItemCount(); ++row)
        user.quota.append({m_listQuota.GetItemText(row, 0), m_listQuota.GetItemText(row, 1)});
    return user;
}

// A department the service does not know for the user may be new to the
// configuration too: then the departments are fetched again.
void CDlgUserManageUserAdd::AddUser(const UserInfo& user) {
    AddUserResult result;
    QString message;
    // The call takes lists of users and of their companies in charge; here both have one entry,
    // and the two belong together by position.
    if (g_ServiceClient.AddUser({user}, {m_vecChargeOrgId}, result, message) != 0) return SetStatus(message);
    // A return of 0 does not yet mean the user was added: he may still be named in errorUser, with
    // the reason in errorInfo.
    if (result.errorUser.isEmpty()) return accept();
    // value(0) gives an empty text when there is no reason, where indexing would go past the end.
    SetStatus(result.errorInfo.value(0));
    for (const QList<DepartmentInfo>& departments : std::as_const(g_AppConfig.Departments))
        for (const DepartmentInfo& known : departments)
            if (known.department == user.department) return;
    QList<QList<DepartmentInfo>> fetched;
    for (const OrgInfo& company : std::as_const(g_AppConfig.Companies))
        fetched.append(g_ServiceClient.GetDepartments(company.orgId));
    // Replaced in one go after all calls, with one list per company in the order of
    // g_AppConfig.Companies.
    g_AppConfig.Departments = fetched;
}
