#pragma once

#include <CDlgWaitingImg.h>
#include <GdiDefs.h>
#include <CGdipButton.h>
#include <ReimburseBillInfo.h>

#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

class CDC;
class CRawImage;
class CStampOverlay;
class PushBillJob;
class ReviewKeyFilter;

// The title strip of the review work area: the form's title and review
// number, its state stamp floating over the strip, the buttons that start
// the two kinds of invoice review, and the drawn links "打印" and "推送"
// (the latter only while the organisation pushes its forms).
class CViewExpenseManageTitle : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 372, IDC_BTN_BROWSE = 1645, IDC_BTN_SCAN = 1644 };

    explicit CViewExpenseManageTitle(QWidget* parent = nullptr);
    ~CViewExpenseManageTitle() override;

public slots:
    void SetTitleText(const QString& text);
    void SetStamp(int state);
    void SetExamineCount(int count);
    void SetBill(const ReimburseBillInfo& form, const QList<InvoiceInfo>& invoices);
    void ShowStampWindow(int showCommand);
    // The form's tables and the chosen entries on a printer.
    void OnPrint();

public:
    void OnPaint(CDC* dc);
    void OnLButtonDown(const QPoint& point);
    void OnPush();
    void LayoutControls();

    QString m_strTitle;
    int m_nExamineCount = 0;
    ReimburseBillInfo m_bill;
    QList<InvoiceInfo> m_vecInvoices;
    // Where the links were drawn by the last paint; empty when not drawn.
    CRect m_rcPrint;
    CRect m_rcPush;
    QPointer<CStampOverlay> m_pStampWnd;
    CDlgWaitingImg m_dlgWaiting;
    int m_nPushResult = 0;
    QString m_strPushError;
    std::shared_ptr<PushBillJob> m_pPushJob;  // the last push started
    bool m_bLaidOut = false;
    CGdipButton m_btnBrowse;
    CGdipButton m_btnScan;
    // The picture of the page being printed; null between pages.
    CRawImage* m_pPrintImage = nullptr;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void PostToList(unsigned message) const;
    CStampOverlay* StampWindow();

    ReviewKeyFilter* m_pKeys = nullptr;
};
