/*
 * Turns the numbers stored with a report into creators for its data module and its selection
 * wizard. The lookup takes two steps: a fixed table gives the class name for the number, then
 * ClassRegistry gives the creator registered under that name. Because only the name links the two,
 * this code needs no definition of the classes, but a class must be registered before its number
 * is looked up. Modules and wizards follow the same path with separate tables and creator types.
 */
#include "reports/engine/ReportClassRegistry.h"

#include "foundation/modules/ClassRegistry.h"

#include <QHash>

namespace {

const QHash<int, QString>& moduleNames()
{
    // Built once at the first call and then shared by reference. Being local to the function, it
    // is ready even when a call comes during the start of the program.
    static const QHash<int, QString> names = [] {
        // Numbers must be unique, since a later row with the same number would replace the earlier
        // one. Class names may repeat: 310 and 510 both lead to TDMFRKehrliste.
        const std::pair<int, const char*> rows[] = {
            {20, "TDMFRBasis"},
            {30, "TDMFRFirma"},
            {50, "TDMFR"},
            {110, "TDMFRObjekt"},
            {210, "TDMFRObjektPreis"},
            {310, "TDMFRKehrliste"},
            {510, "TDMFRKehrliste"},
            {311, "TDMFRObjektPreisKehrbuch"},
            {312, "TDMFRKehrbuchAnlage"},
            {350, "TDMFRAllesRechnung"},
            {511, "TDMFRTagesliste"},
            {512, "TDMFRTageslisteZeit"},
            {513, "TDMFRArbeitsliste"},
            {610, "TDMFRKunden"},
            {650, "TDMFRKunden"},
            {620, "TDMFRKundeRechnung"},
            {710, "TDMFRRechnung"},
            {711, "TDMFRRechnungPreis"},
            {715, "TDMFRRechnungPartei"},
            {750, "TDMFRErstelleMahnung"},
            {810, "TDMFRMahnung"},
            {910, "TDMFRTarif"},
            {1110, "TDMFRMessung"},
            {1210, "TDMFRBuchung"},
            {1220, "TDMFRBuchungSumme"},
            {1250, "TDMFRFIBU"},
            {1300, "TDMFRMonatsabschluss"},
            {1400, "TDMFRAngebot"},
            {1500, "TDMFRTermin"},
            {1600, "TDMFRTageslisteKalender"},
            {1700, "TDMFRAuftrag"},
        };
        QHash<int, QString> h;
        for (const auto& [number, name] : rows)
            h.insert(number, QString::fromLatin1(name));
        return h;
    }();
    return names;
}

const QHash<int, QString>& wizardNames()
{
    static const QHash<int, QString> names = [] {
        // The numbers are independent of the module table: 720 has a wizard but no module, 20 a
        // module but no wizard. One wizard can serve several numbers, as TWIZFRObjekt does for 100
        // to 310.
        const std::pair<int, const char*> rows[] = {
            {100, "TWIZFRObjekt"},        {110, "TWIZFRObjekt"},           {200, "TWIZFRObjekt"},
            {210, "TWIZFRObjekt"},        {300, "TWIZFRObjekt"},           {310, "TWIZFRObjekt"},
            {500, "TWIZTagesliste"},      {510, "TWIZTagesliste"},         {513, "TWIZTagesliste"},
            {511, "TWIZTageslisteDatum"}, {512, "TWIZTageslisteDatum"},    {610, "TWIZKundenAuswahl"},
            {620, "TWIZKundenRechnung"},  {650, "TWIZSaldenliste"},        {710, "TWIZRechnungsListe"},
            {712, "TWIZRechnungsDruck"},  {720, "TWIZRechnungsProtokoll"}, {750, "TWIZFROP"},
            {760, "TWIZFRMahnliste"},     {810, "TWIZFRMahnungDrucken"},   {910, "TWIZFRTarif"},
            {1110, "TWIZMessung"},        {1210, "TWIZJournal"},           {1250, "TWIZJournal"},
            {1400, "TWIZFRAngebot"},      {1500, "TWIZFRKehrkalender"},    {1700, "TWIZAuftrag"},
        };
        QHash<int, QString> h;
        for (const auto& [number, name] : rows)
            h.insert(number, QString::fromLatin1(name));
        return h;
    }();
    return names;
}

} // namespace

QString ReportModuleClassName(int DmTyp)
{
    // value() gives an empty string for an unknown number and adds no entry to the table.
    return moduleNames().value(DmTyp);
}

QString ReportWizardClassName(int WizardTyp)
{
    return wizardNames().value(WizardTyp);
}

TReportModuleCreator GetReportModuleClass(int DmTyp)
{
    const QString name = ReportModuleClassName(DmTyp);
    // An unknown number ends here without asking the registry. The result can be an empty
    // function, and calling that throws std::bad_function_call, so callers must test it first.
    return name.isEmpty() ? TReportModuleCreator() : ClassRegistry<TReportModuleCreator>::Find(name);
}

TReportWizardCreator GetReportWizardClass(int WizardTyp)
{
    const QString name = ReportWizardClassName(WizardTyp);
    return name.isEmpty() ? TReportWizardCreator() : ClassRegistry<TReportWizardCreator>::Find(name);
}

// The name is not checked against the table. It must match a table entry exactly, or no number
// will lead to the creator.
void RegisterReportModuleClass(const QString& ClassName, TReportModuleCreator Creator)
{
    ClassRegistry<TReportModuleCreator>::Register(ClassName, std::move(Creator));
}

void RegisterReportWizardClass(const QString& ClassName, TReportWizardCreator Creator)
{
    ClassRegistry<TReportWizardCreator>::Register(ClassName, std::move(Creator));
}
