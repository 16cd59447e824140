/*
 * Builds and runs the output settings panel: where outputs go (beside each input or in one folder,
 * optionally keeping the folder tree), what to do when an output exists, and a name pattern with a
 * live preview of the name it gives one file. The window reads and restores the panel through
 * getter and setter pairs. Most setters block only the panel's own signals, so restoring settings
 * emits no outputDirChoiceChanged, while the child widgets' toggles still reach updatePreview.
 * prepareControls must fill the combo before setLang can name its items. initControls enables
 * controls from the checks, and updatePreview reruns on pattern edits, the safe-names toggle and a
 * new preview source.
 */
#include "gui/mainwindow/OutputPanel.h"

#include "engine/OutputPattern.h"
#include "gui/widgets/ActionButton.h"
#include "gui/widgets/ElidedLabel.h"
#include "lang/AppStrings.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

OutputPanel::OutputPanel(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    m_gbOutputDir = new QGroupBox(this);
    auto *dirLayout = new QGridLayout(m_gbOutputDir);
    m_rbOutDirIsInDir = new QRadioButton(m_gbOutputDir);
    // Both radio buttons have the group box as parent, so Qt makes them exclusive. Output beside
    // the input is the choice a new panel starts with.
    m_rbOutDirIsInDir->setChecked(true);
    m_rbOutDir = new QRadioButton(m_gbOutputDir);
    m_edOutDir = new QLineEdit(m_gbOutputDir);
    m_chKeepFolderStructure = new QCheckBox(m_gbOutputDir);
    m_btnBrowseOutDir = new QPushButton(m_gbOutputDir);
    m_btnExploreOutDir = new QPushButton(m_gbOutputDir);
    // The browse and explore buttons are bound to the actions passed in, not wired here.
    bindButtonToAction(m_btnBrowseOutDir, browseOutDir);
    bindButtonToAction(m_btnExploreOutDir, exploreOutDir);
    dirLayout->addWidget(m_rbOutDirIsInDir, 0, 0, 1, 3);
    dirLayout->addWidget(m_rbOutDir, 1, 0);
    dirLayout->addWidget(m_edOutDir, 1, 1, 1, 2);
    // A row of its own: long translations of its text must not push the buttons out of the panel.
    dirLayout->addWidget(m_chKeepFolderStructure, 2, 1, 1, 2);
    // The tree root label stays hidden until showTreeRoots decides to show it. Eliding in the
    // middle keeps both ends of a long path readable.
    m_lblTreeRoot = new ElidedLabel(m_gbOutputDir);
    m_lblTreeRoot->setElideMode(Qt::ElideMiddle);
    m_lblTreeRoot->hide();
    dirLayout->addWidget(m_lblTreeRoot, 3, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_btnBrowseOutDir);
    buttons->addWidget(m_btnExploreOutDir);
    dirLayout->addLayout(buttons, 4, 0, 1, 3);
    // Column 1 takes the spare width, so the edit box, check box and root label widen with the
    // panel while the radio button column stays narrow.
    dirLayout->setColumnStretch(1, 1);
    layout->addWidget(m_gbOutputDir);

    m_lblIfOutputExists = new QLabel(this);
    m_cbOutputExists = new QComboBox(this);
    // The buddy lets the label's shortcut move focus to the combo.
    m_lblIfOutputExists->setBuddy(m_cbOutputExists);
    auto *existsRow = new QHBoxLayout;
    existsRow->addWidget(m_lblIfOutputExists);
    existsRow->addWidget(m_cbOutputExists, 1);
    layout->addLayout(existsRow);

    // The pattern's own rows: the name it gives the selected file shows while the pattern is typed.
    m_chNamePattern = new QCheckBox(this);
    m_edNamePattern = new QLineEdit(this);
    m_lblNamePatternPreview = new QLabel(this);
    m_lblNamePatternPreview->setWordWrap(true);
    // Plain text makes a file name with markup characters show exactly as typed.
    m_lblNamePatternPreview->setTextFormat(Qt::PlainText);
    m_chSafeNames = new QCheckBox(this);
    layout->addWidget(m_chNamePattern);
    layout->addWidget(m_edNamePattern);
    layout->addWidget(m_lblNamePatternPreview);
    layout->addWidget(m_chSafeNames);
    connect(m_chNamePattern, &QCheckBox::toggled, this, [this] {
        // Toggling the pattern switches its controls through initControls, then rebuilds the
        // preview, which is cleared when the pattern is off.
        initControls();
        updatePreview();
    });
    connect(m_edNamePattern, &QLineEdit::textChanged, this, &OutputPanel::updatePreview);
    connect(m_chSafeNames, &QCheckBox::toggled, this, &OutputPanel::updatePreview);

    // Switching choices toggles both buttons, one to false; only the newly checked one emits, so
    // there is one signal per switch.
    const auto choiceChanged = [this](bool checked) {
        if (checked)
            Q_EMIT outputDirChoiceChanged();
    };
    connect(m_rbOutDirIsInDir, &QRadioButton::toggled, this, choiceChanged);
    connect(m_rbOutDir, &QRadioButton::toggled, this, choiceChanged);
    // The tree's root shows while the structure is kept.
    connect(m_chKeepFolderStructure, &QCheckBox::toggled, this, &OutputPanel::outputDirChoiceChanged);
}

