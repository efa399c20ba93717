#pragma once

#include <QFont>
#include <QList>
#include <QString>

// What QFontMetrics(font).horizontalAdvance gives for each of the texts, in
// their order. Many texts are shared out to worker threads as well (shaping
// each text is what takes the time); called from one thread at a time.
QList<int> MeasureTextWidths(const QFont& font, const QList<QString>& texts);

// The same measured on the calling thread alone.
QList<int> MeasureTextWidthsHere(const QFont& font, const QList<QString>& texts);

class QThreadPool;
// The threads that measure beside the calling one.
QThreadPool* TextMeasuringPool();

// A font equal to the given one that shares no data with it. A font
// remembers the font engines of the thread that used it last, so threads
// that measure with one shared font keep replacing each other's.
QFont UnsharedFont(const QFont& font);
