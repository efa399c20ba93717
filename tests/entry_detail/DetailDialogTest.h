#pragma once

#include <InvoiceFixtures.h>

#include <CAppConfig.h>
#include <CDlgBillInputModify.h>
#include <DemoSignIn.h>
#include <DevService.h>

#include <QColor>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

using namespace InvoiceFixtures;

// While it lives, every item selection dialog that opens is cancelled: for
// tests of commands that ask for the items first.
class CancelItemSelection {
public:
    CancelItemSelection();

private:
    QTimer m_timer;
};

// Signed in as the demo administrator against the stand-in, with the
// organisation's voucher and custom-field switches off; dialogs are set up
// as their DoModal does it, without running the modal loop, unless a test
// runs it.
class DetailDialogTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The dialog of the source with the invoice and the navigation list
    // (the invoice alone when none is given), after OnInitDialog.
    std::unique_ptr<CDlgBillInputModify> Open(const InvoiceInfo& invoice, int source = 1,
                                              QList<InvoiceInfo> list = {});

    // An invoice as the purchase list holds it: verified, every check passed.
    static InvoiceInfo Invoice(int id, int type);
    static CheckItem Check(int code, const char* label, const char* message = "");


    // Clicks the dialog's button and answers the item selection dialog it
    // opens: the boxes 1224, 1225, … ticked as told, then OK (or cancel).
    // The boxes it showed come back.
    static QStringList ClickAndChoose(QWidget& dialog, int buttonId, const QList<bool>& ticks, bool ok = true);

    static QList<QJsonObject> RequestsTo(const QString& route);
    static QString Field(const QJsonObject& request, const char* key);
    // The names the stand-in was asked to download, in order.
    static QStringList Downloads();

    // The colour in the middle of the page as it paints itself.
    static QColor CentreColour(QWidget& page);
    static QStringList TabCaptions(const CDlgBillInputModify& dialog);

    QStringList m_boxes;
    int m_savedReturnVoucher = 0;
    int m_savedOpenMome = 0;
};
