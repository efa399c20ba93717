// The time tree: all data, the companies, their months and the days on which
// invoices came into the ledger. Its selection is the scope of every query.
#include "CViewBillManage.h"

#include <CAppUtility.h>
#include <CServiceClient.h>
#include <Globals.h>

namespace {

QString Text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

// The result is not examined: on a failure the map keeps what the call left.
void CViewBillManage::LoadTimeNodes(int orgId) { g_ServiceClient.GetSysTimeNode(orgId, m_mapTimeNodes); }

// Selecting a node here runs the query of its scope at once; when the scope
// is not among the nodes the root is selected, which queries everything.
void CViewBillManage::BuildTimeTree() {
    m_treeTime.DeleteAllItems();
    QTreeWidgetItem* root = m_treeTime.InsertItem(Text("全部数据"));
    root->setIcon(0, m_imgTree);
    bool selected = false;
    const auto select = [this, &selected](QTreeWidgetItem* item) {
        m_treeTime.SelectItem(item);
        selected = true;
    };
    bool firstCompany = true;
    for (auto company = m_mapTimeNodes.cbegin(); company != m_mapTimeNodes.cend(); ++company) {
        const QString name = CAppUtility::GetOrgNameById(company.key());
        if (name.isEmpty()) continue;
        QTreeWidgetItem* companyNode = m_treeTime.InsertItem(name, root);
        companyNode->setIcon(0, m_imgTree);
        for (qsizetype i = 0; i < company.value().size(); ++i) {
            const TimeNode& node = company.value()[i];
            const QString Y = QString::number(node.yeared), M = QString::number(node.monthed);
            QTreeWidgetItem* month = m_treeTime.InsertItem(Y + Text("年") + M + Text("月"), companyNode);
            month->setIcon(0, m_imgTree);
            for (int day : node.children) {
                const QString D = QString::number(day);
                QTreeWidgetItem* dayNode = m_treeTime.InsertItem(M + QLatin1Char('.') + D, month);
                dayNode->setIcon(0, m_imgTree);
                if (name == m_strOrgName && Y == m_strYear && M == m_strMonth && D == m_strDay) select(dayNode);
            }
            if (firstCompany && i == 0) month->setExpanded(true);
            if (name == m_strOrgName && Y == m_strYear && M == m_strMonth && m_strDay.isEmpty()) select(month);
        }
        if (firstCompany) companyNode->setExpanded(true);
        if (name == m_strOrgName && m_strYear.isEmpty() && m_strMonth.isEmpty() && m_strDay.isEmpty())
            select(companyNode);
        firstCompany = false;
    }
    root->setExpanded(true);
    if (!selected) m_treeTime.SelectItem(root);
    m_treeTime.setFocus();
}

void CViewBillManage::OnTvnSelchangedTimeTree(QTreeWidgetItem* newItem) {
    if (newItem == nullptr) return;
    m_vecSelected.Clear();
    for (QString* filter : {&m_strInvoiceTypes, &m_strInputer, &m_strBillKind, &m_strInputWay, &m_strBuySale,
                            &m_strAmountFrom, &m_strCode, &m_strNumber, &m_strSeller, &m_strBuyer, &m_strGoods})
        filter->clear();
    SetScopeFromNode(newItem);
    PublishTimeSelection();
    m_vecInvoices.clear();
    const int code = QueryPage(QString(), m_strRecheckState);
    if (!IsPageLoaded(code)) {
        m_listInvoice.DeleteAllItems();
        m_vecInvoices.clear();
    } else {
        m_vecSelected.Clear();
    }
    FillList();
    UpdatePageLabel();
    SyncSelection();
}

// Day: company, year from the month above, month and day from "M.D"; month:
// year and month from "Y年M月"; company: its name; the root: nothing.
void CViewBillManage::SetScopeFromNode(QTreeWidgetItem* node) {
    QTreeWidgetItem* parent = node->parent();
    QTreeWidgetItem* grandparent = parent != nullptr ? parent->parent() : nullptr;
    QTreeWidgetItem* greatGrandparent = grandparent != nullptr ? grandparent->parent() : nullptr;
    const QString text = node->text(0);
    m_strOrgName.clear();
    m_strYear.clear();
    m_strMonth.clear();
    m_strDay.clear();
    if (greatGrandparent != nullptr) {
        m_strOrgName = grandparent->text(0);
        m_strYear = parent->text(0).left(4);
        m_strMonth = text.section(QLatin1Char('.'), 0, 0);
        m_strDay = text.section(QLatin1Char('.'), 1);
    } else if (grandparent != nullptr) {
        m_strOrgName = parent->text(0);
        m_strYear = text.left(4);
        m_strMonth = text.mid(5).chopped(1);
    } else if (parent != nullptr) {
        m_strOrgName = text;
    }
}
