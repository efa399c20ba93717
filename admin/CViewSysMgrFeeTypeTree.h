#pragma once

#include <CGdipButton.h>
#include <CTreeCtrl.h>
#include <FieldRecords.h>

#include <QIcon>
#include <QPixmap>
#include <QList>
#include <QWidget>

class CViewSysMgrFeeTypeList;

// The left pane of the fee-type page: the organisation's fee types under
// the root "费用类型", with add, rename and delete. Selecting a fee type
// loads a copy of it into the rule editor beside it. Every change sends
// the whole list; the configuration, and the tree after a delete, change
// only once the service took it.
class CViewSysMgrFeeTypeTree : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 493 };
    enum : int { IDC_BTN_ADD = 1412, IDC_BTN_MODIFY = 1413, IDC_BTN_DELETE = 1414, IDC_TREE = 1415 };
    explicit CViewSysMgrFeeTypeTree(QWidget* parent = nullptr);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    void OnInitialUpdate();
    void FillTree();
    // The rule editor's save: the fee type of that name replaced in a copy
    // of the list, which is sent; the configuration follows on success.
    void SaveFeeType(FeeTypeInfo feeType);
    // The list as the service keeps it: [{"key":…,"value":[{"name":…,
    // "fieldKey":…,"fieldValue":"a#b"}]}], compact, texts escaped.
    static QString BuildFeeTypeJson(const QList<FeeTypeInfo>& feeTypes);

    void OnBnClickedAdd();
    void OnBnClickedModify();
    void OnBnClickedDelete();
    void OnSelChanged(QTreeWidgetItem* item);

    CTreeCtrl m_tree;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();
    // The list sent; on success the configuration reloaded and the tree
    // refilled with the fee type of that name selected.
    bool SendList(const QList<FeeTypeInfo>& feeTypes, const QString& selectName, bool refill, QString& message);
    void SelectFeeType(const QString& name);
    CViewSysMgrFeeTypeList* RuleEditor() const;

    CGdipButton m_btnAdd;
    CGdipButton m_btnModify;
    CGdipButton m_btnDelete;
    QIcon m_itemIcon;  // a fee type's picture, the selected one's while selected
    bool m_bInitialised = false;
};
