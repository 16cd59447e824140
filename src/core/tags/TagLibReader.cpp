/*
 * Reads a source's tag through TagLib into a TagRecord and counts how many values the tag holds.
 * readWithTagLib opens the file by its encoded path and hands it to readFile, which picks the
 * TagLib file class by the kind already decided. readFile turns the property map into text and
 * number fields through fillFields, and adds the pictures from ID3v2 APIC frames or FLAC picture
 * blocks. An exception from the library, a file TagLib cannot parse or a count over
 * TagLimits::kFields sets the problem and leaves the record untouched.
 */
#include "tags/TagLibReader.h"

#include <QFile>

#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mpegfile.h>
#include <taglib/oggflacfile.h>
#include <taglib/opusfile.h>
#include <taglib/tpropertymap.h>
#include <taglib/vorbisfile.h>
#include <taglib/xiphcomment.h>

#include <memory>

namespace {

QString toQString(const TagLib::String &s) {
    return QString::fromStdWString(s.toWString());
}

QByteArray toBytes(const TagLib::ByteVector &v) {
    return QByteArray(v.data(), qsizetype(v.size()));
}

// Several values of one field (two artists) are kept, joined; a NUL ends a value.
QString field(const TagLib::PropertyMap &props, std::initializer_list<const char *> keys) {
    // Keys are tried in order, and the first that yields a non-empty value wins. A key whose
    // values are all empty once cut at a NUL falls through to the next key, so ARTIST ["A", "B"]
    // gives "A; B".
    for (const char *key : keys) {
        const auto it = props.find(TagLib::String(key));
        if (it == props.end() || it->second.isEmpty())
            continue;
        QStringList values;
        for (const TagLib::String &v : it->second) {
            QString text = toQString(v);
            const qsizetype nul = text.indexOf(QChar(0));
            if (nul >= 0)
                text.truncate(nul);
            if (!text.isEmpty())
                values << text;
        }
        if (!values.isEmpty())
            return values.join(QStringLiteral("; "));
    }
    return QString();
}

// "5", "5/12" or " 5 / 12 ": the number before the slash, and the total after it when there is one.
void numberPair(const QString &text, int &number, int &total) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    bool ok = false;
    // A number that does not parse or lies outside 0 to 65535 leaves the target as it was. So
    // "abc" changes nothing, and "7/x" sets only the number.
    const int n = (slash < 0 ? text : text.left(slash)).trimmed().toInt(&ok);
    if (ok && n >= 0 && n <= 0xFFFF)
        number = n;
    if (slash >= 0) {
        const int t = text.mid(slash + 1).trimmed().toInt(&ok);
        if (ok && t >= 0 && t <= 0xFFFF)
            total = t;
    }
}

int count(const QString &text) {
    bool ok = false;
    const int n = text.trimmed().toInt(&ok);
    // "12" gives 12, while "", "-1" and "70000" give 0, which reads as no total.
    return ok && n >= 0 && n <= 0xFFFF ? n : 0;
}

void fillFields(const TagLib::PropertyMap &props, TagRecord &r) {
    r.title = field(props, {"TITLE"});
    r.artist = field(props, {"ARTIST"});
    r.album = field(props, {"ALBUM"});
    r.albumArtist = field(props, {"ALBUMARTIST", "ALBUM ARTIST"});
    r.composer = field(props, {"COMPOSER"});
    r.genre = field(props, {"GENRE"});
    r.date = field(props, {"DATE", "YEAR"});
    r.comment = field(props, {"COMMENT", "DESCRIPTION"});
    r.lyrics = field(props, {"LYRICS", "UNSYNCEDLYRICS"});
    r.grouping = field(props, {"GROUPING", "CONTENTGROUP"});
    numberPair(field(props, {"TRACKNUMBER"}), r.track, r.trackTotal);
    // The total comes from the slash of TRACKNUMBER first, and the separate total field is read
    // only when that gave none.
    if (r.trackTotal == 0)
        r.trackTotal = count(field(props, {"TRACKTOTAL", "TOTALTRACKS"}));
    numberPair(field(props, {"DISCNUMBER"}), r.disc, r.discTotal);
    if (r.discTotal == 0)
        r.discTotal = count(field(props, {"DISCTOTAL", "TOTALDISCS"}));
    // A tempo may be written with a fraction.
    const double bpm = field(props, {"BPM"}).toDouble();
    // Rounds to the nearest whole tempo, so "120.6" gives 121. An empty, negative or oversized
    // value gives 0, which means no tempo.
    r.bpm = bpm > 0 && bpm < 0xFFFF ? int(bpm + 0.5) : 0;
}

