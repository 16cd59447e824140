/*
 * Shows what a probe learned about one file: a clickable name and folder, general values, the
 * values of one audio stream picked in a combo box, and a two-column list of stream lines.
 * updateList and showUnknown both start from clearAll, so nothing of the previous file survives.
 * m_info keeps the record, so picking another stream refills the audio group without probing
 * again. Saving takes a snapshot of the shown texts in m_report and asks m_reportProbe to probe
 * the file again. When the probe's finished signal arrives, writeReport joins the snapshot and the
 * fresh result into the text file.
 */
#include "gui/windows/FileInfoWindow.h"

#include "config/AppParams.h"
#include "gui/desktop/GuiServices.h"
#include "gui/widgets/ElidedLabel.h"
#include "lang/AppStrings.h"
#include "probe/LatestFileProbe.h"
#include "probe/MediaInfoLibrary.h"
#include "util/FileUtils.h"
#include "util/TextFile.h"

#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A name that opens what it names when clicked: hand cursor, underlined while the mouse is over it.
class LinkLabel : public ElidedLabel {
public:
    // onClick is stored and called only from mouseReleaseEvent. The blue text and hand cursor set
    // here stay for the label's life; the underline comes and goes with the mouse.
    LinkLabel(QWidget *parent, std::function<void()> onClick)
        : ElidedLabel(parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setTextColor(Qt::blue);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override {
        // The click counts only if the left button is released inside the label, so pressing and
        // then dragging off it cancels the click. The base handler runs either way.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
        ElidedLabel::mouseReleaseEvent(event);
    }
    void enterEvent(QEnterEvent *event) override {
        setUnderline(true);
        ElidedLabel::enterEvent(event);
    }
    void leaveEvent(QEvent *event) override {
        setUnderline(false);
        ElidedLabel::leaveEvent(event);
    }

private:
    // Changes a copy of the current font, so bold or other font settings already on the label are
    // kept when the underline toggles.
    void setUnderline(bool on) {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }

    std::function<void()> m_onClick;
};

// Makes a button that fires the action and copies the action's text and enabled state on every
// QAction::changed. The button starts with no text, so it must be made before the action's text or
// enabled state is first set; the constructor does this by calling setLang and clearAll
// afterwards. autoDefault is off so that Enter in the dialog does not press it.
QPushButton *buttonFor(QAction *action, QWidget *parent) {
    auto *button = new QPushButton(parent);
    button->setAutoDefault(false);
    QObject::connect(button, &QPushButton::clicked, action, &QAction::trigger);
    QObject::connect(action, &QAction::changed, button, [button, action] {
        button->setText(action->text());
        button->setEnabled(action->isEnabled());
    });
    return button;
}

} // namespace

