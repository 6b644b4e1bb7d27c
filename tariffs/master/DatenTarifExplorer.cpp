/*
 * Reads tariffs in sorted order and turns them into a tree of up to four folder levels with the
 * articles as leaves. BuildTree drives it: it applies grouping and search, fills the search
 * parameter, opens the data set, walks it once and closes it again. Folders are found by comparing
 * each row with the one before, so the sort fields and the level fields must be the same four in
 * the same order. The setters for grouping and search text just store their value; it takes effect
 * at the next BuildTree.
 */
#include "tariffs/master/DatenTarifExplorer.h"

#include "components/grids/ZPTreeView.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "foundation/data/ZPTransaction.h"
#include "foundation/texts/TNodeData.h"
#include "foundation/texts/TextHelpers.h"
#include "platform/data/Field.h"

#include <QStyle>
#include <array>
#include <cmath>

namespace {

constexpr int kOptionBruttoRech = 97;

// Written into the LIKE condition and looked up again in BuildTree; both must use the same name or
// the parameter would stay unset.
const QString kSuchParameter = QStringLiteral("SUCHTEXT");

// Missing and null fields both become empty text, which is also the starting value of the
// remembered levels in BuildTree; that is how an unused level gets no folder.
QString feldText(const data::DataSet& ds, const QString& name)
{
    const data::Field* field = ds.FindField(name);
    return field && !field->IsNull() ? field->AsString() : QString();
}

// Leaves the tree's painting and sorting off while it is refilled, whatever happens.
class TreeFreeze
{
public:
    explicit TreeFreeze(TZPTreeView* view)
        : m_view(view), m_updates(view->updatesEnabled()), m_sorting(view->isSortingEnabled())
    {
        m_view->setUpdatesEnabled(false);
        // With sorting on, the widget would place new items itself instead of keeping the order of
        // the rows.
        m_view->setSortingEnabled(false);
    }
    ~TreeFreeze()
    {
        // Switching sorting on makes Qt sort at once, so it happens while painting is still off.
        m_view->setSortingEnabled(m_sorting);
        m_view->setUpdatesEnabled(m_updates);
    }

private:
    TZPTreeView* m_view;
    bool m_updates;
    bool m_sorting;
};

} // namespace

TDMTarifExplorer::TDMTarifExplorer(QObject* owner) : TDMBasisTree(owner)
{
    // The explorer only reads; a transaction of its own sees what other windows saved at each redraw.
    auto* trans = new TZPTransaction(this);
    trans->setObjectName(QStringLiteral("Transaction"));
    SetTransaction(trans);
    m_gruppenFeld = QStringLiteral("BEZEICHNUNG");
    // The left joins keep tariffs without supplier, account or current price. The three ARTTXT
    // parts are coalesced because a single null would make the whole concatenation null.
    TAMaster->SetSelectSQL(QStringLiteral(
        "SELECT AB.BEZEICHNUNG, T.ORGTXT1, T.ORGTXT2, T.ORGTXT3, T.ID, T.KATEGORIE, T.GRUPPENTEXT, T.FILTERNR, "
        "T.TARIFNR, T.NAME, T.ARTIKELMATCHCODE, T.TEXT, T.TEXTINTERN, "
        "COALESCE(T.ARTTXT1, '') || COALESCE(T.ARTTXT2, '') || COALESCE(T.ARTTXT3, '') AS ARTTXT, "
        "AP.HAUPTBETRAG, AP.NEBENBETRAG, KN.UST_PROZ "
        "FROM TARIF T LEFT JOIN ADRESSBUCH AB ON T.LIEFERID = AB.ID "
        "LEFT JOIN KONTONAME KN ON KN.ID = T.KONTONAME "
        "LEFT JOIN VWP_AKTPREIS(T.TARIFNR, NULL) AP ON AP.TARIF IS NOT NULL"));
    ORMaster = new TZPOrder(this);
    ORMaster->setObjectName(QStringLiteral("ORMaster"));
    ORMaster->SetUseLocalSorting(false);
    ORMaster->SetDataSet(TAMaster);
    ORMaster->SetActive(true);
}

void TDMTarifExplorer::GetNewNummer(QVariant& Nummer)
{
    Nummer = QVariant();
}

// For example, "Rohr  DN 80" becomes "Rohr%DN 80" and then "%rohr%dn 80%", while the single blank
// stays literal. Pairs are replaced before trimming, so two leading blanks leave an extra "%",
// which matches the same texts. A "%" or "_" typed by the user acts as a wildcard as well.
QString TDMTarifExplorer::SuchMuster(const QString& Text)
{
    QString muster = Text;
    muster.replace(QStringLiteral("  "), QStringLiteral("%"));
    return QLatin1Char('%') + muster.toLower().trimmed() + QLatin1Char('%');
}

