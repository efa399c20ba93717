#pragma once

#include <QByteArray>
#include <QByteArrayView>

// Walks the blocks of GIF data after the header, the logical screen
// descriptor and the global colour table. Never reads past the data.
class GifBlockWalker {
public:
    enum class Block { Application, Comment, GraphicControl, PlainText, Image, Trailer, Unrecognised };

    // The bytes of one frame: its graphic control extension (if any) through
    // the end of its image or plain-text block.
    struct FrameBytes {
        QByteArrayView bytes;
        int left = 0, top = 0, width = 0, height = 0;
        int delay = -1;
        int disposal = 0;
    };

    GifBlockWalker(QByteArrayView data, qsizetype start) : m_data(data), m_pos(start) {}

    int CountFrames();
    // The next frame, or false when there is none.
    bool NextFrame(FrameBytes& frame);

private:
    Block Current() const;
    bool Advance();
    qsizetype BlockLength() const;
    qsizetype ChainEnd(qsizetype at) const;
    bool SkipExtensionsOutsideFrames();
    bool IsFrameBlock(Block block) const { return block == Block::Image || block == Block::PlainText; }
    bool EndsWalk(Block block) const { return block == Block::Trailer || block == Block::Unrecognised; }
    int Byte(qsizetype at) const { return static_cast<unsigned char>(m_data[at]); }
    int Word(qsizetype at) const { return Byte(at) | (Byte(at + 1) << 8); }
    bool Has(qsizetype at, qsizetype count) const { return at >= 0 && at + count <= m_data.size(); }

    QByteArrayView m_data;
    qsizetype m_pos;
};