// Builds and connects the widgets, then fills the fixed texts with setLang and empties the values
// with clearAll. The window is a tool window kept above others, and Close and Esc only hide it.
FileInfoWindow::FileInfoWindow(const AppParams &params, QWidget *owner)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_params(params), m_reportProbe(new LatestFileProbe(this)) {
    // The report file is written only when this probe answers; saveReportTo only starts it.
    connect(m_reportProbe, &LatestFileProbe::finished, this, &FileInfoWindow::writeReport);
    setObjectName(QStringLiteral("FormFileInfo"));
    setSizeGripEnabled(true);

    // Top strip: the file and its folder.
    auto *top = new QGridLayout;
    // Column 1 takes all spare width, so the name and folder labels grow with the window while
    // their captions stay narrow.
    top->setColumnStretch(1, 1);
    m_lblFileNameDesc = new QLabel(this);
    m_lblFileName = new LinkLabel(this, [this] { lblFileNameClick(); });
    QFont bold = m_lblFileName->font();
    bold.setBold(true);
    m_lblFileName->setFont(bold);
    m_lblDirectoryDesc = new QLabel(this);
    m_lblDirectory = new LinkLabel(this, [this] { lblDirectoryClick(); });
    top->addWidget(m_lblFileNameDesc, 0, 0);
    top->addWidget(m_lblFileName, 0, 1);
    top->addWidget(m_lblDirectoryDesc, 1, 0);
    top->addWidget(m_lblDirectory, 1, 1);

    // Why nothing is shown, when a file could not be probed.
    m_lblProblem = new QLabel(this);
    // Plain text shows the reason exactly as given. Word wrap lets a long message grow downward
    // instead of widening the window, and the dark red comes from the palette's WindowText.
    m_lblProblem->setTextFormat(Qt::PlainText);
    m_lblProblem->setWordWrap(true);
    m_lblProblem->setObjectName(QStringLiteral("lblProblem"));
    QPalette warn = m_lblProblem->palette();
    warn.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    m_lblProblem->setPalette(warn);
    m_lblProblem->hide();

    // Creates one caption label and one value label per Pair, on consecutive rows starting at
    // firstRow. The Pair pointers are set only here, so every Pair must pass through this before
    // setLang or clearAll use it.
    const auto addPairs = [this](QGroupBox *box, QGridLayout *grid, int firstRow,
                                 std::initializer_list<Pair *> pairs) {
        int row = firstRow;
        for (Pair *p : pairs) {
            p->desc = new QLabel(box);
            p->value = new ElidedLabel(box);
            grid->addWidget(p->desc, row, 0);
            grid->addWidget(p->value, row, 1);
            ++row;
        }
        // The rows stay together at the top however tall the group grows.
        grid->setRowStretch(row, 1);
    };

    m_gbGeneralInfo = new QGroupBox(this);
    auto *generalGrid = new QGridLayout(m_gbGeneralInfo);
    generalGrid->setColumnStretch(1, 1);
    addPairs(m_gbGeneralInfo, generalGrid, 0,
             {&m_fileSize, &m_duration, &m_overallBitrate, &m_numberOfDataStreams, &m_numberOfAudioStreams,
              &m_format, &m_encodedApplication});

    m_gbAudioStream = new QGroupBox(this);
    auto *audioGrid = new QGridLayout(m_gbAudioStream);
    audioGrid->setColumnStretch(1, 1);
    m_cbAudioStreamNo = new QComboBox(m_gbAudioStream);
    m_cbAudioStreamNo->setMaxVisibleItems(12);
    m_cbAudioStreamNo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // Row 0 holds the stream selector across both columns, which is why the audio pairs start at
    // row 1.
    audioGrid->addWidget(m_cbAudioStreamNo, 0, 0, 1, 2, Qt::AlignLeft);
    addPairs(m_gbAudioStream, audioGrid, 1,
             {&m_audioCodec, &m_audioProfile, &m_audioBitrate, &m_channels, &m_samplingRate, &m_bitsPerSample,
              &m_audioFrames, &m_audioLanguage, &m_audioStreamSize, &m_audioEncodedLibrary,
              &m_audioStreamIndex, &m_audioDuration});
    // The stream's duration row is created, labelled and filled like the others, but it is never
    // shown.
    m_audioDuration.desc->hide();
    m_audioDuration.value->hide();

    auto *groups = new QHBoxLayout;
    groups->addWidget(m_gbGeneralInfo, 1);
    groups->addWidget(m_gbAudioStream, 1);

    m_lblDataStreams = new QLabel(this);
    m_val = new QTreeWidget(this);
    m_val->setColumnCount(2);
    m_val->setRootIsDecorated(false);
    m_val->setUniformRowHeights(true);
    m_val->setSelectionMode(QAbstractItemView::SingleSelection);
    m_val->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The details column takes the remaining width. The stream column starts at 140 pixels and is
    // refitted to its texts each time updateList fills the list.
    m_val->header()->setStretchLastSection(true);
    m_val->setColumnWidth(0, 140);
    m_lblDataStreams->setBuddy(m_val);

    m_actSave = new QAction(this);
    m_actClose = new QAction(this);
    m_actEsc = new QAction(this);
    // With a window shortcut, Esc works whichever child has focus, and like Close it only hides
    // the window.
    m_actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    m_actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(m_actEsc);
    connect(m_actSave, &QAction::triggered, this, &FileInfoWindow::actSaveExecute);
    connect(m_actClose, &QAction::triggered, this, &QWidget::hide);
    connect(m_actEsc, &QAction::triggered, this, &QWidget::hide);
    m_btnSave = buttonFor(m_actSave, this);
    m_btnClose = buttonFor(m_actClose, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_btnSave);
    buttons->addStretch(1);
    buttons->addWidget(m_btnClose);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addLayout(top);
    main->addWidget(m_lblProblem);
    main->addLayout(groups);
    main->addWidget(m_lblDataStreams);
    main->addWidget(m_val, 1);
    main->addLayout(buttons);

    connect(m_cbAudioStreamNo, &QComboBox::currentIndexChanged, this, &FileInfoWindow::cbAudioStreamNoChange);

    // setLang gives the actions their texts, which buttonFor has already wired to the buttons, and
    // clearAll disables Save. The minimum size is taken after both, so it fits the translated
    // texts.
    setLang();
    clearAll();
    resize(720, 520);
    setMinimumSize(minimumSizeHint());
}

