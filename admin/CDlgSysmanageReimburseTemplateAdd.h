#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QLineEdit;

// "报销单类型编辑": the name of a new or renamed form template, without any
// space. It refuses an empty name and any name of the templates given, in
// any letter case (the renamed template's own name included); Enter does not
// close it.
class CDlgSysmanageReimburseTemplateAdd : public QDialog {
    Q_OBJECT
public:
    enum : int { IDD = 566 };
    enum : int { IDC_EDIT_NAME = 1745, IDC_STATIC_MESSAGE = 1746, IDC_BTN_OK = 1, IDC_BTN_CANCEL = 2 };

    explicit CDlgSysmanageReimburseTemplateAdd(QStringList takenNames, QWidget* parent = nullptr);

    // IDOK or IDCANCEL.
    int DoModal();

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    QString m_strName;

public slots:
    void OnBnClickedOk();

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    QString CheckName(const QString& name) const;

    QStringList m_takenNames;
    QLineEdit* m_editName = nullptr;
    QLabel* m_staticMessage = nullptr;
};
