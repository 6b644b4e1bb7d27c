#include "planning/appointments/FormMitarbeiter.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPPageControl.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/persons/EingabePerson.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/appointments/DatenMitarbeiter.h"
#include "planning/appointments/MessageDatum.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"

#include <QColorDialog>
#include <QEvent>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>
#include <tuple>

namespace {

TZPDBEdit* feld(QWidget* parent, const char* name, const char* field, TZPDataSource* source)
{
    auto* edit = new TZPDBEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetDataSource(source);
    edit->SetDataField(QString::fromLatin1(field));
    return edit;
}

TZPDBLookupCombo* lookup(QWidget* parent, const char* name, TZPDataSource* list, const char* shown,
                         const char* key, TZPDataSource* source, const char* field)
{
    auto* combo = new TZPDBLookupCombo(parent);
    combo->setObjectName(QString::fromLatin1(name));
    combo->SetLookupSource(list);
    combo->SetLookupField(QString::fromLatin1(shown));
    combo->SetKeyField(QString::fromLatin1(key));
    combo->SetDataSource(source);
    combo->SetDataField(QString::fromLatin1(field));
    return combo;
}

} // namespace

TFOMitarbeiter::TFOMitarbeiter(QWidget* owner) : TFOMaskePerson(owner, QStringLiteral("FOMitarbeiter"))
{
    setWindowTitle(QStringLiteral("Mitarbeiterverwaltung"));
    resize(900, 600);
    LbIdent(1)->setText(QStringLiteral("Mitarbeiterkennung"));
    LbIdent(2)->setText(QStringLiteral("Name"));
    DBIdent(1)->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    DBIdent(2)->SetLookupField(QStringLiteral("NAME1"));
    for (int i = 1; i <= 2; ++i)
        DBIdent(i)->SetColumnStrings({QStringLiteral("BEZEICHNUNG"), QStringLiteral("NAME1")});
    LbIdent(3)->hide();
    DBIdent(3)->hide();
    SBIdent1()->setToolTip(QStringLiteral("Mitarbeiterkennung verändern"));
    SBIdent1()->show();
    BtnChangePerson()->setToolTip(QStringLiteral("Mitarbeiteradresse ändern"));
    GPPerson()->setTitle(QStringLiteral("Mitarbeiteradresse ändern"));

    SREingabeTyp = new TZPDataSource(this);
    SREingabeTyp->setObjectName(QStringLiteral("SREingabeTyp"));
    SRPruefer = new TZPDataSource(this);
    SRPruefer->setObjectName(QStringLiteral("SRPruefer"));
    SRKontoName = new TZPDataSource(this);
    SRKontoName->setObjectName(QStringLiteral("SRKontoName"));
    SRAlt = new TZPDataSource(this);
    SRAlt->setObjectName(QStringLiteral("SRAlt"));

    BtnMitarbeiterwechsel = new TZPBitBtn(GPIdentifikation());
    BtnMitarbeiterwechsel->setObjectName(QStringLiteral("BtnMitarbeiterwechsel"));
    BtnMitarbeiterwechsel->setText(QStringLiteral("Mitarbeiterwechsel"));
    BtnMitarbeiterwechsel->setToolTip(
        QStringLiteral("Daten eines neuen Mitarbeiters bei gleichbleibender Mitarbeiterkennung anlegen"));
    if (QLayout* ident = GPIdentifikation()->layout()) ident->addWidget(BtnMitarbeiterwechsel);
    connect(BtnMitarbeiterwechsel, &QPushButton::clicked, this, [this] { BtnMitarbeiterwechselClick(); });

    // "Stammdaten": the person block of the base, then the employment data.
    QWidget* stamm = PageControl()->widget(0);
    auto* pageLayout = qobject_cast<QVBoxLayout*>(stamm->layout());
    auto* sonstige = new QGroupBox(QStringLiteral("Sonstige Daten"), stamm);
    sonstige->setObjectName(QStringLiteral("GBSonstige"));
    auto* grid = new QGridLayout(sonstige);
    auto* links = new QFormLayout;
    CBAnstellungstyp =
        lookup(sonstige, "CBAnstellungstyp", SREingabeTyp, "NAME", "WERT", SRMaster(), "ANSTELLUNGSTYP");
    // A type typed that is not in the list yet becomes one.
    CBAnstellungstyp->SetAutoInsert(true);
    links->addRow(QStringLiteral("Anstellungstyp "), CBAnstellungstyp);
    EDSozNr = feld(sonstige, "EDSozNr", "SOZNR", SRMaster());
    links->addRow(QStringLiteral("Soz.Nr. "), EDSozNr);
    EDGebDatum = feld(sonstige, "EDGebDatum", "GEBDATUM", SRMaster());
    links->addRow(QStringLiteral("Geburtsdatum "), EDGebDatum);
    EDEinstellDatum = feld(sonstige, "EDEinstellDatum", "EINSTELLDATUM", SRMaster());
    links->addRow(QStringLiteral("Einstellungsdatum "), EDEinstellDatum);
    EDWochenstunden = feld(sonstige, "EDWochenstunden", "WOCHENSTUNDEN", SRMaster());
    links->addRow(QStringLiteral("Wochenarbeitszeit"), EDWochenstunden);
    EDGehalt = feld(sonstige, "EDGehalt", "GEHALT", SRMaster());
    links->addRow(QStringLiteral("Gehalt"), EDGehalt);
    grid->addLayout(links, 0, 0);

    auto* rechts = new QFormLayout;
    auto* pruefer = new QHBoxLayout;
    CBPrueferNr = lookup(sonstige, "CBPrueferNr", SRPruefer, "BEZEICHNUNG", "ID", SRMaster(), "PRUEFER");
    CBPrueferName = lookup(sonstige, "CBPrueferName", SRPruefer, "NAME1", "ID", SRMaster(), "PRUEFER");
    CBPrueferNr->setMaximumWidth(90);
    // An examiner number typed that is not in the address book yet is entered there as a "Prüfer".
    CBPrueferNr->SetAutoInsert(true);
    pruefer->addWidget(CBPrueferNr);
    pruefer->addWidget(CBPrueferName, 1);
    rechts->addRow(QStringLiteral("Prüfer(Nr):"), pruefer);
    auto* farbe = new QHBoxLayout;
    SHFarbe = new QLabel(sonstige);
    SHFarbe->setObjectName(QStringLiteral("SHFarbe"));
    SHFarbe->setFixedSize(60, 20);
    SHFarbe->setFrameShape(QFrame::Box);
    SHFarbe->setAutoFillBackground(true);
    SHFarbe->setToolTip(QStringLiteral("Anklicken um die Farbe zu ändern"));
    SHFarbe->setCursor(Qt::PointingHandCursor);
    SHFarbe->installEventFilter(this);
    BtnFarbe = new TZPBitBtn(sonstige);
    BtnFarbe->setObjectName(QStringLiteral("BtnFarbe"));
    BtnFarbe->setText(QStringLiteral("Farbe ändern"));
    BtnFarbe->setMinimumWidth(BtnFarbe->fontMetrics().horizontalAdvance(BtnFarbe->text()) + 24);
    connect(BtnFarbe, &QPushButton::clicked, this, [this] { FarbeAendern(); });
    farbe->addWidget(SHFarbe);
    farbe->addWidget(BtnFarbe);
    farbe->addStretch(1);
    rechts->addRow(QStringLiteral("Farbe:"), farbe);
    CBAktiv = new TZPDBCheckBox(sonstige);
    CBAktiv->setObjectName(QStringLiteral("CBAktiv"));
    CBAktiv->setText(QStringLiteral("Mitarbeiter ist aktiv"));
    CBAktiv->SetValueChecked(QStringLiteral("J"));
    CBAktiv->SetValueUnchecked(QStringLiteral("N"));
    CBAktiv->SetDataSource(SRMaster());
    CBAktiv->SetDataField(QStringLiteral("AKTIV"));
    rechts->addRow(QString(), CBAktiv);
    CBErloeskonto =
        lookup(sonstige, "CBErloeskonto", SRKontoName, "BEZEICHNUNG", "ID", SRMaster(), "ERLOESKONTO");
    CBErloeskonto->setToolTip(QStringLiteral("Bei Verbuchung mit VexaGeselle"));
    rechts->addRow(QStringLiteral("Erlöskonto"), CBErloeskonto);
    CBKassakonto =
        lookup(sonstige, "CBKassakonto", SRKontoName, "BEZEICHNUNG", "ID", SRMaster(), "KASSAKONTO");
    CBKassakonto->setToolTip(QStringLiteral("Bei Verbuchung mit VexaGeselle"));
    rechts->addRow(QStringLiteral("Kassakonto"), CBKassakonto);
    grid->addLayout(rechts, 0, 1);
    pageLayout->insertWidget(1, sonstige);

    m_farbeWatch = new TDBField(this);
    m_farbeWatch->SetDataSource(SRMaster());
    m_farbeWatch->SetDataField(QStringLiteral("FARBE"));
    m_farbeWatch->OnDataChange = [this](QObject*, data::DataSet*, const QVariant&) { ShowFarbe(); };
    m_farbeWatch->OnFieldChanged = [this](QObject*, data::DataSet*, const QVariant&) { ShowFarbe(); };

    // "Bisherige Mitarbeiter"
    m_pageAlt = AddPage(QStringLiteral("TSBisherige"), QStringLiteral("Bisherige Mitarbeiter"));
    auto* altLayout = new QVBoxLayout(m_pageAlt);
    GridAlt = new TZPDBGrid(m_pageAlt);
    GridAlt->setObjectName(QStringLiteral("GridAlt"));
    QList<TZPGridColumn> spalten;
    for (const auto& [field, title, breite] :
         {std::tuple{"DATUM", "Bis Datum", 90}, std::tuple{"TITELNAME", "Name", 220},
          std::tuple{"ADRESSE", "Adresse", 260}, std::tuple{"TEL1", "Tel", 130}}) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromLatin1(title);
        c.Width = breite;
        spalten << c;
    }
    GridAlt->SetColumns(spalten);
    GridAlt->SetEditable(false);
    GridAlt->SetDataSource(SRAlt);
    GridAlt->OnCellDblClick = [this](int column) { GridAltDblClick(column); };
    altLayout->addWidget(GridAlt);
    EDAltDatum = feld(m_pageAlt, "EDAltDatum", "DATUM", SRAlt);
    EDAltDatum->hide();
    connect(PageControl(), &QTabWidget::currentChanged, this, [this] { EDAltDatum->hide(); });

    ColorDialog = new QColorDialog(this);
    ColorDialog->setObjectName(QStringLiteral("ColorDialog"));
    ColorDialog->setOption(QColorDialog::DontUseNativeDialog);
}

