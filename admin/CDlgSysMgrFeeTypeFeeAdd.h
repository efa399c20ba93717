#pragma once

#include <QDialog>
#include <QString>

#include <functional>

class QLabel;
class QLineEdit;

// "费用类型编辑": the name of a new or renamed fee type. It refuses an empty
// name, the names kept for the form's totals and any name the organisation
// has already; Enter does not close it.
class CDlgSysMgrFeeTypeFeeAdd : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 476 };
    enum : int { IDC_EDIT_NAME = 1406, IDC_BTN_OK = 1407, IDC_BTN_CANCEL = 1408, IDC_STATIC_MESSAGE = 1409 };

    explicit CDlgSysMgrFeeTypeFeeAdd(QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    QString m_strName;
    // Sends the accepted name before the dialog closes. False with the
    // service's message keeps the dialog open with the name as typed.
    std::function<bool(const QString& name, QString& message)> m_save;

public slots:
    void OnBnClickedOk();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    // The refusal of the name, empty when it may be taken.
    static QString CheckName(const QString& name);

    QLineEdit* m_editName = nullptr;
    QLabel* m_staticMessage = nullptr;
};
