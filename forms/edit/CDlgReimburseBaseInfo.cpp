/*
 * Lets the user enter or change the basic data of a reimbursement form and sends them to the
 * service. DoModal loads companies, departments, users and templates, fills the boxes in the order
 * of those lists and preselects the stored form's values or defaults, depending on nEditMode,
 * which must be set, with billInfo, before the call. A box index thus doubles as a list index, and
 * the change handlers use it to update the chosen template and company. OK checks the input and
 * sends it; the dialog is accepted only when the service returns 0.
 */
#include "CDlgReimburseBaseInfo.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <CAppConfig.h>
#include <Globals.h>

#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>

#include <algorithm>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

template <typename Control>
Control* Named(Control* control, int id) {
    control->setObjectName(QString::number(id));
    return control;
}

// The leading integer of the text, as C's atoi reads it: 0 without digits.
int LeadingNumber(const QString& text) {
    const QString trimmed = text.trimmed();
    qsizetype end = 0;
    // One sign is taken, then digits: "12a" gives 12, and a lone "-" gives 0 because toInt fails
    // on it.
    if (end < trimmed.size() && (trimmed[end] == '-' || trimmed[end] == '+')) ++end;
    while (end < trimmed.size() && trimmed[end].isDigit()) ++end;
    return trimmed.left(end).toInt();
}

// What a form of the month counts towards the next number.
int NameCount(const QString& name) {
    const qsizetype open = name.lastIndexOf('(');
    const qsizetype close = name.lastIndexOf(')');
    // Only a bracket that ends the name counts: "X(2)" gives 3, while "X" and "X(2)b" give 1.
    if (open < 0 || close < 0 || close != name.size() - 1) return 1;
    return LeadingNumber(name.mid(open + 1, close - open - 1)) + 1;
}

// Takes the unit off a box text: "2024年" becomes "2024"; an empty text stays empty.
QString WithoutLastCharacter(QString text) {
    text.chop(1);
    return text;
}

constexpr int kClientWidth = 440;
constexpr int kClientHeight = 540;
const QRect kOkPlace(110, 496, 90, 28);
const QRect kCancelPlace(240, 496, 90, 28);

}  // namespace

CDlgReimburseBaseInfo::CDlgReimburseBaseInfo(QWidget* parent) : QDialog(parent) {
    setObjectName(QString::number(IDD));
    CreateControls();
}