TFOMitarbeiter::~TFOMitarbeiter()
{
    delete m_farbeWatch;
    m_farbeWatch = nullptr;
    for (TZPDataSource* s : {SREingabeTyp, SRPruefer, SRKontoName, SRAlt})
        s->SetDataSet(nullptr);
}

void TFOMitarbeiter::InitControls()
{
    TFOMaskePerson::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMMitarbeiter>(this));
}

void TFOMitarbeiter::DataModuleChanged()
{
    TFOMaskePerson::DataModuleChanged();
    DBCheckState()->SetDataField(QStringLiteral("BEZEICHNUNG"));
    m_module = qobject_cast<TDMMitarbeiter*>(GetDataModule());
    SRKontoName->SetDataSet(m_module ? m_module->TAKontoName : nullptr);
    SREingabeTyp->SetDataSet(m_module ? m_module->TAEingabe : nullptr);
    SRPruefer->SetDataSet(m_module ? m_module->TAPruefer : nullptr);
    SRAlt->SetDataSet(m_module ? m_module->TAAlt : nullptr);
}

void TFOMitarbeiter::UpdateControls()
{
    TFOMaskePerson::UpdateControls();
    if (m_module) {
        for (TZPDataSet* ds :
             {m_module->TAMaster, m_module->TAEingabe, m_module->TAPruefer, m_module->TAKontoName})
            if (!ds->Active()) ds->Open();
    }
    for (TZPDataSource* s : {SREingabeTyp, SRPruefer, SRKontoName, SRAlt})
        s->SetActive(true);
    ShowFarbe();
}

