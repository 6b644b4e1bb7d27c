#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

class QAction;
class QFileDialog;
class QFontComboBox;
class QLabel;
class QMenuBar;
class QMimeData;
class QSpinBox;
class QStatusBar;
class QToolBar;
class QToolButton;
class QWidget;
class TZPRichEdit;

// The ruler over a document editor: the three indent markers in pixels. Its owner moves the markers
// from the paragraph and reads the indents back when a marker is let go.
class TRtfRuler;

// The parts the document editors share: menus "&Datei" and "&Bearbeiten", tool bar, ruler, editor and
// status bar on a host window, with the file commands behind them. The host decides the texts and
// whether an unsaved text may be left (its CheckFileSave); the kit asks it before open, drop and exit.
class RtfEditorKit : public QObject
{
    Q_OBJECT

public:
    struct Texts
    {
        QString Untitled;     // the file name of a new document
        QString TitleSuffix;  // after the file name in the title
        QString SaveQuestion; // asked before changes are left; "%1" is the file name
        QString Overwrite;    // asked before an existing file is replaced; "%1" is the file name
        QString Position;     // status panel 0; "%1" the line, "%2" the column
        QString Modified;     // status panel 1 while the text is modified
        bool WordProcessor = false;
        bool NewDocument = true;
    };

    RtfEditorKit(QWidget* host, const Texts& texts, std::function<bool()> checkFileSave);
    ~RtfEditorKit() override;

    TZPRichEdit* Editor() const { return m_editor; }
    QWidget* Ruler() const;
    QToolBar* ToolBar() const { return m_toolBar; }
    QMenuBar* MenuBar() const { return m_menuBar; }
    QStatusBar* StatusBar() const { return m_statusBar; }
    QString StatusText(int panel) const;
    QFileDialog* OpenDialog() const { return m_openDialog; }
    QFileDialog* SaveDialog() const { return m_saveDialog; }
    QAction* Action(const QString& name) const;

    QString FileName() const { return m_fileName; }
    bool Modified() const;

    // The save question of the host's texts: true when the action that asked may go on (yes saved,
    // no discards), false for cancel or a failed save.
    bool AskSaveChanges();

    void FileNew();
    void FileOpen();
    // Reads the file into the editor (RTF when it begins as RTF, else plain text); a file that cannot be
    // read gives a message and leaves the text as it was.
    bool PerformFileOpen(const QString& fileName);
    bool FileSave();
    bool FileSaveAs();
    // Writes the text as RTF under a temporary name and renames it over the file.
    bool SaveToFile(const QString& fileName);
    void FilePrint();

    // Paragraph indents in points, as the ruler shows them.
    struct Indents
    {
        int First = 0;
        int Left = 0;
        int Right = 0;
    };
    Indents ParagraphIndents() const;
    void SetParagraphIndents(const Indents& indents);

    // The first local file of dropped data, or an empty text.
    static QString DroppedFile(const QMimeData* data);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildActions();
    void BuildToolBar();
    void SetFileName(const QString& fileName);
    void SelectionChange();
    void UpdateEditActions();
    void UpdateStatus();
    void UpdateRuler();
    void RulerMarkerReleased(QWidget* marker);
    void KeepTextArea();
    void MergeFormat(const std::function<void(class QTextCharFormat&)>& change);
    void ToggleBullets();
    void SetAlignment(Qt::Alignment alignment);
    void ChooseFont();

    QWidget* m_host;
    Texts m_texts;
    std::function<bool()> m_checkFileSave;
    QString m_fileName;
    QMenuBar* m_menuBar = nullptr;
    QToolBar* m_toolBar = nullptr;
    TRtfRuler* m_ruler = nullptr;
    TZPRichEdit* m_editor = nullptr;
    QStatusBar* m_statusBar = nullptr;
    QLabel* m_panels[3] = {};
    QFileDialog* m_openDialog = nullptr;
    QFileDialog* m_saveDialog = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QSpinBox* m_fontSize = nullptr;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_centre = nullptr;
    QToolButton* m_right = nullptr;
    QToolButton* m_bullets = nullptr;
    // the tool bar is being set from the selection: its signals must not act on the text
    bool m_updating = false;
    // a marker is being dragged; d is half its width
    bool m_dragging = false;
    int m_dragOffset = 0;
};