// Sets every fixed text from appStrings.FileInfo and touches no values, so it can run while a file
// is shown. The hidden audio duration row reuses the general duration caption.
void FileInfoWindow::setLang() {
    const FileInfoModuleStrings &s = appStrings.FileInfo;
    setWindowTitle(s.Caption);
    m_lblFileNameDesc->setText(s.lblFileName);
    m_lblDirectoryDesc->setText(s.lblDirectory);
    m_gbGeneralInfo->setTitle(s.gbGeneralInfo);
    m_fileSize.desc->setText(s.lblFileSize);
    m_duration.desc->setText(s.lblDuration);
    m_audioDuration.desc->setText(s.lblDuration);
    m_overallBitrate.desc->setText(s.lblOverallBitrate);
    m_numberOfDataStreams.desc->setText(s.lblNumberOfDataStreams);
    m_numberOfAudioStreams.desc->setText(s.lblNumberOfAudioStreams);
    m_format.desc->setText(s.lblFormat);
    m_encodedApplication.desc->setText(s.lblEncodedApplication);
    m_gbAudioStream->setTitle(s.gbAudioStream);
    m_audioCodec.desc->setText(s.lblAudioCodec);
    m_audioProfile.desc->setText(s.lblAudioProfile);
    m_audioBitrate.desc->setText(s.lblAudioBitrate);
    m_channels.desc->setText(s.lblChannels);
    m_samplingRate.desc->setText(s.lblSamplingRate);
    m_bitsPerSample.desc->setText(s.lblBitsPerSample);
    m_audioFrames.desc->setText(s.lblAudioFrames);
    m_audioLanguage.desc->setText(s.lblAudioLanguage);
    m_audioStreamSize.desc->setText(s.lblAudioStreamSize);
    m_audioEncodedLibrary.desc->setText(s.lblAudioEncodedLibrary);
    m_audioStreamIndex.desc->setText(s.lblAudioStreamIndex);
    m_lblDataStreams->setText(s.lblDataStreams);
    m_val->setHeaderLabels({s.ColumnTitle_Stream, s.ColumnTitle_Details});
    m_actSave->setText(s.actSave);
    m_actClose->setText(s.actClose);
}

void FileInfoWindow::clearAll() {
    // Without the blocker, clearing the combo box would reach cbAudioStreamNoChange. That would
    // call fillAudio with stream 0, since currentIndex is -1 and -1 plus 1 is 0.
    const QSignalBlocker blocker(m_cbAudioStreamNo);
    for (Pair *p :
         {&m_fileSize, &m_duration, &m_overallBitrate, &m_numberOfDataStreams, &m_numberOfAudioStreams,
          &m_format, &m_encodedApplication, &m_audioCodec, &m_audioProfile, &m_audioBitrate, &m_channels,
          &m_samplingRate, &m_bitsPerSample, &m_audioFrames, &m_audioLanguage, &m_audioStreamSize,
          &m_audioEncodedLibrary, &m_audioStreamIndex, &m_audioDuration})
        p->value->setText(QString());
    m_lblFileName->setText(QString());
    m_lblDirectory->setText(QString());
    m_lblProblem->clear();
    m_lblProblem->hide();
    m_cbAudioStreamNo->clear();
    m_cbAudioStreamNo->setEnabled(false);
    m_val->clear();
    m_shownFile.clear();
    // m_info is reset too, so a later stream switch cannot show values of the previous file.
    clearVideoFileInfo(m_info);
    // Save stays disabled until updateList shows a file; showUnknown leaves it disabled.
    m_actSave->setEnabled(false);
}

