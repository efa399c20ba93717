#pragma once

#include <CAppConfig.h>
#include <CDC.h>
#include <FieldRecords.h>
#include <GdiDefs.h>
#include <InvoiceInfo.h>

#include <QList>
#include <QPdfWriter>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <gtest/gtest.h>

#include <ostream>
#include <utility>

inline void PrintTo(const CRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

inline FieldItem Field(const QString& key, const QString& value, const QString& caption = {}) {
    FieldItem field;
    field.field = key;
    field.value = value;
    field.fieldCn = caption;
    return field;
}

inline InvoiceInfo Invoice(int type, QList<FieldItem> fields) {
    InvoiceInfo invoice;
    invoice.invoiceType = type;
    invoice.fields = std::move(fields);
    return invoice;
}

// The records of one kind of call, in drawing order.
inline QList<DcRecord> Calls(const QList<DcRecord>& records, const char* call) {
    QList<DcRecord> found;
    for (const DcRecord& record : records)
        if (record.call == QLatin1String(call)) found.append(record);
    return found;
}

// A pen and a font selected before a layout runs, which it must select back.
struct PreviousTools {
    CPen pen{PS_DASH, 1, RGB(1, 2, 3)};
    CFont font;
    explicit PreviousTools(CDC& dc) {
        font.CreateFont(10, 0, 0, QStringLiteral("宋体"));
        dc.SelectObject(&pen);
        dc.SelectObject(&font);
    }
    void ExpectSelected(const CDC& dc) const {
        EXPECT_EQ(dc.GetCurrentPen(), &pen);
        EXPECT_EQ(dc.GetCurrentFont(), &font);
    }
};

// The invoice page of the exports, 240 × 140 mm at 300 dpi, without margins.
inline void SetInvoicePage(QPdfWriter& writer) {
    writer.setResolution(300);
    writer.setPageSize(QPageSize(QSizeF(240, 140), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF());
}

// What a command-line reader (pdftotext, pdffonts) prints.
inline QString RunTool(const QString& tool, const QStringList& arguments) {
    QProcess process;
    process.start(tool, arguments);
    EXPECT_TRUE(process.waitForFinished(60000)) << tool.toStdString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Keeps the configuration's invoice type list as it was before the test.
class DrawnPageTest : public ::testing::Test {
protected:
    void SetUp() override { m_savedTypes = g_AppConfig.InvoiceFields; }
    void TearDown() override { g_AppConfig.InvoiceFields = m_savedTypes; }

    static InvoiceTypeFields Type(const QString& name, int code, QList<FieldItem> fields = {}) {
        InvoiceTypeFields type;
        type.typeName = name;
        type.typeIndex = code;
        type.fields = std::move(fields);
        return type;
    }

private:
    QList<InvoiceTypeFields> m_savedTypes;
};
