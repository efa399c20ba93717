/*
 * Builds and runs a settings page whose stored state lives in g_AppConfig. The constructor creates
 * and connects the controls, OnInitDialog places them and fills them from the store, and from then
 * on resizeEvent repeats the layout. The check boxes and date lists are a working copy: OnSave
 * sends it to the service and writes it back after success, OnReset overwrites it from the store.
 * Controls are found by number through GetDlgItem, so an id used in a table or in the layout must
 * first be created in CreateControls. Showing a value and enabling what depends on it are separate
 * steps, and code that changes a switch has to do both.
 */
#include "CPageSysManageBillCheckSet.h"

#include "AdminLists.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>
#include <PlaceControl.h>

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QResizeEvent>

#include <algorithm>

namespace {

// Relies on the narrow literals being stored as UTF-8; under another execution character set the
// Chinese captions would come out garbled.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMargin = 20;
// Only the width at insertion; InitLists calls FitListColumns right after.
constexpr int kListColumnWidth = 300;

using Page = CPageSysManageBillCheckSet;

// The switches of the automatic checks, in the order the page shows them.
const struct {
    int id;
    const char* caption;
} kCheckBoxes[] = {
    {Page::IDC_CHECK_BUYER_HEAD, "购方抬头及税号检测"},
    {Page::IDC_CHECK_HEAD_PERSONAL, "个人抬头检测"},
    {Page::IDC_CHECK_HEAD_NAME, "姓名抬头检测"},
    {Page::IDC_CHECK_ADDR_BANK, "专票地址开户行检测"},
    {Page::IDC_CHECK_SALE_INV, "允许销项发票录入"},
    {Page::IDC_CHECK_CROSS_ORG, "允许跨组织报销"},
    {Page::IDC_CHECK_REPEAT_ENTRY, "重复录入检测"},
    {Page::IDC_CHECK_LAW, "税收违法失信企业"},
    {Page::IDC_CHECK_CROSS_YEAR, "跨年发票检测"},
    {Page::IDC_CHECK_FALSE_PRINT, "增值税发票套打检测"},
    {Page::IDC_CHECK_REMARKS, "建筑类专票备注检测"},
    {Page::IDC_CHECK_ORG_BLACKLIST, "企业黑名单检测"},
    {Page::IDC_CHECK_GOODS_BLACKLIST, "货物黑名单检测"},
    {Page::IDC_CHECK_RED_CHAPTER, "红章检测"},
    {Page::IDC_CHECK_SUCCESS_CLEAR, "采购发票审核成功自动入库"},
    {Page::IDC_CHECK_PAYEE, "收款账户信息带入报销单"},
    {Page::IDC_CHECK_SUBSIDY_TICKET, "出差补贴是否需要票"},
    {Page::IDC_CHECK_RETURN_VOUCHER, "生成查验凭证"},
};

// The five switches that only count while the buyer-head check is on.
const int kBuyerHeadDependents[] = {Page::IDC_CHECK_SALE_INV, Page::IDC_CHECK_CROSS_ORG, Page::IDC_CHECK_ADDR_BANK,
                                    Page::IDC_CHECK_HEAD_PERSONAL, Page::IDC_CHECK_HEAD_NAME};
// Left to right. LayoutControls sums these widths to size the whole left column and places each
// box against the one before it, so a box added here widens every row.
const int kHeadRow[] = {Page::IDC_CHECK_BUYER_HEAD, Page::IDC_CHECK_HEAD_PERSONAL, Page::IDC_CHECK_HEAD_NAME,
                        Page::IDC_CHECK_ADDR_BANK,  Page::IDC_CHECK_SALE_INV,      Page::IDC_CHECK_CROSS_ORG};
// Passed to EnableBlacklist. The blacklist switch itself is left out, or turning it off would
// disable the box needed to turn it on again.
const QList<int> kOrgControls = {Page::IDC_BTN_ADD_ORG, Page::IDC_BTN_MODIFY_ORG, Page::IDC_BTN_DELETE_ORG,
                                 Page::IDC_BTN_DOWNLOAD_ORG_TEMPLATE, Page::IDC_BTN_LOAD_ORG_EXCEL};
const QList<int> kGoodsControls = {Page::IDC_BTN_ADD_GOODS, Page::IDC_BTN_MODIFY_GOODS, Page::IDC_BTN_DELETE_GOODS,
                                   Page::IDC_BTN_DOWNLOAD_GOODS_TEMPLATE, Page::IDC_BTN_LOAD_GOODS_EXCEL};

// Two digits and the unit: "01月", "12月".
QString Numbered(int number, const char* unit) {
    // The padding matters beyond looks: ChosenDate cuts off the unit, and OnSave accepts the
    // result only with exactly five characters.
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0')) + Text(unit);
}

// Works on the text of the month list. "02月" gives 29 for 2024 and 28 for 2023; a text that is no
// month gives 0, which FillDayList takes as a sign to change nothing.
int DaysInMonth(const QString& monthText, int year) {
    static const QStringList kLong = {Text("01月"), Text("03月"), Text("05月"), Text("07月"),
                                      Text("08月"), Text("10月"), Text("12月")};
    static const QStringList kShort = {Text("04月"), Text("06月"), Text("09月"), Text("11月")};
    if (kLong.contains(monthText)) return 31;
    if (kShort.contains(monthText)) return 30;
    if (monthText == Text("02月")) return Page::IsLeapYear(year) ? 29 : 28;
    return 0;
}

// Drops the unit, which is a single QChar: "03月" becomes "03".
QString WithoutLastCharacter(const QString& text) { return text.left(text.size() - 1); }

}  // namespace

