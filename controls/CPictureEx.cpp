/*
 * Loads a picture from a file or from bytes and shows it in a widget, playing a GIF with several
 * frames on a thread of its own. LoadData clears the old picture, reads the new one and prepares a
 * blank canvas; nothing of the picture appears until Start. The animation thread draws into the
 * canvas and paintEvent shows it, both under m_canvasMutex. The frames are read without a lock, so
 * the thread has to be joined before they are changed, which Clear does through StopAnimation.
 */
#include "CPictureEx.h"

#include "ColourKey.h"
#include "GifBlockWalker.h"

#include <QFile>
#include <QPainter>

namespace {

constexpr qsizetype kHeaderAndScreen = 13;

bool LooksLikeGif(const QByteArray& data) {
    return data.startsWith("GIF87a") || data.startsWith("GIF89a");
}

int Word(const QByteArray& data, qsizetype at) {
    // Low byte first: 0x40 0x01 gives 0x40 | 0x100 = 320. The casts keep bytes above 0x7F from
    // turning negative.
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

qsizetype GlobalColourTableSize(const QByteArray& data) {
    const int packed = static_cast<unsigned char>(data[10]);
    // The top bit says whether a table is present and the low three bits give its size at three
    // bytes a colour: a value of 7 gives 3 << 8 = 768 bytes, or 256 colours.
    return (packed & 0x80) ? 3 << ((packed & 0x07) + 1) : 0;
}

// A frame as a GIF of its own: the file's header, screen descriptor and global
// colour table, the frame's blocks and the trailer.
QImage DecodeFrame(const QByteArray& data, qsizetype headLength, const GifBlockWalker::FrameBytes& bytes) {
    QByteArray gif = data.left(headLength);
    gif.append(bytes.bytes.data(), bytes.bytes.size());
    gif.append('\x3B');
    const QImage screen = QImage::fromData(gif, "GIF");
    if (screen.isNull()) return {};
    const QRect area(bytes.left, bytes.top, bytes.width, bytes.height);
    // The decoded image covers the whole screen, so the frame's own rectangle is cut out. A
    // rectangle that reaches beyond the screen leaves the image uncut.
    return screen.rect().contains(area) ? screen.copy(area) : screen;
}

}  // namespace

CPictureEx::CPictureEx(QWidget* parent) : QWidget(parent) {}

// Destroying a std::thread that is still joinable ends the program, so the animation is joined
// here first.
CPictureEx::~CPictureEx() { Clear(); }

int CPictureEx::LoadFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return 0;
    return LoadData(file.readAll());
}

int CPictureEx::LoadData(const QByteArray& data) {
    Clear();
    m_bIsGif = LooksLikeGif(data);
    const int loaded = m_bIsGif ? LoadGif(data) : LoadStill(data);
    return loaded ? CreateCanvas(m_nWidth, m_nHeight) : 0;
}

int CPictureEx::LoadStill(const QByteArray& data) {
    m_still = QImage::fromData(data);
    m_nWidth = m_still.width();
    m_nHeight = m_still.height();
    return m_still.isNull() ? 0 : 1;
}

int CPictureEx::LoadGif(const QByteArray& data) {
    // Checked before anything else, because the table size and the dimensions are read from fixed
    // positions within these 13 bytes.
    if (data.size() < kHeaderAndScreen) return 0;
    const qsizetype headLength = kHeaderAndScreen + GlobalColourTableSize(data);
    if (data.size() < headLength) return 0;
    m_nWidth = Word(data, 6);
    m_nHeight = Word(data, 8);
    const int frames = GifBlockWalker(data, headLength).CountFrames();
    if (frames == 0) return 0;
    // A single frame is treated as a still picture and needs no thread.
    if (frames == 1) {
        m_still = QImage::fromData(data, "GIF");
        return m_still.isNull() ? 0 : 1;
    }
    ExtractFrames(data, headLength);
    return m_vecFrames.empty() ? 0 : 1;
}

void CPictureEx::ExtractFrames(const QByteArray& data, qsizetype headLength) {
    GifBlockWalker walker(data, headLength);
    GifBlockWalker::FrameBytes bytes;
    while (walker.NextFrame(bytes)) {
        QImage picture = DecodeFrame(data, headLength, bytes);
        if (picture.isNull()) continue;  // a frame that does not decode is left out
        m_vecFrames.push_back({std::move(picture), bytes.width, bytes.height, bytes.left, bytes.top, bytes.delay,
                               bytes.disposal});
    }
}

int CPictureEx::CreateCanvas(int width, int height) {
    if (width <= 0 || height <= 0) return 0;
    resize(width, height);
    QImage canvas(width, height, QImage::Format_RGB32);
    canvas.fill(palette().color(QPalette::Window));
    // The canvas is built before the lock is taken, so the lock covers only the handover.
    std::lock_guard lock(m_canvasMutex);
    m_canvas = std::move(canvas);
    m_bCanvasReady = true;
    return 1;
}

