#include "GifBlockWalker.h"

GifBlockWalker::Block GifBlockWalker::Current() const {
    if (!Has(m_pos, 1)) return Block::Unrecognised;
    switch (Byte(m_pos)) {
    case 0x2C: return Block::Image;
    case 0x3B: return Block::Trailer;
    case 0x21: break;
    default: return Block::Unrecognised;
    }
    if (!Has(m_pos, 2)) return Block::Unrecognised;
    switch (Byte(m_pos + 1)) {
    case 0xFF: return Block::Application;
    case 0xFE: return Block::Comment;
    case 0xF9: return Block::GraphicControl;
    case 0x01: return Block::PlainText;
    default: return Block::Unrecognised;
    }
}

// The end of the sub-block chain starting at the given offset (past its
// closing zero byte), or 0 when it runs past the data.
qsizetype GifBlockWalker::ChainEnd(qsizetype at) const {
    while (Has(at, 1)) {
        const int length = Byte(at);
        at += 1 + length;
        if (length == 0) return at;
    }
    return 0;
}

// The length of the block at the read position; 0 when it is unrecognised
// or does not fit in the data.
qsizetype GifBlockWalker::BlockLength() const {
    const auto chained = [this](qsizetype head) -> qsizetype {
        const qsizetype end = ChainEnd(m_pos + head);
        return end == 0 ? 0 : end - m_pos;
    };
    qsizetype length = 0;
    switch (Current()) {
    case Block::Application: length = chained(14); break;
    case Block::Comment: length = chained(2); break;
    case Block::GraphicControl: length = 8; break;
    case Block::PlainText: length = chained(15); break;
    case Block::Image: {
        if (!Has(m_pos, 10)) return 0;
        const int packed = Byte(m_pos + 9);
        const qsizetype localTable = (packed & 0x80) ? 3 << ((packed & 0x07) + 1) : 0;
        length = chained(11 + localTable);
        break;
    }
    case Block::Trailer: length = 1; break;
    case Block::Unrecognised: return 0;
    }
    return Has(m_pos, length) ? length : 0;
}

bool GifBlockWalker::Advance() {
    const qsizetype length = BlockLength();
    if (length == 0) return false;
    m_pos += length;
    return true;
}

int GifBlockWalker::CountFrames() {
    int frames = 0;
    for (Block block = Current(); !EndsWalk(block); block = Current()) {
        if (block == Block::GraphicControl) {
            // The extension belongs to the next image or plain-text block.
            if (!Advance()) return frames;
            for (block = Current(); !IsFrameBlock(block); block = Current())
                if (EndsWalk(block) || !Advance()) return frames;
        }
        if (!Advance()) return frames;
        if (IsFrameBlock(block)) ++frames;
    }
    return frames;
}

bool GifBlockWalker::SkipExtensionsOutsideFrames() {
    for (Block block = Current(); block == Block::Application || block == Block::Comment; block = Current())
        if (!Advance()) return false;
    return true;
}

bool GifBlockWalker::NextFrame(FrameBytes& frame) {
    if (!SkipExtensionsOutsideFrames()) return false;
    frame = FrameBytes{};
    const qsizetype start = m_pos;
    Block block = Current();
    if (EndsWalk(block)) return false;
    if (block == Block::GraphicControl) {
        if (!Advance()) return false;
        frame.disposal = (Byte(start + 3) >> 2) & 0x07;
        frame.delay = Word(start + 4);
        for (block = Current(); !IsFrameBlock(block); block = Current())
            if (EndsWalk(block) || !Advance()) return false;
    }
    // Both kinds keep their rectangle in the same order, one byte further on
    // for the plain-text extension's text grid.
    const qsizetype rect = m_pos + (block == Block::Image ? 1 : 3);
    if (!Advance()) return false;
    frame.left = Word(rect);
    frame.top = Word(rect + 2);
    frame.width = Word(rect + 4);
    frame.height = Word(rect + 6);
    frame.bytes = m_data.sliced(start, m_pos - start);
    return true;
}