CPageSysManageBillCheckSet::CPageSysManageBillCheckSet() : CSettingsPage(IDD) {
    // Set before CreateControls, because the check boxes, labels and date lists take their size
    // from sizeHint(), which depends on the font.
    setFont(QFont(Text("宋体"), 9));
    resize(1200, 700);
    CreateControls();
    // Looks the buttons up by id, so it must follow CreateControls.
    ConnectControls();
}

// The controls made with new have the page as parent and are deleted by Qt with it. The two lists
// and the save and reset buttons are members of the page and are only placed here. An empty QRect
// means that LayoutControls gives the size later.
void CPageSysManageBillCheckSet::CreateControls() {
    const struct {
        int id;
        const char* caption;
    } frames[] = {{IDC_FRAME_CHECKS, "自动审核项"},   {IDC_FRAME_INVOICE_SETTINGS, "发票设置"},
                  {IDC_FRAME_HEAD_ROW, ""},         {IDC_FRAME_HIDDEN_ROW, ""},
                  {IDC_FRAME_RED_CHAPTER, ""},      {IDC_FRAME_REPEAT_ROW, ""},
                  {IDC_FRAME_LAW_ROW, ""},          {IDC_FRAME_CROSS_YEAR_ROW, ""},
                  {IDC_FRAME_FALSE_PRINT_ROW, ""},  {IDC_FRAME_REMARKS_ROW, ""},
                  {IDC_FRAME_ORG_AREA, ""},         {IDC_FRAME_GOODS_AREA, ""}};
    // The frames are siblings of the controls they surround, not their parents. Qt stacks later
    // siblings on top, so frames created after the check boxes would cover them.
    for (const auto& frame : frames) PlaceControl(*new QGroupBox(Text(frame.caption), this), this, QRect(), frame.id);
    for (const auto& check : kCheckBoxes) {
        auto* box = new QCheckBox(Text(check.caption), this);
        // This size is final: LayoutControls only moves the check boxes and derives row heights
        // and column widths from it.
        PlaceControl(*box, this, QRect(QPoint(), box->sizeHint()), check.id);
    }
    for (auto [id, caption] : {std::pair{IDC_STATIC_CUT_OFF, "截止日期："}, std::pair{IDC_STATIC_DATE_DASH, "---"}}) {
        auto* label = new QLabel(Text(caption), this);
        PlaceControl(*label, this, QRect(QPoint(), label->sizeHint()), id);
    }
    m_comboMonth = new QComboBox(this);
    for (int month = 1; month <= 12; ++month) m_comboMonth->addItem(Numbered(month, "月"));
    m_comboDay = new QComboBox(this);
    // All 31 days fit January, the month OnInitDialog selects first; FillDayList shortens the list
    // for other months.
    for (int day = 1; day <= 31; ++day) m_comboDay->addItem(Numbered(day, "日"));
    for (auto [combo, id] : {std::pair{m_comboMonth, int(IDC_COMBO_MONTH)}, std::pair{m_comboDay, int(IDC_COMBO_DAY)}})
        PlaceControl(*combo, this, QRect(QPoint(), combo->sizeHint()), id);

    const struct {
        int id;
        const char* caption;
        int picture;
    } buttons[] = {{IDC_BTN_ADD_ORG, "新增", IDB_PNG_ADD},
                   {IDC_BTN_MODIFY_ORG, "修改", IDB_PNG_MODIFY},
                   {IDC_BTN_DELETE_ORG, "删除", IDB_PNG_DELETE},
                   {IDC_BTN_DOWNLOAD_ORG_TEMPLATE, "下载模板", IDB_PNG_DOWNLOAD},
                   {IDC_BTN_LOAD_ORG_EXCEL, "加载Excel", IDB_PNG_LOAD_EXCEL},
                   {IDC_BTN_ADD_GOODS, "新增", IDB_PNG_ADD},
                   {IDC_BTN_MODIFY_GOODS, "修改", IDB_PNG_MODIFY},
                   {IDC_BTN_DELETE_GOODS, "删除", IDB_PNG_DELETE},
                   {IDC_BTN_DOWNLOAD_GOODS_TEMPLATE, "下载模板", IDB_PNG_DOWNLOAD},
                   {IDC_BTN_LOAD_GOODS_EXCEL, "加载Excel", IDB_PNG_LOAD_EXCEL}};
    for (const auto& button : buttons) {
        auto* control = new CGdipButton(this);
        control->setText(Text(button.caption));
        control->setToolTip(control->text());
        control->LoadStdImage(button.picture);
        PlaceControl(*control, this, QRect(), button.id);
    }
    PlaceControl(m_btnSave, this, QRect(), IDC_BTN_SAVE);
    m_btnSave.setText(Text("保存"));
    PlaceControl(m_btnReset, this, QRect(), IDC_BTN_RESET);
    m_btnReset.setText(Text("重置"));
    PlaceControl(m_listOrg, this, QRect(), IDC_LIST_ORG);
    PlaceControl(m_listGoods, this, QRect(), IDC_LIST_GOODS);
}

