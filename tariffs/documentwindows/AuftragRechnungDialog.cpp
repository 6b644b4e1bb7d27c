/*
 * Puts the billing window TDlgRechnung behind the IAuftragRechnungDialog interface: an adapter
 * passes its calls on to a window it owns, and the registration function supplies the creator that
 * builds the adapter.
 */
#include "tariffs/documentwindows/AuftragRechnungDialog.h"

#include "billing/windows/DlgRechnung.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "shell/windows/FormVater.h"
#include "tariffs/documents/IAuftragFenster.h"

#include <memory>

namespace {

class TAuftragRechnungDialog final : public IAuftragRechnungDialog
{
public:
    TAuftragRechnungDialog() : m_dialog(TFOVater::CreateForm<TDlgRechnung>(nullptr)) {}

    void SetFirmen(data::DataSet* Firmen) override { m_dialog->SRFirma->SetDataSet(Firmen); }
    void SetDatum(const QDate& Datum) override { m_dialog->SetDatum(Datum); }
    void SetFirma(const QVariant& Firma) override { m_dialog->SetFirma(Firma); }
    void SetKreis(int Kreis) override { m_dialog->SetKreis(Kreis); }
    int ShowModal() override { return m_dialog->ShowModal(); }
    // Read from the window at each call, as the adapter keeps no copy; the values stay readable
    // after ShowModal until the adapter is destroyed.
    QDate Datum() const override { return m_dialog->Datum(); }
    QVariant Firma() const override { return m_dialog->Firma(); }
    int Kreis() const override { return m_dialog->Kreis(); }

private:
    std::unique_ptr<TDlgRechnung> m_dialog;
};

} // namespace

void RegisterAuftragRechnungDialogCreator()
{
    // The QObject argument is ignored: the caller owns the result through the unique_ptr, and each
    // call builds a fresh window.
    RegisterAuftragRechnungDialog([](QObject*) -> std::unique_ptr<IAuftragRechnungDialog> {
        return std::make_unique<TAuftragRechnungDialog>();
    });
}
