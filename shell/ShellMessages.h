#pragma once

// The private message of the main frame: close and start the program again.
// Sent as a CPostedMessageEvent with wParam and lParam 0.
constexpr unsigned WM_RESTART_APP = 1231;  // WM_USER + 207
