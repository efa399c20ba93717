#pragma once

// Posted by the title strip to the invoice list: open the scan-and-compare
// review or the invoice review dialog for the form (wParam and lParam 0).
constexpr unsigned WM_SCAN_REVIEW = 0x4dd;
constexpr unsigned WM_BROWSE_REVIEW = 0x4de;