void TDMTarifExplorer::ApplyGruppierung()
{
    // Both components are changed between BeginUpdate and EndUpdate; the catch block ends both
    // before rethrowing, so that neither is left in its update state.
    ORMaster->BeginUpdate();
    FLTMaster->BeginUpdate();
    try {
        ORMaster->ClearOrder();
        if (m_gruppierung == QStringLiteral("Hersteller"))
            m_gruppenFeld = QStringLiteral("BEZEICHNUNG");
        else if (m_gruppierung == QStringLiteral("Kategorie"))
            m_gruppenFeld = QStringLiteral("KATEGORIE");
        else if (m_gruppierung == QStringLiteral("Gruppe"))
            m_gruppenFeld = QStringLiteral("GRUPPENTEXT");
        else if (m_gruppierung == QStringLiteral("Filter"))
            m_gruppenFeld = QStringLiteral("FILTERNR");
        // BuildTree compares rows along these same fields. With another order, equal values would
        // not lie next to each other and one group would be split into several folders.
        for (const QString& feld : {m_gruppenFeld, QStringLiteral("ORGTXT1"), QStringLiteral("ORGTXT2"),
                                    QStringLiteral("ORGTXT3")})
            ORMaster->AddOrderField(feld, true);
        // The text reaches the server as a parameter value: no quote in it can change the statement.
        if (!m_suchtext.isEmpty()) {
            // Each nullable part is coalesced, since one null would turn the whole text null and
            // the row would not match. The parts are joined without a separator, so a hit can span
            // two columns: name "Ofen" followed by category "Rohr" is found by "nro".
            FLTMaster->SetCondition(
                QStringLiteral("SUCHFELD"),
                QStringLiteral("(LOWER(T.TarifNr||COALESCE(T.Name, '')||COALESCE(T.Kategorie, '')||"
                               "COALESCE(T.ArtikelMatchCode, '')||COALESCE(T.ArtTxt1, '')||COALESCE(T.ArtTxt2, '')||"
                               "COALESCE(T.ArtTxt3, '')||COALESCE(T.OrgTxt1, '')||COALESCE(T.OrgTxt2, '')||"
                               "COALESCE(T.OrgTxt3, ''))) LIKE :") +
                    kSuchParameter,
                true);
            FLTMaster->SetActive(true);
        } else {
            FLTMaster->SetActive(false);
        }
    } catch (...) {
        FLTMaster->EndUpdate();
        ORMaster->EndUpdate();
        throw;
    }
    FLTMaster->EndUpdate();
    ORMaster->EndUpdate();
}

// A missing price counts as 0 and a missing VAT percent as 0, which leaves the net amount. With
// 100.00 and 19 percent, gross is 100 * 119 / 100 = 119.00.
QString TDMTarifExplorer::Anzeige() const
{
    double betrag = 0;
    if (const data::Field* haupt = TAMaster->FindField(QStringLiteral("HAUPTBETRAG")); haupt && !haupt->IsNull())
        betrag = haupt->AsFloat();
    if (m_brutto) {
        const data::Field* ust = TAMaster->FindField(QStringLiteral("UST_PROZ"));
        const double prozent = ust && !ust->IsNull() ? ust->AsFloat() : 0.0;
        betrag = betrag * (100.0 + prozent) / 100.0;
    }
    return feldText(*TAMaster, QStringLiteral("TARIFNR")) + QStringLiteral(" - ") +
           feldText(*TAMaster, QStringLiteral("NAME")) + QStringLiteral(":  ") + FormatAmount(betrag);
}

void TDMTarifExplorer::OptionChanged(int Number, const QVariant& Value)
{
    TDMBasisTree::OptionChanged(Number, Value);
    if (Number != kOptionBruttoRech) return;
    // Blanks and case are ignored, so " j" switches to gross; other values mean net. The null key
    // passed below makes BuildTree keep the current selection.
    m_brutto = Value.toString().trimmed().toUpper() == QStringLiteral("J");
    BuildTree(QVariant());
}

