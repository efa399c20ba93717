#include "FieldEditorTest.h"

#include <QJsonArray>

namespace {

// The types of the dictionary: every rule of the editor has one.
const QList<std::pair<int, QList<FieldEditorTest::DictionaryField>>>& Types() {
    using F = FieldEditorTest::DictionaryField;
    // An entry reads key, caption, shown, mandatory, parent, and whatever is left out takes the
    // struct's default. So {"remarks", "备注", false} is a hidden field, while {"amount", "金额",
    // true, 0, "invoiceLists"} is shown, has no mandatory number and belongs under invoiceLists.
    static const QList<std::pair<int, QList<F>>> types = {
        {1,
         {{"invoiceCode", "发票代码", true, 1}, {"invoiceNumber", "发票号码", true, 2}, {"billingDate", "开票日期", true, 3},
          {"totalAmount", "合计金额", true, 4}, {"amountTax", "价税合计", true, 5}, {"checkCode", "校验码"},
          {"remarks", "备注", false}, {"companySeal", "发票章"}, {"invoiceType", "发票类型"},
          {"invoiceLists", "明细列表"}, {"commodityName", "货物名称", true, 0, "invoiceLists"},
          {"amount", "金额", true, 0, "invoiceLists"}}},
        {21,
         {{"invoiceCode", "发票代码"}, {"invoiceNumber", "发票号码"}, {"salesTaxNo", "销方税号"}, {"checkCode", "校验码"},
          {"purchaserName", "购方名称"}, {"salesName", "销方名称"}, {"amountTax", "价税合计"},
          {"administrativeDivisionName", "行政区"}, {"amountTaxCN", "大写金额"}, {"billingDate", "开票日期"},
          {"remarks", "备注"}, {"purchaserTaxNo", "购方税号"}}},
        {25, {{"date", "日期"}, {"amountTax", "金额"}, {"place", "上车地点"}}},
        {27,
         {{"passenger", "乘客"}, {"amountTax", "票价"}, {"flights", "航段"}, {"from", "出发", true, 0, "flights"},
          {"to", "到达", true, 0, "flights"}}},
        {101, {{"amountTax", "金额", false}, {"companySeal", "印章"}, {"remarks", "备注"}}},
        {30,
         {{"goods", "货物", true}, {"invoiceLists", "明细"}, {"a", "甲", true, 0, "invoiceLists"},
          {"b", "乙", true, 0, "invoiceLists"}, {"g", "丙", true, 0, "goods"}}},
    };
    return types;
}

}  // namespace

void FieldEditorTest::SetUp() {
    DetailDialogTest::SetUp();
    m_savedFields = g_AppConfig.InvoiceFields;
    m_savedMome = g_AppConfig.CustomFieldSetup.mome;
    g_AppConfig.CustomFieldSetup.mome = QStringLiteral(R"({"mome2":"成本中心","mome1":"项目编号"})");
    // A copy, because type 40 is appended below and the shared static list must stay as it is.
    QList<std::pair<int, QList<DictionaryField>>> types = Types();
    // 22 mandatory fields; the keys outlive every dictionary built from them.
    static const QList<QByteArray> keys = [] {
        QList<QByteArray> names;
        for (int i = 0; i < 22; ++i) names.append("m" + QByteArray::number(i));
        return names;
    }();
    QList<DictionaryField> mandatory;
    // DictionaryField keeps a bare pointer, so the key has to come from the static byte arrays; a
    // temporary's constData() would dangle. The mandatory numbers start at 1 because 0 is the
    // default of an entry without one: m0 gets 1 and m21 gets 22.
    for (int i = 0; i < 22; ++i) mandatory.append({keys[i].constData(), "必填", true, i + 1});
    types.append({40, mandatory});
    LoadDictionary(types);
}

void FieldEditorTest::TearDown() {
    // The editor goes before the window it was created in. A Qt parent deletes its children, so
    // the reverse order could delete the editor twice.
    m_editor.reset();
    m_window.reset();
    g_AppConfig.InvoiceFields = m_savedFields;
    g_AppConfig.CustomFieldSetup.mome = m_savedMome;
    DetailDialogTest::TearDown();
}

QString FieldEditorTest::TypeName(int type) { return QStringLiteral("类型%1").arg(type); }

void FieldEditorTest::LoadDictionary(const QList<std::pair<int, QList<DictionaryField>>>& types) {
    QJsonArray invoices;
    for (const auto& [type, fields] : types) {
        QJsonArray list;
        for (const DictionaryField& field : fields)
            list.append(QJsonObject{{"field", field.key}, {"fieldCn", QString::fromUtf8(field.caption)},
                                    {"isShow", field.shown}, {"imperSort", field.mandatory},
                                    {"fieldType", "text"}, {"parentField", field.parent}});
        invoices.append(QJsonObject{{"invoiceType", type}, {"invoiceTypeCn", TypeName(type)}, {"invoiceFields", list}});
    }
    const QJsonObject dictionary{{"version", "test"}, {"invoices", invoices}};
    DevService::Instance().SetData(
        {{"dictionaries", QJsonObject{{"invoiceField", dictionary}, {"annexField", QJsonObject()}, {"title", QJsonObject()}}}});
    QString version;
    // A failed ASSERT leaves only this function. When SetUp made the call, GoogleTest skips the
    // test body; a test that calls it directly runs on.
    ASSERT_EQ(g_ServiceClient.GetInvoiceField(QString(), g_AppConfig.InvoiceFields, version), 0);
    // One loaded entry for each type sent: from SetUp these are the six of Types() and type 40, so
    // seven.
    ASSERT_EQ(g_AppConfig.InvoiceFields.size(), types.size());
}

InvoiceInfo FieldEditorTest::Typed(int type, const QList<std::pair<const char*, QString>>& values) {
    InvoiceInfo invoice = Invoice(7, type);
    invoice.invoiceTypeDesc = TypeName(type);
    for (const auto& [key, value] : values) {
        FieldItem item;
        item.field = QString::fromLatin1(key);
        item.value = value;
        invoice.fields.append(item);
    }
    return invoice;
}

// The old editor is dropped first because assigning the new window destroys the old one. The
// returned reference holds until the next Fill or TearDown.
CDlgBillInputModifyEdit& FieldEditorTest::Fill(const InvoiceInfo& invoice, int tripMode, bool editable, int context) {
    m_editor.reset();
    m_window = std::make_unique<QWidget>();
    m_window->resize(400, 300);
    m_editor = std::make_unique<CDlgBillInputModifyEdit>();
    m_editor->Create(m_window.get());
    m_editor->setGeometry(0, 0, 400, 300);
    m_editor->SetInvoice(invoice, tripMode, editable, context);
    return *m_editor;
}

QWidget* FieldEditorTest::EditorOf(const QList<FieldControl>& list, const char* key) {
    for (const FieldControl& entry : list)
        if (entry.key == QLatin1String(key)) return entry.control;
    return nullptr;
}

QLineEdit* FieldEditorTest::Edit(const QList<FieldControl>& list, const char* key) {
    // qobject_cast passes a null pointer through, so nullptr means either that the key has no
    // control or that its control is not a line edit.
    return qobject_cast<QLineEdit*>(EditorOf(list, key));
}
