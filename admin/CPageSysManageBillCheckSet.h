#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <SystemTime.h>

#include <QStringList>

struct BlacklistKind;
class QComboBox;

// The tab "发票审核": the automatic invoice checks the service runs on every
// captured invoice, the cut-off date of the cross-year check, four invoice
// settings, and the company and goods blacklists. The switches are saved
// with "保存"; every blacklist change goes to the service at once. The
// switches show the stored values again on "重置" and on every selection of
// the tab; the blacklist lists are filled once and then follow only the
// page's own changes.
class CPageSysManageBillCheckSet : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 325 };
    enum : int {
        IDC_CHECK_BUYER_HEAD = 1071,
        IDC_CHECK_ORG_BLACKLIST = 1072,
        IDC_CHECK_RED_CHAPTER = 1074,
        IDC_CHECK_GOODS_BLACKLIST = 1075,
        IDC_CHECK_REPEAT_ENTRY = 1058,
        IDC_CHECK_LAW = 1629,
        IDC_CHECK_CROSS_YEAR = 1652,
        IDC_STATIC_CUT_OFF = 1657,
        IDC_COMBO_MONTH = 1658,
        IDC_COMBO_DAY = 1659,
        IDC_STATIC_DATE_DASH = 1660,
        IDC_CHECK_FALSE_PRINT = 1677,
        IDC_CHECK_REMARKS = 1874,
        IDC_CHECK_ADDR_BANK = 1875,
        IDC_CHECK_SALE_INV = 1764,
        IDC_CHECK_CROSS_ORG = 1765,
        IDC_CHECK_HEAD_PERSONAL = 1910,
        IDC_CHECK_HEAD_NAME = 1911,
        IDC_CHECK_SUCCESS_CLEAR = 1522,
        IDC_CHECK_PAYEE = 1523,
        IDC_CHECK_SUBSIDY_TICKET = 1524,
        IDC_CHECK_RETURN_VOUCHER = 1607,
        IDC_FRAME_CHECKS = 1520,
        IDC_FRAME_INVOICE_SETTINGS = 1521,
        IDC_FRAME_HEAD_ROW = 1422,
        IDC_FRAME_RED_CHAPTER = 1423,
        IDC_FRAME_REPEAT_ROW = 1424,
        IDC_FRAME_ORG_AREA = 1425,
        IDC_FRAME_GOODS_AREA = 1426,
        IDC_FRAME_LAW_ROW = 1628,
        IDC_FRAME_CROSS_YEAR_ROW = 1631,
        IDC_FRAME_FALSE_PRINT_ROW = 1678,
        IDC_FRAME_REMARKS_ROW = 1680,
        IDC_FRAME_HIDDEN_ROW = 1681,
        IDC_LIST_ORG = 1427,
        IDC_LIST_GOODS = 1428,
        IDC_BTN_ADD_ORG = 1429,
        IDC_BTN_MODIFY_ORG = 1430,
        IDC_BTN_DELETE_ORG = 1431,
        IDC_BTN_ADD_GOODS = 1432,
        IDC_BTN_MODIFY_GOODS = 1433,
        IDC_BTN_DELETE_GOODS = 1434,
        IDC_BTN_SAVE = 1137,
        IDC_BTN_RESET = 1138,
        IDC_BTN_LOAD_ORG_EXCEL = 1920,
        IDC_BTN_DOWNLOAD_ORG_TEMPLATE = 1921,
        IDC_BTN_DOWNLOAD_GOODS_TEMPLATE = 1922,
        IDC_BTN_LOAD_GOODS_EXCEL = 1923,
    };
    enum : int {
        IDB_PNG_ADD = 502,
        IDB_PNG_MODIFY = 503,
        IDB_PNG_DELETE = 501,
        IDB_PNG_DOWNLOAD = 488,
        IDB_PNG_LOAD_EXCEL = 489,
    };

    CPageSysManageBillCheckSet();

    static bool IsLeapYear(int year);
    // Keeps the day list at the days of the month (a text "01月" … "12月")
    // in the year of the given time; any other text changes nothing.
    void FillDayList(const SYSTEMTIME& now, const QString& monthText);

    void OnBuyerHeadCheck();
    void OnCrossYearCheck();
    void OnMonthChanged();
    void OnOrgBlacklistCheck();
    void OnGoodsBlacklistCheck();
    void OnSave();
    // The stored values shown again; the blacklist lists are left as they are.
    void OnReset();

    void EnableOrgBlacklist(bool on);
    void EnableGoodsBlacklist(bool on);
    void AddOrgItem(const QString& name);
    void AddGoodsItem(const QString& name);
    void AppendOrgItems(const QStringList& names);
    void AppendGoodsItems(const QStringList& names);

    void OnAddOrg();
    void OnModifyOrg();
    void OnDeleteOrg();
    void OnDownloadOrgTemplate();
    void OnLoadOrgExcel();
    void OnAddGoods();
    void OnModifyGoods();
    void OnDeleteGoods();
    void OnDownloadGoodsTemplate();
    void OnLoadGoodsExcel();
    // The names of an upload workbook that are not stored yet, joined with
    // ","; 0 when the workbook was read, -1 when it cannot be opened.
    int ReadOrgBlacklistExcel(const QString& path, QString& joined, QStringList& names);
    int ReadGoodsBlacklistExcel(const QString& path, QString& joined, QStringList& names);

    CListCtrlCl m_listOrg;
    CListCtrlCl m_listGoods;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void LayoutControls();
    void InitLists();
    void FitListColumns();
    void ShowStoredSwitches();
    void EnableBuyerHeadDependents(bool on);
    void EnableDateLists(bool on);
    // The month and day of the stored cut-off date selected.
    void SelectStoredDate();
    // "MM-DD" from the two lists; empty when either has no selection.
    QString ChosenDate() const;
    void EnableBlacklist(const QList<int>& controls, CListCtrlCl& list, bool on);
    using Reader = int (CPageSysManageBillCheckSet::*)(const QString&, QString&, QStringList&);
    using Appender = void (CPageSysManageBillCheckSet::*)(const QStringList&);
    void DownloadTemplate(const BlacklistKind& kind);
    void LoadExcel(const BlacklistKind& kind, Reader read, Appender append);

    QComboBox* m_comboMonth = nullptr;
    QComboBox* m_comboDay = nullptr;
    CGdipButton m_btnSave;
    CGdipButton m_btnReset;
    bool m_bListsReady = false;
};
