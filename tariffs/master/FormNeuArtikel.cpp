/*
 * Collects the data of a new article and has the data module create it. The caller may set texts,
 * prices and account before the dialog is shown; each show event then runs FormShow, which loads
 * the accounts and categories and resets the result. Saving passes the fields to CreateArtikel,
 * and only a success goes on to the base class's save handler. FormClose finally decides whether
 * the article number stays available to the caller. The gross or net setting lives in the module's
 * Brutto flag, which the label displays and toggles.
 */
#include "tariffs/master/FormNeuArtikel.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/edits/ZPEditComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/texts/ProgramValues.h"
#include "platform/data/Field.h"
#include "tariffs/master/DatenNeuArtikel.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>

namespace {

constexpr int kOptionBruttoRechnung = 97;
// This is an account ID, matched against the item data of CBKonto and not against the NUMMER
// visible in the list.
constexpr int kStandardErloeskonto = 164;

QComboBox* kategorieBox(QWidget* parent, const char* name)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    // New categories may be typed; they are stored with the article.
    box->setEditable(true);
    // Pressing Enter on a typed category does not add it to the drop-down list; the text is still
    // returned by currentText when saving.
    box->setInsertPolicy(QComboBox::NoInsert);
    return box;
}

TZPMemo* neuArtikelMemo(QWidget* parent, const char* name, int height)
{
    auto* memo = new TZPMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setFixedHeight(height);
    return memo;
}

TZPFloatEdit* preisEdit(QWidget* parent, const char* name)
{
    auto* edit = new TZPFloatEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetScale(2);
    return edit;
}

} // namespace

TDLGNeuArtikel::TDLGNeuArtikel(QWidget* owner, const QString& name) : TDLGBasis(owner, name)
{
    setWindowTitle(QStringLiteral("Neuen Artikel anlegen"));
    // Created in the constructor, because SetCaller and PreiseBrutto use the module without a null
    // check and may be called before the dialog is shown.
    DMNeuArtikel = ::CreateDataModule<TDMNeuArtikel>(this);

    QWidget* oben = PAOben();
    auto* grid = new QGridLayout(oben);
    auto label = [oben](const char* text) { return new QLabel(QString::fromUtf8(text), oben); };

    EDTarifNr = new TZPEdit(oben);
    EDTarifNr->setObjectName(QStringLiteral("EDTarifNr"));
    EDTarifNr->setMaxLength(20);
    EDBezeichnung = new TZPEdit(oben);
    EDBezeichnung->setObjectName(QStringLiteral("EDBezeichnung"));
    EDBezeichnung->setMaxLength(80);
    CBKonto = new QComboBox(oben);
    CBKonto->setObjectName(QStringLiteral("CBKonto"));
    EDVerkaufspreis = preisEdit(oben, "EDVerkaufspreis");
    EDEinkaufspreis = preisEdit(oben, "EDEinkaufspreis");
    MERechnungstext = neuArtikelMemo(oben, "MERechnungstext", 40);
    MEArtikelbez2 = neuArtikelMemo(oben, "MEArtikelbez2", 40);
    MEArtikelbez3 = neuArtikelMemo(oben, "MEArtikelbez3", 40);
    CBKategorie1 = kategorieBox(oben, "CBKategorie1");
    CBKategorie2 = kategorieBox(oben, "CBKategorie2");
    CBKategorie3 = kategorieBox(oben, "CBKategorie3");
    MEDetailtext = neuArtikelMemo(oben, "MEDetailtext", 80);
    LABrutto = new QLabel(oben);
    LABrutto->setObjectName(QStringLiteral("LABrutto"));
    LABrutto->setToolTip(QStringLiteral("Doppelklick um Brutto/Netto umzuschalten !"));
    // QLabel has no double-click signal, so the dialog watches the label's events in eventFilter.
    LABrutto->installEventFilter(this);

    // The increment sits on the last widget of each grid row; a widget added to a row must go
    // before it.
    int row = 0;
    grid->addWidget(label("TarifNr:"), row, 0);
    grid->addWidget(EDTarifNr, row, 1);
    grid->addWidget(label("Erlöskonto"), row, 2);
    grid->addWidget(CBKonto, row++, 3);
    grid->addWidget(label("Bezeichnung"), row, 0);
    grid->addWidget(EDBezeichnung, row++, 1, 1, 3);
    grid->addWidget(label("Verkaufspreis"), row, 0);
    grid->addWidget(EDVerkaufspreis, row, 1);
    grid->addWidget(label("Einkaufspreis"), row, 2);
    grid->addWidget(EDEinkaufspreis, row++, 3);
    grid->addWidget(LABrutto, row++, 1, 1, 3);
    grid->addWidget(label("Rechnungstext:"), row, 0);
    grid->addWidget(MERechnungstext, row++, 1, 1, 3);
    grid->addWidget(label("Artikelbez. 2"), row, 0);
    grid->addWidget(MEArtikelbez2, row++, 1, 1, 3);
    grid->addWidget(label("Artikelbez. 3"), row, 0);
    grid->addWidget(MEArtikelbez3, row++, 1, 1, 3);
    grid->addWidget(label("Kategorie 1"), row, 0);
    grid->addWidget(CBKategorie1, row, 1);
    grid->addWidget(label("Kategorie 2"), row, 2);
    grid->addWidget(CBKategorie2, row++, 3);
    grid->addWidget(label("Kategorie 3"), row, 0);
    grid->addWidget(CBKategorie3, row++, 1);
    grid->addWidget(label("Detailltext"), row, 0);
    grid->addWidget(MEDetailtext, row++, 1, 1, 3);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    resize(560, 460);
}

