#pragma once

#include "CApprovalUserPool.h"

#include <QDialog>
#include <QList>
#include <QString>

class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;

// What the chain editors' dialogs share: the member pool they work on, their
// fields above a red status line and the "确定" and "取消" buttons, a hidden
// edit that only carries a cue, and the one service call that sends their
// change. They end with OK only when the service accepted the change.
class ChainChangeDialog : public QDialog {
    Q_OBJECT
public:
    enum : int { IDC_STATIC_STATUS = 1784, IDOK_BUTTON = 1, IDCANCEL_BUTTON = 2 };

    // IDOK (the service accepted a change) or IDCANCEL.
    int DoModal();

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

public slots:
    virtual void OnBnClickedOk() = 0;

protected:
    ChainChangeDialog(int dialogId, int cueEditId, CApprovalUserPool* pool, QWidget* parent);

    virtual void OnInitDialog() = 0;
    void SetStatus(const QString& text);
    // Sends the change; closes with OK when accepted, else shows the
    // service's message and stays open.
    void SendChange(const QList<int>& userIds, int newUid, int oldUid, int leaderId, int level);

    CApprovalUserPool* m_pPool;
    QGridLayout* m_pFields = nullptr;
    QLineEdit* m_editCue = nullptr;

private:
    QLabel* m_staticStatus = nullptr;
};
