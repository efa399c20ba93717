#pragma once

#include <QDialog>
#include <QString>

class QLabel;
class QLineEdit;

// A white dialog that asks for one name: the name's caption and edit, a red
// message line and "确定"/"取消". The name is taken without any space; a
// derived dialog says which names it refuses. Enter does not close it.
class CNameEditDialog : public QDialog {
    Q_OBJECT
public:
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
    struct ControlIds {
        int dialog, edit, message, ok, cancel;
    };
    CNameEditDialog(const ControlIds& ids, const QString& title, const QString& caption, QWidget* parent);

    void keyPressEvent(QKeyEvent* event) override;

    // The name as the edit first shows it.
    virtual QString ShownName() const { return m_strName; }
    // The refusal of the name, empty when it may be taken.
    virtual QString CheckName(const QString& name) const = 0;
    // Called with an accepted name before the dialog closes; false with a
    // message keeps the dialog open with the name as typed.
    virtual bool SaveName(const QString& /*name*/, QString& /*message*/) { return true; }

private:
    QLineEdit* m_editName = nullptr;
    QLabel* m_staticMessage = nullptr;
};
