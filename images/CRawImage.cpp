/*
 * Each turn builds a processor on this image for a single call and sets its options before running
 * it, since the run reads them; a null destination means turning in place.
 */
#include "CRawImage.h"

#include "CRotateProcessor.h"
#include "CRotator.h"

int CRawImage::Rotate(CDib* pDestination, int nMode, double dValue) {
    CRotator rotator(this);
    rotator.SetValue(dValue);
    rotator.SetMode(nMode);
    return pDestination ? rotator.Process(*pDestination) : rotator.ProcessInPlace();
}

int CRawImage::RotateEx(CDib* pDestination, int nMode, double dAngle, int bInterpolate, int bKeepSize,
                        int bWhiteFill) {
    CRotateProcessor processor(this);
    processor.SetValue(dAngle);
    processor.SetMode(nMode);
    // These three flags affect only the free turn, not modes 1 to 3.
    processor.SetInterpolate(bInterpolate);
    processor.SetKeepSize(bKeepSize);
    processor.SetWhiteFill(bWhiteFill);
    return pDestination ? processor.Process(*pDestination) : processor.ProcessInPlace();
}