// What dialog template 338 holds; the places come from LayoutControls.
void CDlgReimburseBaseInfo::CreateControls() {
    resize(kClientWidth, kClientHeight);
    Named(new QGroupBox(Text("录入人"), this), IDC_GROUP_INPUTER);
    Named(new QGroupBox(Text("报销人"), this), IDC_GROUP_REIMB);
    Named(new QGroupBox(Text("报销单信息"), this), IDC_GROUP_BILL);
    const std::pair<int, const char*> labels[] = {
        {IDC_LABEL_INPUTER_ORG, "公司 :"},  {IDC_LABEL_INPUTER_DEPT, "部门 :"}, {IDC_LABEL_INPUTER_NAME, "姓名 :"},
        {IDC_LABEL_REIMB_ORG, "公司 :"},    {IDC_LABEL_REIMB_DEPT, "部门 :"},   {IDC_LABEL_REIMB_NAME, "姓名 :"},
        {IDC_LABEL_COMPANY, "报销所属公司:"}, {IDC_LABEL_TYPE, "报销单类型 :"},   {IDC_LABEL_YEAR, "报销单年份:"},
        {IDC_LABEL_MONTH, "报销单月份 :"},   {IDC_LABEL_NAME, "报销单名称 :"},   {IDC_LABEL_BARCODE, "报销单条码:"}};
    for (const auto& [id, caption] : labels) Named(new QLabel(Text(caption), this), id)->adjustSize();
    for (int id : {IDC_STATIC_INPUTER_ORG, IDC_STATIC_INPUTER_DEPT, IDC_STATIC_INPUTER_NAME, IDC_STATIC_REIMB_ORG,
                   IDC_STATIC_REIMB_DEPT})
        Named(new QLabel(this), id);
    // A member, not created with new: it is destroyed before the dialog's base class, and so
    // leaves the child list before Qt deletes the children.
    comboReimbPerson.setParent(this);
    Named(&comboReimbPerson, IDC_COMBO_REIMB_PERSON);
    m_comboCompany = Named(new QComboBox(this), IDC_COMBO_COMPANY);
    m_comboType = Named(new QComboBox(this), IDC_COMBO_TYPE);
    m_comboYear = Named(new QComboBox(this), IDC_COMBO_YEAR);
    m_comboMonth = Named(new QComboBox(this), IDC_COMBO_MONTH);
    m_editName = Named(new QLineEdit(this), IDC_EDIT_NAME);
    m_editBarcode = Named(new QLineEdit(this), IDC_EDIT_BARCODE);
    m_staticExists = Named(new QLabel(Text("* 已存在"), this), IDC_STATIC_EXISTS);
    QPalette red = m_staticExists->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_staticExists->setPalette(red);
    m_staticExists->adjustSize();
    m_btnOk = Named(new QPushButton(Text("确定"), this), IDC_BTN_OK);
    m_btnCancel = Named(new QPushButton(Text("取消"), this), IDC_BTN_CANCEL);
    m_btnOk->setGeometry(kOkPlace);
    m_btnCancel->setGeometry(kCancelPlace);
    m_btnOk->setDefault(true);

    connect(m_btnOk, &QPushButton::clicked, this, &CDlgReimburseBaseInfo::OnBnClickedOk);
    connect(m_btnCancel, &QPushButton::clicked, this, &CDlgReimburseBaseInfo::OnBnClickedCancel);
    // QComboBox emits activated for choices of the user, not for setCurrentIndex, so preselecting
    // one of these boxes neither rebuilds the name nor fetches a barcode.
    connect(m_comboCompany, &QComboBox::activated, this, &CDlgReimburseBaseInfo::OnCbnSelchangeCompany);
    connect(m_comboType, &QComboBox::activated, this, &CDlgReimburseBaseInfo::OnCbnSelchangeType);
    connect(m_comboYear, &QComboBox::activated, this, &CDlgReimburseBaseInfo::OnCbnSelchangeYear);
    connect(m_comboMonth, &QComboBox::activated, this, &CDlgReimburseBaseInfo::OnCbnSelchangeMonth);
    connect(&comboReimbPerson, &CDropComboBox::CBN_SELCHANGE, this, &CDlgReimburseBaseInfo::OnCbnSelchangeReimbPerson);
    // QLineEdit has no signal for gaining focus, so the dialog watches its events.
    m_editName->installEventFilter(this);
}

int CDlgReimburseBaseInfo::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CDlgReimburseBaseInfo::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_editName && event->type() == QEvent::FocusIn) OnEnSetfocusName();
    return QDialog::eventFilter(watched, event);
}

void CDlgReimburseBaseInfo::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    LayoutControls();
}

void CDlgReimburseBaseInfo::OnInitDialog() {
    m_staticExists->hide();
    // The order is fixed: the boxes are filled from the lists, and the selection uses indices into
    // both.
    LoadReferenceLists();
    FillBoxes();
    if (nEditMode != 0)
        SelectForModify();
    else
        SelectForCreate();
    LayoutControls();
}

// A failed call leaves its list empty; the dialog opens all the same.
void CDlgReimburseBaseInfo::LoadReferenceLists() {
    vecCompany.clear();
    vecDepartment.clear();
    vecUser.clear();
    g_ServiceClient.GetOrganizations(g_CurrentUser.orgId, vecCompany);
    // Departments are asked for per company and joined in one list, which DepartmentText searches
    // by depId; without companies there are none.
    for (const OrgInfo& company : std::as_const(vecCompany)) {
        QList<DepartmentInfo> departments;
        g_ServiceClient.QueryDepartments(company.orgId, departments);
        vecDepartment.append(departments);
    }
    g_ServiceClient.GetUsersAll(g_CurrentUser.orgId, vecUser);
    QString message;
    g_ServiceClient.GetBillTemplate(vecTemplate, message);
}