void CPageSysManageBillCheckSet::ConnectControls() {
    // Serves check boxes and picture buttons alike through QAbstractButton. Qt emits clicked for a
    // click but not for setChecked(), so OnInitDialog and OnReset call the Enable methods
    // themselves instead of counting on these handlers.
    const auto onClick = [this](int id, void (CPageSysManageBillCheckSet::*handler)()) {
        connect(GetDlgItem<QAbstractButton>(id), &QAbstractButton::clicked, this, handler);
    };
    onClick(IDC_CHECK_BUYER_HEAD, &Page::OnBuyerHeadCheck);
    onClick(IDC_CHECK_CROSS_YEAR, &Page::OnCrossYearCheck);
    onClick(IDC_CHECK_ORG_BLACKLIST, &Page::OnOrgBlacklistCheck);
    onClick(IDC_CHECK_GOODS_BLACKLIST, &Page::OnGoodsBlacklistCheck);
    onClick(IDC_BTN_SAVE, &Page::OnSave);
    onClick(IDC_BTN_RESET, &Page::OnReset);
    onClick(IDC_BTN_ADD_ORG, &Page::OnAddOrg);
    onClick(IDC_BTN_MODIFY_ORG, &Page::OnModifyOrg);
    onClick(IDC_BTN_DELETE_ORG, &Page::OnDeleteOrg);
    onClick(IDC_BTN_DOWNLOAD_ORG_TEMPLATE, &Page::OnDownloadOrgTemplate);
    onClick(IDC_BTN_LOAD_ORG_EXCEL, &Page::OnLoadOrgExcel);
    onClick(IDC_BTN_ADD_GOODS, &Page::OnAddGoods);
    onClick(IDC_BTN_MODIFY_GOODS, &Page::OnModifyGoods);
    onClick(IDC_BTN_DELETE_GOODS, &Page::OnDeleteGoods);
    onClick(IDC_BTN_DOWNLOAD_GOODS_TEMPLATE, &Page::OnDownloadGoodsTemplate);
    onClick(IDC_BTN_LOAD_GOODS_EXCEL, &Page::OnLoadGoodsExcel);
    // The user's choice only, not a selection the page makes itself.
    connect(m_comboMonth, &QComboBox::activated, this, &Page::OnMonthChanged);
}

void CPageSysManageBillCheckSet::OnInitDialog() {
    // Hidden but still in use: ShowStoredSwitches sets the three hidden switches and OnSave reads
    // them back, so saving passes their stored values on. LayoutControls gives these boxes no
    // position.
    for (int id : {int(IDC_FRAME_RED_CHAPTER), int(IDC_CHECK_RED_CHAPTER), int(IDC_CHECK_PAYEE),
                   int(IDC_CHECK_SUBSIDY_TICKET), int(IDC_FRAME_HIDDEN_ROW)})
        GetDlgItem<QWidget>(id)->hide();
    LayoutControls();
    InitLists();
    // Set only after InitLists, since resizeEvent then calls FitListColumns, which needs column 0
    // to exist.
    m_bListsReady = true;
    // First of January is what the lists show when the cross-year check is stored as off; a stored
    // date replaces it below.
    m_comboMonth->setCurrentIndex(0);
    m_comboDay->setCurrentIndex(0);
    ShowStoredSwitches();
    // Only the value 1 counts as on, here and for the other switches that enable controls.
    EnableBuyerHeadDependents(g_AppConfig.InvoiceSetup.disHead == 1);
    EnableDateLists(g_AppConfig.InvoiceSetup.CrossYearCheckOn == 1);
    if (g_AppConfig.InvoiceSetup.CrossYearCheckOn == 1) SelectStoredDate();
    m_btnSave.LoadStdImage(IDB_PNG_SAVE);
    m_btnReset.LoadStdImage(IDB_PNG_RESET);
    // InitLists has just emptied both lists, so no row can appear twice. std::as_const keeps the
    // loop from detaching the shared Qt list.
    for (const QString& name : std::as_const(g_AppConfig.OrgBlacklist)) AddOrgItem(name);
    for (const QString& name : std::as_const(g_AppConfig.GoodsBlacklist)) AddGoodsItem(name);
    FitListColumns();
    EnableOrgBlacklist(g_AppConfig.InvoiceSetup.openOrgBlacklist == 1);
    EnableGoodsBlacklist(g_AppConfig.InvoiceSetup.openGoodsBlacklist == 1);
}

