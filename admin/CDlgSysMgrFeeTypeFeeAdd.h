#pragma once

#include "CNameEditDialog.h"

#include <functional>

// "费用类型编辑": the name of a new or renamed fee type. It refuses an empty
// name, the names kept for the form's totals and any name the organisation
// has already.
class CDlgSysMgrFeeTypeFeeAdd : public CNameEditDialog {
    Q_OBJECT
public:
    enum : int { IDD = 476 };
    enum : int { IDC_EDIT_NAME = 1406, IDC_BTN_OK = 1407, IDC_BTN_CANCEL = 1408, IDC_STATIC_MESSAGE = 1409 };

    explicit CDlgSysMgrFeeTypeFeeAdd(QWidget* parent = nullptr);

    // Sends the accepted name before the dialog closes. False with the
    // service's message keeps the dialog open with the name as typed.
    std::function<bool(const QString& name, QString& message)> m_save;

protected:
    QString CheckName(const QString& name) const override;
    bool SaveName(const QString& name, QString& message) override;
};
