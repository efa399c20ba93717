/*
 * Declares a pane that keeps one page of a month's forms in memory with the figures that place it:
 * m_strTimeNode names the month, m_vecRows holds the rows, and m_nPage, m_nPageCount,
 * m_nPageLength and m_nTotal describe the paging. The month, the paging figures and the rows
 * belong together, so code that changes one must bring the others into line before the list and
 * pager are drawn. ShowNode is the way in for a new month.
 */
#pragma once

#include <ApprovalRecords.h>
#include <CDateTimeCtrlEX.h>
#include <CGdipButton.h>
#include <CListCtrlCl.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;

// The forms of one month that reached the approver, page by page, with a
// filter bar above (name, submitter, status, submission day) and a pager
// below. A double click opens the form on the approval page.
class CViewReimApprovalReimList : public QWidget {
    Q_OBJECT
public:
    enum : int {
        IDD = 380,
        IDC_STATIC_NAME = 1815,
        IDC_EDIT_NAME = 1816,
        IDC_STATIC_USER = 1813,
        IDC_EDIT_USER = 1814,
        IDC_STATIC_STATUS = 1817,
        IDC_COMBO_STATUS = 1818,
        IDC_STATIC_DATE = 1819,
        IDC_DATE_SUBMIT = 1728,
        IDC_LIST_FORMS = 1822,
        IDC_STATIC_PAGER = 1823,
        IDC_EDIT_PAGE = 1826,
        IDC_BTN_QUERY = 1776,
        IDC_BTN_RESET = 1821,
        IDC_BTN_FIRST = 1824,
        IDC_BTN_PREVIOUS = 1825,
        IDC_BTN_NEXT = 1827,
        IDC_BTN_LAST = 1828,
    };
    // Only the starting value of m_nPageLength; page arithmetic has to use the member, which can
    // change at run time.
    static constexpr int kFirstPageLength = 30;

    explicit CViewReimApprovalReimList(QWidget* parent = nullptr);
    ~CViewReimApprovalReimList() override;

    // Q_INVOKABLE makes this callable by name through Qt's meta-object system, so after a rename
    // such a call still compiles but fails at run time.
    Q_INVOKABLE void OnInitialUpdate();
    void SetApprovalPage(QWidget* page) { m_pApprovalPage = page; }
    // A new month: filters and page reset, the first page fetched.
    void ShowNode(const QString& month);
    void ResetFilters();
    void QueryPage();
    void UpdatePager();
    void FillList();
    void BuildColumns();
    void FitColumns();
    void LayoutControls();

    void OnBnClickedFirst();
    void OnBnClickedPrevious();
    void OnBnClickedNext();
    void OnBnClickedLast();
    void OnBnClickedReset();

    int m_nPageLength = kFirstPageLength;
    int m_nTotal = 0;
    int m_nPage = 0;
    int m_nPageCount = 0;
    QString m_strTimeNode;
    QList<ApprovalBillRow> m_vecRows;
    // Not owned; the QPointer turns null when the page is destroyed.
    QPointer<QWidget> m_pApprovalPage;

    // The plain pointers start null and must not be followed before the controls exist.
    QLabel* m_staticName = nullptr;
    QLabel* m_staticUser = nullptr;
    QLabel* m_staticStatus = nullptr;
    QLabel* m_staticDate = nullptr;
    QLineEdit* m_editName = nullptr;
    QLineEdit* m_editUser = nullptr;
    QComboBox* m_comboStatus = nullptr;
    CDateTimeCtrlEX m_dateSubmit;
    CListCtrlCl m_listForms;
    QLabel* m_staticPager = nullptr;
    QLineEdit* m_editPage = nullptr;
    CGdipButton m_btnQuery;
    CGdipButton m_btnReset;
    CGdipButton m_btnFirst;
    CGdipButton m_btnPrevious;
    CGdipButton m_btnNext;
    CGdipButton m_btnLast;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void OnNMDblclkList(const NMITEMACTIVATE& item);
    void GoToPage(int page);

    bool m_bInitialUpdateDone = false;
};
