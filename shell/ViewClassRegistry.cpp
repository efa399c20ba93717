/*
 * Keeps a map from class name to creator function, creates views through it, and looks up by name
 * what a view can be asked to do.
 */
#include "ViewClassRegistry.h"

#include "CViewPlaceholder.h"

#include <QMap>

namespace {

// The local static is built on the first call, so registering does not depend on the construction
// order of global objects.
QMap<QString, ViewCreator>& Creators() {
    static QMap<QString, ViewCreator> creators;
    return creators;
}

}  // namespace

void RegisterViewClass(const QString& className, ViewCreator creator) {
    if (creator)
        Creators().insert(className, std::move(creator));
    else
        Creators().remove(className);
}

QWidget* CreateViewObject(const QString& className, QWidget* parent, const QRect& rcWork) {
    const auto found = Creators().constFind(className);
    if (found != Creators().constEnd()) return (*found)(parent, rcWork);
    return new CViewPlaceholder(className, parent);
}

bool HasViewOperation(const QObject* view, const char* operation) {
    if (view == nullptr) return false;
    const QMetaObject* meta = view->metaObject();
    for (int i = 0; i < meta->methodCount(); ++i)
        if (meta->method(i).name() == operation) return true;
    return false;
}
