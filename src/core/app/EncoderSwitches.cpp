/*
 * Turns command-line switches of the form -name=value into changes to an EncoderSettings record.
 * Each row of kSwitches pairs a lower-case name with help texts, a check that judges the value
 * alone, and an apply that writes it and reports when it does not fit the output format already in
 * the settings. applyEncoderSwitches runs check and then apply for each argument on a copy. It
 * then uses the Given flags to pick or reject the MP3 bitrate mode and to test the time range, and
 * copies the result back only when no error came up. The output format must already be set, since
 * each apply judges against it.
 */
#include "app/EncoderSwitches.h"

#include "probe/VideoFileInfo.h"

#include <QRegularExpression>

#include <algorithm>
#include <optional>

namespace {

// What the switches of one run asked for besides the values themselves, so that the bitrate mode
// follows from them when -mode= is not given.
struct Given {
    // mode, bitrate and vbr are set only by switches applied to MP3, because those apply functions
    // return early for any other format.
    bool mode = false;
    bool bitrate = false;
    bool vbr = false;
    bool range = false; // -from= or -to=: a range from the profile is the batch's to judge
};

// Whole non-negative numbers only: no sign, blank or hexadecimal form.
std::optional<int> digitsValue(const QString &value, int min, int max) {
    // At most seven digits keep toInt within int range. "0192" gives 192, while "+5", " 5",
    // "0x10", an empty text and any number outside min..max give nothing.
    static const QRegularExpression digits(QStringLiteral("^[0-9]{1,7}$"));
    if (!digits.match(value).hasMatch())
        return std::nullopt;
    const int n = value.toInt();
    if (n < min || n > max)
        return std::nullopt;
    return n;
}

// As digitsValue, with an optional minus sign.
std::optional<int> signedValue(const QString &value, int min, int max) {
    const bool negative = value.startsWith(QLatin1Char('-'));
    // The digits are checked against the larger magnitude the range allows, and the sign is
    // applied afterwards. With -1..12, "-5" passes as 5 and is then rejected as -5; "-0" gives 0;
    // "--1" fails because "-1" is not digits.
    const std::optional<int> n = digitsValue(negative ? value.mid(1) : value, 0, std::max(-min, max));
    if (!n)
        return std::nullopt;
    const int signedN = negative ? -*n : *n;
    if (signedN < min || signedN > max)
        return std::nullopt;
    return signedN;
}

// Letter case is ignored, so "AUTO" and "Auto" count as well.
bool isAuto(const QString &value) {
    return value.compare(QLatin1String("auto"), Qt::CaseInsensitive) == 0;
}

bool isSame(const QString &value) {
    return value.compare(QLatin1String("same"), Qt::CaseInsensitive) == 0;
}

bool isMp3(const EncoderSettings &s) {
    return s.outputFormat == EncoderItems::OutputFormatMP3;
}

QString formatName(const EncoderSettings &s) {
    const QStringList names = EncoderItems::cbOutputFormat();
    // Empty for a format index outside the list, so the messages then carry no name.
    return s.outputFormat >= 0 && s.outputFormat < names.size() ? names.at(s.outputFormat) : QString();
}

// "[[H:]M:]S[.mmm]" as the range fields hold it: up to 10 hours, minutes and seconds below 60 once a
// larger unit is given.
std::optional<TimeSetting> timeValue(const QString &value) {
    // Captures hours, minutes, seconds and a fraction. Hours can appear only together with
    // minutes, so "1:30" is 1 minute 30 seconds.
    static const QRegularExpression form(
        QStringLiteral("^(?:(?:([0-9]{1,2}):)?([0-9]{1,2}):)?([0-9]{1,5})(?:\\.([0-9]{1,3}))?$"));
    const QRegularExpressionMatch m = form.match(value);
    if (!m.hasMatch())
        return std::nullopt;
    const int hours = m.captured(1).toInt();
    const int minutes = m.captured(2).toInt();
    int seconds = m.captured(3).toInt();
    const bool hasMinutes = m.capturedLength(2) > 0;
    // Seconds are bounded only once minutes are written, and minutes only once hours are, so a
    // bare count of seconds may run to five digits.
    if ((hasMinutes && seconds >= EncoderItems::MaxSeconds) || (m.capturedLength(1) > 0 && minutes >= 60))
        return std::nullopt;
    TimeSetting t;
    t.enabled = true;
    // The fraction is padded on the right: ".5" is 500 ms and ".05" is 50 ms.
    t.milliseconds = m.captured(4).isEmpty() ? 0 : m.captured(4).leftJustified(3, QLatin1Char('0')).toInt();
    // A bare number of seconds is spread over the fields.
    int64_t total = int64_t(hours) * 3600 + int64_t(minutes) * 60 + seconds;
    // A bare "5400" and "90:00" both become 1:30:00.
    t.hours = int(total / 3600);
    t.minutes = int(total / 60 % 60);
    t.seconds = int(total % 60);
    // Reused for the upper bound, where the hour limit passes only as an exact whole hour.
    seconds = t.seconds;
    if (t.hours > EncoderItems::MaxHours || (t.hours == EncoderItems::MaxHours && (t.minutes || seconds)))
        return std::nullopt;
    return t;
}

// The capture-less lambdas in the table convert to these function pointers.
struct SwitchRow {
    const char *name; // lower case, without "-" and "="
    const char *values;
    const char *example;
    const char *help;
    // Why the value can never be used; empty when it can.
    QString (*check)(const QString &value);
    // Applies the value; why it does not fit the output format, or empty.
    QString (*apply)(const QString &value, EncoderSettings &settings, Given &given);
};

// The table order is both the lookup order of splitSwitch and the order of the help text.
const SwitchRow kSwitches[] = {
    {"bitrate", "N", "-bitrate=192",
     "bitrate in kbit/s (MP3 CBR or ABR: 8 to 320; Opus: 6 to 510; AAC: 8 to 512)",
     [](const QString &v) {
         return digitsValue(v, 6, 512) ? QString() : QStringLiteral("a bitrate in kbit/s, 6 to 512");
     },
     [](const QString &v, EncoderSettings &s, Given &g) {
         // Dereferenced without a test, because apply runs only after check accepted the same
         // value with the same bounds.
         const int kbits = *digitsValue(v, 6, 512);
         switch (s.outputFormat) {
         case EncoderItems::OutputFormatMP3:
             if (kbits < 8 || kbits > 320)
                 return QStringLiteral("MP3 takes 8 to 320 kbit/s");
             s.audioBitrateText = QString::number(kbits);
             // A number that is not an item leaves the index at -1 while the text holds the
             // number.
             s.audioBitrateIndex = int(EncoderItems::cbAudioBitrate().indexOf(s.audioBitrateText));
             g.bitrate = true;
             return QString();
         case EncoderItems::OutputFormatOpus:
             // The check already holds Opus to 6 and above and AAC to 512 and below, so each case
             // tests only the other end.
             if (kbits > EncoderItems::MaxOpusBitrate)
                 return QStringLiteral("Opus takes 6 to 510 kbit/s");
             s.opusBitrate = kbits;
             return QString();
         case EncoderItems::OutputFormatAAC:
             if (kbits < EncoderItems::MinAacBitrate)
                 return QStringLiteral("AAC takes 8 to 512 kbit/s");
             s.aacBitrate = kbits;
             return QString();
         default:
             // Every other format rejects a bitrate as a misfit, naming the format.
             return QStringLiteral("%1 has no bitrate").arg(formatName(s));
         }
     }},
    {"mode", "cbr|abr|vbr", "-mode=abr", "MP3 bitrate mode; vbr takes its preset from -vbr=",
     [](const QString &v) {
         static const QStringList modes = {QStringLiteral("cbr"), QStringLiteral("abr"),
                                           QStringLiteral("vbr")};
         return modes.contains(v.toLower()) ? QString() : QStringLiteral("cbr, abr or vbr");
     },
     [](const QString &v, EncoderSettings &s, Given &g) {
         if (!isMp3(s))
             return QStringLiteral("%1 has no bitrate mode").arg(formatName(s));
         const QString mode = v.toLower();
         // cbr is 0, abr 1 and vbr 2; the check has already ruled out any other word.
         s.bitrateMode = mode == QLatin1String("cbr") ? 0 : mode == QLatin1String("abr") ? 1 : 2;
         g.mode = true;
         return QString();
     }},
    {"vbr", "0..9", "-vbr=2", "MP3 VBR preset -V 0 (best) to -V 9 (smallest)",
     [](const QString &v) { return digitsValue(v, 0, 9) ? QString() : QStringLiteral("a preset 0 to 9"); },
     [](const QString &v, EncoderSettings &s, Given &g) {
         if (!isMp3(s))
             return QStringLiteral("%1 has no VBR preset").arg(formatName(s));
         s.preset = 1 + *digitsValue(v, 0, 9); // item 0 is the 320 kbit/s CBR preset
         // -vbr=2 thus selects preset item 3, and the flag later turns the mode to VBR when -mode=
         // is absent.
         g.vbr = true;
         return QString();
     }},
    {"quality", "N", "-quality=5", "FLAC compression level 0 to 12, or Vorbis quality -1 to 10",
     [](const QString &v) { return signedValue(v, -1, 12) ? QString() : QStringLiteral("-1 to 12"); },
     [](const QString &v, EncoderSettings &s, Given &) {
         // The range is shared, so FLAC rejects the -1 that only Vorbis takes, and Vorbis rejects
         // values above EncoderItems::MaxVorbisQuality.
         const int n = *signedValue(v, -1, 12);
         if (s.outputFormat == EncoderItems::OutputFormatFLAC) {
             if (n < 0)
                 return QStringLiteral("FLAC takes a compression level 0 to 12");
             s.flacCompressionLevel = n;
             return QString();
         }
         if (s.outputFormat == EncoderItems::OutputFormatVorbis) {
             if (n > EncoderItems::MaxVorbisQuality)
                 return QStringLiteral("Vorbis takes a quality -1 to 10");
             s.vorbisQuality = n;
             return QString();
         }
         // MP3 gets its own message that points to the switches that set its quality.
         return isMp3(s) ? QStringLiteral("MP3 has no quality setting; use -vbr= or -bitrate=")
                         : QStringLiteral("%1 has no quality setting").arg(formatName(s));
     }},
    {"samplerate", "N|auto", "-samplerate=44100", "sampling rate in Hz; auto keeps the source's",
     [](const QString &v) {
         return isAuto(v) || digitsValue(v, 1000, 384000)
                    ? QString()
                    : QStringLiteral("a rate in Hz, 1000 to 384000, or auto");
     },
     [](const QString &v, EncoderSettings &s, Given &) {
         const QStringList items = EncoderItems::cbAudioSampling();
         // auto selects item 0 and takes that item's text.
         if (isAuto(v)) {
             s.audioSamplingIndex = 0;
             s.audioSamplingText = items.first();
             return QString();
         }
         const QString rate = QString::number(*digitsValue(v, 1000, 384000));
         const qsizetype index = items.indexOf(rate);
         // LAME writes only the MPEG rates; Opus takes the nearest of its own; the others take any.
         if (isMp3(s) && index < 0)
             return QStringLiteral("MP3 takes %1").arg(items.mid(1).join(QLatin1String(", ")));
         // For formats other than MP3, a rate that is not in the list is kept with index -1 and
         // the rate as its text.
         s.audioSamplingIndex = int(index);
         s.audioSamplingText = rate;
         return QString();
     }},
    {"channels", "1|2|auto|same", "-channels=1",
     "1 mono, 2 stereo; auto: stereo for lossy formats, the source's layout in WAV and FLAC; same: the "
     "source's layout",
     [](const QString &v) {
         return isAuto(v) || isSame(v) || digitsValue(v, 1, 2) ? QString()
                                                               : QStringLiteral("1, 2, auto or same");
     },
     [](const QString &v, EncoderSettings &s, Given &) {
         // The number 1 or 2 is used directly as the item index, and auto and same map to their
         // own items. The text is then read from the list, so the index must lie inside it.
         s.audioChannelsIndex = isAuto(v)   ? 0
                                : isSame(v) ? EncoderItems::ChannelsSameAsSource
                                            : *digitsValue(v, 1, 2);
         s.audioChannelsText = EncoderItems::cbAudioChannels().at(s.audioChannelsIndex);
         return QString();
     }},
    {"volume", "PCT", "-volume=150", "volume in percent, 0 to 300",
     [](const QString &v) {
         return digitsValue(v, 0, EncoderItems::MaxVolume) ? QString()
                                                           : QStringLiteral("a percentage, 0 to 300");
     },
     [](const QString &v, EncoderSettings &s, Given &) {
         s.audioVolume = *digitsValue(v, 0, EncoderItems::MaxVolume);
         return QString();
     }},
    {"from", "TIME", "-from=1:30", "convert from this time on ([[H:]M:]S[.mmm], up to 10 hours)",
     [](const QString &v) {
         return timeValue(v) ? QString() : QStringLiteral("a time [[H:]M:]S[.mmm], up to 10:00:00");
     },
     [](const QString &v, EncoderSettings &s, Given &g) {
         // timeValue marks the time enabled, so -from= switches the range start on.
         s.timeStart = *timeValue(v);
         // The flag lets the final range test run, also against an end that comes from the
         // profile.
         g.range = true;
         return QString();
     }},
    {"to", "TIME", "-to=0:45:00", "convert up to this time",
     [](const QString &v) {
         return timeValue(v) ? QString() : QStringLiteral("a time [[H:]M:]S[.mmm], up to 10:00:00");
     },
     [](const QString &v, EncoderSettings &s, Given &g) {
         s.timeEnd = *timeValue(v);
         g.range = true;
         return QString();
     }},
    {"track", "N|auto", "-track=2", "the audio track to convert, 1 to 48; auto takes the first",
     [](const QString &v) {
         return isAuto(v) || digitsValue(v, 1, MaxAudioStreams) ? QString()
                                                                : QStringLiteral("1 to 48, or auto");
     },
     [](const QString &v, EncoderSettings &s, Given &) {
         // auto is stored as 0; a numbered track is kept as given, counting from 1.
         s.audioTrack = isAuto(v) ? 0 : *digitsValue(v, 1, MaxAudioStreams);
         return QString();
     }},
};

// row stays null when the argument names no switch.
struct Split {
    const SwitchRow *row = nullptr;
    QString value;
};

// The row an argument names and its value (double quotes dropped, as in every value).
Split splitSwitch(const QString &argument) {
    Split out;
    QString arg = argument;
    // Only leading blanks are dropped. Trailing ones stay in the value and make the checks fail.
    while (!arg.isEmpty() && arg.front().isSpace())
        arg.remove(0, 1);
    if (!arg.startsWith(QLatin1Char('-')))
        return out;
    const qsizetype eq = arg.indexOf(QLatin1Char('='));
    if (eq < 0)
        return out;
    // The name runs from after the dash to the first '=' and is lower-cased: '  -BitRate="192"'
    // finds the bitrate row with the value 192.
    const QString name = arg.mid(1, eq - 1).toLower();
    for (const SwitchRow &row : kSwitches) {
        if (name == QLatin1String(row.name)) {
            out.row = &row;
            // Every double quote in the value is removed, not only the surrounding ones.
            out.value = arg.mid(eq + 1).remove(QLatin1Char('"'));
            return out;
        }
    }
    return out;
}

QString quoted(const QString &argument) {
    return QLatin1Char('"') + argument + QLatin1Char('"');
}

} // namespace

