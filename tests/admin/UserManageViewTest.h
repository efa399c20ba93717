/*
 * Lends tests a shown user management view, clicks its controls and reads its lists back as
 * strings. Open signs in and then builds the view, while OpenView alone builds a new one for
 * whoever is signed in. Helpers that go through the view pointer need one of the two first.
 */
#pragma once

#include "DialogTest.h"

#include <AppFileDialog.h>
#include <CViewUserManage.h>

#include <QComboBox>
#include <QAbstractButton>
#include <QTest>

#include <memory>

inline QString Utf8(const char* text) { return QString::fromUtf8(text); }

// The user management view of a signed-in user with the organisation's data
// loaded, 1400 × 900, driven by clicks.
class UserManageViewTest : public DialogTest {
protected:
    void TearDown() override {
        view.reset();
        SetAppFileDialogHook({});
        DialogTest::TearDown();
    }

    void Open(const DemoUser& user) {
        // A view left from an earlier call goes before the sign-in, so it never lives through the
        // change of user and data.
        view.reset();
        SignInWithData(user);
        OpenView();
    }
    void OpenView() {
        view = std::make_unique<CViewUserManage>();
        view->resize(1400, 900);
        view->OnInitialUpdate();
        view->show();
        // A failed assertion leaves only this helper; the calling test runs on unless it checks
        // for a fatal failure.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    void Click(int id) { QTest::mouseClick(view->GetDlgItem<QAbstractButton>(id), Qt::LeftButton); }
    static void ClickRow(CListCtrlCl& list, int row) {
        QRect cell;
        ASSERT_TRUE(list.GetSubItemRect(row, 0, LVIR_LABEL, cell));
        // The cell is measured from the list's own corner, but the click is given in viewport
        // coordinates. With a viewport at (0, 24), a centre of (50, 36) becomes (50, 12).
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {}, cell.center() - list.viewport()->pos());
    }
    void ClickUserRow(int row) { ClickRow(view->m_listUser, row); }
    void SelectCompany(int row) { ClickRow(view->m_listCompany, row); }
    QComboBox* RoleFilter() const { return view->GetDlgItem<QComboBox>(CViewUserManage::IDC_COMBO_ROLE); }
    // The user's choice in the role filter, as its list reports it.
    void ChooseRole(int index) {
        QComboBox* roles = RoleFilter();
        roles->setCurrentIndex(index);
        // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so it is
        // emitted by hand.
        emit roles->activated(index);
    }

    static QStringList Column(const CListCtrlCl& list, int column) {
        QStringList texts;
        for (int row = 0; row < list.GetItemCount(); ++row) texts.append(list.GetItemText(row, column));
        return texts;
    }
    static QStringList Row(const CListCtrlCl& list, int row) {
        QStringList texts;
        for (int column = 0; column < list.Model().ColumnCount(); ++column) texts.append(list.GetItemText(row, column));
        return texts;
    }
    static QStringList Headers(const CListCtrlCl& list) {
        QStringList captions;
        for (int column = 0; column < list.Model().ColumnCount(); ++column) captions.append(list.GetHeaderText(column));
        return captions;
    }
    static QStringList ConfiguredCompanyNames() {
        QStringList names;
        for (const OrgInfo& company : std::as_const(g_AppConfig.Companies)) names.append(company.orgName);
        return names;
    }

    std::unique_ptr<CViewUserManage> view;
};
