#pragma once

#include "foundation/modules/TDMModuleVater.h"

#include <QString>
#include <QVariant>
#include <initializer_list>

class TZPDataSet;
class TZPDataSource;
class TZPQuery;

namespace fb {
class FibQuery;
}

// What the conversion proposes for the new party from the source property's house number and number.
struct TQuelleAdresse
{
    QString HausNr;
    QString Stiege;
    QString Geschoss;
    QString Tuer;
    int LfdNr = 0;
};

// The proposal from the house number text (HNR followed directly by HNRTXT) and the property number:
// the text split at "/" gives house number, [[staircase,] floor,] door; the running number comes from
// the leading digits of the number's last two characters; without a door the running number stands in.
TQuelleAdresse ZerlegeQuelleAdresse(const QString& HausNrText, const QString& Nummer);

// Turns a property into a party (a flat) of another property: every record of the source moves to the
// target, the party is made or reused, and the source row is deleted. All of it runs inside the
// savepoint "SPP" of the module's transaction and stays pending there until the property window saves
// or undoes; a failing step rolls everything back to the savepoint.
class TDMObjektAlsPartei : public TDMModuleVater
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektAlsPartei)

public:
    explicit TDMObjektAlsPartei(QObject* owner = nullptr);
    ~TDMObjektAlsPartei() override;

    // Each statement takes NUMMER (target) and ALTENUMMER (source).
    TZPQuery* SPFang = nullptr;
    TZPQuery* SPFangNr = nullptr;
    TZPQuery* SPFeuerstaette = nullptr;
    TZPQuery* SPFeuerNr = nullptr;
    TZPQuery* SPEmission = nullptr;
    TZPQuery* SPPlanleistung = nullptr;
    TZPQuery* SPMangel = nullptr;
    TZPQuery* SPNotiz = nullptr;
    TZPQuery* SPBefund = nullptr;
    TZPQuery* SPDokument = nullptr;
    TZPQuery* SPTermin = nullptr;
    TZPQuery* SPTerminErledigt = nullptr;
    TZPQuery* SPAufgaben = nullptr;
    TZPQuery* SPAuftrag = nullptr;
    TZPQuery* SPAngebot = nullptr;
    TZPQuery* SPOLE = nullptr;
    TZPQuery* SPObjektabrechnung = nullptr;
    TZPQuery* SPLeistungsabrechnung = nullptr;
    // NUMMER and ALTENUMMER are the new and the old customer number here.
    TZPQuery* SPKundeRechnung = nullptr;
    TZPQuery* SPKundeBuchung = nullptr;
    // The renamed source flues and appliances keep their appliances, measurements and service items:
    // these carry the same prefix into the designations that point at them.
    TZPQuery* SPFangVerweis = nullptr;
    TZPQuery* SPFangLeistungVerweis = nullptr;
    TZPQuery* SPFeuerVerweis = nullptr;
    // Whether another property or party still uses the old customer number (ALTENUMMER, QUELLE).
    TZPQuery* SPKundeInGebrauch = nullptr;
    // Parties and contacts of the source, which the conversion does not move (QUELLE).
    TZPQuery* SPQuelleRest = nullptr;

    TZPDataSet* TAQuelle = nullptr;
    TZPDataSet* TAZiel = nullptr;
    TZPDataSet* TAWohnung = nullptr;
    // The source property list; the source is the NUMMER of its current row.
    TZPDataSource* SRMaster = nullptr;

    // Converts the source property into a party of Ziel. An empty ParteiID makes a new party. True when
    // every step succeeded; a failing step has shown its message and nothing is left changed.
    bool MergeObjekt(const QString& Ziel, const QString& Stiege, const QString& Geschoss, const QString& Tuer,
                     const QVariant& ParteiID, int LfdNr, bool KundeVonPartei, bool Aktualisieren,
                     bool RechnungenUmschreiben);
    void ReadQuelleAdresse(const QString& Objekt, QString& HausNr, QString& Stiege, QString& Geschoss,
                           QString& Tuer, int& LfdNr);
    void OpenQuelle(const QString& Objekt);
    // Errors pass to the caller.
    void ExecNummer(fb::FibQuery* Statement, const QString& AlteNummer, const QString& Nummer);

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // The source list follows the master module's property list.
    void SetMasterModule(TDMModuleVater* Module) override;

protected:
    // Brings the party list onto the target's parties before the party step.
    virtual void OpenWohnung(const QString& Ziel);

private:
    bool stepParty(const QString& Ziel, const QString& Stiege, const QString& Geschoss, const QString& Tuer,
                   const QVariant& ParteiID, int LfdNr, bool KundeVonPartei, bool Aktualisieren,
                   QString& Kunde, const QVariant& Bewohner);
    bool renameAndMove(TZPQuery* Move, TZPQuery* Rename, std::initializer_list<TZPQuery*> References,
                       const QString& Quelle, const QString& Ziel, int LfdNr, const QString& Message);
    bool run(TZPQuery* Statement, const QString& Quelle, const QString& Ziel, const QString& Message);
    bool runNoMessage(TZPQuery* Statement, const QString& Quelle, const QString& Ziel);
    bool kundeInGebrauch(const QString& Kunde, const QString& Quelle);
    bool quelleHatRest(const QString& Quelle);
    void fehler(const QString& Text);
};
