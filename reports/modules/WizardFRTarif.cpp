/*
 * Builds the selection wizard of the tariff list and turns its inputs into two filters. The
 * constructor lays out the detail fields, RGAuswahlClick fits the from and to edits to the chosen
 * kind of range, and DataModuleChanged ties the price filter to the report module's price table.
 * BuildFilter then puts range, text and active-flag conditions on the master filter, and validity
 * and price class on the price filter once that has a data set.
 */
#include "reports/modules/WizardFRTarif.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/edits/ZPEditComponents.h"
#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "reports/modules/DatenFRTarif.h"
#include "shell/core/OptionsRegistry.h"
#include "tariffs/master/DatenWZTarif.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>

namespace {

template <class T> T* tarifControl(const char* name, QWidget* parent)
{
    auto* c = new T(parent);
    c->setObjectName(QString::fromLatin1(name));
    return c;
}

// Gives the date text for the DATUM range with leading zeros, 05.03.2026 for 5 March 2026; an
// invalid date gives an empty text.
QString tarifDatumText(const QDate& d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

} // namespace

TWIZFRTarif::TWIZFRTarif(QWidget* owner, const QString& name) : TWIZAuswahl(owner, name)
{
    setWindowTitle(QStringLiteral("Tarifliste"));
    // the list is only printed
    BtnErstellen->setProperty("Tag", 1);
    BtnErstellen->hide();
    RGAuswahl->SetItems({QStringLiteral("Alle Tarife"), QStringLiteral("Von - Bis Tarifnummer"),
                         QStringLiteral("Von - Bis Tarifgruppe"), QStringLiteral("Nach Kategorie")});
    RGAuswahl->SetItemIndex(0);
    RGAuswahl->OnClick = [this](QObject*) { RGAuswahlClick(); };
    LblFilterTitle->setText(QStringLiteral("Details"));

    SRPreisklasse = new TZPDataSource(this);
    SRPreisklasse->setObjectName(QStringLiteral("SRPreisklasse"));
    FLTPreis = new TZPFilter(this);
    FLTPreis->setObjectName(QStringLiteral("FLTPreis"));

    auto* grid = new QGridLayout(Panel3);
    grid->setContentsMargins(0, 0, 0, 0);
    int row = 0;
    // Puts a caption and its edit into one grid row. row is captured by reference and moves on
    // with the second widget, so the next call lands one row lower.
    const auto zeile = [&](const char* caption, QWidget* edit) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), Panel3), row, 0);
        grid->addWidget(edit, row++, 1);
    };
    EDMatchcode = tarifControl<TZPEdit>("EDMatchcode", Panel3);
    zeile("Matchcode:", EDMatchcode);
    EDBezeichnung = tarifControl<TZPEdit>("EDBezeichnung", Panel3);
    zeile("Bezeichn:", EDBezeichnung);
    EDArt1 = tarifControl<TZPEdit>("EDArt1", Panel3);
    zeile("Art:", EDArt1);
    EDKat1 = tarifControl<TZPEdit>("EDKat1", Panel3);
    zeile("Kategorie:", EDKat1);
    EDLieferant = tarifControl<TZPEdit>("EDLieferant", Panel3);
    zeile("Lieferant:", EDLieferant);
    EDFilter = tarifControl<TZPEdit>("EDFilter", Panel3);
    zeile("Filter-Nr: ", EDFilter);
    CBDeaktiviert = new TZPCheckBox(QStringLiteral("Deaktivierte Tarife"), Panel3);
    CBDeaktiviert->setObjectName(QStringLiteral("CBDeaktiviert"));
    // The third state stands for active and deactivated tariffs together; BuildFilter turns
    // checked into N, unchecked into J and the middle state into no condition.
    CBDeaktiviert->setTristate(true);
    CBDeaktiviert->setCheckState(Qt::Unchecked);
    grid->addWidget(CBDeaktiviert, row++, 1);

    GBGueltigkeit = new QGroupBox(QStringLiteral("Gültigkeit"), Panel3);
    GBGueltigkeit->setObjectName(QStringLiteral("GBGueltigkeit"));
    auto* g = new QGridLayout(GBGueltigkeit);
    EDPreisklasse = tarifControl<TZPLookupEdit>("EDPreisklasse", GBGueltigkeit);
    EDPreisklasse->SetLookupSource(SRPreisklasse);
    EDPreisklasse->SetLookupField(QStringLiteral("NAME"));
    g->addWidget(new QLabel(QStringLiteral("Nur Preisklasse:"), GBGueltigkeit), 0, 0);
    g->addWidget(EDPreisklasse, 0, 1);
    CBGueltigVon = new TZPCheckBox(QStringLiteral("Nur Preise gültig ab:"), GBGueltigkeit);
    CBGueltigVon->setObjectName(QStringLiteral("CBGueltigVon"));
    EDDatumVon = tarifControl<TZPDateEdit>("EDDatumVon", GBGueltigkeit);
    CBGueltigBis = new TZPCheckBox(QStringLiteral("Nur Preise gültig bis:"), GBGueltigkeit);
    CBGueltigBis->setObjectName(QStringLiteral("CBGueltigBis"));
    EDDatumBis = tarifControl<TZPDateEdit>("EDDatumBis", GBGueltigkeit);
    g->addWidget(CBGueltigVon, 1, 0);
    g->addWidget(EDDatumVon, 1, 1);
    g->addWidget(CBGueltigBis, 2, 0);
    g->addWidget(EDDatumBis, 2, 1);
    grid->addWidget(GBGueltigkeit, row++, 0, 1, 2);
    // row is already one past the last used row here, so the stretch goes to an empty row and
    // keeps the inputs together at the top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // clicked comes from the user and not from setChecked, so code that sets these boxes has to
    // call CBGueltigVonClick itself.
    for (QCheckBox* box : {CBGueltigVon, CBGueltigBis})
        connect(box, &QCheckBox::clicked, this, [this] { CBGueltigVonClick(); });

    // Brings the date edits in line with the unticked boxes before the first click. Inside the
    // constructor this runs the version of this class, not an override.
    CBGueltigVonClick();
    for (QWidget* c : std::initializer_list<QWidget*>{EDMatchcode, EDBezeichnung, EDArt1, EDKat1, EDLieferant,
                                                      EDFilter, CBDeaktiviert, EDPreisklasse})
        BindStrgMouseMove(c);
}

