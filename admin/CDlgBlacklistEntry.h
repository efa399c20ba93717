#pragma once

#include <QDialog>
#include <QString>

struct BlacklistKind;
class QLabel;
class QLineEdit;

// The dialog in which one blacklist name is typed, new or changed. It saves
// the whole list with the name to the service itself and ends with OK only
// when the service took it; it never changes the stored list. Refusals show
// in its red status line.
class CDlgBlacklistEntry : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        int templateId;
        const char* caption;
        const char* label;
        const char* cue;
        const char* emptyName;
        const char* duplicate;
        int editId, statusId, okId, cancelId;
    };

    CDlgBlacklistEntry(const BlacklistKind& kind, const Texts& texts, QWidget* parent);

    // IDOK or IDCANCEL.
    int DoModal();

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    QString strName;
    QString strOldName;  // empty while adding

public slots:
    void OnOK();

private:
    void OnInitDialog();

    const BlacklistKind& m_kind;
    const Texts& m_texts;
    QLineEdit* m_edit = nullptr;
    QLabel* m_status = nullptr;
};
