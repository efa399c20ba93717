/*
 * Lets the user type one name and saves the whole blacklist with it. The caller sets strName and
 * strOldName, calls DoModal and reads strName after IDOK. OnOK works on a copy of the stored list,
 * sends it through the kind's save call and closes the dialog when that returns 0; otherwise the
 * dialog stays open with the reason in the status line.
 */
#include "CDlgBlacklistEntry.h"

#include "BlacklistKind.h"

#include <AccountDialogControls.h>
#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CServiceClient.h>
#include <Globals.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMinimumWidth = 340;

QString WithoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

// Kind and texts are kept as references and must live as long as the dialog.
CDlgBlacklistEntry::CDlgBlacklistEntry(const BlacklistKind& kind, const Texts& texts, QWidget* parent)
    : QDialog(parent), m_kind(kind), m_texts(texts) {
    setObjectName(QString::number(texts.templateId));
    setWindowTitle(Text(texts.caption));
    setFont(QFont(Text("宋体"), 9));
    auto* grid = new QGridLayout;
    m_edit = AccountDialogControls::AddEditRow(grid, texts.editId, texts.label, AccountDialogControls::EditKind::Text);
    m_status = AccountDialogControls::MakeMessageLine(this, texts.statusId);
    auto* confirm = new QPushButton(Text("确定"));
    confirm->setObjectName(QString::number(texts.okId));
    confirm->setDefault(true);
    auto* cancel = new QPushButton(Text("取消"));
    cancel->setObjectName(QString::number(texts.cancelId));
    cancel->setAutoDefault(false);
    AccountDialogControls::StackDialog(this, grid, m_status, confirm, cancel);
    connect(confirm, &QPushButton::clicked, this, &CDlgBlacklistEntry::OnOK);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    setMinimumWidth(kMinimumWidth);
}

int CDlgBlacklistEntry::DoModal() {
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgBlacklistEntry::OnInitDialog() {
    m_edit->setPlaceholderText(Text(m_texts.cue));
    // The name is shown with its spaces, while strName loses them. strOldName keeps them, so a
    // stored "A B" is still found in OnOK when "AB" replaces it.
    m_edit->setText(strName);
    strName = WithoutSpaces(strName);
}

// A name equal to a listed one is refused, an unchanged modification too.
void CDlgBlacklistEntry::OnOK() {
    // strName is overwritten before the checks, so it also holds names that were refused; it
    // counts only after IDOK.
    strName = WithoutSpaces(m_edit->text());
    if (strName.isEmpty()) return m_status->setText(Text(m_texts.emptyName));
    // A copy: a refused save must not leave a trace in the stored list.
    QStringList names = m_kind.Stored();
    if (names.contains(strName, Qt::CaseSensitive)) return m_status->setText(Text(m_texts.duplicate));
    if (strOldName.isEmpty()) {
        names.append(strName);
    } else {
        for (QString& name : names)
            if (name == strOldName) name = strName;
    }
    QString message;
    if ((g_ServiceClient.*m_kind.save)(g_AppConfig.InvoiceSetup.setId, g_CurrentUser.uid, names, message) != 0)
        return m_status->setText(message);
    accept();
}
