/*
 * Builds and fills the ledger-side invoice dialog around m_curInvoice. The constructor creates and
 * connects the controls; DoModal places them, loads pictures and texts and only then enters the
 * modal loop, so the opener has to set the invoice, the lists and m_nSource in between. m_nSource
 * steers much of the behaviour, such as where attachment pictures are looked up and whether
 * attachments can be added or deleted. The picture tabs call back into the dialog through the
 * functions LedgerSide supplies, one of which records the attachment ids in m_tabAnnexIds.
 */
#include "CCDlgBillManageModify.h"

#include <AcceleratorTable.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <GdiFont.h>
#include <Globals.h>

#include <QApplication>

namespace {

// The bytes are read as UTF-8, so the Chinese literals have to be compiled in that encoding.
QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// LedgerSide runs before this class's own members exist, so it may only store the pointer, and its
// functions must not be called until construction is done. The event filter sits on the
// application, so events for the child controls reach this dialog as well.
CCDlgBillManageModify::CCDlgBillManageModify(QWidget* parent)
    : InvoiceDetailDialog(parent, Text("发票详情"), Text("审核状态"),
                          {IDC_TAB_PICTURES, IDC_GROUP_CHECK, IDC_RICHEDIT_CHECK}, LedgerSide(this)) {
    CreateControls();
    ConnectCommands();
    qApp->installEventFilter(this);
}

void CCDlgBillManageModify::CreateControls() {
    PlaceChild(m_staticRecheck, IDC_STATIC_RECHECK);
    PlaceChild(m_staticFormName, IDC_STATIC_FORM_NAME);
    m_staticFormName.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto [edit, id] : {std::pair{&m_editForm, int(IDC_EDIT_FORM)}, std::pair{&m_editDetail, int(IDC_EDIT_DETAIL)}}) {
        PlaceChild(*edit, id);
        edit->setReadOnly(true);
    }
    const std::pair<CGdipButton*, std::pair<int, const char*>> buttons[] = {
        {&m_btnRotateRight, {IDC_BTN_ROTATE_RIGHT, "向右"}}, {&m_btnRotateLeft, {IDC_BTN_ROTATE_LEFT, "向左"}},
        {&m_btnZoomIn, {IDC_BTN_ZOOM_IN, "放大"}},          {&m_btnZoomOut, {IDC_BTN_ZOOM_OUT, "缩小"}},
        {&m_btnRestore, {IDC_BTN_RESTORE, "复原"}},         {&m_btnDeleteAnnex, {IDC_BTN_DELETE_ANNEX, "删除附件"}},
        {&m_btnSaveAs, {IDC_BTN_SAVE_AS, "另存为"}},        {&m_btnPrev, {IDC_BTN_PREV, "上一页"}},
        {&m_btnNext, {IDC_BTN_NEXT, "下一页"}},             {&m_btnPrint, {IDC_BTN_PRINT, "打印"}},
        {&m_btnClose, {IDC_BTN_CLOSE, "关闭"}},             {&m_btnIgnoreWarning, {IDC_BTN_IGNORE_WARNING, "忽略本警告"}},
    };
    for (const auto& [button, idAndCaption] : buttons) {
        PlaceChild(*button, idAndCaption.first);
        button->setText(Text(idAndCaption.second));
    }
    m_btnIgnoreWarning.hide();
    // Hidden only until OnInitDialog shows it again.
    m_btnPrint.hide();
}

void CCDlgBillManageModify::ConnectCommands() {
    connect(&m_tab, &CTabCtrl::SelChange, this, &CCDlgBillManageModify::OnTcnSelchangeTab);
    // The table takes commands without arguments; zooming and turning need one and are connected
    // through lambdas below.
    const std::pair<CGdipButton*, void (CCDlgBillManageModify::*)()> commands[] = {
        {&m_btnClose, &CCDlgBillManageModify::OnBnClickedClose},
        {&m_btnPrev, &CCDlgBillManageModify::OnBnClickedPrev},
        {&m_btnNext, &CCDlgBillManageModify::OnBnClickedNext},
        {&m_btnIgnoreWarning, &CCDlgBillManageModify::OnBnClickedIgnoreWarning},
        {&m_btnDeleteAnnex, &CCDlgBillManageModify::OnBnClickedDeleteAnnex},
        {&m_btnSaveAs, &CCDlgBillManageModify::OnBnClickedSaveAs},
        {&m_btnPrint, &CCDlgBillManageModify::OnBnClickedPrint},
    };
    for (const auto& [button, command] : commands) connect(button, &QAbstractButton::clicked, this, command);
    connect(&m_btnZoomIn, &QAbstractButton::clicked, this, [this] { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::In); });
    connect(&m_btnZoomOut, &QAbstractButton::clicked, this,
            [this] { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Out); });
    connect(&m_btnRestore, &QAbstractButton::clicked, this,
            [this] { m_pictureTabs.OnZoom(InvoicePictureTabs::Zoom::Restore); });
    connect(&m_btnRotateRight, &QAbstractButton::clicked, this, [this] { m_pictureTabs.OnRotate(true); });
    connect(&m_btnRotateLeft, &QAbstractButton::clicked, this, [this] { m_pictureTabs.OnRotate(false); });
}

