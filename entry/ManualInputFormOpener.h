#pragma once

#include <InvoiceInfo.h>

// What the manual entry dialog needs of a reimbursement form's invoice list
// that opens it for the form being edited: the form, its count of running
// inputs, its page poll and the worker that sends typed key fields to the
// form.
class ManualInputFormOpener {
public:
    virtual ~ManualInputFormOpener() = default;

    // The form the typed invoices join (sent as bid).
    virtual int FormId() const = 0;
    virtual void AddRunningInput() = 0;
    // Starts (or restarts) the opener's timer.
    virtual void StartPollTimer(int id, int milliseconds) = 0;
    // Starts the worker that verifies the batch's key fields for the form,
    // with its own copy of the batch.
    virtual void StartKeyFieldWorker(const ImageBatch& batch) = 0;
};
