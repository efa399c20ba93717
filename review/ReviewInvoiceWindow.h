#pragma once

#include "InvoiceCheckAndValues.h"

#include <CGdipButton.h>
#include <CPageBillInputShowImage.h>
#include <CPageBillInputShowVirtualImage.h>
#include <CTabCtrl.h>
#include <CToolTipCtrl.h>
#include <InvoiceInfo.h>
#include <InvoicePictureTabs.h>

#include <QDialog>
#include <QFont>
#include <QLabel>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QRect>
#include <QString>

#include <functional>
#include <utility>

class ReviewKeyFilter;

// The window on one invoice of a form that the finance reviewer's dialog and
// the approvers' read-only viewer share: the position label, the invoice's
// pictures on their tabs (original, drawn, check voucher, attachments) with
// the turn and zoom buttons, the automatic checks and the main values, the
// paging and exit buttons and their keys. The two windows differ in where
// the invoice comes from, what paging moves through and what they add.
class ReviewInvoiceWindow : public QDialog {
    Q_OBJECT
public:
    struct Ids {
        int position, mainValues, moreInfo;
        int rotateLeft, rotateRight, zoomIn, zoomOut, zoomReset;
        int tab, checkGroup, checkDetail, ignoreLink;
        int previous, next, exit;
        int checkFirst;  // the button of check i has this id plus i
    };
    // The ids of a dialog that names its controls as both dialogs do.
    template <typename Dialog>
    static constexpr Ids IdsOf() {
        return {Dialog::IDC_STATIC_POSITION, Dialog::IDC_EDIT_INFO,      Dialog::IDC_BTN_MORE_INFO,
                Dialog::IDC_BTN_ROTATE_LEFT, Dialog::IDC_BTN_ROTATE_RIGHT, Dialog::IDC_BTN_ZOOM_IN,
                Dialog::IDC_BTN_ZOOM_OUT,    Dialog::IDC_BTN_ZOOM_RESET,   Dialog::IDC_TAB_PICTURES,
                Dialog::IDC_GROUP_CHECK,     Dialog::IDC_RICHEDIT_CHECK,   Dialog::IDC_STATIC_IGNORE,
                Dialog::IDC_BTN_PREV,        Dialog::IDC_BTN_NEXT,         Dialog::IDC_BTN_EXIT,
                Dialog::ID_CHECK_FIRST};
    }
    // The review's window reports turns and shows every page of a voucher;
    // the viewer turns pictures locally and shows one voucher picture.
    enum class Kind { Review, Viewer };
    // The show mode of the review, which offers the ignore link.
    static constexpr int kReviewMode = 2;

    ~ReviewInvoiceWindow() override;

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

public slots:
    void OnBnClickedRotateLeft() { OnRotate(false); }
    void OnBnClickedRotateRight() { OnRotate(true); }
    void OnBnClickedZoomIn() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::In); }
    void OnBnClickedZoomOut() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Out); }
    void OnBnClickedZoomReset() { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Restore); }
    void OnBnClickedPrevPage() { StepInvoice(-1); }
    void OnBnClickedNextPage() { StepInvoice(1); }
    void OnBnClickedMoreInfo() { m_checks.OnBnClickedMoreInfo(); }
    void OnTcnSelchangeTab() { m_pictureTabs.OnTcnSelchangeTab(); }
    virtual void OnBnClickedExit() = 0;

public:
    virtual void OnRotate(bool right) { m_pictureTabs.OnRotate(right); }

    CPageBillInputShowImage m_pageImage;
    CPageBillInputShowVirtualImage m_pageVirtual;
    // The invoice shown.
    InvoiceInfo m_invoice;
    // The invoice followed by the records of its attachments.
    QList<InvoiceInfo> m_invoiceGroup;
    QRect m_rcPicture;
    CGdipButton m_btnRotateLeft, m_btnRotateRight, m_btnExit;
    CGdipButton m_btnZoomIn, m_btnZoomOut, m_btnZoomReset;
    CToolTipCtrl m_tipKeys, m_tipText;
    int m_nShowMode = 0;
    CGdipButton m_btnPrevPage, m_btnNextPage;
    QMap<QString, CPageBillInputShowImage*> m_attachmentPages;
    QFont m_fontPosition, m_fontInfo;
    CTabCtrl m_tab;
    QLabel m_staticPosition;
    // The check results, the main values and their controls.
    InvoiceCheckAndValues m_checks;

protected:
    // A frameless window of the owner's window (none without an owner);
    // onIgnore answers the ignore link, which only the review offers.
    ReviewInvoiceWindow(QWidget* pOwner, Kind kind, const Ids& ids, std::function<void()> onIgnore);

    // Moves by step through what the window pages (-1 previous, 1 next).
    virtual void StepInvoice(int step) = 0;
    // Enter, after the key filter has had its keys.
    virtual void OnEnterKey() = 0;

    // The key hints of exit, previous and next, and the text tool tip.
    void AddKeyHints(int maxTipWidth);
    // Sizes the window to 0.7 of the screen's width and makes the position
    // and values fonts; the client area less its margins comes back.
    QRect SizeDialog();
    // The font unit of the window: 0.04 of the client width less 5 pixels a side.
    double FontUnit() const;
    // The position label, the values column, the check group, the picture
    // area and the view buttons above it; the row height comes back.
    int PlaceViewArea(const QRect& client);
    // The commands of the bottom row, from the right edge leftwards; narrow
    // buttons are 80/35 of the button height wide, the others 80/25. The
    // left edge of the row comes back.
    struct Command {
        CGdipButton* button;
        bool narrow;
    };
    int PlaceCommandRow(const QRect& client, int row, std::initializer_list<Command> fromTheRight);
    void SetUpTabs();
    void LoadButtonPictures();
    void ShowTemporaryOriginal();

    void EnablePagingAt(int index, int count);
    // Shows m_invoice: its attachments from the form's records, the
    // position, the pictures, the checks and the values.
    void ShowInvoiceOf(const QList<InvoiceInfo>& formInvoices, int nPosition, int nCount);

    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    QPointer<QWidget> m_pOwner;
    InvoicePictureTabs m_pictureTabs;

private:
    void CreateControls(const Ids& ids);
    void ConnectCommands();
    void GatherInvoiceGroup(const QList<InvoiceInfo>& formInvoices);
    std::pair<QString, int> AttachmentPicture(const QString& id) const;
    void ShowPosition(int nPosition, int nCount);
    void ShowPictures();
    // The picture of the invoice itself; false when it shows none.
    bool LoadOwnPicture();
    bool OnWindowKey(QWidget* watched, QKeyEvent& key);
    void FocusRotateOver(const QPoint& global);
    const QScreen* Screen() const;

    static InvoicePictureTabs::Side PictureSide(ReviewInvoiceWindow* window, Kind kind);

    const Kind m_kind;
    QRect m_rcPage;
    ReviewKeyFilter* m_pKeys = nullptr;
};
