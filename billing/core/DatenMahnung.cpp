/*
 * Creates the dunning of one invoice through the procedure MAHNUNG_ERSTELLEN, and changes or
 * removes dunning data with three small statements. CreateMahnung is the main path: it gets the
 * dialog, gives it the firm row and the invoice's level, amount and due date, then hands the
 * level, date, fee and interest read back from it to the procedure. The static functions hold the
 * rules for level, fee, days and interest and touch no module state. The statements and the firm
 * data set run in the transaction set by ApplyTransaction; the dialog and the flag of the first
 * confirmation last across calls.
 */
#include "billing/core/DatenMahnung.h"

#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPQuery.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/IErrorHandler.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/Field.h"
#include "platform/firebird/FbError.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/interfaces/WindowFactory.h"

#include <QWidget>

namespace {

// Both options count as switched on only when their text is exactly "J".
constexpr int kOptionMahnung3 = 130;
constexpr int kOptionMahnspesenSofort = 181;
constexpr int kConstraintUngedruckt = 66;

TZPQuery* mahnQuery(QObject* owner, const char* name, const QString& sql)
{
    auto* query = new TZPQuery(owner);
    query->setObjectName(QString::fromLatin1(name));
    query->SetSQL(sql);
    return query;
}

// A missing field and a Null both count as 0, so a firm without a fee entered gives no fee rather
// than an error.
Currency mahnBetrag(data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? Currency::fromDouble(f->AsFloat()) : Currency();
}

double mahnZahl(data::DataSet* ds, const char* name)
{
    const data::Field* f = ds->FindField(QString::fromLatin1(name));
    return f && !f->IsNull() ? f->AsFloat() : 0.0;
}

} // namespace

// The statements are made as children of the module and get their transaction later, in
// ApplyTransaction.
TDMMahnung::TDMMahnung(QObject* owner) : TDMVater(owner)
{
    setObjectName(QStringLiteral("DMMahnung"));
    SPMahnung = mahnQuery(this, "SPMahnung",
                          QStringLiteral("EXECUTE PROCEDURE MAHNUNG_ERSTELLEN (:RECHID, :DATUM, :MAHNSTUFE, "
                                         ":MAHNSPESEN, :VERZUGSZINSEN, :SOFORTBUCHEN)"));
    SPDiesmalNicht =
        mahnQuery(this, "SPDiesmalNicht", QStringLiteral("UPDATE Kunde SET Mahntyp=2 WHERE Nummer=:Kunde"));
    SPMahnsperreAufheben = mahnQuery(this, "SPMahnsperreAufheben",
                                     QStringLiteral("UPDATE Kunde SET Mahntyp=0 WHERE Nummer=:Kunde"));
    SPDelete = mahnQuery(this, "SPDelete",
                         QStringLiteral("DELETE FROM MAHNUNG_RECHNUNG WHERE MAHNUNGID = :MahnungID"));
    TAFirma = new TZPDataSet(this);
    TAFirma->setObjectName(QStringLiteral("TAFirma"));
    TAFirma->SetSelectSQL(QStringLiteral(
        "Select FIRMA.BEZEICHNUNG, FIRMA.MAHNGEBUEHR_1, FIRMA.MAHNGEBUEHR_2, FIRMA.MAHNGEBUEHR_3, "
        "FIRMA.VERZUGSZINSEN, FIRMA.VERZUGSZINSEN_2, FIRMA.VERZUGSZINSEN_3 FROM Firma"));
}

// m_dialog points into the object m_dialogWindow owns, so it is cleared first. The window goes
// before the data sets, which are children of the module and are deleted only by the base class.
TDMMahnung::~TDMMahnung()
{
    m_dialog = nullptr;
    m_dialogWindow.reset();
}

// A statement added in the constructor must be added here too, or it would not follow a change of
// transaction.
void TDMMahnung::ApplyTransaction(TZPTransaction* Transaction)
{
    TDMVater::ApplyTransaction(Transaction);
    for (TZPQuery* query : {SPMahnung, SPDiesmalNicht, SPMahnsperreAufheben, SPDelete})
        query->SetTransaction(Transaction);
    TAFirma->SetTransaction(Transaction);
}