// Each function reads the dialog when it is called, not when it is made here, because the opener
// sets m_nSource and m_curInvoice after construction.
InvoicePictureTabs::Side CCDlgBillManageModify::LedgerSide(CCDlgBillManageModify* dialog) {
    InvoicePictureTabs::Side side;
    side.attachmentPicture = [dialog](const QString& id) { return dialog->AttachmentPicture(id); };
    side.offersAddAttachment = [dialog] { return dialog->m_nSource == 3 && dialog->m_curInvoice.invoiceType != 101; };
    side.addAttachmentMessage = WM_ADD_ANNEX_LEDGER;
    // Sources 1 and 2 pass through unchanged and any other gives 0, so a ledger invoice, source 3,
    // yields 0.
    side.angleInputType = [dialog] { return dialog->m_nSource == 1 || dialog->m_nSource == 2 ? dialog->m_nSource : 0; };
    side.tabShown = [dialog](const QString& caption) { dialog->ShowDeleteAnnexFor(caption); };
    side.attachmentTabMade = [dialog](const QString& caption, const QString& id) {
        dialog->m_tabAnnexIds.insert(caption, id);
    };
    return side;
}

// Ledger invoices find their attachments by the invoice's input kind, a
// form's invoices among the form's entries; every attachment is turned as
// the invoice is.
std::pair<QString, int> CCDlgBillManageModify::AttachmentPicture(const QString& id) {
    QString remoteName;
    if (m_nSource == 3) {
        QStringList names, fileNames;
        QString message;
        if (m_curInvoice.inputType == 1) g_ServiceClient.SelPurAnnex(id, names, fileNames, message, 0, 0);
        else if (m_curInvoice.inputType == 2) g_ServiceClient.SelReimAnnex(id, names, fileNames, message, 0);
        // Only the first name is used. value(0) gives an empty string for an empty list, which
        // also covers an input kind that matched neither lookup.
        remoteName = names.value(0);
    } else if (m_nSource == 2) {
        for (const InvoiceInfo& entry : std::as_const(m_allInvoices)) {
            // The first entry with this id wins. An id that is not a number becomes 0 in toInt.
            if (entry.id == id.toInt()) {
                remoteName = entry.imgPath;
                break;
            }
        }
    }
    return {remoteName, m_curInvoice.angle};
}

// "删除附件" belongs to the attachment tabs of a ledger invoice.
void CCDlgBillManageModify::ShowDeleteAnnexFor(const QString& caption) {
    if (caption == InvoicePictureTabs::kImageTab || caption == InvoicePictureTabs::kVirtualTab) {
        // For other sources nothing has to change here, since LoadButtonImages has already hidden
        // the button.
        if (m_nSource == 3) m_btnDeleteAnnex.hide();
        return;
    }
    m_btnDeleteAnnex.setVisible(m_nSource == 3 && caption != InvoicePictureTabs::kVoucherTab);
}

int CCDlgBillManageModify::DoModal() {
    // Runs before exec so that the dialog is filled when it first appears; its return value is not
    // used.
    OnInitDialog();
    return QDialog::exec();
}

bool CCDlgBillManageModify::OnInitDialog() {
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    AddKeyHints();
    m_btnPrint.show();
    m_tipCheck.Create(this);
    PlaceOnScreen();
    PlaceControls();
    LoadButtonImages();
    BuildCheckPanel(m_curInvoice.linkInfo);
    SetUpPictureTabs();
    LoadInvoicePicture();
    m_pageVirtual.SetInvoice(m_curInvoice);
    m_pageVirtual.setGeometry(m_rcPage);
    // Emptied before the tabs are built, so that attachmentTabMade records captions and ids into a
    // fresh map.
    m_tabAnnexIds.clear();
    m_pictureTabs.BuildExtraTabs();
    ChooseFirstTab();
    ShowRecheckResult();
    ShowDetailText(m_curInvoice);
    ShowFormOfInvoice();
    UpdateNavigationButtons();
    return true;
}

void CCDlgBillManageModify::AddKeyHints() {
    AddStepKeyHints();
    m_tipKeys.AddTool(&m_btnClose, QStringLiteral("ESC"));
    m_tipKeys.AddTool(&m_btnPrint, QStringLiteral("Ctrl + P"));
}

