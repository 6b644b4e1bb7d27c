/*
 * Lets the user settle which appliance a measurement belongs to and hands the answer back to the
 * import. The picker creates the dialog, has Prepare bind it to the import module's own datasets,
 * runs it modally and reads Antwort only after OK. The rows on which the module's property and
 * appliance datasets stand are the shared state: searches move them, the grid and the text fields
 * follow, and Antwort reads them. The captions of the two number buttons and the date label also
 * hold the delivered values for later searches, so Prepare has to come before any click.
 */
#include "appliances/windows/FormMessdatenimportAnlage.h"

#include "appliances/data/DatenMessdatenImport.h"
#include "components/controls/ZPDBText.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPQuery.h"

#include <QDialogButtonBox>
#include <QEventLoop>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Builds the controls without data. The grid source, the three property texts and the property
// lookup get their data only in Prepare.
TFOMessdatenimportAnlage::TFOMessdatenimportAnlage(QWidget* owner) : TFOVater(owner)
{
    setObjectName(QStringLiteral("FOMessdatenimportAnlage"));
    setWindowTitle(QStringLiteral("Feuerstätte auswählen"));
    setWindowFlag(Qt::Dialog);
    resize(620, 460);
    auto* layout = new QVBoxLayout(this);

    Label1 = new QLabel(QStringLiteral("Die Feuerstättennummer wurde bei diesem Kunden nicht gefunden. Bitte geben "
                                       "Sie an, welche Feuerstätte verwendet werden soll:"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    layout->addWidget(Label1);

    auto* objekt = new QHBoxLayout;
    LBObjekt = new TDBText(this);
    LBObjekt->setObjectName(QStringLiteral("LBObjekt"));
    LBObjekt->SetDataField(QStringLiteral("OBJEKT"));
    LBTitelName = new TDBText(this);
    LBTitelName->setObjectName(QStringLiteral("LBTitelName"));
    LBTitelName->SetDataField(QStringLiteral("TITELNAME"));
    LBAdresse = new TDBText(this);
    LBAdresse->setObjectName(QStringLiteral("LBAdresse"));
    LBAdresse->SetDataField(QStringLiteral("ADRESSE"));
    objekt->addWidget(LBObjekt);
    objekt->addWidget(LBTitelName, 1);
    objekt->addWidget(LBAdresse, 1);
    layout->addLayout(objekt);

    LbObj = new QLabel(this);
    LbObj->setObjectName(QStringLiteral("LbObj"));
    LbObj->setStyleSheet(QStringLiteral("color: red"));
    LbObj->setVisible(false);
    layout->addWidget(LbObj);

    auto* delivered = new QGridLayout;
    delivered->addWidget(new QLabel(QStringLiteral("ObjektNr:"), this), 0, 0);
    BtnObjektNr = new QPushButton(this);
    BtnObjektNr->setObjectName(QStringLiteral("BtnObjektNr"));
    BtnObjektNr->setToolTip(QStringLiteral("Objekt mit angegebener Objektnummer suchen"));
    delivered->addWidget(BtnObjektNr, 0, 1);
    delivered->addWidget(new QLabel(QStringLiteral("Feuerstätten-Nr:"), this), 0, 2);
    BtnAnlagenId = new QPushButton(this);
    BtnAnlagenId->setObjectName(QStringLiteral("BtnAnlagenId"));
    BtnAnlagenId->setToolTip(QStringLiteral("Objekt mit angegebener AnlagenNr suchen"));
    delivered->addWidget(BtnAnlagenId, 0, 3);
    LBDatum = new QLabel(this);
    LBDatum->setObjectName(QStringLiteral("LBDatum"));
    delivered->addWidget(LBDatum, 0, 4);
    delivered->setColumnStretch(5, 1);
    layout->addLayout(delivered);
    connect(BtnObjektNr, &QPushButton::clicked, this, [this] { BtnObjektNrClick(); });
    connect(BtnAnlagenId, &QPushButton::clicked, this, [this] { BtnAnlagenIdClick(); });

    SRFeuer = new TZPDataSource(this);
    SRFeuer->setObjectName(QStringLiteral("SRFeuer"));
    Grid = new TZPXDBGrid(this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    auto column = [](const char* field, const char* title, int width = 0) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromUtf8(title);
        c.Width = width;
        return c;
    };
    Grid->SetColumns({column("BEZEICHNUNG", "Nr", 50), column("TYPBEZEICHNUNG", "Bezeichnung", 160),
                      column("BRENNSTOFFART", "Brst", 40), column("KESSELNAME", "Kessel", 140),
                      column("NENNLEISTUNG_MAX", "kW", 50), column("ID", "ID", 60)});
    Grid->SetDataSource(SRFeuer);
    // The footer counts the property's appliances under "Nr".
    Grid->SetShowTotals(true);
    // The rule returns one text per grid column, hence six entries, with index 0 for "Nr". SRFeuer
    // has no dataset until Prepare binds one, and a closed dataset counts as 0 instead of being
    // asked for its records.
    Grid->SetTotalsRule([this](TZPXDBGrid&) {
        QStringList texts(6);
        data::DataSet* feuer = SRFeuer->DataSet();
        texts[0] = QString::number(feuer && feuer->Active() ? feuer->RecordCount() : 0);
        return texts;
    });
    layout->addWidget(Grid, 1);

    auto* choice = new QGridLayout;
    RB1 = new QRadioButton(QStringLiteral("Andere Objektnummer"), this);
    RB1->setObjectName(QStringLiteral("RB1"));
    RB2 = new QRadioButton(QStringLiteral("Ausgewählte Feuerstätte verwenden"), this);
    RB2->setObjectName(QStringLiteral("RB2"));
    // Checked before the toggled signals are connected below, so RB1Click does not run here. That
    // is why both DBObjekt and DBNr are hidden explicitly.
    RB2->setChecked(true);
    RBNeu = new QRadioButton(QStringLiteral("Neue Feuerstätte anlegen"), this);
    RBNeu->setObjectName(QStringLiteral("RBNeu"));
    DBObjekt = new TZPLookupEdit(this);
    DBObjekt->setObjectName(QStringLiteral("DBObjekt"));
    DBObjekt->SetLookupField(QStringLiteral("OBJEKT"));
    DBObjekt->SetColumnStrings(
        {QStringLiteral("OBJEKT;50"), QStringLiteral("TITELNAME;250"), QStringLiteral("ADRESSE;250")});
    DBObjekt->SetMustFind(true);
    DBObjekt->setVisible(false);
    DBNr = new QLineEdit(QStringLiteral("X"), this);
    DBNr->setObjectName(QStringLiteral("DBNr"));
    DBNr->setToolTip(QStringLiteral("Bezeichnung der Feuerstätte"));
    DBNr->setVisible(false);
    choice->addWidget(RB1, 0, 0);
    choice->addWidget(DBObjekt, 0, 1);
    choice->addWidget(RB2, 1, 0);
    choice->addWidget(RBNeu, 2, 0);
    choice->addWidget(DBNr, 2, 1);
    choice->setColumnStretch(2, 1);
    layout->addLayout(choice);
    // The buttons share one parent, so Qt keeps them exclusive. Switching from one to another
    // toggles both, and RB1Click then runs twice with the same end result.
    for (QRadioButton* rb : {RB1, RB2, RBNeu})
        connect(rb, &QRadioButton::toggled, this, [this] { RB1Click(); });

    Buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    Buttons->setObjectName(QStringLiteral("Buttons"));
    layout->addWidget(Buttons);
}

TFOMessdatenimportAnlage::~TFOMessdatenimportAnlage() = default;

// Derives both visibilities from the current button states, so it can be called at any time: the
// property lookup belongs to RB1, the name of a new appliance to RBNeu.
void TFOMessdatenimportAnlage::RB1Click()
{
    DBObjekt->setVisible(RB1->isChecked());
    DBNr->setVisible(RBNeu->isChecked());
}

// Moves the module's property dataset to the given number, opening it first if needed. The
// appliances are a detail of the property, so the grid's content changes with it. False means that
// there is no module or dataset, or that the number was not found.
bool TFOMessdatenimportAnlage::locateObjekt(const QString& Objekt)
{
    TZPDataSet* objekte = m_module ? m_module->TAObjekte : nullptr;
    if (!objekte)
        return false;
    if (!objekte->Active())
        objekte->Open();
    return objekte->Locate(QStringLiteral("OBJEKT"), Objekt);
}

// The order matters: m_module must be set before locateObjekt, and the captions and the date label
// must be filled before SearchByAnlagenID, which reads its input from them and not from Rec.
void TFOMessdatenimportAnlage::Prepare(TDMMessdatenImport& Module, const TFeuerRec& Rec)
{
    m_module = &Module;
    m_spGetAnlage = Module.SPGetAnlage;
    // 1: the module's appliances (a detail of the property source) and properties
    SRFeuer->SetDataSet(Module.TAFeuer);
    LBObjekt->SetDataSource(Module.SRObjekt);
    LBTitelName->SetDataSource(Module.SRObjekt);
    LBAdresse->SetDataSource(Module.SRObjekt);
    DBObjekt->SetLookupSource(Module.SRObjekt);
    // 2: what the device delivered
    DBNr->setText(Rec.KesselNr.isEmpty() ? QStringLiteral("X") : Rec.KesselNr);
    BtnObjektNr->setText(Rec.KundenNr);
    LBDatum->setText(Rec.Emission.Datum.isValid() ? Rec.Emission.Datum.date().toString(QStringLiteral("dd.MM.yyyy"))
                                                  : QString());
    BtnAnlagenId->setText(Rec.AnlagenID);
    // The default for a property that has appliances. It is set before the search so that step 4
    // can still replace it with RBNeu.
    RB2->setChecked(true);
    // 3: the delivered property, else the appliance by its ID and date
    if (Module.TAFeuer && !Module.TAFeuer->Active())
        Module.TAFeuer->Open();
    if (locateObjekt(Rec.KundenNr)) {
        LbObj->setVisible(false);
    } else {
        LbObj->setText(QStringLiteral("Objektnummer nicht gefunden:  ") + Rec.KundenNr);
        LbObj->setVisible(true);
        SearchByAnlagenID();
    }
    // 4: a property without appliances proposes a new one
    if (Module.TAFeuer && Module.TAFeuer->IsEmpty())
        RBNeu->setChecked(true);
    // setChecked emits toggled only on a change. With RB2 already checked from the constructor no
    // signal arrives, so the visibility is brought up to date here.
    RB1Click();
}

// The caption is the delivered number, so a click leads back to that property after the user has
// moved to another one.
void TFOMessdatenimportAnlage::BtnObjektNrClick()
{
    locateObjekt(BtnObjektNr->text());
}

// Asks the query for the property and name of the appliance with the delivered ID, then moves
// first the property and then the appliance dataset there. Without a hit both datasets and the
// radio buttons stay as they are.
void TFOMessdatenimportAnlage::SearchByAnlagenID()
{
    if (!m_spGetAnlage || !m_module)
        return;
    bool isNumber = false;
    const int id = BtnAnlagenId->text().trimmed().toInt(&isNumber);
    // An ID that is no whole number names no appliance.
    if (!isNumber)
        return;
    // Reverses the format Prepare used for the label, for example "05.03.2024". An empty label
    // gives an invalid date, which goes to the query as a null parameter.
    const QDate datum = QDate::fromString(LBDatum->text(), QStringLiteral("dd.MM.yyyy"));
    m_spGetAnlage->Close();
    m_spGetAnlage->ParamByName(QStringLiteral("ID")).SetValue(id);
    m_spGetAnlage->ParamByName(QStringLiteral("DATUM")).SetValue(datum.isValid() ? QVariant(datum) : QVariant());
    m_spGetAnlage->ExecQuery();
    const bool found = !m_spGetAnlage->Eof();
    // Both values are copied before the query is closed; without a row they stay empty, and the
    // empty property number ends the search below.
    const QString objekt = found ? m_spGetAnlage->FieldByName(QStringLiteral("OBJEKT")).Value().toString() : QString();
    const QString bezeichnung =
        found ? m_spGetAnlage->FieldByName(QStringLiteral("BEZEICHNUNG")).Value().toString() : QString();
    m_spGetAnlage->Close();
    // The property must be found first: the appliance dataset shows only the current property's
    // rows, and the name is looked up among those.
    if (objekt.isEmpty() || !locateObjekt(objekt))
        return;
    RB2->setChecked(true);
    TZPDataSet* feuer = m_module->TAFeuer;
    if (!feuer->Active())
        feuer->Open();
    feuer->Locate(QStringLiteral("BEZEICHNUNG"), bezeichnung);
}

// Shows the window and blocks in a local event loop until OK or Cancel ends it. The result is
// reset on entry, so an earlier OK does not carry over.
bool TFOMessdatenimportAnlage::ShowModal()
{
    m_accepted = false;
    QEventLoop loop;
    auto finish = [&](bool accepted) {
        m_accepted = accepted;
        loop.quit();
    };
    const auto ok = connect(Buttons, &QDialogButtonBox::accepted, this, [&] { finish(true); });
    const auto cancel = connect(Buttons, &QDialogButtonBox::rejected, this, [&] { finish(false); });
    setWindowModality(Qt::ApplicationModal);
    show();
    loop.exec();
    // The handlers refer to the local loop and finish. If they stayed connected, a click during a
    // later call would reach objects that no longer exist.
    disconnect(ok);
    disconnect(cancel);
    hide();
    return m_accepted;
}

// Reads the current rows, so it has to be called while the datasets still stand where the user
// left them. Without a module, or without an appliance to choose, Wahl keeps its default value.
IFeuerstaettePicker::TAntwort TFOMessdatenimportAnlage::Antwort() const
{
    IFeuerstaettePicker::TAntwort antwort;
    if (!m_module)
        return antwort;
    antwort.Objekt = NamedText(m_module->TAObjekte, "OBJEKT");
    if (RBNeu->isChecked()) {
        antwort.Wahl = IFeuerstaettePicker::Neu;
        antwort.Bezeichnung = DBNr->text().trimmed();
    } else {
        // RB1 and RB2 both end here: RB1 only offers the lookup for changing the property, and the
        // answer is still the appliance selected in the grid.
        TZPDataSet* feuer = m_module->TAFeuer;
        if (!feuer || !feuer->Active() || feuer->IsEmpty())
            return antwort;
        antwort.Wahl = IFeuerstaettePicker::Vorhanden;
        // Replaces the number taken from the property dataset, so that number and name come from
        // the same appliance row.
        antwort.Objekt = NamedText(feuer, "OBJEKT");
        antwort.Bezeichnung = NamedText(feuer, "BEZEICHNUNG");
    }
    return antwort;
}

// On Cancel the caller gets a default answer. The form has no owner and is deleted here, after the
// answer has been copied out of it.
IFeuerstaettePicker::TAntwort TMessdatenimportAnlagePicker::PickFeuerstaette(TDMMessdatenImport& Module,
                                                                            const TFeuerRec& Rec)
{
    auto* form = TFOVater::CreateForm<TFOMessdatenimportAnlage>(nullptr);
    IFeuerstaettePicker::TAntwort antwort;
    form->Prepare(Module, Rec);
    if (form->ShowModal())
        antwort = form->Antwort();
    delete form;
    return antwort;
}
