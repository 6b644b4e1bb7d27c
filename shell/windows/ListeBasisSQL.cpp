/*
 * Adds an editable SELECT, a text export and an open/close switch to the sort list. A new SELECT
 * arrives from the editor or through SetSQLList, and both end in SQLListChanged, which rewrites
 * the data set and reopens it where needed. The "Aktiv" box works in both directions: a click
 * opens or closes the data set, and state changes of the source set the box. SetSQLDataSet
 * supplies the data set and source; until then most handlers have nothing to act on.
 */
#include "shell/windows/ListeBasisSQL.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPEditComponents.h"
#include "components/files/ZPAsciiWriter.h"
#include "components/grids/ZPDBGrid.h"
#include "components/grids/ZPGridSort.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/data/ZPFilter.h"
#include "shell/interfaces/ShellParts.h"
#include "shell/windows/FormBasis.h"
#include "shell/windows/FormSQL.h"

#include <QFileDialog>
#include <QFrame>
#include <QHBoxLayout>

namespace {

QString AskSaveFileName(QWidget* parent, const QString& title, const QString& defaultExt,
                        const QString& filter)
{
    QFileDialog dialog(parent, title);
    dialog.setNameFilter(filter);
    // The suffix is wanted without its pattern: "*.txt" becomes "txt", which the dialog appends to
    // a name typed without an extension.
    dialog.setDefaultSuffix(QString(defaultExt).remove(QStringLiteral("*.")));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
    return dialog.selectedFiles().constFirst();
}

} // namespace

TLIBasisSQL::TLIBasisSQL(QWidget* owner, const QString& name)
    : TLIBasis(owner, name), m_sqlEditor(new TFOSQL(this)), m_asciiWriter(new TZPAsciiWriter(this))
{
    m_asciiWriter->setObjectName(QStringLiteral("AsciiWriter"));
    m_sqlEditor->SetList(&m_sqlList);
    m_sqlEditor->OnListChange = [this] { SQLListChanged(); };

    // The bar is found by the object name the base constructor gave it; the two names must stay
    // the same. The buttons go in front of the base's own, the box behind them.
    auto* controlBar = findChild<QFrame*>(QStringLiteral("ControlBar1"));
    m_tbSQL = ThemeGlyphButton("TBSQL", "Filter setzen", "document-edit", controlBar);
    m_tbAscii = ThemeGlyphButton("TBAscii", "In Ascii-Datei exportieren", "document-export", controlBar);
    m_cbAktiv = new TZPCheckBox(QStringLiteral("Aktiv"), controlBar);
    m_cbAktiv->setObjectName(QStringLiteral("CBAktiv"));
    m_cbAktiv->setChecked(true);
    if (auto* bar = qobject_cast<QHBoxLayout*>(controlBar ? controlBar->layout() : nullptr)) {
        bar->insertWidget(0, m_tbSQL);
        bar->insertWidget(1, m_tbAscii);
        bar->addWidget(m_cbAktiv);
    }
    connect(m_tbSQL, &QAbstractButton::clicked, this, [this] { TBSQLClick(); });
    connect(m_tbAscii, &QAbstractButton::clicked, this, [this] { TBAsciiClick(); });
    connect(m_cbAktiv, &QAbstractButton::clicked, this, [this] { CBAktivClick(); });
    SaveDialog = [this](const QString& title, const QString& ext, const QString& filter) {
        return AskSaveFileName(this, title, ext, filter);
    };
}

TLIBasisSQL::~TLIBasisSQL() = default;

void TLIBasisSQL::SetSQLDataSet(TZPDataSet* DataSet, TZPDataSource* Source)
{
    // The former source is cut off before the pointer is overwritten, or its state changes would
    // go on setting the "Aktiv" box.
    if (m_srSource) disconnect(m_srSource, nullptr, this, nullptr);
    m_dataSet = DataSet;
    m_srSource = Source;
    SetDataSet(DataSet);
    m_asciiWriter->SetDataSource(Source);
    if (Source) connect(Source, &data::DataSource::stateChanged, this, [this] { SourceStateChanged(); });
    // The data set had no fields when the window got it: once the grid shows it, the search takes the
    // first column.
    if (data::DataSource* shown = FRGrid() ? FRGrid()->SRMaster() : nullptr)
        connect(shown, &data::DataSource::stateChanged, this, [this] {
            // GridCellClick fills the search field, so later openings keep the column the user
            // chose.
            if (SearchField().isEmpty() && m_dataSet && m_dataSet->Active()) GridCellClick(0);
        });
}

