#include "TextWidthsAhead.h"

#include "TextWidths.h"

#include <StartOnPool.h>

#include <QThreadPool>

#include <atomic>
#include <latch>
#include <ranges>

namespace {

constexpr qsizetype kTextsPerBlock = 32;

}  // namespace

// Whoever takes a block first, a worker or the list's thread, measures it.
struct TextWidthsAhead::Block {
    QList<QString> texts;
    QList<int> widths;
    std::atomic_bool taken = false;
    std::latch measured{1};

    bool TryTake() { return !taken.exchange(true); }
    void Measure(const QFont& font) {
        widths = MeasureTextWidthsHere(font, texts);
        measured.count_down();
    }
};

TextWidthsAhead::TextWidthsAhead(const QFont& font) : m_font(font) {}

TextWidthsAhead::~TextWidthsAhead() {
    Drop();
}

void TextWidthsAhead::Add(const QString& text) {
    m_filling.append(text);
    if (m_filling.size() >= kTextsPerBlock) HandOver();
}

void TextWidthsAhead::HandOver() {
    auto block = std::make_shared<Block>();
    block->texts = std::exchange(m_filling, {});
    m_handedOver.append(block);
    StartOnPool(*TextMeasuringPool(), [block, font = UnsharedFont(m_font)] {
        if (block->TryTake()) block->Measure(font);
    });
}

QList<std::pair<QString, int>> TextWidthsAhead::Take() {
    QList<std::pair<QString, int>> widths;
    const QList<int> filling = MeasureTextWidthsHere(m_font, m_filling);
    for (qsizetype i = 0; i < m_filling.size(); ++i) widths.append({m_filling[i], filling[i]});
    m_filling.clear();
    // The workers take blocks in the order they were handed over: the last
    // ones are the likeliest not begun.
    for (const auto& block : m_handedOver | std::views::reverse)
        if (block->TryTake()) block->Measure(m_font);
    for (const auto& block : std::as_const(m_handedOver)) {
        block->measured.wait();
        for (qsizetype i = 0; i < block->texts.size(); ++i) widths.append({block->texts[i], block->widths[i]});
    }
    m_handedOver.clear();
    return widths;
}

void TextWidthsAhead::Restart(const QFont& font) {
    Drop();
    m_font = font;
}

// Blocks no worker has begun are taken, so that none is measured in vain.
void TextWidthsAhead::Drop() {
    for (const auto& block : std::as_const(m_handedOver)) block->TryTake();
    m_handedOver.clear();
    m_filling.clear();
}