void TDMTarifExplorer::BuildTree(const QVariant& Key)
{
    if (!CanBuildTree()) return;
    TZPTreeView* view = TreeView();
    QVariant key = Key;
    if (key.isNull()) {
        int level = -1;
        // The selection has to be read before ClearNodes removes the nodes that hold it.
        SelectedKeyAndLevel(key, level);
    }

    ApplyGruppierung();
    TreeFreeze freeze(view);
    view->ClearNodes();
    const QStyle* style = view->style();
    const QIcon ordner = style->standardIcon(QStyle::SP_DirIcon);
    const QIcon artikel = style->standardIcon(QStyle::SP_FileIcon);

    auto* root = new QTreeWidgetItem(view);
    root->setText(0, m_gruppenFeld == QStringLiteral("BEZEICHNUNG") ? QStringLiteral("Hersteller") : m_gruppenFeld);
    root->setIcon(0, ordner); // no node data: the root stands for no article

    const std::array<QString, 4> ebenenFelder = {m_gruppenFeld, QStringLiteral("ORGTXT1"), QStringLiteral("ORGTXT2"),
                                                 QStringLiteral("ORGTXT3")};
    // Value and folder last seen on each level. Starting empty, a level that is empty in the first
    // row opens no folder.
    std::array<QString, 4> gemerkt;
    std::array<QTreeWidgetItem*, 4> knoten = {nullptr, nullptr, nullptr, nullptr};
    QTreeWidgetItem* auswahl = nullptr;

    // Comes after ApplyGruppierung, which puts the condition with this parameter into the filter,
    // and before Open, which needs the value. Without a search text there may be no such
    // parameter.
    if (fb::SqlVar* parameter = TAMaster->FindParam(kSuchParameter))
        parameter->SetValue(SuchMuster(m_suchtext));
    TAMaster->Open();
    try {
        for (TAMaster->First(); !TAMaster->Eof(); TAMaster->Next()) {
            const QVariant id = TAMaster->FieldByName(QStringLiteral("ID"))->Value();
            const QString tarifNr = feldText(*TAMaster, QStringLiteral("TARIFNR"));
            // Example: row (A, Rohre, empty, empty) opens folder A and Rohre below it. A next row
            // (A, Rohre, Bogen, empty) matches on levels 0 and 1 and opens just Bogen under Rohre.
            for (int ebene = 0; ebene < 4; ++ebene) {
                const QString wert = feldText(*TAMaster, ebenenFelder[ebene]);
                if (wert == gemerkt[ebene]) continue;
                // A level without a node of its own hangs under the nearest one above it.
                QTreeWidgetItem* oben = root;
                for (int i = ebene - 1; i >= 0; --i)
                    if (knoten[i]) {
                        oben = knoten[i];
                        break;
                    }
                auto* node = new QTreeWidgetItem(oben);
                node->setText(0, wert);
                node->setIcon(0, ordner);
                auto* data = new TTarifNodeData(node);
                // A folder carries the ID and number of the first article below it; Level tells it
                // apart from the article itself.
                data->Key = id;
                data->Caption = wert;
                data->Level = ebene;
                data->Number = tarifNr;
                gemerkt[ebene] = wert;
                knoten[ebene] = node;
                // A new folder closes the deeper ones. Without this, a "Rohre" under supplier B
                // right after a "Rohre" under supplier A would count as unchanged, and B's
                // articles would land in A's folder.
                for (int tiefer = ebene + 1; tiefer < 4; ++tiefer) {
                    gemerkt[tiefer].clear();
                    knoten[tiefer] = nullptr;
                }
            }
            QTreeWidgetItem* oben = root;
            // The article hangs under the deepest open folder, or under the root when none is
            // open.
            for (int i = 3; i >= 0; --i)
                if (knoten[i]) {
                    oben = knoten[i];
                    break;
                }
            auto* node = new QTreeWidgetItem(oben);
            const QString anzeige = Anzeige();
            node->setText(0, anzeige);
            node->setIcon(0, artikel);
            auto* data = new TTarifNodeData(node);
            data->Key = id;
            data->Caption = anzeige;
            // One below the folder levels 0 to 3.
            data->Level = 4;
            data->Number = tarifNr;
            data->Text = feldText(*TAMaster, QStringLiteral("TEXT"));
            data->InternText = feldText(*TAMaster, QStringLiteral("TEXTINTERN"));
            data->ArtikelText = feldText(*TAMaster, QStringLiteral("ARTTXT"));
            // Compared for articles, not folders, although a folder can hold the same ID.
            if (!key.isNull() && id == key) auswahl = node;
        }
    } catch (...) {
        TAMaster->Close();
        throw;
    }
    // Stays null when the key is not among the rows, for instance because the search text excludes
    // it.
    view->SetSelected(auswahl);
    view->expandAll();
    TAMaster->Close();
}