int valueCount(const TagLib::PropertyMap &props) {
    int n = 0;
    // Every value of every key counts, so a key holding two artists counts twice.
    for (const auto &entry : props)
        n += int(entry.second.size());
    return n;
}

TagPicture pictureOf(const TagLib::ByteVector &data, const TagLib::String &mime, int type) {
    TagPicture p{toBytes(data), toQString(mime).toLower(), type};
    // The bytes decide where the stored type is missing or loose.
    const QString byBytes = pictureMimeFromBytes(p.bytes);
    if (!byBytes.isEmpty())
        p.mimeType = byBytes;
    return p;
}

void addFlacPictures(const TagLib::List<TagLib::FLAC::Picture *> &list, TagRecord &r) {
    for (const TagLib::FLAC::Picture *pic : list)
        if (!pic->data().isEmpty())
            r.pictures.push_back(pictureOf(pic->data(), pic->mimeType(), int(pic->type())));
}

void addId3Pictures(const TagLib::ID3v2::Tag *tag, TagRecord &r) {
    if (!tag)
        return;
    for (const TagLib::ID3v2::Frame *frame : tag->frameList("APIC")) {
        const auto *pic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame *>(frame);
        if (pic && !pic->picture().isEmpty())
            r.pictures.push_back(pictureOf(pic->picture(), pic->mimeType(), int(pic->type())));
    }
}

// Opens `path` as `kind`; the record's fields, its pictures and how many values the tag holds.
bool readFile(const char *name, SourceKind kind, TagRecord &r, int &values) {
    switch (kind) {
    case SourceKind::Mpeg: {
        // The false argument tells TagLib not to read the audio properties, since only the tag is
        // wanted.
        TagLib::MPEG::File f(name, false);
        if (!f.isValid())
            return false;
        const TagLib::PropertyMap props = f.properties();
        // The ID3v2 frame count is added on top of the property values, so frames absent from the
        // property map, such as pictures, count toward the limit too.
        values = valueCount(props) + (f.hasID3v2Tag() ? int(f.ID3v2Tag()->frameList().size()) : 0);
        fillFields(props, r);
        if (f.hasID3v2Tag())
            addId3Pictures(f.ID3v2Tag(), r);
        return true;
    }
    case SourceKind::Flac: {
        TagLib::FLAC::File f(name, false);
        if (!f.isValid())
            return false;
        const TagLib::PropertyMap props = f.properties();
        values = valueCount(props);
        fillFields(props, r);
        // A FLAC file can hold pictures both as metadata blocks and inside its Vorbis comment, and
        // both lists are taken.
        addFlacPictures(f.pictureList(), r);
        if (f.hasXiphComment())
            addFlacPictures(f.xiphComment()->pictureList(), r);
        return true;
    }
    case SourceKind::OggVorbis:
    case SourceKind::OggOpus:
    case SourceKind::OggFlac: {
        std::unique_ptr<TagLib::Ogg::File> f;
        TagLib::Ogg::XiphComment *comment = nullptr;
        if (kind == SourceKind::OggVorbis) {
            auto *v = new TagLib::Ogg::Vorbis::File(name, false);
            f.reset(v);
            // The comment stays null when the file is invalid, so the single check below covers
            // both cases.
            comment = v->isValid() ? v->tag() : nullptr;
        } else if (kind == SourceKind::OggOpus) {
            auto *o = new TagLib::Ogg::Opus::File(name, false);
            f.reset(o);
            comment = o->isValid() ? o->tag() : nullptr;
        } else {
            auto *o = new TagLib::Ogg::FLAC::File(name, false);
            f.reset(o);
            comment = o->isValid() ? o->tag() : nullptr;
        }
        if (!f->isValid() || !comment)
            return false;
        values = int(comment->fieldCount());
        fillFields(comment->properties(), r);
        addFlacPictures(comment->pictureList(), r);
        return true;
    }
    default:
        return false;
    }
}

} // namespace

void readWithTagLib(const QString &path, SourceTags &tags) {
    TagRecord record;
    int values = 0;
    bool ok = false;
    try {
        // TagLib takes a path in the local 8-bit encoding that QFile::encodeName produces.
        ok = readFile(QFile::encodeName(path).constData(), tags.kind, record, values);
    } catch (...) {
        // Out of memory on a crafted size, or any other failure inside the library.
        ok = false;
    }
    if (!ok) {
        tags.problem = SourceTags::Problem::Unreadable;
        return;
    }
    if (values > TagLimits::kFields) {
        tags.problem = SourceTags::Problem::TooLarge;
        return;
    }
    // The record is moved in only after both checks pass.
    tags.record = std::move(record);
}
