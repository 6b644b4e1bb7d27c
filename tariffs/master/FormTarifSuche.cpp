/*
 * Search window over one joined statement on tariffs, suppliers and current prices. Ten edits are
 * described by a single table, searchFields(), which feeds both ways of searching:
 * SetSearchConditions turns the filled edits into filter conditions and sort order,
 * GetLocateValues turns them into field names and values for a locate. Each cursor move in the
 * result refreshes the info line and broadcasts the tariff number. Column layout is loaded after
 * construction and stored again on destruction.
 */
#include "tariffs/master/FormTarifSuche.h"

#include "components/controls/ZPFormStorage.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/TDMDBConnect.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/errors/MessageIds.h"
#include "platform/data/Field.h"
#include "shell/core/TMM.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>

namespace {

// The current price is the newest standard-class row up to today; tariffs without one are listed too.
const char* const kTarifSucheSQL =
    "SELECT T.TARIFNR, T.NAME, T.NAMEKEHRBUCH, T.KATEGORIE, T.NAMERECH, T.GRUPPENTEXT, T.FILTERNR, "
    "T.ARTIKELMATCHCODE, T.ORGTXT1, T.ORGTXT2, T.ORGTXT3, T.ARTTXT1, T.ARTTXT2, T.ARTTXT3, "
    "AB.BEZEICHNUNG ADRBUCH, AB.EINTRAGSTYP ADRKATEGORIE, U_STR2NAME(LP.TITEL, LP.VORNAME, LP.NAME1) LTITELNAME, "
    "AP.HAUPTBETRAG, AP.NEBENBETRAG "
    "FROM TARIF T LEFT JOIN ADRESSBUCH AB ON T.LIEFERID = AB.ID LEFT JOIN PERSON LP ON AB.PERSON = LP.ID "
    "LEFT JOIN VWP_AKTPREIS(T.TARIFNR, NULL) AP ON AP.TARIF IS NOT NULL "
    "ORDER BY T.TARIFNR";

const char* const kWortteilHinweis = "Um nach Wortteilen zu suchen, geben Sie zuerst ein Leerzeichen ein.";

} // namespace