void CDlgReimburseBaseInfo::FillBoxes() {
    for (const UserInfo& user : std::as_const(vecUser)) comboReimbPerson.AddString(user.name);
    const int year = g_AppUtility.FormatCurrentTime(0).toInt();
    // In 2024 the items are 2023, 2024 and 2025; SelectForCreate relies on the current year being
    // at index 1.
    for (int offset = -1; offset <= 1; ++offset) m_comboYear->addItem(Text("%1年").arg(year + offset));
    for (const BillTemplate& form : std::as_const(vecTemplate)) m_comboType->addItem(form.name);
    for (int month = 1; month <= 12; ++month) m_comboMonth->addItem(Text("%1月").arg(month));
    for (const OrgInfo& company : std::as_const(vecCompany)) m_comboCompany->addItem(company.orgName);
    // Adding the first item to an empty QComboBox selects it. Clearing that lets a placeholder
    // show and keeps an unmatched value from looking like a choice.
    for (QComboBox* box : {m_comboType, m_comboYear, m_comboMonth, m_comboCompany}) box->setCurrentIndex(-1);
    comboReimbPerson.SetCurSel(-1);
}

QString CDlgReimburseBaseInfo::DepartmentText(int depId) const {
    for (const DepartmentInfo& department : vecDepartment)
        if (department.depId == depId) return department.department;
    return {};
}

QString CDlgReimburseBaseInfo::CompanyName(int orgId) const {
    for (const OrgInfo& company : vecCompany)
        if (company.orgId == orgId) return company.orgName;
    return {};
}

// Copies the user and replaces its company and department names by those looked up from the ids,
// so that the label and the department sent by SendForm agree. Selecting the user in the box is
// left to the caller.
void CDlgReimburseBaseInfo::SetClaimant(const UserInfo& user) {
    userReimbPerson = user;
    userReimbPerson.orgName = CompanyName(user.orgId);
    userReimbPerson.department = DepartmentText(user.depId);
    GetDlgItem<QLabel>(IDC_STATIC_REIMB_ORG)->setText(userReimbPerson.orgName);
    GetDlgItem<QLabel>(IDC_STATIC_REIMB_DEPT)->setText(userReimbPerson.department);
}

// The company of the form, also the cue of its box.
void CDlgReimburseBaseInfo::SetCompany(int index) {
    orgReimb = vecCompany[index];
    m_comboCompany->setCurrentIndex(index);
    m_comboCompany->setPlaceholderText(orgReimb.orgName);
}

int CDlgReimburseBaseInfo::CompanyIndex(int orgId) const {
    for (qsizetype i = 0; i < vecCompany.size(); ++i)
        if (vecCompany[i].orgId == orgId) return int(i);
    return -1;
}

void CDlgReimburseBaseInfo::SetCompanyOrFirst(int orgId) {
    // With an empty company list orgReimb keeps its value and the box stays without a selection.
    const int index = CompanyIndex(orgId);
    if (index >= 0)
        SetCompany(index);
    else if (!vecCompany.isEmpty())
        SetCompany(0);
}

void CDlgReimburseBaseInfo::SelectTemplate(int index) {
    curTemplate = vecTemplate[index];
    m_comboType->setCurrentIndex(index);
}

