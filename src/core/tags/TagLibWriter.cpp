/*
 * Writes a TagRecord into a converted FLAC, Ogg Vorbis, Opus or M4A file through TagLib, without
 * touching the file until the new tag is complete. writeTagLibTags copies the output to a
 * temporary file beside it and tags that copy with writeFlac, writeOgg or writeM4a. Each of these
 * first clears what the file already held, then sets only the non-empty fields. The copy is synced
 * and renamed over the output. Any failure before the rename returns early, and QTemporaryFile
 * then deletes the copy, leaving the output as it was.
 */
#include "tags/TagLibWriter.h"

#include "tags/TagCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/mp4file.h>
#include <taglib/mp4tag.h>
#include <taglib/opusfile.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <cstdio>
#include <sys/file.h>
#include <unistd.h>

namespace {

TagLib::String toTagLib(const QString &s) {
    // Text crosses to TagLib as UTF-8.
    return TagLib::String(s.toUtf8().constData(), TagLib::String::UTF8);
}

TagLib::ByteVector toByteVector(const QByteArray &b) {
    return TagLib::ByteVector(b.constData(), static_cast<unsigned int>(b.size()));
}

void addText(TagLib::Ogg::XiphComment &c, const char *key, const QString &value) {
    if (!value.isEmpty())
        c.addField(key, toTagLib(value), true);
}

void addNumber(TagLib::Ogg::XiphComment &c, const char *key, int value) {
    // Zero and negative numbers mean unset and write nothing.
    if (value > 0)
        c.addField(key, TagLib::String::number(value), true);
}

// The whole comment, replacing what FFmpeg or anything else left in it; the vendor string stays.
void fillXiph(TagLib::Ogg::XiphComment &c, const TagRecord &r, const QString &encoder, bool pictures) {
    // Both clears come first, so the comment ends up holding only the record's fields and the
    // vendor string.
    c.removeAllFields();
    c.removeAllPictures();
    addText(c, "TITLE", r.title);
    addText(c, "ARTIST", r.artist);
    addText(c, "ALBUM", r.album);
    addText(c, "ALBUMARTIST", r.albumArtist);
    addText(c, "COMPOSER", r.composer);
    addText(c, "GENRE", r.genre);
    addText(c, "DATE", r.date);
    addNumber(c, "TRACKNUMBER", r.track);
    addNumber(c, "TRACKTOTAL", r.trackTotal);
    addNumber(c, "DISCNUMBER", r.disc);
    addNumber(c, "DISCTOTAL", r.discTotal);
    addText(c, "COMMENT", r.comment);
    addText(c, "LYRICS", r.lyrics);
    addText(c, "GROUPING", r.grouping);
    addNumber(c, "BPM", r.bpm);
    addText(c, "ENCODER", encoder);
    // A native FLAC file keeps its pictures as metadata blocks, so writeFlac passes false here and
    // adds them to the file instead.
    if (!pictures)
        return;
    for (const TagPicture &p : r.pictures) {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setData(toByteVector(p.bytes));
        picture->setMimeType(toTagLib(p.mimeType));
        picture->setType(TagLib::FLAC::Picture::Type(p.type));
        c.addPicture(picture); // the comment owns it
    }
}

bool writeFlac(const char *name, const TagRecord &r, const QString &encoder, bool *valid) {
    TagLib::FLAC::File f(name, false);
    *valid = f.isValid();
    if (!*valid)
        return false;
    // Passing true to xiphComment creates a comment when the file has none.
    fillXiph(*f.xiphComment(true), r, encoder, false);
    // Removes the file's existing picture blocks, so the record's pictures replace them instead of
    // adding to them.
    f.removePictures();
    for (const TagPicture &p : r.pictures) {
        auto *picture = new TagLib::FLAC::Picture;
        picture->setData(toByteVector(p.bytes));
        picture->setMimeType(toTagLib(p.mimeType));
        picture->setType(TagLib::FLAC::Picture::Type(p.type));
        f.addPicture(picture); // the file owns it
    }
    return f.save();
}

template <class OggFile>
bool writeOgg(const char *name, const TagRecord &r, const QString &encoder, bool *valid) {
    OggFile f(name, false);
    *valid = f.isValid() && f.tag();
    if (!*valid)
        return false;
    fillXiph(*f.tag(), r, encoder, true);
    return f.save();
}

TagLib::MP4::CoverArt::Format coverFormat(const QString &mime) {
    if (mime == QStringLiteral("image/jpeg"))
        return TagLib::MP4::CoverArt::JPEG;
    if (mime == QStringLiteral("image/png"))
        return TagLib::MP4::CoverArt::PNG;
    if (mime == QStringLiteral("image/gif"))
        return TagLib::MP4::CoverArt::GIF;
    if (mime == QStringLiteral("image/bmp"))
        return TagLib::MP4::CoverArt::BMP;
    // Any other type, such as a WebP, is stored with the Unknown format.
    return TagLib::MP4::CoverArt::Unknown;
}

bool writeM4a(const char *name, const TagRecord &r, const QString &encoder, bool *valid) {
    TagLib::MP4::File f(name, false);
    *valid = f.isValid() && f.tag();
    if (!*valid)
        return false;
    TagLib::MP4::Tag *t = f.tag();
    // The removals walk a copy of the items, so they never change the map being iterated.
    const TagLib::MP4::ItemMap old = t->itemMap();
    for (const auto &item : old)
        t->removeItem(item.first);
    const auto text = [t](const char *key, const QString &value) {
        if (!value.isEmpty())
            t->setItem(key, TagLib::MP4::Item(TagLib::StringList(toTagLib(value))));
    };
    text("\251nam", r.title);
    text("\251ART", r.artist);
    text("\251alb", r.album);
    text("aART", r.albumArtist);
    text("\251wrt", r.composer);
    text("\251gen", r.genre);
    text("\251day", r.date);
    text("\251cmt", r.comment);
    text("\251lyr", r.lyrics);
    text("\251grp", r.grouping);
    text("\251too", encoder);
    // trkn and disk store a number and a total together, so the item is written when either one is
    // set. Track 5 with no total gives (5, 0).
    if (r.track > 0 || r.trackTotal > 0)
        t->setItem("trkn", TagLib::MP4::Item(r.track, r.trackTotal));
    if (r.disc > 0 || r.discTotal > 0)
        t->setItem("disk", TagLib::MP4::Item(r.disc, r.discTotal));
    if (r.bpm > 0)
        t->setItem("tmpo", TagLib::MP4::Item(r.bpm));
    TagLib::MP4::CoverArtList covers;
    for (const TagPicture &p : r.pictures)
        covers.append(TagLib::MP4::CoverArt(coverFormat(p.mimeType), toByteVector(p.bytes)));
    // All pictures go into one covr item, in record order.
    if (!covers.isEmpty())
        t->setItem("covr", TagLib::MP4::Item(covers));
    return f.save();
}

// Copies `from` into `to` in pieces; false on any short read or write.
bool copyContents(QFile &from, QFile &to) {
    QByteArray buffer;
    for (;;) {
        // Reads at most 1 MiB at a time. An empty read means end of file or an error, and atEnd
        // tells the two apart.
        buffer = from.read(1 << 20);
        if (buffer.isEmpty())
            return from.atEnd();
        if (to.write(buffer) != buffer.size())
            return false;
    }
}

} // namespace