void TFOMitarbeiter::ShowFarbe()
{
    const data::DataSet* ds = SRMaster()->DataSet();
    const bool zeile = ds && ds->Active() && !const_cast<data::DataSet*>(ds)->IsEmpty();
    QPalette p = SHFarbe->palette();
    p.setColor(QPalette::Window,
               zeile ? TerminFarbe(NamedValue(ds, "FARBE")) : palette().color(QPalette::Window));
    SHFarbe->setPalette(p);
}

void TFOMitarbeiter::FarbeAendern()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    ColorDialog->setCurrentColor(TerminFarbe(NamedValue(m_module->TAMaster, "FARBE")));
    if (ColorDialog->exec() != QDialog::Accepted) return;
    try {
        data::DataSet* ds = m_module->TAMaster;
        if (ds->State() == data::DataSetState::Browse) ds->Edit();
        SetNamed(ds, "FARBE", TerminFarbWert(ColorDialog->selectedColor()));
        ds->Post();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    ShowFarbe();
}

void TFOMitarbeiter::Mitarbeiterwechsel(const QDate& Datum)
{
    if (!m_module) return;
    try {
        m_module->ChangePerson(Datum);
    } catch (const std::exception& e) {
        ShowError(e);
        return;
    }
    ShowMessageDlg(QStringLiteral("Bitte jetzt den neuen Mitarbeiter anlegen!"), TMsgDlgType::Information,
                   mbOK);
    BtnChangePersonClick();
}

