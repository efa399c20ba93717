#pragma once

#include "ReviewTest.h"

#include <CViewExpenseManageCheckResult.h>
#include <CViewExpenseManageMainTable.h>
#include <CViewExpenseManageTitle.h>
#include <CStampOverlay.h>
#include <CViewToolBar.h>

// The review work area with its real title strip, form tabs and verdict
// pane, a toolbar in the document, and the fee types 交通费, 餐饮费 and 住宿费.
class ReviewPanesTest : public ReviewTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // The stand-in holds the one form 601 "差旅a" (in review unless given)
    // with the invoices; the area is opened and the form selected.
    void OpenForm(const QJsonArray& invoices, int state = 2);
    void SelectForm();
    static QJsonObject Invoice(int id, int state, const char* costType = "交通费", const char* amount = "100.00");

    CViewExpenseManageCheckResult* Verdict() const;
    CViewExpenseManageTitle* Title() const;
    CViewExpenseManageMainTable* Tabs() const;
    // Waits until the verdict pane shows form 601 in the state.
    bool VerdictShowsState(int state) const;
    // The texts of the message boxes shown since the last look.
    QStringList TakeBoxTexts();

    std::unique_ptr<CViewToolBar> toolbar;
    QList<FeeTypeInfo> m_savedFeeTypes;
};
