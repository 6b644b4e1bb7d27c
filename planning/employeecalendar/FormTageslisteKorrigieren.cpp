#include "planning/employeecalendar/FormTageslisteKorrigieren.h"

#include "components/edits/ZPDateEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/BusyCursor.h"
#include "foundation/errors/MessageDlg.h"
#include "planning/employeecalendar/DatenTageslisteKorrigieren.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"
#include "shell/wizards/FrameMitarbeiter.h"
#include "shell/wizards/FrameTermintyp.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

template <class T> T* named(T* widget, const char* name)
{
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

TZPGridColumn spalte(const char* Feld, int Breite, const char* Titel)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(Feld);
    c.Width = Breite;
    c.Title = QString::fromUtf8(Titel);
    return c;
}

} // namespace

TFOTageslisteKorrigieren::TFOTageslisteKorrigieren(QWidget* owner, const QString& name)
    : TFOBasisMain(owner, name)
{
    setWindowTitle(QStringLiteral("Mitarbeiter für Tagesliste ändern"));
    auto* layout = new QVBoxLayout(this);

    auto* kopf = new QHBoxLayout;
    auto* modi = new QGridLayout;
    RB1 =
        named(new QRadioButton(QStringLiteral("Tagesliste einem anderen Mitarbeiter zuteilen"), this), "RB1");
    RB1->setChecked(true);
    RB2 = named(new QRadioButton(QStringLiteral("Route anderem Mitarbeiter zuteilen"), this), "RB2");
    RB3 = named(
        new QRadioButton(
            QStringLiteral("Alle Tageslisten gemäß dem fürs Objekt zuständigen Mitarbeiter aktualisieren"),
            this),
        "RB3");
    // Each button is its own group: the click handler keeps them exclusive.
    for (QRadioButton* rb : {RB1, RB2, RB3})
        rb->setAutoExclusive(false);
    EDVonDatum = named(new TZPDateEdit(this), "EDVonDatum");
    EDBisDatum = named(new TZPDateEdit(this), "EDBisDatum");
    SRRoute = named(new TZPDataSource(this), "SRRoute");
    EDRoute = named(new TZPLookupEdit(this), "EDRoute");
    EDRoute->SetLookupSource(SRRoute);
    EDRoute->SetLookupField(QStringLiteral("KURZBEZEICHNUNG"));
    EDRoute->SetColumnStrings({QStringLiteral("KURZBEZEICHNUNG;60"), QStringLiteral("ROUTENNAME;200")});
    modi->addWidget(RB1, 0, 0);
    auto* datum = new QHBoxLayout;
    datum->addWidget(new QLabel(QStringLiteral("Von"), this));
    datum->addWidget(EDVonDatum);
    datum->addWidget(new QLabel(QStringLiteral("bis"), this));
    datum->addWidget(EDBisDatum);
    datum->addStretch(1);
    modi->addLayout(datum, 0, 1);
    modi->addWidget(RB2, 1, 0);
    auto* route = new QHBoxLayout;
    route->addWidget(new QLabel(QStringLiteral("Route:"), this));
    route->addWidget(EDRoute);
    route->addStretch(1);
    modi->addLayout(route, 1, 1);
    modi->addWidget(RB3, 2, 0, 1, 2);

    PAMitarbeiter = named(new QWidget(this), "PAMitarbeiter");
    auto* mitarbeiter = new QGridLayout(PAMitarbeiter);
    mitarbeiter->setContentsMargins(0, 0, 0, 0);
    FRMitarbeiterAlt = named(new TFRMitarbeiter(PAMitarbeiter), "FRMitarbeiterAlt");
    FRMitarbeiterNeu = named(new TFRMitarbeiter(PAMitarbeiter), "FRMitarbeiterNeu");
    mitarbeiter->addWidget(new QLabel(QStringLiteral("Bisheriger Mitarbeiter:"), PAMitarbeiter), 0, 0);
    mitarbeiter->addWidget(FRMitarbeiterAlt, 0, 1);
    mitarbeiter->addWidget(new QLabel(QStringLiteral("Neuer Mitarbeiter:"), PAMitarbeiter), 1, 0);
    mitarbeiter->addWidget(FRMitarbeiterNeu, 1, 1);
    modi->addWidget(PAMitarbeiter, 3, 0, 1, 2);

    kopf->addLayout(modi);
    FRTermintyp = new TFRTermintyp(this);
    FRTermintyp->setMaximumHeight(170);
    kopf->addWidget(FRTermintyp, 1);
    layout->addLayout(kopf);

    auto* knoepfe = new QHBoxLayout;
    BtnView = named(new QPushButton(QStringLiteral("Ansehen"), this), "BtnView");
    BtnSingle = named(new QPushButton(QStringLiteral("Ändern"), this), "BtnSingle");
    knoepfe->addWidget(BtnView);
    knoepfe->addWidget(BtnSingle);
    knoepfe->addStretch(1);
    layout->addLayout(knoepfe);

    FRGrid = named(new TFRAuswahlGrid(this), "FRGrid");
    FRGrid->GridMaster()->SetColumns({
        spalte("OBJEKT", 70, "Objekt"),
        spalte("DATUM", 85, "Termin"),
        spalte("TERMINTYP", 70, "Typ"),
        spalte("OBJEKTMITARBEITER", 40, "StammMitarbeiter"),
        spalte("TERMINMITARBEITER", 40, "Liste Mitarbeiter"),
        spalte("TITELNAME", 160, "Name"),
        spalte("ADRESSE", 160, "Adresse"),
        spalte("PLZ", 45, "PLZ"),
        spalte("ORT", 110, "Ort"),
        spalte("KURZBEZEICHNUNG", 55, "Route"),
        spalte("ROUTENNAME", 140, "Routenname"),
    });
    layout->addWidget(FRGrid, 1);

    const auto guarded = [this](const std::function<void()>& step) {
        try {
            step();
        } catch (const std::exception& e) {
            ShowError(e);
        }
    };
    for (QRadioButton* rb : {RB1, RB2, RB3})
        connect(rb, &QRadioButton::clicked, this, [this, rb, guarded] { guarded([&] { RB1Click(rb); }); });
    connect(BtnView, &QPushButton::clicked, this, [this, guarded] { guarded([&] { BtnExecute(BtnView); }); });
    connect(BtnSingle, &QPushButton::clicked, this,
            [this, guarded] { guarded([&] { BtnExecute(BtnSingle); }); });
    EDVonDatum->OnExit = [this, guarded](QObject*) { guarded([&] { EDChange(EDVonDatum); }); };
    EDBisDatum->OnExit = [this, guarded](QObject*) { guarded([&] { EDChange(EDBisDatum); }); };
    EDRoute->OnChange = [this, guarded](QObject*) { guarded([&] { EDChange(EDRoute); }); };
    FRMitarbeiterAlt->OnChange = [this, guarded](QObject*) { guarded([&] { EDChange(FRMitarbeiterAlt); }); };
    FRMitarbeiterNeu->OnChange = [this, guarded](QObject*) { guarded([&] { EDChange(FRMitarbeiterNeu); }); };
    FRTermintyp->OnChange = [this, guarded](QObject*) { guarded([&] { EDChange(FRTermintyp); }); };
    resize(1150, 640);
}

