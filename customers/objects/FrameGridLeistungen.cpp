/*
 * Lists service items in a grid and edits the current one in a separate dialog. Grid and dialog
 * are bound to the same data sets of the frame's data module, so the dialog holds no copy of the
 * row: what is typed there goes to the row the grid stands on. The dialog is built on first use
 * and bound at that moment, and each later binding of the grid frame carries it along. Whichever
 * way the dialog is closed, its done() settles a pending edit by posting or cancelling it.
 */
#include "customers/objects/FrameGridLeistungen.h"

#include "components/grids/ZPDBGrid.h"
#include "customers/objects/DatenSchnellLeistung.h"
#include "customers/objects/FrameLeistung.h"
#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSource.h"
#include "foundation/errors/ERuVexaError.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/core/OptionsRegistry.h"
#include "shell/windows/FormBasis.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFOInputLeistung::TFOInputLeistung(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FOInputLeistung"));
    setWindowTitle(QStringLiteral("Eingabe Leistung"));
    auto* layout = new QVBoxLayout(this);
    FRLeistung1 = new TFRLeistungEingabe(this, QStringLiteral("FRLeistung1"));
    layout->addWidget(FRLeistung1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    BtnOK = new QPushButton(QStringLiteral("OK"), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnAbbruch = new QPushButton(QStringLiteral("Abbruch"), this);
    BtnAbbruch->setObjectName(QStringLiteral("BtnAbbruch"));
    buttons->addWidget(BtnOK);
    buttons->addWidget(BtnAbbruch);
    layout->addLayout(buttons);
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(BtnAbbruch, &QPushButton::clicked, this, &QDialog::reject);
    // the schedule colours; the not-billed colour 256 is not handed on here
    for (int option = 2; option <= 9; ++option) {
        // The guard sits inside the loop, so one unreadable option skips just its own colour and
        // the next number is still tried.
        try {
            FRLeistung1->OptionChanged(option, GetOptionInt(option));
        } catch (const std::exception&) {
            // an option that is no number keeps the row's default colour
        }
    }
}

TFOInputLeistung::~TFOInputLeistung() = default;

// accept(), reject(), Escape and the window's close button all end in done(), so this one override
// decides about the row for each way out.
void TFOInputLeistung::done(int result)
{
    data::DataSet* ds = FRLeistung1->SRLeistung->DataSet();
    // Without a data set, or with one that is in neither state, there is nothing to post or cancel
    // and the dialog simply closes.
    const bool editing =
        ds && (ds->State() == data::DataSetState::Edit || ds->State() == data::DataSetState::Insert);
    if (editing) {
        if (result == QDialog::Accepted) {
            BtnOK->setFocus(); // the focused editor hands over its text
            // a refused post keeps the window open with the row and says why
            try {
                ds->Post();
            } catch (const ERuVexaError& e) {
                // This exception brings a message fit for display; any other standard exception
                // goes through ErrorTextForClerk first.
                MessageDlg(e.message(), TMsgDlgType::Error, mbOK);
                return;
            } catch (const std::exception& e) {
                MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
                return;
            }
        } else {
            ds->Cancel();
        }
    }
    // Reached only once no edit is pending; the failed posts above return before it, and without
    // this call the dialog stays open.
    QDialog::done(result);
}

TFRGridLeistungen::TFRGridLeistungen(QWidget* owner, const QString& name) : TFRGridBasis(owner, name)
{
    SRTarif = new TZPDataSource(this);
    SRTarif->setObjectName(QStringLiteral("SRTarif"));
    QList<TZPGridColumn> columns;
    // Appends to the list, so the order of the calls below is the order of the columns.
    auto column = [&](const QString& field, const QString& title, int width, const QString& hint = {}) {
        TZPGridColumn c;
        c.FieldName = field;
        c.Title = title;
        c.Width = width;
        c.Hint = hint;
        columns << c;
    };
    static const char* const kMonate[] = {"Jänner", "Februar", "März",      "April",   "Mai",      "Juni",
                                          "Juli",   "August",  "September", "Oktober", "November", "Dezember"};
    column(QStringLiteral("TARIF"), QStringLiteral("Tarif"), 70);
    column(QStringLiteral("BEZEICHNUNG"), QString(), 160);
    column(QStringLiteral("STK"), QStringLiteral("Stk"), 35);
    column(QStringLiteral("GM"), QStringLiteral("G"), 35, QStringLiteral("Geschosse / Meter / kW"));
    column(QStringLiteral("ERSCHWERNIS"), QStringLiteral("Er"), 30);
    column(QStringLiteral("BRENNSTOFF"), QStringLiteral("Br"), 30);
    // The month names are a 0-based array, hence m - 1: m = 3 gives field KZ3, title "3" and hint
    // "März".
    for (int m = 1; m <= 12; ++m)
        column(QStringLiteral("KZ%1").arg(m), QString::number(m), 22, QString::fromUtf8(kMonate[m - 1]));
    column(QStringLiteral("ZUSCHLAG"), QStringLiteral("%"), 40);
    column(QStringLiteral("PAUSCHALE"), QStringLiteral("Pausch"), 60);
    column(QStringLiteral("LFDNR"), QStringLiteral("Nr"), 30);
    Grid()->SetColumns(columns);
    Grid()->OnCellClick = [this](int column) { GridCellClick(column); };
    // The row argument is ignored: the flag is read from the data set's current record, which
    // relies on the grid standing on the painted row when it asks for the font.
    Grid()->OnCellFont = [this](int, QFont& font) {
        data::DataSet* ds = SRGrid()->DataSet();
        if (ds && ds->FindField(QStringLiteral("KehrungDurchfuehren")) &&
            ds->FieldByName(QStringLiteral("KehrungDurchfuehren"))->Value().toBool())
            font.setBold(true);
    };
}

TFRGridLeistungen::~TFRGridLeistungen() = default;

TFOInputLeistung* TFRGridLeistungen::InputLeistung()
{
    if (!m_input) {
        m_input = new TFOInputLeistung(this);
        m_input->setWindowFlag(Qt::Window);
        // Must follow the assignment of m_input, because BindDataSources leaves the dialog out
        // while that pointer is null.
        BindDataSources();
    }
    return m_input;
}

void TFRGridLeistungen::BindDataSources()
{
    QObject* module = DataModule();
    data::DataSet* master = ModuleDataSet(module, QStringLiteral("TAMaster"));
    data::DataSet* tarif = ModuleDataSet(module, QStringLiteral("TATarif"));
    SRGrid()->SetDataSet(master);
    SRTarif->SetDataSet(tarif);
    // The dialog gets no employee list (the last argument), so its schedule row accepts any
    // employee letter as typed.
    if (m_input)
        m_input->FRLeistung1->BindSources(master, tarif, ModuleDataSet(module, QStringLiteral("TABrennstoff")),
                                          ModuleDataSet(module, QStringLiteral("TAErschwernis")), nullptr);
}

void TFRGridLeistungen::GridCellClick(int Column)
{
    data::Field* field = Grid()->ColumnField(Column);
    data::DataSet* ds = SRGrid()->DataSet();
    if (!field || !ds || !field->FieldName().startsWith(QLatin1String("KZ"), Qt::CaseInsensitive)) return;
    bool ok = false;
    // The month is what follows the two letters: KZ11 gives 11. A name without a number there
    // leaves ok false and nothing is toggled.
    const int monat = field->FieldName().mid(2).toInt(&ok);
    if (ok) ToggleKehrungMonat(*ds, monat);
}

void TFRGridLeistungen::InsertRecord()
{
    // The base class goes first so that the dialog opens on the new row. show() does not wait:
    // this method returns while the dialog is still open.
    TFRGridBasis::InsertRecord();
    InputLeistung()->show();
}

void TFRGridLeistungen::EditRecord()
{
    TFRGridBasis::EditRecord();
    InputLeistung()->show();
}