// Sets the check marks only; the callers enable or disable the dependent controls. The values come
// from two places, InvoiceSetup and g_AppConfig itself, the same split OnSave uses for its two
// service calls. A new switch needs an entry here, one in kCheckBoxes and a line in OnSave.
void CPageSysManageBillCheckSet::ShowStoredSwitches() {
    const InvoiceSetupInfo& setup = g_AppConfig.InvoiceSetup;
    const std::pair<int, int> values[] = {
        {IDC_CHECK_BUYER_HEAD, setup.disHead},           {IDC_CHECK_ORG_BLACKLIST, setup.openOrgBlacklist},
        {IDC_CHECK_GOODS_BLACKLIST, setup.openGoodsBlacklist}, {IDC_CHECK_RED_CHAPTER, setup.redChapterDetection},
        {IDC_CHECK_REPEAT_ENTRY, setup.repeatEntry},     {IDC_CHECK_LAW, setup.openCheckLaw},
        {IDC_CHECK_CROSS_YEAR, setup.CrossYearCheckOn},  {IDC_CHECK_FALSE_PRINT, setup.falsePrint},
        {IDC_CHECK_REMARKS, setup.remarksCheck},         {IDC_CHECK_ADDR_BANK, setup.addrAndBankCheck},
        {IDC_CHECK_SALE_INV, setup.saleInv},             {IDC_CHECK_CROSS_ORG, setup.crossOrg},
        {IDC_CHECK_HEAD_PERSONAL, setup.UserHeadCheck1}, {IDC_CHECK_HEAD_NAME, setup.UserHeadCheck2},
        {IDC_CHECK_SUCCESS_CLEAR, g_AppConfig.openVersuccessClear}, {IDC_CHECK_PAYEE, g_AppConfig.payeeSwitch},
        {IDC_CHECK_SUBSIDY_TICKET, g_AppConfig.subsidyTicket},     {IDC_CHECK_RETURN_VOUCHER, g_AppConfig.returnVoucher},
    };
    for (auto [id, value] : values) SetChecked(id, value);
}

// Works from g_AppConfig alone and does not ask the service. If the cross-year check is stored as
// off, the date lists are only disabled and keep the last choice, which OnSave ignores while the
// switch is off.
void CPageSysManageBillCheckSet::OnReset() {
    ShowStoredSwitches();
    EnableBuyerHeadDependents(g_AppConfig.InvoiceSetup.disHead == 1);
    const bool crossYear = g_AppConfig.InvoiceSetup.CrossYearCheckOn == 1;
    EnableDateLists(crossYear);
    if (crossYear) SelectStoredDate();
    EnableOrgBlacklist(g_AppConfig.InvoiceSetup.openOrgBlacklist == 1);
    EnableGoodsBlacklist(g_AppConfig.InvoiceSetup.openGoodsBlacklist == 1);
}

// 1900 is divisible by 100 but not by 400 and is no leap year; 2000 is divisible by 400 and is
// one.
bool CPageSysManageBillCheckSet::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

// Changes the list only at its end, so a selected day that still exists stays selected. With "31日"
// selected, a change to "02月" in 2023 removes three entries and selects index 27, "28日"; going on
// to "03月" adds 29 to 31 and leaves "28日" selected.
void CPageSysManageBillCheckSet::FillDayList(const SYSTEMTIME& now, const QString& monthText) {
    const int days = DaysInMonth(monthText, now.wYear);
    if (days == 0) return;
    const int count = m_comboDay->count();
    // Read before the removal, because QComboBox moves its current index by itself when the
    // selected entry is removed.
    const int selected = m_comboDay->currentIndex();
    if (count > days) {
        while (m_comboDay->count() > days) m_comboDay->removeItem(m_comboDay->count() - 1);
        if (selected > days - 1) m_comboDay->setCurrentIndex(days - 1);
    }
    // Starts from the count before any removal, so after shortening, for example from 31 to 28,
    // the loop begins at 32 and adds nothing.
    for (int day = count + 1; day <= days; ++day) m_comboDay->addItem(Numbered(day, "日"));
    if (count == 0) m_comboDay->setCurrentIndex(0);
}

