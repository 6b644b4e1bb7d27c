#include "billing/windows/BillingWindowsClasses.h"
#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "billing/windows/FormRechnungSonderarbeit.h"

#include "billing/windows/DialogKontenEinstellen.h"
#include "billing/windows/DlgAusbuchen.h"
#include "billing/windows/DlgMahnung.h"
#include "billing/windows/DlgRechnung.h"
#include "billing/windows/DlgRechnungObjekt.h"
#include "billing/windows/FormAusbuchen.h"
#include "billing/windows/FormAusbuchenBank.h"
#include "billing/windows/FormBeleg.h"
#include "billing/windows/FormBuchKonto.h"
#include "billing/windows/FormIbanKonvertierung.h"
#include "billing/windows/FormPauschalerhoehung.h"
#include "billing/windows/FormStapelbuchen.h"
#include "billing/windows/FormTageslosung.h"
#include "billing/windows/FormUmbuchung.h"
#include "billing/windows/FormRechnung.h"
#include "billing/windows/FormRechnungSingle.h"
#include "billing/windows/FormSepaMandat.h"
#include "billing/windows/FrameRechNr.h"
#include "billing/windows/MsgAuftragVerrechnet.h"
#include "billing/windows/MsgStorno.h"
#include "reports/modules/AuftragVerrechnetAnzeige.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormVater.h"

namespace {

// The result of the order billing run as the report modules ask for it.
class AuftragVerrechnetFenster : public IAuftragVerrechnetAnzeige
{
public:
    explicit AuftragVerrechnetFenster(QWidget* owner) : m_owner(owner) {}
    void Zeigen(const TAuftragVerrechnetErgebnis& Ergebnis, const QStringList& Fehler) override
    {
        TMSAuftragVerrechnet fenster(m_owner);
        TAuftragErgebnis e;
        e.Auftraege = Ergebnis.Auftraege;
        e.Sonderarbeiten = Ergebnis.Sonderarbeiten;
        e.Fehler = Ergebnis.Fehler;
        e.Auftragssumme = Ergebnis.Auftragssumme;
        e.Rechnungssumme = Ergebnis.Rechnungssumme;
        TMSAuftragVerrechnet::ShowErgebnis(&fenster, e, Fehler);
        fenster.exec();
    }

private:
    QWidget* m_owner;
};

} // namespace

void RegisterBillingWindowsClasses()
{
    RegisterWindowClass(QStringLiteral("TFOBuchKonto"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOBuchKonto>(owner); });
    RegisterWindowClass(QStringLiteral("TDLGKontenEinstellen"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDLGKontenEinstellen>(owner);
    });
    // The account ledger.
    RegisterBelegWindow();
    // The new-invoice dialogs and the result of an order billing run.
    RegisterWindowClass(QStringLiteral("TDlgRechnung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDlgRechnung>(owner); });
    RegisterWindowClass(QStringLiteral("TDlgRechnungAusAngebot"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TDlgRechnungAusAngebot>(owner);
    });
    RegisterWindowClass(QStringLiteral("TMSAuftragVerrechnet"),
                        [](QWidget* owner) -> QWidget* { return new TMSAuftragVerrechnet(owner); });
    // The dunning and payment posting dialogs the modules make by class name.
    RegisterWindowClass(QStringLiteral("TDLGMahnung"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDLGMahnung>(owner); });
    RegisterWindowClass(QStringLiteral("TDLGAusbuchen"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TDLGAusbuchen>(owner); });
    RegisterWindowClass(QStringLiteral("TFODlgBuchungFehlbetrag"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFODlgBuchungFehlbetrag>(owner);
    });

    // SEPA mandates: the module the customer modules make by name, the dialog the customer windows open,
    // and the IBAN conversion window of the menu.
    RegisterSepaMandatDialog();
    RegisterIbanKonvertierungWindow();

    // The cancellation dialog the invoices of a property make by class name.
    RegisterStornoDialog();

    // The cash, booking, creation and part-invoice dialogs of the invoices of a property.
    RegisterRechnungObjektDialoge();

    // The window of one invoice of a property, for its invoice module.
    RegisterRechnungSingle();

    // The invoice administration for the window factory, and the number frame of the selection wizards.
    RegisterRechnungVerwaltung();
    RegisterRechNrFrame();
    // The result window of the order billing run, for the report modules.
    RegisterAuftragVerrechnetAnzeige(
        QStringLiteral("TMSAuftragVerrechnet"),
        [](QWidget* owner) -> IAuftragVerrechnetAnzeige* { return new AuftragVerrechnetFenster(owner); });

    // The flat-rate increase of the menu.
    RegisterPauschalerhoehungWindow();

    // The re-booking of the menu.
    RegisterUmbuchungWindow();

    // Batch booking of the menu.
    RegisterStapelbuchenWindow();

    // Payment entry and the posting of bank return files for the window factory.
    RegisterAusbuchenWindows();
    RegisterAusbuchenBankWindow();
    // the day takings, which the work recording opens through its seam
    RegisterTageslosungWindow();
    // the special works module, which its billing window and the billing dialog use
    RegisterRechnungSonderarbeit();
    RegisterRechnungSonderarbeitWindow();
}