// Builds edits, data set and grid in that order. The statement isn't opened here; the handlers set
// below take effect once the data set is opened and scrolled.
TFOTarifSuche::TFOTarifSuche(QWidget* owner) : TFOBasisFIBSuche(owner, QStringLiteral("FOTarifSuche"))
{
    setWindowTitle(QStringLiteral("Suche nach Artikel / Tarif"));
    SetNumberCaption(QStringLiteral("Tarifnr:"));
    EDMatchcode = AddSearchEdit(QStringLiteral("EDMatchcode"), QStringLiteral("Matchcode:"));
    EDBezeichnung = AddSearchEdit(QStringLiteral("EDBezeichnung"), QStringLiteral("Bezeichnung:"));
    EDLieferant = AddSearchEdit(QStringLiteral("EDLieferant"), QStringLiteral("Lieferant:"));
    // The extra rows go into the form layout that already holds the single edits, so PAEdits must
    // carry a QFormLayout; with another layout type the cast yields null and addRow would fail.
    auto* fields = qobject_cast<QFormLayout*>(PAEdits->layout());
    auto* art = new QHBoxLayout;
    EDArt1 = addRowEdit(art, QStringLiteral("EDArt1"));
    EDArt2 = addRowEdit(art, QStringLiteral("EDArt2"));
    EDArt3 = addRowEdit(art, QStringLiteral("EDArt3"));
    fields->addRow(QStringLiteral("Art:"), art);
    auto* kategorie = new QHBoxLayout;
    EDKategorie1 = addRowEdit(kategorie, QStringLiteral("EDKategorie1"));
    EDKategorie2 = addRowEdit(kategorie, QStringLiteral("EDKategorie2"));
    EDKategorie3 = addRowEdit(kategorie, QStringLiteral("EDKategorie3"));
    fields->addRow(QStringLiteral("Kategorie:"), kategorie);
    // These four edits come from the base class or AddSearchEdit and still need the hint; the six
    // in the shared rows get it in addRowEdit.
    for (QLineEdit* e : {EDNr, EDMatchcode, EDBezeichnung, EDLieferant})
        e->setToolTip(QString::fromUtf8(kWortteilHinweis));

    Transaction = new TZPTransaction(this);
    Transaction->setObjectName(QStringLiteral("Transaction"));
    TAMaster = new TZPDataSet(this);
    TAMaster->setObjectName(QStringLiteral("TAMaster"));
    TAMaster->SetDatabase(&TDMDBConnect::Global()->DB());
    TAMaster->SetTransaction(Transaction);
    TAMaster->SetSelectSQL(QString::fromUtf8(kTarifSucheSQL));
    // The display format belongs to the field objects, so it is set after each opening, when they
    // can be found. A missing or non-numeric field is skipped by the cast.
    TAMaster->AfterOpen = [](data::DataSet& d) {
        for (const char* f : {"HAUPTBETRAG", "NEBENBETRAG"})
            if (auto* amount = dynamic_cast<data::NumericField*>(d.FindField(QLatin1String(f))))
                amount->SetDisplayFormat(QStringLiteral("#,##0.00"));
    };
    // With no TMM instance only the info line is updated. The payload is the pair [2, tariff
    // number]; without a result field the second value is an invalid QVariant. The window passes
    // itself as sender.
    TAMaster->AfterScroll = [this](data::DataSet&) {
        ShowInfo();
        if (TMM* mm = TMM::instance()) {
            const data::Field* result = ResultField();
            QVariant answer;
            mm->Send(MSG_SEARCH_SCROLL, QVariantList{2, result ? result->Value() : QVariant()}, answer, this);
        }
    };
    SetDataSet(TAMaster);
    SetResultField(QStringLiteral("TARIFNR"));
    SetInfoField(QStringLiteral("NAME"));

    QList<TZPGridColumn> columns;
    // Field names here must match the column names or aliases of the statement, e.g. ADRBUCH for
    // AB.BEZEICHNUNG. The titles are plain ASCII, which is why QLatin1String is enough for them.
    for (const auto& [field, title] :
         {std::pair{"TARIFNR", "Tarif"}, std::pair{"NAME", "Bezeichnung"}, std::pair{"HAUPTBETRAG", "Nettopreis"},
          std::pair{"KATEGORIE", "Kategorie"}, std::pair{"ARTIKELMATCHCODE", "Matchcode"},
          std::pair{"NAMEKEHRBUCH", "Bezeichnung Kehrbuch"}, std::pair{"NAMERECH", "Bezeichnung Rechnung"},
          std::pair{"GRUPPENTEXT", "Gruppe"}, std::pair{"FILTERNR", "Filter"}, std::pair{"ADRBUCH", "Lieferant"},
          std::pair{"LTITELNAME", "Lieferant Name"}, std::pair{"ADRKATEGORIE", "Eintragstyp"},
          std::pair{"ARTTXT1", "Art 1"}, std::pair{"ARTTXT2", "Art 2"}, std::pair{"ARTTXT3", "Art 3"},
          std::pair{"ORGTXT1", "Kategorie 1"}, std::pair{"ORGTXT2", "Kategorie 2"},
          std::pair{"ORGTXT3", "Kategorie 3"}, std::pair{"NEBENBETRAG", "Nebenpreis"}}) {
        TZPGridColumn c;
        c.FieldName = QLatin1String(field);
        c.Title = QLatin1String(title);
        columns << c;
    }
    Grid->SetColumns(columns);
    GridStorage = new TZPAppStorage(this);
    GridStorage->setObjectName(QStringLiteral("GridStorage"));
    GridStorage->SetRoot(QString());
    // The section has to be set before AfterConstruction loads the layout and the destructor saves
    // it.
    Grid->SetLayoutSection(QStringLiteral("Ruvexa\\SucheTarif"));
}

// Grid and GridStorage are still alive in the destructor body, since child objects are deleted
// later by the QObject base. Exceptions are swallowed because one leaving a destructor would end
// the program.
TFOTarifSuche::~TFOTarifSuche()
{
    try {
        Grid->SaveLayout(*GridStorage);
    } catch (const std::exception&) {
        // A layout that cannot be stored is chosen again next time.
    }
}

