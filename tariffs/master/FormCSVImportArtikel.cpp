/*
 * Adds a page of article options to a CSV import window and moves its values between three places:
 * the controls, the data module and the schema's mapping list. When the page is checked, the
 * values are validated, copied into the module and then written to the mapping under names
 * beginning with "@". Loading a schema goes the other way, from the mapping into the controls, and
 * the module receives the values at the next check of the page. The supplier is held as the
 * current row of the address dataset, so the lookup edit follows that row.
 */
#include "tariffs/master/FormCSVImportArtikel.h"

#include "components/grids/ZPDBGrid.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/MessageDlg.h"
#include "interfaces/CSVImportSchema.h"
#include "platform/data/Field.h"
#include "shell/interfaces/WindowFactory.h"
#include "tariffs/master/ArtikelImportRegeln.h"
#include "tariffs/master/DatenCSVImportArtikel.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QTabWidget>

namespace {

const QString kDatumFormat = QStringLiteral("dd.MM.yyyy");

} // namespace

TFOCSVImportArtikel::TFOCSVImportArtikel(QWidget* owner) : TFOCSVImportBasis(owner, QStringLiteral("FOCSVImportArtikel"))
{
    setWindowTitle(QStringLiteral("Artikelstamm importieren"));
    Grid()->SetColumnCaptions(true);
    m_tsArtikel = new QWidget(PageControl());
    m_tsArtikel->setObjectName(QStringLiteral("TSArtikel"));
    auto* form = new QFormLayout(m_tsArtikel);
    m_srAdrBuch = new TZPDataSource(this);
    m_srAdrBuch->setObjectName(QStringLiteral("SRAdrBuch"));
    m_edLieferant = new TZPLookupEdit(m_tsArtikel);
    m_edLieferant->setObjectName(QStringLiteral("EDLieferant"));
    m_edLieferant->SetTrackLookup(true);
    form->addRow(QStringLiteral("Lieferant:"), m_edLieferant);
    m_edFormat = new QLineEdit(QStringLiteral("AAA#9"), m_tsArtikel);
    m_edFormat->setObjectName(QStringLiteral("EDFormat"));
    form->addRow(QStringLiteral("Format für Artikelnr:"), m_edFormat);
    m_edGueltig = new QLineEdit(m_tsArtikel);
    m_edGueltig->setObjectName(QStringLiteral("EDGueltig"));
    m_edGueltig->setPlaceholderText(QStringLiteral("TT.MM.JJJJ"));
    form->addRow(QStringLiteral("Preise gültig ab:"), m_edGueltig);
    m_cbUst = new QComboBox(m_tsArtikel);
    m_cbUst->setObjectName(QStringLiteral("CBUst"));
    // Editable, so a rate outside the three offered can be typed; takeArtikelOptions therefore
    // parses the text and does not rely on the index.
    m_cbUst->setEditable(true);
    m_cbUst->addItems({QStringLiteral("0"), QStringLiteral("10"), QStringLiteral("20")});
    m_cbUst->setCurrentText(QStringLiteral("0"));
    form->addRow(QStringLiteral("Enthaltene Mehrwertsteuer:"), m_cbUst);
    InsertPage(m_tsArtikel, QStringLiteral("Artikel"));
}

TFOCSVImportArtikel::~TFOCSVImportArtikel() = default;

void TFOCSVImportArtikel::InitControls()
{
    TFOCSVImportBasis::InitControls();
    if (!GetDataModule()) SetDataModule(::CreateDataModule<TDMCSVImportArtikel>(this));
}

void TFOCSVImportArtikel::DataModuleChanged()
{
    // A module of another type leaves m_dm null. The method then stops after the base call, and
    // CheckPage falls back to the base class.
    m_dm = qobject_cast<TDMCSVImportArtikel*>(GetDataModule());
    if (m_dm) m_dm->OpenDataSets();
    TFOCSVImportBasis::DataModuleChanged();
    if (!m_dm) return;
    // an article's name and second name are its designation and special-price text here
    QList<TZPGridColumn> columns = Grid()->EffectiveColumns();
    for (TZPGridColumn& c : columns) {
        if (c.FieldName.compare(QLatin1String("NAME"), Qt::CaseInsensitive) == 0)
            c.Title = QStringLiteral("Bezeichnung");
        else if (c.FieldName.compare(QLatin1String("NAME2"), Qt::CaseInsensitive) == 0)
            c.Title = QStringLiteral("Rechnungstext für Sonderpreis");
    }
    // The titles were changed in a local copy, so the grid only learns of them through this call.
    if (!columns.isEmpty()) Grid()->SetColumns(columns);
    m_srAdrBuch->SetDataSet(m_dm->TAAdrBuch);
    m_edLieferant->SetLookupSource(m_srAdrBuch);
    m_edLieferant->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    // The first entry until a schema names another.
    m_dm->TAAdrBuch->First();
    m_edLieferant->RefreshText();
}

