/*
 * Builds a tool window that floats above its owner and shows one probed file. It has the file name
 * and folder as clickable links, a group of general values, a group for one audio stream picked in
 * a combo box, and a two-column tree of stream lines. UpdateList fills everything from a
 * TVideoFileInfo and keeps that record in m_info, so picking another audio stream only re-reads it
 * through fillAudio. showUnknown shows just the name and a reason. Both start with ClearAll, so no
 * value of an earlier file survives. Saving takes the texts now on screen, runs m_probe once more
 * on the same file and writes both through TextFile.
 */
#include "gui/FileInfoWindow.h"

#include "config/AppParams.h"
#include "gui/ElidedLabel.h"
#include "gui/GuiServices.h"
#include "gui/UpdatingControls.h"
#include "lang/AppStrings.h"
#include "probe/MediaInfoLibrary.h"
#include "probe/VideoFileProbe.h"
#include "process/RunConsoleProcess.h"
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
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// A name that opens what it names when clicked: hand cursor, underlined while the mouse is over it.
class LinkLabel : public ElidedLabel {
public:
    LinkLabel(QWidget *parent, std::function<void()> onClick)
        : ElidedLabel(parent), m_onClick(std::move(onClick)) {
        setCursor(Qt::PointingHandCursor);
        setTextColor(Qt::blue);
    }

protected:
    // The click fires only when the left button is released inside the label, so pressing on it
    // and dragging away cancels it; the base handler still runs either way.
    void mouseReleaseEvent(QMouseEvent *event) override {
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
    // Works on a copy of the current font and sets it back, so the bold weight given to
    // lblFileName is kept while the underline toggles.
    void setUnderline(bool on) {
        QFont f = font();
        f.setUnderline(on);
        setFont(f);
    }

    std::function<void()> m_onClick;
};

// Makes a push button that follows the action: a click triggers the action, and each changed
// signal copies the action's text and enabled state onto the button. Nothing is copied at
// creation, so the button stays blank until the action next changes. In the constructor, SetLang's
// setText and ClearAll's setEnabled make that first change. Auto-default is off so the button is
// not made the dialog's default button.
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

// The default probe reads the FFmpeg executable and the MediaInfo library from AppParams at each
// call, so a change of those settings reaches the next report.
void probeWithSettings(const QString &fileName, TVideoFileInfo &info) {
    GetVideoFileInfo(fileName, GetFFmpegExe(AppParams), info,
                     ResolveMediaInfoLibrary(AppParams.MediaInfoDll));
}

} // namespace