TFOTageslisteKorrigieren::~TFOTageslisteKorrigieren()
{
    // The grid and the frames must not follow lists that go with the module.
    FRGrid->SetDataSet(nullptr);
    FRMitarbeiterAlt->SRMitarbeiter()->SetDataSet(nullptr);
    FRMitarbeiterNeu->SRMitarbeiter()->SetDataSet(nullptr);
    SRRoute->SetDataSet(nullptr);
}

void TFOTageslisteKorrigieren::AfterConstruction()
{
    TFOBasisMain::AfterConstruction();
    EDVonDatum->SetDate(QDate::currentDate());
    EDBisDatum->SetDate(QDate::currentDate());
    if (!m_module) return;
    // Ticking only the first type reports the change, which hands the type list to the module.
    FRTermintyp->CheckFirstTermintyp(true);
    for (QObject* control :
         std::initializer_list<QObject*>{EDVonDatum, EDBisDatum, FRMitarbeiterAlt, FRMitarbeiterNeu, EDRoute})
        TakeValue(control);
}

void TFOTageslisteKorrigieren::InitControls()
{
    TFOBasisMain::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMTageslisteKorrigieren>(this));
}

void TFOTageslisteKorrigieren::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    m_module = qobject_cast<TDMTageslisteKorrigieren*>(GetDataModule());
    if (!m_module) return;
    for (TZPDataSet* ds : {m_module->TAMitarbeiterVon, m_module->TAMitarbeiterBis, m_module->TARoute})
        if (!ds->Active()) ds->Open();
    FRMitarbeiterAlt->SRMitarbeiter()->SetDataSet(m_module->TAMitarbeiterVon);
    FRMitarbeiterNeu->SRMitarbeiter()->SetDataSet(m_module->TAMitarbeiterBis);
    SRRoute->SetDataSet(m_module->TARoute);
    FRGrid->SetDataSet(m_module->TAMaster);
}

