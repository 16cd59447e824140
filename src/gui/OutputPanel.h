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

    void PrepareControls(const QString &defaultOutDir);
    void SetLang();
    // Enabled states of the directory controls; the actions are the window's to set.
    void InitControls();

    bool outDirIsInDir() const;
    void setOutDirIsInDir(bool inDir);
    QString outDir() const;
    void setOutDir(const QString &dir);
    bool keepFolderStructure() const;
    void setKeepFolderStructure(bool on);
    int outputExists() const; // cbOutputExists item, -1 without selection
    void setOutputExists(int index);

    QRadioButton *rbOutDirIsInDir = nullptr;
    QRadioButton *rbOutDir = nullptr;
    QLineEdit *edOutDir = nullptr;
    QCheckBox *chKeepFolderStructure = nullptr;
    QPushButton *btnBrowseOutDir = nullptr;
    QPushButton *btnExploreOutDir = nullptr;
    QComboBox *cbOutputExists = nullptr;

Q_SIGNALS:
    // The user switched between the two directory choices.
    void outputDirChoiceChanged();

private:
    QGroupBox *m_gbOutputDir = nullptr;
    QLabel *m_lblIfOutputExists = nullptr;
};
