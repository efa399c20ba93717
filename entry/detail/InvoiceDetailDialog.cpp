/*
 * Builds the frame that both detail dialogs share and wires it to two helpers, one for the picture
 * tabs and one for the check-result buttons. The helpers hold references to the dialog's own
 * members, so they work on the same invoice, pages and rectangles as the dialog. Controls are
 * found again by a numeric id kept as their object name. A derived dialog must lay out the tab and
 * the check group before it calls SetUpPictureTabs and BuildCheckPanel, since both read the
 * geometry at that moment.
 */
#include "InvoiceDetailDialog.h"

#include "DetailResources.h"

#include <CImageButton.h>

#include <QGuiApplication>
#include <QScreen>
#include <QTextDocument>

template <typename VirtualPage>
InvoiceDetailDialog<VirtualPage>::InvoiceDetailDialog(QWidget* parent, const QString& title,
                                                      const QString& checkTitle, FrameIds ids,
                                                      InvoicePictureTabs::Side side)
    : QDialog(parent),
      m_pictureTabs({*this, m_tab, m_pageImage, m_pageVirtual, m_tabPages, m_rcPage, m_curInvoice,
                     {&m_btnZoomIn, &m_btnZoomOut, &m_btnRestore, &m_btnRotateRight, &m_btnRotateLeft}},
                    std::move(side)),
      m_checkPanel(*this, {7, QStringLiteral("-N"), ID_CHECK_FIRST, true, true},
                   {m_checkCtrls, m_tipCheck, m_rcCheckText, m_curCheck, m_editCheck, m_btnIgnoreWarning},
                   [this](int id) { OnCheckButton(id); }) {
    EnsureDetailResources();
    setWindowTitle(title);
    PlaceChild(m_tab, ids.tab);
    m_tab.SetBottomStyle(true);
    m_pageVirtual.setParent(&m_tab);
    m_pageImage.setParent(&m_tab);
    PlaceChild(m_groupCheck, ids.checkGroup);
    m_groupCheck.setTitle(checkTitle);
    PlaceChild(m_editCheck, ids.checkText);
    m_editCheck.setReadOnly(true);
    // Its height is counted in lines of text: no room for scroll bars.
    m_editCheck.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editCheck.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editCheck.document()->setDocumentMargin(1);
}

template <typename VirtualPage>
InvoiceDetailDialog<VirtualPage>::~InvoiceDetailDialog() {
    // The tab pages are children of m_tab and also listed in m_tabPages, so they are deleted here
    // while both still exist. The picture tabs' own destructor asks for the same again and then
    // finds an empty map.
    m_checkPanel.DeleteButtons();
    m_pictureTabs.DeleteTabPages();
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::OnCommand(int id) {
    // Emitting the signal directly reaches the handlers even when the button is disabled, where
    // click() would do nothing. An id without a button is ignored.
    if (auto* button = GetDlgItem<QAbstractButton>(id)) emit button->clicked();
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::BuildCheckPanel(QList<CheckItem> checks) {
    ShowCheckDetail(m_checkPanel.Build(CheckGroupRect(), checks));
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::OnCheckButton(int id) {
    m_checkPanel.Select(id);
    // Button ids run on from ID_CHECK_FIRST, so id 53202 gives k = 2 and shows linkInfo[2]. An id
    // beyond the list changes the selection but leaves the detail as it is.
    const int k = id - ID_CHECK_FIRST;
    if (k >= 0 && k < m_curInvoice.linkInfo.size()) ShowCheckDetail(m_curInvoice.linkInfo[k]);
}

// Every message on its way to the dialog or one of its controls passes here
// first, as the framework's pre-translation did.
template <typename VirtualPage>
bool InvoiceDetailDialog<VirtualPage>::eventFilter(QObject* watched, QEvent* event) {
    // The filter sees the whole application's events. Objects that are not widgets and widgets of
    // other windows pass through untouched, because isAncestorOf only accepts children in the same
    // window.
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || (widget != this && !isAncestorOf(widget))) return false;
    return PreTranslateMessage(widget, event);
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::PlaceChild(QWidget& control, int id) {
    control.setParent(this);
    // GetDlgItem searches for exactly this decimal text, so an id must be unique within the
    // dialog.
    control.setObjectName(QString::number(id));
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::PlaceOnScreen() {
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen->availableGeometry();
    const int cx = work.width(), cy = work.height();
    // An available area of 1920 × 1040 at the origin gives a window of 1728 × 832 at (96, 104).
    setGeometry(work.x() + static_cast<int>(cx * 0.05), work.y() + static_cast<int>(cy * 0.1),
                static_cast<int>(cx * 0.9), static_cast<int>(cy * 0.8));
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::AddStepKeyHints() {
    m_tipKeys.Create(this);
    m_tipKeys.Activate(true);
    m_tipKeys.AddTool(&m_btnSaveAs, QStringLiteral("Ctrl + S"));
    m_tipKeys.AddTool(&m_btnPrev, QStringLiteral("PageUp"));
    m_tipKeys.AddTool(&m_btnNext, QStringLiteral("PageDown"));
}

template <typename VirtualPage>
void InvoiceDetailDialog<VirtualPage>::SetUpPictureTabs() {
    m_tab.InsertItem(0, InvoicePictureTabs::kImageTab);
    m_tab.InsertItem(1, InvoicePictureTabs::kVirtualTab);
    m_tab.SetItemSize(m_tab.GetItemRect(0).size());
    const int itemHeight = m_tab.GetItemSize().height();
    const QRect client = m_tab.rect();
    // The items sit at the bottom, so their height comes off there. A tab of 800 × 600 with items
    // 24 high gives corners (2, 2) and (797, 573). New tab pages take this rectangle, so it must
    // be set before they are made.
    m_rcPage = QRect(QPoint(client.left() + 2, client.top() + 2),
                     QPoint(client.right() - 2, client.bottom() - (itemHeight + 2)));
    m_pageImage.setGeometry(m_rcPage);
}

// The template bodies live here, so a further VirtualPage type needs its own line here and a
// matching extern line in the header, or it will not link.
template class InvoiceDetailDialog<CPageBillInputShowVirtualImage>;
template class InvoiceDetailDialog<CPageBillManageShowVirtualImage>;