void TFOMitarbeiter::BtnMitarbeiterwechselClick()
{
    if (!m_module || !m_module->TAMaster->Active() || m_module->TAMaster->IsEmpty()) return;
    TMSDatumDialog dialog(this);
    dialog.SetDatum(QDate::currentDate());
    if (dialog.exec() != mrOk) return;
    Mitarbeiterwechsel(dialog.Datum());
}

void TFOMitarbeiter::GridAltDblClick(int Column)
{
    if (!m_module || !m_module->TAAlt->Active() || m_module->TAAlt->IsEmpty()) return;
    data::Field* f = GridAlt->ColumnField(Column);
    if (!f) return;
    if (f->FieldName().compare(QLatin1String("DATUM"), Qt::CaseInsensitive) == 0) {
        ShowFocusCtrl(GridAlt, Column, EDAltDatum);
        return;
    }
    TEINPersonBezeichnung* dialog = PersonDialog();
    if (!dialog) return;
    dialog->SetPerson(NamedValue(m_module->TAAlt, "PERSON"), QStringLiteral("Nummer"), false);
    dialog->ShowModal();
    m_module->TAAlt->Refresh();
}

bool TFOMitarbeiter::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == SHFarbe && event->type() == QEvent::MouseButtonRelease) {
        FarbeAendern();
        return true;
    }
    return TFOMaskePerson::eventFilter(watched, event);
}

void RegisterTFOMitarbeiter()
{
    RegisterWindowClass(QStringLiteral("TFOMitarbeiter"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOMitarbeiter>(owner);
    });
}
