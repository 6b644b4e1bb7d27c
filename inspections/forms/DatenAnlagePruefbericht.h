#pragma once
// The appliance module behind the test report form: the appliances, measurements and parties of the
// form's object, narrowed by the party, appliance and day the page names. It keeps to itself: the
// form stores inside its owner's transaction, so the windows of the appliance subsystem learn of the
// changes only when the form tells them.
#include "appliances/data/DatenAnlage.h"

#include <QVariant>

class TDMAnlagePruefbericht : public TDMAnlage
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMAnlagePruefbericht)

public:
    explicit TDMAnlagePruefbericht(QObject* owner = nullptr, TZPTransaction* Trans = nullptr,
                                   TZPTransaction* ReadTrans = nullptr);
    ~TDMAnlagePruefbericht() override;

    // Null after creation: a party ID, an appliance designation, a day.
    QVariant ParteiFilter;
    QVariant FeuerFilter;
    QVariant DatumFilter;

    bool LocateFeuerstaette(const QVariant& Bezeichnung, const QVariant& Anlagennummer = QVariant());
    bool LocateEmission(const QVariant& Feuerstaette, const QVariant& Datum);
    bool LocateWohnung(const QVariant& LfdNr);
    void ClearFilters();
    QVariant GetWohnungID(const QVariant& LfdNr);
    // The device as its number text (AsNumber) or its name; Null for a Null key or an unknown device.
    QVariant GetMessgeraetText(const QVariant& ID, bool AsNumber);
    QVariant GetMessgeraetByNr(const QVariant& Nr, bool AsNumber);
    bool LocatePrueferID(const QVariant& ID);
    bool LocatePrueferBezeichnung(const QVariant& Bezeichnung);
    // The fuel's text, or the code itself when the fuel list does not know it.
    QString GetBrennstoffText(const QString& Kennung);

    void ZPSoruceMessage(TZPMessage& Mess) override;
    void UpdateBrennstoffFilter() override;

    void TAFeuerFilterRecord(data::DataSet& DataSet, bool& Accept);
    void TAEmissionFilterRecord(data::DataSet& DataSet, bool& Accept);

private:
    void refilter(TZPDataSet* DataSet);
    QVariant messgeraetText(const char* KeyField, const QVariant& Key, bool AsNumber);
};
