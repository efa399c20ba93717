#pragma once

#include "ReviewInvoiceWindow.h"

#include <CGdipButton.h>
#include <InvoiceInfo.h>

#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPair>
#include <QString>

class CRawImage;

class CViewExpenseManageCheckResult;
class CViewExpenseManageList;

// The reviewer's window on one invoice of the form under review: its
// original picture, drawn picture, check voucher and attachments, the
// service's automatic checks and the main values, and the per-invoice
// verdict (pass, reject with a reason, ignore a warning). The review list
// owns it, shows it on a row and hands it every newly selected row; the
// verdicts go into the list's copy of the form until the form's verdict
// is sent.
class CDlgExpenseManageInvoiceReject : public ReviewInvoiceWindow {
    Q_OBJECT
public:
    enum : int { IDD = 377 };
    enum : int {
        IDC_STATIC_POSITION = 1309,
        IDC_EDIT_INFO = 1308,
        IDC_BTN_MORE_INFO = 1384,
        IDC_BTN_ROTATE_LEFT = 1507,
        IDC_BTN_ROTATE_RIGHT = 1508,
        IDC_BTN_ZOOM_IN = 1621,
        IDC_BTN_ZOOM_OUT = 1622,
        IDC_BTN_ZOOM_RESET = 1623,
        IDC_TAB_PICTURES = 1714,
        IDC_GROUP_CHECK = 1686,
        IDC_RICHEDIT_CHECK = 1687,
        IDC_STATIC_IGNORE = 1694,
        IDC_STATIC_OLD_REASON = 1292,
        IDC_EDIT_OLD_REASON = 1296,
        IDC_STATIC_REASON = 1293,
        IDC_EDIT_REASON = 1300,
        IDC_BTN_PREV = 1692,
        IDC_BTN_NEXT = 1693,
        IDC_BTN_SAVE_AS = 1690,
        IDC_BTN_PRINT = 1691,
        IDC_BTN_REJECT = 1294,
        IDC_BTN_PASS = 1295,
        IDC_BTN_EXIT = 1297,
    };
    enum : int { ID_CHECK_FIRST = 54200, ID_CHECK_LAST = 54215 };

    // The owner is the review list (or the approval list, which never shows
    // it); the dialog is a window of the owner's window.
    explicit CDlgExpenseManageInvoiceReject(QWidget* pOwner);

    void ShowInvoice(InvoiceInfo invoice, int nPosition, int nCount, QList<InvoiceInfo> formInvoices);

public slots:
    void OnEnChangeReason() { UpdateVerdictButtons(); }
    void OnBnClickedReject();
    void OnBnClickedPass();
    void OnStnClickedIgnore();
    // Save and print the picture of the selected tab.
    void OnBnClickedSaveAs();
    void OnBnClickedPrint();
    void OnBnClickedExit() override;

public:
    void UpdateVerdictButtons();

    CGdipButton m_btnReject, m_btnPass;
    QList<QList<QPair<QString, QString>>> m_goodsRows;
    CRawImage* m_pPrintImage = nullptr;  // the page being printed, while "打印" runs
    bool m_bWarningIgnored = false;
    CGdipButton m_btnSaveAs, m_btnPrint;
    QFont m_fontReason;
    QLabel m_staticOldReason, m_staticReason;
    QLineEdit m_editOldReason, m_editReason;

protected:
    void StepInvoice(int step) override;
    // Enter gives the verdict the buttons offer.
    void OnEnterKey() override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void OnInitDialog();
    void CreateControls();
    void ConnectCommands();
    void AddKeyHints();
    void SizeAndLayout();
    void LayoutControls(const QRect& client);
    void CreateReasonFont();
    void LoadButtonPictures();

    void EnablePaging();
    void StayOnTopWhile(Qt::ApplicationState state);

    // Writes the check list the service returned after an ignored warning.
    void TakeIgnoredChecks(const QList<CheckItem>& checks, InvoiceInfo& invoice) const;
    // The service's ignore of the selected check; false after its message.
    bool IgnoreSelectedWarning(QList<CheckItem>& checks);
    int ListRowOf(int id) const;
    CViewExpenseManageList* List() const;
    CViewExpenseManageCheckResult* Verdict() const;
    void HandVerdictPane(bool browsed) const;
};
