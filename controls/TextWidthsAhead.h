#pragma once

#include <QFont>
#include <QList>
#include <QString>

#include <memory>
#include <utility>

// Texts measured on worker threads while a list is being filled, so that
// fitting its columns afterwards finds their widths ready. Used from one
// thread; the workers only see blocks of texts handed to them.
class TextWidthsAhead {
public:
    explicit TextWidthsAhead(const QFont& font);
    ~TextWidthsAhead();

    void Add(const QString& text);
    // Every text added since the last call, with its width: blocks no worker
    // has begun are measured here, the others waited for.
    QList<std::pair<QString, int>> Take();
    // Widths in another font from now on; what was added is dropped.
    void Restart(const QFont& font);

private:
    struct Block;
    void HandOver();
    void Drop();

    QFont m_font;
    QList<QString> m_filling;
    QList<std::shared_ptr<Block>> m_handedOver;
};
