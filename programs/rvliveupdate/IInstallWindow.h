#pragma once

#include <QString>

// What the installation engine shows in the installer's window: implemented by the window, recorded
// by the engine's tests.
class IInstallWindow
{
public:
    virtual ~IInstallWindow() = default;
    // Step: component number + 1, 1 for the start and 11 for the end.
    virtual void SetStepState(int Step, bool Working, bool Ok) = 0;
    // Nr 10 ends the list; Enabled false then means that packages wait.
    virtual void ShowPending(int Nr, bool Enabled) = 0;
    virtual void ShowProgress(int Nr, const QString& FileName, int Percent, const QString& Text) = 0;
};
