#pragma once
// Line lists written inline in the engine tests: UTF-8 literals to a QStringList.

#include <QStringList>

#include <initializer_list>

inline QStringList L(std::initializer_list<const char *> items) {
    QStringList list;
    for (const char *s : items)
        list << QString::fromUtf8(s);
    return list;
}
