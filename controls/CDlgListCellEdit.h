#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// A small modal dialog asking for one line of text for a list cell. Spaces
// are removed from what was typed; an empty or unchanged text is refused.
class CDlgListCellEdit : public QDialog {
    Q_OBJECT
public:
    enum { IDD = 519, IDC_BUTTON_CONFIRM = 1570, IDC_EDIT_TEXT = 1571 };

    explicit CDlgListCellEdit(QWidget* parent = nullptr);

    void SetText(const QString& text) { m_strText = text; }
    QString GetText() const { return m_strText; }
    // Runs the dialog: IDOK after a confirmed text, otherwise IDCANCEL.
    int DoModal();

public slots:
    void OnConfirm();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QString m_strText;
    QLineEdit* m_pEdit;
    QPushButton* m_pConfirm;
};
