#include "billing/windows/FormRechnungSonderarbeit.h"

#include "billing/windows/DatenRechnungSonderarbeit.h"
#include "billing/windows/FormFilterSonderarbeit.h"
#include "components/ZPDBGrid.h"
#include "components/ZPPageControl.h"
#include "foundation/MessageDlg.h"
#include "foundation/ModuleRegistry.h"
#include "foundation/NamedFields.h"
#include "foundation/ZPDataSet.h"
#include "foundation/ZPDataSource.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/TTFODlgSonderrechnung.h"

#include <QLabel>
#include <QScopedValueRollback>
#include <QVBoxLayout>

namespace {

const QString kNichtVerfuegbar = QStringLiteral("Diese Funktion ist in dieser Version noch nicht verfügbar.");

QList<TZPGridColumn> saSpalten()
{
    const char* const spalten[][2] = {
        {"AnzDatum", "Datum"},
        {"AUFTRAGSNR", "Auftrag"},
        {"BEZEICHNUNG", "Bezeichnung"},
        {"OBJEKT", "Objekt"},
        {"DURCHGEFUEHRTVON", "Mitarbeiter"},
        {"Name", "Name"},
        {"NAME2", "Name2"},
        {"ADRESSE", "Adresse"},
        {"PLZ", "Plz"},
        {"ORT", "Ort"},
        {"OBJEKTTYP", "Objekttyp"},
        {"ARBEITSZEIT", "Zeit"},
        {"DATUM", "Plandatum"},
        {"TERMINTYP", "Termintyp"},
        {"EndeDurchfuehrung", "Ende"},
    };
    QList<TZPGridColumn> liste;
    for (const auto& s : spalten) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(s[0]);
        c.Title = QString::fromUtf8(s[1]);
        liste << c;
    }
    return liste;
}

} // namespace

int TFORechnungSonderarbeit::ZeilenFarbe(const QString& Rechstat, bool Erledigt)
{
    const QString stand = Rechstat.trimmed();
    if (stand == QLatin1String("0")) return 8454016;
    if (!stand.isEmpty()) return 65280;
    return Erledigt ? 65535 : 16777215;
}

TFORechnungSonderarbeit::TFORechnungSonderarbeit(QWidget* owner, const QString& name)
    : TFORechnungSingle(owner, name)
{
    setWindowTitle(QStringLiteral("Abrechnung Sonderarbeiten"));
    SRTermine = new TZPDataSource(this);
    SRTermine->setObjectName(QStringLiteral("SRTermine"));
    TSFeuerbeschau = new QWidget(PageControl);
    TSFeuerbeschau->setObjectName(QStringLiteral("TSFeuerbeschau"));
    auto* fl = new QVBoxLayout(TSFeuerbeschau);
    fl->addWidget(new QLabel(kNichtVerfuegbar, TSFeuerbeschau));
    PageControl->addTab(TSFeuerbeschau, QStringLiteral("Feuerbeschau"));
    GridAuswahl->SetLayoutSection(QStringLiteral("Ruvexa\\AbrechnungSondarbeit"));
    GridAuswahl->SetColumns(saSpalten());
    GridAuswahl->OnPaintColumnCell = [this](int, QColor& background, QColor& font) {
        if (!m_modul) return;
        const data::DataSet* t = m_modul->TATermine;
        background = ZPGridColor(ZeilenFarbe(NamedText(t, "RECHSTAT"), !NamedIsNull(t, "ERLEDIGTID")));
        font = Qt::black;
    };
    connect(SRTermine, &data::DataSource::dataChanged, this, [this](data::Field*) { SeitenFreigeben(); });

    m_modul = ::CreateDataModule<TDMRechnungSonderarbeit>(this);
    SetDataModule(m_modul);
}

TFORechnungSonderarbeit::~TFORechnungSonderarbeit()
{
    GridAuswahl->OnPaintColumnCell = nullptr;
    disconnect(SRTermine, nullptr, this, nullptr);
    GridAuswahl->SetDataSource(nullptr);
    delete m_dialog;
    delete m_filter;
    SetDataModule(nullptr);
    delete m_modul;
}