void FileInfoWindow::showName(const QString &fileName) {
    m_shownFile = fileName;
    const QFileInfo file(fileName);
    m_lblFileName->setText(file.fileName());
    // The folder is the full path with the bare name cut off its end.
    QString dir = fileName.left(fileName.size() - file.fileName().size());
    dir = removeTrailingBackslash(dir);
    // A single pass of replace turns '///' into '//', so the loop repeats until no doubled slash
    // is left.
    while (dir.contains(QStringLiteral("//")))
        dir.replace(QStringLiteral("//"), QStringLiteral("/"));
    // For a file directly under the root, nothing may be left of the folder; in that case '/' is
    // shown instead of an empty label.
    m_lblDirectory->setText(dir.isEmpty() && fileName.startsWith(QLatin1Char('/')) ? QStringLiteral("/")
                                                                                   : dir);
}

void FileInfoWindow::showUnknown(const QString &fileName, const QString &reason) {
    // Clears first, then keeps the name in m_shownFile and m_info, so the links still work while
    // Save stays disabled. An empty reason keeps the red label hidden, and problem() then returns
    // an empty string.
    clearAll();
    showName(fileName);
    m_info.fileName = fileName;
    m_lblProblem->setText(reason);
    m_lblProblem->setVisible(!reason.isEmpty());
}

QString FileInfoWindow::problem() const {
    // Reads visibility rather than the text, so a hidden label counts as no problem.
    return m_lblProblem->isHidden() ? QString() : m_lblProblem->text();
}

void FileInfoWindow::updateList(const VideoFileInfo &info, int audioStreamNo, int videoStreamNo) {
    Q_UNUSED(videoStreamNo);
    clearAll();
    // A negative stream number becomes 1. Zero is kept as it is; like a number above the stream
    // count, it leaves the combo box with no selection, while fillAudio still gets that number.
    if (audioStreamNo < 0)
        audioStreamNo = 1;
    m_info = info;
    {
        const QSignalBlocker blocker(m_cbAudioStreamNo);
        // Items are the numbers 1 to numberOfAudioStreams, so the item index is the stream number
        // minus one. With three streams, audioStreamNo 2 selects index 1; audioStreamNo 5 gives 4,
        // which is not below 3, so the index is -1. The blocker keeps these changes from calling
        // fillAudio, which runs once below.
        for (int k = 1; k <= info.numberOfAudioStreams; ++k)
            m_cbAudioStreamNo->addItem(QString::number(k));
        m_cbAudioStreamNo->setCurrentIndex(audioStreamNo - 1 < m_cbAudioStreamNo->count() ? audioStreamNo - 1
                                                                                          : -1);
        // Picking a stream is possible only with two or more audio streams.
        m_cbAudioStreamNo->setEnabled(info.numberOfAudioStreams > 1);
    }
    showName(info.fileName);

    const FileInfoGeneralTexts g = generalInfoTexts(info);
    m_fileSize.value->setText(g.fileSize);
    m_duration.value->setText(g.duration);
    m_overallBitrate.value->setText(g.overallBitrate);
    m_format.value->setText(g.format);
    m_encodedApplication.value->setText(g.encodedApplication);
    m_numberOfDataStreams.value->setText(g.numberOfDataStreams);
    m_numberOfAudioStreams.value->setText(g.numberOfAudioStreams);
    fillAudio(audioStreamNo);

    // Each row becomes a top-level item owned by the tree; the first column is then fitted to its
    // longest key.
    for (const DataStreamRow &row : dataStreamRows(info))
        new QTreeWidgetItem(m_val, {row.key, row.value});
    m_val->resizeColumnToContents(0);
    m_actSave->setEnabled(!m_shownFile.isEmpty());
}

void FileInfoWindow::fillAudio(int audioStreamNo) {
    // audioStreamTexts turns the given 1-based stream of m_info into display texts. All twelve
    // labels are filled, the hidden duration row included.
    const FileInfoAudioTexts a = audioStreamTexts(m_info, audioStreamNo);
    m_audioCodec.value->setText(a.codec);
    m_audioProfile.value->setText(a.profile);
    m_audioBitrate.value->setText(a.bitrate);
    m_channels.value->setText(a.channels);
    m_samplingRate.value->setText(a.samplingRate);
    m_bitsPerSample.value->setText(a.bitsPerSample);
    m_audioFrames.value->setText(a.samples);
    m_audioLanguage.value->setText(a.language);
    m_audioStreamSize.value->setText(a.streamSize);
    m_audioEncodedLibrary.value->setText(a.encodedLibrary);
    m_audioStreamIndex.value->setText(a.streamIndex);
    m_audioDuration.value->setText(a.duration);
}

