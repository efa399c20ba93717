// The field rules an invoice must meet: required fields hold a value and date
// fields hold a calendar date, by the configured fields of its type.
#include <CAppConfig.h>
#include <Globals.h>
#include <RequiredFields.h>

#include <gtest/gtest.h>

namespace {

// Index of the type defined in Types(). The fixture configures kType + 1, which is 11, as a second
// type with another name.
constexpr int kType = 10;

// An imperSort of 1 marks the field as required and 0 as optional. The field type defaults to
// empty, so only a field passed "date" is held to the date rule.
FieldItem Definition(const char* key, int imperSort, const char* fieldType = "") {
    FieldItem field;
    field.field = QString::fromLatin1(key);
    field.imperSort = imperSort;
    field.fieldType = QString::fromLatin1(fieldType);
    return field;
}

// The date is optional, the buyer is required but not a date, and the remarks are neither, so each
// rule can be broken without the other.
QList<InvoiceTypeFields> Types() {
    InvoiceTypeFields type;
    type.typeName = QStringLiteral("增值税普通发票");
    type.typeIndex = kType;
    type.fields = {Definition("billingDate", 0, "date"), Definition("buyerName", 1), Definition("remarks", 0)};
    return {type};
}

// The invoice gets only the type's index, so the type's name has to come from the configuration.
// By default the buyer is filled and the remarks stay empty.
InvoiceInfo Invoice(const QString& date, const QString& buyer = QStringLiteral("某公司"), int type = kType) {
    InvoiceInfo invoice;
    invoice.invoiceType = type;
    for (const auto& [key, value] : {std::pair{"billingDate", date}, std::pair{"buyerName", buyer},
                                     std::pair{"remarks", QString()}}) {
        FieldItem field;
        field.field = QString::fromLatin1(key);
        field.value = value;
        invoice.fields.append(field);
    }
    return invoice;
}

// The configuration names the invoice types: type 11 is another type.
class RequiredFieldCheck : public ::testing::Test {
protected:
    void SetUp() override {
        // The configuration is global, so it is saved here and put back in TearDown. Otherwise
        // later tests would see these two types.
        m_saved = g_AppConfig.InvoiceFields;
        InvoiceTypeFields other;
        other.typeName = QStringLiteral("增值税专用发票");
        other.typeIndex = kType + 1;
        g_AppConfig.InvoiceFields = Types() + QList{other};
    }
    void TearDown() override { g_AppConfig.InvoiceFields = m_saved; }

private:
    QList<InvoiceTypeFields> m_saved;
};

}  // namespace

TEST_F(RequiredFieldCheck, DatesMustBeCalendarDatesLeapYearsIncluded) {
    struct Case {
        const char* date;
        bool calendar;
    };
    // 2000 is a leap year because 400 divides it, while 1900 is not. Year 1 is the earliest
    // accepted, month and day need two digits, and a stray character before or after the date,
    // even a line break, spoils it.
    const Case cases[] = {{"2024-02-29", true},  {"2000-02-29", true},  {"2023-02-28", true},  {"0001-01-01", true},
                          {"2024-04-30", true},  {"2024-12-31", true},  {"2023-02-29", false}, {"1900-02-29", false},
                          {"2024-13-01", false}, {"0000-01-01", false}, {"2024-04-31", false}, {"2024-1-01", false},
                          {"2024-01-01\n", false}, {"x2024-01-01", false}, {"", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.date);
        EXPECT_EQ(RequiredFields::IsCalendarDate(QString::fromLatin1(c.date)), c.calendar);
        // The buyer is filled in, so the overall result depends on the date alone.
        EXPECT_EQ(RequiredFields::HasFieldError(Invoice(QString::fromLatin1(c.date)), Types()), !c.calendar);
        EXPECT_FALSE(RequiredFields::HasEmptyRequiredField(Invoice(QString::fromLatin1(c.date)), Types()))
            << "a date field that is not required may be anything there";
    }
}

TEST_F(RequiredFieldCheck, AnEmptyRequiredFieldFailsAndTheTypeIsMatchedByName) {
    const InvoiceInfo noBuyer = Invoice(QStringLiteral("2024-03-01"), QString());
    EXPECT_TRUE(RequiredFields::HasFieldError(noBuyer, Types()));
    EXPECT_TRUE(RequiredFields::HasEmptyRequiredField(noBuyer, Types()));
    // "remarks" is empty too but not required.
    EXPECT_FALSE(RequiredFields::HasEmptyRequiredField(Invoice(QStringLiteral("2024-03-01")), Types()));

    // Another type has no definitions here: nothing to break.
    EXPECT_FALSE(RequiredFields::HasFieldError(Invoice(QStringLiteral("bad"), QString(), kType + 1), Types()));
    // Index 10 on the invoice leads to the configured name, and that name picks the definitions.
    // Renumbering them to 99 therefore still finds them, and the empty buyer still counts.
    QList<InvoiceTypeFields> definitions = Types();
    definitions[0].typeIndex = 99;
    EXPECT_TRUE(RequiredFields::HasFieldError(noBuyer, definitions)) << "the type counts by its name, not its number";
    // Now the number fits again but the name belongs to type 11. No definitions are found for the
    // invoice, so the same empty buyer passes.
    definitions[0].typeName = QStringLiteral("增值税专用发票");
    definitions[0].typeIndex = kType;
    EXPECT_FALSE(RequiredFields::HasFieldError(noBuyer, definitions));
}