// An empty probe is replaced by probeWithSettings; a caller may pass its own function instead.
// Tool plus stays-on-top keeps the window above the main window, and the customize hint leaves
// only a title and a close button.
TFormFileInfo::TFormFileInfo(QWidget *owner, Probe probe)
    : QDialog(owner, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                         Qt::WindowCloseButtonHint),
      m_probe(probe ? std::move(probe) : Probe(probeWithSettings)) {
    setObjectName(QStringLiteral("FormFileInfo"));
    setSizeGripEnabled(true);

    // Top strip: the file and its folder.
    auto *top = new QGridLayout;
    // Column 1, holding the two link labels, takes all spare width.
    top->setColumnStretch(1, 1);
    lblFileNameDesc = new QLabel(this);
    lblFileName = new LinkLabel(this, [this] { lblFileNameClick(); });
    QFont bold = lblFileName->font();
    bold.setBold(true);
    lblFileName->setFont(bold);
    lblDirectoryDesc = new QLabel(this);
    lblDirectory = new LinkLabel(this, [this] { lblDirectoryClick(); });
    top->addWidget(lblFileNameDesc, 0, 0);
    top->addWidget(lblFileName, 0, 1);
    top->addWidget(lblDirectoryDesc, 1, 0);
    top->addWidget(lblDirectory, 1, 1);

    // Why nothing is shown, when a file could not be probed.
    lblProblem = new QLabel(this);
    lblProblem->setTextFormat(Qt::PlainText);
    lblProblem->setWordWrap(true);
    lblProblem->setObjectName(QStringLiteral("lblProblem"));
    QPalette warn = lblProblem->palette();
    warn.setColor(QPalette::WindowText, QColor(0xB0, 0x00, 0x00));
    lblProblem->setPalette(warn);
    lblProblem->hide();

    // Gives each Pair a description label and an elided value label, both owned by the group box,
    // one grid row per Pair from firstRow on, in the order listed.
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

    gbGeneralInfo = new QGroupBox(this);
    auto *generalGrid = new QGridLayout(gbGeneralInfo);
    generalGrid->setColumnStretch(1, 1);
    addPairs(gbGeneralInfo, generalGrid, 0,
             {&fileSize, &duration, &overallBitrate, &numberOfDataStreams, &numberOfAudioStreams, &format,
              &encodedApplication});

    gbAudioStream = new QGroupBox(this);
    auto *audioGrid = new QGridLayout(gbAudioStream);
    audioGrid->setColumnStretch(1, 1);
    cbAudioStreamNo = new QComboBox(gbAudioStream);
    cbAudioStreamNo->setMaxVisibleItems(12);
    cbAudioStreamNo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    // The stream selector spans both columns of row 0, so the audio pairs start at row 1.
    audioGrid->addWidget(cbAudioStreamNo, 0, 0, 1, 2, Qt::AlignLeft);
    addPairs(gbAudioStream, audioGrid, 1,
             {&audioCodec, &audioProfile, &audioBitrate, &channels, &samplingRate, &bitsPerSample,
              &audioFrames, &audioLanguage, &audioStreamSize, &audioEncodedLibrary, &audioStreamIndex,
              &audioDuration});
    // audioDuration is created and filled like the other audio rows but stays hidden, and SetLang
    // does not translate its fixed description.
    audioDuration.desc->setText(QStringLiteral("Duration:"));
    audioDuration.desc->hide();
    audioDuration.value->hide();

    auto *groups = new QHBoxLayout;
    groups->addWidget(gbGeneralInfo, 1);
    groups->addWidget(gbAudioStream, 1);

    lblDataStreams = new QLabel(this);
    val = new QTreeWidget(this);
    val->setColumnCount(2);
    val->setRootIsDecorated(false);
    val->setUniformRowHeights(true);
    val->setSelectionMode(QAbstractItemView::SingleSelection);
    val->setEditTriggers(QAbstractItemView::NoEditTriggers);
    val->header()->setStretchLastSection(true);
    val->setColumnWidth(0, 140);
    // The buddy lets a mnemonic in the translated label move the focus to the tree.
    lblDataStreams->setBuddy(val);

    actSave = new QAction(this);
    actClose = new QAction(this);
    actEsc = new QAction(this);
    // Escape and Close only hide the dialog, so the same instance and its contents stay for the
    // next show; the window context lets Escape work from any child of this window.
    actEsc->setShortcut(QKeySequence(Qt::Key_Escape));
    actEsc->setShortcutContext(Qt::WindowShortcut);
    addAction(actEsc);
    connect(actSave, &QAction::triggered, this, &TFormFileInfo::actSaveExecute);
    connect(actClose, &QAction::triggered, this, &QWidget::hide);
    connect(actEsc, &QAction::triggered, this, &QWidget::hide);
    btnSave = buttonFor(actSave, this);
    btnClose = buttonFor(actClose, this);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(btnSave);
    buttons->addStretch(1);
    buttons->addWidget(btnClose);

    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(8, 8, 8, 8);
    main->addLayout(top);
    main->addWidget(lblProblem);
    main->addLayout(groups);
    main->addWidget(lblDataStreams);
    main->addWidget(val, 1);
    main->addLayout(buttons);

    // Changes of the selected stream reach fillAudio through this slot; changes made while the
    // combo is filled are filtered inside the slot.
    connect(cbAudioStreamNo, &QComboBox::currentIndexChanged, this, &TFormFileInfo::cbAudioStreamNoChange);

    // SetLang must come after buttonFor so the actions' text changes reach the buttons; ClearAll
    // then leaves Save disabled until a file is shown.
    SetLang();
    ClearAll();
    resize(720, 520);
    // The minimum comes from the layout's hint, so the user can shrink the window only down to
    // what the layout itself asks for.
    setMinimumSize(minimumSizeHint());
}

