#pragma once

#include <QString>

// The notice for a reply that signs the user out (signed in elsewhere, sign-in
// expired, rights changed); empty for any other reply. The reply is searched
// as plain text, so a code anywhere in it counts.
QString ForcedSignOutNotice(const QString& reply);

// For the first such reply of the run: shows the notice over the main window
// and then closes that window. Later ones show nothing. Callable from any
// thread; the notice itself runs on the user-interface thread, which the
// calling worker waits for.
void CheckForcedSignOut(const QString& reply);

// The uploads' own handling of a reply code: signed in elsewhere and sign-in
// expired show their notice and close the main window on every such reply;
// changed rights only on the first notice of the run.
void CheckUploadSignOut(int code);
