#pragma once

#include <InvoiceInfo.h>

#include <QDialog>
#include <QList>

class QCheckBox;
class QLabel;
class QPushButton;

// Dialog 527 "选择应用项": which of one invoice's documents an action takes,
// its picture, its verification voucher (where it has one and the
// organisation keeps them) and each attachment, with one check box each made
// when the dialog opens. OK is refused while nothing is ticked. The caller
// copies the invoice into m_invoice before DoModal.
class CDlgBillManageModifySelect : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 527 };
    enum : int {
        IDC_BTN_OK = 1615,
        IDC_BTN_CANCEL = 1616,
        IDC_STATIC_MESSAGE = 1634,
        ID_CHOICE_FIRST = 1224,
        // Boxes past this one are check boxes too, but ticking them does not
        // hide the red message.
        ID_CHOICE_LAST = 1274,
    };

    explicit CDlgBillManageModifySelect(QWidget* parent = nullptr);
    ~CDlgBillManageModifySelect() override;

    // OnInitDialog, then the modal loop; IDOK or IDCANCEL.
    int DoModal();
    bool OnInitDialog();
    // The ticks as last read: picture, voucher, one flag per attachment box.
    void GetSelection(bool& bInvoice, bool& bVoucher, QList<bool>& annexChoices) const;
    // Reads the boxes into the members; true when none is ticked.
    bool IsNothingChosen();

    InvoiceInfo m_invoice;
    int m_nNextId = ID_CHOICE_FIRST;
    QCheckBox* m_pBtnInvoice = nullptr;
    QCheckBox* m_pBtnVoucher = nullptr;
    QList<QCheckBox*> m_annexButtons;
    bool m_bInvoice = false;
    bool m_bVoucher = false;
    QList<bool> m_annexChoices;

private:
    void CreateControls();
    void CreateChoiceBoxes();
    QCheckBox* CreateChoiceBox(const QString& text, const QRect& rect);
    void OnBnClickedOk();
    void OnBnClickedChoice();
    void OnCtlColor();

    QPushButton* m_btnOk = nullptr;
    QPushButton* m_btnCancel = nullptr;
    QLabel* m_staticMessage = nullptr;
};
