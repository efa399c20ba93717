#pragma once

#include <CGdipButton.h>
#include <CTreeCtrl.h>
#include <OrgRecords.h>

#include <QIcon>
#include <QList>
#include <QWidget>

class CViewReimbursetemplateList;

// The left pane of the form-template page: the templates under the root
// "报销单类型", with add, rename and delete. Selecting a template shows a copy
// of it in the view beside it. The tree keeps its own list, which holds the
// template added but not yet saved and renames not yet saved; the
// configuration's list changes only with what the service took.
class CViewReimbursetemplateTree : public QWidget {
    Q_OBJECT
public:
    enum : int { IDD = 563 };
    enum : int { IDC_BTN_DELETE = 1740, IDC_BTN_MODIFY = 1741, IDC_BTN_ADD = 1742, IDC_TREE = 1743 };

    explicit CViewReimbursetemplateTree(QWidget* parent = nullptr);

    template <typename Control>
    Control* GetDlgItem(int id) const {
        return findChild<Control*>(QString::number(id));
    }

    void OnInitialUpdate();
    void FillTree();
    // The templates from the service; a refusal keeps everything as it was.
    void ReloadTemplates();

    void OnAdd();
    void OnModify();
    void OnDelete();
    void OnSelChanged(QTreeWidgetItem* item);

    CTreeCtrl m_tree;
    QList<BillTemplate> m_templates;  // in tree order
    qsizetype m_nSelIndex = 0;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    CViewReimbursetemplateList* TemplateView() const;
    void ShowTemplate(const BillTemplate& billTemplate) const;
    void SelectTemplate(const QString& name);
    QStringList TemplateNames() const;
    // A name from the name dialog started with `name`; empty when cancelled.
    QString AskName(const QString& name);

    CGdipButton m_btnAdd;
    CGdipButton m_btnModify;
    CGdipButton m_btnDelete;
    QIcon m_itemIcon;
    bool m_bInitialised = false;
};