void OutputPanel::prepareControls(const QString &defaultOutDir) {
    const QSignalBlocker blocker(this);
    m_cbOutputExists->clear();
    // Three empty items are made here for setLang to name, and index 0 is chosen.
    m_cbOutputExists->addItems({QString(), QString(), QString()});
    m_cbOutputExists->setCurrentIndex(0);
    m_edOutDir->setText(defaultOutDir);
}

void OutputPanel::setLang() {
    const MainModuleStrings &s = appStrings.Main;
    m_gbOutputDir->setTitle(s.gbOutputDir);
    m_rbOutDirIsInDir->setText(s.rbOutDirIsInDir);
    // The second choice has no text of its own: the edit box beside it says what it means.
    m_rbOutDir->setText(QString());
    m_chKeepFolderStructure->setText(s.chKeepFolderStructure);
    m_lblIfOutputExists->setText(s.lblIfOutputExists);
    const QString items[] = {s.cbOutputExists_Rename, s.cbOutputExists_Overwrite, s.cbOutputExists_Skip};
    // The indices 0, 1 and 2 mean rename, overwrite and skip, which is what outputExists returns.
    // The count guard leaves the combo untouched if setLang runs before prepareControls.
    for (int i = 0; i < 3 && i < m_cbOutputExists->count(); ++i)
        m_cbOutputExists->setItemText(i, items[i]);
    m_chNamePattern->setText(s.chNamePattern);
    m_chSafeNames->setText(s.chSafeNames);
    // The fields are the pattern's own words, the same in every language.
    m_edNamePattern->setToolTip(QLatin1Char('{') + namePatternFields().join(QLatin1String("} {")) +
                                QLatin1Char('}'));
    // The preview's own messages are language strings, so it is rebuilt after the texts change.
    updatePreview();
}

void OutputPanel::initControls() {
    const bool own = m_rbOutDir->isChecked();
    // The edit box and the tree option are usable only with the own-folder choice.
    m_edOutDir->setEnabled(own);
    // Outputs beside their inputs keep every tree as it is already.
    m_chKeepFolderStructure->setEnabled(own);
    const bool pattern = m_chNamePattern->isChecked();
    m_edNamePattern->setEnabled(pattern);
    m_chSafeNames->setEnabled(pattern);
    // The preview label is shown only while the pattern is on, matching the empty text
    // updatePreview gives then.
    m_lblNamePatternPreview->setVisible(pattern);
}

