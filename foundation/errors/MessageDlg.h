#pragma once

#include <QString>
#include <functional>

// The message boxes of the non-visual modules (connection, main data module, container). Every box
// goes through one replaceable function, so that programs without windows and tests decide what a box
// does; by default it is a modal Qt message box (or, without a widget application, no box and the
// default answer; on the offscreen platform, where nobody could answer it, the text goes to standard
// error and the box gives its default answer: OK, else Cancel, else No).

enum class TMsgDlgType
{
    Warning,
    Error,
    Information,
    Confirmation
};

// Buttons, combined with "|".
enum TMsgDlgButton
{
    mbOK = 1,
    mbCancel = 2,
    mbYes = 4,
    mbNo = 8,
    mbAll = 16
};

// Answers.
enum TModalResult
{
    mrNone = 0,
    mrOk = 1,
    mrCancel = 2,
    mrYes = 6,
    mrNo = 7,
    mrAll = 8
};

using MessageDlgFunction = std::function<int(const QString& text, TMsgDlgType type, int buttons)>;

// Shows the box and returns the answer.
int MessageDlg(const QString& text, TMsgDlgType type, int buttons = mbOK);
// Null restores the default box.
void SetMessageDlgFunction(MessageDlgFunction function);
// A box with a caption of its own instead of the one of its kind, for the questions whose caption names
// the step they ask about; while it is asked, MessageDlgCaption() gives the caption (empty otherwise).
int MessageDlgCaptioned(const QString& caption, const QString& text, TMsgDlgType type, int buttons = mbOK);
QString MessageDlgCaption();

// The application title ("Rauchfangkehrersoftware Ruvexa" once the main program is up), the caption
// of the program's message boxes. It is kept apart from Qt's application display name, which Qt would
// append to the caption of every window.
QString ApplicationTitle();
void SetApplicationTitle(const QString& title);

// Hides the start-up window ("ZPStartupWindow") when it is showing, so that a message of a failed start
// is not hidden behind it and the window does not stay while the user reads.
void HideStartupWindow();

// The application is told to terminate: the message loop ends (or is not entered) and no further
// window is created. Main thread only.
void TerminateApplication();
bool ApplicationTerminated();
// Back to the start (tests).
void ResetApplicationTerminated();
