#pragma once

#include "shell/windows/FormVater.h"

class QLineEdit;
class TUpDown;
class TZPMessageSource;
struct TZPMessage;

// "Bearbeitungsjahr": shows and changes the working year (option 1). Created once at start; closing
// only hides it and tells the main window (message 12) so that its year button comes up again.
//
// A year typed into the edit is held to the last year the year change prepared (option 104), because
// the services of a later year do not exist yet; only a plausible year (above 1990) becomes the working
// year.
class TFOJahr : public TFOVater
{
    Q_OBJECT

public:
    explicit TFOJahr(QWidget* owner = nullptr);
    ~TFOJahr() override;

    // The window of the run, nullptr when none exists.
    static TFOJahr* instance();

    QLineEdit* EDJahr() const { return m_edJahr; }
    TUpDown* UDJahr() const { return m_udJahr; }
    TZPMessageSource* ZPSource() const { return m_zpSource; }

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void EDJahrChange();
    void ZPSourceMessage(TZPMessage& Mess);
    void showInEdit(int year);

    QLineEdit* m_edJahr;
    TUpDown* m_udJahr;
    TZPMessageSource* m_zpSource;
    // Set while the window itself writes the edit, so that its own change does not count as typed.
    bool m_settingEdit = false;
};
