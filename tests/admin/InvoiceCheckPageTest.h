#pragma once

#include "AdminTest.h"

#include <CPageSysManageBillCheckSet.h>

#include <QCheckBox>
#include <QComboBox>
#include <QTest>

#include <memory>

// The invoice-check page on its own, 1400 × 800, with the organisation's
// settings as the stand-in holds them for the demo administrator.
class InvoiceCheckPageTest : public AdminTest {
protected:
    using Page = CPageSysManageBillCheckSet;

    void SetUp() override {
        AdminTest::SetUp();
        SignIn(kAdmin);
        ASSERT_EQ(g_ServiceClient.SelInvoiceSetups(g_CurrentUser.orgId), 0);
    }
    void TearDown() override {
        page.reset();
        AdminTest::TearDown();
    }

    void OpenPage() {
        page = std::make_unique<Page>();
        page->Create(nullptr);
        page->resize(1400, 800);
        page->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(page.get()));
    }

    QCheckBox* Check(int id) const { return page->GetDlgItem<QCheckBox>(id); }
    void Click(int id) const { QTest::mouseClick(page->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    QComboBox* Month() const { return page->GetDlgItem<QComboBox>(Page::IDC_COMBO_MONTH); }
    QComboBox* Day() const { return page->GetDlgItem<QComboBox>(Page::IDC_COMBO_DAY); }
    // The user's choice in the month list, as the list reports it.
    void ChooseMonth(int index) const {
        Month()->setCurrentIndex(index);
        emit Month()->activated(index);
    }
    static QStringList Rows(const CListCtrlCl& list) {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row) texts.append(list.GetItemText(row, 0));
        return texts;
    }

    std::unique_ptr<Page> page;
};