bool isEncoderSwitch(const QString &argument) {
    // Only the name decides, so a known switch with a bad value still counts.
    return splitSwitch(argument).row != nullptr;
}

QString encoderSwitchValueError(const QString &argument) {
    const Split s = splitSwitch(argument);
    if (!s.row)
        return QStringLiteral("not an encoder switch");
    const QString expected = s.row->check(s.value);
    // Empty when the value passes its check; the output format plays no part here.
    return expected.isEmpty() ? QString() : QStringLiteral("invalid value (%1)").arg(expected);
}

QStringList applyEncoderSwitches(const QStringList &switches, EncoderSettings &settings) {
    // Working on a copy leaves `settings` untouched whenever any error is reported.
    EncoderSettings result = settings;
    Given given;
    QStringList errors;
    QString bitrateSwitch, vbrSwitch, modeSwitch;
    for (const QString &argument : switches) {
        const Split s = splitSwitch(argument);
        // Arguments that are not encoder switches are skipped without a message.
        if (!s.row)
            continue;
        // A value that fails its check is never applied, because apply relies on the check.
        const QString expected = s.row->check(s.value);
        if (!expected.isEmpty()) {
            errors << QStringLiteral("%1: invalid value (%2)").arg(quoted(argument), expected);
            continue;
        }
        const QString misfit = s.row->apply(s.value, result, given);
        if (!misfit.isEmpty())
            errors << QStringLiteral("%1: %2").arg(quoted(argument), misfit);
        // The last argument of each of these names is kept for the messages; a repeated switch
        // also overrides the earlier one in the settings.
        const QLatin1String name(s.row->name);
        if (name == QLatin1String("bitrate"))
            bitrateSwitch = argument;
        else if (name == QLatin1String("vbr"))
            vbrSwitch = argument;
        else if (name == QLatin1String("mode"))
            modeSwitch = argument;
    }
    // Without -mode= the mode follows what was given: a bitrate means CBR (unless the settings say ABR),
    // a preset means VBR. Given both ways, the switches contradict each other.
    if (errors.isEmpty() && given.bitrate && given.vbr && !given.mode)
        errors << QStringLiteral("%1 and %2: a bitrate and a VBR preset; choose one with -mode=")
                      .arg(quoted(bitrateSwitch), quoted(vbrSwitch));
    // -vbr=2 alone sets mode 2. -bitrate=192 alone turns a VBR mode into CBR and leaves CBR or ABR
    // as they are.
    if (errors.isEmpty() && !given.mode) {
        if (given.vbr)
            result.bitrateMode = 2;
        else if (given.bitrate && result.bitrateMode == 2)
            result.bitrateMode = 0;
    }
    // With -mode= given, the mode and the values must agree: VBR with a bitrate, or CBR or ABR
    // with a preset, is an error.
    if (errors.isEmpty() && given.mode && result.bitrateMode == 2 && given.bitrate)
        errors << QStringLiteral("%1: VBR takes no bitrate; use -vbr=").arg(quoted(bitrateSwitch));
    if (errors.isEmpty() && given.mode && result.bitrateMode != 2 && given.vbr)
        errors << QStringLiteral("%1: a VBR preset needs -mode=vbr, not %2")
                      .arg(quoted(vbrSwitch), quoted(modeSwitch));
    // Tested only when -from= or -to= was given, so an inverted range that is already in the
    // profile passes. -from=1:00 over a profile end of 0:30 fails.
    if (errors.isEmpty() && given.range && result.timeStart.enabled && result.timeEnd.enabled &&
        result.timeEnd.totalMs() <= result.timeStart.totalMs())
        errors << QStringLiteral("the end of the time range (-to=) must come after its start (-from=)");
    // Each rule after the loop adds an error only while the list is empty, so together they add at
    // most one; the settings change only when the list stays empty.
    if (errors.isEmpty())
        settings = result;
    return errors;
}

QString encoderSwitchesHelpText() {
    QString text;
    for (const SwitchRow &row : kSwitches) {
        const QString left =
            QStringLiteral("  -%1=%2").arg(QLatin1String(row.name), QLatin1String(row.values));
        // The name column is padded to 27 characters, so the help texts line up when the column is
        // shorter. Each example goes on its own line, indented to about the same column.
        text += left.leftJustified(27, QLatin1Char(' ')) + QLatin1String(row.help) +
                QStringLiteral("\n                            e.g. ") + QLatin1String(row.example) +
                QLatin1Char('\n');
    }
    return text;
}