// If the window does not implement IMahnungDialog it is kept all the same, and later calls return
// nullptr without making another. If no window could be made, the next call tries again.
IMahnungDialog* TDMMahnung::GetDialog()
{
    if (!m_dialogWindow) {
        m_dialogWindow.reset(CreateWindowOfClass(QStringLiteral("TDLGMahnung"), nullptr));
        m_dialog = dynamic_cast<IMahnungDialog*>(m_dialogWindow.get());
        if (m_dialog) m_dialog->BindModule(this);
    }
    return m_dialog;
}

// Blanks around the value are ignored, so " 2 " gives 2; the comparison is case-sensitive, so "i"
// gives Bisher.
int TDMMahnung::StufeNummer(const QString& Rechnungsart, int Bisher)
{
    const QString art = Rechnungsart.trimmed();
    if (art.isEmpty()) return 0;
    if (art == QLatin1String("1")) return 1;
    if (art == QLatin1String("2")) return 2;
    if (art == QLatin1String("3")) return 3;
    if (art == QLatin1String("I")) return 4;
    return Bisher;
}

// Both results are set to 0 first, so every early exit and every level without a fee leaves
// defined values in them.
void TDMMahnung::FirmenWerte(data::DataSet* Firma, int Stufe, Currency& Gebuehr, double& Prozent)
{
    Gebuehr = Currency();
    Prozent = 0;
    if (!Firma || !Firma->Active() || Firma->IsEmpty()) return;
    switch (Stufe == 4 ? 3 : Stufe) {
    case 1:
        Gebuehr = mahnBetrag(Firma, "MAHNGEBUEHR_1");
        Prozent = mahnZahl(Firma, "VERZUGSZINSEN");
        break;
    case 2:
        Gebuehr = mahnBetrag(Firma, "MAHNGEBUEHR_2");
        Prozent = mahnZahl(Firma, "VERZUGSZINSEN_2");
        break;
    case 3:
        Gebuehr = mahnBetrag(Firma, "MAHNGEBUEHR_3");
        Prozent = mahnZahl(Firma, "VERZUGSZINSEN_3");
        break;
    default:
        break;
    }
}

// Due on 10 March and dunned on 24 March gives 14; dunned on 1 March gives 0, as does an invalid
// date on either side.
int TDMMahnung::Verzugstage(const QDate& Mahndatum, const QDate& Faellig)
{
    if (!Mahndatum.isValid() || !Faellig.isValid()) return 0;
    return int(qMax<qint64>(0, Faellig.daysTo(Mahndatum)));
}

// The divisor 36500 joins the 100 of the percentage with the 365 days. 1000.00 at 4 percent over
// 30 days: 1000 * 120 / 36500 = 3.2876, rounded to 3.29.
Currency TDMMahnung::Zinsen(double Prozent, int Tage, Currency Offen)
{
    // Rate and days are exact decimals of a few digits; the product is taken on the amount's decimal units
    // so that the cent rounding decides on the decimal value.
    return (Offen * (Prozent * Tage)).divided(qint64(36500)).round(2);
}

