/*
 * Lets the user choose where outputs go, beside their inputs or in the directory typed in the edit
 * box (optionally keeping the folder structure), and what happens when an output already exists.
 * The owning window reads and writes the choices through getter and setter pairs; the setters of
 * the radio choice, the check box and the combo run inside an UpdatingControlsGuard. The radio
 * buttons raise outputDirChoiceChanged only for the button being checked, and not while
 * UpdatingControls is set. PrepareControls must run before SetLang, since it makes the three combo
 * items that SetLang names.
 */
#include "gui/OutputPanel.h"

#include "gui/ActionButton.h"
#include "gui/UpdatingControls.h"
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
#include <QVBoxLayout>

OutputPanel::OutputPanel(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent) : QWidget(parent) {
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    m_gbOutputDir = new QGroupBox(this);
    auto *dirLayout = new QGridLayout(m_gbOutputDir);
    rbOutDirIsInDir = new QRadioButton(m_gbOutputDir);
    // "Beside the inputs" is the state until setOutDirIsInDir says otherwise.
    rbOutDirIsInDir->setChecked(true);
    rbOutDir = new QRadioButton(m_gbOutputDir);
    edOutDir = new QLineEdit(m_gbOutputDir);
    chKeepFolderStructure = new QCheckBox(m_gbOutputDir);
    btnBrowseOutDir = new QPushButton(m_gbOutputDir);
    btnExploreOutDir = new QPushButton(m_gbOutputDir);
    BindButtonToAction(btnBrowseOutDir, browseOutDir);
    BindButtonToAction(btnExploreOutDir, exploreOutDir);
    // Column 0 holds the second radio button, columns 1 and 2 the edit box and the check box; the
    // first radio button spans all three, and column 1 takes the spare width.
    dirLayout->addWidget(rbOutDirIsInDir, 0, 0, 1, 3);
    dirLayout->addWidget(rbOutDir, 1, 0);
    dirLayout->addWidget(edOutDir, 1, 1, 1, 2);
    // A row of its own: long translations of its text must not push the buttons out of the panel.
    dirLayout->addWidget(chKeepFolderStructure, 2, 1, 1, 2);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(btnBrowseOutDir);
    buttons->addWidget(btnExploreOutDir);
    // The stretch pushes both buttons to the right end of their own row.
    dirLayout->addLayout(buttons, 3, 0, 1, 3);
    dirLayout->setColumnStretch(1, 1);
    layout->addWidget(m_gbOutputDir);

    m_lblIfOutputExists = new QLabel(this);
    cbOutputExists = new QComboBox(this);
    m_lblIfOutputExists->setBuddy(cbOutputExists);
    auto *existsRow = new QHBoxLayout;
    existsRow->addWidget(m_lblIfOutputExists);
    existsRow->addWidget(cbOutputExists, 1);
    layout->addLayout(existsRow);

    // Switching choices toggles both buttons, one off and one on; testing `checked` makes each
    // switch emit once.
    const auto choiceChanged = [this](bool checked) {
        if (checked && !UpdatingControls)
            Q_EMIT outputDirChoiceChanged();
    };
    connect(rbOutDirIsInDir, &QRadioButton::toggled, this, choiceChanged);
    connect(rbOutDir, &QRadioButton::toggled, this, choiceChanged);
}

void OutputPanel::PrepareControls(const QString &defaultOutDir) {
    UpdatingControlsGuard updating;
    cbOutputExists->clear();
    // Three empty items whose order (rename, overwrite, skip) is the index that outputExists
    // returns; their texts come from SetLang.
    cbOutputExists->addItems({QString(), QString(), QString()});
    cbOutputExists->setCurrentIndex(0);
    edOutDir->setText(defaultOutDir);
}

void OutputPanel::SetLang() {
    const TMainModuleStrings &s = AppStrings.Main;
    m_gbOutputDir->setTitle(s.gbOutputDir);
    rbOutDirIsInDir->setText(s.rbOutDirIsInDir);
    // The second choice has no text of its own: the edit box beside it says what it means.
    rbOutDir->setText(QString());
    chKeepFolderStructure->setText(s.chKeepFolderStructure);
    m_lblIfOutputExists->setText(s.lblIfOutputExists);
    const QString items[] = {s.cbOutputExists_Rename, s.cbOutputExists_Overwrite, s.cbOutputExists_Skip};
    // Bounded by count, so SetLang before PrepareControls writes no item text.
    for (int i = 0; i < 3 && i < cbOutputExists->count(); ++i)
        cbOutputExists->setItemText(i, items[i]);
}

// The panel does not call this itself when the choice changes; outputDirChoiceChanged gives the
// owner the moment to.
void OutputPanel::InitControls() {
    const bool own = rbOutDir->isChecked();
    edOutDir->setEnabled(own);
    // Outputs beside their inputs keep every tree as it is already.
    chKeepFolderStructure->setEnabled(own);
}

bool OutputPanel::outDirIsInDir() const {
    return rbOutDirIsInDir->isChecked();
}

void OutputPanel::setOutDirIsInDir(bool inDir) {
    UpdatingControlsGuard updating;
    (inDir ? rbOutDirIsInDir : rbOutDir)->setChecked(true);
}

QString OutputPanel::outDir() const {
    return edOutDir->text();
}

void OutputPanel::setOutDir(const QString &dir) {
    edOutDir->setText(dir);
}

bool OutputPanel::keepFolderStructure() const {
    return chKeepFolderStructure->isChecked();
}

void OutputPanel::setKeepFolderStructure(bool on) {
    UpdatingControlsGuard updating;
    chKeepFolderStructure->setChecked(on);
}

int OutputPanel::outputExists() const {
    return cbOutputExists->currentIndex();
}

void OutputPanel::setOutputExists(int index) {
    UpdatingControlsGuard updating;
    // An index out of range, say 5 with three items, selects nothing, and outputExists then
    // reports -1.
    cbOutputExists->setCurrentIndex(index >= 0 && index < cbOutputExists->count() ? index : -1);
}
