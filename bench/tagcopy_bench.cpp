// The tag copy on a four-minute MP3 with a cover of about 500 KB, in place (the MP3 already has a tag
// with room for the new one) and by rewrite (FFmpeg's small tag must grow), each beside a plain copy
// of the same MP3 in the same run.

#include "support/BenchSupport.h"
#include "tags/TagCopy.h"

#include <benchmark/benchmark.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <cstdio>
#include <memory>

namespace {

const QString kSettings = QStringLiteral("-c:a libmp3lame -b:a 128k");

QStringList args(std::initializer_list<const char *> items) {
    QStringList out;
    for (const char *item : items)
        out << QString::fromUtf8(item);
    return out;
}

bool ffmpeg(const QStringList &arguments) {
    QProcess p;
    p.start(QStringLiteral("ffmpeg"), args({"-hide_banner", "-loglevel", "error", "-y"}) + arguments);
    return p.waitForFinished(300000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

struct Fixture {
    QTemporaryDir dir;
    QString mp3;        // as FFmpeg writes it: a small version 2.4 tag, then 4 minutes of audio
    QString jpegSource; // .m4a whose cover is a JPEG
    QString pngSource;  // .m4a whose cover is a PNG
    QString copyTarget;
    QString work;
    bool ok = false;

    QString path(const char *name) const { return dir.filePath(QString::fromLatin1(name)); }

    // A one-second .m4a with text items and the picture as its cover.
    bool makeSource(const QString &out, const QString &picture) {
        return ffmpeg(args({"-f", "lavfi", "-i", "sine=duration=1", "-i"})
                      << picture
                      << args({"-map", "0", "-map", "1", "-c:a", "aac", "-c:v", "copy", "-disposition:v",
                               "attached_pic", "-metadata", "title=Benchmark", "-metadata", "artist=Ärtist",
                               "-metadata", "track=3/12"})
                      << out);
    }
};

Fixture &fixture() {
    static std::unique_ptr<Fixture> f;
    if (f)
        return *f;
    f = std::make_unique<Fixture>();
    f->mp3 = f->path("tone.mp3");
    f->jpegSource = f->path("jpeg.m4a");
    f->pngSource = f->path("png.m4a");
    f->copyTarget = f->path("copy.mp3");
    f->work = f->path("work.mp3");
    const QString jpeg = f->path("cover.jpg");
    const QString png = f->path("cover.png");
    // Noise pictures, so neither codec can shrink them much.
    f->ok = ffmpeg(args({"-f", "lavfi", "-i", "nullsrc=s=1000x800,geq=lum='random(1)*255':cb=128:cr=128",
                         "-frames:v", "1", "-q:v", "3"})
                   << jpeg) &&
            ffmpeg(args({"-f", "lavfi", "-i",
                         "nullsrc=s=700x490,format=rgb24,"
                         "geq=r='random(1)*255':g='random(2)*255':b='random(3)*255'",
                         "-frames:v", "1"})
                   << png) &&
            ffmpeg(args({"-f", "lavfi", "-i", "sine=frequency=440:duration=240", "-metadata",
                         "title=Benchmark", "-c:a", "libmp3lame", "-b:a", "128k"})
                   << f->mp3) &&
            f->makeSource(f->jpegSource, jpeg) && f->makeSource(f->pngSource, png);
    std::printf("MP3 %lld bytes, JPEG cover %lld bytes, PNG cover %lld bytes\n", QFileInfo(f->mp3).size(),
                QFileInfo(jpeg).size(), QFileInfo(png).size());
    return *f;
}

bool restore(const QString &from, const QString &to) {
    QFile::remove(to);
    return QFile::copy(from, to);
}

// Baseline: a copy of the whole MP3 into a new file.
void BM_PlainCopy(benchmark::State &state) {
    const Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("fixtures could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        QFile::remove(f.copyTarget);
        state.ResumeTiming();
        if (!QFile::copy(f.mp3, f.copyTarget))
            state.SkipWithError("copy failed");
    }
}

// Baseline: the same bytes read whole and written to a new file.
void BM_ReadWriteCopy(benchmark::State &state) {
    const Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("fixtures could not be made");
    for (auto _ : state) {
        QFile in(f.mp3);
        QFile out(f.copyTarget);
        if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            out.write(in.readAll()) != in.size())
            state.SkipWithError("copy failed");
    }
}

// The MP3 already carries a tag of this copy with its padding, so the new one is written over it.
void tagInPlace(benchmark::State &state, const QString &source) {
    const Fixture &f = fixture();
    if (!f.ok || !restore(f.mp3, f.work) || addTag(source, f.work, kSettings) != 0)
        return state.SkipWithError("fixtures could not be made");
    const qint64 size = QFileInfo(f.work).size();
    for (auto _ : state) {
        if (addTag(source, f.work, kSettings) != 0)
            state.SkipWithError("tag copy failed");
    }
    if (QFileInfo(f.work).size() != size)
        state.SkipWithError("the file was rewritten");
}

// FFmpeg's small tag cannot hold the cover: the file is rewritten behind a new tag.
void tagRewrite(benchmark::State &state, const QString &source) {
    const Fixture &f = fixture();
    if (!f.ok)
        return state.SkipWithError("fixtures could not be made");
    for (auto _ : state) {
        state.PauseTiming();
        if (!restore(f.mp3, f.work))
            state.SkipWithError("copy failed");
        state.ResumeTiming();
        if (addTag(source, f.work, kSettings) != 0)
            state.SkipWithError("tag copy failed");
    }
}

void BM_TagInPlaceJpeg(benchmark::State &state) {
    tagInPlace(state, fixture().jpegSource);
}
void BM_TagInPlacePng(benchmark::State &state) {
    tagInPlace(state, fixture().pngSource);
}
void BM_TagRewriteJpeg(benchmark::State &state) {
    tagRewrite(state, fixture().jpegSource);
}
void BM_TagRewritePng(benchmark::State &state) {
    tagRewrite(state, fixture().pngSource);
}

} // namespace

BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_ReadWriteCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_TagInPlaceJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_TagInPlacePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_TagRewriteJpeg)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);
BENCHMARK(BM_TagRewritePng)->Unit(benchmark::kMillisecond)->UseRealTime()->Repetitions(3);

int main(int argc, char **argv) {
    return benchsupport::runBenchmarks(argc, argv,
                                       {{"BM_TagInPlaceJpeg", "BM_PlainCopy"},
                                        {"BM_TagInPlacePng", "BM_PlainCopy"},
                                        {"BM_TagRewriteJpeg", "BM_PlainCopy"},
                                        {"BM_TagRewritePng", "BM_PlainCopy"},
                                        {"BM_TagRewriteJpeg", "BM_ReadWriteCopy"}});
}
