#pragma once

#include "customers/objects/DatenObjektEingabe.h"

// The most derived property module, the one the object window makes: the input module plus the offers,
// orders and tours of the property (modules of higher subsystems, made by class name on first use), the
// twenty record counts that decide the window's tab marks, the answers to the key requests "ANGEBOTID"
// and "OBJEKTID", and detail lists that reload only once the property list has stopped moving.
class TDMObjektAngebot : public TDMObjektEingabe
{
    Q_OBJECT
    Q_DISABLE_COPY(TDMObjektAngebot)

public:
    explicit TDMObjektAngebot(QObject* owner = nullptr);
    // Frees the order and the offer modules first.
    ~TDMObjektAngebot() override;

    void ApplyTransaction(TZPTransaction* Transaction) override;
    // Inherited; then the offer, order and tour modules (each made when missing).
    void PostEdits() override;
    // The twenty counts to the owner; a database error of the query goes to the error handler and
    // nothing is sent.
    void LoadAngelegteRecords() override;
    void ZPSoruceMessage(TZPMessage& Mess) override;

    TDMModuleVater* GetAngebot();
    TDMModuleVater* GetAuftrag();
    TDMModuleVater* GetTour();

    // The object window says whether its orders page is shown: there the printouts of offers, order
    // confirmations and delivery notes ask for the offer the current order was made from, not for the
    // current row of the offers page.
    void SetAuftraegeGezeigt(bool Gezeigt) { m_auftraegeGezeigt = Gezeigt; }
    // The offer the current order was made from (same appointment), "0" when there is none.
    QString AngebotDesAuftrags();

    TZPQuery* SPAngebotZumTermin = nullptr;

private:
    bool m_auftraegeGezeigt = false;
    TDMModuleVater* m_angebot = nullptr;
    TDMModuleVater* m_auftrag = nullptr;
    TDMModuleVater* m_tour = nullptr;
};