// Sets every description, group title, tree header and action text from the current language;
// value labels are untouched, so it can run again while a file is shown.
void TFormFileInfo::SetLang() {
    const TFileInfoModuleStrings &s = AppStrings.FileInfo;
    setWindowTitle(s.Caption);
    lblFileNameDesc->setText(s.lblFileName);
    lblDirectoryDesc->setText(s.lblDirectory);
    gbGeneralInfo->setTitle(s.gbGeneralInfo);
    fileSize.desc->setText(s.lblFileSize);
    duration.desc->setText(s.lblDuration);
    overallBitrate.desc->setText(s.lblOverallBitrate);
    numberOfDataStreams.desc->setText(s.lblNumberOfDataStreams);
    numberOfAudioStreams.desc->setText(s.lblNumberOfAudioStreams);
    format.desc->setText(s.lblFormat);
    encodedApplication.desc->setText(s.lblEncodedApplication);
    gbAudioStream->setTitle(s.gbAudioStream);
    audioCodec.desc->setText(s.lblAudioCodec);
    audioProfile.desc->setText(s.lblAudioProfile);
    audioBitrate.desc->setText(s.lblAudioBitrate);
    channels.desc->setText(s.lblChannels);
    samplingRate.desc->setText(s.lblSamplingRate);
    bitsPerSample.desc->setText(s.lblBitsPerSample);
    audioFrames.desc->setText(s.lblAudioFrames);
    audioLanguage.desc->setText(s.lblAudioLanguage);
    audioStreamSize.desc->setText(s.lblAudioStreamSize);
    audioEncodedLibrary.desc->setText(s.lblAudioEncodedLibrary);
    audioStreamIndex.desc->setText(s.lblAudioStreamIndex);
    lblDataStreams->setText(s.lblDataStreams);
    val->setHeaderLabels({s.ColumnTitle_Stream, s.ColumnTitle_Details});
    actSave->setText(s.actSave);
    actClose->setText(s.actClose);
}

void TFormFileInfo::ClearAll() {
    // The guard brackets the emptying of the combo box, whose index change would otherwise go
    // through cbAudioStreamNoChange.
    UpdatingControlsGuard updating;
    for (Pair *p : {&fileSize, &duration, &overallBitrate, &numberOfDataStreams, &numberOfAudioStreams,
                    &format, &encodedApplication, &audioCodec, &audioProfile, &audioBitrate, &channels,
                    &samplingRate, &bitsPerSample, &audioFrames, &audioLanguage, &audioStreamSize,
                    &audioEncodedLibrary, &audioStreamIndex, &audioDuration})
        p->value->setText(QString());
    lblFileName->setText(QString());
    lblDirectory->setText(QString());
    lblProblem->clear();
    lblProblem->hide();
    cbAudioStreamNo->clear();
    cbAudioStreamNo->setEnabled(false);
    val->clear();
    // With no shown file, both links and the save action do nothing until UpdateList or
    // showUnknown names a file again.
    m_shownFile.clear();
    ClearVideoFileInfo(m_info);
    actSave->setEnabled(false);
}

