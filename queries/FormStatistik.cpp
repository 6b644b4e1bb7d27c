/*
 * Lists the reports and stored queries of a statistics catalogue and shows the chosen one, a
 * report as a preview or a query in the grid beside the lists. The catalogue is found in a
 * registry after construction and supplies the names, the descriptions and the one data set behind
 * the grid. A click goes through ListClick, which keeps at most one of the two lists selected, and
 * BtnVoransichtClick relies on that selection. After a query has opened, SetTotals prepares
 * titles, totals and column widths for its result.
 */
#include "queries/FormStatistik.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ColumnCaptions.h"
#include "components/grids/ZPDBGrid.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/interfaces/IStatistikKatalog.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QVBoxLayout>

namespace {

const char* const kListHint = "Vorlage auswählen und doppelklicken um Voransicht zu starten";

// The field's data type decides, not its name or value. A null field counts as no money, so a
// column without a field can be passed in unchecked.
bool IsMoneyColumn(const data::Field* field)
{
    return field && field->DataType() == data::FieldType::Currency;
}

QListWidget* StatistikList(const char* name, QWidget* parent)
{
    auto* list = new QListWidget(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->setToolTip(QString::fromUtf8(kListHint));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

} // namespace

// Adds up the money columns row by row, then builds one text per grid column so that the positions
// match. Three rows with a name column and the amounts 10.50, null and 2.00 give "3" and "
// 12,50". A closed data set gives an empty list; an open one without rows gives "0" and "
// 0,00".
QStringList StatistikTotals(TZPXDBGrid& Grid)
{
    QStringList totals;
    data::DataSet* ds = Grid.DataSet();
    if (!ds || !ds->Active()) return totals;
    const int columns = Grid.ColumnCount();
    QList<double> sums(columns, 0.0);
    for (int row = 0; row < ds->ViewCount(); ++row) {
        // The scope makes the fields read this row for one pass of the loop; without it every pass
        // would add the same record.
        data::DataSet::RecordScope scope(*ds, row);
        for (int c = 0; c < columns; ++c) {
            data::Field* field = Grid.ColumnField(c);
            // Null amounts are skipped and so count as zero.
            if (IsMoneyColumn(field) && !field->IsNull()) sums[c] += field->AsFloat();
        }
    }
    for (int c = 0; c < columns; ++c) {
        const data::Field* field = Grid.ColumnField(c);
        if (IsMoneyColumn(field))
            totals << QString::asprintf("%10.2f", sums[c]).replace(QLatin1Char('.'), QLatin1Char(','));
        else if (c == 0)
            totals << QString::number(ds->ViewCount());
        else
            totals << QString();
    }
    return totals;
}

TFOStatistik::TFOStatistik(QWidget* owner, const QString& name) : TFOVater(owner, name)
{
    setWindowTitle(QStringLiteral("Statistik und Auswertungen"));
    SetFormStorageActive(true);

    auto* left = new QWidget(this);
    left->setObjectName(QStringLiteral("PALinks"));
    auto* lblReports = new QLabel(QStringLiteral("Statistiken"), left);
    m_lbReports = StatistikList("LBReports", left);
    auto* lblAbfragen = new QLabel(QStringLiteral("Abfragen"), left);
    m_lbAbfragen = StatistikList("LBAbfragen", left);
    m_edBeschreibung = new QPlainTextEdit(left);
    m_edBeschreibung->setObjectName(QStringLiteral("EDBeschreibung"));
    m_edBeschreibung->setReadOnly(true);
    m_edBeschreibung->setPlainText(QStringLiteral("Bitte nebenstehende Auswertung \n"
                                                  "auswählen und durch Doppelklick \n"
                                                  "oder \"Voransicht\" öffnen."));
    m_edBeschreibung->setMaximumHeight(110);
    m_btnVoransicht = new TZPBitBtn(left);
    m_btnVoransicht->setObjectName(QStringLiteral("BtnVoransicht"));
    m_btnVoransicht->setText(QStringLiteral("Anzeigen"));
    m_btnVoransicht->setToolTip(QStringLiteral("Führt die Abfrage aus, bzw. zeigt die Statistik an."));
    // Stays disabled until ListClick finds a selected entry.
    m_btnVoransicht->setEnabled(false);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(4, 4, 4, 4);
    leftLayout->addWidget(lblReports);
    leftLayout->addWidget(m_lbReports, 1);
    leftLayout->addWidget(lblAbfragen);
    leftLayout->addWidget(m_lbAbfragen, 1);
    leftLayout->addWidget(m_edBeschreibung);
    leftLayout->addWidget(m_btnVoransicht);

    m_frGrid = new QFrame(this);
    m_frGrid->setObjectName(QStringLiteral("FRGrid"));
    m_source = new TZPDataSource(m_frGrid);
    m_source->setObjectName(QStringLiteral("SRMaster"));
    m_grid = new TZPXDBGrid(m_frGrid);
    m_grid->setObjectName(QStringLiteral("GridMaster"));
    // The grid is tied to the source here, while the source gets its data set only in
    // AfterConstruction, once there is a catalogue.
    m_grid->SetDataSource(m_source);
    auto* gridLayout = new QVBoxLayout(m_frGrid);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    gridLayout->addWidget(m_grid);

    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(left);
    splitter->addWidget(m_frGrid);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 560});
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(splitter);
    resize(800, 500);

