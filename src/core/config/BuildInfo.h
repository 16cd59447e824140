#pragma once
// What the build says about itself: the version and the day it was compiled.

#include <QDate>
#include <QString>

QString programVersion();
// The compile date of this build (SOURCE_DATE_EPOCH fixes it for reproducible packages).
QDate buildDate();