// Splits the path into the name link and the folder link. The folder is the path with the file
// name cut off and trimmed at the end, with each double slash collapsed. For example,
// "/data//clips/a.mp4" shows "a.mp4", and its folder part "/data//clips/" loses the double slash.
void TFormFileInfo::showName(const QString &fileName) {
    m_shownFile = fileName;
    const QFileInfo file(fileName);
    lblFileName->setText(file.fileName());
    QString dir = fileName.left(fileName.size() - file.fileName().size());
    dir = RemoveTrailingBackslash(dir);
    while (dir.contains(QStringLiteral("//")))
        dir.replace(QStringLiteral("//"), QStringLiteral("/"));
    // A file directly under the root, whose folder part can end up empty, still shows "/" as its
    // folder.
    lblDirectory->setText(dir.isEmpty() && fileName.startsWith(QLatin1Char('/')) ? QStringLiteral("/") : dir);
}

// The name also goes into m_info, so the record carries the file even though nothing was probed;
// an empty reason keeps the problem line hidden.
void TFormFileInfo::showUnknown(const QString &fileName, const QString &reason) {
    ClearAll();
    showName(fileName);
    m_info.FileName = fileName;
    lblProblem->setText(reason);
    lblProblem->setVisible(!reason.isEmpty());
}

QString TFormFileInfo::problem() const {
    // Goes by visibility rather than text, matching showUnknown, which hides the label when the
    // reason is empty.
    return lblProblem->isHidden() ? QString() : lblProblem->text();
}

void TFormFileInfo::UpdateList(const TVideoFileInfo &info, int audioStreamNo, int videoStreamNo) {
    Q_UNUSED(videoStreamNo);
    ClearAll();
    // Any negative stream number falls back to the first stream, so -1 becomes 1 and then combo
    // index 0.
    if (audioStreamNo < 0)
        audioStreamNo = 1;
    // m_info keeps a copy of the record for fillAudio, after ClearAll has reset it.
    m_info = info;
    {
        UpdatingControlsGuard updating;
        // Items are numbered from 1. A number past the last stream selects no item: with 2
        // streams, audioStreamNo 3 gives index 2, which is not below count 2, so the index is -1.
        // With no streams the combo stays empty at -1. The selector is enabled only when there are
        // more than one stream to choose from.
        for (int k = 1; k <= info.NumberOfAudioStreams; ++k)
            cbAudioStreamNo->addItem(QString::number(k));
        cbAudioStreamNo->setCurrentIndex(audioStreamNo - 1 < cbAudioStreamNo->count() ? audioStreamNo - 1
                                                                                      : -1);
        cbAudioStreamNo->setEnabled(info.NumberOfAudioStreams > 1);
    }
    // This sets m_shownFile, which decides below whether Save is enabled.
    showName(info.FileName);

    // The texts are formatted by GeneralInfoTexts; this window only places them.
    const FileInfoGeneralTexts g = GeneralInfoTexts(info);
    fileSize.value->setText(g.fileSize);
    duration.value->setText(g.duration);
    overallBitrate.value->setText(g.overallBitrate);
    format.value->setText(g.format);
    encodedApplication.value->setText(g.encodedApplication);
    numberOfDataStreams.value->setText(g.numberOfDataStreams);
    numberOfAudioStreams.value->setText(g.numberOfAudioStreams);
    // Filled with the requested number even when the combo shows no item for it.
    fillAudio(audioStreamNo);

    // Each DataStreamRow becomes one top-level item with its key in the first column, and that
    // column is then widened to fit its longest key.
    for (const DataStreamRow &row : DataStreamRows(info))
        new QTreeWidgetItem(val, {row.key, row.value});
    val->resizeColumnToContents(0);
    // Save is offered only when the record named a file.
    actSave->setEnabled(!m_shownFile.isEmpty());
}

// Reads only m_info, so switching streams never runs the probe again.
void TFormFileInfo::fillAudio(int audioStreamNo) {
    const FileInfoAudioTexts a = AudioStreamTexts(m_info, audioStreamNo);
    audioCodec.value->setText(a.codec);
    audioProfile.value->setText(a.profile);
    audioBitrate.value->setText(a.bitrate);
    channels.value->setText(a.channels);
    samplingRate.value->setText(a.samplingRate);
    bitsPerSample.value->setText(a.bitsPerSample);
    audioFrames.value->setText(a.samples);
    audioLanguage.value->setText(a.language);
    audioStreamSize.value->setText(a.streamSize);
    audioEncodedLibrary.value->setText(a.encodedLibrary);
    audioStreamIndex.value->setText(a.streamIndex);
    audioDuration.value->setText(a.duration);
}