// Loads the stored layout only after the constructor has defined the columns, so these remain as
// the fallback.
void TFOTarifSuche::AfterConstruction()
{
    TFOBasisFIBSuche::AfterConstruction();
    try {
        Grid->LoadLayout(*GridStorage);
    } catch (const std::exception&) {
        // An unreadable layout leaves the program's columns.
    }
}

// Adds one edit to a shared row and wires it to start the search on each text change. The row has
// no parent widget yet, so the edit is created on PAEdits directly.
QLineEdit* TFOTarifSuche::addRowEdit(QHBoxLayout* row, const QString& name)
{
    auto* edit = new QLineEdit(PAEdits);
    edit->setObjectName(name);
    edit->setToolTip(QString::fromUtf8(kWortteilHinweis));
    row->addWidget(edit);
    connect(edit, &QLineEdit::textChanged, this, [this, edit] { Search(edit); });
    return edit;
}

// The single place that ties an edit to the database. Condition and order are SQL expressions with
// table prefixes, while locate names a result column; hence the supplier is AB.Bezeichnung in the
// first two and ADRBUCH in the third. The designation edit matches a concatenation of names,
// article texts and categories but sorts and locates on NAME alone. A new edit needs an entry here
// to take part in the search.
QList<TFOTarifSuche::SearchField> TFOTarifSuche::searchFields() const
{
    const auto f = [](QLineEdit* e, const char* cond, const char* order, const char* locate) {
        return SearchField{e, QLatin1String(cond), QLatin1String(order), QLatin1String(locate)};
    };
    return {
        f(EDNr, "T.TARIFNR", "T.TARIFNR", "TARIFNR"),
        f(EDMatchcode, "T.ARTIKELMATCHCODE", "T.ARTIKELMATCHCODE", "ARTIKELMATCHCODE"),
        f(EDBezeichnung,
          "u_StringCat(u_StringCat(T.NAME, T.NameKehrbuch, T.NameRech), u_stringcat(T.arttxt1, T.arttxt2, "
          "T.ArtTxt3), u_stringcat(T.Orgtxt1, T.Orgtxt2, T.OrgTxt3))",
          "T.NAME", "NAME"),
        f(EDLieferant, "AB.Bezeichnung", "AB.Bezeichnung", "ADRBUCH"),
        f(EDArt1, "T.ARTTXT1", "T.ARTTXT1", "ARTTXT1"),
        f(EDArt2, "T.ARTTXT2", "T.ARTTXT2", "ARTTXT2"),
        f(EDArt3, "T.ARTTXT3", "T.ARTTXT3", "ARTTXT3"),
        f(EDKategorie1, "T.ORGTXT1", "T.ORGTXT1", "ORGTXT1"),
        f(EDKategorie2, "T.ORGTXT2", "T.ORGTXT2", "ORGTXT2"),
        f(EDKategorie3, "T.ORGTXT3", "T.ORGTXT3", "ORGTXT3"),
    };
}

void TFOTarifSuche::SetSearchConditions()
{
    // The conditions are collected first and the statement rewritten once, when the filter is switched on.
    FLTFilter->SetActive(false);
    // Empty edits add nothing. With "12" as number and "Rohr" as designation, two conditions are
    // added, the number first, because the table's order is kept.
    for (const SearchField& f : searchFields())
        if (!f.edit->text().isEmpty()) AddLikeConditionOrderBy(f.condition, f.edit->text(), f.order);
    // The base class goes last, after the conditions have been collected with the filter off.
    TFOBasisFIBSuche::SetSearchConditions();
}

// Values and Fields must stay parallel, so both grow in the same step. "12" as number and "Rohr"
// as designation append the values 12 and Rohr and the text "TARIFNR;NAME;", with a semicolon
// after the last name too. If all edits are empty, both arguments stay as passed in.
void TFOTarifSuche::GetLocateValues(QStringList& Values, QString& Fields)
{
    for (const SearchField& f : searchFields()) {
        if (f.edit->text().isEmpty()) continue;
        Values << f.edit->text();
        Fields += f.locate + u';';
    }
}