bool TDMMahnung::CreateMahnung(int RechID, int Firma, bool SpesenEditierbar, bool ImmerFragen, Currency Offen,
                               const QString& Stufe, const QDate& Faellig)
{
    try {
        IMahnungDialog* dialog = GetDialog();
        if (!dialog) {
            MessageDlg(QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar."),
                       TMsgDlgType::Information, mbOK);
            return false;
        }
        if (!TAFirma->Active()) TAFirma->Open();
        // Without a row of the firm the data set stands elsewhere: fee and rate then come out as 0.
        const bool firmaGefunden = TAFirma->Locate(QStringLiteral("BEZEICHNUNG"), Firma);
        dialog->SetFirma(firmaGefunden ? TAFirma : nullptr);
        dialog->SetSpesenEditable(SpesenEditierbar);
        // Init runs even when the dialog is not shown, because fee and interest are read from it
        // below and must belong to this invoice.
        dialog->Init(Stufe, Offen, Faellig);
        // The dialog is skipped only after an earlier OK and without ImmerFragen; Cancel leaves
        // before anything is sent to the database.
        if (!m_bestaetigt || ImmerFragen) {
            if (dialog->ShowModal() != mrOk) return false;
        }
        m_bestaetigt = true;

        // Only a Null level, "raise", can be replaced: from level "2" without the third level it
        // becomes "I". A level the user picked goes to the procedure unchanged.
        QVariant stufe = dialog->MahnstufeParam();
        // Without a third dunning level the second dunning is followed by debt collection.
        if (stufe.isNull() && GetOptionStr(kOptionMahnung3) != QLatin1String("J") &&
            Stufe.trimmed() == QLatin1String("2"))
            stufe = QStringLiteral("I");
        SPMahnung->Close();
        SPMahnung->ParamByName(QStringLiteral("RECHID")).SetAsInteger(RechID);
        SPMahnung->ParamByName(QStringLiteral("DATUM")).SetAsDate(dialog->MahnDatum());
        SPMahnung->ParamByName(QStringLiteral("MAHNSTUFE")).SetValue(stufe);
        SPMahnung->ParamByName(QStringLiteral("MAHNSPESEN")).SetAsCurrency(dialog->Spesen());
        SPMahnung->ParamByName(QStringLiteral("VERZUGSZINSEN")).SetAsCurrency(dialog->Zinsen());
        SPMahnung->ParamByName(QStringLiteral("SOFORTBUCHEN"))
            .SetAsInteger(GetOptionStr(kOptionMahnspesenSofort) == QLatin1String("J") ? 1 : 0);
        // The inner handler passes the error on to the error handler, adds the exact message for
        // an unprinted dunning and rethrows, so the outer handler still shows the general message
        // and returns false.
        try {
            SPMahnung->ExecQuery();
        } catch (const fb::Error& e) {
            SPMahnung->Close();
            IErrorHandler* handler = GlobalErrorHandler();
            if (handler) handler->HandleError(e, SPMahnung);
            const int code = handler ? handler->GetSQLCode() : e.sqlCode();
            if ((code == -803 || code == -530) && handler &&
                handler->GetConstraintNumber() == kConstraintUngedruckt)
                MessageDlg(QStringLiteral("Bereits erstellte Mahnung wurde noch nicht gedruckt!"),
                           TMsgDlgType::Error, mbOK);
            throw;
        }
        SPMahnung->Close();
        SetModified(true);
        return true;
    } catch (const std::exception&) {
        MessageDlg(QStringLiteral("Fehler beim Mahnungen erstellen"), TMsgDlgType::Error, mbOK);
        return false;
    }
}

// Shared by both changes of the dunning type; they differ only in the prepared statement. A
// database error is shown and not passed on, and the early return keeps the module from being
// marked modified.
void TDMMahnung::setMahntyp(TZPQuery* Query, const QString& Kunde)
{
    try {
        Query->Close();
        Query->ParamByName(QStringLiteral("Kunde")).SetAsString(Kunde);
        Query->ExecQuery();
        Query->Close();
    } catch (const fb::Error& e) {
        Query->Close();
        IErrorHandler* handler = GlobalErrorHandler();
        if (handler) handler->HandleError(e, Query);
        const QString text = handler ? handler->GetMessage() : e.message();
        MessageDlg(text.isEmpty() ? e.message() : text, TMsgDlgType::Error, mbOK);
        return;
    }
    SetModified(true);
}

void TDMMahnung::SetDiesmalNicht(const QString& Kunde)
{
    setMahntyp(SPDiesmalNicht, Kunde);
}

void TDMMahnung::ClearMahnsperre(const QString& Kunde)
{
    setMahntyp(SPMahnsperreAufheben, Kunde);
}

// The statement removes rows of MAHNUNG_RECHNUNG only.
bool TDMMahnung::DeleteMahnungRechnungen(int MahnungID)
{
    try {
        SPDelete->Close();
        SPDelete->ParamByName(QStringLiteral("MahnungID")).SetAsInteger(MahnungID);
        SPDelete->ExecQuery();
        SPDelete->Close();
        // The commit covers everything pending in the transaction, not just this deletion.
        if (Transaction() && Transaction()->Active()) Transaction()->Commit();
        return true;
    } catch (const std::exception&) {
        SPDelete->Close();
        MessageDlg(QStringLiteral("Mahnung kann nicht gelöscht werden"), TMsgDlgType::Error, mbOK);
        return false;
    }
}
