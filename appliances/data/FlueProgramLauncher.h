#pragma once

#include "shell/core/AddOnPrograms.h"

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>

// The launchers of the two outside flue calculation programs for the object window's add-on buttons:
// aladin (Kesa) gets the exchange file "AladinExport.ini" and the name of a project file to create,
// EuroKAM Futura (HSETU) an XML project file or the key of a project it knows (DatenEtuAufruf.h).
// Installed programs are found through the registry; a program that is not there gets no button.
class TFlueProgramLauncher : public QObject, public IFlueCalculationPrograms
{
    Q_OBJECT
    Q_DISABLE_COPY(TFlueProgramLauncher)

public:
    explicit TFlueProgramLauncher(IAddOnWindow& Window);
    ~TFlueProgramLauncher() override;

    bool SetupAladinButton(QAbstractButton* Button) override;
    bool SetupEuroKAMButton(QAbstractButton* Button) override;
    // Both raise ERuVexaError when a file or the document row cannot be written; a program that does
    // not start is reported to the user and leaves no document row.
    void CallAladin(QAbstractButton* Button) override;
    void CallEuroKAM(QAbstractButton* Button) override;

    // The lines of "AladinExport.ini" for the window's rows.
    QStringList BuildAladinExport();

    // The installed programs, empty when not installed: aladin registered under HKEY_LOCAL_MACHINE,
    // else under HKEY_CURRENT_USER; EuroKAM only under HKEY_CURRENT_USER.
    static QString FindAladin();
    static QString FindEuroKAM();
    // The project file name of aladin: property number and date without dots, as a file name.
    static QString AladinProjektName(const QString& Nummer, const QDate& Datum);
    // The temporary folder and the folder of attached files of the configuration, each with a trailing "/".
    static QString TempFolder();
    static QString DateienFolder();

private:
    // Runs a click operation; an error is shown as the program shows its errors.
    void guardedClick(QAbstractButton* Button, void (TFlueProgramLauncher::*Call)(QAbstractButton*));

    IAddOnWindow& m_window;
};

// Makes the launchers available to the object window.
void RegisterFlueProgramLauncher();