void CDlgReimburseBaseInfo::SelectForModify() {
    setWindowTitle(Text("修改报销单"));
    nBillId = billInfo.bid;
    for (const UserInfo& user : std::as_const(vecUser)) {
        if (user.uid != billInfo.subId) continue;
        userInputer = user;
        GetDlgItem<QLabel>(IDC_STATIC_INPUTER_NAME)->setText(user.name);
        GetDlgItem<QLabel>(IDC_STATIC_INPUTER_DEPT)->setText(DepartmentText(user.depId));
        GetDlgItem<QLabel>(IDC_STATIC_INPUTER_ORG)->setText(CompanyName(user.orgId));
        break;
    }
    for (qsizetype i = 0; i < vecUser.size(); ++i) {
        if (vecUser[i].uid != billInfo.uid) continue;
        SetClaimant(vecUser[i]);
        comboReimbPerson.SetCurSel(int(i));
        break;
    }
    // The three old values are the baseline for IsChanged, so each is taken after its selection
    // has been made.
    strOldReimbPersonName = userReimbPerson.name;
    const auto known = std::find_if(vecTemplate.cbegin(), vecTemplate.cend(),
                                    [this](const BillTemplate& form) { return form.id == billInfo.billTypeId; });
    if (known != vecTemplate.cend()) {
        SelectTemplate(int(known - vecTemplate.cbegin()));
    } else {
        // Unless the user picks a template, the form keeps its own.
        curTemplate.id = billInfo.billTypeId;
        curTemplate.reimbursementType = billInfo.reimbursementType;
        m_comboType->setPlaceholderText(billInfo.reimbursementTypeDesc);
    }
    strOldTemplateName = curTemplate.name;
    // "2024-5" is cut into "2024" and "5" and looked up as "2024年" and "5月". findText returns -1
    // for a text not among the items, which leaves the box without a selection.
    const qsizetype dash = billInfo.billTime.indexOf('-');
    const QString year = dash < 0 ? billInfo.billTime : billInfo.billTime.left(dash);
    const QString month = dash < 0 ? QString() : billInfo.billTime.mid(dash + 1);
    m_comboYear->setCurrentIndex(m_comboYear->findText(year + Text("年")));
    m_comboMonth->setCurrentIndex(m_comboMonth->findText(month + Text("月")));
    SetCompanyOrFirst(billInfo.orgId);
    // A form whose company is not in the list starts from the first one, which then also is the
    // baseline and does not count as a change.
    orgOld = orgReimb;
    // The stored name is shown as it is; a default name replaces it only once the user changes one
    // of the boxes.
    m_editName->setText(billInfo.billName);
    strFormBarCode = billInfo.barcode;
    m_editBarcode->setText(strFormBarCode);
}

// An empty user or template list selects nothing; OK then refuses.
void CDlgReimburseBaseInfo::SelectForCreate() {
    setWindowTitle(Text("创建报销单"));
    // An empty code makes UpdateBarcode below fetch a new one if the template uses barcodes.
    strFormBarCode.clear();
    userInputer = g_CurrentUser;
    GetDlgItem<QLabel>(IDC_STATIC_INPUTER_NAME)->setText(g_CurrentUser.name);
    GetDlgItem<QLabel>(IDC_STATIC_INPUTER_DEPT)->setText(g_CurrentUser.department);
    GetDlgItem<QLabel>(IDC_STATIC_INPUTER_ORG)->setText(g_CurrentUser.orgName);
    if (!vecUser.isEmpty()) {
        const auto self = std::find_if(vecUser.cbegin(), vecUser.cend(),
                                       [](const UserInfo& user) { return user.uid == g_CurrentUser.uid; });
        // A current user who is not in the list is replaced by the first entry as claimant;
        // userInputer stays the current user.
        const int index = self != vecUser.cend() ? int(self - vecUser.cbegin()) : 0;
        SetClaimant(vecUser[index]);
        comboReimbPerson.SetCurSel(index);
    }
    if (!vecTemplate.isEmpty()) SelectTemplate(0);
    m_comboYear->setCurrentIndex(1);
    m_comboMonth->setCurrentIndex(g_AppUtility.FormatCurrentTime(1).toInt() - 1);
    SetCompanyOrFirst(g_CurrentUser.orgId);
    // Comes after claimant, template, month and company are set, for the name is made from them.
    BuildDefaultName();
    UpdateBarcode();
}

