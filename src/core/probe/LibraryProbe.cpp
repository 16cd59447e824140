#include "probe/LibraryProbe.h"

#include "process/ConsoleLineSplitter.h"

#include <QElapsedTimer>
#include <QFileInfo>

#include <cstdarg>
#include <locale.h>
#include <mutex>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libavutil/log.h>
}

namespace {

// Where the library's messages go. The log callback is process-wide, so each thread that probes
// names its own sink; messages from other threads (or none) go nowhere.
struct LogSink {
    QStringList *lines = nullptr;
    QByteArray pending; // a line the library writes in pieces
    int printPrefix = 1;
};

thread_local LogSink *tSink = nullptr;

void appendText(LogSink &sink, const char *text) {
    sink.pending.append(text);
    qsizetype nl;
    while ((nl = sink.pending.indexOf('\n')) >= 0) {
        QByteArray line = sink.pending.left(nl);
        sink.pending.remove(0, nl + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        sink.lines->append(QString::fromUtf8(line));
    }
}

void logCallback(void *avcl, int level, const char *format, va_list args) {
    LogSink *sink = tSink;
    if (!sink || level > AV_LOG_INFO)
        return;
    char line[4096];
    // The same prefix ("[mov,mp4,... @ 0x...] ") the program's own console output carries.
    av_log_format_line(avcl, level, format, args, line, sizeof(line), &sink->printPrefix);
    appendText(*sink, line);
}

void installCallback() {
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_callback(logCallback); });
}

struct Deadline {
    QElapsedTimer clock;
    qint64 limitMs = 0;
    bool expired = false;
};

int interrupted(void *opaque) {
    auto *deadline = static_cast<Deadline *>(opaque);
    if (deadline->clock.elapsed() > deadline->limitMs)
        deadline->expired = true;
    return deadline->expired ? 1 : 0;
}

// Audio without a channel layout gets the usual one for its channel count, and the program says so
// before it describes the input; the description then names the layout ("mono") instead of a count.
void guessChannelLayouts(AVFormatContext *context) {
    for (unsigned i = 0; i < context->nb_streams; ++i) {
        AVCodecParameters *par = context->streams[i]->codecpar;
        if (par->codec_type != AVMEDIA_TYPE_AUDIO || par->ch_layout.order != AV_CHANNEL_ORDER_UNSPEC)
            continue;
        const int channels = par->ch_layout.nb_channels;
        av_channel_layout_uninit(&par->ch_layout);
        av_channel_layout_default(&par->ch_layout, channels);
        if (par->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC)
            continue;
        char name[256] = {};
        av_channel_layout_describe(&par->ch_layout, name, sizeof(name));
        av_log(nullptr, AV_LOG_WARNING, "Guessed Channel Layout for Input Stream #0.%u : %s\n", i, name);
    }
}

// In FFmpeg's words, as the program prints them whatever the user's locale: the program itself never
// sets one, while ours does, and the C library would answer in the user's language.
QString errorText(int code) {
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    const locale_t previous = cLocale ? uselocale(cLocale) : locale_t(nullptr);
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof(text));
    if (previous)
        uselocale(previous);
    return QString::fromUtf8(text);
}

} // namespace

QStringList libraryProbeLines(const QString &fileName, int timeoutMs, bool *timedOut) {
    installCallback();
    QStringList lines;
    LogSink sink;
    sink.lines = &lines;
    tSink = &sink;

    const QString name = QFileInfo(fileName).absoluteFilePath();
    const QByteArray url = name.toUtf8();
    Deadline deadline;
    deadline.limitMs = qMax(timeoutMs, 1);
    deadline.clock.start();

    AVFormatContext *context = avformat_alloc_context();
    if (context) {
        context->interrupt_callback.callback = interrupted;
        context->interrupt_callback.opaque = &deadline;
    }
    // As the program does for its inputs: every program of a transport stream is looked for.
    AVDictionary *options = nullptr;
    av_dict_set(&options, "scan_all_pmts", "1", AV_DICT_DONT_OVERWRITE);
    // The "file:" protocol only: a name is never read as a network address or a protocol.
    const QByteArray fileUrl = QByteArrayLiteral("file:") + url;
    int error =
        context ? avformat_open_input(&context, fileUrl.constData(), nullptr, &options) : AVERROR(ENOMEM);
    av_dict_free(&options);
    if (error >= 0) {
        error = avformat_find_stream_info(context, nullptr);
        if (error < 0) {
            appendText(sink, QStringLiteral("%1: could not find codec parameters\n").arg(name).toUtf8());
            error = 0; // the program goes on and describes what it found
        }
        guessChannelLayouts(context);
        if (!deadline.expired)
            av_dump_format(context, 0, url.constData(), 0);
        avformat_close_input(&context);
    } else {
        avformat_free_context(context); // null after a failed open
    }
    if (deadline.expired)
        appendText(sink, QStringLiteral("%1: no description after %2 s: the file is read too slowly\n")
                             .arg(name)
                             .arg(timeoutMs / 1000.0)
                             .toUtf8());
    else if (error < 0)
        appendText(sink, (name + QStringLiteral(": ") + errorText(error) + QLatin1Char('\n')).toUtf8());
    if (!sink.pending.isEmpty())
        appendText(sink, "\n");
    tSink = nullptr;
    if (timedOut)
        *timedOut = deadline.expired;
    return lines;
}

QString linkedFFmpegVersion() {
    return QString::fromUtf8(av_version_info());
}

QString ffmpegVersionFromOutput(const QStringList &lines) {
    const QLatin1String mark("ffmpeg version ");
    for (const QString &line : lines) {
        if (!line.startsWith(mark))
            continue;
        return line.mid(mark.size()).section(QLatin1Char(' '), 0, 0);
    }
    return QString();
}
