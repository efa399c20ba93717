/*
 * Edits one text in a small modal dialog. The caller sets m_strText before DoModal and reads it
 * back after IDOK. Rejected input shows a message and leaves both the dialog open and m_strText
 * unchanged.
 */
#include "CDlgListCellEdit.h"

#include <AppMessageBox.h>
#include <CAppUtility.h>

#include <QLineEdit>
#include <QPushButton>

namespace {

// Dialog units of the system dialog font in pixels at scale 1.
constexpr double kUnitX = 1.5;
constexpr double kUnitY = 1.625;

QRect FromDialogUnits(int x, int y, int width, int height) {
    const double scale = g_AppUtility.GetScale();
    return QRect(static_cast<int>(x * kUnitX * scale), static_cast<int>(y * kUnitY * scale),
                 static_cast<int>(width * kUnitX * scale), static_cast<int>(height * kUnitY * scale));
}

}  // namespace

CDlgListCellEdit::CDlgListCellEdit(QWidget* parent)
    : QDialog(parent), m_pEdit(new QLineEdit(this)), m_pConfirm(new QPushButton(QStringLiteral("确定"), this)) {
    setWindowTitle(QStringLiteral("编辑"));
    setFixedSize(FromDialogUnits(0, 0, 263, 28).size());
    m_pConfirm->setGeometry(FromDialogUnits(206, 7, 50, 14));
    m_pConfirm->setDefault(true);
    m_pEdit->setGeometry(FromDialogUnits(7, 7, 190, 14));
    connect(m_pConfirm, &QPushButton::clicked, this, &CDlgListCellEdit::OnConfirm);
}

int CDlgListCellEdit::DoModal() {
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

void CDlgListCellEdit::showEvent(QShowEvent* event) {
    // Filled at show time, since the caller sets the text only after construction.
    m_pEdit->setText(m_strText);
    m_pEdit->setFocus();
    QDialog::showEvent(event);
}

void CDlgListCellEdit::OnConfirm() {
    // Blanks inside the text go too, so "a b" is stored as "ab", and an entry of blanks only
    // counts as empty.
    const QString entered = m_pEdit->text().remove(u' ');
    if (entered.isEmpty()) {
        AppMessageBox(this, QStringLiteral("编辑数据不能为空！"), MB_ICONERROR);
        return;
    }
    if (entered == m_strText) {
        AppMessageBox(this, QStringLiteral("编辑数据未修改！"), MB_ICONERROR);
        return;
    }
    m_strText = entered;
    accept();
}
