/*
 * Sets up the entry-side invoice dialog and keeps its buttons in step with the invoice shown. The
 * constructor makes and connects the controls; DoModal runs OnInitDialog before the modal loop, so
 * the opener has to set the source, the invoice and the lists before calling it. OnInitDialog
 * decides whether the fields may be edited, lays out the dialog, starts the field editor and then
 * fills the check panel and the picture tabs. m_nSource steers the attachment lookup, the save
 * button and the list used for stepping.
 */
#include "CDlgBillInputModify.h"

#include "InvoiceSaveAs.h"

#include <AcceleratorTable.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QApplication>

namespace {

// Only membership counts in DecideEditable, so the order is free.
constexpr int kVerifiedTypes[] = {1, 2, 4, 10, 14, 11, 3, 15, 21, 8};

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

CDlgBillInputModify::CDlgBillInputModify(QWidget* parent)
    : InvoiceDetailDialog(parent, Text("修改发票信息"), Text("自动审核结果"),
                          {IDC_TAB_PICTURES, IDC_GROUP_CHECK, IDC_RICHEDIT_CHECK}, EntrySide(this)) {
    CreateControls();
    ConnectCommands();
    // A filter on the application sees the events of the widgets before they do, so keys pressed
    // inside the field editor reach this dialog too.
    qApp->installEventFilter(this);
}

void CDlgBillInputModify::CreateControls() {
    // A button added here also needs a row in the captions below and, if it is a CGdipButton, one
    // in LoadButtonImages.
    const std::pair<QAbstractButton*, int> buttons[] = {
        {&m_btnPrev, IDC_BTN_PREV},           {&m_btnNext, IDC_BTN_NEXT},
        {&m_btnSaveAudit, IDC_BTN_SAVE_AUDIT}, {&m_btnCancel, IDC_BTN_CANCEL},
        {&m_btnIgnoreWarning, IDC_BTN_IGNORE_WARNING}, {&m_btnZoomIn, IDC_BTN_ZOOM_IN},
        {&m_btnZoomOut, IDC_BTN_ZOOM_OUT},    {&m_btnRotateRight, IDC_BTN_ROTATE_RIGHT},
        {&m_btnRotate180, IDC_BTN_ROTATE_180}, {&m_btnRotateLeft, IDC_BTN_ROTATE_LEFT},
        {&m_btnSaveAs, IDC_BTN_SAVE_AS},      {&m_btnRestore, IDC_BTN_RESTORE},
    };
    for (const auto& [button, id] : buttons) PlaceChild(*button, id);
    const std::pair<QAbstractButton*, const char*> captions[] = {
        {&m_btnPrev, "上一页"},  {&m_btnNext, "下一页"}, {&m_btnSaveAudit, "保存并审核"}, {&m_btnCancel, "取消"},
        {&m_btnIgnoreWarning, "忽略本警告"}, {&m_btnZoomIn, "放大"}, {&m_btnZoomOut, "缩小"},
        {&m_btnRotateRight, "向右"}, {&m_btnRotate180, "顺时针180°"}, {&m_btnRotateLeft, "向左"},
        {&m_btnSaveAs, "另存为"}, {&m_btnRestore, "还原"},
    };
    for (const auto& [button, caption] : captions) button->setText(Text(caption));
    // A QPushButton in a dialog is auto-default, which would let Enter press it.
    m_btnRotate180.setAutoDefault(false);
    m_btnIgnoreWarning.hide();
}

void CDlgBillInputModify::ConnectCommands() {
    connect(&m_tab, &CTabCtrl::SelChanging, this, &CDlgBillInputModify::OnTcnSelchangingTab);
    connect(&m_tab, &CTabCtrl::SelChange, this, &CDlgBillInputModify::OnTcnSelchangeTab);
    connect(&m_btnZoomIn, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedZoomIn);
    connect(&m_btnZoomOut, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedZoomOut);
    connect(&m_btnRestore, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedRestore);
    connect(&m_btnRotateRight, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedRotateRight);
    connect(&m_btnRotateLeft, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedRotateLeft);
    connect(&m_btnRotate180, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedRotate180);
    connect(&m_btnCancel, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedCancel);
    connect(&m_btnSaveAudit, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedSaveAndAudit);
    connect(&m_btnIgnoreWarning, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedIgnoreWarning);
    connect(&m_btnPrev, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedPrev);
    connect(&m_btnNext, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedNext);
    connect(&m_btnSaveAs, &QAbstractButton::clicked, this, &CDlgBillInputModify::OnBnClickedSaveAs);
}

// Called while the base class is being constructed, before any member of this class exists. It may
// store the pointer in its functions but must not read a member itself; the functions read
// m_nSource and m_curInvoice when they are called, so the opener can set them later.
InvoicePictureTabs::Side CDlgBillInputModify::EntrySide(CDlgBillInputModify* dialog) {
    InvoicePictureTabs::Side side;
    side.attachmentPicture = [dialog](const QString& id) { return dialog->AttachmentPicture(id); };
    side.offersAddAttachment = [dialog] { return dialog->m_curInvoice.invoiceType != 101; };
    side.addAttachmentMessage = WM_ADD_ANNEX;
    side.angleInputType = [dialog] { return dialog->m_nSource == 1 || dialog->m_nSource == 2 ? dialog->m_nSource : 0; };
    side.focusAfterRebuild = true;
    return side;
}

// Source 1 looks the attachment up by its id; source 2 finds it among the
// form's entries, with its own angle.
std::pair<QString, int> CDlgBillInputModify::AttachmentPicture(const QString& id) {
    if (m_nSource == 1) {
        QList<InvoiceInfo> found;
        QString message;
        g_ServiceClient.GetInvoicePurById(id, found, message);
        // Only the returned list counts: an empty one gives an empty path with angle 0.
        return {found.isEmpty() ? QString() : found.first().imgPath, 0};
    }
    if (m_nSource == 2) {
        // The search runs over m_invoices, although stepping in source 2 uses m_formInvoices.
        // Without a match the empty path below is returned.
        for (const InvoiceInfo& entry : std::as_const(m_invoices))
            if (entry.id == id.toInt()) return {entry.imgPath, entry.angle};
    }
    return {QString(), 0};
}

int CDlgBillInputModify::DoModal() {
    // The result is true on both paths, so m_bClosedAtStart tells whether the editor started.
    OnInitDialog();
    // The field editor could not start: the dialog closes as it opens.
    if (m_bClosedAtStart) {
        setResult(IDCANCEL);
        return IDCANCEL;
    }
    return QDialog::exec();
}

// The order matters. DecideEditable comes first because SetInvoice and UpdateSaveButton use
// m_bEditable, and PlaceControls sets the m_dScale that sizes the editor.
bool CDlgBillInputModify::OnInitDialog() {
    m_hAccel = AcceleratorTable::Load(IDR_ACCELERATOR);
    AddKeyHints();
    m_editCheck.clear();
    DecideEditable();
    m_btnRotate180.hide();
    m_tipCheck.Create(this);
    PlaceControls();
    LoadButtonImages();
    m_dlgEdit.Create(this);
    // The editor sets m_initialized as its last step, after the fee types have arrived; a failed
    // request leaves it 0.
    if (m_dlgEdit.m_initialized == 0) {
        m_bClosedAtStart = true;
        return true;
    }
    // The same inset area as in PlaceControls. The editor fills the right column between the check
    // group and the bottom buttons: with an area 1000 high and scale 1 it runs from 370 to 975,
    // and the buttons start at 985.
    const QRect area = rect().adjusted(10, 10, -10, -10);
    const int bh = static_cast<int>(25 * m_dScale);
    m_dlgEdit.setGeometry(area.x() + static_cast<int>(area.width() * 0.61),
                          area.y() + static_cast<int>(area.height() * 0.36), static_cast<int>(area.width() * 0.39),
                          static_cast<int>(area.height() * 0.63) - bh);
    m_dlgEdit.show();
    // The editor lays out its rows by its own size, so its geometry has to be set before this
    // call.
    m_dlgEdit.SetInvoice(m_curInvoice, m_nReimType, m_bEditable != 0, m_nSource);
    m_loadedInvoice = m_curInvoice;
    UpdateSaveButton();
    BuildCheckPanel(m_curInvoice.linkInfo);
    SetUpPictureTabs();
    // State 4 skips the load and counts as loaded, which leaves ChooseFirstTab to go by the
    // picture path and the checks.
    const bool pictureLoaded = m_curInvoice.examineState == 4 || LoadInvoicePicture(false);
    m_pageVirtual.SetInvoice(m_curInvoice);
    m_pageVirtual.setGeometry(m_rcPage);
    m_pictureTabs.BuildExtraTabs();
    ChooseFirstTab(pictureLoaded);
    UpdateNavigationButtons();
    return true;
}

void CDlgBillInputModify::AddKeyHints() {
    AddStepKeyHints();
    m_tipKeys.AddTool(&m_btnSaveAudit, QStringLiteral("Ctrl + Enter"));
    m_tipKeys.AddTool(&m_btnCancel, QStringLiteral("ESC"));
}

// Types that are verified by their key fields are edited only after a
// failed recognition, red-seal or verification check, or a manual review.
void CDlgBillInputModify::DecideEditable() {
    // For example, a type-1 invoice stays read-only while its checks pass, and opens when the
    // check 红章检测 has code 2. A type-5 invoice, not in the list, opens at once.
    m_bEditable = 0;
    if (std::find(std::begin(kVerifiedTypes), std::end(kVerifiedTypes), m_curInvoice.invoiceType) ==
        std::end(kVerifiedTypes)) {
        m_bEditable = 1;
    } else {
        static const QStringList opening{Text("OCR识别"), Text("红章检测"), Text("自动查验")};
        for (const CheckItem& check : std::as_const(m_curInvoice.linkInfo)) {
            if (check.code == 2 && opening.contains(check.checkName)) {
                m_bEditable = 1;
                break;
            }
        }
    }
    if (m_curInvoice.examineState == 3) m_bEditable = 1;
}

void CDlgBillInputModify::PlaceControls() {
    PlaceOnScreen();
    m_dScale = g_AppUtility.GetScale();
    // The buttons grow with the scale, while the gaps of 10 between them do not.
    const int bw = static_cast<int>(80 * m_dScale), bh = static_cast<int>(25 * m_dScale);
    const int tw = static_cast<int>(30 * m_dScale), th = tw;
    const QRect area = rect().adjusted(10, 10, -10, -10);
    const int l = area.x(), t = area.y(), W = area.width(), H = area.height();
    const int r = l + W, b = t + H;
    CGdipButton* const tools[] = {&m_btnRotateRight, &m_btnRotateLeft, &m_btnZoomIn, &m_btnZoomOut, &m_btnRestore};
    // At scale 1 the tools start at x 10, 50, 90, 130 and 170.
    for (int i = 0; i < 5; ++i) tools[i]->setGeometry(l + i * tw + i * 10, t, tw, th);
    m_tab.setGeometry(l, t + th + 10, static_cast<int>(W * 0.6), H - th - 10);
    m_groupCheck.setGeometry(l + static_cast<int>(W * 0.61), t, static_cast<int>(W * 0.39),
                             static_cast<int>(H * 0.35));
    CGdipButton* const bottom[] = {&m_btnCancel, &m_btnSaveAudit, &m_btnNext, &m_btnPrev, &m_btnSaveAs};
    // The array runs from right to left. With r at 1000 and scale 1, cancel starts at 920, save at
    // 830 and next at 740.
    for (int i = 0; i < 5; ++i) bottom[i]->setGeometry(r - (i + 1) * bw - i * 10, b - bh, bw, bh);
    // The ignore button has the size of the bottom buttons until the check
    // panel first places it; the message is narrowed by that size then.
    m_btnIgnoreWarning.resize(bw, bh);
}

void CDlgBillInputModify::LoadButtonImages() {
    const std::pair<CGdipButton*, int> pictures[] = {
        {&m_btnRotateRight, 482}, {&m_btnRotateLeft, 481}, {&m_btnZoomIn, 529}, {&m_btnZoomOut, 530},
        {&m_btnRestore, 528},     {&m_btnPrev, 486},       {&m_btnNext, 485},   {&m_btnSaveAudit, 483},
        {&m_btnCancel, 480},      {&m_btnSaveAs, 522},     {&m_btnIgnoreWarning, 548},
    };
    for (const auto& [button, png] : pictures) button->LoadStdImage(png);
}

// Source 1 saves a read-only invoice only as custom values, where the
// company has custom fields, or as a type-21 invoice; source 2 always saves.
void CDlgBillInputModify::UpdateSaveButton() {
    if (m_nSource == 1) {
        bool enabled = m_bEditable == 1 || m_curInvoice.invoiceType == 21;
        if (!enabled && g_AppConfig.CustomFieldSetup.openMome != 0) {
            enabled = true;
            // The custom fields are then the only reason the button works. A forced edit in the
            // field editor sets this flag back to 1.
            m_bVerifyOnSave = 0;
        }
        m_btnSaveAudit.setEnabled(enabled);
    } else if (m_nSource == 2) {
        m_btnSaveAudit.setEnabled(true);
    }
    m_btnSaveAudit.update();
}

void CDlgBillInputModify::ChooseFirstTab(bool pictureLoaded) {
    bool picture = !m_curInvoice.imgPath.isEmpty() && pictureLoaded;
    if (picture) {
        // Only the first check with code 2 is looked at, so the message of a later one has no
        // effect on the tab.
        const auto failed = std::find_if(m_curInvoice.linkInfo.cbegin(), m_curInvoice.linkInfo.cend(),
                                         [](const CheckItem& check) { return check.code == 2; });
        picture = failed == m_curInvoice.linkInfo.cend() || failed->msg != Text("不支持的文件格式");
    } else {
        m_pictureTabs.EnableViewButtons(false);
    }
    m_pictureTabs.ShowPicturePage(picture);
    m_tab.SetCurSel(picture ? 0 : 1);
}

const QList<InvoiceInfo>* CDlgBillInputModify::NavigationList() const {
    if (m_nSource == 1) return &m_invoices;
    if (m_nSource == 2) return &m_formInvoices;
    return nullptr;
}

// Compares ids with the end of the list. With ids 5, 7, 9 and invoice 5 shown, this is false and
// NextAllowed is true. Without a list, with an empty one, or with an id the list lacks, both are
// true, so a true result does not prove that a neighbour exists.
bool CDlgBillInputModify::PreviousAllowed() const {
    const QList<InvoiceInfo>* list = NavigationList();
    return list == nullptr || list->isEmpty() || list->first().id != m_curInvoice.id;
}

bool CDlgBillInputModify::NextAllowed() const {
    const QList<InvoiceInfo>* list = NavigationList();
    return list == nullptr || list->isEmpty() || list->last().id != m_curInvoice.id;
}

void CDlgBillInputModify::UpdateNavigationButtons() {
    m_btnPrev.setEnabled(PreviousAllowed());
    m_btnNext.setEnabled(NextAllowed());
    m_btnPrev.update();
    m_btnNext.update();
}

void CDlgBillInputModify::ShowCheckDetail(CheckItem check) {
    m_checkPanel.ShowDetail(CheckGroupRect(), check, check.code == 6 && m_nSource == 1, m_dScale);
}

void CDlgBillInputModify::OnBnClickedSaveAs() {
    InvoiceSaveAs(this, InvoiceSaveAs::Side::Entry, m_curInvoice, m_nSource).OnBnClickedSaveAs();
}
