// The export dialog's own controls, below the file dialog's, and their
// notifications.
#include "CCDlgBillManageExportDoc.h"

#include <DialogUnits.h>

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

namespace {

// The id becomes the object name as text, so id 1504 can be found as "1504". The rectangle is in
// pixels already; callers convert it from dialog units.
template <typename Control>
Control* Place(Control* control, int id, const QRect& rect) {
    control->setObjectName(QString::number(id));
    control->setGeometry(rect);
    return control;
}

// For controls whose constructor takes a text and a parent. QComboBox has no such constructor,
// which is why the template combo is created directly and passed to Place.
template <typename Control>
Control* MakeControl(QWidget* panel, int id, const char* text, const QRect& rect) {
    return Place(new Control(QString::fromUtf8(text), panel), id, rect);
}

// Radio buttons that exclude each other, as consecutive radio buttons of a
// dialog template do.
void GroupRadios(QWidget* panel, std::initializer_list<QRadioButton*> radios) {
    // Qt makes radio buttons with the same parent exclude each other by default. The five here
    // share one panel, so without separate groups choosing a split would uncheck the detail kind
    // that OnFileNameOK reads. The panel owns the group and deletes it.
    auto* group = new QButtonGroup(panel);
    for (QRadioButton* radio : radios) group->addButton(radio);
}

}  // namespace

// The spreadsheet group and the image group share one place; only one of
// them shows at a time.
void CCDlgBillManageExportDoc::CreateTemplateControls() {
    // The panel has no layout; its children sit at fixed rectangles and move with it as one block.
    auto* panel = new QWidget(this);
    panel->setObjectName(QString::number(IDD));
    panel->setFont(QFont(QStringLiteral("MS Shell Dlg"), 8));
    // Without a layout the panel reports no size of its own, so the grid needs this minimum to
    // leave room. It covers the controls: the rightmost ends at 316 + 80 = 396 of 409 units and
    // the group boxes at 2 + 44 = 46 of 50.
    panel->setMinimumSize(DialogUnitsToPixels(0, 0, 409, 50).size());

    m_pGroupExcel = MakeControl<QGroupBox>(panel, IDC_GROUP_EXCEL, "EXCEL文件", DialogUnitsToPixels(7, 2, 300, 44));
    m_pStaticTemplate = MakeControl<QLabel>(panel, IDC_STATIC_TEMPLATE, "模版名称:", DialogUnitsToPixels(16, 19, 40, 8));
    m_pComboTemplate = Place(new QComboBox(panel), IDC_COMBO_TEMPLATE, DialogUnitsToPixels(58, 17, 200, 12));
    m_pRadioGoodsDetail =
        MakeControl<QRadioButton>(panel, IDC_RADIO_GOODS_DETAIL, "导出货物明细", DialogUnitsToPixels(16, 32, 70, 10));
    m_pRadioInvoiceDetail =
        MakeControl<QRadioButton>(panel, IDC_RADIO_INVOICE_DETAIL, "导出发票明细", DialogUnitsToPixels(92, 32, 70, 10));

    // Same rectangle as the spreadsheet group, so OnTypeChange has to hide one group when it shows
    // the other, or the two would be drawn over each other.
    m_pGroupImage = MakeControl<QGroupBox>(panel, IDC_GROUP_IMAGE, "图像文件", DialogUnitsToPixels(7, 2, 300, 44));
    m_pCheckPartInvoice = MakeControl<QCheckBox>(panel, IDC_CHECK_PART_INVOICE, "发票", DialogUnitsToPixels(16, 15, 50, 10));
    m_pCheckPartAnnex = MakeControl<QCheckBox>(panel, IDC_CHECK_PART_ANNEX, "附件", DialogUnitsToPixels(76, 15, 50, 10));
    m_pCheckPartCertificate =
        MakeControl<QCheckBox>(panel, IDC_CHECK_PART_CERTIFICATE, "查验凭证", DialogUnitsToPixels(136, 15, 60, 10));
    m_pRadioSinglePage = MakeControl<QRadioButton>(panel, IDC_RADIO_SINGLE_PAGE, "单页", DialogUnitsToPixels(16, 30, 50, 10));
    m_pRadioMultiInvoice =
        MakeControl<QRadioButton>(panel, IDC_RADIO_MULTI_INVOICE, "多票", DialogUnitsToPixels(76, 30, 50, 10));
    m_pRadioSingleInvoice =
        MakeControl<QRadioButton>(panel, IDC_RADIO_SINGLE_INVOICE, "单票", DialogUnitsToPixels(136, 30, 50, 10));

    // Lies inside the right part of the image group, from 200 to 304 of the units that end at 307.
    m_pGroupImageNaming =
        MakeControl<QGroupBox>(panel, IDC_GROUP_IMAGE_NAMING, "图像文件命名", DialogUnitsToPixels(200, 2, 104, 44));
    m_pCheckNameByFields =
        MakeControl<QCheckBox>(panel, IDC_CHECK_NAME_BY_FIELDS, "使用票面信息命名", DialogUnitsToPixels(206, 15, 92, 10));
    m_pBtnNamingSetup = MakeControl<QPushButton>(panel, IDC_BTN_NAMING_SETUP, "设置", DialogUnitsToPixels(206, 29, 40, 14));
    // Push buttons in a dialog are auto-default in Qt; turned off here so that Enter does not open
    // the naming setup.
    m_pBtnNamingSetup->setAutoDefault(false);

    m_pCheckOpenAfter =
        MakeControl<QCheckBox>(panel, IDC_CHECK_OPEN_AFTER, "打开导出文件", DialogUnitsToPixels(316, 19, 80, 10));

    GroupRadios(panel, {m_pRadioGoodsDetail, m_pRadioInvoiceDetail});
    GroupRadios(panel, {m_pRadioSinglePage, m_pRadioMultiInvoice, m_pRadioSingleInvoice});
    // The group boxes stay behind the controls that share their place.
    for (QGroupBox* group : {m_pGroupExcel, m_pGroupImage, m_pGroupImageNaming}) group->lower();

    // Qt's own file dialog lays its widgets out in a grid. rowCount is one past the last row, so
    // the panel gets a new row below them and spans the full width.
    auto* grid = qobject_cast<QGridLayout*>(layout());
    grid->addWidget(panel, grid->rowCount(), 0, 1, grid->columnCount());
}

// The buttons use clicked and the combo uses activated, which Qt emits for user actions but not
// for setChecked or setCurrentIndex. OnInitDone and OnTypeChange can therefore preset controls
// without running these handlers and overwriting the proposed name.
void CCDlgBillManageExportDoc::ConnectTemplateControls() {
    connect(this, &QFileDialog::filterSelected, this, &CCDlgBillManageExportDoc::OnTypeChange);
    connect(m_pRadioMultiInvoice, &QRadioButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedMultiInvoice);
    connect(m_pRadioSingleInvoice, &QRadioButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedSingleInvoice);
    connect(m_pRadioSinglePage, &QRadioButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedSinglePage);
    connect(m_pRadioGoodsDetail, &QRadioButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedGoodsDetail);
    connect(m_pRadioInvoiceDetail, &QRadioButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedInvoiceDetail);
    connect(m_pCheckNameByFields, &QCheckBox::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedNameByFields);
    connect(m_pBtnNamingSetup, &QPushButton::clicked, this, &CCDlgBillManageExportDoc::OnBnClickedNamingSetup);
    connect(m_pComboTemplate, &QComboBox::activated, this, &CCDlgBillManageExportDoc::OnSelChangeTemplate);
}
