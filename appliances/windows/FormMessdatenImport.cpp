/*
 * Runs the window that imports measurement data: the user picks a tester, an occasion, instruments
 * and an interface, and the data module does the import. The position of an entry in the interface
 * list is the import type, so the list, its explanatory texts, the visible port or file fields and
 * the parameters sent to the module all depend on the same numbering. An import packs the inputs
 * into one parameter object, has the module accept it and then runs it; saving is a separate step,
 * offered while the module reports pending changes. The data sources sit between the module and
 * the controls, and are given their data sets whenever the module changes.
 */
#include "appliances/windows/FormMessdatenImport.h"

#include "appliances/data/DatenMessdatenImport.h"
#include "appliances/data/DatenMessdatenImportLeser.h"
#include "appliances/windows/FormMessdatenimportAnlage.h"
#include "components/controls/ZPButton.h"
#include "components/controls/ZPFormStorage.h"
#include "components/edits/ZPFilenameEdit.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ConnectionGlobals.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/interfaces/WindowFactory.h"
#include "shell/search/FrameAuswahlGrid.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The edit has no data behind it yet: DataModuleChanged attaches the lookup source later. Name and
// field go through fromLatin1, so pass plain ASCII literals.
TZPLookupEdit* miLookup(QWidget* parent, const char* name, const char* field)
{
    auto* edit = new TZPLookupEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetLookupField(QString::fromLatin1(field));
    return edit;
}

} // namespace

// The order is fixed, since callers use the position as import type: 0 to 5 are built in, and
// configured device names follow from 6. Insert nothing before or between them without adapting
// SchnittstellenText, CBSchnittstelleChange and BtnImportClick.
QStringList TFOMessdatenImport::Schnittstellen()
{
    // Only the file name is shown: a setting of "D:/Daten/werte.txt" gives the entry "werte.txt
    // (ZIV)".
    QString ziv = QFileInfo(GetProgramSettingStr(QStringLiteral("ZIVDATEI"))).fileName();
    if (ziv.isEmpty())
        ziv = QStringLiteral("EMDat.txt");
    QStringList entries{ziv + QStringLiteral(" (ZIV)"), QStringLiteral("XML-Datei"), QStringLiteral("Testo T300"),
                        QStringLiteral("Anlagennummer"), QStringLiteral("Messdaten"),
                        QStringLiteral("Anlage+Messung")};
    // Blank names are skipped without leaving a gap, so a device's position is not its setting
    // number: with only NAME_MESSGERAET2 filled, that device is entry 6. BtnImportClick therefore
    // also passes the entry's text.
    for (int i = 1; i <= 3; ++i) {
        const QString name = GetProgramSettingStr(QStringLiteral("NAME_MESSGERAET") + QString::number(i)).trimmed();
        if (!name.isEmpty())
            entries << name;
    }
    return entries;
}

// Entry is a position in Schnittstellen(). The default branch also answers for the configured
// devices from 6 on and for -1, the result for a text that is not in the list.
QString TFOMessdatenImport::SchnittstellenText(int Entry)
{
    switch (Entry) {
    case 0:
        return QStringLiteral("Messdaten werden aus der ZIV-Datei übernommen\r\nDiese Datei muss zuvor mit einem "
                              "externen Programm erstellt werden!");
    case 1:
        return QStringLiteral("Messdaten werden aus einer XML-Datei (ZIV-Format) übernommen");
    case 2:
        return QStringLiteral("Messdaten werden direkt aus dem Testo-Messgerät übernommen.");
    case 3:
        return QStringLiteral("Es werden die extern vergebenen Anlagenummern zu den Feuerstätten gespeichert.");
    case 4:
        return QStringLiteral("Es werden die Anlagenummern, sowie die Messdaten geschrieben.");
    default:
        return QStringLiteral("Direkte Datenübernahme vom Messgerät");
    }
}

