#pragma once

#include "ExportChoices.h"

#include <FieldRecords.h>
#include <InvoiceInfo.h>

#include <QFileDialog>
#include <QList>
#include <QString>

#include <cstdint>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

// Index of the export template confirmed last; it lives for the run.
extern int g_ExportTemplateIndex;
// The folder of the export confirmed last, where the next dialog opens; it
// lives for the run.
extern QString g_LastExportFolder;

// The save dialog of every export command: file type (its filter), target
// name, for spreadsheets the export template, for images and PDF the parts
// and the split, and whether the result is opened afterwards. The controls
// of its own sit below the standard ones, one group shown at a time. It
// writes no file; it only removes a target the user agreed to replace.
class CCDlgBillManageExportDoc : public QFileDialog {
    Q_OBJECT
public:
    enum : int {
        IDD = 361,
        IDC_RADIO_GOODS_DETAIL = 1261,
        IDC_RADIO_INVOICE_DETAIL = 1262,
        IDC_CHECK_OPEN_AFTER = 1264,
        IDC_RADIO_MULTI_INVOICE = 1268,
        IDC_RADIO_SINGLE_PAGE = 1269,
        IDC_BTN_NAMING_SETUP = 1270,
        IDC_CHECK_NAME_BY_FIELDS = 1271,
        IDC_GROUP_EXCEL = 1280,
        IDC_GROUP_IMAGE = 1281,
        IDC_GROUP_IMAGE_NAMING = 1282,
        IDC_COMBO_TEMPLATE = 1504,
        IDC_CHECK_PART_INVOICE = 1725,
        IDC_CHECK_PART_ANNEX = 1726,
        IDC_CHECK_PART_CERTIFICATE = 1727,
        IDC_RADIO_SINGLE_INVOICE = 1918,
        IDC_STATIC_TEMPLATE = 1919,
    };

    explicit CCDlgBillManageExportDoc(QWidget* parent = nullptr);

    // IDOK once the confirmation accepted the choices, else IDCANCEL.
    int DoModal();

    // The file type chosen (ExportFileType) and the folder with the name as
    // typed; no extension is added, and once the choices are confirmed the
    // chosen type's extension typed at the end is left to m_strExt, which
    // then keeps the case it was typed in.
    int GetFilterIndex() const;
    QString GetPathName() const;

    QLineEdit* m_pNameEdit = nullptr;
    QRadioButton* m_pRadioGoodsDetail = nullptr;
    QRadioButton* m_pRadioInvoiceDetail = nullptr;
    QRadioButton* m_pRadioMultiInvoice = nullptr;
    QRadioButton* m_pRadioSingleInvoice = nullptr;
    QRadioButton* m_pRadioSinglePage = nullptr;
    QCheckBox* m_pCheckNameByFields = nullptr;
    QPushButton* m_pBtnNamingSetup = nullptr;
    QCheckBox* m_pCheckOpenAfter = nullptr;
    int32_t m_nDetailKind = -1;  // 1 by goods lines, 2 by invoices
    int32_t m_nSplitMode = -1;   // ExportSplitMode
    int32_t m_bNameByFields = 0;
    int32_t m_bOpenAfterExport = 0;
    uint8_t m_bPartInvoice = 0;
    uint8_t m_bPartAnnex = 0;
    uint8_t m_bPartCertificate = 0;
    QString m_strExt;
    ExportTemplate m_objTemplate;
    QList<InvoiceInfo> m_vecInvoices;  // filled by the opener

    // The name one invoice's file takes from the naming fields: each
    // non-empty value, at most 50 characters, followed by "_" unless it is
    // the last field's; "inputer" is the signed-in user.
    static QString BuildInvoiceName(const InvoiceInfo& invoice, const QList<FieldItem>& namingFields);

public slots:
    void accept() override;

private slots:
    void OnBnClickedMultiInvoice();
    void OnBnClickedSingleInvoice();
    void OnBnClickedSinglePage();
    void OnBnClickedGoodsDetail();
    void OnBnClickedInvoiceDetail();
    void OnBnClickedNameByFields();
    void OnBnClickedNamingSetup();
    void OnSelChangeTemplate();
    void OnTypeChange();

private:
    void CreateTemplateControls();
    void ConnectTemplateControls();
    void OnInitDone();
    bool OnFileNameOK();
    bool CheckParts();
    bool ConfirmReplace(const QString& target);
    void TakeParts();
    void ChooseInvoiceSplit(int splitMode);
    void ShowSpreadsheetGroup(bool show);
    void ShowImageGroup(bool show, bool pdf);
    void SetName(const QString& name);
    void TakeExtension(const QString& extension);
    bool EndsWithExtension(const QString& name) const;
    QString ProposeImageName() const;
    QString BuildNamePreview() const;
    void RebuildExportFields();
    void SelectFilterForTemplate(const ExportTemplate& exportTemplate);
    void CopySelectedTemplate();
    static QString Today();

    QLabel* m_pStaticTemplate = nullptr;
    QComboBox* m_pComboTemplate = nullptr;
    QGroupBox* m_pGroupExcel = nullptr;
    QGroupBox* m_pGroupImage = nullptr;
    QGroupBox* m_pGroupImageNaming = nullptr;
    QCheckBox* m_pCheckPartInvoice = nullptr;
    QCheckBox* m_pCheckPartAnnex = nullptr;
    QCheckBox* m_pCheckPartCertificate = nullptr;
};
