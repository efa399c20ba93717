#include "InvoiceFixtures.h"

#include "DevService.h"
#include "TestPdf.h"

#include <QBuffer>
#include <QImage>
#include <QJsonArray>

#include <cstdlib>

namespace InvoiceFixtures {

namespace {

// Scrambled, as the store keeps pictures.
void StorePicture(const QString& name, const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // High quality keeps flat colours close to the original, which Near depends on.
    picture.save(&buffer, "JPG", 95);
    DevService::Instance().StoreFile(name, bytes, true);
}

}  // namespace

QJsonObject PurchaseRecord(int id, const QString& imgPath, int invoiceType) {
    // The vid is derived from the id, so that the two differ: id 7 gets vid 50007.
    return QJsonObject{{"id", id},           {"vid", 50000 + id}, {"uid", 1001},       {"depId", 101},
                       {"orgId", 1},         {"inputer", "张三"}, {"invoiceType", invoiceType},
                       {"collectionType", 1}, {"examineState", 2}, {"imgPath", imgPath}, {"annexid", ""},
                       {"angle", 0},         {"mome", QJsonObject()}, {"val", QJsonObject()},
                       {"inputTime", "2024-04-01 09:00:00"}, {"origFileName", "a.jpg"}};
}

void StorePurchases(const QList<QJsonObject>& records) {
    QJsonArray array;
    for (const QJsonObject& record : records) array.append(record);
    DevService::Instance().SetData({{"purInvoices", array}});
}

void StoreJpeg(const QString& name, QColor colour) {
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(colour);
    StorePicture(name, picture);
}

void StoreHalves(const QString& name, QSize size, QColor left, QColor right, int dpi) {
    QImage picture(size, QImage::Format_RGB32);
    // The right colour fills everything and the left half is painted over it; with an odd width of
    // 5, columns 0 and 1 are left and 2 to 4 right.
    picture.fill(right);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width() / 2; ++x) picture.setPixelColor(x, y, left);
    // QImage keeps its resolution in dots per metre: 96 / 0.0254 is 3779.5, rounded to 3780.
    picture.setDotsPerMeterX(qRound(dpi / 0.0254));
    picture.setDotsPerMeterY(qRound(dpi / 0.0254));
    StorePicture(name, picture);
}

void StorePdf(const QString& name, const QList<QColor>& pages) {
    std::vector<TestPdfPage> content;
    for (const QColor& colour : pages)
        content.push_back({612, 792, 0, FilledBox(colour.redF(), colour.greenF(), colour.blueF(), 0, 0, 612, 792)});
    DevService::Instance().StoreFile(name, BuildTestPdf(content), true);
}

// The limit is strict and holds per channel: red 255 read back as 216 passes, 215 does not.
bool Near(QColor seen, QColor expected) {
    return std::abs(seen.red() - expected.red()) < 40 && std::abs(seen.green() - expected.green()) < 40 &&
           std::abs(seen.blue() - expected.blue()) < 40;
}

}  // namespace InvoiceFixtures
