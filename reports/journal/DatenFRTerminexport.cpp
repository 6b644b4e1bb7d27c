/*
 * Turns the selected objects into a ";" table and writes a second table of employees beside it.
 * ExportTermine walks the object rows and builds one line for each from the address fields, three
 * normalized phone numbers and a pair of date and employee per appointment. The lines are gathered
 * in memory and handed to SchreibeExportZeilen in one call. The employee list is read and written
 * only after that call has returned without an exception.
 */
#include "reports/journal/DatenFRTerminexport.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/texts/BusinessCodes.h"
#include "platform/data/Field.h"
#include "reports/journal/DatenFRBuchungExport.h"

#include <QFileInfo>

namespace {

// Sixteen fixed columns come first, then twelve pairs of date and employee. The rows are filled by
// position, so the order here, in kObjektFelder and of the phone numbers has to stay the same.
const char* const kKopf =
    "Nummer;SmsIndex;Anrede;TitelName;Name2;Name3;PLZ;Ort;Strasse;HNR;HNRTxt;Adresse;EMail;Tel1;Tel2;Tel3;"
    "Termin1;Mitarb1;Termin2;Mitarb2;Termin3;Mitarb3;Termin4;Mitarb4;Termin5;Mitarb5;Termin6;Mitarb6;Termin7;"
    "Mitarb7;Termin8;Mitarb8;Termin9;Mitarb9;Termin10;Mitarb10;Termin11;Mitarb11;Termin12;Mitarb12;";

const char* const kObjektFelder[] = {"OBJEKT", "SMSINDEX", "ANREDE", "TITELNAME", "NAME2",   "NAME3", "PLZ",
                                     "ORT",    "STRASSE",  "HNR",    "HNRTXT",    "ADRESSE", "EMAIL"};

QString text(const data::DataSet& ds, const char* name)
{
    // An absent field yields an empty text, so its column is still written and the later ones keep
    // their place.
    const data::Field* f = ds.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

} // namespace

TDMFRTerminExport::TDMFRTerminExport(QObject* owner) : TDMFRKehrbuch(owner)
{
    setObjectName(QStringLiteral("DMFRTerminExport"));
    FLTTermin->AddNamedCondition(QStringLiteral("TERMINTYP"), QStringLiteral("T.TERMINTYP=1"));
}

TDMFRTerminExport::~TDMFRTerminExport() = default;

QString TDMFRTerminExport::Wert(const QString& Text)
{
    // a quote inside a value is doubled, so that Gasthof "Post" does not shift the later columns
    return u'"' + QString(Text).replace(u'"', QStringLiteral("\"\"")) + QStringLiteral("\";");
}

void TDMFRTerminExport::ExportTermine(const QString& Dateiname)
{
    TBusyCursor warten;
    QStringList zeilen{QString::fromLatin1(kKopf)};
    if (!TAMaster->Active()) TAMaster->Open();
    TAMaster->First();
    while (!TAMaster->Eof()) {
        QString zeile;
        for (const char* name : kObjektFelder)
            zeile += Wert(text(*TAMaster, name));
        const QString vorwahl = text(*TAMaster, "VORWAHL");
        for (const char* name : {"TEL1", "TEL2", "TEL3"})
            zeile += Wert(NormalizePhoneNumber(text(*TAMaster, name), vorwahl));
        if (!TATermin->Active()) TATermin->Open();
        for (TATermin->First(); !TATermin->Eof(); TATermin->Next())
            zeile += Wert(text(*TATermin, "DATUM")) + Wert(text(*TATermin, "MITARBEITER"));
        zeilen << zeile;
        TAMaster->Next();
    }
    SchreibeExportZeilen(Dateiname, zeilen);

    zeilen = {QStringLiteral("Kennung;Anrede;Titelname;")};
    // Closing first makes Open read the employees afresh.
    if (TAMitarbeiter->Active()) TAMitarbeiter->Close();
    TAMitarbeiter->Open();
    for (TAMitarbeiter->First(); !TAMitarbeiter->Eof(); TAMitarbeiter->Next())
        zeilen << Wert(text(*TAMitarbeiter, "BEZEICHNUNG")) + Wert(text(*TAMitarbeiter, "ANREDE")) +
                      Wert(text(*TAMitarbeiter, "TITELNAME"));
    SchreibeExportZeilen(QFileInfo(Dateiname).absoluteDir().filePath(QStringLiteral("Mitarbeiter.csv")),
                         zeilen);
}
