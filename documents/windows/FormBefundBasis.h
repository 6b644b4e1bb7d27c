#pragma once

#include "shell/windows/FormBasis.h"

class RtfEditorKit;
class TZPRichEdit;

// The document editor the findings assistant stands on: ruler, tool bar with the word-processor
// button, file menu. Closing with changed text asks whether to save it; cancel keeps the window.
class TFOBefundBasis : public TFOBasis
{
    Q_OBJECT

public:
    explicit TFOBefundBasis(QWidget* owner = nullptr);
    ~TFOBefundBasis() override;

    RtfEditorKit* Kit() const { return m_kit; }
    TZPRichEdit* Editor() const;

    // Asks the save question when the text is modified; false stops the action that asked.
    virtual bool CheckFileSave();

    void FormCloseQuery(bool& CanClose) override;

private:
    RtfEditorKit* m_kit;
};
