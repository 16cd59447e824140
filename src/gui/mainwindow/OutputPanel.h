#pragma once
// The "Output" panel: where outputs go and what happens when one exists.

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

    QRadioButton *m_rbOutDirIsInDir = nullptr;
    QRadioButton *m_rbOutDir = nullptr;
    QLineEdit *m_edOutDir = nullptr;
    QCheckBox *m_chKeepFolderStructure = nullptr;
    class ElidedLabel *m_lblTreeRoot = nullptr;
    QPushButton *m_btnBrowseOutDir = nullptr;
    QPushButton *m_btnExploreOutDir = nullptr;
    QComboBox *m_cbOutputExists = nullptr;

Q_SIGNALS:
    // The user switched between the two directory choices.
    void outputDirChoiceChanged();

private:
    QGroupBox *m_gbOutputDir = nullptr;
    QLabel *m_lblIfOutputExists = nullptr;
};
