#pragma once

#include "CSettingsPage.h"

#include <CListCtrlCl.h>

#include <QPushButton>

struct BlacklistKind;

// A page that edits one blacklist on its own: add, modify and delete, each
// saved to the service at once; a delete does not ask first.
class CBlacklistSettingsPage : public CSettingsPage {
    Q_OBJECT
public:
    struct Controls {
        int templateId;
        int listId;
        int addId, modifyId, deleteId;
        const char* addCaption;
        const char* modifyCaption;
        const char* deleteCaption;
        const char* columnCaption;
    };

    CBlacklistSettingsPage(const BlacklistKind& kind, const Controls& controls);

    void OnBnClickedAdd();
    void OnBnClickedModify();
    void OnBnClickedDelete();

    CListCtrlCl m_list;

protected:
    void OnInitDialog() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void LayoutControls();

    const BlacklistKind& m_kind;
    const Controls& m_controls;
    QPushButton m_btnAdd;
    QPushButton m_btnModify;
    QPushButton m_btnDelete;
};
