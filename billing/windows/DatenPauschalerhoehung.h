#pragma once

#include "foundation/master/DatenVaterMaster.h"

#include <QString>

class TZPQuery;
class TZPTransaction;

// The rounding of the new gross flat amount, in the order of the window's choices.
enum class TPauschalRundung
{
    Runden10Cent = 0,
    Runden1Euro = 1,
    Abrunden10Cent = 2,
    Abrunden1Euro = 3,
    NichtRunden = 4
};

// The multiplier of a raise by Prozent percent, or of the lowering that undoes such a raise
// (1 / (1 + p/100), not 1 - p/100). ERuVexaError when the percentage leaves no positive multiplier.
double PauschalFaktor(bool Erhoehung, double Prozent);
// The multiplier as SQL number text: "." as decimal mark and enough digits (17 significant) that the
// statement multiplies by exactly the value computed, whatever was typed.
QString PauschalFaktorText(double Faktor);
// The statement text with its placeholders filled: every "METHODE" becomes the rounding function
// ("ROUND", "TRUNC" or nothing), then every ":Prozent" the multiplier, then every ":Faktor" the rounding
// step ("10" for 10 cents, "1" for whole euros and for no rounding); case does not matter.
QString PauschalStatement(const QString& Text, bool Erhoehung, int Rundung, double Prozent);

// Raises or lowers the net flat amounts of the object years, the sweep book and the planned services by a
// percentage, the new gross amount (net x 1.2, the fixed 20 % VAT the amounts are kept without) rounded as
// chosen. The module works in a transaction of its own: runs add up in it until the window saves or
// undoes. TAMaster is the net sum of the object flat amounts of one year.
class TDMPauschalerhoehung : public TDMVaterMaster
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMPauschalerhoehung)

public:
    explicit TDMPauschalerhoehung(QObject* owner = nullptr);
    ~TDMPauschalerhoehung() override;

    TZPTransaction* Transaction = nullptr;
    TZPQuery* SPObjekt = nullptr;
    TZPQuery* SPKehrbuch = nullptr;
    TZPQuery* SPPlanleistung = nullptr;

    void GetNewNummer(QVariant& Nummer) override;
    // There are no edited records: the statements write directly.
    void PostEdits() override;

    // The flat amounts of the object years of that year.
    void UpdateObjektPauschalen(bool Erhoehung, int Rundung, int Jahr, double Prozent);
    // The flat amounts of the sweep-book rows of that year and every later one, then those of all planned
    // services.
    void UpdateLeistungsPauschalen(bool Erhoehung, int Rundung, int Jahr, double Prozent);

    // The net sum of the object flat amounts of that year as the module's transaction sees it (runs not
    // saved yet included); 0 when there are none.
    double Pauschalsumme(int Jahr);

private:
    // Fills the query's text from the pristine one, runs it in the module's transaction and marks the
    // module modified; database errors come back as ERuVexaError with the German text.
    void ausfuehren(TZPQuery* Query, const QString& Text, bool Erhoehung, int Rundung, double Prozent,
                    const QVariant& Jahr);
};
