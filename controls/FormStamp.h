#pragma once

#include <QString>

// The picture of a form state's stamp below the program folder: 1 not
// submitted, 2 waiting, 3 rejected, 4 passed; empty for any other state.
QString FormStampPicture(int reimbursementState);