void TFOTageslisteKorrigieren::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    SRRoute->SetActive(true);
}

void TFOTageslisteKorrigieren::TakeValue(QObject* Control)
{
    if (!m_module) return;
    m_module->SetKorrekturModus(RB1->isChecked() ? 1 : RB2->isChecked() ? 2 : 3);
    if (Control == EDVonDatum) {
        m_module->SetVonDatum(QDateTime(EDVonDatum->Date(), QTime(0, 0)));
    } else if (Control == EDBisDatum) {
        // The whole last day: up to the start of the next one.
        m_module->SetBisDatum(QDateTime(EDBisDatum->Date().addDays(1), QTime(0, 0)));
    } else if (Control == FRMitarbeiterAlt) {
        m_module->SetMitarbeiterAlt(FRMitarbeiterAlt->GetMitarbeiter());
    } else if (Control == FRMitarbeiterNeu) {
        m_module->SetMitarbeiterNeu(FRMitarbeiterNeu->GetMitarbeiter());
    } else if (Control == EDRoute) {
        int route = 0;
        data::DataSet* routen = m_module->TARoute;
        const QString text = EDRoute->Text().trimmed();
        if (!text.isEmpty() && routen->Active() &&
            routen->Locate(QStringLiteral("KURZBEZEICHNUNG"), text,
                           data::LocateOptions(data::loCaseInsensitive)))
            route = routen->FieldByName(QStringLiteral("ID"))->AsInteger();
        m_module->SetRoute(route);
    } else if (Control == FRTermintyp) {
        m_module->SetTermintypen(FRTermintyp->GetTermintypenIn());
    }
}

void TFOTageslisteKorrigieren::EDChange(QObject* Sender)
{
    TakeValue(Sender);
    if (Sender == EDVonDatum) {
        EDBisDatum->SetDate(EDVonDatum->Date());
        TakeValue(EDBisDatum);
    }
}

void TFOTageslisteKorrigieren::RB1Click(QObject* Sender)
{
    for (QRadioButton* rb : {RB1, RB2, RB3})
        rb->setChecked(rb == Sender);
    PAMitarbeiter->setVisible(!RB3->isChecked());
    TakeValue(Sender);
}

void TFOTageslisteKorrigieren::BtnExecute(QObject* Sender)
{
    if (!m_module) return;
    if (Sender == BtnView) {
        m_module->OpenListe();
        FRGrid->MasterSource()->SetActive(true);
        return;
    }
    if (Sender != BtnSingle) return;
    if (!RB3->isChecked() && m_module->MitarbeiterNeu().trimmed().isEmpty()) {
        MessageDlg(QStringLiteral("Kein neuer Mitarbeiter angegeben !"), TMsgDlgType::Error, mbOK);
        return;
    }
    ChangeMarked();
    FRGrid->GridMaster()->viewport()->update();
}

void TFOTageslisteKorrigieren::ChangeMarked()
{
    TZPDataSet* liste = m_module->TAMaster;
    if (!liste->Active()) return;
    const QList<quint64> markiert = FRGrid->GridMaster()->SelectedBookmarks();
    if (markiert.size() < 2) {
        m_module->ChangeMitarbeiter();
        return;
    }
    TBusyCursor busy;
    const data::Bookmark position = liste->GetBookmark();
    liste->First();
    while (!liste->Eof()) {
        if (markiert.contains(liste->GetBookmark()))
            m_module->ChangeMitarbeiter(); // moves on by itself
        else
            liste->Next();
    }
    try {
        if (liste->BookmarkValid(position)) liste->GotoBookmark(position);
    } catch (const std::exception&) {
        // The list stays where the walk ended: the position is a convenience, the changes are made.
    }
}

void RegisterTageslisteKorrigierenWindow()
{
    RegisterWindowClass(QStringLiteral("TFOTageslisteKorrigieren"), [](QWidget* owner) -> QWidget* {
        return TFOVater::CreateForm<TFOTageslisteKorrigieren>(owner);
    });
}
