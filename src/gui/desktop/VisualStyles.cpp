/*
 * Lists the selectable looks and applies one to the whole application. getStyles puts the
 * desktop's own style first, then every other Qt style, then each valid .qss sheet from the
 * shipped and user folders, with sheets running on Fusion when Qt has it. A sheet is kept only if
 * it is UTF-8 without NUL, its braces, quotes and comments are balanced, and Qt parses it without
 * a warning; its relative url() paths are made absolute. activate clears the old sheet, switches
 * the Qt style, sets a palette derived from the sheet's QWidget or * rule, then sets the sheet.
 * setStyle does this by name and reports through the callback given to setMainWindow.
 */
#include "gui/desktop/VisualStyles.h"

#include "util/FileUtils.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMap>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStyle>
#include <QStyleFactory>
#include <QWidget>

#include <algorithm>

namespace {

// Sheets larger than 1 MiB are rejected before being read.
constexpr qint64 kMaxSheetSize = 1024 * 1024;

QString fusionOr(const QString &fallback) {
    for (const QString &key : QStyleFactory::keys()) {
        // The key is returned as QStyleFactory spells it. Without Fusion, sheets run on the
        // desktop style.
        if (key.compare(QLatin1String("Fusion"), Qt::CaseInsensitive) == 0)
            return key;
    }
    return fallback;
}

QString withoutComments(const QString &sheet) {
    static const QRegularExpression comment(QStringLiteral(R"(/\*.*?\*/)"),
                                            QRegularExpression::DotMatchesEverythingOption);
    QString s = sheet;
    return s.remove(comment);
}

// Braces must pair up outside comments and strings, and every comment and string must end: Qt
// silently drops a whole sheet it cannot parse, and with it the look the user chose.
bool balanced(const QString &sheet) {
    int depth = 0;
    QChar quote;
    for (qsizetype i = 0; i < sheet.size(); ++i) {
        const QChar c = sheet.at(i);
        if (!quote.isNull()) {
            // Inside a string a backslash skips the next character, so an escaped quote does not
            // end the string.
            if (c == QLatin1Char('\\'))
                ++i;
            else if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('/') && i + 1 < sheet.size() && sheet.at(i + 1) == QLatin1Char('*')) {
            const qsizetype end = sheet.indexOf(QLatin1String("*/"), i + 2);
            if (end < 0)
                return false;
            // Moves to the comment's closing slash; the loop's ++i then steps past it.
            i = end + 1;
        } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
        } else if (c == QLatin1Char('{')) {
            ++depth;
        } else if (c == QLatin1Char('}')) {
            if (--depth < 0)
                return false;
        }
    }
    // An unclosed string also fails. For example, `a { color: "red }` ends with depth 1 and a
    // quote still open.
    return depth == 0 && quote.isNull();
}

// Qt reports a sheet it cannot parse only as a warning; that warning is what tells us.
bool qtAccepts(const QString &sheet) {
    // Static because a QtMessageHandler cannot capture; it is reset at each call so that an
    // earlier rejection does not leak into this one.
    static bool rejected = false;
    rejected = false;
    const QtMessageHandler previous =
        qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
            // Only non-debug messages that mention parsing count as a rejection.
            if (type != QtDebugMsg && message.contains(QLatin1String("parse"), Qt::CaseInsensitive))
                rejected = true;
        });
    {
        // Polishing a throwaway widget makes Qt parse the sheet. This happens inside this scope so
        // the temporary handler sees that warning before it is removed.
        QWidget probe;
        probe.setStyleSheet(sheet);
        probe.ensurePolished();
    }
    // The previous handler is restored, so other messages reach their usual destination again.
    qInstallMessageHandler(previous);
    return !rejected;
}

// url(name) in a sheet is relative to the current folder for Qt; for a sheet it means beside it.
QString resolveUrls(const QString &sheet, const QString &folder) {
    // Group 1 holds an optional quote and group 2 the target; \1 makes the closing quote match the
    // opening one.
    static const QRegularExpression url(QStringLiteral(R"re(url\(\s*(["']?)([^)"']+)\1\s*\))re"));
    QString out;
    qsizetype last = 0;
    auto it = url.globalMatch(sheet);
    while (it.hasNext()) {
        const QRegularExpressionMatch m = it.next();
        out += sheet.mid(last, m.capturedStart() - last);
        const QString target = m.captured(2).trimmed();
        // Resource paths starting with ':' and absolute paths stay as written. For example,
        // url(img/a.png) in a sheet in /s becomes url("/s/img/a.png").
        if (target.startsWith(QLatin1Char(':')) || QDir::isAbsolutePath(target))
            out += m.captured(0);
        else
            out += QStringLiteral("url(\"") + QDir(folder).absoluteFilePath(target) + QStringLiteral("\")");
        last = m.capturedEnd();
    }
    out += sheet.mid(last);
    return out;
}

