#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

// A borderless, half-transparent window that shows one picture file
// stretched over its whole area; white is fully transparent and everything
// else shows at an opacity of 150 out of 255. Its owner view creates it
// hidden and places, shows and hides it.
class CDlgFloatingImage : public QDialog {
    Q_OBJECT
public:
    explicit CDlgFloatingImage(QWidget* parent = nullptr);

    void SetImageFile(const QString& path);
    const QString& ImageFile() const { return m_strImageFile; }

    // What such a window shows of the picture file at the size: the picture
    // stretched over it, white and missing parts clear, the rest at 150.
    static QImage Surface(const QString& path, const QSize& size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strImageFile;
};
