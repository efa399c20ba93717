#pragma once

#include <QMetaMethod>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// The work areas' views, created by class name: each work area's library
// registers its view classes once at start-up, so that the frame and the
// form work-area dialogs create them without knowing them. A class that no
// library registered yet is created as a placeholder view.
// The show commands that "ShowStampWindow" and "ShowInvoiceReviewDialog" take.
enum : int { SW_HIDE = 0, SW_SHOWNORMAL = 1, SW_SHOW = 5 };

using ViewCreator = std::function<QWidget*(QWidget* parent, const QRect& rcWork)>;

// An empty creator forgets the class again.
void RegisterViewClass(const QString& className, ViewCreator creator);
// The new view, a child of the parent; rcWork is the work rectangle, which
// only views constructed with it use.
QWidget* CreateViewObject(const QString& className, QWidget* parent, const QRect& rcWork = {});

// Whether the view offers the operation: a slot or an invokable method of
// that name.
bool HasViewOperation(const QObject* view, const char* operation);

// Calls the operation on the view when the view offers it; a placeholder
// offers none. The frame and the dialogs reach the views' refresh steps this
// way: "RefillList", "ReloadTimeTreeAndList" (four texts), "LoadCustomFieldFilter",
// "RefreshUserList", "ShowScanSetPage" (first tab, only the scanner page,
// its values reloaded), "ResetPanes", "ReloadTree", "ShowStampWindow" (a
// show command), "ShowInvoiceReviewDialog" (a show command),
// "LoadColumnConfig", "BuildColumns", "FillList", "ShowBillAgain" (the form
// pane redraws its form, forced) and "OnInitialUpdate".
template <typename... Args>
void CallViewOperation(QObject* view, const char* operation, const Args&... args) {
    if (!HasViewOperation(view, operation)) return;
    QMetaObject::invokeMethod(view, operation, Qt::DirectConnection,
                              QArgument<Args>(QMetaType::fromType<Args>().name(), args)...);
}
