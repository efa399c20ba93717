/*
 * Keeps a template in controls and in lists beside them. The checked invoice types decide the
 * candidate fields, chosen candidates go into g_AppConfig.ExportFields, which is shared with the
 * rest of the program, and the goods names live in their list's rows alone. m_nEditMode decides
 * whether a save creates a template or updates the one under m_nCurTemplateId, so it has to be set
 * before the save. A save reads the rows back through the Sent methods, hands the texts to the
 * service and then reloads the templates. The naming switch is stored at once, apart from any
 * template save.
 */
#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <FieldRecords.h>

#include <QList>
#include <QMap>
#include <QStringList>

#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QMenu;
class QPushButton;
class QRadioButton;
struct ExportTemplate;

// The tab "导出": the organisation's spreadsheet export templates (named,
// ordered columns with their invoice types, goods rows or invoice rows and a
// goods-name filter) and the switch between default file names and names
// from the naming template's fields. Templates of orgId 0 are the system's
// and shown read-only.
class CPageSysManageFieldExportSet : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 320 };
    enum : int {
        IDC_EXPORT_EXCEL = 1064,
        IDC_EXPORT_TXT = 1065,
        IDC_COMBO_UNUSED = 1073,
        IDC_BTN_RESET = 1134,
        IDC_COMBO_TEMPLATE = 1498,
        IDC_STATIC_TEMPLATE = 1563,
        IDC_BTN_NEW = 1501,
        IDC_BTN_EDIT = 1502,
        IDC_BTN_DELETE = 1503,
        IDC_LIST_TYPES = 1500,
        IDC_STATIC_TYPES = 1565,
        IDC_LIST_CANDIDATES = 1081,
        IDC_STATIC_CANDIDATES = 1566,
        IDC_LIST_CHOSEN = 1076,
        IDC_STATIC_CHOSEN = 1567,
        IDC_LIST_GOODS = 1568,
        IDC_STATIC_GOODS = 1569,
        IDC_BTN_ADD_FIELD = 1066,
        IDC_BTN_REMOVE_FIELD = 1067,
        IDC_BTN_FIELD_UP = 1068,
        IDC_BTN_FIELD_DOWN = 1069,
        IDC_RADIO_BY_GOODS = 1559,
        IDC_RADIO_BY_INVOICE = 1560,
        IDC_BTN_SAVE = 1133,
        IDC_RADIO_NAMING_DEFAULT = 1719,
        IDC_RADIO_NAMING_CUSTOM = 1718,
        IDC_BTN_NAMING_EDIT = 1699,
        IDC_GROUP_NAMING = 1720,
        IDC_GROUP_TEMPLATE = 1562,
    };
    enum : int { IDR_MENU_GOODS = 518, ID_GOODS_ADD = 32781, ID_GOODS_MODIFY = 32782, ID_GOODS_DELETE = 32783 };
    // A save in kModeNew sends an empty id. After it the box goes to its last entry, in
    // kModeExisting it keeps its position, and in the other two modes it returns to the first. The
    // method EditMode() hides this enum's name, so code naming the type must write "enum
    // EditMode".
    enum EditMode : int { kModeNone = 0, kModeNew = 1, kModeExisting = 2, kModeDeleted = 3 };

    CPageSysManageFieldExportSet();
    ~CPageSysManageFieldExportSet() override;

    void RefreshPage();
    int EditMode() const { return m_nEditMode; }
    int CurrentTemplateId() const { return m_nCurTemplateId; }
    // Popup 0 of menu 518 for a hit row, popup 1 elsewhere; none while a
    // system template is shown outside a new one.
    std::unique_ptr<QMenu> CreateGoodsFilterMenu(bool rowHit);

    void OnCbnSelchangeTemplateName(int index);
    void OnBnClickedNew();
    void OnBnClickedEdit();
    void OnBnClickedDelete();
    void OnBnClickedSave();
    void OnBnClickedAddField();
    void OnBnClickedRemoveField();
    void OnBnClickedFieldUp();
    void OnBnClickedFieldDown();
    void OnNMClickInvoiceTypes(const NMITEMACTIVATE& item);
    void OnHdnItemclickInvoiceTypes(const NMHEADER& header);
    void OnNMRClickGoodsFilter(const NMITEMACTIVATE& item);
    void OnGoodsFilterAdd();
    void OnGoodsFilterModify();
    void OnGoodsFilterDelete();
    void OnBnClickedNamingDefault();
    void OnBnClickedNamingCustom();
    void OnBnClickedNamingEdit();

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void CreateControls();
    void ConnectControls();
    void SetUpListStyles();
    void SetUpTypeColumns();
    void SetUpKeyAndFieldColumns(CListCtrlCl& list);
    void SetUpGoodsColumns();
    void SetUpAllColumns();
    void ShowFirstTemplate();
    void ShowTemplateColumns();

    void LoadFixedColumns();
    void FillInvoiceTypeList();
    void CheckTemplateInvoiceTypes();
    void BuildCandidateFields();
    void RebuildCandidates();
    void LoadChosenFields();
    void LoadGoodsFilter();
    void UpdateTypeHeaderCheck();
    void SaveNamingMode(int namingMode);
    void LayoutControls();
    void RecreateComboBox(QComboBox& combo, bool editable);

    // The kind-1 template of the id or of the name; null when none has it.
    const ExportTemplate* TemplateOfId(int id) const;
    const ExportTemplate* TemplateOfName(const QString& name) const;
    const ExportTemplate* TemplateAtCurrentIndex() const;
    QString BoxTextWithoutSpaces() const;
    void AppendExportField(FieldItem field);
    void EnableTemplateEditing(bool enable);
    void ApplyEditability(const ExportTemplate* shown);
    void ShowGoodsOrInvoiceRows(const ExportTemplate* shown);
    void ShowNamingSwitch();
    void FillTemplateNames();
    void ReloadAfterSave();
    void SelectOnly(CListCtrlCl& list, int row);
    void MoveChosenRow(int step);
    void OpenCellEditor(int row);
    QString SentTypeList() const;
    QString SentColumns();
    QString SentGoodsNames() const;

    QComboBox* m_comboTemplate = nullptr;
    QLabel* m_staticTemplate = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnEdit = nullptr;
    QPushButton* m_btnDelete = nullptr;
    // Column 0 has the check box and column 1 the type's number, which is matched as text against
    // typeIndex.
    CListCtrlCl m_listTypes;
    CListCtrlCl m_listCandidates;
    // Column 0 holds the field key and column 1 the caption. The row order is the column order
    // that a save sends.
    CListCtrlCl m_listChosen;
    // One goods name per row in column 0, with no copy in a field of this class.
    CListCtrlCl m_listGoods;
    QList<QLabel*> m_listCaptions;
    QList<QPushButton*> m_arrowButtons;
    QRadioButton* m_radioByGoods = nullptr;
    QRadioButton* m_radioByInvoice = nullptr;
    CGdipButton m_btnSave;
    QRadioButton* m_radioNamingDefault = nullptr;
    QRadioButton* m_radioNamingCustom = nullptr;
    QPushButton* m_btnNamingEdit = nullptr;
    QGroupBox* m_groupNaming = nullptr;
    QGroupBox* m_groupTemplate = nullptr;

    QStringList m_vecFixedKeys;
    QStringList m_vecFixedCaptions;
    QMap<QString, QString> m_mapCustomFields;
    // Entries copied from g_AppConfig.InvoiceFields. A tick on a row appends, so the order follows
    // the ticking and not the rows; the header's tick takes over the whole list in its own order.
    QList<InvoiceTypeFields> m_vecChosenTypes;
    // Indexed by the selected row of m_listCandidates, so the two must be filled and cleared
    // together.
    QList<FieldItem> m_vecCandidates;
    int m_nEditMode = kModeNone;
    // Stays as it was during a new template, whose save sends an empty id instead.
    int m_nCurTemplateId = 0;
    // A position in the template box: a delete removes the entry there, so it must be kept in step
    // with the box.
    int m_nCurTemplateIndex = 0;
};