OutputTagFormat outputTagFormatOf(const QString &path) {
    // The extension is compared in lowercase, so "Song.MP3" counts as Mp3.
    const QString ext = QFileInfo(path).suffix().toLower();
    if (ext == QLatin1String("mp3"))
        return OutputTagFormat::Mp3;
    if (ext == QLatin1String("flac"))
        return OutputTagFormat::Flac;
    if (ext == QLatin1String("ogg"))
        return OutputTagFormat::OggVorbis;
    if (ext == QLatin1String("opus"))
        return OutputTagFormat::Opus;
    if (ext == QLatin1String("m4a"))
        return OutputTagFormat::M4a;
    return OutputTagFormat::None;
}

int writeTagLibTags(const QString &path, OutputTagFormat format, const TagRecord &record,
                    const QString &encoderText) {
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return TagCopyResult::OutputUnreadable;
    // The copy starts like the program's other temporary files, so a run cut short leaves nothing a
    // later run would not clear away; the lock tells that run it is in use.
    QTemporaryFile copy(QFileInfo(path).path() + QStringLiteral("/.sondrik-XXXXXX.tags"));
    if (!copy.open())
        return TagCopyResult::ReplaceFailed;
    ::flock(copy.handle(), LOCK_EX | LOCK_NB);
    // The flush is needed because TagLib opens the copy by name through its own handle, and it
    // must see the whole file.
    if (!copyContents(original, copy) || !copy.flush())
        return TagCopyResult::ReplaceFailed;
    // QTemporaryFile creates the copy readable by its owner only, so without this the tagged file
    // would lose the output's permissions.
    copy.setPermissions(original.permissions());
    original.close();

    const QByteArray name = QFile::encodeName(copy.fileName());
    bool valid = false;
    bool saved = false;
    try {
        switch (format) {
        case OutputTagFormat::Flac:
            saved = writeFlac(name.constData(), record, encoderText, &valid);
            break;
        case OutputTagFormat::OggVorbis:
            saved = writeOgg<TagLib::Ogg::Vorbis::File>(name.constData(), record, encoderText, &valid);
            break;
        case OutputTagFormat::Opus:
            saved = writeOgg<TagLib::Ogg::Opus::File>(name.constData(), record, encoderText, &valid);
            break;
        case OutputTagFormat::M4a:
            saved = writeM4a(name.constData(), record, encoderText, &valid);
            break;
        case OutputTagFormat::Mp3:
        case OutputTagFormat::None:
            // MP3 and None are not written here, and the unused copy is deleted when the function
            // returns.
            return TagCopyResult::Success;
        }
    } catch (...) {
        saved = false;
    }
    // The flag is checked before the save result because valid stays false when TagLib threw
    // before opening the file.
    if (!valid)
        return TagCopyResult::OutputUnreadable;
    if (!saved)
        return TagCopyResult::OutputSaveFailed;
    // TagLib wrote through its own handle, and syncing the descriptor of the same file makes its
    // data durable before the rename exposes it.
    if (::fsync(copy.handle()) != 0)
        return TagCopyResult::ReplaceFailed;
    if (::rename(name.constData(), QFile::encodeName(path).constData()) != 0)
        return TagCopyResult::ReplaceFailed;
    // After the rename the file is the output, so it must no longer be removed as a temporary
    // file.
    copy.setAutoRemove(false);
    return TagCopyResult::Success;
}