void CCDlgBillManageModify::PlaceControls() {
    // Must come before PlaceEdits, which sizes by it, and before ShowCheckDetail passes it to the
    // check panel.
    m_fScale = g_AppUtility.GetScale();
    const int bw = static_cast<int>(80 * m_fScale), bh = static_cast<int>(25 * m_fScale);
    const int tw = static_cast<int>(30 * m_fScale), th = tw;
    const QRect area = ContentRect();
    const int l = area.x(), t = area.y(), W = area.width(), H = area.height();
    const int r = l + W, b = t + H;
    CGdipButton* const tools[] = {&m_btnRotateRight, &m_btnRotateLeft, &m_btnZoomIn,
                                  &m_btnZoomOut,     &m_btnRestore,    &m_btnDeleteAnnex};
    // The gap of 10 is not scaled. At scale 1 with l at 15, the six buttons start at 15, 55, 95,
    // 135, 175 and 215.
    for (int i = 0; i < 6; ++i) tools[i]->setGeometry(l + i * tw + i * 10, t, tw, th);
    // The tools end at l + 6 * tw + 50, so the name begins 10 pixels further on. The same offset
    // is taken off its width, which keeps the right edge at 0.58 of W plus twice l whatever the
    // scale.
    m_staticFormName.setGeometry(l + 6 * tw + 60, t, static_cast<int>(W * 0.58) + l - (6 * tw + 60), th);
    m_tab.setGeometry(l, t + th + 10, static_cast<int>(W * 0.6), H - th - 10);
    m_groupCheck.setGeometry(l + static_cast<int>(W * 0.61), t, static_cast<int>(W * 0.39),
                             static_cast<int>(H * 0.35));
    m_staticRecheck.setGeometry(l + static_cast<int>(W * 0.62), t + static_cast<int>(H * 0.351),
                                static_cast<int>(W * 0.39), static_cast<int>(H * 0.05));
    CGdipButton* const bottom[] = {&m_btnClose, &m_btnPrint, &m_btnNext, &m_btnPrev, &m_btnSaveAs};
    // Laid out from the right edge leftwards, so the close button is outermost. At scale 1 the
    // left edges lie 80, 170, 260, 350 and 440 pixels before r.
    for (int i = 0; i < 5; ++i) bottom[i]->setGeometry(r - (i + 1) * bw - i * 10, b - bh, bw, bh);
    PlaceEdits();
    // The check panel places the ignore button; until then it has the size
    // of the bottom buttons.
    m_btnIgnoreWarning.resize(bw, bh);
    // Both calls need the labels' geometry to be set already, because the font size is taken from
    // their height.
    OnCtlColor(m_staticRecheck);
    OnCtlColor(m_staticFormName);
}

// A purchase invoice belongs to no form: its detail text takes the form's
// place too.
void CCDlgBillManageModify::PlaceEdits() {
    const int bh = static_cast<int>(25 * m_fScale);
    const QRect area = ContentRect();
    const int l = area.x(), t = area.y(), W = area.width(), H = area.height();
    const int x = l + static_cast<int>(W * 0.61), width = static_cast<int>(W * 0.39);
    if (m_curInvoice.inputType == 1) {
        m_editForm.hide();
        m_editDetail.setGeometry(x, t + static_cast<int>(H * 0.41), width, static_cast<int>(H * 0.59) - bh);
        return;
    }
    // With H at 1000 and a scale of 1, the form takes 195 pixels from 410 and the detail text 365
    // from 610. That ends at 975, where the bottom buttons begin; the single text of a purchase
    // invoice ends there too.
    m_editForm.setGeometry(x, t + static_cast<int>(H * 0.41), width, static_cast<int>(H * 0.2) - 5);
    m_editDetail.setGeometry(x, t + static_cast<int>(H * 0.61), width, static_cast<int>(H * 0.39) - bh);
    m_editForm.show();
}

void CCDlgBillManageModify::LoadButtonImages() {
    const std::pair<CGdipButton*, int> pictures[] = {
        {&m_btnRotateRight, 482}, {&m_btnRotateLeft, 481}, {&m_btnZoomIn, 529},      {&m_btnZoomOut, 530},
        {&m_btnRestore, 528},     {&m_btnDeleteAnnex, 605}, {&m_btnPrev, 486},       {&m_btnNext, 485},
        {&m_btnPrint, 484},       {&m_btnClose, 480},      {&m_btnSaveAs, 522},     {&m_btnIgnoreWarning, 548},
    };
    for (const auto& [button, png] : pictures) button->LoadStdImage(png);
    // Stays hidden until ShowDeleteAnnexFor meets an attachment tab of a ledger invoice.
    m_btnDeleteAnnex.hide();
}