QString CDlgReimburseBaseInfo::NumberedName(const QString& companyPrefix, const QString& claimant,
                                            const QString& month, const QString& type,
                                            const QList<ReimburseBillInfo>& monthBills) {
    const QString base =
        (companyPrefix.isEmpty() ? QString() : companyPrefix + QLatin1Char('-')) + claimant + month + type;
    int number = 0;
    // Names that contain the base count, wherever it stands in them. With "X" and "X(2)" present
    // the counts are 1 and 3, so the new name is "X(3)"; gaps in the numbering are not filled.
    for (const ReimburseBillInfo& form : monthBills)
        if (form.billName.contains(base)) number = std::max(number, NameCount(form.billName));
    return number > 0 ? QStringLiteral("%1(%2)").arg(base).arg(number) : base;
}

void CDlgReimburseBaseInfo::BuildDefaultName() {
    // The company goes into the name only when crossOrg is on and the form's company is not the
    // claimant's own.
    const bool otherCompany = g_AppConfig.InvoiceSetup.crossOrg != 0 && userReimbPerson.orgId != orgReimb.orgId;
    const QString prefix = otherCompany ? orgReimb.orgName.left(kCompanyPrefixLength) : QString();
    // The result replaces whatever the name box held, including a name typed by the user.
    m_editName->setText(NumberedName(prefix, comboReimbPerson.GetWindowText(), m_comboMonth->currentText(),
                                     m_comboType->currentText(), vecMonthBills));
}

void CDlgReimburseBaseInfo::UpdateBarcode() {
    const bool hasCode = curTemplate.hasCode != 0;
    // A code is fetched once and then kept in strFormBarCode: switching to a template without
    // barcodes empties and disables the box, and switching back shows the same code again.
    if (hasCode && strFormBarCode.isEmpty()) {
        QString message;
        g_ServiceClient.GetBarcode(g_CurrentUser.orgId, strFormBarCode, message);
    }
    m_editBarcode->setText(hasCode ? strFormBarCode : QString());
    m_editBarcode->setEnabled(hasCode);
    GetDlgItem<QLabel>(IDC_LABEL_BARCODE)->setEnabled(hasCode);
}

void CDlgReimburseBaseInfo::OnCbnSelchangeType() {
    BuildDefaultName();
    const int index = m_comboType->currentIndex();
    // UpdateBarcode reads curTemplate, so this must come before it; BuildDefaultName reads the
    // text of the box and does not depend on it.
    if (index >= 0 && index < vecTemplate.size()) curTemplate = vecTemplate[index];
    UpdateBarcode();
}

void CDlgReimburseBaseInfo::OnCbnSelchangeCompany() {
    const int index = m_comboCompany->currentIndex();
    // Set before the name is built, for BuildDefaultName compares orgReimb with the claimant's
    // company.
    if (index >= 0 && index < vecCompany.size()) orgReimb = vecCompany[index];
    BuildDefaultName();
}

void CDlgReimburseBaseInfo::OnCbnSelchangeYear() { BuildDefaultName(); }

void CDlgReimburseBaseInfo::OnCbnSelchangeMonth() { BuildDefaultName(); }

// A text that names no user falls back to the claimant chosen before.
void CDlgReimburseBaseInfo::OnCbnSelchangeReimbPerson() {
    const QString chosen = comboReimbPerson.GetLBText(comboReimbPerson.GetCurSel());
    for (auto user = vecUser.crbegin(); user != vecUser.crend(); ++user) {
        if (user->name != chosen) continue;
        SetClaimant(*user);
        if (nEditMode != 0 && g_AppConfig.InvoiceSetup.crossOrg == 0) {
            const int company = CompanyIndex(user->orgId);
            if (company >= 0) m_comboCompany->setCurrentIndex(company);
        }
        break;
    }
    // Must precede BuildDefaultName, which takes the claimant's name from the text of this box.
    comboReimbPerson.SetWindowText(userReimbPerson.name);
    BuildDefaultName();
}

