/*
 * Builds the dialog frame that derived dialogs fill with fields, and sends their change to the
 * service. DoModal lets the derived class initialise and then runs the dialog; its OK handler is
 * expected to end in SendChange, which closes the dialog on success.
 */
#include "ChainChangeDialog.h"

#include <AccountDialogControls.h>
#include <AppMessageBox.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ChainChangeDialog::ChainChangeDialog(int dialogId, int cueEditId, CApprovalUserPool* pool, QWidget* parent)
    : QDialog(parent), m_pPool(pool) {
    setObjectName(QString::number(dialogId));
    m_pFields = new QGridLayout;
    m_editCue = new QLineEdit(this);
    m_editCue->setObjectName(QString::number(cueEditId));
    // Never laid out or shown, but GetDlgItem still finds it by its object name.
    m_editCue->hide();
    m_staticStatus = AccountDialogControls::MakeMessageLine(this, IDC_STATIC_STATUS);
    auto* confirm = new QPushButton(QStringLiteral("确定"));
    confirm->setObjectName(QString::number(IDOK_BUTTON));
    confirm->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("取消"));
    cancel->setObjectName(QString::number(IDCANCEL_BUTTON));
    AccountDialogControls::StackDialog(this, m_pFields, m_staticStatus, confirm, cancel);
    connect(confirm, &QPushButton::clicked, this, &ChainChangeDialog::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int ChainChangeDialog::DoModal() {
    // Called here because a virtual call in the constructor would not reach the derived class. It
    // runs again on each DoModal.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void ChainChangeDialog::SetStatus(const QString& text) { m_staticStatus->setText(text); }

void ChainChangeDialog::SendChange(const QList<int>& userIds, int newUid, int oldUid, int leaderId, int level) {
    QString message;
    // Any code but 0 counts as a refusal.
    if (g_ServiceClient.SetLeaderIdAndlevel(userIds, newUid, oldUid, leaderId, level, message) != 0)
        return SetStatus(message);
    accept();
}
