/*
 * Shared helpers of the detail dialog tests. SetUp signs in, resets the settings that change the
 * dialog and answers message boxes; Open then builds a dialog around a made-up invoice, and the
 * remaining functions operate it or read back its state and the service's log. Dialogs that open
 * during a click are answered by timers, which must be running before the click.
 */
#include "DetailDialogTest.h"

#include <AppMessageBox.h>
#include <CDlgBillManageModifySelect.h>
#include <CPageBillInputShowImage.h>

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QDir>
#include <QImage>
#include <QMessageBox>

// The timer keeps running for the object's whole life, so every selection dialog that opens
// meanwhile is rejected, not just the first.
CancelItemSelection::CancelItemSelection() {
    QObject::connect(&m_timer, &QTimer::timeout, [] {
        for (QWidget* window : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<CDlgBillManageModifySelect*>(window); dialog && dialog->isVisible())
                dialog->reject();
    });
    m_timer.start(10);
}

void DetailDialogTest::SetUp() {
    SignInDemoAdministrator();
    qputenv("BW_PDFIUM_DIR", BW_PDFIUM_FOLDER);
    QDir folder(CAppUtility::GetLocalAppDataFolder());
    // Pictures left by an earlier test could otherwise be found in place of a fresh download.
    for (const QString& name : folder.entryList({"DownLoadImage*"}, QDir::Files)) folder.remove(name);
    // Global settings, kept for TearDown to restore.
    m_savedReturnVoucher = g_AppConfig.returnVoucher;
    m_savedOpenMome = g_AppConfig.CustomFieldSetup.openMome;
    g_AppConfig.returnVoucher = 0;
    g_AppConfig.CustomFieldSetup.openMome = 0;
    // Boxes a test does not answer itself are answered with OK and kept.
    SetAppMessageBoxHook([this](const QMessageBox& box) {
        m_boxes.append(box.text());
        return IDOK;
    });
}

void DetailDialogTest::TearDown() {
    SetAppMessageBoxHook({});
    g_AppConfig.returnVoucher = m_savedReturnVoucher;
    g_AppConfig.CustomFieldSetup.openMome = m_savedOpenMome;
}

std::unique_ptr<CDlgBillInputModify> DetailDialogTest::Open(const InvoiceInfo& invoice, int source,
                                                            QList<InvoiceInfo> list) {
    auto dialog = std::make_unique<CDlgBillInputModify>();
    dialog->m_curInvoice = invoice;
    dialog->m_nSource = source;
    // Without a list the invoice is the only entry, so the dialog still finds it among its
    // invoices.
    if (list.isEmpty()) list = {invoice};
    (source == 2 ? dialog->m_formInvoices : dialog->m_invoices) = list;
    dialog->OnInitDialog();
    return dialog;
}

InvoiceInfo DetailDialogTest::Invoice(int id, int type) {
    InvoiceInfo invoice;
    invoice.id = id;
    invoice.invoiceType = type;
    invoice.examineState = 2;
    invoice.collectionType = 1;
    invoice.inputType = 1;
    for (const char* label : {"OCR识别", "红章检测", "自动查验", "重复录入检测"})
        invoice.linkInfo.append(Check(1, label, "通过"));
    return invoice;
}

CheckItem DetailDialogTest::Check(int code, const char* label, const char* message) {
    CheckItem check;
    check.code = code;
    check.checkName = QString::fromUtf8(label);
    // Derived from the code alone, so two checks with the same code share a key.
    check.checkKey = QStringLiteral("key%1").arg(code);
    check.msg = QString::fromUtf8(message);
    return check;
}

// Clicks the button and answers the item selection it opens, returning the labels offered. The
// result is empty if no selection with boxes appeared.
QStringList DetailDialogTest::ClickAndChoose(QWidget& dialog, int buttonId, const QList<bool>& ticks, bool ok) {
    QStringList shown;
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
        for (QWidget* window : QApplication::topLevelWidgets()) {
            auto* select = qobject_cast<CDlgBillManageModifySelect*>(window);
            if (select == nullptr || !select->isVisible()) continue;
            // Stopped before the dialog is closed, so the labels are gathered once.
            answer.stop();
            // The boxes are numbered from 1224 without a gap, and the first missing id ends the
            // loop. Boxes beyond the given ticks are cleared: {true} with three boxes checks 1224
            // and clears 1225 and 1226.
            for (int id = 1224; auto* box = select->findChild<QCheckBox*>(QString::number(id)); ++id) {
                shown.append(box->text());
                box->setChecked(ticks.value(id - 1224));
            }
            if (ok) select->findChild<QPushButton*>(QString::number(CDlgBillManageModifySelect::IDC_BTN_OK))->click();
            else select->reject();
        }
    });
    answer.start(10);
    dialog.findChild<QAbstractButton*>(QString::number(buttonId))->click();
    return shown;
}

QList<QJsonObject> DetailDialogTest::RequestsTo(const QString& route) {
    QList<QJsonObject> found;
    for (const QJsonValue& entry : DevService::Instance().Log())
        if (entry["route"].toString() == route) found.append(entry.toObject());
    return found;
}

QString DetailDialogTest::Field(const QJsonObject& request, const char* key) {
    return request["fields"].toObject()[key].toVariant().toString();
}

QStringList DetailDialogTest::Downloads() {
    QStringList names;
    for (const QJsonObject& request : RequestsTo("/download/downloadImg")) names.append(request["fileName"].toString());
    return names;
}

QColor DetailDialogTest::CentreColour(QWidget& page) {
    // An unchecked cast: the caller must pass an image page.
    auto& pane = static_cast<CPageBillInputShowImage&>(page);
    const QImage painted = pane.RenderToImage();
    return painted.pixelColor(painted.width() / 2, painted.height() / 2);
}

QStringList DetailDialogTest::TabCaptions(const CDlgBillInputModify& dialog) {
    QStringList captions;
    for (int i = 0; i < dialog.m_tab.GetItemCount(); ++i) captions.append(dialog.m_tab.GetItemText(i));
    return captions;
}