void CDlgReimburseBaseInfo::OnEnSetfocusName() { m_staticExists->hide(); }

void CDlgReimburseBaseInfo::OnBnClickedCancel() { reject(); }

QString CDlgReimburseBaseInfo::InputProblem(const QString& barcode, const QString& name) const {
    // The checks run in this order and the first failure is reported; an empty result means none.
    // The barcode counts only for a template that uses one, and both length limits are themselves
    // allowed.
    if (curTemplate.hasCode != 0) {
        if (barcode.isEmpty()) return Text("条码值不得为空！");
        if (barcode.size() < kMinBarcodeLength || barcode.size() > kMaxBarcodeLength)
            return Text("条码值的位数不得小于14位或超出25位！");
    }
    if (name.isEmpty()) return Text("报销单名称不能为空！");
    if (curTemplate.id == 0) return Text("请选择报销单类型！");
    if (userReimbPerson.uid == 0) return Text("请选择报销人！");
    return {};
}

bool CDlgReimburseBaseInfo::IsChanged() const {
    // A new form name, month or barcode alone does not count as a change here.
    return strOldReimbPersonName != userReimbPerson.name || strOldTemplateName != curTemplate.name ||
           orgOld.orgId != orgReimb.orgId;
}

QString CDlgReimburseBaseInfo::InvoiceIds() const {
    QStringList ids;
    for (const InvoiceInfo& invoice : billInfo.invoices) ids.append(QString::number(invoice.id));
    return ids.join(',');
}

int CDlgReimburseBaseInfo::SendForm(const QString& name, const QString& barcode, const QString& year,
                                    const QString& month, QString& message) {
    if (nEditMode != 0) {
        // Evaluated once, so that the invoice ids and the flag sent with them match: either the
        // ids with 1 or an empty text with 0.
        const bool changed = IsChanged();
        return g_ServiceClient.JumpBill(nBillId, userReimbPerson.uid, userReimbPerson.name, userReimbPerson.department,
                                        orgReimb.orgId, name, curTemplate.reimbursementType,
                                        changed ? InvoiceIds() : QString(), year, month, changed ? 1 : 0, barcode,
                                        curTemplate.id, message);
    }
    // With crossOrg off a new form goes to the claimant's own company, whatever the company box
    // shows.
    const int orgId = g_AppConfig.InvoiceSetup.crossOrg != 0 ? orgReimb.orgId : userReimbPerson.orgId;
    return g_ServiceClient.CreatedBill(userReimbPerson.uid, userReimbPerson.name, orgId, userReimbPerson.department,
                                       userInputer.uid, userInputer.name, name, curTemplate.reimbursementType, year,
                                       month, nBillId, barcode, curTemplate.id, message);
}

void CDlgReimburseBaseInfo::OnBnClickedOk() {
    const QString year = WithoutLastCharacter(m_comboYear->currentText());
    const QString month = WithoutLastCharacter(m_comboMonth->currentText());
    // Set before the checks, so it also changes when the input is refused.
    strBillMonth = year + QLatin1Char('-') + month;
    const QString barcode = m_editBarcode->text();
    // Blanks inside the name go too: "A B" is sent as "AB", and a name of blanks alone counts as
    // empty.
    const QString name = m_editName->text().remove(QLatin1Char(' '));
    const QString problem = InputProblem(barcode, name);
    if (!problem.isEmpty()) return ShowError(problem);
    QString message;
    if (SendForm(name, barcode, year, month, message) != 0) return ShowError(message);
    accept();
}

void CDlgReimburseBaseInfo::ShowError(const QString& text) { AppMessageBox(this, text, MB_OK | MB_ICONERROR); }