// Builds the controls first, then fills the interface list, connects the signals and attaches the
// data module last, because DataModuleChanged uses the lookups, the grid and the data sources
// without testing them for null.
TFOMessdatenImport::TFOMessdatenImport(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOMessdatenimport"))
{
    setWindowTitle(QStringLiteral("Messdatenimport"));
    resize(760, 560);
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(QStringLiteral("SREingabe"));
    SRPruefer = new TZPDataSource(this);
    SRPruefer->setObjectName(QStringLiteral("SRPruefer"));
    SRMessgeraet = new TZPDataSource(this);
    SRMessgeraet->setObjectName(QStringLiteral("SRMessgeraet"));

    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;

    GBPruefung = new QGroupBox(QStringLiteral("Prüfung "), this);
    GBPruefung->setObjectName(QStringLiteral("GBPruefung"));
    auto* pruefung = new QGridLayout(GBPruefung);
    EDPrueferNr = miLookup(GBPruefung, "EDPrueferNr", "BEZEICHNUNG");
    EDPrueferNr->SetMustFind(true);
    EDPrueferName = miLookup(GBPruefung, "EDPrueferName", "NAME1");
    EDPrueferName->SetMustFind(true);
    EDAnlass = miLookup(GBPruefung, "EDAnlass", "WERT");
    // EDAnlass reads from SREingabe and is narrowed to the rows with TYP 5.
    EDAnlass->SetFilter(QStringLiteral("TYP=5"));
    pruefung->addWidget(new QLabel(QStringLiteral("Prüfer(Nr):"), GBPruefung), 0, 0);
    pruefung->addWidget(EDPrueferNr, 0, 1);
    pruefung->addWidget(EDPrueferName, 0, 2);
    pruefung->addWidget(new QLabel(QStringLiteral("Anlaß:"), GBPruefung), 1, 0);
    pruefung->addWidget(EDAnlass, 1, 1, 1, 2);
    pruefung->addWidget(new QLabel(QStringLiteral("Schnittstelle:"), GBPruefung), 2, 0);
    CBSchnittstelle = new QComboBox(GBPruefung);
    CBSchnittstelle->setObjectName(QStringLiteral("CBSchnittstelle"));
    CBSchnittstelle->setEditable(true);
    // The box accepts typed text, but Enter must not add it as a new item: that would change the
    // list whose positions serve as import types.
    CBSchnittstelle->setInsertPolicy(QComboBox::NoInsert);
    pruefung->addWidget(CBSchnittstelle, 2, 1, 1, 2);
    LblPort = new QLabel(QStringLiteral("Port:"), GBPruefung);
    LblPort->setObjectName(QStringLiteral("LblPort"));
    CBPort = new QComboBox(GBPruefung);
    CBPort->setObjectName(QStringLiteral("CBPort"));
    CBPort->addItems({QStringLiteral("COM1"), QStringLiteral("COM2"), QStringLiteral("COM3"), QStringLiteral("COM4")});
    pruefung->addWidget(LblPort, 3, 0);
    pruefung->addWidget(CBPort, 3, 1);
    LblDatei = new QLabel(QStringLiteral("Datei:"), GBPruefung);
    LblDatei->setObjectName(QStringLiteral("LblDatei"));
    EDDatei = new TZPFilenameEdit(GBPruefung);
    EDDatei->setObjectName(QStringLiteral("EDDatei"));
    EDDatei->SetFilter(QStringLiteral("Textdateien (*.txt)|*.txt|CSV-Dateien (*.csv)|*.csv|XML-Dateien "
                                      "(*.xml)|*.xml|All files (*.*)|*.*"));
    pruefung->addWidget(LblDatei, 4, 0);
    pruefung->addWidget(EDDatei, 4, 1, 1, 2);
    LblPort->setVisible(false);
    CBPort->setVisible(false);
    LblDatei->setVisible(false);
    EDDatei->setVisible(false);
    pruefung->setColumnStretch(2, 1);
    top->addWidget(GBPruefung, 3);

    GBGeraete = new QGroupBox(QStringLiteral("Liste der verwendeten Meßgeräte "), this);
    GBGeraete->setObjectName(QStringLiteral("GBGeraete"));
    auto* geraete = new QVBoxLayout(GBGeraete);
    EDGeraet1 = miLookup(GBGeraete, "EDGeraet1", "NAME");
    EDGeraet2 = miLookup(GBGeraete, "EDGeraet2", "NAME");
    EDGeraet3 = miLookup(GBGeraete, "EDGeraet3", "NAME");
    for (TZPLookupEdit* edit : {EDGeraet1, EDGeraet2, EDGeraet3})
        geraete->addWidget(edit);
    geraete->addStretch(1);
    top->addWidget(GBGeraete, 2);
    layout->addLayout(top);

    LblText = new QLabel(this);
    LblText->setObjectName(QStringLiteral("LblText"));
    LblText->setWordWrap(true);
    layout->addWidget(LblText);

    FRGrid = new TFRAuswahlGrid(this);
    FRGrid->setObjectName(QStringLiteral("FRGrid"));
    // The window has its own save button, whose state follows the module's pending changes.
    FRGrid->BtnOpen()->setVisible(false);
    FRGrid->BtnSave()->setVisible(false);
    auto column = [](const char* field, const char* title) {
        TZPGridColumn c;
        c.FieldName = QString::fromLatin1(field);
        c.Title = QString::fromLatin1(title);
        return c;
    };
    FRGrid->GridMaster()->SetColumns(
        {column("ANLAGENID", "AnlagenID"), column("OBJEKT", "Objekt"), column("FEUERSTAETTE", "KesselNr"),
         column("DATUM", "Datum"), column("EM_ABGASTEMP", "tA"), column("EM_HEIZRAUMTEMP", "tL"),
         column("EM_CO2", "CO2"), column("EM_CO", "CO"), column("EM_NOX", "NOx"), column("EM_RUSSZAHL", "Russ"),
         column("EM_O2", "O2"), column("EM_COUNVERD", "COUnverd"), column("EM_NOUNVERD", "NOxUnverd"),
         column("VERLUST", "Verlust"), column("O2_BEZUG", "O2Bezug")});
    layout->addWidget(FRGrid, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnImport = new QPushButton(QStringLiteral("Import"), this);
    BtnImport->setObjectName(QStringLiteral("BtnImport"));
    BtnSpeichern = new QPushButton(QStringLiteral("Speichern"), this);
    BtnSpeichern->setObjectName(QStringLiteral("BtnSpeichern"));
    // Stays disabled until an import or a save has asked the module whether changes are pending.
    BtnSpeichern->setEnabled(false);
    BtnClose = new QPushButton(QStringLiteral("Schließen"), this);
    BtnClose->setObjectName(QStringLiteral("BtnClose"));
    buttons->addWidget(BtnImport);
    buttons->addWidget(BtnSpeichern);
    buttons->addWidget(BtnClose);
    layout->addLayout(buttons);

    // Filled before the signal is connected, so CBSchnittstelleChange does not run here; the
    // explicit call further down sets the first state.
    CBSchnittstelle->addItems(Schnittstellen());
    CBSchnittstelle->setCurrentIndex(0);

    connect(CBSchnittstelle, &QComboBox::currentTextChanged, this, [this] { CBSchnittstelleChange(); });
    connect(BtnImport, &QPushButton::clicked, this, [this] { BtnImportClick(); });
    connect(BtnSpeichern, &QPushButton::clicked, this, [this] { SaveChanges(); });
    connect(BtnClose, &QPushButton::clicked, this, [this] { close(); });
    // Number and name show the same tester.
    EDPrueferNr->OnSourceChange = [this](QObject*, const QVariant&) { EDPrueferName->RefreshText(); };
    EDPrueferName->OnSourceChange = [this](QObject*, const QVariant&) { EDPrueferNr->RefreshText(); };

    // The text is stored rather than the position, as the positions of the device entries shift
    // with the configured names.
    FormStorage()->SetStoredProps({QStringLiteral("CBSchnittstelle.currentText")});

    DM = ::CreateDataModule<TDMMessdatenImport>(this);
    SetDataModule(DM);
    CBSchnittstelleChange();
    // The minimum of 435 by 430 pixels, or what the controls need where that is more: a window minimum
    // below them would let the window shrink over its labels.
    ensurePolished();
    // expandedTo takes the larger width and the larger height separately: a hint of 600 by 400
    // gives 600 by 430. The hint is read after polishing, because style and font affect it.
    setMinimumSize(minimumSizeHint().expandedTo(QSize(435, 430)));
}

TFOMessdatenImport::~TFOMessdatenImport()
{
    // Detached here, while this class's overrides can still be reached; during the base destructor
    // virtual calls no longer arrive in this class.
    SetDataModule(nullptr);
    // The base frees the data sources before the boxes; the box with the focus then tells its source's
    // change, which must not call back into this part any more.
    EDPrueferNr->OnSourceChange = nullptr;
    EDPrueferName->OnSourceChange = nullptr;
}

// Without a module, or with one of another type, the cast gives null and the wiring is left as it
// is; SaveChanges and BtnImportClick test DM for that reason. The two tester edits share
// SRPruefer, and the three instrument edits share SRMessgeraet.
void TFOMessdatenImport::DataModuleChanged()
{
    TFOBasisMain::DataModuleChanged();
    DM = qobject_cast<TDMMessdatenImport*>(GetDataModule());
    if (!DM)
        return;
    SRMaster->SetDataSet(DM->TAMaster);
    FRGrid->SetDataSet(DM->TAMaster);
    SREingabe->SetDataSet(DM->TAEingabe);
    SRPruefer->SetDataSet(DM->TAPruefer);
    SRMessgeraet->SetDataSet(DM->TAMessgeraet);
    EDPrueferNr->SetLookupSource(SRPruefer);
    EDPrueferName->SetLookupSource(SRPruefer);
    EDAnlass->SetLookupSource(SREingabe);
    for (TZPLookupEdit* edit : {EDGeraet1, EDGeraet2, EDGeraet3})
        edit->SetLookupSource(SRMessgeraet);
}

void TFOMessdatenImport::UpdateControls()
{
    TFOBasisMain::UpdateControls();
    // A source may still be without a data set, and one that is already open is left alone.
    for (TZPDataSource* source : {SRMaster, SREingabe, SRMessgeraet, SRPruefer})
        if (source->DataSet() && !source->DataSet()->Active())
            source->DataSet()->Open();
}

void TFOMessdatenImport::SaveChanges()
{
    TFOBasisMain::SaveChanges();
    if (!DM)
        return;
    // Reopened only after a successful save. After a failed one the data sets are not reopened,
    // and the button below stays enabled as long as the module still reports pending changes.
    if (LastSaveSucceeded())
        DM->OpenAll();
    BtnSpeichern->setEnabled(DM->UpdatesPending());
}

// Searches by text instead of using currentIndex, because in an editable box typing or setting the
// text does not move the index. The comparison is exact and the first match wins, so a device
// named "XML-Datei" would resolve to 1.
int TFOMessdatenImport::SchnittstellenNr() const
{
    const QString text = CBSchnittstelle->currentText();
    for (int i = 0; i < CBSchnittstelle->count(); ++i)
        if (CBSchnittstelle->itemText(i) == text)
            return i;
    // No entry has this text, for example while the user is still typing, or when a restored text
    // names a device that is no longer configured.
    return -1;
}

void TFOMessdatenImport::CBSchnittstelleChange()
{
    const int entry = SchnittstellenNr();
    // A typed text that is an entry selects it.
    if (entry >= 0 && CBSchnittstelle->currentIndex() != entry)
        CBSchnittstelle->setCurrentIndex(entry);
    // Type 2 needs a port and types 1, 3, 4 and 5 a file; for the others, including -1, both pairs
    // of controls are hidden. BtnImportClick makes the same division and must be changed together
    // with this.
    const bool port = entry == 2;
    const bool datei = entry == 1 || entry == 3 || entry == 4 || entry == 5;
    LblPort->setVisible(port);
    CBPort->setVisible(port);
    LblDatei->setVisible(datei);
    EDDatei->setVisible(datei);
    LblText->setText(SchnittstellenText(entry));
}

void TFOMessdatenImport::BtnImportClick()
{
    if (!DM)
        return;
    TMessParams params;
    // May be -1 for an unknown text; it is passed on as it is, and a false from SetImportParams
    // ends the import before anything runs.
    params.Typ = SchnittstellenNr();
    params.PrueferNr = EDPrueferNr->Text();
    params.Schnittstelle = CBSchnittstelle->currentText();
    // Datei has two uses: the file name for types 1, 3, 4 and 5, and the port, such as "COM3", for
    // type 2. Other types leave it unset.
    if (params.Typ == 1 || (params.Typ >= 3 && params.Typ <= 5))
        params.Datei = EDDatei->FileName();
    else if (params.Typ == 2)
        params.Datei = CBPort->currentText();
    params.Anlass = EDAnlass->Text();
    params.Geraet1 = EDGeraet1->Text();
    params.Geraet2 = EDGeraet2->Text();
    params.Geraet3 = EDGeraet3->Text();
    if (!DM->SetImportParams(params))
        return;
    EDPrueferNr->LocateText(params.PrueferNr);
    // An exception must not leave a slot into Qt's event loop, so it is shown here.
    try {
        DM->RunImport();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    // Also reached after an exception, so the button reflects whatever changes the module holds at
    // that point.
    BtnSpeichern->setEnabled(DM->UpdatesPending());
}

// Restoring puts back only the text of the interface box; the call brings its index, the port and
// file fields and the explanation in line with it.
void TFOMessdatenImport::FormStorageAfterRestorePlacement()
{
    TFOBasisMain::FormStorageAfterRestorePlacement();
    CBSchnittstelleChange();
}

// Must run before the window is requested by its class name. The picker and the reader are
// registered as factories, so each call creates a new object owned by the caller.
void RegisterMessdatenImport()
{
    RegisterWindowClass(QStringLiteral("TFOMessdatenImport"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOMessdatenImport>(owner); });
    TDMMessdatenImport::SetDefaultPicker([] { return std::make_unique<TMessdatenimportAnlagePicker>(); });
    TDMMessdatenImport::SetDefaultLeser([] { return std::make_unique<TMessdatenImportLeser>(); });
}
