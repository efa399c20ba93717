#pragma once

#include <CGdipButton.h>
#include <FieldRecords.h>

#include <QList>
#include <QPair>
#include <QScrollArea>

class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;

// The right pane of the fee-type page: the rules of one fee type as blocks
// of controls built at run time, stacked downwards, each ending in "或" (an
// invoice belongs to the fee type when any rule matches). Below them the
// field chooser adds and removes rules, and "应用" saves the fee type
// through the tree. Nothing reaches the configuration before that.
class CViewSysMgrFeeTypeList : public QScrollArea {
    Q_OBJECT
public:
    enum : int { IDD = 494 };
    enum : int {
        IDC_BTN_APPLY = 1416,
        IDC_GROUP_ADD = 1417,
        IDC_STATIC_FIELD = 1418,
        IDC_COMBO_FIELD = 1419,
        IDC_BTN_ADD = 1420,
        IDC_BTN_DELETE = 1421,
    };
    // Kinds of the run-time controls of a rule.
    enum : int { KIND_EDIT = 1, KIND_CHECK = 2, KIND_STATIC = 3, KIND_COMBO = 4, KIND_GROUP = 5 };
    // Ids of the run-time controls: the counter from this base, check boxes
    // from the check counter, which starts at 500.
    static constexpr int kFirstControlId = 17024;
    static constexpr int kFirstCheckCounter = 500;
    static constexpr int kLastFlippingCheckId = 18024;
    static constexpr const char* kIdProperty = "controlId";

    explicit CViewSysMgrFeeTypeList(QWidget* parent = nullptr);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return widget()->findChild<Control*>(QString::number(id));
    }

    void OnInitialUpdate();
    void LoadFeeType(FeeTypeInfo feeType);
    void OnBnClickedAdd();
    void OnBnClickedDelete();
    void OnBnClickedApply();

    FeeTypeInfo m_feeType;
    // One entry per rule of m_feeType, in rule order: its controls and kinds.
    QList<QList<QPair<QWidget*, int>>> m_ruleControls;
    int m_nNextTop = 20;
    int m_nContentBottom = 0;
    int m_nNextCtrlId = 0;
    int m_nNextCheckId = kFirstCheckCounter;

protected:
    void wheelEvent(QWheelEvent* event) override;

private:
    void ClearRows();
    void AddRuleBlock(int rule);
    void LayoutAddArea();
    void SetScrollSizes();
    // Records the control with its kind for the rule, in the view's font,
    // with its id.
    template <typename Control>
    Control* AddRuleControl(int rule, Control* control, int kind, int id);
    void OnCheckClicked(QAbstractButton* box);
    bool HasRule(const QString& name) const;
    QSize FieldTextSize() const;

    QWidget* m_content = nullptr;
    CGdipButton m_btnApply;
    QGroupBox* m_groupAdd = nullptr;
    QLabel* m_staticField = nullptr;
    QComboBox* m_comboField = nullptr;
    QPushButton* m_btnAdd = nullptr;
    QPushButton* m_btnDelete = nullptr;
};
