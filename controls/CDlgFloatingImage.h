#pragma once

#include <QDialog>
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

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_strImageFile;
};
