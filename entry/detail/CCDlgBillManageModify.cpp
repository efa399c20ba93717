#include "CCDlgBillManageModify.h"

#include "DetailResources.h"

#include <AcceleratorTable.h>
#include <CAppUtility.h>
#include <CImageButton.h>
#include <CServiceClient.h>
#include <GdiFont.h>
#include <Globals.h>

#include <QApplication>
#include <QScreen>
#include <QTextDocument>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CCDlgBillManageModify::CCDlgBillManageModify(QWidget* parent)
    : QDialog(parent),
      m_pictureTabs({*this, m_tab, m_pageImage, m_pageVirtual, m_tabPages, m_rcPage, m_curInvoice,
                     {&m_btnZoomIn, &m_btnZoomOut, &m_btnRestore, &m_btnRotateRight, &m_btnRotateLeft}},
                    LedgerSide()),
      m_checkPanel(*this, PanelStyle(),
                   {m_checkCtrls, m_tipCheck, m_rcCheckText, m_curCheck, m_editCheck, m_btnIgnoreWarning},
                   [this](int id) { OnCheckButton(id); }) {
    EnsureDetailResources();
    setWindowTitle(Text("发票详情"));
    CreateControls();
    ConnectCommands();
    qApp->installEventFilter(this);
}

CCDlgBillManageModify::~CCDlgBillManageModify() {
    m_checkPanel.DeleteButtons();
    m_pictureTabs.DeleteTabPages();
    m_tabAnnexIds.clear();
}

void CCDlgBillManageModify::CreateControls() {
    const auto place = [this](QWidget& control, int id, QWidget* parent) {
        control.setParent(parent);
        control.setObjectName(QString::number(id));
    };
    place(m_tab, IDC_TAB_PICTURES, this);
    m_tab.SetBottomStyle(true);
    m_pageVirtual.setParent(&m_tab);
    m_pageImage.setParent(&m_tab);
    place(m_groupCheck, IDC_GROUP_CHECK, this);
    m_groupCheck.setTitle(Text("审核状态"));
    place(m_editCheck, IDC_RICHEDIT_CHECK, this);
    m_editCheck.setReadOnly(true);
    m_editCheck.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editCheck.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_editCheck.document()->setDocumentMargin(1);
    place(m_staticRecheck, IDC_STATIC_RECHECK, this);
    place(m_staticFormName, IDC_STATIC_FORM_NAME, this);
    m_staticFormName.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (auto [edit, id] : {std::pair{&m_editForm, int(IDC_EDIT_FORM)}, std::pair{&m_editDetail, int(IDC_EDIT_DETAIL)}}) {
        place(*edit, id, this);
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
        place(*button, idAndCaption.first, this);
        button->setText(Text(idAndCaption.second));
    }
    m_btnIgnoreWarning.hide();
    m_btnPrint.hide();
}