// The re-check result in red filling its text's height, the form's name in
// blue at 0.8 of it, both on the dialog's own background.
void CCDlgBillManageModify::OnCtlColor(QLabel& control) {
    const bool recheck = &control == &m_staticRecheck;
    QPalette palette = control.palette();
    palette.setColor(QPalette::WindowText, recheck ? QColor(255, 0, 0) : QColor(0, 0, 255));
    control.setPalette(palette);
    control.setAutoFillBackground(false);
    const int height = control.contentsRect().height();
    // A label 30 pixels high gives 30 for the re-check result and 24 for the form's name. Both
    // labels go through m_font, but setFont keeps its own copy, so the second call does not alter
    // the first label.
    m_font = MakeGdiFont(Text("宋体"), recheck ? height : static_cast<int>(height * 0.8), 0, 0);
    control.setFont(m_font);
}

// An invoice without a picture opens on its drawn image, with nothing to
// zoom or turn; a failed download still opens on the picture tab.
void CCDlgBillManageModify::ChooseFirstTab() {
    const bool picture = !m_curInvoice.imgPath.isEmpty();
    m_pictureTabs.ShowPicturePage(picture);
    m_tab.SetCurSel(picture ? 0 : 1);
    if (!picture) {
        for (CGdipButton* tool : {&m_btnZoomIn, &m_btnZoomOut, &m_btnRotateRight, &m_btnRotateLeft, &m_btnRestore}) {
            tool->setEnabled(false);
            tool->update();
        }
    }
    // Neither of the two tabs chosen above is an attachment tab, so there is nothing to delete
    // yet.
    if (m_nSource == 3) m_btnDeleteAnnex.hide();
}

void CCDlgBillManageModify::LoadAttachmentTabs() {
    // Without this, captions of the replaced tabs would keep their old attachment ids.
    m_tabAnnexIds.clear();
    m_pictureTabs.LoadAttachmentTabs();
}

void CCDlgBillManageModify::ShowRecheckResult() {
    // Any state other than 2 or 3 blanks the label, so no earlier result stays visible.
    const int state = m_curInvoice.veragainState;
    m_staticRecheck.setText(state == 2 || state == 3 ? Text("重审结果:%1").arg(m_curInvoice.veragainStateDesc)
                                                     : QString());
}

// The form's rows come in the order of their labels, then the invoice's own
// amount, fee type and reason; a purchase invoice or a failed lookup shows
// no form.
void CCDlgBillManageModify::ShowFormOfInvoice() {
    int bid = 0;
    QString billName, userName, message;
    QMap<QString, QString> rows;
    if (g_ServiceClient.GetInvToReimbill(m_curInvoice.vid, bid, billName, userName, rows, message) != 0) {
        // Both are cleared so that no form shown earlier remains beside this invoice.
        m_staticFormName.clear();
        m_editForm.clear();
        return;
    }
    m_staticFormName.setText(billName);
    QString text;
    for (auto row = rows.cbegin(); row != rows.cend(); ++row) text += row.key() + ':' + row.value() + "\r\n";
    text += Text("实报金额:") + m_curInvoice.trueAmount + "\r\n";
    text += Text("费用类型:") + m_curInvoice.costType + "\r\n";
    text += Text("事由:") + m_curInvoice.cause + "\r\n";
    m_editForm.setPlainText(text);
}

// The place in the list is judged by id against its ends. With ids 5, 7 and 9, invoice 5 allows
// only the next step, 9 only the previous one and 7 both. An invoice that is not in a filled list
// also allows both.
bool CCDlgBillManageModify::PreviousAllowed() const {
    return !m_invoices.isEmpty() && m_invoices.first().id != m_curInvoice.id;
}

bool CCDlgBillManageModify::NextAllowed() const {
    return !m_invoices.isEmpty() && m_invoices.last().id != m_curInvoice.id;
}

void CCDlgBillManageModify::UpdateNavigationButtons() {
    // An empty list leaves both buttons enabled, although PreviousAllowed and NextAllowed answer
    // false for it.
    m_btnPrev.setEnabled(m_invoices.isEmpty() || PreviousAllowed());
    m_btnNext.setEnabled(m_invoices.isEmpty() || NextAllowed());
    m_btnPrev.update();
    m_btnNext.update();
}

void CCDlgBillManageModify::ShowCheckDetail(CheckItem check) {
    // The third argument is true only for check code 6 on a form's invoice, source 2, with
    // m_bAllowIgnore set; a ledger invoice passes false.
    m_checkPanel.ShowDetail(CheckGroupRect(), check, m_bAllowIgnore && check.code == 6 && m_nSource == 2, m_fScale);
}

// Ends the modal loop, so DoModal returns IDCANCEL.
void CCDlgBillManageModify::OnBnClickedClose() { done(IDCANCEL); }