void TLIBasisSQL::SetSQLList(const QStringList& Lines)
{
    m_sqlList = Lines;
    SQLListChanged();
}

void TLIBasisSQL::SQLListChanged()
{
    if (m_dataSet) {
        // This is read before Close, after which Active no longer tells whether the data set was
        // open. A data set closed by the user stays closed with its new SELECT, whereas one closed
        // by a failed opening is tried again.
        const bool reopen = m_dataSet->Active() || m_openFailed;
        m_dataSet->ClearConditions();
        m_dataSet->Close();
        m_dataSet->SetSelectSQL(m_sqlList.join(QLatin1Char('\n')));
        // The list's own conditions were cleared with the others; they belong to the new SELECT too.
        if (ZPFilter()->Active()) ZPFilter()->Apply();
        if (reopen) {
            // The flag is set before Open, so an exception leaves it standing and the next SELECT
            // is opened although the data set is inactive. In that case OnListChange below is not
            // reached either.
            m_openFailed = true;
            m_dataSet->Open();
            m_openFailed = false;
        }
    }
    if (OnListChange) OnListChange(this);
}

void TLIBasisSQL::SourceStateChanged()
{
    const bool open = m_dataSet && m_dataSet->Active();
    m_cbAktiv->setChecked(open);
}

void TLIBasisSQL::CBAktivClick()
{
    if (!m_dataSet) return;
    // The box has already changed when clicked arrives, so it shows the wanted state.
    if (m_cbAktiv->isChecked()) {
        if (m_srSource) m_srSource->SetActive(true);
        // Activating the source may have opened the data set already; Open is called only if it is
        // still closed.
        if (!m_dataSet->Active()) m_dataSet->Open();
    } else {
        m_dataSet->Close();
    }
}

void TLIBasisSQL::TBSQLClick()
{
    m_sqlEditor->show();
    m_sqlEditor->raise();
}

void TLIBasisSQL::TBAsciiClick()
{
    if (!SaveDialog) return;
    const QString fileName = SaveDialog(QStringLiteral("Speichern unter"), QStringLiteral("*.txt"),
                                        QStringLiteral("Textdatei (*.txt)"));
    // An empty name means cancelled, and the writer keeps its former settings.
    if (fileName.isEmpty()) return;
    m_asciiWriter->SetTextmarker(true);
    m_asciiWriter->SetTrennFeld(QStringLiteral(";"));
    m_asciiWriter->SetTrennSatz(QStringLiteral("(Return)"));
    m_asciiWriter->SetFilename(fileName);
    m_asciiWriter->Execute();
    m_asciiWriter->SaveToFile();
}

// Sets box and filter together. Unlike a click on the box it does not fire OnListChange, so
// presets are not reported as a user's change.
void TLIBasisSQL::SetFilterSwitch(bool On)
{
    CBFilter()->setChecked(On);
    ZPFilter()->SetActive(On);
}

// Only the box is set; the sorting itself is left to ApplySortFields.
void TLIBasisSQL::SetOrderSwitch(bool On)
{
    CBOrder()->setChecked(On);
}

void TLIBasisSQL::SetSortFields(const QString& Fields)
{
    if (TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr) grid->SetMarkerOrderText(Fields);
}

QString TLIBasisSQL::SortFields() const
{
    TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr;
    return grid ? grid->MarkerOrderText() : QString();
}

// The sort runs only with the switch on, fields named and the data set open. Otherwise the fields
// are just put into the grid as markers, and empty text clears them.
void TLIBasisSQL::ApplySortFields(const QString& Fields)
{
    TZPXDBGrid* grid = FRGrid() ? FRGrid()->GridMaster() : nullptr;
    if (!grid) return;
    if (CBOrder()->isChecked() && !Fields.trimmed().isEmpty() && m_dataSet && m_dataSet->Active())
        ZPChangeGridOrder(*grid, Fields);
    else
        grid->SetMarkerOrderText(Fields);
}
