#pragma once
// The program's name and version as window captions and the task-bar title show them.

#include <QString>

inline QString programTitle() {
    return QStringLiteral("Sondrik " SONDRIK_VERSION);
}