// The declarations of the first rule whose selector is exactly `selector`.
QHash<QString, QString> declarationsOf(const QString &sheet, const QString &selector) {
    const QRegularExpression rule(
        QStringLiteral(R"((?:^|\})\s*%1\s*\{([^}]*)\})").arg(QRegularExpression::escape(selector)));
    QHash<QString, QString> declarations;
    const QRegularExpressionMatch m = rule.match(sheet);
    if (!m.hasMatch())
        return declarations;
    for (const QString &part : m.captured(1).split(QLatin1Char(';'))) {
        const qsizetype colon = part.indexOf(QLatin1Char(':'));
        // colon > 0 skips empty parts and parts without a name. Names are lower-cased; values are
        // kept as written.
        if (colon > 0)
            declarations.insert(part.left(colon).trimmed().toLower(), part.mid(colon + 1).trimmed());
    }
    return declarations;
}

QColor mix(const QColor &a, const QColor &b, double t) {
    // A linear blend per channel: t 0 gives a and t 1 gives b, so t 0.5 between black and white is
    // mid grey. The result is always opaque.
    return QColor::fromRgbF(float(a.redF() * (1 - t) + b.redF() * t),
                            float(a.greenF() * (1 - t) + b.greenF() * t),
                            float(a.blueF() * (1 - t) + b.blueF() * t));
}

} // namespace

VisualStyles::VisualStyles(const QString &directory, const QStringList &userDirectories)
    : m_directory(directory), m_userDirectories(userDirectories) {
    m_windowsStyleFirst = true;
    // The desktop's style and palette are captured before any change, so the native entry and the
    // sheet palettes have them to fall back on.
    m_desktopStyle = QApplication::style()->name();
    m_desktopPalette = QApplication::palette();
    getStyles();
}

VisualStyles::~VisualStyles() {
    // When another look is active, the first entry, the desktop's own style, is put back.
    if (!isNative() && !m_styles.isEmpty())
        activate(m_styles.constFirst());
}

void VisualStyles::clearAll() {
    m_styles.clear();
    m_activeIndex = 0;
}

void VisualStyles::getStyles() {
    clearAll();
    const auto add = [this](const QString &name, const QString &qtStyle, const QString &fileName,
                            const QString &sheet) {
        for (const Entry &e : std::as_const(m_styles)) {
            // Duplicates are found without regard to case. For example, a sheet fusion.qss is
            // dropped when a Qt style Fusion is already listed.
            if (e.style.name.compare(name, Qt::CaseInsensitive) == 0)
                return; // the first of a name wins
        }
        Entry e;
        // The index is the entry's position in m_styles; setStyle stores it as m_activeIndex.
        e.style = VisualStyle{name, fileName, int(m_styles.size())};
        e.qtStyle = qtStyle;
        e.sheet = sheet;
        m_styles.append(e);
    };
    // The list is empty after clearAll, so this entry is always added and is always first.
    add(nativeStyleName(), m_desktopStyle, QString(), QString());
    // Qt's own "Windows" style would clash with the name of the desktop's look, and the desktop's
    // style is that look already.
    for (const QString &key : QStyleFactory::keys()) {
        if (key.compare(m_desktopStyle, Qt::CaseInsensitive) != 0)
            add(key, key, QString(), QString());
    }
    // The user's own folders come after the shipped one: a sheet of the same name there wins.
    QMap<QString, QString> byName;
    // byName is keyed by lower-cased file name, so a file in a later folder replaces an earlier
    // one of the same name. For example, a user's Dark.qss replaces a shipped dark.qss.
    for (const QString &dir : QStringList{m_directory} + m_userDirectories) {
        QStringList found;
        if (dirExists(dir))
            findFiles(QStringLiteral("*.qss"), dir, &found, {}, 0);
        for (const QString &file : std::as_const(found))
            byName.insert(QFileInfo(file).fileName().toLower(), file);
    }
    QStringList files = byName.values();
    // Sorting by file name without regard to case keeps the order independent of which folder each
    // sheet came from.
    std::sort(files.begin(), files.end(), [](const QString &a, const QString &b) {
        return QFileInfo(a).fileName().compare(QFileInfo(b).fileName(), Qt::CaseInsensitive) < 0;
    });
    const QString sheetStyle = fusionOr(m_desktopStyle);
    for (const QString &file : std::as_const(files)) {
        QString sheet;
        // A sheet that fails any check is left out without a message.
        if (loadSheet(file, &sheet))
            add(QFileInfo(file).completeBaseName(), sheetStyle, file, sheet);
    }
    // The native entry guarantees a non-empty list here.
    m_active = m_styles.constFirst().style;
    m_activeIndex = 0;
}

bool VisualStyles::loadSheet(const QString &path, QString *sheet) {
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > kMaxSheetSize)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray bytes = file.readAll();
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder.decode(bytes);
    // hasError catches invalid UTF-8. The NUL check, the balance check and Qt's own parse then run
    // in order of cost.
    if (decoder.hasError() || text.contains(QChar(0)) || !balanced(text) || !qtAccepts(text))
        return false;
    if (sheet)
        *sheet = resolveUrls(text, info.absolutePath());
    return true;
}

