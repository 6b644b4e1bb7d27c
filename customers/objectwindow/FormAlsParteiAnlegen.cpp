/*
 * Turns a property into a party of another property: the clerk picks the target, completes the
 * party's address and starts the conversion. The window holds no data of its own; SetModule binds
 * its sources to a TDMObjektAlsParteiListe, and everything stays unbound without one. Showing it
 * opens the target and party lists and fills the address fields from the source property, which
 * DBNummer then follows while the window is visible. OK hands the entries to MergeObjekt and
 * reports success through OnDone. ShowAlsParteiFenster reuses a window its owner already has.
 */
#include "customers/objectwindow/FormAlsParteiAnlegen.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDBComponent.h"
#include "components/controls/ZPDBText.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DatenObjektAlsParteiListe.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Each entry is a field name and a width, parted by a semicolon. Both target lookups use the list,
// so they drop down the same columns whether the search is by number or by name.
const QStringList kAlsParteiZielSpalten = {QStringLiteral("NUMMER;85"), QStringLiteral("NAME1;180"),
                                           QStringLiteral("ADRESSE;180"), QStringLiteral("PLZ;40"),
                                           QStringLiteral("ORT;180")};

// A null source leaves the text unbound. The texts of the source property are made that way,
// because their source is known only in SetModule.
TZPDBText* apText(QWidget* parent, TZPDataSource* source, const char* field, const QString& name)
{
    auto* t = new TZPDBText(parent);
    t->setObjectName(name);
    t->SetDataField(QString::fromLatin1(field));
    if (source) t->SetDataSource(source);
    return t;
}

TZPEdit* apEdit(QWidget* parent, const char* name, const QString& hint)
{
    auto* e = new TZPEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setToolTip(hint);
    return e;
}

// The lookup has no source yet; SetModule supplies it, and until then there is nothing to search.
TZPLookupEdit* apLookup(QWidget* parent, const char* name, const char* field, const QStringList& columns,
                        const QString& hint)
{
    auto* l = new TZPLookupEdit(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->SetLookupField(QString::fromLatin1(field));
    l->SetColumnStrings(columns);
    l->SetTrackLookup(true);
    l->SetMustFind(true);
    l->setToolTip(hint);
    return l;
}

TZPGridColumn apColumn(const char* field, int width)
{
    TZPGridColumn c;
    c.FieldName = QString::fromLatin1(field);
    c.Width = width;
    return c;
}

} // namespace

