#pragma once

#include "CSettingsPage.h"

#include <CGdipButton.h>
#include <CListCtrlCl.h>
#include <Restrict_Edit.h>

#include <QMap>
#include <QPoint>
#include <QStringList>

class QCheckBox;
class QLabel;
class QPushButton;
struct TitleFieldInfo;

// The tab "自定义字段": up to five named custom invoice fields, each stored
// under "mome" + its number. The rows are a working copy that reaches the
// service only with "保存"; the custom list columns follow the saved set.
class CPageSysManageCustomField : public CSettingsPage {
    Q_OBJECT
public:
    enum : int { IDD = 562 };
    enum : int {
        IDC_CHECK_SWITCH = 1729,
        IDC_STATIC_TEMPLATE = 1731,
        IDC_BTN_ADD = 1732,
        IDC_BTN_MODIFY = 1733,
        IDC_BTN_DELETE = 1734,
        IDC_EDIT_NEW_FIELD = 1735,
        IDC_LIST_FIELDS = 1737,
        IDC_BTN_SAVE = 1739,
        IDC_EDIT_CELL = 1769,
    };
    static constexpr int kMaxFields = 5;
    static constexpr int kMaxNameLength = 10;

    CPageSysManageCustomField();

    void RefreshPage();
    bool IsDuplicateName(const QString& name, int skipRow) const;

    void OnSwitchClicked();
    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnListDblClk(const NMITEMACTIVATE& item);
    void OnCellEditKillFocus();
    void OnNewFieldChanged();
    void OnCellEditChanged();
    void OnSave();

protected:
    void OnInitDialog() override;
    bool PreTranslateMessage(const QKeyEvent& key) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void CreateControls();
    void SetUpList();
    void FillRows();
    void EnableFieldControls(bool enable);
    void AppendRow(const QString& name, const QString& key);
    void BeginCellEdit(int row, int column);
    void CommitCellEdit();
    void LimitLength(Restrict_Edit& edit);
    // The first refusal of the names to save, empty when they all pass.
    QString CheckNames() const;
    // The custom list columns once the rows are saved: columns of removed
    // fields dropped, renamed ones retitled, new ones appended.
    QList<TitleFieldInfo> CustomColumnsOfRows(const QStringList& names, const QStringList& keys) const;

    QCheckBox* m_checkSwitch = nullptr;
    QLabel* m_staticTemplate = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnModify = nullptr;
    QPushButton* m_btnDelete = nullptr;
    Restrict_Edit m_editNewField;
    CListCtrlCl m_listFields;
    Restrict_Edit m_editCell;
    CGdipButton m_btnSave;
    QMap<QString, QString> m_fields;
    int m_nSetId = 0;
    int m_nEditRow = -1;
    int m_nEditCol = -1;
    // Where the application saw the pointer last, in screen coordinates.
    QPoint m_lastMousePos{-100000, -100000};
};
