#include "CDlgSysmanageReimburseTemplateAdd.h"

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

QString WithoutSpaces(QString text) { return text.remove(QLatin1Char(' ')); }

}  // namespace

CDlgSysmanageReimburseTemplateAdd::CDlgSysmanageReimburseTemplateAdd(QStringList takenNames, QWidget* parent)
    : QDialog(parent), m_takenNames(std::move(takenNames)) {
    setObjectName(QString::number(IDD));
    setWindowTitle(Text("报销单类型编辑"));
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    setPalette(white);
    setAutoFillBackground(true);

    m_editName = new QLineEdit(this);
    m_editName->setObjectName(QString::number(IDC_EDIT_NAME));
    m_staticMessage = new QLabel(this);
    m_staticMessage->setObjectName(QString::number(IDC_STATIC_MESSAGE));
    m_staticMessage->setFont(QFont(Text("宋体"), 9));
    QPalette red = m_staticMessage->palette();
    red.setColor(QPalette::WindowText, Qt::red);
    m_staticMessage->setPalette(red);
    m_staticMessage->setAlignment(Qt::AlignCenter);
    auto* confirm = new QPushButton(Text("确定"), this);
    confirm->setObjectName(QString::number(IDC_BTN_OK));
    auto* cancel = new QPushButton(Text("取消"), this);
    cancel->setObjectName(QString::number(IDC_BTN_CANCEL));
    for (QPushButton* button : {confirm, cancel}) button->setAutoDefault(false);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(Text("报销单类型名称:"), this));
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
    connect(confirm, &QPushButton::clicked, this, &CDlgSysmanageReimburseTemplateAdd::OnBnClickedOk);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDlgSysmanageReimburseTemplateAdd::DoModal() {
    m_editName->setText(WithoutSpaces(m_strName));
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

// No default button: Enter neither confirms nor closes.
void CDlgSysmanageReimburseTemplateAdd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return event->accept();
    QDialog::keyPressEvent(event);
}

QString CDlgSysmanageReimburseTemplateAdd::CheckName(const QString& name) const {
    if (name.isEmpty()) return Text("报销单类型为空!");
    if (m_takenNames.contains(name, Qt::CaseInsensitive)) return Text("报销单类型已存在!");
    return {};
}

void CDlgSysmanageReimburseTemplateAdd::OnBnClickedOk() {
    const QString name = WithoutSpaces(m_editName->text());
    const QString refusal = CheckName(name);
    if (!refusal.isEmpty()) return m_staticMessage->setText(refusal);
    m_strName = name;
    accept();
}
