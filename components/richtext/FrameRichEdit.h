#pragma once

#include <QList>
#include <QWidget>

class QAction;
class QFontComboBox;
class QSpinBox;
class QTextCharFormat;
class QToolButton;
class TZPDBRichEdit;

// A data-aware rich edit under a formatting tool bar. The tool bar shows while the editor is entered
// and hides when the frame is left; it wraps into one, two or three rows as the frame narrows. Every
// formatting step leaves plain-text mode, so the field then holds RTF; "Formatierung entfernen" stores
// it as plain text again.
class TFRRichEdit : public QWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TFRRichEdit)

public:
    explicit TFRRichEdit(QWidget* parent = nullptr);
    ~TFRRichEdit() override;

    TZPDBRichEdit* Editor() const { return m_editor; }
    QWidget* ToolBar() const { return m_toolBar; }
    // The actions of ActionList2, by their names: undo, cut, copy, paste, ColorSelect, FontSelect,
    // PlainText.
    const QList<QAction*>& ActionList2() const { return m_actions; }
    QAction* Action(const QString& name) const;
    // The action list works only while active (the editor has the focus, or the window activates it).
    void SetActionsActive(bool on);

    // The tool bar's height for a frame width.
    static int ToolBarHeight(int width);

    // The formatting steps of the tool bar and the dialogs, callable without them.
    void ApplyCharFormat(const QTextCharFormat& format);
    void ApplyAlignment(Qt::Alignment alignment);
    void ToggleBullets();
    // "Formatierung entfernen": the text without formatting and with a blank appended, posted.
    void RemoveFormatting();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    // Updates the editor, keeps the selection, leaves plain-text mode and puts the data set into edit.
    bool BeginFormat();
    void SelectionChanged();
    void LayoutToolBar();
    void FocusChanged(QWidget* now);
    QToolButton* AddButton(const QString& name, const char* icon, const QString& hint, bool checkable);

    TZPDBRichEdit* m_editor;
    QWidget* m_toolBar;
    QList<QAction*> m_actions;
    QList<QList<QWidget*>> m_groups;
    QToolButton* m_bold = nullptr;
    QToolButton* m_italic = nullptr;
    QToolButton* m_underline = nullptr;
    QToolButton* m_left = nullptr;
    QToolButton* m_centre = nullptr;
    QToolButton* m_right = nullptr;
    QToolButton* m_bullets = nullptr;
    QFontComboBox* m_fontName = nullptr;
    QSpinBox* m_fontSize = nullptr;
    // the tool bar is being set from the selection: its signals must not act on the text
    bool m_updatingToolBar = false;
    // the frame itself is putting the data set into edit
    bool m_settingEdit = false;
};