TFOAlsParteiAnlegen::TFOAlsParteiAnlegen(QWidget* owner) : TFOVater(owner, QStringLiteral("FOAlsPartei"))
{
    setWindowFlag(Qt::Window);
    setWindowTitle(QStringLiteral("Aktuelles Objekt in Partei umwandeln"));
    SetFormStorageActive(true);

    SRZiel = new TZPDataSource(this);
    SRZiel->setObjectName(QStringLiteral("SRZiel"));
    // Kept off until there is a source property: FillFromSource and FormShow switch it on.
    SRZiel->SetEnabled(false);
    SRWohnung = new TZPDataSource(this);
    SRWohnung->setObjectName(QStringLiteral("SRWohnung"));
    DBNummer = new TDBField(this);
    DBNummer->setObjectName(QStringLiteral("DBNummer"));
    DBNummer->SetDataField(QStringLiteral("NUMMER"));
    DBNummer->SetDelay(0);
    // While the window is hidden, a move in the source list is ignored, so no address is read for
    // a window nobody sees. FormShow makes up for it by filling the fields at each showing.
    DBNummer->OnFieldChanged = [this](QObject*, data::DataSet* ds, const QVariant&) {
        if (isVisible()) FillFromSource(ds);
    };

    auto* layout = new QVBoxLayout(this);

    // The source property and what the function does.
    auto* oben = new QHBoxLayout;
    auto* quelle = new QGroupBox(QStringLiteral("Aktuelles Objekt"), this);
    auto* quelleLayout = new QVBoxLayout(quelle);
    for (const char* feld : {"NUMMER", "TITELNAME", "ADRESSE", "PLZ", "ORT"}) {
        TZPDBText* t = apText(quelle, nullptr, feld, QStringLiteral("DBQuelle") + QString::fromLatin1(feld));
        // Remembered so that SetModule can bind all of them to the master in one go.
        m_quelleTexte << t;
        quelleLayout->addWidget(t);
    }
    oben->addWidget(quelle, 1);
    auto* info = new QLabel(
        QString::fromUtf8("Über diese Funktion wird das neben-\nstehende Objekt als Partei in dem \n"
                          "untenstehenden Objekt abgespeichert.\nDas ursprüngliche Objekt wird "
                          "gelöscht.\nSämtliche Daten werden übernommen."),
        this);
    info->setObjectName(QStringLiteral("LAInfo"));
    info->setFrameShape(QFrame::StyledPanel);
    oben->addWidget(info, 1);
    layout->addLayout(oben);

    // The target.
    auto* ziel = new QGridLayout;
    EDZielObjekt = apLookup(this, "EDZielObjekt", "NUMMER", kAlsParteiZielSpalten,
                            QStringLiteral("Objekt, das die neue Partei erhalten soll"));
    EDName2 =
        apLookup(this, "EDName2", "NAME1", kAlsParteiZielSpalten, QStringLiteral("Name des Zielobjekts"));
    ziel->addWidget(new QLabel(QStringLiteral("Zielobjekt:"), this), 0, 0);
    ziel->addWidget(EDZielObjekt, 0, 1);
    ziel->addWidget(new QLabel(QStringLiteral("Name:"), this), 0, 2);
    ziel->addWidget(EDName2, 0, 3);
    auto* zielTexte = new QHBoxLayout;
    for (const char* feld : {"NUMMER", "TITEL", "NAME1", "NAME2", "NAME3", "ADRESSE", "PLZ", "ORT"}) {
        zielTexte->addWidget(
            apText(this, SRZiel, feld, QStringLiteral("DBZiel") + QString::fromLatin1(feld)));
    }
    ziel->addLayout(zielTexte, 1, 0, 1, 4);
    layout->addLayout(ziel);

    // The new party.
    auto* partei = new QGridLayout;
    EDHausNr = apEdit(this, "EDHausNr", QString());
    // For display only: the house number is read from the source property but is not passed to
    // MergeObjekt.
    EDHausNr->setEnabled(false);
    EDHausNr->setReadOnly(true);
    EDStiege = apEdit(this, "EDStiege", QStringLiteral("Optionale Angabe der Stiege"));
    EDGeschoss = apEdit(this, "EDGeschoss", QString::fromUtf8("Optionale Angabe des Geschoßes"));
    EDTuer = apEdit(this, "EDTuer",
                    QString::fromUtf8("Türnummer muß angegeben werden. (Kann auch fiktive Nummer sein)"));
    EDLfdNr = new TZPFloatEdit(this);
    EDLfdNr->setObjectName(QStringLiteral("EDLfdNr"));
    // No decimals, as this is a running number; the control still returns a floating value, which
    // BtnOkClick rounds.
    EDLfdNr->SetScale(0);
    // The position in this list is the grid column, with the label in row 0 and its control below
    // in row 1.
    const QList<QPair<const char*, QWidget*>> felder = {{"Hnr", EDHausNr},
                                                        {"Stiege", EDStiege},
                                                        {"Gesch.", EDGeschoss},
                                                        {"TürNr.", EDTuer},
                                                        {"LfdNr.", EDLfdNr}};
    for (int i = 0; i < felder.size(); ++i) {
        partei->addWidget(new QLabel(QString::fromUtf8(felder[i].first), this), 0, i);
        partei->addWidget(felder[i].second, 1, i);
    }
    layout->addLayout(partei);

    auto* vorhanden = new QHBoxLayout;
    CBParteiVerwenden = new TZPCheckBox(QStringLiteral("Vorhandene Partei verwenden:"), this);
    CBParteiVerwenden->setObjectName(QStringLiteral("CBParteiVerwenden"));
    EDWohnung = apLookup(this, "EDWohnung", "LFDNR",
                         {QStringLiteral("STIEGE;60"), QStringLiteral("GESCHOSS;60"),
                          QStringLiteral("WGSNR;60"), QStringLiteral("NAME1;252")},
                         QString());
    vorhanden->addWidget(CBParteiVerwenden);
    vorhanden->addWidget(EDWohnung, 1);
    layout->addLayout(vorhanden);
    CBAktualisieren =
        new TZPCheckBox(QStringLiteral("Vorhandene Adressdaten der Partei aktualisieren"), this);
    CBAktualisieren->setObjectName(QStringLiteral("CBAktualisieren"));
    CBAktualisieren->setToolTip(QString::fromUtf8("Überschreibt die bereits angelegte Partei mit den "
                                                  "Adressdaten des bisherigen Objekts. (Zu empfehlen, wenn "
                                                  "das bisherige Objekt die aktuellere Daten enthält)"));
    layout->addWidget(CBAktualisieren);

    auto* kunde = new QHBoxLayout;
    kunde->addWidget(new QLabel(QStringLiteral("Neue Kundennr:"), this));
    // Both radio buttons have the window as parent, so Qt lets only one of them be checked. This
    // one has no text: DBText11 beside it shows the party's customer number and takes its clicks.
    // RBKObjekt gets the source property's number as its text in FillFromSource.
    RBKPartei = new QRadioButton(this);
    RBKPartei->setObjectName(QStringLiteral("RBKPartei"));
    RBKPartei->setChecked(true);
    DBText11 = apText(this, SRWohnung, "KUNDE", QStringLiteral("DBText11"));
    DBText11->installEventFilter(this);
    RBKObjekt = new QRadioButton(this);
    RBKObjekt->setObjectName(QStringLiteral("RBKObjekt"));
    kunde->addWidget(RBKPartei);
    kunde->addWidget(DBText11);
    kunde->addWidget(RBKObjekt);
    kunde->addStretch(1);
    layout->addLayout(kunde);
    CBRechChange = new TZPCheckBox(
        QStringLiteral("Rechnungen der bisherigen Kundennummer umschreiben auf neue Kundennummer"), this);
    CBRechChange->setObjectName(QStringLiteral("CBRechChange"));
    CBRechChange->setToolTip(
        QStringLiteral("Schreibt alle bisherigen Rechnungen auf die neu verwendete Kundennummer um."));
    layout->addWidget(CBRechChange);

    auto* grids = new QHBoxLayout;
    DBGrid1 = new TZPDBGrid(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setToolTip(QStringLiteral("Liste der Zielobjekte"));
    DBGrid1->SetDataSource(SRZiel);
    DBGrid2 = new TZPDBGrid(this);
    DBGrid2->setObjectName(QStringLiteral("DBGrid2"));
    DBGrid2->setToolTip(QStringLiteral("Bereits vorhandene Parteien"));
    DBGrid2->SetColumns({apColumn("LFDNR", 40), apColumn("STIEGE", 50), apColumn("GESCHOSS", 50),
                         apColumn("WGSNR", 50), apColumn("KUNDE", 70), apColumn("NAME1", 180)});
    DBGrid2->SetDataSource(SRWohnung);
    grids->addWidget(DBGrid1, 3);
    grids->addWidget(DBGrid2, 2);
    layout->addLayout(grids, 1);

    auto* knoepfe = new QHBoxLayout;
    knoepfe->addStretch(1);
    BtnOk = new TZPBitBtn(this);
    BtnOk->setObjectName(QStringLiteral("BtnOk"));
    BtnOk->setText(QStringLiteral("OK"));
    BtnOk->setToolTip(QStringLiteral("Konvertierung durchführen"));
    BtnOk->setDefault(true);
    BitBtn1 = new TZPBitBtn(this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setText(QStringLiteral("Abbrechen"));
    knoepfe->addWidget(BtnOk);
    knoepfe->addWidget(BitBtn1);
    layout->addLayout(knoepfe);

    connect(BtnOk, &QAbstractButton::clicked, this, [this] { BtnOkClick(); });
    connect(BitBtn1, &QAbstractButton::clicked, this, [this] { BitBtn1Click(); });
    // clicked and not toggled, so the handler answers the clerk and not a setChecked in the code.
    connect(CBParteiVerwenden, &QCheckBox::clicked, this, [this] { CBParteiVerwendenClick(); });
    // Key preview: the window sees the keys of every control before the control does.
    for (QWidget* child : findChildren<QWidget*>())
        child->installEventFilter(this);
    resize(820, 600);
}

// DBNummer is a child object and is destroyed only after this body, when the window is no longer a
// TFOAlsParteiAnlegen. Its callback uses the window, so it is removed first.
TFOAlsParteiAnlegen::~TFOAlsParteiAnlegen()
{
    DBNummer->OnFieldChanged = nullptr;
}

// A module of another class gives a null pointer from the cast, and the same lines then unbind
// everything. The two target lookups share SRZiel with the grid, so a choice in one of them moves
// all three.
void TFOAlsParteiAnlegen::SetModule(TDMModuleVater* Module)
{
    m_module = qobject_cast<TDMObjektAlsParteiListe*>(Module);
    SRZiel->SetDataSet(m_module ? m_module->TAZielListe : nullptr);
    SRWohnung->SetDataSet(m_module ? m_module->TAWohnung : nullptr);
    for (TZPLookupEdit* l : {EDZielObjekt, EDName2})
        l->SetLookupSource(SRZiel);
    EDWohnung->SetLookupSource(SRWohnung);
    TZPDataSource* master = m_module ? m_module->SRMaster : nullptr;
    DBNummer->SetDataSource(master);
    for (TZPDBText* t : m_quelleTexte)
        t->SetDataSource(master);
}

// show sends the show event before it returns. FormShow has therefore opened the lists and filled
// the address by the time the target is located again.
void TFOAlsParteiAnlegen::Zeigen(const QString& Objekt)
{
    if (m_module) m_module->LocateZiel(Objekt);
    show();
    // The first showing opens the target list: only now can it be put on the house.
    if (m_module) m_module->LocateZiel(Objekt);
    raise();
    activateWindow();
}

// Runs at each showing and whenever the source row changes, and overwrites what the clerk has
// typed into the address fields. A list row names its property in OBJEKT; a dataset without that
// field is taken to be the property itself and gives NUMMER.
void TFOAlsParteiAnlegen::FillFromSource(data::DataSet* DataSet)
{
    if (!DataSet || !DataSet->Active() || !m_module) return;
    const QString nummer = DataSet->FindField(QStringLiteral("OBJEKT")) ? NamedText(DataSet, "OBJEKT")
                                                                        : NamedText(DataSet, "NUMMER");
    RBKObjekt->setText(nummer);
    SRZiel->SetEnabled(true);
    // The values start empty and 0, so whatever ReadQuelleAdresse leaves alone shows as empty and
    // not as the address of the property before.
    QString hausNr, stiege, geschoss, tuer;
    int lfdNr = 0;
    m_module->ReadQuelleAdresse(nummer, hausNr, stiege, geschoss, tuer, lfdNr);
    EDHausNr->setText(hausNr);
    EDStiege->setText(stiege);
    EDGeschoss->setText(geschoss);
    EDTuer->setText(tuer);
    EDLfdNr->SetIntValue(lfdNr);
}

// The sources are switched on before the lists are opened; the master needs it because FormClose
// switched it off. Lists that are already open are left as they are and keep their row.
void TFOAlsParteiAnlegen::FormShow()
{
    if (!m_module) return;
    for (TZPDataSource* s : {m_module->SRMaster, SRZiel, SRWohnung})
        s->SetEnabled(true);
    if (!m_module->TAZielListe->Active()) m_module->TAZielListe->Open();
    if (!m_module->TAWohnung->Active()) m_module->TAWohnung->Open();
    FillFromSource(m_module->SRMaster->DataSet());
}

// Only the master is switched off, so a closed window no longer follows the source list. The
// target and party lists stay open for the next showing.
void TFOAlsParteiAnlegen::FormClose()
{
    if (m_module) m_module->SRMaster->SetEnabled(false);
}

// F3 goes to the previous target and F4 to the next, as long as the target list is open. The keys
// come here from keyPressEvent and from the event filter.
void TFOAlsParteiAnlegen::FormKeyDown(int Key)
{
    if (!m_module || !m_module->TAZielListe->Active()) return;
    if (Key == Qt::Key_F3) m_module->TAZielListe->Prior();
    if (Key == Qt::Key_F4) m_module->TAZielListe->Next();
}

// Choosing an existing party proposes to update its address as well. The clerk can take that tick
// away again, and unticking this box leaves the other as it is.
void TFOAlsParteiAnlegen::CBParteiVerwendenClick()
{
    if (CBParteiVerwenden->isChecked()) CBAktualisieren->setChecked(true);
}

void TFOAlsParteiAnlegen::DBText11Click()
{
    RBKPartei->setChecked(true);
}

void TFOAlsParteiAnlegen::BitBtn1Click()
{
    close();
}

// A door number is required and is checked before anything else. The window does not close itself
// after success; that is left to OnDone. After an error or a refused conversion it stays open with
// the entries unchanged.
void TFOAlsParteiAnlegen::BtnOkClick()
{
    if (EDTuer->text().isEmpty()) {
        MessageDlg(QString::fromUtf8("Türnummer muss angegeben werden!"), TMsgDlgType::Error, mbOK);
        return;
    }
    if (!m_module) return;
    // Stays invalid unless the box is ticked and the party list has a row, so MergeObjekt gets an
    // ID only for an existing party. Ticking the box over an empty list counts as not ticked.
    QVariant parteiID;
    if (CBParteiVerwenden->isChecked() && m_module->TAWohnung->Active() && !m_module->TAWohnung->IsEmpty())
        parteiID = NamedValue(m_module->TAWohnung, "ID");
    bool ok = false;
    try {
        // The target is passed as the text of the lookup and not as the current row of the list.
        // RBKPartei decides the customer number: true for the party's, false for the property's
        // own.
        ok = m_module->MergeObjekt(EDZielObjekt->Text(), EDStiege->text(), EDGeschoss->text(), EDTuer->text(),
                                   parteiID, qRound(EDLfdNr->Value()), RBKPartei->isChecked(),
                                   CBAktualisieren->isChecked(), CBRechChange->isChecked());
    } catch (const std::exception& e) {
        // The conversion rolled back to its savepoint before the error came through.
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        return;
    }
    // OnDone gets the window itself and is called only after success; it may be empty.
    if (ok && OnDone) OnDone(this);
}

// Each change from hidden to shown comes through here, so the address is read afresh every time
// the window opens.
void TFOAlsParteiAnlegen::showEvent(QShowEvent* event)
{
    TFOVater::showEvent(event);
    FormShow();
}

// Catches F3 and F4 when the window itself has the focus. Keys pressed in a control are taken by
// the event filter before they could arrive here.
void TFOAlsParteiAnlegen::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3 || event->key() == Qt::Key_F4) {
        FormKeyDown(event->key());
        return;
    }
    TFOVater::keyPressEvent(event);
}