// Combo index 0 stands for stream 1.
void TFormFileInfo::cbAudioStreamNoChange() {
    if (UpdatingControls)
        return;
    // The record in hand is the probe of the file shown; another run of FFmpeg would only repeat it.
    fillAudio(cbAudioStreamNo->currentIndex() + 1);
}

void TFormFileInfo::lblFileNameClick() {
    // The desktop's handler opens the file only if it still exists; for a file that has gone, the
    // click does nothing.
    if (!m_shownFile.isEmpty() && FileExists(m_shownFile))
        guiServices().openExternally(m_shownFile);
}

void TFormFileInfo::lblDirectoryClick() {
    if (m_shownFile.isEmpty())
        return;
    // The folder comes from the stored full path, not from the label's text.
    const QString dir = QFileInfo(m_shownFile).absolutePath();
    if (DirExists(dir))
        guiServices().openExternally(dir);
}

// Reads the labels back, so the report repeats exactly what is on screen.
FileInfoGeneralTexts TFormFileInfo::shownGeneral() const {
    FileInfoGeneralTexts g;
    g.fileSize = fileSize.value->text();
    g.duration = duration.value->text();
    g.overallBitrate = overallBitrate.value->text();
    g.format = format.value->text();
    g.encodedApplication = encodedApplication.value->text();
    g.numberOfDataStreams = numberOfDataStreams.value->text();
    g.numberOfAudioStreams = numberOfAudioStreams.value->text();
    return g;
}

QList<DataStreamRow> TFormFileInfo::shownRows() const {
    QList<DataStreamRow> rows;
    // Rows are returned in tree order, with both columns as shown.
    for (int i = 0; i < val->topLevelItemCount(); ++i) {
        const QTreeWidgetItem *item = val->topLevelItem(i);
        rows << DataStreamRow{item->text(0), item->text(1)};
    }
    return rows;
}

// Proposes a name in the file's own folder: "/v/a.mp4" gives "/v/a.mp4_info.txt". A cancelled
// dialog returns an empty name and nothing is written. saveReportTo's result is not needed here,
// because it has already shown any error.
void TFormFileInfo::actSaveExecute() {
    if (m_shownFile.isEmpty())
        return;
    FileDialogRequest request;
    request.directory = QFileInfo(m_shownFile).absolutePath();
    request.selectFile = m_shownFile + QStringLiteral("_info.txt");
    request.filter = DialogFilter(AppStrings.FileInfo.dlgSaveFilter, QStringLiteral("*.txt"));
    request.defaultSuffix = QStringLiteral("txt");
    const QString target = guiServices().saveFileName(this, request);
    if (!target.isEmpty())
        saveReportTo(target);
}

// The report combines the shown general texts and stream rows with a newly probed record. A
// ConsoleProcessError from the probe is shown and stops the save before anything is written, while
// other exceptions pass through. A failed write is shown with the path in native separators.
bool TFormFileInfo::saveReportTo(const QString &path) {
    // What the window shows now, before the probe lets a new selection refill it.
    const QString file = m_shownFile;
    const FileInfoGeneralTexts general = shownGeneral();
    const QList<DataStreamRow> rows = shownRows();
    TVideoFileInfo fresh;
    try {
        m_probe(file, fresh);
    } catch (const ConsoleProcessError &error) {
        ShowError(this, error.message());
        return false;
    }
    if (TextFile::writeLines(path, FileInfoReport(file, general, fresh, rows)))
        return true;
    ShowError(this, QStringLiteral("Cannot create file \"%1\".").arg(QDir::toNativeSeparators(path)));
    return false;
}