TWIZFRTarif::~TWIZFRTarif() = default;

void TWIZFRTarif::AfterConstruction()
{
    TWIZAuswahl::AfterConstruction();
    // Option 1 is the working year; zero or less falls back to the calendar year. 2026 gives
    // 01.01.2026 to 31.12.2026.
    const int jahr = GetOptionInt(1) > 0 ? GetOptionInt(1) : QDate::currentDate().year();
    EDDatumVon->SetDate(QDate(jahr, 1, 1));
    EDDatumBis->SetDate(QDate(jahr, 12, 31));
}

void TWIZFRTarif::CreateLookupModule()
{
    LookupModule = ::CreateDataModule<TDMWZTarif>(static_cast<QObject*>(this));
}

void TWIZFRTarif::DataModuleChanged()
{
    TWIZAuswahl::DataModuleChanged();
    // Another kind of module leaves the price filter as it was, and BuildFilter skips the price
    // part while no data set is bound.
    if (auto* tarif = dynamic_cast<TDMFRTarif*>(GetDataModule())) FLTPreis->SetDataSet(tarif->TAPreis);
}

void TWIZFRTarif::RGAuswahlClick()
{
    const int kind = RGAuswahl->ItemIndex();
    // A list still dropped down belongs to the old lookup field, so it is closed before the field
    // changes below.
    for (TZPLookupEdit* edit : {EDVon, EDBis})
        if (edit->DroppedDown()) edit->CloseUp(false);
    GBAuswahl->setVisible(kind > 0);
    // Indexed by the radio item, with the lookup field first and the caption second: item 2 looks
    // up GRUPPENTEXT under "Tarifgruppe". The range check below keeps item 0 and unknown items
    // away from the table.
    static const char* const felder[][2] = {
        {"", ""}, {"TARIFNR", "Tarifnummer"}, {"GRUPPENTEXT", "Tarifgruppe"}, {"KATEGORIE", "Kategorie"}};
    if (kind > 0 && kind <= 3) {
        const QString feld = QString::fromLatin1(felder[kind][0]);
        const QString caption = QString::fromLatin1(felder[kind][1]);
        EDVon->SetLookupField(feld);
        EDBis->SetLookupField(feld);
        LblVon->setText(caption);
        LblBis->setText(caption);
    }
    // a category has no upper end: every category from the chosen one on is listed
    EDBis->setVisible(kind != 3);
    LblBis->setVisible(kind != 3);
    // The texts belong to the previous kind, a tariff number for instance, and would make no sense
    // as bounds of the new one.
    EDVon->SetText(QString());
    EDBis->SetText(QString());
    if (LookupModule) LookupModule->PrepareMaster(kind);
}

void TWIZFRTarif::CBGueltigVonClick()
{
    EDDatumVon->setEnabled(CBGueltigVon->isChecked());
    EDDatumBis->setEnabled(CBGueltigBis->isChecked());
}

// Expression has to yield upper case itself, since only the text is converted here. NAME with o'b
// gives (NAME LIKE '%O''B%'); a typed % or _ keeps its wildcard meaning.
QString TWIZFRTarif::LikeCondition(const QString& Expression, const QString& Text)
{
    QString muster = Text.toUpper();
    muster.replace(QStringLiteral("'"), QStringLiteral("''"));
    return QStringLiteral("(") + Expression + QStringLiteral(" LIKE '%") + muster + QStringLiteral("%')");
}