QPalette VisualStyles::paletteOfSheet(const QString &sheet, const QPalette &base) {
    const QString plain = withoutComments(sheet);
    QHash<QString, QString> widget = declarationsOf(plain, QStringLiteral("QWidget"));
    if (widget.isEmpty())
        widget = declarationsOf(plain, QStringLiteral("*"));
    const auto color = [](const QHash<QString, QString> &d, const char *property) {
        return QColor(d.value(QString::fromLatin1(property)));
    };
    const QColor background = color(widget, "background-color");
    const QColor foreground = color(widget, "color");
    if (!background.isValid() || !foreground.isValid())
        return base;

    // Both button and window get the background; the roles set below override the rest.
    QPalette pal(background, background);
    QColor fieldBackground =
        color(declarationsOf(plain, QStringLiteral("QAbstractItemView")), "background-color");
    if (!fieldBackground.isValid())
        fieldBackground = color(declarationsOf(plain, QStringLiteral("QLineEdit")), "background-color");
    if (!fieldBackground.isValid())
        fieldBackground = background;
    QColor alternate = color(widget, "alternate-background-color");
    if (!alternate.isValid())
        alternate = mix(fieldBackground, foreground, 0.06);
    QColor highlight = color(widget, "selection-background-color");
    if (!highlight.isValid())
        highlight = base.color(QPalette::Highlight);
    QColor highlightedText = color(widget, "selection-color");
    if (!highlightedText.isValid())
        highlightedText = base.color(QPalette::HighlightedText);

    for (const QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        const bool disabled = group == QPalette::Disabled;
        // Disabled text lies 45% of the way from the foreground towards the background.
        const QColor text = disabled ? mix(foreground, background, 0.45) : foreground;
        for (const QPalette::ColorRole role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::ToolTipText})
            pal.setColor(group, role, text);
        // Disabled fields take the window background, so they look inactive.
        pal.setColor(group, QPalette::Base, disabled ? background : fieldBackground);
        pal.setColor(group, QPalette::AlternateBase, alternate);
        pal.setColor(group, QPalette::ToolTipBase, fieldBackground);
        pal.setColor(group, QPalette::Highlight, disabled ? mix(highlight, background, 0.5) : highlight);
        pal.setColor(group, QPalette::HighlightedText, highlightedText);
        pal.setColor(group, QPalette::PlaceholderText, mix(foreground, fieldBackground, 0.4));
        pal.setColor(group, QPalette::Link, highlight);
        pal.setColor(group, QPalette::BrightText, highlightedText);
    }
    return pal;
}

bool VisualStyles::isNative() const {
    return m_active.name.compare(nativeStyleName(), Qt::CaseInsensitive) == 0;
}

QStringList VisualStyles::names() const {
    QStringList list;
    for (const Entry &e : m_styles)
        list << e.style.name;
    return list;
}

void VisualStyles::setMainWindow(QWidget *mainWindow, std::function<void(bool)> onStyleChanged) {
    m_mainWindow = mainWindow;
    m_styleChanged = std::move(onStyleChanged);
    styleChanged();
}

void VisualStyles::activate(const Entry &entry) {
    auto *app = qobject_cast<QApplication *>(QCoreApplication::instance());
    // Without a QApplication, for example under a plain QCoreApplication, there are no styles or
    // palette to set.
    if (!app)
        return;
    // The old sheet is removed before the style switch, so the new style and palette are set
    // without it; the new sheet is applied last.
    app->setStyleSheet(QString());
    // The Qt style is replaced only when it differs, for example when moving between two sheets
    // that both run on Fusion.
    if (QApplication::style()->name().compare(entry.qtStyle, Qt::CaseInsensitive) != 0)
        QApplication::setStyle(entry.qtStyle);
    QApplication::setPalette(entry.sheet.isEmpty() ? m_desktopPalette
                                                   : paletteOfSheet(entry.sheet, m_desktopPalette));
    app->setStyleSheet(entry.sheet);
}

bool VisualStyles::setStyle(const QString &name) {
    // Names are compared in upper case, so "dark" selects "Dark".
    const QString wanted = name.toUpper();
    for (const Entry &entry : std::as_const(m_styles)) {
        if (entry.style.name.toUpper() != wanted)
            continue;
        // The window's position is saved and restored around the change, so switching looks leaves
        // the window where it was.
        const QPoint position = m_mainWindow ? m_mainWindow->pos() : QPoint();
        activate(entry);
        m_active = entry.style;
        m_activeIndex = entry.style.index;
        styleChanged();
        if (m_mainWindow)
            m_mainWindow->move(position);
        return true;
    }
    return false;
}

void VisualStyles::styleChanged() {
    // Runs only once both a window and a callback are set; the callback receives whether the
    // desktop's own look is active.
    if (m_mainWindow && m_styleChanged)
        m_styleChanged(isNative());
}
