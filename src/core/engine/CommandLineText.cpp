/*
 * Turns a program and its argument list into one shell line, quoting each argument only as far as
 * a POSIX shell needs. commandLineWindowText builds the encoding parameters for an input (or its
 * placeholder), then swaps the builder's relative placeholder arguments back to the bare
 * placeholders before joining them with commandLineText.
 */
#include "engine/CommandLineText.h"

#include "engine/BatchScript.h"
#include "engine/EncodingParams.h"
#include "engine/FFmpegArgs.h"

namespace {

// Characters a shell passes through as they are.
bool isPlain(const QString &arg) {
    // An empty argument counts as not plain, so it is quoted as "" instead of vanishing from the
    // line.
    if (arg.isEmpty())
        return false;
    for (const QChar c : arg) {
        const char16_t u = c.unicode();
        const bool plain = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') ||
                           QStringLiteral("_-.,:=+%@/").contains(c);
        if (!plain)
            return false;
    }
    return true;
}

QString quoted(const QString &arg) {
    // Inside double quotes a shell still expands these; "!" is history expansion in interactive shells.
    static const QString special = QStringLiteral("\"$`\\!");
    for (const QChar c : arg) {
        if (special.contains(c))
            return shellQuote(arg);
    }
    return QLatin1Char('"') + arg + QLatin1Char('"');
}

bool namesAFile(const QString &arg) {
    // A "/" forces quoting even of otherwise plain paths; the <...> test covers placeholders.
    return arg.contains(QLatin1Char('/')) ||
           (arg.startsWith(QLatin1Char('<')) && arg.endsWith(QLatin1Char('>')));
}

} // namespace

QString commandLineText(const QString &program, const QStringList &args) {
    QString text = quoted(program);
    for (const QString &arg : args)
        text += QLatin1Char(' ') + (isPlain(arg) && !namesAFile(arg) ? arg : quoted(arg));
    return text;
}

QString commandLineWindowText(const EncoderSettings &settings, const VideoFileInfo &info,
                              const AppParams &app, const QString &input) {
    EncodingParams ep;
    ep.inputFile = input.isEmpty() ? inputFilePlaceholder() : input;
    ep.outputFile = outputFilePlaceholder();
    getEncodingParams(ep, settings, info, app);
    const QString output = QStringLiteral("<output_file") + getExt(settings, true) + QLatin1Char('>');

    // No argument list means the settings were invalid: the display text is shown instead, with
    // the output placeholder given the extension.
    if (ep.onePassArgs.isEmpty()) {
        QString text = QLatin1Char('"') + ep.ffmpeg + QStringLiteral("\" ") + ep.paramsOnePass;
        // One pass turns each run of three spaces into one.
        text.replace(QStringLiteral("   "), QStringLiteral(" "));
        // Only the first occurrence of the output placeholder is replaced.
        const qsizetype pos = text.indexOf(outputFilePlaceholder());
        if (pos >= 0)
            text.replace(pos, outputFilePlaceholder().size(), output);
        return text;
    }
    // The builder makes the placeholders relative names ("./<output_file>"); shown as they are.
    QStringList args = ep.onePassArgs;
    // The placeholders are compared in the form ffmpegPathArg gives them, which is how they appear
    // in onePassArgs.
    const QString inputArg = ffmpegPathArg(inputFilePlaceholder());
    const QString outputArg = ffmpegPathArg(outputFilePlaceholder());
    for (QString &arg : args) {
        // A real input name stays as the builder wrote it; only the input placeholder is restored.
        if (input.isEmpty() && arg == inputArg)
            arg = inputFilePlaceholder();
        else if (arg == outputArg)
            arg = output;
    }
    return commandLineText(ep.ffmpeg, args);
}
