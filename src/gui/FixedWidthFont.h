#pragma once
// The fixed-width font of the desktop for text laid out in columns (logs, reports).

#include <QFont>

// The system's fixed font at `pointSize`. Where fontconfig's "monospace" resolves to a family Qt
// does not treat as fixed pitch (as some CJK font setups make it), the first installed family Qt
// does treat so.
QFont FixedWidthFont(int pointSize);
