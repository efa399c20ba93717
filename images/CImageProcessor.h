#pragma once

class CDib;

// An operation on a source image (not owned) that writes its result into a
// destination image or back into the source.
class CImageProcessor {
public:
    explicit CImageProcessor(CDib* pSource) : m_pSource(pSource) {}
    virtual ~CImageProcessor() = default;

    // 0 when the source is empty or the result cannot be made, else 1.
    virtual int Process(CDib& destination) = 0;
    // Turns the source itself: 1 for an empty source (nothing to do), else
    // the result of Process; a failed turn leaves the source as it was.
    virtual int ProcessInPlace();

    static constexpr int kModeTurnRight = 1;
    static constexpr int kModeTurnHalf = 2;
    static constexpr int kModeTurnLeft = 3;

protected:
    // Modes 1 to 3 are the exact turns; any other mode turns freely by the
    // value, where a value below 1e-7 leaves the destination as it was.
    int ProcessByMode(CDib& destination, int nMode, double dValue);
    virtual int FreeTurn(CDib& destination) = 0;

    // The exact turns, the same at 1, 8 and 24 bits; the destination gets the
    // source's horizontal resolution on both axes.
    int TurnRight(CDib& destination) const;
    int TurnHalf(CDib& destination) const;
    int TurnLeft(CDib& destination) const;

    CDib* m_pSource;
};
