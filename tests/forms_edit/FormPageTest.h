#pragma once

#include "../service/ServiceTest.h"

#include <CPageBillinputReimMain.h>
#include <CanvasScroll.h>
#include <DcRecord.h>

#include <QScrollBar>

#include <clocale>
#include <memory>
#include <ostream>
#include <string>

inline void PrintTo(const CRect& rect, std::ostream* out) {
    *out << "(" << rect.left << ", " << rect.top << ", " << rect.right << ", " << rect.bottom << ")";
}

// The C library and Qt on a locale whose decimal separator is ",", for the
// scope of one test.
class GermanLocale {
public:
    GermanLocale() : m_savedC(std::setlocale(LC_ALL, nullptr)) {
        // scripts/install-deps generates the locale; without it the test fails rather than passing unchecked.
        m_installed = std::setlocale(LC_ALL, "de_DE.UTF-8") != nullptr;
        QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    }
    ~GermanLocale() {
        std::setlocale(LC_ALL, m_savedC.c_str());
        QLocale::setDefault(m_savedQt);
    }
    bool Installed() const { return m_installed; }

private:
    std::string m_savedC;
    QLocale m_savedQt;
    bool m_installed = false;
};

// The German locale for the scope of the result when asked for, else none.
inline std::unique_ptr<GermanLocale> GermanLocaleIf(bool german) {
    return german ? std::make_unique<GermanLocale>() : nullptr;
}

// The recorded calls of one kind, in drawing order.
inline QList<DcRecord> Calls(const CDC& dc, const QString& call) {
    QList<DcRecord> found;
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == call) found.append(record);
    return found;
}

// The first drawing of the text; null when it was not drawn.
inline const DcRecord* Text(const CDC& dc, const QString& text) {
    for (const DcRecord& record : dc.GetRecords())
        if (record.call == "DrawText" && record.text == text) return &record;
    return nullptr;
}

// Signed in as 张三 (uid 1001, company 1) against fresh demo data, with the
// configuration's fee types, templates and switches emptied.
class FormPageTest : public OrganisationTest {
protected:
    static constexpr int kOwnerWithoutQuota = 1005;  // 陈总
    static constexpr int kOwnerWithQuota = 1002;     // 李四, "差旅补贴/天" 150

    void SetUp() override {
        OrganisationTest::SetUp();
        g_AppConfig.FeeTypes.clear();
    }

    // The page inside a tab widget, its client area (the viewport) sized.
    std::unique_ptr<CPageBillinputReimMain> MakePage(int width = 735, int height = 500) {
        auto page = std::make_unique<CPageBillinputReimMain>();
        page->setAttribute(Qt::WA_DontShowOnScreen);
        page->show();
        page->resize(width, height);
        page->resize(2 * width - page->viewport()->width(), 2 * height - page->viewport()->height());
        EXPECT_EQ(page->ClientRect(), CRect(0, 0, width, height));
        return page;
    }

    static InvoiceInfo Invoice(int id, const QString& costType, const QString& trueAmount, int type = 10) {
        InvoiceInfo invoice;
        invoice.id = id;
        invoice.invoiceType = type;
        invoice.costType = costType;
        invoice.trueAmount = trueAmount;
        return invoice;
    }

    static TravelItem Trip(const QString& leave, const QString& arrive, int count = 1, const QString& amount = "100") {
        TravelItem trip;
        trip.leaveDate = leave;
        trip.arriveDate = arrive;
        trip.from = QStringLiteral("上海");
        trip.to = QStringLiteral("北京");
        trip.vehicle = QStringLiteral("飞机");
        trip.invCount = count;
        trip.amount = amount;
        return trip;
    }

    // A travel fare invoice carrying the trips.
    static InvoiceInfo Fare(int id, QList<TravelItem> trips) {
        InvoiceInfo invoice = Invoice(id, QStringLiteral("异地交通费"), QStringLiteral("0"));
        invoice.allopatry = std::move(trips);
        return invoice;
    }

    static ReimburseBillInfo Form(int kind, QList<InvoiceInfo> invoices, int uid = kOwnerWithoutQuota, int state = 1) {
        ReimburseBillInfo form;
        form.bid = 900;
        form.uid = uid;
        form.orgId = kHeadOrgId;
        form.reimbursementType = kind;
        form.reimbursementState = state;
        form.billType = QStringLiteral("差旅报销");
        form.userName = QStringLiteral("陈总");
        form.department = QStringLiteral("研发部");
        form.createTime = QStringLiteral("2019-05-04 10:00:00");
        form.invoices = std::move(invoices);
        return form;
    }

    // The requests of one path in the log, oldest first.
    static QList<QJsonObject> Requests(const QString& path) {
        QList<QJsonObject> found;
        for (const QJsonValue& entry : Log())
            if (entry["path"].toString().endsWith(path)) found.append(entry.toObject());
        return found;
    }
};