TDLGNeuArtikel::~TDLGNeuArtikel() = default;

void TDLGNeuArtikel::SetCaller(TDMFIBVater* Module)
{
    DMNeuArtikel->SetCaller(Module);
}

void TDLGNeuArtikel::SetBezeichnung(const QString& Text)
{
    EDBezeichnung->setText(Text);
}

void TDLGNeuArtikel::SetRechnungstext(const QString& Text)
{
    MERechnungstext->SetText(Text);
}

void TDLGNeuArtikel::SetDetailtext(const QString& Text)
{
    MEDetailtext->SetText(Text);
}

void TDLGNeuArtikel::SetVerkaufspreis(double Value)
{
    EDVerkaufspreis->SetValue(Value);
}

void TDLGNeuArtikel::SetEinkaufspreis(double Value)
{
    EDEinkaufspreis->SetValue(Value);
}

void TDLGNeuArtikel::SetKonto(const QVariant& KontoID)
{
    // Remembered because CBKonto is filled only in FormShow. A selection made before that would
    // find no entries, so it is applied at once only when the dialog is already visible.
    m_presetKonto = KontoID;
    if (isVisible()) SelectKonto(KontoID);
}

void TDLGNeuArtikel::SelectKonto(const QVariant& KontoID)
{
    // findData also returns -1 for an ID that is not in the list, so an unknown account leaves the
    // box without a selection, just like a null one.
    CBKonto->setCurrentIndex(KontoID.isNull() || !KontoID.isValid() ? -1 : CBKonto->findData(KontoID.toInt()));
}

QVariant TDLGNeuArtikel::GewaehltesKonto() const
{
    // Without a selection the result is an invalid QVariant, which is what BtnSpeichernClick then
    // hands to the module as the account.
    return CBKonto->currentIndex() < 0 ? QVariant() : CBKonto->currentData();
}

int TDLGNeuArtikel::ShowModal()
{
    setWindowModality(Qt::ApplicationModal);
    return ShowAndWait();
}

bool TDLGNeuArtikel::PreiseBrutto() const
{
    return DMNeuArtikel->Brutto;
}