void CPictureEx::Start() {
    // Does nothing before a successful load or while the thread exists, so a second call cannot
    // start a second animation.
    if (!m_bCanvasReady || m_thread.joinable()) return;
    if (IsAnimated()) {
        m_thread = std::thread(&CPictureEx::AnimationLoop, this);
    } else if (!m_still.isNull()) {
        std::lock_guard lock(m_canvasMutex);
        QPainter(&m_canvas).drawImage(0, 0, m_still);
        update();
    }
}

void CPictureEx::AnimationLoop() {
    // A stop leaves the loop with the current frame still on the canvas and not yet disposed of.
    // This finishes that step, so a later Start carries on from the same frame.
    Dispose(m_vecFrames[m_nCurrentFrame]);
    while (!m_bExitRequested) {
        const GifFrame& frame = m_vecFrames[m_nCurrentFrame];
        DrawFrame(frame);
        if (m_bExitRequested || WaitForStop(frame.WaitMs()) || m_bExitRequested) return;
        Dispose(frame);
        // After the last frame the whole canvas turns white, so each pass begins without remains
        // of the one before.
        if (++m_nCurrentFrame == m_vecFrames.size()) {
            m_nCurrentFrame = 0;
            FillCanvas(QRect(0, 0, m_nWidth, m_nHeight));
        }
    }
}

void CPictureEx::DrawFrame(const GifFrame& frame) {
    {
        std::lock_guard lock(m_canvasMutex);
        // Disposal 3 puts back what was there before the frame, so the area must be copied before
        // the frame is drawn over it.
        if (frame.disposal == 3) m_savedArea = m_canvas.copy(frame.left, frame.top, frame.width, frame.height);
        QPainter(&m_canvas).drawImage(frame.left, frame.top, frame.picture);
    }
    // Widgets belong to the user-interface thread: ask it to repaint.
    QMetaObject::invokeMethod(this, "update", Qt::QueuedConnection);
}

void CPictureEx::Dispose(const GifFrame& frame) {
    // Disposal 2 blanks the frame's rectangle and 3 restores the saved area; with other values the
    // frame stays and the next one is drawn on top.
    if (frame.disposal == 2) {
        FillCanvas(QRect(frame.left, frame.top, frame.width, frame.height));
    } else if (frame.disposal == 3 && !m_savedArea.isNull()) {
        std::lock_guard lock(m_canvasMutex);
        QPainter painter(&m_canvas);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(frame.left, frame.top, m_savedArea);
        m_savedArea = QImage();
    }
}

void CPictureEx::FillCanvas(const QRect& area) {
    std::lock_guard lock(m_canvasMutex);
    QPainter(&m_canvas).fillRect(area, Qt::white);
}

// True when the stop event was signalled before the time was up.
bool CPictureEx::WaitForStop(int milliseconds) {
    std::unique_lock lock(m_stopMutex);
    // The condition is tested before sleeping and after each wake-up, so a stop signalled before
    // the wait began is noticed and a spurious wake-up does not end the wait.
    return m_stopEvent.wait_for(lock, std::chrono::milliseconds(milliseconds), [this] { return m_bStopSignalled; });
}

void CPictureEx::StopAnimation() {
    m_bExitRequested = true;
    {
        // Setting the flag under the mutex keeps the signal from falling between the thread's test
        // of it and its going to sleep.
        std::lock_guard lock(m_stopMutex);
        m_bStopSignalled = true;
    }
    m_stopEvent.notify_all();
    // The thread only draws and waits, so it ends at once; it is joined
    // without a time limit so that nothing it uses is freed under it.
    if (m_thread.joinable()) m_thread.join();
    {
        std::lock_guard lock(m_stopMutex);
        m_bStopSignalled = false;
    }
    // Both flags are reset only after the join, so the thread cannot miss them and a later Start
    // finds them lowered.
    m_bExitRequested = false;
}

void CPictureEx::Clear() {
    // Must come first: the thread uses the frames, the saved area and the frame index that are
    // reset below.
    StopAnimation();
    m_still = QImage();
    m_vecFrames.clear();
    m_savedArea = QImage();
    m_nCurrentFrame = 0;
    m_nWidth = m_nHeight = 0;
    m_bIsGif = false;
    m_bCanvasReady = false;
    std::lock_guard lock(m_canvasMutex);
    m_canvas = QImage();
}

void CPictureEx::paintEvent(QPaintEvent*) {
    std::lock_guard lock(m_canvasMutex);
    // Before a load and after Clear there is no canvas, and nothing is drawn.
    if (m_canvas.isNull()) return;
    QPainter(this).drawImage(0, 0, ApplyWhiteColourKey(m_canvas));
}
