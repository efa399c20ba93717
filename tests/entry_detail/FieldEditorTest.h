#pragma once

#include "DetailDialogTest.h"

#include <CDlgBillInputModifyEdit.h>

#include <QLineEdit>

// The field editor against a field dictionary of the stand-in that holds a
// type for every rule of the editor; the editor stands alone in a window of
// its own unless a test opens the detail dialog.
class FieldEditorTest : public DetailDialogTest {
public:
    struct DictionaryField {
        const char* key;
        const char* caption;
        bool shown = true;
        int mandatory = 0;
        const char* parent = "";
    };

protected:
    void SetUp() override;
    void TearDown() override;

    // Replaces the stand-in's invoice dictionary and loads it.
    static void LoadDictionary(const QList<std::pair<int, QList<DictionaryField>>>& types);
    static QString TypeName(int type);

    // An invoice of the type with the values (key, value) in the order of
    // the type's fields.
    static InvoiceInfo Typed(int type, const QList<std::pair<const char*, QString>>& values);
    // A fresh editor, 400 × 300, filled with the invoice.
    CDlgBillInputModifyEdit& Fill(const InvoiceInfo& invoice, int tripMode = 2, bool editable = true,
                                  int context = 1);

    static QWidget* EditorOf(const QList<FieldControl>& list, const char* key);
    static QLineEdit* Edit(const QList<FieldControl>& list, const char* key);

    QList<InvoiceTypeFields> m_savedFields;
    QString m_savedMome;
    std::unique_ptr<QWidget> m_window;
    std::unique_ptr<CDlgBillInputModifyEdit> m_editor;
};