void TDLGNeuArtikel::FormShow()
{
    DMNeuArtikel->OpenDataSets();
    // Emptied first, since FormShow runs again at each showing and would otherwise list the
    // accounts twice.
    CBKonto->clear();
    TZPDataSet* konten = DMNeuArtikel->TAKontoName;
    for (konten->First(); !konten->Eof(); konten->Next())
        CBKonto->addItem(konten->FieldByName(QStringLiteral("NUMMER"))->AsString() + QStringLiteral(" - ") +
                             konten->FieldByName(QStringLiteral("BEZEICHNUNG"))->AsString(),
                         konten->FieldByName(QStringLiteral("ID"))->AsInteger());
    // The line's account is the one the article belongs to; 164 is only the fallback.
    SelectKonto(m_presetKonto.isValid() && !m_presetKonto.isNull() ? m_presetKonto : QVariant(kStandardErloeskonto));

    QStringList kategorien;
    TZPDataSet* eingabe = DMNeuArtikel->TAEingabe;
    for (eingabe->First(); !eingabe->Eof(); eingabe->Next())
        kategorien << eingabe->FieldByName(QStringLiteral("WERT"))->AsString();
    for (QComboBox* box : {CBKategorie1, CBKategorie2, CBKategorie3}) {
        // Refilling changes the text of an editable box, as adding items to an empty one selects
        // the first of them. The text is therefore saved and put back, so a blank category stays
        // blank and does not become the first entry.
        const QString text = box->currentText();
        box->clear();
        box->addItems(kategorien);
        box->setEditText(text);
    }

    // The option is read again at each showing, so a switch made with ToggleBrutto lasts only
    // until the dialog is shown next. Any text other than "J" means net.
    DMNeuArtikel->Brutto = ReadOptionText(kOptionBruttoRechnung) == QStringLiteral("J");
    zeigeBrutto();
    // Clears the result of an earlier use, so a reused dialog does not report the previous
    // article.
    m_angelegt = false;
    m_artikelnummer.clear();
}

void TDLGNeuArtikel::ToggleBrutto()
{
    DMNeuArtikel->Brutto = !DMNeuArtikel->Brutto;
    zeigeBrutto();
}

void TDLGNeuArtikel::zeigeBrutto()
{
    LABrutto->setText(DMNeuArtikel->Brutto ? QStringLiteral("PREISE SIND BRUTTO !") : QStringLiteral("Preise sind netto"));
}

void TDLGNeuArtikel::BtnSpeichernClick()
{
    // The focus leaves the editors first, so that a price being typed is taken.
    BtnSpeichern()->setFocus();
    // The account travels through a member of the module and not as an argument, so it has to be
    // set before CreateArtikel is called.
    DMNeuArtikel->Konto = GewaehltesKonto();
    const QString nummer = EDTarifNr->text().trimmed();
    // An empty price field counts as 0.0, and Value is not asked for a number in that case.
    auto preis = [](TZPFloatEdit* e) { return e->Empty() || e->text().trimmed().isEmpty() ? 0.0 : e->Value(); };
    // The order of the arguments differs from the layout of the dialog: category 3 comes before 2
    // and 1, designation 3 before 2, and the purchase price before the selling price. Neighbouring
    // arguments have the same type, so the compiler would not notice a swap.
    m_angelegt = DMNeuArtikel->CreateArtikel(nummer, EDBezeichnung->text(), CBKategorie3->currentText().trimmed(),
                                             CBKategorie2->currentText().trimmed(),
                                             CBKategorie1->currentText().trimmed(), MEArtikelbez3->Text(),
                                             MEArtikelbez2->Text(), MERechnungstext->Text(),
                                             preis(EDEinkaufspreis), preis(EDVerkaufspreis), MEDetailtext->Text());
    if (!m_angelegt) {
        EDTarifNr->setFocus();
        return;
    }
    // Set before the base handler, because closing leads through FormClose, which keeps or clears
    // this number.
    m_artikelnummer = nummer;
    TDLGBasis::BtnSpeichernClick();
}

void TDLGNeuArtikel::FormClose(TCloseAction& Action)
{
    // Both conditions are needed: an article may have been created while the dialog ends with a
    // result other than mrOk, and the caller must then get an empty number.
    if (!(m_angelegt && ModalResult() == mrOk)) m_artikelnummer.clear();
    TDLGBasis::FormClose(Action);
}

void TDLGNeuArtikel::showEvent(QShowEvent* event)
{
    TDLGBasis::showEvent(event);
    FormShow();
}

bool TDLGNeuArtikel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == LABrutto && event->type() == QEvent::MouseButtonDblClick) {
        ToggleBrutto();
        // Returning true consumes the double click; other events go on to the base class.
        return true;
    }
    return TDLGBasis::eventFilter(watched, event);
}
