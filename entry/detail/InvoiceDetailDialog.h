#pragma once

#include "InvoicePictureTabs.h"

#include <AppMessageBox.h>
#include <CGdipButton.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CPageBillManageShowVirtualImage.h>
#include <CTabCtrl.h>
#include <CToolTipCtrl.h>
#include <CheckResultPanel.h>
#include <InvoiceInfo.h>

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QMap>
#include <QRect>
#include <QString>
#include <QTextEdit>

class AcceleratorTable;
class CImageButton;

// What both invoice detail dialogs are made of: the picture tabs over the
// picture page and the drawn page (of the dialog's VirtualPage type), the
// check-result panel, the view and step buttons and the key hints. Each
// dialog adds its own controls and commands, places everything and plugs its
// side of the picture tabs in.
template <typename VirtualPage>
class InvoiceDetailDialog : public QDialog {
public:
    enum : int { ID_CHECK_FIRST = 53200, ID_CHECK_LAST = 53215 };
    // The control ids of the shared controls, which each template numbers
    // on its own.
    struct FrameIds {
        int tab;
        int checkGroup;
        int checkText;
    };

    ~InvoiceDetailDialog() override;

    // OnInitDialog, then the modal loop.
    virtual int DoModal() = 0;
    int exec() override { return DoModal(); }
    void reject() override { done(IDCANCEL); }
    void accept() override { done(IDOK); }

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }
    // Runs the command of the control id as a click on it would, also for a
    // disabled control.
    void OnCommand(int id);

    int GetCurTabText(QString& caption) const { return m_pictureTabs.GetCurTabText(caption); }
    static void AdjustAngle(int& angle, int degrees, int direction) {
        InvoicePictureTabs::AdjustAngle(angle, degrees, direction);
    }
    void UpdateViewButtons() { m_pictureTabs.UpdateViewButtons(); }
    void OnTcnSelchangeTab() { m_pictureTabs.OnTcnSelchangeTab(); }

    // Check-result panel.
    void BuildCheckPanel(QList<CheckItem> checks);
    virtual void ShowCheckDetail(CheckItem check) = 0;
    void OnCheckButton(int id);

protected:
    // The side is made before the dialog's own members: it may keep the
    // dialog's address but not use it yet.
    InvoiceDetailDialog(QWidget* parent, const QString& title, const QString& checkTitle, FrameIds ids,
                        InvoicePictureTabs::Side side);

    bool eventFilter(QObject* watched, QEvent* event) override;
    // Every event on its way to the dialog or one of its controls, first;
    // true when the dialog took it. The filter is the application's, so it
    // also sees the events of the dialog's own taking down, after the
    // dialog's part is gone: those go on.
    virtual bool PreTranslateMessage(QObject*, QEvent*) { return false; }

    void PlaceChild(QWidget& control, int id);
    // 90 % × 80 % of the screen's available area, at 5 % × 10 % of it.
    void PlaceOnScreen();
    // "Ctrl + S", "PageUp" and "PageDown" on their buttons.
    void AddStepKeyHints();
    // Tabs 0 and 1 of the same size; the pages fill the tab above the items.
    void SetUpPictureTabs();
    QRect CheckGroupRect() const { return m_groupCheck.geometry(); }

public:
    // Members, in their declared order; each dialog declares its own after them.
    const AcceleratorTable* m_hAccel = nullptr;
    CToolTipCtrl m_tipCheck;
    CToolTipCtrl m_tipKeys;
    CTabCtrl m_tab;
    VirtualPage m_pageVirtual;
    CPageBillInputShowImage m_pageImage;
    InvoiceInfo m_curInvoice;
    int m_nSource = 0;
    QRect m_rcPage;
    QList<CImageButton*> m_checkCtrls;
    QMap<QString, CPageBillInputShowImage*> m_tabPages;
    CGdipButton m_btnPrev, m_btnNext, m_btnSaveAs;
    CGdipButton m_btnZoomIn, m_btnZoomOut, m_btnRestore, m_btnRotateRight, m_btnRotateLeft;
    CGdipButton m_btnIgnoreWarning;
    QRect m_rcCheckText;
    CheckItem m_curCheck;

    // The controls without members of their own in the template's classes.
    QGroupBox m_groupCheck;
    QTextEdit m_editCheck;

protected:
    InvoicePictureTabs m_pictureTabs;
    CheckResultPanel m_checkPanel;
};

extern template class InvoiceDetailDialog<CPageBillInputShowVirtualImage>;
extern template class InvoiceDetailDialog<CPageBillManageShowVirtualImage>;