void FileInfoWindow::cbAudioStreamNoChange() {
    // The record in hand is the probe of the file shown; another run of FFmpeg would only repeat it.
    fillAudio(m_cbAudioStreamNo->currentIndex() + 1);
}

void FileInfoWindow::lblFileNameClick() {
    // Opens the file only while it still exists; with an empty path or a deleted file, the click
    // does nothing.
    if (!m_shownFile.isEmpty() && fileExists(m_shownFile))
        guiServices().openExternally(m_shownFile);
}

void FileInfoWindow::lblDirectoryClick() {
    if (m_shownFile.isEmpty())
        return;
    // The folder comes from the stored full path, not from the label's display text, so the
    // slashes collapsed for display play no part.
    const QString dir = QFileInfo(m_shownFile).absolutePath();
    if (dirExists(dir))
        guiServices().openExternally(dir);
}

FileInfoGeneralTexts FileInfoWindow::shownGeneral() const {
    // Reads the labels back, so the report repeats exactly what the window displays, empty values
    // included.
    FileInfoGeneralTexts g;
    g.fileSize = m_fileSize.value->text();
    g.duration = m_duration.value->text();
    g.overallBitrate = m_overallBitrate.value->text();
    g.format = m_format.value->text();
    g.encodedApplication = m_encodedApplication.value->text();
    g.numberOfDataStreams = m_numberOfDataStreams.value->text();
    g.numberOfAudioStreams = m_numberOfAudioStreams.value->text();
    return g;
}

QList<DataStreamRow> FileInfoWindow::shownRows() const {
    QList<DataStreamRow> rows;
    // Returns the rows in the tree's order, each as its key and value texts.
    for (int i = 0; i < m_val->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = m_val->topLevelItem(i);
        rows << DataStreamRow{item->text(0), item->text(1)};
    }
    return rows;
}

void FileInfoWindow::actSaveExecute() {
    // Does nothing while no file is shown.
    if (m_shownFile.isEmpty())
        return;
    FileDialogRequest request;
    request.directory = QFileInfo(m_shownFile).absolutePath();
    // The suggested name is the full path with '_info.txt' appended, so '/v/a.mp4' suggests
    // '/v/a.mp4_info.txt' in the file's folder. An empty answer from the dialog saves nothing.
    request.selectFile = m_shownFile + QStringLiteral("_info.txt");
    request.filter = dialogFilter(appStrings.FileInfo.dlgSaveFilter, QStringLiteral("*.txt"));
    request.defaultSuffix = QStringLiteral("txt");
    const QString target = guiServices().saveFileName(this, request);
    if (!target.isEmpty())
        saveReportTo(target);
}

void FileInfoWindow::saveReportTo(const QString &path) {
    // What the window shows now, before the probe lets a new selection refill it.
    m_report = PendingReport{path, m_shownFile, shownGeneral(), shownRows()};
    // m_report holds one pending request, so a second save before the probe answers replaces it.
    // The probe gets the FFmpeg executable from the settings, the MediaInfo library resolved from
    // mediaInfoDll, and the probe run parameters.
    m_reportProbe->request(m_report.file, getFFmpegExe(m_params),
                           resolveMediaInfoLibrary(m_params.mediaInfoDll), m_params.runParams.probe);
}

void FileInfoWindow::writeReport(const FileProbeResult &fresh) {
    // A file that can no longer be probed still gets its report of what the window showed.
    const PendingReport report = m_report;
    const bool ok = TextFile::writeLines(
        report.path, fileInfoReport(report.file, report.general, fresh.info, report.rows));
    // On failure, an error box shows the path with native separators; reportSaved is emitted in
    // both cases.
    if (!ok)
        showError(this,
                  QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(report.path)));
    Q_EMIT reportSaved(report.path, ok);
}
