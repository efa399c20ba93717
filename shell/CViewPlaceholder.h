#pragma once

#include <QWidget>

// The view of a work area that is not built yet: a plain white page with
// the name of the view that will take its place, and no operations.
class CViewPlaceholder : public QWidget {
    Q_OBJECT
public:
    CViewPlaceholder(const QString& className, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};