// Cancel calls close and so ends here too, like the window's own close button. The master is
// switched off on both ways.
void TFOAlsParteiAnlegen::closeEvent(QCloseEvent* event)
{
    FormClose();
    TFOVater::closeEvent(event);
}

// The mouse release is passed on after RBKPartei has been checked. F3 and F4 are consumed,
// otherwise the key could travel on to the window and move the list by two rows for one press.
bool TFOAlsParteiAnlegen::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == DBText11 && event->type() == QEvent::MouseButtonRelease) DBText11Click();
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_F3 || key == Qt::Key_F4) {
            FormKeyDown(key);
            return true;
        }
    }
    return TFOVater::eventFilter(watched, event);
}

// There is one window for each owner. If one is found among the direct children, it keeps the
// module and the OnDone it got when it was created, and this call's Liste and OnDone are not used;
// only the target is set anew. Without an owner there is nothing to search, and each call creates
// a window. The result is null when none can be created.
IAlsParteiFenster* ShowAlsParteiFenster(QWidget* Owner, TDMModuleVater* Liste, const QString& Objekt,
                                        IAlsParteiFenster::TDoneEvent OnDone)
{
    // Each failed cast in the loop sets this back to null, so after the loop it is set only if the
    // search stopped at a match.
    IAlsParteiFenster* window = nullptr;
    if (Owner)
        for (QWidget* child : Owner->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly))
            if ((window = dynamic_cast<IAlsParteiFenster*>(child))) break;
    if (!window) {
        window = CreateNeighbour<IAlsParteiFenster>(QStringLiteral("TFOAlsParteiAnlegen"), Owner);
        if (!window) return nullptr;
        // Module and callback are set before Zeigen, because showing already reads the module to
        // open the lists and fill the fields.
        window->SetModule(Liste);
        window->SetOnDone(std::move(OnDone));
    }
    window->Zeigen(Objekt);
    return window;
}

// The name has to be the one ShowAlsParteiFenster asks for, and this has to run before that
// function is first used.
void RegisterAlsParteiAnlegenWindow()
{
    RegisterNeighbour<IAlsParteiFenster>(QStringLiteral("TFOAlsParteiAnlegen"),
                                         [](QWidget* owner) -> IAlsParteiFenster* {
                                             return TFOVater::CreateForm<TFOAlsParteiAnlegen>(owner);
                                         });
}
