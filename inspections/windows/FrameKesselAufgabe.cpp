#include "inspections/windows/FrameKesselAufgabe.h"

#include "appliances/data/DatenAnlage.h"
#include "components/controls/IconTheme.h"
#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/appointments/DialogNeueAufgabe.h"
#include "planning/appointments/DialogTerminErledigt.h"
#include "platform/data/Field.h"
#include "shell/core/ApplicationException.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormVater.h"

#include <QCheckBox>
#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace {

QToolButton* knopf(QWidget* Parent, const char* Name, const char* Icon, const QString& Hint)
{
    auto* b = new QToolButton(Parent);
    b->setObjectName(QString::fromLatin1(Name));
    b->setIcon(ThemeIcon(Icon));
    b->setToolTip(Hint);
    b->setAutoRaise(true);
    return b;
}

bool leer(const QVariant& Wert)
{
    return Wert.isNull() || Wert.toString().trimmed().isEmpty();
}

} // namespace

TFRKesselAufgabe::TFRKesselAufgabe(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    UseIconTheme();
    SRAufgaben = new TZPDataSource(this);
    SRAufgaben->setObjectName(QStringLiteral("SRAufgaben"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    Grid = new TZPDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->SetColumns({
        {QStringLiteral("KATEGORIE"), 90, {}, QStringLiteral("Tätigkeit")},
        {QStringLiteral("PERIODE"), 45, {}, QStringLiteral("Periode")},
        {QStringLiteral("DATUMDURCHFUEHRUNG"), 75, {}, QStringLiteral("Zuletzt")},
        {QStringLiteral("FAELLIGBIS"), 75, {}, QStringLiteral("Fällig bis")},
        {QStringLiteral("ZTEXT"), 120, {}, QStringLiteral("Info")},
        {QStringLiteral("BEZEICHNUNG"), 150, {}, QStringLiteral("Bezeichnung")},
    });
    Grid->SetDataSource(SRAufgaben);
    Grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
        GridPaintColumnCell(column, background, font);
    };
    m_storage = new TZPAppStorage(this);
    m_storage->SetRoot(QStringLiteral("Ruvexa"));
    layout->addWidget(Grid, 1);
    auto* knoepfe = new QVBoxLayout;
    BtnAdd = knopf(this, "BtnAdd", "list-add", QStringLiteral("Neue Aufgabe anlegen"));
    BtnDel = knopf(this, "BtnDel", "list-remove", QStringLiteral("Aufgabe löschen"));
    BtnEintragen = knopf(this, "BtnEintragen", "document-edit",
                         QStringLiteral("Trägt das Datum für die letzte Überprüfung/Messung ein"));
    for (QToolButton* b : {BtnAdd, BtnDel, BtnEintragen})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    layout->addLayout(knoepfe);
    connect(BtnAdd, &QToolButton::clicked, this, &TFRKesselAufgabe::BtnAddClick);
    connect(BtnDel, &QToolButton::clicked, this, &TFRKesselAufgabe::BtnDelClick);
    connect(BtnEintragen, &QToolButton::clicked, this, &TFRKesselAufgabe::BtnEintragenClick);
    // The layout is read once the grid first shows the open list, and kept for the user when the frame goes.
    connect(SRAufgaben, &data::DataSource::stateChanged, this, [this] { readLayout(); });
}

TFRKesselAufgabe::~TFRKesselAufgabe()
{
    Grid->OnPaintColumnCell = nullptr;
    if (m_layoutRead) Grid->SaveLayout(*m_storage);
}

void TFRKesselAufgabe::readLayout()
{
    if (m_layoutRead || !Grid->DataSet() || !Grid->DataSet()->Active()) return;
    m_layoutRead = true;
    Grid->SetLayoutSection(LayoutSection());
    Grid->LoadLayout(*m_storage);
}

QString TFRKesselAufgabe::AufgabenListe() const
{
    return QStringLiteral("TAFeuerAufgaben");
}

QString TFRKesselAufgabe::LayoutSection() const
{
    return QStringLiteral("FRFeuerAufgaben");
}

int TFRKesselAufgabe::GetAufgabenArt() const
{
    return 2;
}

void TFRKesselAufgabe::BindDataSources()
{
    TFRBasis::BindDataSources();
    SRAufgaben->SetDataSet(ModuleDataSet(DataModule(), AufgabenListe()));
    readLayout();
}

TDMAnlage* TFRKesselAufgabe::Anlage() const
{
    return qobject_cast<TDMAnlage*>(DataModule());
}

data::DataSet* TFRKesselAufgabe::Aufgaben() const
{
    return SRAufgaben->DataSet();
}

void TFRKesselAufgabe::BtnAddClick()
{
    TDMAnlage* dm = Anlage();
    data::DataSet* aufgaben = Aufgaben();
    if (!dm || !aufgaben) return;
    try {
        std::unique_ptr<TDLGNeueAufgabe> dialog(TFOVater::CreateForm<TDLGNeueAufgabe>(this));
        dialog->SRTermintyp->SetDataSet(dm->TATermintypen);
        if (!dm->TATermintypen->Active()) dm->TATermintypen->Open();
        dialog->Execute(aufgaben, GetAufgabenArt());
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFRKesselAufgabe::BtnDelClick()
{
    data::DataSet* aufgaben = Aufgaben();
    if (!aufgaben || !aufgaben->Active() || aufgaben->IsEmpty()) return;
    if (MessageDlg(QStringLiteral("Wollen sie die ") + NamedText(aufgaben, "BEZEICHNUNG") +
                       QStringLiteral(" löschen ?"),
                   TMsgDlgType::Confirmation, mbYes | mbNo | mbCancel) != mrYes)
        return;
    try {
        aufgaben->Delete();
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

void TFRKesselAufgabe::GridPaintColumnCell(int Column, QColor&, QColor& Font)
{
    data::Field* feld = Grid->ColumnField(Column);
    if (!feld || feld->FieldName().compare(QLatin1String("FAELLIGBIS"), Qt::CaseInsensitive) != 0) return;
    // A task without a due date has never been done: it is due at once.
    const bool faellig = feld->IsNull() || QDateTime::currentDateTime() >= feld->AsDateTime();
    Font = faellig ? QColor(Qt::red) : palette().color(QPalette::WindowText);
}

void TFRKesselAufgabe::BtnEintragenClick()
{
    TDMAnlage* dm = Anlage();
    data::DataSet* aufgaben = Aufgaben();
    if (!dm || !aufgaben || !aufgaben->Active() || aufgaben->IsEmpty()) return;
    try {
        std::unique_ptr<TDLGTerminEintragen> dialog(TFOVater::CreateForm<TDLGTerminEintragen>(this));
        dialog->SRMitarbeiter->SetDataSet(dm->TAMitarbeiter);
        dialog->SRStatus->SetDataSet(dm->TABearbStatus);
        if (!dm->TAMitarbeiter->Active()) dm->TAMitarbeiter->Open();
        QString mitarbeiter = NamedText(aufgaben, "TERMINMITARBEITER");
        if (mitarbeiter.isEmpty()) mitarbeiter = NamedText(aufgaben, "MITARBEITER");
        if (!mitarbeiter.isEmpty() && dm->TAMitarbeiter->Locate(QStringLiteral("BEZEICHNUNG"), mitarbeiter))
            dialog->SetMitarbeiter(NamedText(dm->TAMitarbeiter, "BEZEICHNUNG"));
        if (!dm->TABearbStatus->Active()) dm->TABearbStatus->Open();
        dialog->EDStatus->SetText(dm->TABearbStatus->Locate(QStringLiteral("ID"), 101)
                                      ? NamedText(dm->TABearbStatus, "Anzeige")
                                      : QString());
        dialog->EDDatum->setFocus();
        dialog->SetMinuten(NamedValue(aufgaben, "ZEIT").toInt(), true);
        const QVariant naechstes = NamedValue(aufgaben, "NAECHSTESDATUM");
        if (!naechstes.isNull()) dialog->SetDatumZeit(naechstes.toDateTime());
        const data::Field* tarifFeld = aufgaben->FindField(QStringLiteral("TARIF"));
        const bool mitTarif = tarifFeld && !leer(tarifFeld->Value());
        const QString tarif = mitTarif ? tarifFeld->AsString() : QString();
        dialog->CBLeistung->setVisible(mitTarif);
        dialog->LbTarif->setVisible(mitTarif);
        dialog->LbTarif->setText(tarif);
        if (!dialog->Execute()) return;
        const QString kuerzel = dialog->Mitarbeiter();
        dm->SetAufgabeErledigt(aufgaben, kuerzel.isEmpty() ? QVariant() : QVariant(kuerzel),
                               dialog->CBLeistung->isChecked() ? tarif : QString(),
                               dialog->EDMinuten->value(), dialog->Status, dialog->GetDatumZeit());
    } catch (const std::exception& e) {
        ShowExceptionMessage(e);
    }
}

TFRFangAufgabe::TFRFangAufgabe(QWidget* owner, const QString& name) : TFRKesselAufgabe(owner, name) {}

TFRFangAufgabe::~TFRFangAufgabe() = default;

int TFRFangAufgabe::GetAufgabenArt() const
{
    return 1;
}

QString TFRFangAufgabe::AufgabenListe() const
{
    return QStringLiteral("TAFangAufgaben");
}

QString TFRFangAufgabe::LayoutSection() const
{
    return QStringLiteral("FRFangAufgaben");
}

void RegisterTFRKesselAufgabe()
{
    RegisterWindowClass(QStringLiteral("TFRKesselAufgabe"),
                        [](QWidget* owner) -> QWidget* { return new TFRKesselAufgabe(owner); });
    RegisterWindowClass(QStringLiteral("TFRFangAufgabe"),
                        [](QWidget* owner) -> QWidget* { return new TFRFangAufgabe(owner); });
}
