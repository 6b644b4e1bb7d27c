#pragma once

#include "reports/modules/DatenFRKehrbuch.h"

// The sweeping appointments of the listed objects as a ";" file for publication, and the employees
// beside it in "Mitarbeiter.csv". Only appointments of type 1 (sweeping) are listed.
class TDMFRTerminExport : public TDMFRKehrbuch
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMFRTerminExport)

public:
    explicit TDMFRTerminExport(QObject* owner = nullptr);
    ~TDMFRTerminExport() override;

    // Writes the appointment file under Dateiname, then "Mitarbeiter.csv" in its folder; each file is
    // written under a temporary name and renamed, so a failing write (ERuVexaError with the reason)
    // leaves the file there before whole.
    void ExportTermine(const QString& Dateiname);

    // A value as the files write it: in double quotes, a quote inside doubled, followed by ";".
    static QString Wert(const QString& Text);
};
