#pragma once

#include "shell/windows/FormVater.h"

class QCheckBox;
class QEventLoop;
class QLabel;
class QPushButton;
class QTextBrowser;
class QUrl;
class TZPRichEdit;

// "Update Information": what the maker sends with the update packages (updates waiting to be
// installed, news of the program, messages), one kind of package at a time, shown modally.
class TFOUpdateInfo : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOUpdateInfo(QWidget* owner = nullptr);
    ~TFOUpdateInfo() override;

    QLabel* LblMessage = nullptr;
    // Plain and RTF texts, one after the other.
    TZPRichEdit* ZPRichEdit = nullptr;
    // One RTF text whose web and mail addresses are links.
    QTextBrowser* MEMessage = nullptr;
    QPushButton* BtnOK = nullptr;
    QPushButton* BtnEsc = nullptr;
    QCheckBox* CBInfo = nullptr;

    void ClearText();
    // Appends the text (RTF or plain) after what is shown, leaving the user's clipboard alone; an empty
    // text adds nothing. Shows ZPRichEdit.
    void AddText(const QString& Text);
    // Replaces what MEMessage shows by the RTF (or plain) text of the package and shows MEMessage.
    void LoadRtf(const QByteArray& Blob);
    // Opens the clicked address with the desktop's program.
    void MEMessageURLClick(const QUrl& Url);

    // Shows the window modally: mrOk for "OK", mrCancel for the cancel button or closing it.
    int ShowModal();
    int ModalResult() const { return m_modalResult; }

protected:
    void closeEvent(QCloseEvent* event) override;
    // Enter answers with the default button, Escape with the cancel button while it is shown.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void finish(int result);

    QEventLoop* m_loop = nullptr;
    int m_modalResult = 0;
};

// A package's text: RTF as the 8-bit text it is (its escapes carry the rest); other texts are UTF-8
// when they decode as such, else Windows-1252, as the maker's older packages are written.
QString UpdatePackageText(const QByteArray& data);
