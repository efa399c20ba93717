/*
 * Builds a dialog whose check boxes depend on the invoice in m_invoice. The constructor makes the
 * fixed controls; DoModal then adds the boxes through OnInitDialog and runs the modal loop. OK and
 * clicks on the boxes go through IsNothingChosen, which copies the ticks into the members that
 * GetSelection hands out. GetSelection therefore reports the last reading, not the live boxes, and
 * is meant for use after DoModal has returned IDOK.
 */
#include "CDlgBillManageModifySelect.h"

#include <AppMessageBox.h>
#include <CAppConfig.h>
#include <CAppUtility.h>
#include <DialogUnits.h>

#include <QCheckBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kFace = QStringLiteral("宋体");
constexpr int kPointSize = 9;

// The template's controls, in dialog units of its font.
constexpr QRect kTemplateSize(0, 0, 196, 103);
// CreateChoiceBoxes later replaces these positions; only the widths and heights of the two buttons
// and the message last until the dialog shows.
constexpr QRect kOkRect(64, 80, 56, 14);
constexpr QRect kCancelRect(130, 80, 56, 14);
constexpr QRect kMessageRect(4, 64, 64, 10);

}  // namespace

CDlgBillManageModifySelect::CDlgBillManageModifySelect(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("选择应用项"));
    // Set before CreateControls so that the children inherit the font whose base units scale their
    // rectangles.
    setFont(QFont(kFace, kPointSize));
    CreateControls();
}

// The boxes are children of the dialog, which would take them down too;
// they are the dialog's own to delete.
CDlgBillManageModifySelect::~CDlgBillManageModifySelect() {
    // Deleting a child removes it from its parent's list, so QDialog does not delete it again; a
    // voucher box never made is null, which delete ignores.
    delete m_pBtnInvoice;
    delete m_pBtnVoucher;
    qDeleteAll(m_annexButtons);
}

void CDlgBillManageModifySelect::CreateControls() {
    const QSizeF base = DialogBaseUnits(kFace, kPointSize);
    resize(MapDialogRect(kTemplateSize, base).size());
    m_btnOk = new QPushButton(QStringLiteral("确定"), this);
    m_btnCancel = new QPushButton(QStringLiteral("取消"), this);
    m_staticMessage = new QLabel(this);
    const std::tuple<QWidget*, int, QRect> controls[] = {{m_btnOk, IDC_BTN_OK, kOkRect},
                                                         {m_btnCancel, IDC_BTN_CANCEL, kCancelRect},
                                                         {m_staticMessage, IDC_STATIC_MESSAGE, kMessageRect}};
    for (const auto& [control, id, units] : controls) {
        control->setObjectName(QString::number(id));
        control->setGeometry(MapDialogRect(units, base));
    }
    m_staticMessage->setAlignment(Qt::AlignCenter);
    m_btnOk->setDefault(true);
    OnCtlColor();
    connect(m_btnOk, &QPushButton::clicked, this, &CDlgBillManageModifySelect::OnBnClickedOk);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int CDlgBillManageModifySelect::DoModal() {
    // Runs before exec so that the boxes exist and the window has its final height when it
    // appears.
    OnInitDialog();
    return exec() == QDialog::Accepted ? IDOK : IDCANCEL;
}

bool CDlgBillManageModifySelect::OnInitDialog() {
    m_staticMessage->hide();
    CreateChoiceBoxes();
    return true;
}

QCheckBox* CDlgBillManageModifySelect::CreateChoiceBox(const QString& text, const QRect& rect) {
    const int id = m_nNextId++;
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    box->setGeometry(rect);
    box->show();
    // Ids run from 1224 to 1274. With a voucher box at 1225, attachment 49 gets 1274 and is still
    // connected, while attachment 50 gets 1275 and is not; OK counts its tick all the same.
    if (id <= ID_CHOICE_LAST) connect(box, &QCheckBox::clicked, this, &CDlgBillManageModifySelect::OnBnClickedChoice);
    return box;
}

// One line per box below each other, the buttons and the message below the
// last, and the window grown to hold them.
void CDlgBillManageModifySelect::CreateChoiceBoxes() {
    const QRect client = rect().adjusted(20, 10, -20, 0);
    int y = client.top();
    const int h = 2 * QFontMetrics(font()).size(Qt::TextSingleLine, QStringLiteral("发票")).height();
    // Each call hands out the next line and moves y on, so a box that is not made leaves no gap.
    // QRect includes both corner points, hence the minus one for a height of exactly h.
    const auto line = [&] {
        const QRect box(QPoint(client.left(), y), QPoint(client.right(), y + h - 1));
        y += h;
        return box;
    };
    m_pBtnInvoice = CreateChoiceBox(QStringLiteral("发票"), line());
    m_pBtnInvoice->setChecked(true);
    // Otherwise the pointer stays null, which IsNothingChosen reads as unticked.
    if (!m_invoice.voucherPath.isEmpty() && g_AppConfig.returnVoucher == 1)
        m_pBtnVoucher = CreateChoiceBox(QStringLiteral("查验凭证"), line());
    // Labels number the position, not the id: three parts give 附件1 to 附件3, and flag i of the
    // selection belongs to part i.
    const QStringList annexIds = CAppUtility::Split(QStringLiteral(","), m_invoice.annexid);
    for (qsizetype i = 1; i <= annexIds.size(); ++i)
        m_annexButtons.append(CreateChoiceBox(QString::asprintf("附件%d", int(i)), line()));

    const int w = m_btnOk->width(), t = m_btnOk->height();
    const int right = client.right() + 1;
    m_btnOk->setGeometry(right - 10 - 2 * w, y + 20, w, t);
    m_btnCancel->setGeometry(right - w, y + 20, w, t);
    m_staticMessage->move(right - 30 - 3 * w, y + 20);
    y += 2 * t;
    // With y at 100 after the last box and buttons 28 high, they span 120 to 148 and the window
    // becomes 100 + 56 + 40 = 196 high.
    resize(width(), y + 40);
    update();
}

// Rereads every box on each call, so the stored ticks are current whenever OK accepts.
bool CDlgBillManageModifySelect::IsNothingChosen() {
    m_bInvoice = m_pBtnInvoice != nullptr && m_pBtnInvoice->isChecked();
    m_bVoucher = m_pBtnVoucher != nullptr && m_pBtnVoucher->isChecked();
    m_annexChoices.clear();
    for (const QCheckBox* box : std::as_const(m_annexButtons)) m_annexChoices.append(box->isChecked());
    return !m_bInvoice && !m_bVoucher && !m_annexChoices.contains(true);
}

void CDlgBillManageModifySelect::GetSelection(bool& bInvoice, bool& bVoucher, QList<bool>& annexChoices) const {
    bInvoice = m_bInvoice;
    bVoucher = m_bVoucher;
    annexChoices.clear();
    annexChoices.append(m_annexChoices);
}

void CDlgBillManageModifySelect::OnBnClickedOk() {
    if (!IsNothingChosen()) {
        accept();
        return;
    }
    m_staticMessage->setText(QStringLiteral("请选择要操作的数据"));
    m_staticMessage->show();
}

void CDlgBillManageModifySelect::OnBnClickedChoice() {
    if (!IsNothingChosen()) m_staticMessage->hide();
}

void CDlgBillManageModifySelect::OnCtlColor() {
    QPalette palette = m_staticMessage->palette();
    palette.setColor(QPalette::WindowText, QColor(255, 0, 0));
    m_staticMessage->setPalette(palette);
}
