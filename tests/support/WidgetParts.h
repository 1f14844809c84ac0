#pragma once
// A window's parts found as the window names them (QObject::objectName), so that tests and tools
// reach a button or a panel without the window handing out its members.

#include <QList>
#include <QObject>
#include <QString>

#include <stdexcept>
#include <string>

namespace kalligon::test {

// The one object of type T named `name` among the children of `owner`, at any depth. Raises
// when there is none or more than one, so that a renamed part fails the test asking for it.
template <class T>
T* Part(const QObject& owner, const char* name) {
    const QList<T*> found = owner.findChildren<T*>(QString::fromLatin1(name));
    if (found.size() != 1) {
        throw std::logic_error(std::string(found.empty() ? "no part named " : "two parts named ") +
                               name);
    }
    return found.front();
}

}  // namespace kalligon::test
