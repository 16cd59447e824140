#pragma once
// Encoder settings given on the command line for one run ("-bitrate=192"), laid over the loaded
// settings or profile and never saved. Each switch is one row of a table (name, values, example,
// check, effect), so a new output format adds its values in one place.

#include "engine/EncoderSettings.h"

#include <QString>
#include <QStringList>

// True when the argument (without leading blanks) starts with the name of an encoder switch and "=".
bool isEncoderSwitch(const QString &argument);

// Why the value of an encoder switch can never be used (not a number, out of range); empty when it
// can. Whether it fits the output format is known only once the profile is loaded.
QString encoderSwitchValueError(const QString &argument);

// Lays the switches (arguments as given, in order; a later one of the same name wins) over
// `settings`. Returns one message per switch that does not fit the output format or another switch,
// each naming it; `settings` is left as it was when there is any.
QStringList applyEncoderSwitches(const QStringList &switches, EncoderSettings &settings);

// The lines of --help for the encoder switches, each with an example.
QString encoderSwitchesHelpText();