    connect(m_lbReports, &QListWidget::itemClicked, this, [this] { LBReportsClick(); });
    connect(m_lbAbfragen, &QListWidget::itemClicked, this, [this] { LBAbfragenClick(); });
    // The first click of a double click has already passed through ListClick, so the other list is
    // cleared by the time this runs.
    connect(m_lbReports, &QListWidget::itemDoubleClicked, this, [this] { BtnVoransichtClick(); });
    connect(m_lbAbfragen, &QListWidget::itemDoubleClicked, this, [this] { BtnVoransichtClick(); });
    connect(m_btnVoransicht, &QAbstractButton::clicked, this, [this] { BtnVoransichtClick(); });
}

TFOStatistik::~TFOStatistik()
{
    // The grid lets go of the query before the catalogue that owns it goes.
    m_source->SetDataSet(nullptr);
}

// Without a registered catalogue the lists stay empty, and the click handlers check for that.
void TFOStatistik::AfterConstruction()
{
    TFOVater::AfterConstruction();
    if (const TStatistikKatalogCreator create =
            StatistikKatalogRegistry::Find(QStringLiteral("TDMREPAuswahlStatistik")))
        m_katalog = create(this);
    if (!m_katalog) return;
    // Attached once and not again after a query is opened, so the catalogue has to run its queries
    // into this same data set.
    m_source->SetDataSet(m_katalog->QueryDataSet());
    m_lbReports->addItems(m_katalog->GetReportNames());
    m_lbAbfragen->addItems(m_katalog->GetStatistikNames());
}

void TFOStatistik::LBReportsClick()
{
    ListClick(m_lbReports, m_lbAbfragen);
}

void TFOStatistik::LBAbfragenClick()
{
    ListClick(m_lbAbfragen, m_lbReports);
}

// Both the selection and the current row of the other list are cleared, because BtnVoransichtClick
// looks at currentItem as well as at isSelected. Neither call emits itemClicked, so the two lists
// do not trigger each other.
void TFOStatistik::ListClick(QListWidget* Clicked, QListWidget* Other)
{
    Other->clearSelection();
    Other->setCurrentRow(-1);
    const QListWidgetItem* item = Clicked->currentItem();
    // A Ctrl+click can deselect the clicked entry while it remains the current item. The button is
    // then disabled and the description keeps its text.
    const bool selected = item && item->isSelected();
    m_btnVoransicht->setEnabled(selected);
    if (!selected || !m_katalog) return;
    m_edBeschreibung->setPlainText(Clicked == m_lbReports ? m_katalog->GetBeschreibung(item->text())
                                                          : m_katalog->GetStatistikTitel(item->text()));
}

void TFOStatistik::BtnVoransichtClick()
{
    if (!m_katalog) return;
    const QListWidgetItem* report = m_lbReports->currentItem();
    const QListWidgetItem* query = m_lbAbfragen->currentItem();
    if (report && report->isSelected()) {
        m_katalog->PreviewByName(report->text());
    } else if (query && query->isSelected()) {
        m_katalog->OpenStatistik(query->text());
        // Comes after opening, since fields, rows and columns belong to the result just loaded.
        SetTotals();
    }
}

// The caller must have checked the catalogue. Rows are fetched first because the totals loop over
// the rows present. Only a label still equal to its field name is replaced, so a title of its own
// survives. Widths come last, as they depend on the titles: a column of 60 pixels whose title
// needs 85 becomes 85, and a wider one stays.
void TFOStatistik::SetTotals()
{
    data::DataSet* ds = m_katalog->QueryDataSet();
    // The totals are over every row of the result, not only those fetched for the screen.
    if (ds && ds->Active()) ds->FetchAll();
    // A column is titled as the other grids title theirs ("GEPLANT" reads "Geplant").
    if (ds)
        for (data::Field* field : ds->Fields())
            if (field->DisplayLabel() == field->FieldName())
                field->SetDisplayLabel(ColumnCaption(field->FieldName()));
    // The grid receives the rule rather than finished texts, so the sums are worked out from the
    // grid passed in when the rule is called.
    m_grid->SetTotalsRule([](TZPXDBGrid& grid) { return StatistikTotals(grid); });
    m_grid->SetShowTotals(true);
    // A narrow column of numbers must not cut its title.
    for (int c = 0; c < m_grid->ColumnCount(); ++c)
        m_grid->setColumnWidth(
            c, std::max(m_grid->columnWidth(c), m_grid->horizontalHeader()->sectionSizeHint(c)));
}
