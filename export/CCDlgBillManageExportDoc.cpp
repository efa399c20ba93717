/*
 * Runs the save dialog for exports and turns what the user picks into public members that the
 * opener reads afterwards. The constructor builds the widgets and proposes a name; DoModal then
 * calls OnInitDone, which finds the name edit and fills the template combo, before the event loop
 * starts. Changes of file type, split or template rewrite the proposed name. On Save, accept lets
 * OnFileNameOK check and store the choices, and the base dialog closes only if that returns false.
 * Templates, naming groups and the export field list are shared through g_AppConfig.
 */
#include "CCDlgBillManageExportDoc.h"

#include "CCDlgBillManageExportField.h"
#include "ExportTargetRemoval.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <CBrantwellSysDoc.h>
#include <Globals.h>
#include <NumberText.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>

#include <algorithm>

int g_ExportTemplateIndex = 0;
QString g_LastExportFolder;

namespace {

// The order is fixed: GetFilterIndex returns the position plus one as the file type, and
// SelectFilterForTemplate indexes the list with the type minus one.
const QStringList kFilters = {
    QStringLiteral("EXCEL File(*.xlsx)"),
    QStringLiteral("EXCEL File(*.xls)"),
    QStringLiteral("JPG File(*.jpg)"),
    QStringLiteral("PDF File(*.pdf)"),
};
constexpr int kXlsTemplateId = 1;  // the template whose exports are .xls
// This limit cuts each field value inside a real file name, while kPreviewLength cuts the whole
// joined text shown in the name box.
constexpr qsizetype kNameValueLength = 50;
constexpr qsizetype kPreviewLength = 50;
const QString kImagePrefix = QStringLiteral("发票影像_");

// The remembered template when it is still in the list, else the first; a
// negative index (no template was selected) counts as out of the list.
int RememberedTemplateIndex(qsizetype count) {
    // With 3 remembered and two templates left, the result is 0. An empty list also gives 0, so
    // callers test for emptiness before they index with it.
    return g_ExportTemplateIndex >= 0 && g_ExportTemplateIndex < count ? g_ExportTemplateIndex : 0;
}

// Custom naming is on when some naming template asks for it and the first,
// whose groups name the files, does too.
bool IsCustomNaming() {
    const QList<ExportTemplate>& naming = g_AppConfig.NamingTemplates;
    const bool anyCustom = std::any_of(naming.cbegin(), naming.cend(),
                                       [](const ExportTemplate& t) { return t.isWhat == 2 && t.isByGoodsExport == 0; });
    // The order of the test matters: anyCustom is false for an empty list, which keeps first()
    // from being called on one.
    return anyCustom && naming.first().isByGoodsExport == 0;
}

// Needs at least one naming template, because first() is called unchecked; BuildNamePreview calls
// it only after IsCustomNaming returned true. A type without a group gives an empty list, and the
// caller then falls back to the numbered name.
QList<FieldItem> NamingFieldsOfType(int invoiceType) {
    const QList<FieldGroup>& groups = g_AppConfig.NamingTemplates.first().namingGroups;
    // The group keeps its type code as text, so it is turned into a number before the comparison.
    const auto group = std::find_if(groups.cbegin(), groups.cend(),
                                    [&](const FieldGroup& g) { return LeadingInteger(g.invoiceType) == invoiceType; });
    return group == groups.cend() ? QList<FieldItem>() : group->fields;
}

// Never the folder the program was started from.
QString InitialFolder() {
    // The remembered folder may have been deleted or unplugged since the last export, so it is
    // tested again each time.
    if (!g_LastExportFolder.isEmpty() && QFileInfo(g_LastExportFolder).isDir()) return g_LastExportFolder;
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // Qt can return a documents path that does not exist, hence the second test and the home
    // folder as the last resort.
    return QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

}  // namespace

CCDlgBillManageExportDoc::CCDlgBillManageExportDoc(QWidget* parent) : QFileDialog(parent) {
    // The dialog's own widgets, so that the export controls can sit below
    // them; it asks nothing itself before replacing a file.
    setOption(QFileDialog::DontUseNativeDialog);
    // Replacing is asked about in ConfirmReplace instead, which knows the full target with its
    // extension; the name in the box may lack it.
    setOption(QFileDialog::DontConfirmOverwrite);
    setAcceptMode(QFileDialog::AcceptSave);
    setFileMode(QFileDialog::AnyFile);
    setDirectory(InitialFolder());
    // Must follow the switch to Qt's own widgets, since the panel is added to their grid layout.
    CreateTemplateControls();
    setNameFilters(kFilters);

    const QList<ExportTemplate>& templates = g_AppConfig.ExportTemplates;
    const QString proposed = templates.isEmpty() ? QStringLiteral("未选择模板_")
                                                 : templates[RememberedTemplateIndex(templates.size())].name + u'_';
    // The name goes in through selectFile because m_pNameEdit is still null here and SetName would
    // do nothing.
    selectFile(proposed + Today());
    if (!templates.isEmpty()) {
        m_objTemplate = templates.first();
        SelectFilterForTemplate(m_objTemplate);
    }
    // Connected last, so nothing done above can reach the handlers, some of which use m_pNameEdit
    // before OnInitDone has set it.
    ConnectTemplateControls();
}

QString CCDlgBillManageExportDoc::Today() { return g_AppUtility.FormatCurrentTime(4); }

// Meant for one call per dialog object: OnInitDone appends the template names to the combo and
// connects the name edit without undoing an earlier run.
int CCDlgBillManageExportDoc::DoModal() {
    OnInitDone();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// A filter that is not in the list gives 0, since indexOf returns -1; OnTypeChange ignores that
// value.
int CCDlgBillManageExportDoc::GetFilterIndex() const { return int(kFilters.indexOf(selectedNameFilter())) + 1; }

// Until TakeExtension has run, m_strExt is empty and the name comes back as typed. Afterwards
// "x.xlsx" with m_strExt ".xlsx" loses its last five characters and gives "x", so that path plus
// m_strExt is the target.
QString CCDlgBillManageExportDoc::GetPathName() const {
    if (m_pNameEdit == nullptr) return {};
    QString name = m_pNameEdit->text();
    if (EndsWithExtension(name)) name.chop(m_strExt.size());
    return QDir(directory().absolutePath()).filePath(name);
}

bool CCDlgBillManageExportDoc::EndsWithExtension(const QString& name) const {
    // The name must be longer than the extension, so stripping never leaves it empty: ".pdf" typed
    // alone is kept as a name and its target becomes ".pdf.pdf".
    return !m_strExt.isEmpty() && name.size() > m_strExt.size() && name.endsWith(m_strExt, Qt::CaseInsensitive);
}

// "x.xlsx" typed for an .xlsx export names x.xlsx, not x.xlsx.xlsx.
void CCDlgBillManageExportDoc::TakeExtension(const QString& extension) {
    // Set before the test, because EndsWithExtension compares with m_strExt. For "Report.PDF" it
    // first holds ".pdf" and then takes the typed ".PDF", so the target keeps the user's case.
    m_strExt = extension;
    const QString name = m_pNameEdit->text();
    if (EndsWithExtension(name)) m_strExt = name.right(extension.size());
}

void CCDlgBillManageExportDoc::SelectFilterForTemplate(const ExportTemplate& exportTemplate) {
    selectNameFilter(kFilters[exportTemplate.id == kXlsTemplateId ? kExportXls - 1 : kExportXlsx - 1]);
}

void CCDlgBillManageExportDoc::OnInitDone() {
    // "fileNameEdit" is the object name Qt gives the line edit of its own file dialog, so this
    // lookup depends on the native dialog being turned off.
    m_pNameEdit = findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    // The file dialog weighs only typed names; a name a choice filled in
    // must make 保存 pressable too.
    connect(m_pNameEdit, &QLineEdit::textChanged, this, [this](const QString& name) {
        if (QPushButton* save = findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Save))
            save->setEnabled(!name.isEmpty());
    });
    m_pGroupImageNaming->hide();
    m_pCheckNameByFields->hide();
    m_pBtnNamingSetup->hide();
    // Checked while hidden, so that OnFileNameOK finds a detail kind to store. setChecked does not
    // emit clicked, so the proposed name is not replaced by the goods detail one.
    m_pRadioGoodsDetail->setChecked(true);
    m_pRadioGoodsDetail->hide();
    m_pRadioInvoiceDetail->hide();
    ShowImageGroup(false, true);

    const QList<ExportTemplate>& templates = g_AppConfig.ExportTemplates;
    for (const ExportTemplate& exportTemplate : templates) m_pComboTemplate->addItem(exportTemplate.name);
    // With no templates m_objTemplate keeps its empty name, and OnFileNameOK uses that to refuse a
    // spreadsheet export.
    if (templates.isEmpty()) return;
    m_pComboTemplate->setCurrentIndex(RememberedTemplateIndex(templates.size()));
    CopySelectedTemplate();
}

void CCDlgBillManageExportDoc::CopySelectedTemplate() {
    const int index = m_pComboTemplate->currentIndex();
    // The combo is filled in the order of ExportTemplates, so its row is also the index there. An
    // empty combo reports -1 and leaves m_objTemplate as it was.
    if (index >= 0 && index < g_AppConfig.ExportTemplates.size()) m_objTemplate = g_AppConfig.ExportTemplates[index];
}

void CCDlgBillManageExportDoc::SetName(const QString& name) {
    if (m_pNameEdit != nullptr) m_pNameEdit->setText(name);
}

void CCDlgBillManageExportDoc::ShowSpreadsheetGroup(bool show) {
    m_pComboTemplate->setVisible(show);
    m_pStaticTemplate->setVisible(show);
    m_pGroupExcel->setVisible(show);
}

// The image group with its parts and split choices; 多票 and 单票 only for PDF.
void CCDlgBillManageExportDoc::ShowImageGroup(bool show, bool pdf) {
    m_pGroupImage->setVisible(show);
    m_pCheckPartInvoice->setVisible(show);
    m_pCheckPartAnnex->setVisible(show);
    m_pCheckPartCertificate->setVisible(show);
    m_pRadioSinglePage->setVisible(show);
    m_pRadioMultiInvoice->setVisible(show && pdf);
    m_pRadioSingleInvoice->setVisible(show && pdf);
}

// Shows the controls that belong to the chosen type and resets the choices behind them, so a split
// picked for an earlier type does not carry over. For images and PDF the invoice part is ticked
// again, which gives CheckParts a valid start.
void CCDlgBillManageExportDoc::OnTypeChange() {
    switch (GetFilterIndex()) {
    case kExportXlsx:
    case kExportXls:
        ShowImageGroup(false, true);
        ShowSpreadsheetGroup(true);
        m_pGroupImageNaming->hide();
        SetName(m_pComboTemplate->currentText() + u'_' + Today());
        break;
    case kExportJpg:
        ShowSpreadsheetGroup(false);
        m_pCheckPartInvoice->setChecked(true);
        ShowImageGroup(true, false);
        m_pRadioSinglePage->setChecked(true);
        m_nSplitMode = kSplitSinglePage;
        m_pNameEdit->setEnabled(true);
        SetName(BuildNamePreview());
        break;
    case kExportPdf:
        m_pCheckPartInvoice->setChecked(true);
        ShowSpreadsheetGroup(false);
        ShowImageGroup(true, true);
        m_pRadioMultiInvoice->setChecked(true);
        // Set before ProposeImageName, which reads it: a multi-invoice PDF gets one plain dated
        // name rather than a list of names.
        m_nSplitMode = kSplitMultiInvoice;
        m_pNameEdit->setEnabled(true);
        SetName(ProposeImageName());
        break;
    default:
        break;
    }
    m_pBtnNamingSetup->setEnabled(m_pCheckNameByFields->isChecked());
}

void CCDlgBillManageExportDoc::OnBnClickedMultiInvoice() { ChooseInvoiceSplit(kSplitMultiInvoice); }

void CCDlgBillManageExportDoc::OnBnClickedSingleInvoice() { ChooseInvoiceSplit(kSplitSingleInvoice); }

// 多票 and 单票 name their files themselves: the naming by invoice fields
// is for single pages only.
void CCDlgBillManageExportDoc::ChooseInvoiceSplit(int splitMode) {
    m_pNameEdit->setEnabled(true);
    // The split has to be stored before the name is proposed, because ProposeImageName chooses
    // between one name and a preview by it.
    m_nSplitMode = splitMode;
    m_pCheckNameByFields->setEnabled(false);
    m_pBtnNamingSetup->setEnabled(false);
    SetName(ProposeImageName());
}

void CCDlgBillManageExportDoc::OnBnClickedSinglePage() {
    m_nSplitMode = kSplitSinglePage;
    SetName(ProposeImageName());
    m_pCheckNameByFields->setEnabled(true);
    m_pBtnNamingSetup->setEnabled(true);
}

void CCDlgBillManageExportDoc::OnBnClickedGoodsDetail() { SetName(QStringLiteral("货物明细_") + Today()); }

void CCDlgBillManageExportDoc::OnBnClickedInvoiceDetail() { SetName(QStringLiteral("发票明细_") + Today()); }

// With the box ticked, the name edit is locked and shows a fixed text in place of a typed name.
// Unticking clears the edit, and the textChanged handler then disables Save until a name is
// entered.
void CCDlgBillManageExportDoc::OnBnClickedNameByFields() {
    m_nSplitMode = kSplitSinglePage;
    const bool byFields = m_pCheckNameByFields->isChecked();
    m_pNameEdit->setEnabled(!byFields);
    SetName(byFields ? QStringLiteral("使用票面信息命名") : QString());
    m_bNameByFields = byFields ? 1 : 0;
    m_pBtnNamingSetup->setEnabled(byFields);
}

void CCDlgBillManageExportDoc::OnBnClickedNamingSetup() {
    CCDlgBillManageExportField dlg;
    // Hands over the mode of the first naming template, which the setup dialog passes back when it
    // saves; with no template its own default stays.
    if (!g_AppConfig.NamingTemplates.isEmpty()) dlg.m_nNamingMode = g_AppConfig.NamingTemplates.first().isByGoodsExport;
    dlg.DoModal();
}

void CCDlgBillManageExportDoc::OnSelChangeTemplate() {
    SetName(m_pComboTemplate->currentText() + u'_' + Today());
    // Must come before the filter is chosen, since SelectFilterForTemplate looks at the id in
    // m_objTemplate.
    CopySelectedTemplate();
    SelectFilterForTemplate(m_objTemplate);
}

QString CCDlgBillManageExportDoc::ProposeImageName() const {
    if (m_nSplitMode == kSplitSinglePage || m_nSplitMode == kSplitSingleInvoice) return BuildNamePreview();
    return kImagePrefix + Today();
}

// Joins the names the invoices would get with "、", for display in the name box. If today's text
// has 8 characters, a fallback name has 5 + 8 + 4 = 17; two of them with the separator make 35 and
// three make 53, so the loop stops at the third invoice and returns the first 50 characters. No
// invoices give an empty text.
QString CCDlgBillManageExportDoc::BuildNamePreview() const {
    const bool customNaming = IsCustomNaming();
    const QString today = Today();
    QString preview;
    for (qsizetype k = 0; k < m_vecInvoices.size(); ++k) {
        const InvoiceInfo& invoice = m_vecInvoices[k];
        QString name;
        if (customNaming) {
            const QList<FieldItem> fields = NamingFieldsOfType(invoice.invoiceType);
            if (!fields.isEmpty()) name = BuildInvoiceName(invoice, fields);
        }
        // Covers three cases: custom naming is off, the type has no fields, or the fields gave no
        // text. The number is the invoice's place in the list, so the third one ends in "0003".
        if (name.isEmpty()) name = kImagePrefix + today + QString::asprintf("%04d", int(k + 1));
        if (k > 0) preview += QStringLiteral("、");
        preview += name;
        if (preview.size() > kPreviewLength) return preview.left(kPreviewLength);
    }
    return preview;
}

QString CCDlgBillManageExportDoc::BuildInvoiceName(const InvoiceInfo& invoice, const QList<FieldItem>& namingFields) {
    QString name;
    for (qsizetype i = 0; i < namingFields.size(); ++i) {
        const FieldItem& field = namingFields[i];
        const QString value = field.field == QLatin1String("inputer") ? g_CurrentUser.name
                                                                       : CAppUtility::GetNamingFieldValue(invoice, field);
        if (value.isEmpty()) continue;
        name += value.left(kNameValueLength);
        // The separator depends on the position of the field, not on whether a later value exists:
        // "A" followed by an empty last field gives "A_".
        if (i + 1 < namingFields.size()) name += u'_';
    }
    // Done on the joined name, so characters that came in with any of the values are covered in
    // one pass.
    CAppUtility::RemoveInvalidFileNameChars(name);
    return name;
}

// A name that is empty or names a folder is the file dialog's own business:
// nothing to confirm yet.
void CCDlgBillManageExportDoc::accept() {
    const bool confirmable = m_pNameEdit != nullptr && !m_pNameEdit->text().isEmpty() && !QFileInfo(GetPathName()).isDir();
    // OnFileNameOK has already told the user what is missing, so returning here just leaves the
    // dialog open for another try.
    if (confirmable && OnFileNameOK()) return;
    QFileDialog::accept();
}

bool CCDlgBillManageExportDoc::CheckParts() {
    if (m_pCheckPartInvoice->isChecked() || m_pCheckPartAnnex->isChecked() || m_pCheckPartCertificate->isChecked())
        return true;
    AppMessageBox(this, QStringLiteral("请选择要操作的数据!"), MB_OK | MB_ICONERROR);
    return false;
}

void CCDlgBillManageExportDoc::TakeParts() {
    m_bPartInvoice = m_pCheckPartInvoice->isChecked() ? 1 : 0;
    m_bPartAnnex = m_pCheckPartAnnex->isChecked() ? 1 : 0;
    m_bPartCertificate = m_pCheckPartCertificate->isChecked() ? 1 : 0;
}

// True when the target is free: it did not exist, or the user agreed and it
// was removed.
bool CCDlgBillManageExportDoc::ConfirmReplace(const QString& target) {
    if (!CBrantwellSysDoc::FileExists(target)) return true;
    // An answer other than Yes, including closing the box, counts as a refusal and leaves the file
    // untouched.
    if (AppMessageBox(this, QStringLiteral("该文件已存在,是否替换?"), MB_YESNO) != IDYES) return false;
    if (RemoveExportTarget(target)) return true;
    AppMessageBox(this, QStringLiteral("文件已打开,请先关闭当前文件!"), MB_OK);
    return false;
}

// True when the dialog must stay open.
bool CCDlgBillManageExportDoc::OnFileNameOK() {
    const int type = GetFilterIndex();
    if (type == kExportJpg || type == kExportPdf) {
        if (!CheckParts()) return true;
        TakeExtension(type == kExportJpg ? QStringLiteral(".jpg") : QStringLiteral(".pdf"));
        TakeParts();
        // Only PDF offers a choice of split, so its radios are read again here; for JPG the
        // single-page mode set by OnTypeChange stands.
        if (type == kExportPdf) {
            if (m_pRadioMultiInvoice->isChecked())
                m_nSplitMode = kSplitMultiInvoice;
            else if (m_pRadioSinglePage->isChecked())
                m_nSplitMode = kSplitSinglePage;
            else if (m_pRadioSingleInvoice->isChecked())
                m_nSplitMode = kSplitSingleInvoice;
        }
    } else {
        if (m_objTemplate.name.isEmpty()) {
            AppMessageBox(this, QStringLiteral("未选择导出模板!"), MB_OK | MB_ICONERROR);
            return true;
        }
        TakeExtension(type == kExportXlsx ? QStringLiteral(".xlsx") : QStringLiteral(".xls"));
        if (m_pRadioGoodsDetail->isChecked())
            m_nDetailKind = 1;
        else if (m_pRadioInvoiceDetail->isChecked())
            m_nDetailKind = 2;
        RebuildExportFields();
    }
    // These exports have one target whose name is known now, so it can be checked for an existing
    // file. JPG and the other PDF splits skip that question.
    const bool oneFile =
        type == kExportXlsx || type == kExportXls || (type == kExportPdf && m_nSplitMode == kSplitMultiInvoice);
    if (oneFile) {
        if (!ConfirmReplace(GetPathName() + m_strExt)) return true;
        // A multi-invoice PDF stores the index of the hidden combo too, which is -1 without
        // templates; RememberedTemplateIndex turns that into 0.
        g_ExportTemplateIndex = m_pComboTemplate->currentIndex();
    }
    m_bOpenAfterExport = m_pCheckOpenAfter->isChecked() ? 1 : 0;
    g_LastExportFolder = directory().absolutePath();
    return false;
}

void CCDlgBillManageExportDoc::RebuildExportFields() {
    QList<FieldItem>& exportFields = g_AppConfig.ExportFields;
    // Cleared before the lookup, so an unknown template name leaves an empty field list rather
    // than the columns of the previous export.
    exportFields.clear();
    const QList<ExportTemplate>& templates = g_AppConfig.ExportTemplates;
    const QString name = m_pComboTemplate->currentText();
    // The template is looked up by the text in the combo, and the first one with that name
    // supplies the columns.
    const auto source = std::find_if(templates.cbegin(), templates.cend(), [&](const ExportTemplate& t) { return t.name == name; });
    if (source == templates.cend()) return;
    const QList<FieldDefine> goodsLineFields = g_AppConfig.GetGoodsLineFields();
    for (const FieldItem& column : source->columns) {
        FieldItem field;
        field.field = column.field;
        field.fieldCn = column.fieldCn;
        field.exportCn = column.exportCn;
        // A goods list column stands for several values per invoice, so it also gets the goods
        // line fields as children. Other columns keep no children.
        if (field.field == QLatin1String("invoiceLists")) field.children = goodsLineFields;
        exportFields.append(field);
    }
}
