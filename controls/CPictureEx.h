#pragma once

#include "GifFrame.h"

#include <QByteArray>
#include <QImage>
#include <QWidget>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

// The waiting dialog's picture: reads a GIF, splits it into its frames and
// plays them on a thread of its own into an off-screen canvas that painting
// copies to the screen. A still picture or a one-frame GIF is shown still.
// It only lives in the white colour-keyed waiting window, so it paints
// white as transparent.
class CPictureEx : public QWidget {
    Q_OBJECT
public:
    explicit CPictureEx(QWidget* parent = nullptr);
    ~CPictureEx() override;

    // 1 when the picture was loaded, else 0 (the control then shows nothing).
    int LoadFile(const QString& path);
    int LoadData(const QByteArray& data);
    void Start();
    void StopAnimation();
    void Clear();
    bool IsAnimated() const { return m_bIsGif && m_vecFrames.size() > 1; }
    const std::vector<GifFrame>& Frames() const { return m_vecFrames; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    int LoadGif(const QByteArray& data);
    int LoadStill(const QByteArray& data);
    void ExtractFrames(const QByteArray& data, qsizetype start);
    int CreateCanvas(int width, int height);
    void AnimationLoop();
    void DrawFrame(const GifFrame& frame);
    void Dispose(const GifFrame& frame);
    void FillCanvas(const QRect& area);
    bool WaitForStop(int milliseconds);

    int m_nWidth = 0;
    int m_nHeight = 0;
    bool m_bIsGif = false;
    bool m_bCanvasReady = false;
    std::atomic<bool> m_bExitRequested{false};

    mutable std::mutex m_canvasMutex;
    QImage m_canvas;     // guarded by m_canvasMutex
    QImage m_savedArea;  // what lay under a frame with disposal 3; animation thread only

    std::thread m_thread;
    std::mutex m_stopMutex;
    std::condition_variable m_stopEvent;
    bool m_bStopSignalled = false;  // guarded by m_stopMutex

    QImage m_still;
    std::vector<GifFrame> m_vecFrames;
    size_t m_nCurrentFrame = 0;  // the animation thread's while it runs
};
