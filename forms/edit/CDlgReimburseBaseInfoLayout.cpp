// The places of the dialog's controls, in whole pixels from the client
// size: three groups stacked, their rows at odd fractions of the inside.
#include "CDlgReimburseBaseInfo.h"

#include <CAppConfig.h>
#include <Globals.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include <vector>

namespace {

// Pairs the id of a row's label with the id of the control to its right; LayoutControls looks both
// up through GetDlgItem.
struct Row {
    int label;
    int value;
};

}  // namespace

bool CDlgReimburseBaseInfo::HasCompanyRow() const {
    return g_AppConfig.InvoiceSetup.crossOrg != 0 || (nEditMode != 0 && userReimbPerson.orgId != billInfo.orgId);
}

void CDlgReimburseBaseInfo::LayoutControls() {
    const int m = int(width() * 0.04);
    const QRect client = rect().adjusted(m, m, -m, -m);
    // Sets aside one gap of m after each of the three groups and the height of the OK button; the
    // groups share the rest.
    const int H = client.height() - 3 * m - m_btnOk->height();
    const bool companyRow = HasCompanyRow();
    // Integer division may leave a few pixels over: H = 400 gives 100, 100 and 200 with the
    // company row, but 109, 109 and 181 without it.
    const int heights[3] = {companyRow ? H * 3 / 12 : H * 3 / 11, companyRow ? H * 3 / 12 : H * 3 / 11,
                            companyRow ? H * 6 / 12 : H * 5 / 11};
    const int groups[3] = {IDC_GROUP_INPUTER, IDC_GROUP_REIMB, IDC_GROUP_BILL};
    const int markerWidth = m_staticExists->width();
    const int markerHeight = m_staticExists->height();
    const std::vector<Row> rows[3] = {
        {{IDC_LABEL_INPUTER_ORG, IDC_STATIC_INPUTER_ORG},
         {IDC_LABEL_INPUTER_DEPT, IDC_STATIC_INPUTER_DEPT},
         {IDC_LABEL_INPUTER_NAME, IDC_STATIC_INPUTER_NAME}},
        {{IDC_LABEL_REIMB_ORG, IDC_STATIC_REIMB_ORG},
         {IDC_LABEL_REIMB_DEPT, IDC_STATIC_REIMB_DEPT},
         {IDC_LABEL_REIMB_NAME, IDC_COMBO_REIMB_PERSON}},
        {{IDC_LABEL_COMPANY, IDC_COMBO_COMPANY},
         {IDC_LABEL_TYPE, IDC_COMBO_TYPE},
         {IDC_LABEL_YEAR, IDC_COMBO_YEAR},
         {IDC_LABEL_MONTH, IDC_COMBO_MONTH},
         {IDC_LABEL_NAME, IDC_EDIT_NAME},
         {IDC_LABEL_BARCODE, IDC_EDIT_BARCODE}}};
    int top = client.top();
    for (int g = 0; g < 3; ++g) {
        const QRect group(client.left(), top, client.width(), heights[g]);
        GetDlgItem<QGroupBox>(groups[g])->setGeometry(group);
        top += heights[g] + m;
        const QRect inner = group.adjusted(int(1.5 * m), markerHeight, 0, -m);
        std::vector<Row> placed = rows[g];
        // Relies on the company row being the first entry of the third group; the remaining rows
        // then spread over the full height.
        if (g == 2 && !companyRow) placed.erase(placed.begin());
        const int spans = 2 * int(placed.size());
        for (size_t r = 0; r < placed.size(); ++r) {
            QWidget* label = GetDlgItem<QWidget>(placed[r].label);
            QWidget* value = GetDlgItem<QWidget>(placed[r].value);
            // With three rows in an inner height of 120, the centres lie at 20, 60 and 100.
            const int centre = inner.top() + inner.height() * (2 * int(r) + 1) / spans;
            label->move(inner.left(), centre - label->height() / 2);
            const bool text = qobject_cast<QLabel*>(value) != nullptr;
            // Boxes end markerWidth before the inner edge, which leaves the room m_staticExists
            // takes beside the name; plain texts give up only 2 pixels.
            const int valueWidth = inner.width() - label->width() - m - (text ? 2 : markerWidth);
            const int valueHeight = text ? label->height() : value->sizeHint().height();
            value->setGeometry(inner.left() + label->width() + m, centre - valueHeight / 2, valueWidth, valueHeight);
            // QRect::right() is left + width - 1, so the added 1 makes the marker start exactly
            // where the name box ends.
            if (placed[r].value == IDC_EDIT_NAME)
                m_staticExists->move(inner.right() + 1 - markerWidth, centre - markerHeight / 2);
        }
    }
    const bool crossOrg = g_AppConfig.InvoiceSetup.crossOrg != 0;
    for (int id : {IDC_LABEL_COMPANY, IDC_COMBO_COMPANY}) {
        QWidget* control = GetDlgItem<QWidget>(id);
        control->setVisible(companyRow);
        // With the switch off, a row shown only because claimant and form differ in company stays
        // readable but can't be changed.
        control->setEnabled(crossOrg);
    }
}
