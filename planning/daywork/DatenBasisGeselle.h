#pragma once

#include "planning/daywork/DatenBasisLoadObjekte.h"

#include <QStringList>

class TZPDataSet;

// The day list as the work recording sees it: which services and tasks are due on the day, which objects
// the clerk has already recorded (by day, employee and list number), the month flags of each service and
// the day takings with their settings kept beside the exchange files.
class TDMBasisGeselle : public TDMBasisLoadObjekte
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMBasisGeselle)

public:
    explicit TDMBasisGeselle(QObject* owner = nullptr);
    ~TDMBasisGeselle() override;

    // The active tariffs.
    TZPDataSet* TATarif = nullptr;

    // One tariff of a sweep attempt service.
    struct TTarifWahl
    {
        QString TarifNr;
        QString Extra;
        QString Name;
    };

    int LoadState = 0;
    bool NichtFaellig = false;
    bool InArbeit = false;
    bool OhneTermin = false;
    QDateTime KehrdatumFilter;
    QString KehrMitarbeiterFilter;
    int EintragNrFilter = -1;
    QStringList TageslosungListe;
    bool LeistungenEintragen = true;
    bool EvidenzenEintragen = true;
    bool NachkehrtermineEintragen = false;
    TTarifWahl TarifNichtErledigt;
    TTarifWahl TarifVerweigert;

    void OpenAll() override;
    void AddMemoryFields(TZPMemoryData* Table) override;
    void HookFieldEvents() override;
    bool AddObjekt(data::DataSet& Source) override;
    void AddLeistung() override;
    void AddEvidenz() override;
    void AfterLoadObjekt() override;
    void SaveExtern(const QString& FileName) override;

    void SetNichtFaellig(bool Flag);
    void SetKehrdatumFilter(const QDateTime& Value);
    void SetKehrMitarbeiterFilter(const QString& Value);
    void SetEintragNrFilter(int Value);
    void SetTarif(const QString& TarifNr, bool Verweigert);

    bool KehrdatumFilterAktiv() const;
    bool ObjektFilterAktiv() const;

protected:
    // The object filter: the state filter of the loading module, then the three recording filters.
    void ApplyObjektFilter();
    // The day-takings window's default settings, empty when the window is not built in.
    QStringList DefaultTageslosungListe();
    // Writes the settings lines to the ".vx4" of the exchange set through a temporary name.
    void WriteTageslosungListe(const QString& FileName) const;
    static QString TageslosungDatei(const QString& FileName);
};
