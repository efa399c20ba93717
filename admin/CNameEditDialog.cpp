/*
 * Runs a small dialog for one name, whose title, caption, control ids and rules come from a
 * derived class. DoModal puts ShownName into the edit and blocks until the dialog ends. The
 * confirm button strips the spaces, asks CheckName and then SaveName, and stores the name and
 * accepts only when both agree. Otherwise their text goes to the red line and the dialog stays
 * open, until the next change of the name clears the line.
 */
#include "CNameEditDialog.h"

#include <AppMessageBox.h>

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

constexpr int kMinimumWidth = 320;

}  // namespace

CNameEditDialog::CNameEditDialog(const ControlIds& ids, const QString& title, const QString& caption, QWidget* parent)
    : QDialog(parent) {
    // The ids become object names as decimal text, which is the key GetDlgItem searches by.
    setObjectName(QString::number(ids.dialog));
    setWindowTitle(title);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QString::number(ids.edit));
    m_staticMessage = new QLabel(this);
    m_staticMessage->setObjectName(QString::number(ids.message));
    m_staticMessage->setFont(QFont(Text("宋体"), 9));
    QPalette red = m_staticMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_staticMessage->setPalette(red);
    m_staticMessage->setAlignment(Qt::AlignCenter);
    auto* confirm = new QPushButton(Text("确定"), this);
    confirm->setObjectName(QString::number(ids.ok));
    auto* cancel = new QPushButton(Text("取消"), this);
    cancel->setObjectName(QString::number(ids.cancel));
    // Push buttons in a QDialog are auto-default, so Enter in the edit would press one of them.
    for (QPushButton* button : {confirm, cancel}) button->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(caption, this));
    nameRow->addWidget(m_editName);
    auto* buttonRow = new QHBoxLayout;
    buttonRow->addStretch();
    buttonRow->addWidget(confirm);
    buttonRow->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(nameRow);
    layout->addWidget(m_staticMessage);
    layout->addLayout(buttonRow);
    setMinimumWidth(kMinimumWidth);

    connect(m_editName, &QLineEdit::textChanged, m_staticMessage, &QLabel::clear);
    connect(confirm, &QPushButton::clicked, this, &CNameEditDialog::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CNameEditDialog::DoModal() {
    m_editName->setText(ShownName());
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// No default button: Enter neither confirms nor closes.
void CNameEditDialog::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return event->accept();
    QDialog::keyPressEvent(event);
}

void CNameEditDialog::OnBnClickedOk() {
    // Inner spaces go too: "A B " is checked and saved as "AB". Tabs and full-width spaces stay.
    const QString name = QString(m_editName->text()).remove(QLatin1Char(' '));
    const QString refusal = CheckName(name);
    if (!refusal.isEmpty()) return m_staticMessage->setText(refusal);
    QString message;
    if (!SaveName(name, message)) return m_staticMessage->setText(message);
    // Written only after SaveName agreed, so a cancelled dialog leaves m_strName as it was.
    m_strName = name;
    accept();
}