void TWIZFRTarif::BuildFilter()
{
    const QString von = EDVon->Text().trimmed();
    const QString bis = EDBis->Text().trimmed();
    switch (RGAuswahl->ItemIndex()) {
    case 1:
        FLTMaster->SetRangeCondition(QStringLiteral("Tarifnr"), von, bis);
        break;
    case 2:
        FLTMaster->SetRangeCondition(QStringLiteral("Gruppentext"), von, bis);
        break;
    case 3:
        // The empty upper bound goes with the hidden EDBis of this kind.
        FLTMaster->SetRangeCondition(QStringLiteral("Kategorie"), von, QString());
        break;
    default:
        break;
    }

    const QString filterNr = EDFilter->text().trimmed();
    // The same value at both ends makes the range a single number. Text that CheckFilterInteger
    // turns down adds no condition.
    if (!filterNr.isEmpty() && CheckFilterInteger(filterNr))
        FLTMaster->SetRangeCondition(QStringLiteral("FILTERNR"), filterNr, filterNr);

    // This expression and the next serve twice: alone for the Art and Kategorie edits, and nested
    // in the BEZEICHNUNG search, which therefore also finds words of the article and category
    // texts.
    const QString art = QStringLiteral("u_stringcat(arttxt1, arttxt2,  ArtTxt3)");
    const QString kat = QStringLiteral("u_stringcat(Orgtxt1, Orgtxt2,  OrgTxt3)");
    // One row for each text edit: the edit, the name its condition is kept under and the
    // upper-case SQL expression searched. The column names and the alias AB have to match the
    // master query.
    const struct
    {
        TZPEdit* edit;
        const char* name;
        QString expression;
    } texte[] = {
        {EDMatchcode, "ARTIKELMATCHCODE", QStringLiteral("UPPER(ARTIKELMATCHCODE)")},
        {EDBezeichnung, "BEZEICHNUNG",
         QStringLiteral("UPPER(u_StringCat(u_StringCat(NAME, NameKehrbuch, NameRech), ") + art +
             QStringLiteral(", ") + kat + QStringLiteral("))")},
        {EDLieferant, "LIEFERANT", QStringLiteral("UPPER(AB.Bezeichnung)")},
        {EDArt1, "ART", QStringLiteral("UPPER(") + art + QStringLiteral(")")},
        {EDKat1, "KAT", QStringLiteral("UPPER(") + kat + QStringLiteral(")")},
    };
    for (const auto& t : texte) {
        // only trailing blanks go: a leading blank matches word beginnings only
        QString text = t.edit->text();
        // " gas " becomes " gas" and then '% GAS%', which finds "ALTE GASTHERME" but not "ERDGAS".
        while (text.endsWith(u' '))
            text.chop(1);
        // The trimmed test also skips an edit holding other white space such as a tab, which the
        // loop above leaves in place.
        if (!text.trimmed().isEmpty())
            FLTMaster->AddNamedCondition(QString::fromLatin1(t.name), LikeCondition(t.expression, text));
    }

    switch (CBDeaktiviert->checkState()) {
    case Qt::Checked:
        FLTMaster->SetEqualCondition(QStringLiteral("TARIF.AKTIVIERT"), QStringLiteral("N"));
        break;
    case Qt::Unchecked:
        FLTMaster->SetEqualCondition(QStringLiteral("TARIF.AKTIVIERT"), QStringLiteral("J"));
        break;
    default:
        FLTMaster->RemoveCondition(QStringLiteral("TARIF.AKTIVIERT"));
        break;
    }

    if (FLTPreis->DataSet()) {
        FLTPreis->BeginUpdate();
        // The price conditions are built from nothing on each call, so a box unticked since the
        // last call leaves no old range behind.
        FLTPreis->ClearConditions();
        // An unticked side gets a far-off bound: with the first box alone ticked and 1 January
        // 2026 chosen, the range is 01.01.2026 to 31.12.2100. With neither ticked there is no date
        // condition.
        if (CBGueltigVon->isChecked() || CBGueltigBis->isChecked())
            FLTPreis->SetRangeCondition(QStringLiteral("DATUM"),
                                        CBGueltigVon->isChecked() ? tarifDatumText(EDDatumVon->Date())
                                                                  : QStringLiteral("1.1.1900"),
                                        CBGueltigBis->isChecked() ? tarifDatumText(EDDatumBis->Date())
                                                                  : QStringLiteral("31.12.2100"));
        if (!EDPreisklasse->Text().trimmed().isEmpty()) {
            const QVariant id = LookupValue(QStringLiteral("TAPreisklasse"), QStringLiteral("NAME"),
                                            EDPreisklasse->Text().trimmed(), QStringLiteral("ID"));
            // an unknown class lists no prices rather than all of them
            FLTPreis->SetEqualExprCondition(QStringLiteral("PREISKLASSE"),
                                            id.isNull() ? QStringLiteral("-1") : id.toString());
        }
        FLTPreis->SetActive(true);
        FLTPreis->EndUpdate();
    }
}
