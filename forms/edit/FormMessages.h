#pragma once

// A keyboard shortcut that a form page hands to its host, sent as a
// CPostedMessageEvent: wParam 17 (Ctrl) with lParam 13 (Enter) asks for the
// host's submit or pass command, with lParam 80 (P) for its print command.
constexpr unsigned WM_FORM_SHORTCUT = 0x4dc;
constexpr unsigned kShortcutCtrl = 17;
constexpr unsigned kShortcutEnter = 13;
constexpr unsigned kShortcutPrint = 80;
