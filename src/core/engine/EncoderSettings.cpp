/*
 * Supplies the item lists of the encoder boxes, the default encoder record, the mapping between
 * output formats and their names, and the clamping and Auto checks the argument builder and
 * profiles rely on. The three lists with Auto gain it as item 0, so index 0 of those boxes and the
 * Auto text in the defaults agree. Format names resolve through one table whose first entry per
 * format is the written one, with the format box's own items accepted as a fallback.
 */
#include "engine/EncoderSettings.h"

#include "lang/AppStrings.h"

#include <algorithm>

namespace {

// Item 0 becomes the Auto text of the current language, pushing every listed value one index up.
QStringList withAuto(QStringList items) {
    items.prepend(appStrings.Main.Auto);
    return items;
}

// Upper case of ASCII letters only, so the comparison does not depend on the locale.
QString asciiUpper(const QString &text) {
    QString out = text;
    for (QChar &c : out) {
        if (c >= QLatin1Char('a') && c <= QLatin1Char('z'))
            c = QChar(c.unicode() - ('a' - 'A'));
    }
    return out;
}

} // namespace

namespace EncoderItems {

QStringList cbOutputFormat() {
    return {QStringLiteral("MP3"),  QStringLiteral("WAV"),        QStringLiteral("Opus"),
            QStringLiteral("FLAC"), QStringLiteral("AAC (.m4a)"), QStringLiteral("Ogg Vorbis")};
}

QStringList cbBitrateMode() {
    return {QStringLiteral("CBR"), QStringLiteral("ABR"), QStringLiteral("VBR - LAME preset")};
}

QStringList cbPresets() {
    // The last three have two blanks after the colon, so the ranges line up.
    return {QStringLiteral("320 kbit/s CBR - Insane"), QStringLiteral("-V 0 : 220-260 kbit/s - Extreme"),
            QStringLiteral("-V 1 : 190-250 kbit/s"),   QStringLiteral("-V 2 : 170-210 kbit/s - Standard"),
            QStringLiteral("-V 3 : 150-195 kbit/s"),   QStringLiteral("-V 4 : 140-185 kbit/s - Medium"),
            QStringLiteral("-V 5 : 120-150 kbit/s"),   QStringLiteral("-V 6 : 100-130 kbit/s"),
            QStringLiteral("-V 7 :  80-120 kbit/s"),   QStringLiteral("-V 8 :  70-105 kbit/s"),
            QStringLiteral("-V 9 :  45-85 kbit/s")};
}

QStringList cbAudioBitrate() {
    return withAuto({QStringLiteral("8"), QStringLiteral("16"), QStringLiteral("24"), QStringLiteral("32"),
                     QStringLiteral("40"), QStringLiteral("48"), QStringLiteral("56"), QStringLiteral("64"),
                     QStringLiteral("80"), QStringLiteral("96"), QStringLiteral("112"), QStringLiteral("128"),
                     QStringLiteral("160"), QStringLiteral("192"), QStringLiteral("224"),
                     QStringLiteral("256"), QStringLiteral("320")});
}

QStringList cbAudioSampling() {
    return withAuto({QStringLiteral("8000"), QStringLiteral("11025"), QStringLiteral("12000"),
                     QStringLiteral("16000"), QStringLiteral("22050"), QStringLiteral("24000"),
                     QStringLiteral("32000"), QStringLiteral("44100"), QStringLiteral("48000")});
}

QStringList cbAudioChannels() {
    return withAuto({QStringLiteral("1 - Mono"), QStringLiteral("2 - Stereo"),
                     appStrings.Main.cbAudioChannels_SameAsSource});
}

} // namespace EncoderItems

// Example: 1 h 2 min 3 s 4 ms gives (3600 + 120 + 3) × 1000 + 4 = 3723004; with the up-down
// maximums the result stays far below the int limit.
int TimeSetting::totalMs() const {
    return ((hours * 3600) + (minutes * 60) + seconds) * 1000 + milliseconds;
}

// The index fields already default to 0, the Auto item, so only the texts need the Auto string to
// match them.
EncoderSettings defaultEncoderSettings() {
    EncoderSettings s;
    s.audioBitrateText = appStrings.Main.Auto;
    s.audioSamplingText = appStrings.Main.Auto;
    s.audioChannelsText = appStrings.Main.Auto;
    return s;
}

namespace {

struct FormatName {
    int format;
    const char *name;
};
// The first name of each format is the one written; the others are accepted.
constexpr FormatName kFormatNames[] = {
    {EncoderItems::OutputFormatMP3, "MP3"},   {EncoderItems::OutputFormatWAV, "WAV"},
    {EncoderItems::OutputFormatOpus, "Opus"}, {EncoderItems::OutputFormatFLAC, "FLAC"},
    {EncoderItems::OutputFormatAAC, "AAC"},   {EncoderItems::OutputFormatVorbis, "Vorbis"},
    {EncoderItems::OutputFormatAAC, "M4A"},   {EncoderItems::OutputFormatVorbis, "Ogg"},
};

} // namespace

// The first entry with a matching format wins, so AAC and Vorbis are written as "AAC" and
// "Vorbis", never "M4A" or "Ogg".
QString outputFormatName(int format) {
    for (const FormatName &f : kFormatNames) {
        if (f.format == format)
            return QLatin1String(f.name);
    }
    return QStringLiteral("MP3");
}

// Example: " ogg " trims to "ogg" and matches "Ogg" in the table, giving OutputFormatVorbis.
int outputFormatFromName(const QString &name) {
    const QString trimmed = name.trimmed();
    for (const FormatName &f : kFormatNames) {
        if (trimmed.compare(QLatin1String(f.name), Qt::CaseInsensitive) == 0)
            return f.format;
    }
    // The box items are in the order of the format constants, so an item's position is its format;
    // "AAC (.m4a)" gives 4.
    const QStringList items = EncoderItems::cbOutputFormat();
    for (int i = 0; i < items.size(); ++i) {
        if (trimmed.compare(items.at(i), Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

// The values are clamped whatever the output format is; example: an Opus bitrate of 600 becomes
// 510.
void clampFormatValues(EncoderSettings &s) {
    using namespace EncoderItems;
    s.opusBitrate = std::clamp(s.opusBitrate, MinOpusBitrate, MaxOpusBitrate);
    // FLAC has no minimum constant, so 0 is the floor.
    s.flacCompressionLevel = std::clamp(s.flacCompressionLevel, 0, MaxFlacCompressionLevel);
    s.aacBitrate = std::clamp(s.aacBitrate, MinAacBitrate, MaxAacBitrate);
    s.vorbisQuality = std::clamp(s.vorbisQuality, MinVorbisQuality, MaxVorbisQuality);
}

// Both sides get the same treatment, so blanks around the text or a different ASCII letter case
// still count as Auto.
bool isAutoText(const QString &text) {
    return asciiUpper(text.trimmed()) == asciiUpper(appStrings.Main.Auto.trimmed());
}
