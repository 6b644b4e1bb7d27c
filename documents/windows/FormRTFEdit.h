#pragma once

#include <QDialog>

class RtfEditorKit;
class TZPRichEdit;

// "Rich Text Editor": an RTF document editor with ruler, tool bar and file menu. Leaving changed text
// (open, drop, close) asks whether to save it first; cancel keeps the window and the text.
class TRTFEdit : public QDialog
{
    Q_OBJECT

public:
    explicit TRTFEdit(QWidget* owner = nullptr);
    ~TRTFEdit() override;

    RtfEditorKit* Kit() const { return m_kit; }
    TZPRichEdit* Editor() const;

    // Asks the save question when the text is modified; false stops the action that asked.
    virtual bool CheckFileSave();

    void reject() override;

protected:
    TRTFEdit(QWidget* owner, const QString& name, const QString& titleSuffix);

private:
    RtfEditorKit* m_kit;
};
