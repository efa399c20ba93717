#pragma once

#include "CNameEditDialog.h"

#include <QStringList>

// "报销单类型编辑": the name of a new or renamed form template, without any
// space. It refuses an empty name and any name of the templates given, in
// any letter case (the renamed template's own name included).
class CDlgSysmanageReimburseTemplateAdd : public CNameEditDialog {
    Q_OBJECT
public:
    enum : int { IDD = 566 };
    enum : int { IDC_EDIT_NAME = 1745, IDC_STATIC_MESSAGE = 1746, IDC_BTN_OK = 1, IDC_BTN_CANCEL = 2 };

    explicit CDlgSysmanageReimburseTemplateAdd(QStringList takenNames, QWidget* parent = nullptr);

protected:
    QString ShownName() const override { return QString(m_strName).remove(QLatin1Char(' ')); }
    QString CheckName(const QString& name) const override;

private:
    QStringList m_takenNames;
};