void CCDlgBillManageModify::ConnectCommands() {
    connect(&m_tab, &CTabCtrl::SelChange, this, &CCDlgBillManageModify::OnTcnSelchangeTab);
    const std::pair<CGdipButton*, void (CCDlgBillManageModify::*)()> commands[] = {
        {&m_btnClose, &CCDlgBillManageModify::OnBnClickedClose},
        {&m_btnPrev, &CCDlgBillManageModify::OnBnClickedPrev},
        {&m_btnNext, &CCDlgBillManageModify::OnBnClickedNext},
        {&m_btnIgnoreWarning, &CCDlgBillManageModify::OnBnClickedIgnoreWarning},
        {&m_btnDeleteAnnex, &CCDlgBillManageModify::OnBnClickedDeleteAnnex},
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

InvoicePictureTabs::Side CCDlgBillManageModify::LedgerSide() {
    InvoicePictureTabs::Side side;
    side.attachmentPicture = [this](const QString& id) { return AttachmentPicture(id); };
    side.offersAddAttachment = [this] { return m_nSource == 3 && m_curInvoice.invoiceType != 101; };
    side.addAttachmentMessage = WM_ADD_ANNEX_LEDGER;
    side.angleInputType = [this] { return m_nSource == 1 || m_nSource == 2 ? m_nSource : 0; };
    side.tabShown = [this](const QString& caption) { ShowDeleteAnnexFor(caption); };
    side.attachmentTabMade = [this](const QString& caption, const QString& id) { m_tabAnnexIds.insert(caption, id); };
    return side;
}

CheckResultPanel::Style CCDlgBillManageModify::PanelStyle() const {
    return {7, QStringLiteral("-N"), ID_CHECK_FIRST, true, true};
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
        remoteName = names.value(0);
    } else if (m_nSource == 2) {
        for (const InvoiceInfo& entry : std::as_const(m_allInvoices)) {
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
        if (m_nSource == 3) m_btnDeleteAnnex.hide();
        return;
    }
    m_btnDeleteAnnex.setVisible(m_nSource == 3 && caption != InvoicePictureTabs::kVoucherTab);
}

int CCDlgBillManageModify::DoModal() {
    OnInitDialog();
    return QDialog::exec();
}

bool CCDlgBillManageModify::OnInitDialog() {
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    AddKeyHints();
    m_btnPrint.show();
    m_tipCheck.Create(this);
    PlaceDialog();
    PlaceControls();
    LoadButtonImages();
    BuildCheckPanel(m_curInvoice.linkInfo);
    SetUpPictureTabs();
    LoadInvoicePicture();
    m_pageVirtual.SetInvoice(m_curInvoice);
    m_pageVirtual.setGeometry(m_rcPage);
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
    m_tipKeys.Create(this);
    m_tipKeys.Activate(true);
    m_tipKeys.AddTool(&m_btnSaveAs, QStringLiteral("Ctrl + S"));
    m_tipKeys.AddTool(&m_btnPrev, QStringLiteral("PageUp"));
    m_tipKeys.AddTool(&m_btnNext, QStringLiteral("PageDown"));
    m_tipKeys.AddTool(&m_btnClose, QStringLiteral("ESC"));
    m_tipKeys.AddTool(&m_btnPrint, QStringLiteral("Ctrl + P"));
}

void CCDlgBillManageModify::PlaceDialog() {
    QScreen* screen = parentWidget() != nullptr ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    const QRect work = screen->availableGeometry();
    const int cx = work.width(), cy = work.height();
    setGeometry(work.x() + static_cast<int>(cx * 0.05), work.y() + static_cast<int>(cy * 0.1),
                static_cast<int>(cx * 0.9), static_cast<int>(cy * 0.8));
}

void CCDlgBillManageModify::PlaceControls() {
    m_fScale = g_AppUtility.GetScale();
    const int bw = static_cast<int>(80 * m_fScale), bh = static_cast<int>(25 * m_fScale);
    const int tw = static_cast<int>(30 * m_fScale), th = tw;
    const QRect area = ContentRect();
    const int l = area.x(), t = area.y(), W = area.width(), H = area.height();
    const int r = l + W, b = t + H;
    CGdipButton* const tools[] = {&m_btnRotateRight, &m_btnRotateLeft, &m_btnZoomIn,
                                  &m_btnZoomOut,     &m_btnRestore,    &m_btnDeleteAnnex};
    for (int i = 0; i < 6; ++i) tools[i]->setGeometry(l + i * tw + i * 10, t, tw, th);
    m_staticFormName.setGeometry(l + 6 * tw + 60, t, static_cast<int>(W * 0.58) + l - (6 * tw + 60), th);
    m_tab.setGeometry(l, t + th + 10, static_cast<int>(W * 0.6), H - th - 10);
    m_groupCheck.setGeometry(l + static_cast<int>(W * 0.61), t, static_cast<int>(W * 0.39),
                             static_cast<int>(H * 0.35));
    m_staticRecheck.setGeometry(l + static_cast<int>(W * 0.62), t + static_cast<int>(H * 0.351),
                                static_cast<int>(W * 0.39), static_cast<int>(H * 0.05));
    CGdipButton* const bottom[] = {&m_btnClose, &m_btnPrint, &m_btnNext, &m_btnPrev, &m_btnSaveAs};
    for (int i = 0; i < 5; ++i) bottom[i]->setGeometry(r - (i + 1) * bw - i * 10, b - bh, bw, bh);
    PlaceEdits();
    // The check panel places the ignore button; until then it has the size
    // of the bottom buttons.
    m_btnIgnoreWarning.resize(bw, bh);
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
    m_font = MakeGdiFont(Text("宋体"), recheck ? height : static_cast<int>(height * 0.8), 0, 0);
    control.setFont(m_font);
}

void CCDlgBillManageModify::SetUpPictureTabs() {
    m_tab.InsertItem(0, InvoicePictureTabs::kImageTab);
    m_tab.InsertItem(1, InvoicePictureTabs::kVirtualTab);
    m_tab.SetItemSize(m_tab.GetItemRect(0).size());
    const int itemHeight = m_tab.GetItemSize().height();
    const QRect client = m_tab.rect();
    m_rcPage = QRect(QPoint(client.left() + 2, client.top() + 2),
                     QPoint(client.right() - 2, client.bottom() - (itemHeight + 2)));
    m_pageImage.setGeometry(m_rcPage);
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
    if (m_nSource == 3) m_btnDeleteAnnex.hide();
}

void CCDlgBillManageModify::LoadAttachmentTabs() {
    m_tabAnnexIds.clear();
    m_pictureTabs.LoadAttachmentTabs();
}

void CCDlgBillManageModify::ShowRecheckResult() {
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

bool CCDlgBillManageModify::PreviousAllowed() const {
    return !m_invoices.isEmpty() && m_invoices.first().id != m_curInvoice.id;
}

bool CCDlgBillManageModify::NextAllowed() const {
    return !m_invoices.isEmpty() && m_invoices.last().id != m_curInvoice.id;
}

void CCDlgBillManageModify::UpdateNavigationButtons() {
    m_btnPrev.setEnabled(m_invoices.isEmpty() || PreviousAllowed());
    m_btnNext.setEnabled(m_invoices.isEmpty() || NextAllowed());
    m_btnPrev.update();
    m_btnNext.update();
}

void CCDlgBillManageModify::BuildCheckPanel(QList<CheckItem> checks) {
    ShowCheckDetail(m_checkPanel.Build(CheckGroupRect(), checks));
}

void CCDlgBillManageModify::ShowCheckDetail(CheckItem check) {
    m_checkPanel.ShowDetail(CheckGroupRect(), check, m_bAllowIgnore && check.code == 6 && m_nSource == 2, m_fScale);
}

void CCDlgBillManageModify::OnCheckButton(int id) {
    m_checkPanel.Select(id);
    const int k = id - ID_CHECK_FIRST;
    if (k >= 0 && k < m_curInvoice.linkInfo.size()) ShowCheckDetail(m_curInvoice.linkInfo[k]);
}

void CCDlgBillManageModify::OnCommand(int id) {
    if (auto* button = GetDlgItem<QAbstractButton>(id)) emit button->clicked();
}

void CCDlgBillManageModify::OnBnClickedClose() { done(IDCANCEL); }
