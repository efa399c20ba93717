#pragma once

#include <QImage>
#include <QString>

// A picture decoded from the program's resources. Resources are found by a
// numeric id and a type text ("PNG", "ICON") at ":/<type>/<id>".
class CGdiPlusBitmapResource {
public:
    // Drops any earlier picture; true when a picture was decoded.
    bool Load(int id, const QString& type = QStringLiteral("PNG"));
    void Empty() { m_image = QImage(); }

    bool IsLoaded() const { return !m_image.isNull(); }
    const QImage& Image() const { return m_image; }

private:
    QImage m_image;
};
