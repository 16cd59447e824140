#pragma once
// The "Output" panel: where outputs go, how they are named and what happens when one exists.

#include <QWidget>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

class OutputPanel : public QWidget {
    Q_OBJECT
public:
    // The two output-directory actions belong to the window's action set; the buttons stand for them.
    OutputPanel(QAction *browseOutDir, QAction *exploreOutDir, QWidget *parent = nullptr);

    void prepareControls(const QString &defaultOutDir);
    void setLang();
    // Enabled states of the directory controls; the actions are the window's to set.
    void initControls();

    bool outDirIsInDir() const;
    void setOutDirIsInDir(bool inDir);
    QString outDir() const;
    void setOutDir(const QString &dir);
    bool keepFolderStructure() const;
    // Where the kept folders start (the folders the checked files' trees are taken from); shown only
    // while the outputs go to a folder of their own with the structure kept.
    void showTreeRoots(const QStringList &roots);
    void setKeepFolderStructure(bool on);
    int outputExists() const; // cbOutputExists item, -1 without selection
    void setOutputExists(int index);
    bool namePatternOn() const;
    void setNamePatternOn(bool on);
    QString namePattern() const;
    void setNamePattern(const QString &pattern);
    bool safeNames() const;
    void setSafeNames(bool on);
    // The file whose output name the preview shows (empty: none selected) and the output's extension.
    void setPreviewSource(const QString &input, const QString &ext);

    QRadioButton *m_rbOutDirIsInDir = nullptr;
    QRadioButton *m_rbOutDir = nullptr;
    QLineEdit *m_edOutDir = nullptr;
    QCheckBox *m_chKeepFolderStructure = nullptr;
    class ElidedLabel *m_lblTreeRoot = nullptr;
    QPushButton *m_btnBrowseOutDir = nullptr;
    QPushButton *m_btnExploreOutDir = nullptr;
    QComboBox *m_cbOutputExists = nullptr;
    QCheckBox *m_chNamePattern = nullptr;
    QLineEdit *m_edNamePattern = nullptr;
    QLabel *m_lblNamePatternPreview = nullptr;
    QCheckBox *m_chSafeNames = nullptr;

Q_SIGNALS:
    // The user switched between the two directory choices or the kept tree (never sent while the
    // panel sets its own controls).
    void outputDirChoiceChanged();

private:
    void updatePreview();

    QGroupBox *m_gbOutputDir = nullptr;
    QLabel *m_lblIfOutputExists = nullptr;
    QString m_previewInput;
    QString m_previewExt;
};