bool TFOCSVImportArtikel::takeArtikelOptions()
{
    // Text that does not parse and negative numbers are both refused; 0 is accepted.
    const std::optional<double> ust = artikelimport::ParseZahl(m_cbUst->currentText());
    if (!ust || *ust < 0) {
        MessageDlg(QStringLiteral("Die enthaltene Mehrwertsteuer muss eine Zahl sein!"), TMsgDlgType::Warning, mbOK);
        m_cbUst->setFocus();
        return false;
    }
    const QString datumText = m_edGueltig->text().trimmed();
    // Empty text also gives an invalid QDate, which is why the test below looks at the text as
    // well: "31.02.2024" is refused, while an empty field passes and stores a null date.
    const QDate datum = QDate::fromString(datumText, kDatumFormat);
    if (!datumText.isEmpty() && !datum.isValid()) {
        MessageDlg(QStringLiteral("Bitte geben Sie ein gültiges Datum ein (TT.MM.JJJJ)!"), TMsgDlgType::Warning, mbOK);
        m_edGueltig->setFocus();
        return false;
    }
    // The module is written only after both checks have passed, so a refused page leaves its
    // earlier values untouched.
    m_dm->UstProzent = *ust;
    m_dm->Gueltig = datum;
    m_dm->ArtikelNrFormat = m_edFormat->text();
    // The ID comes from the dataset's current row, not from the text in the edit. A closed or
    // empty dataset gives an invalid QVariant, because there is no row to read.
    m_dm->LieferID = m_dm->TAAdrBuch->Active() && m_dm->TAAdrBuch->RecordCount() > 0
                         ? m_dm->TAAdrBuch->FieldByName(QStringLiteral("ID"))->Value()
                         : QVariant();
    return true;
}

bool TFOCSVImportArtikel::CheckPage(int PageIndex)
{
    if (!m_dm) return TFOCSVImportBasis::CheckPage(PageIndex);
    if (PageControl()->widget(PageIndex) != m_tsArtikel) return TFOCSVImportBasis::CheckPage(PageIndex);
    if (!takeArtikelOptions()) return false;
    // Runs after the validation, so the mapping receives only options the module has accepted.
    StoreSchemaOptions(m_dm->MappingRef());
    return true;
}

void TFOCSVImportArtikel::LoadSchemaOptions(const QStringList& Mapping)
{
    // The entry's presence is tested first, so a schema without it keeps the rate already shown.
    if (csvschema::IndexOfName(Mapping, QStringLiteral("@UST")) >= 0)
        m_cbUst->setCurrentText(csvschema::Option(Mapping, QStringLiteral("@UST")));
    // This entry is not tested for presence: an empty text counts as acceptable below and clears
    // the date.
    const QString gueltig = csvschema::Option(Mapping, QStringLiteral("@GUELTIG")).trimmed();
    // A text that is no date leaves the control as it is.
    if (gueltig.isEmpty() || QDate::fromString(gueltig, kDatumFormat).isValid()) m_edGueltig->setText(gueltig);
    if (csvschema::IndexOfName(Mapping, QStringLiteral("@TARIFNR")) >= 0)
        m_edFormat->setText(csvschema::Option(Mapping, QStringLiteral("@TARIFNR")));
    bool ok = false;
    // An empty or non-numeric ID sets ok to false, so no search is made and the current supplier
    // stays.
    const qlonglong lieferant = csvschema::Option(Mapping, QStringLiteral("@LIEFERANT")).trimmed().toLongLong(&ok);
    if (ok && m_dm && m_dm->TAAdrBuch->Active() && m_dm->TAAdrBuch->Locate(QStringLiteral("ID"), lieferant))
        m_edLieferant->RefreshText();
}

void TFOCSVImportArtikel::StoreSchemaOptions(QStringList& Mapping)
{
    csvschema::SetOption(Mapping, QStringLiteral("@UST"), m_cbUst->currentText());
    csvschema::SetOption(Mapping, QStringLiteral("@GUELTIG"), m_edGueltig->text().trimmed());
    csvschema::SetOption(Mapping, QStringLiteral("@TARIFNR"), m_edFormat->text());
    const QVariant id = m_dm && m_dm->TAAdrBuch->Active() && m_dm->TAAdrBuch->RecordCount() > 0
                            ? m_dm->TAAdrBuch->FieldByName(QStringLiteral("ID"))->Value()
                            : QVariant();
    // A missing supplier is stored as empty text, which LoadSchemaOptions cannot read as a number
    // and therefore ignores.
    csvschema::SetOption(Mapping, QStringLiteral("@LIEFERANT"), id.isNull() ? QString() : id.toString());
}

void RegisterTFOCSVImportArtikel()
{
    RegisterWindowClass(QStringLiteral("TFOCSVImportArtikel"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOCSVImportArtikel>(owner); });
}