// "03-15" selects indexes 2 and 14. A text without a dash is taken as a day alone, with January as
// month, and an empty text selects the first entry of both lists. A month outside 1 to 12 leaves
// the month list without a selection.
void CPageSysManageBillCheckSet::SelectStoredDate() {
    const QString& stored = g_AppConfig.InvoiceSetup.checkCrossYear;
    const qsizetype dash = stored.indexOf(QLatin1Char('-'));
    const QString month = dash < 0 ? QString() : stored.left(dash);
    const QString day = dash < 0 ? stored : stored.mid(dash + 1);
    if (month.isEmpty()) {
        m_comboMonth->setCurrentIndex(0);
    } else {
        const int index = month.toInt() - 1;
        m_comboMonth->setCurrentIndex(index >= 0 && index < m_comboMonth->count() ? index : -1);
    }
    // Must come before the day is selected: the list may still be cut to 28 entries from an
    // earlier month, and index 30 would then find nothing.
    if (m_comboMonth->currentIndex() >= 0) FillDayList(g_AppUtility.GetServiceSystemTime(), m_comboMonth->currentText());
    // A day that is no number becomes index -1, which means no selection; ChosenDate then returns
    // an empty text and OnSave refuses it.
    m_comboDay->setCurrentIndex(day.isEmpty() ? 0 : day.toInt() - 1);
}

// Runs for a choice by the user; SelectStoredDate fits the day list itself. The year comes from
// GetServiceSystemTime, not from the local clock, and decides the length of February.
void CPageSysManageBillCheckSet::OnMonthChanged() {
    FillDayList(g_AppUtility.GetServiceSystemTime(), m_comboMonth->currentText());
}

void CPageSysManageBillCheckSet::OnCrossYearCheck() { EnableDateLists(Checked(IDC_CHECK_CROSS_YEAR) == 1); }

void CPageSysManageBillCheckSet::EnableDateLists(bool on) {
    m_comboMonth->setEnabled(on);
    m_comboDay->setEnabled(on);
}

void CPageSysManageBillCheckSet::OnBuyerHeadCheck() {
    const bool on = Checked(IDC_CHECK_BUYER_HEAD) == 1;
    EnableBuyerHeadDependents(on);
    // Turning the check off also clears its dependents, so OnSave stores them as 0. Turning it on
    // again does not bring the old marks back; OnReset does. This differs from loading, where
    // EnableBuyerHeadDependents leaves the marks alone.
    if (!on)
        for (int id : kBuyerHeadDependents) SetChecked(id, 0);
}

void CPageSysManageBillCheckSet::EnableBuyerHeadDependents(bool on) {
    for (int id : kBuyerHeadDependents) GetDlgItem<QWidget>(id)->setEnabled(on);
}

void CPageSysManageBillCheckSet::OnOrgBlacklistCheck() { EnableOrgBlacklist(Checked(IDC_CHECK_ORG_BLACKLIST) == 1); }

void CPageSysManageBillCheckSet::OnGoodsBlacklistCheck() {
    EnableGoodsBlacklist(Checked(IDC_CHECK_GOODS_BLACKLIST) == 1);
}

void CPageSysManageBillCheckSet::EnableOrgBlacklist(bool on) { EnableBlacklist(kOrgControls, m_listOrg, on); }

void CPageSysManageBillCheckSet::EnableGoodsBlacklist(bool on) { EnableBlacklist(kGoodsControls, m_listGoods, on); }

// Blocks editing only: the rows stay in the list, and the switch that led here reaches the service
// with OnSave.
void CPageSysManageBillCheckSet::EnableBlacklist(const QList<int>& controls, CListCtrlCl& list, bool on) {
    for (int id : controls) {
        QWidget* control = GetDlgItem<QWidget>(id);
        control->setEnabled(on);
        control->update();
    }
    list.EnableWindow(on);
    list.update();
}

// Inserting at the current count appends, so the rows keep the order of the calls. Only the
// display changes; updating the stored list is up to the caller.
void CPageSysManageBillCheckSet::AddOrgItem(const QString& name) { m_listOrg.InsertItem(m_listOrg.GetItemCount(), name); }

void CPageSysManageBillCheckSet::AddGoodsItem(const QString& name) {
    m_listGoods.InsertItem(m_listGoods.GetItemCount(), name);
}