void TFORechnungSonderarbeit::AfterConstruction()
{
    TFORechnungSingle::AfterConstruction();
    TBFilterClick();
    QStringList typen;
    m_modul->GetObjekttypen(typen);
    m_filter->SetObjekttypen(typen);
    m_filter->SetDefaults();
    m_modul->ApplyFilter(m_filter->GetFilter());
    SeitenFreigeben();
    TBRechnungClick();
}

void TFORechnungSonderarbeit::DataModuleChanged()
{
    TFORechnungSingle::DataModuleChanged();
    if (!m_modul) return;
    SRTermine->SetDataSet(m_modul->TATermine);
    GridAuswahl->SetDataSource(SRTermine);
}

void TFORechnungSonderarbeit::UpdatePage()
{
    // Switching the page sources reopens the invoice below the list, which reports back here.
    if (m_seiteAktualisieren) return;
    const QScopedValueRollback<bool> sperre(m_seiteAktualisieren, true);
    TFORechnungSingle::UpdatePage();
    if (!SRTermine->Active()) SRTermine->SetActive(true);
}

bool TFORechnungSonderarbeit::feuerbeschauVerfuegbar() const
{
    return IsModuleClassRegistered(QStringLiteral("TDMFeuerbeschauRechnung")) &&
           IsModuleClassRegistered(QStringLiteral("TDMBefund"));
}

void TFORechnungSonderarbeit::SeitenFreigeben()
{
    // Enabling a page can switch the current page, whose update reaches the list again.
    if (!m_modul || m_seitenFreigabe) return;
    const QScopedValueRollback<bool> sperre(m_seitenFreigabe, true);
    data::DataSet* t = m_modul->TATermine;
    const bool zeile = t->Active() && !t->IsEmpty();
    const bool rechnung = zeile && !NamedText(t, "RECHID").trimmed().isEmpty();
    for (QWidget* seite : {TSAbrechnung, TSTexte, TSEinzelpositionen, TSBuchungen, TSMahnungen})
        PageControl->setTabEnabled(PageControl->indexOf(seite), rechnung);
    const int typ = zeile ? NamedValue(t, "TERMINTYP").toInt() : 0;
    PageControl->setTabEnabled(PageControl->indexOf(TSFeuerbeschau),
                               (typ == 2 || typ == 4) && feuerbeschauVerfuegbar());
}

void TFORechnungSonderarbeit::TBFilterClick()
{
    if (!m_filter) {
        m_filter = TFOVater::CreateForm<TFOFilterSonderarbeit>(this);
        m_filter->OnApply = [this](const TSonderarbeitFilter& f) {
            m_modul->ApplyFilter(f);
            SeitenFreigeben();
        };
    }
    m_filter->show();
}

void TFORechnungSonderarbeit::TBRechnungClick()
{
    if (!m_dialog) {
        m_dialog = TFOVater::CreateForm<TTFODlgSonderrechnung>(this);
        m_dialog->SRTermin()->SetDataSet(m_modul->TATermine);
        m_dialog->SetDataModule(m_modul);
    }
    m_dialog->show();
}

void TFORechnungSonderarbeit::FeuerbeschauClick()
{
    MessageDlg(kNichtVerfuegbar, TMsgDlgType::Information, mbOK);
}

void TFORechnungSonderarbeit::FormKeyDown(int Key, Qt::KeyboardModifiers Shift)
{
    if (Key == Qt::Key_F2) {
        m_modul->Save();
        return;
    }
    if (Key == Qt::Key_F5 || Key == Qt::Key_F12) {
        FeuerbeschauClick();
        return;
    }
    TFORechnungSingle::FormKeyDown(Key, Shift);
}

void TFORechnungSonderarbeit::FormClose(TCloseAction& Action)
{
    if (m_modul && m_modul->UpdatesPending()) {
        const int antwort = MessageDlg(QStringLiteral("Änderungen nicht gespeichert!\n\rJetzt speichern ?"),
                                       TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel);
        if (antwort == mrCancel) {
            Action = TCloseAction::None;
            return;
        }
        if (antwort == mrYes)
            m_modul->Save();
        else
            m_modul->Rollback();
    }
    TFORechnungSingle::FormClose(Action);
}

void RegisterRechnungSonderarbeitWindow()
{
    RegisterWindowClass(QStringLiteral("TFORechnungSonderarbeit"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFORechnungSonderarbeit>(owner);
    });
}