void OutputPanel::showTreeRoots(const QStringList &roots) {
    // The label shows only with the own folder chosen, the structure kept, and at least one root.
    const bool shown = m_rbOutDir->isChecked() && m_chKeepFolderStructure->isChecked() && !roots.isEmpty();
    if (shown) {
        // At most two roots are named. For roots A, B and C the text gets "A, B, …", while A and B
        // alone give "A, B".
        QStringList named = roots.mid(0, 2);
        if (roots.size() > 2)
            named << QStringLiteral("…");
        m_lblTreeRoot->setText(appStrings.Main.lblTreeRoot.arg(named.join(QStringLiteral(", "))));
    }
    m_lblTreeRoot->setVisible(shown);
}

bool OutputPanel::outDirIsInDir() const {
    return m_rbOutDirIsInDir->isChecked();
}

void OutputPanel::setOutDirIsInDir(bool inDir) {
    const QSignalBlocker blocker(this);
    (inDir ? m_rbOutDirIsInDir : m_rbOutDir)->setChecked(true);
}

QString OutputPanel::outDir() const {
    return m_edOutDir->text();
}

void OutputPanel::setOutDir(const QString &dir) {
    m_edOutDir->setText(dir);
}

bool OutputPanel::keepFolderStructure() const {
    return m_chKeepFolderStructure->isChecked();
}

void OutputPanel::setKeepFolderStructure(bool on) {
    const QSignalBlocker blocker(this);
    m_chKeepFolderStructure->setChecked(on);
}

int OutputPanel::outputExists() const {
    return m_cbOutputExists->currentIndex();
}

void OutputPanel::setOutputExists(int index) {
    const QSignalBlocker blocker(this);
    // An index outside the items gives -1 and leaves nothing chosen. For example, 3 with three
    // items selects nothing, and outputExists then returns -1.
    m_cbOutputExists->setCurrentIndex(index >= 0 && index < m_cbOutputExists->count() ? index : -1);
}

bool OutputPanel::namePatternOn() const {
    return m_chNamePattern->isChecked();
}

void OutputPanel::setNamePatternOn(bool on) {
    const QSignalBlocker blocker(this);
    m_chNamePattern->setChecked(on);
}

QString OutputPanel::namePattern() const {
    return m_edNamePattern->text();
}

void OutputPanel::setNamePattern(const QString &pattern) {
    // This setter does not block signals, so textChanged reruns the preview with the restored
    // pattern.
    m_edNamePattern->setText(pattern);
}

bool OutputPanel::safeNames() const {
    return m_chSafeNames->isChecked();
}

void OutputPanel::setSafeNames(bool on) {
    const QSignalBlocker blocker(this);
    m_chSafeNames->setChecked(on);
}

void OutputPanel::setPreviewSource(const QString &input, const QString &ext) {
    // An unchanged input and extension return early, so reselecting the same file does not redo
    // the expansion.
    if (input == m_previewInput && ext == m_previewExt)
        return;
    m_previewInput = input;
    m_previewExt = ext;
    updatePreview();
}

void OutputPanel::updatePreview() {
    const MainModuleStrings &s = appStrings.Main;
    QString text;
    const QString pattern = m_edNamePattern->text();
    // The checks run in a fixed order: pattern off gives an empty text, then a pattern error, then
    // no selected file, then an expansion error, and only after those the name itself.
    if (!m_chNamePattern->isChecked()) {
        text.clear();
    } else if (const QString error = namePatternError(pattern); !error.isEmpty()) {
        // Every "%1" in the message is replaced by the error text.
        text = QString(s.lblNamePatternError).replace(QLatin1String("%1"), error);
    } else if (m_previewInput.isEmpty()) {
        text = s.lblNamePatternNoFile;
    } else {
        // Room for the extension and a rename number, as the batch leaves it.
        const PatternName name =
            expandNamePattern(pattern, readPatternTags(m_previewInput), m_chSafeNames->isChecked(),
                              int(m_previewExt.toUtf8().size()) + 8);
        if (!name.error.isEmpty()) {
            text = QString(s.lblNamePatternError).replace(QLatin1String("%1"), name.error);
        } else {
            // The preview shows the pattern's relative path with the extension added.
            text = QString(s.lblNamePatternPreview)
                       .replace(QLatin1String("%1"), name.relativePath + m_previewExt);
        }
    }
    m_lblNamePatternPreview->setText(text);
}