// With "03月" and "05日" selected the result is "03-05", the form SelectStoredDate reads back.
QString CPageSysManageBillCheckSet::ChosenDate() const {
    if (m_comboMonth->currentIndex() < 0 || m_comboDay->currentIndex() < 0) return {};
    return WithoutLastCharacter(m_comboMonth->currentText()) + QLatin1Char('-') +
           WithoutLastCharacter(m_comboDay->currentText());
}

// The check switches are stored only once the service took them, the
// cross-year switch with them; the invoice settings follow only then.
void CPageSysManageBillCheckSet::OnSave() {
    const bool crossYear = Checked(IDC_CHECK_CROSS_YEAR) == 1;
    QString date;
    if (crossYear) {
        date = ChosenDate();
        // "MM-DD" has five characters, so this catches the empty text of a missing selection.
        // Nothing has been sent at this point.
        if (date.size() != 5) {
            AppMessageBox(this, Text("跨年发票检测\r\n  截止日期不正确!"), MB_ICONERROR);
            return;
        }
    }
    // Starts from a copy of the stored record, so setId and any field the page does not show
    // survive when the record is written back whole.
    InvoiceSetupInfo checks = g_AppConfig.InvoiceSetup;
    checks.disHead = Checked(IDC_CHECK_BUYER_HEAD);
    checks.openOrgBlacklist = Checked(IDC_CHECK_ORG_BLACKLIST);
    checks.redChapterDetection = Checked(IDC_CHECK_RED_CHAPTER);
    checks.openGoodsBlacklist = Checked(IDC_CHECK_GOODS_BLACKLIST);
    checks.repeatEntry = Checked(IDC_CHECK_REPEAT_ENTRY);
    checks.openCheckLaw = Checked(IDC_CHECK_LAW);
    checks.falsePrint = Checked(IDC_CHECK_FALSE_PRINT);
    checks.remarksCheck = Checked(IDC_CHECK_REMARKS);
    checks.addrAndBankCheck = Checked(IDC_CHECK_ADDR_BANK);
    checks.saleInv = Checked(IDC_CHECK_SALE_INV);
    checks.crossOrg = Checked(IDC_CHECK_CROSS_ORG);
    checks.UserHeadCheck1 = Checked(IDC_CHECK_HEAD_PERSONAL);
    checks.UserHeadCheck2 = Checked(IDC_CHECK_HEAD_NAME);
    checks.CrossYearCheckOn = crossYear ? 1 : 0;
    // Empty while the cross-year check is off, so saving in that state also clears the stored
    // cut-off date.
    checks.checkCrossYear = date;
    QString message;
    // CrossYearCheckOn is not among the arguments; only the date, empty when the switch is off, is
    // sent for it. Most arguments are plain switch values that could be swapped without a compile
    // error, and their order differs from the assignments above.
    if (g_ServiceClient.UpdVerInvoiceSetups(checks.setId, g_CurrentUser.uid, checks.disHead, checks.openOrgBlacklist,
                                            checks.openGoodsBlacklist, checks.redChapterDetection, checks.repeatEntry,
                                            checks.openCheckLaw, checks.checkCrossYear, checks.falsePrint,
                                            checks.remarksCheck, checks.addrAndBankCheck, checks.saleInv,
                                            checks.crossOrg, checks.UserHeadCheck1, checks.UserHeadCheck2,
                                            message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    // Takes effect even if the second call below fails; OnReset then shows the new check values
    // beside the old invoice settings.
    g_AppConfig.InvoiceSetup = checks;

    // Kept in locals, as g_AppConfig may change only after the service has accepted them.
    const int successClear = Checked(IDC_CHECK_SUCCESS_CLEAR);
    const int payee = Checked(IDC_CHECK_PAYEE);
    const int subsidyTicket = Checked(IDC_CHECK_SUBSIDY_TICKET);
    const int returnVoucher = Checked(IDC_CHECK_RETURN_VOUCHER);
    if (g_ServiceClient.UpdInputInvoiceSetups(checks.setId, g_CurrentUser.uid, successClear, 0, payee, subsidyTicket,
                                              returnVoucher, message) != 0) {
        AppMessageBox(this, message, MB_ICONERROR);
        return;
    }
    g_AppConfig.openVersuccessClear = successClear;
    g_AppConfig.payeeSwitch = payee;
    g_AppConfig.subsidyTicket = subsidyTicket;
    g_AppConfig.returnVoucher = returnVoucher;
    AppMessageBox(this, Text("更新已完成！"), MB_ICONINFORMATION);
}

void CPageSysManageBillCheckSet::InitLists() {
    for (auto [list, caption] : {std::pair{&m_listOrg, "企业名称"}, std::pair{&m_listGoods, "货物名称"}}) {
        SetUpAdminList(*list);
        // Rows and columns are removed first, so a repeated call still ends with a single column.
        // Deleting index 0 again and again works because the remaining columns move up.
        list->DeleteAllItems();
        while (list->Model().ColumnCount() > 0) list->DeleteColumn(0);
        list->InsertColumn(0, Text(caption), LVCFMT_CENTER, kListColumnWidth);
    }
    FitListColumns();
}

void CPageSysManageBillCheckSet::FitListColumns() {
    for (CListCtrlCl* list : {&m_listOrg, &m_listGoods}) list->FitColumnsToText(0);
}

void CPageSysManageBillCheckSet::resizeEvent(QResizeEvent* event) {
    CSettingsPage::resizeEvent(event);
    // A resize before OnInitDialog is skipped without loss, since OnInitDialog does the layout
    // itself.
    if (!m_bListsReady) return;
    LayoutControls();
    FitListColumns();
}

// Rectangles are by their edges, the right and bottom edges outside, as the
// layout gives them.
void CPageSysManageBillCheckSet::LayoutControls() {
    const auto item = [this](int id) { return GetDlgItem<QWidget>(id); };
    const auto place = [](QWidget* control, int x, int y) { control->move(x, y); };
    const auto box = [](QWidget* control, int left, int top, int width, int height) {
        control->setGeometry(left, top, width, height);
    };
    const auto rightOf = [](const QWidget* control) { return control->x() + control->width(); };

    const int left = kMargin, top = kMargin;
    const int right = width() - kMargin, bottom = height() - kMargin;
    const int h = bottom - top;
    // The height of the save and reset buttons follows the page height: h = 600 gives cy = 20 and
    // cx = 1600 / 35 = 45. Multiplying before dividing matters, as 80 / 35 alone would be cut to
    // 2.
    const int cy = int(0.7 * h / 21);
    const int cx = cy * 80 / 35;

    int s = 0;
    for (int id : kHeadRow) s += item(id)->width();
    // Six boxes with five gaps of 20 make s + 100, and 10 inside the frame on either side makes s
    // + 120. The outer frame adds another 10 on both sides, hence s + 140. The column thus depends
    // on the captions, not on the page width.
    const int columnWidth = s + 120;
    box(item(IDC_FRAME_CHECKS), left, top, s + 140, h - cy);

    const struct {
        int check;
        int frame;
    } rows[] = {{IDC_CHECK_BUYER_HEAD, IDC_FRAME_HEAD_ROW},      {IDC_CHECK_REPEAT_ENTRY, IDC_FRAME_REPEAT_ROW},
                {IDC_CHECK_LAW, IDC_FRAME_LAW_ROW},              {IDC_CHECK_CROSS_YEAR, IDC_FRAME_CROSS_YEAR_ROW},
                {IDC_CHECK_FALSE_PRINT, IDC_FRAME_FALSE_PRINT_ROW}, {IDC_CHECK_REMARKS, IDC_FRAME_REMARKS_ROW}};
    int rowTop = top + 20;
    int lastRowTop = rowTop;
    int lastHeight = 0;
    for (const auto& row : rows) {
        QWidget* check = item(row.check);
        const int rowHeight = check->height();
        // For a box 20 high the frame is 50 high but the next row starts 40 lower, so neighbouring
        // frames overlap by 10. The box itself covers 20 to 40 within its frame.
        box(item(row.frame), left + 10, rowTop, columnWidth, int(1.5 * rowHeight) + 20);
        place(check, left + 20, rowTop + 10 + rowHeight / 2);
        lastRowTop = rowTop;
        lastHeight = rowHeight;
        rowTop += rowHeight + 20;
    }
    box(item(IDC_FRAME_HIDDEN_ROW), left + 10, top + 20, columnWidth, 0);
    const int headTop = top + 20;
    // Begins at 1 because the row loop has already placed the buyer-head box; each further box
    // needs the final position of the one before it.
    for (size_t i = 1; i < std::size(kHeadRow); ++i) {
        QWidget* check = item(kHeadRow[i]);
        place(check, rightOf(item(kHeadRow[i - 1])) + 20, headTop + 10 + check->height() / 2);
    }

    // The cut-off date behind the cross-year switch.
    QWidget* crossYear = item(IDC_CHECK_CROSS_YEAR);
    // Reverses the placement in the row loop to get the top of the row back from the position of
    // the switch.
    const int crossTop = crossYear->y() - 10 - crossYear->height() / 2;
    QWidget* label = item(IDC_STATIC_CUT_OFF);
    place(label, rightOf(crossYear) + 40, crossTop + 8 + label->height() / 2);
    place(m_comboMonth, rightOf(label), crossTop + 6 + m_comboMonth->height() / 2);
    QWidget* dash = item(IDC_STATIC_DATE_DASH);
    place(dash, rightOf(m_comboMonth), crossTop + 10 + dash->height() / 2);
    place(m_comboDay, rightOf(dash), crossTop + 6 + m_comboDay->height() / 2);

    // The two blacklist areas.
    const int areaTop = lastRowTop + lastHeight + 20;
    const int areaBottom = bottom - cy - 10;
    const int b = areaBottom - areaTop;
    // Button height in the areas, never below 20 however small the page gets. b = 500 gives u = 25
    // and button widths of 57 and 66; the minimum of 20 gives 45 and 53.
    const int u = std::max(b / 20, 20);
    const int listButtonWidth = u * 80 / 35;
    const int templateButtonWidth = u * 80 / 30;
    const int listRight = left + columnWidth - 20;
    // Both lists stand 10 right of their buttons, so that they line up.
    const auto layoutArea = [&](int frame, int areaStart, int areaHeight, int switchId, int loadId, int downloadId,
                                const int (&listButtons)[3], CListCtrlCl& list, int listHeight) {
        // Builds one area from left to right: switch, upload and template buttons, the three edit
        // buttons, then the list, which takes the remaining width up to listRight.
        box(item(frame), left + 10, areaStart, columnWidth, areaHeight);
        QWidget* check = item(switchId);
        const int y = areaStart + 10 + check->height() / 2;
        place(check, left + 20, y);
        // Reads the position set just above, so the switch has to be placed first.
        const int templateX = rightOf(check) + 10;
        box(item(loadId), templateX, y, templateButtonWidth, u);
        box(item(downloadId), templateX, y + u + 5, templateButtonWidth, u);
        const int buttonX = templateX + templateButtonWidth + 10;
        for (int i = 0; i < 3; ++i) box(item(listButtons[i]), buttonX, y + i * (u + 5), listButtonWidth, u);
        const int listX = buttonX + listButtonWidth + 10;
        box(&list, listX, y, listRight - listX, listHeight);
    };
    const int orgSwitchHeight = item(IDC_CHECK_ORG_BLACKLIST)->height();
    // With b = 400 and a switch 20 high the frame is 200 high. The list starts 20 below its top
    // and is 400 - 210 - 20 = 170 high, ending 10 above the lower edge.
    layoutArea(IDC_FRAME_ORG_AREA, areaTop, b / 2, IDC_CHECK_ORG_BLACKLIST, IDC_BTN_LOAD_ORG_EXCEL,
               IDC_BTN_DOWNLOAD_ORG_TEMPLATE, {IDC_BTN_ADD_ORG, IDC_BTN_MODIFY_ORG, IDC_BTN_DELETE_ORG}, m_listOrg,
               b - (orgSwitchHeight / 2 + b / 2) - 20);
    // Overlaps the company area by half a switch height, as the rows above overlap. In the same
    // example the goods area starts at 190, is 210 high and holds a list of 180, again ending 10
    // above the edge.
    const int goodsTop = areaTop + b / 2 - orgSwitchHeight / 2;
    const int goodsHeight = areaBottom - goodsTop;
    const int goodsSwitchHeight = item(IDC_CHECK_GOODS_BLACKLIST)->height();
    layoutArea(IDC_FRAME_GOODS_AREA, goodsTop, goodsHeight, IDC_CHECK_GOODS_BLACKLIST, IDC_BTN_LOAD_GOODS_EXCEL,
               IDC_BTN_DOWNLOAD_GOODS_TEMPLATE, {IDC_BTN_ADD_GOODS, IDC_BTN_MODIFY_GOODS, IDC_BTN_DELETE_GOODS},
               m_listGoods, goodsHeight - goodsSwitchHeight / 2 - 20);

    // The invoice settings on the right; the frame ends at the margin.
    const int settingsLeft = s + 180;
    // On a page too narrow for both columns the width becomes 0 instead of negative.
    box(item(IDC_FRAME_INVOICE_SETTINGS), settingsLeft, top, std::max(right - settingsLeft, 0), h - cy);
    QWidget* successClear = item(IDC_CHECK_SUCCESS_CLEAR);
    place(successClear, s + 230, top + 20 + 10 + successClear->height() / 2);
    QWidget* returnVoucher = item(IDC_CHECK_RETURN_VOUCHER);
    place(returnVoucher, s + 230, top + 20 + successClear->height() + 20 + 10 + returnVoucher->height() / 2);

    // The large frames end at bottom - cy, so the buttons start 10 below them and reach 10 into
    // the lower margin.
    const int buttonY = bottom - cy + 10;
    // With cx = 45 the save button starts 103 left of the right edge and the reset button 45,
    // which leaves a gap of 13.
    box(&m_btnSave, right - int(2.3 * cx), buttonY, cx, cy);
    box(&m_btnReset, right - cx, buttonY, cx, cy);
}
