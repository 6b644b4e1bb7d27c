/*
 * Turns the choices of a dialog into conditions on the filter of the mobile changes list.
 * LoadStems fills the tick list from the loaded rows before the dialog is shown. When the dialog
 * ends, done passes the module's filter to ApplyFilter, which replaces the conditions for period,
 * device and acknowledgement, hands the ticked stems to the module and opens the list if it is
 * still closed. ApplyFilter can also run without the dialog ever being shown and then works with
 * the initial settings.
 */
#include "interfaces/review/FormFilterMobileChanges.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/SqlClauses.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPFilter.h"
#include "interfaces/review/DatenMobileChanges.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Starts disabled to match its unticked check box; the toggled signal connected in the constructor
// is what enables it.
QDateEdit* dateEdit(QWidget* parent, const char* name)
{
    auto* edit = new QDateEdit(QDate::currentDate(), parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    edit->setCalendarPopup(true);
    edit->setEnabled(false);
    return edit;
}

} // namespace

TFOFilterMobileChanges::TFOFilterMobileChanges(TDMMobileChanges* Module, QWidget* parent)
    : QDialog(parent), m_module(Module)
{
    setObjectName(QStringLiteral("FOFilterMobileChanges"));
    setWindowTitle(QStringLiteral("Filterung für MobileVexa-Änderungen"));
    CBVonDatum = new QCheckBox(QStringLiteral("Von Datum"), this);
    CBVonDatum->setObjectName(QStringLiteral("CBVonDatum"));
    CBBisDatum = new QCheckBox(QStringLiteral("Bis Datum"), this);
    CBBisDatum->setObjectName(QStringLiteral("CBBisDatum"));
    EDVonDatum = dateEdit(this, "EDVonDatum");
    EDBisDatum = dateEdit(this, "EDBisDatum");
    connect(CBVonDatum, &QCheckBox::toggled, EDVonDatum, &QWidget::setEnabled);
    connect(CBBisDatum, &QCheckBox::toggled, EDBisDatum, &QWidget::setEnabled);
    EDGeraet = new QComboBox(this);
    EDGeraet->setObjectName(QStringLiteral("EDGeraet"));
    EDGeraet->setEditable(true);
    // The empty entry comes first and is therefore the initial choice, which ApplyFilter reads as
    // no restriction to a device.
    EDGeraet->addItem(QString());
    if (m_module) {
        TZPDataSet* devices = m_module->TAGeraet;
        // Closing first forces a fresh read of the devices. The combo box keeps its own copy of
        // names and ids, so the set can be closed again after the loop.
        devices->Close();
        devices->Open();
        for (devices->First(); !devices->Eof(); devices->Next())
            EDGeraet->addItem(NamedText(devices, "NAME"), NamedValue(devices, "IDRANGE"));
        devices->Close();
    }
    CBQuittiert = new QCheckBox(QStringLiteral("Bereits quittierte Änderungen"), this);
    CBQuittiert->setObjectName(QStringLiteral("CBQuittiert"));
    CBQuittiert->setTristate(true);
    CBQuittiert->setCheckState(Qt::Unchecked);
    LB = new QListWidget(this);
    LB->setObjectName(QStringLiteral("LB"));

    auto* dates = new QFormLayout;
    dates->addRow(CBVonDatum, EDVonDatum);
    dates->addRow(CBBisDatum, EDBisDatum);
    dates->addRow(new QLabel(QStringLiteral("Gerätename:"), this), EDGeraet);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Abbrechen"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(dates);
    layout->addWidget(CBQuittiert);
    layout->addWidget(new QLabel(QStringLiteral("Meldungen:"), this));
    layout->addWidget(LB, 1);
    layout->addWidget(buttons);
    resize(360, 420);
}

TFOFilterMobileChanges::~TFOFilterMobileChanges() = default;

void TFOFilterMobileChanges::ApplyFilter(TZPFilter* Filter)
{
    if (!Filter) return;
    // Every change below lies inside one update bracket. The catch block closes it before passing
    // the exception on, so BeginUpdate and EndUpdate stay paired on both ways out.
    Filter->BeginUpdate();
    try {
        // Starts from nothing, so a choice that was taken back since the last run, such as a
        // device, leaves no condition behind.
        Filter->ClearConditions();
        if (CBVonDatum->isChecked() || CBBisDatum->isChecked()) {
            // A side that is not ticked gets a far bound: only "Von" with 5 March 2024 gives
            // 5.3.2024 to 31.12.2099, only "Bis" with the same day gives 1.1.2000 to 5.3.2024.
            // With neither ticked there is no date condition at all.
            const QString from = CBVonDatum->isChecked()
                                     ? EDVonDatum->date().toString(QStringLiteral("d.M.yyyy"))
                                     : QStringLiteral("1.1.2000");
            const QString to = CBBisDatum->isChecked()
                                   ? EDBisDatum->date().toString(QStringLiteral("d.M.yyyy"))
                                   : QStringLiteral("31.12.2099");
            Filter->SetCondition(QStringLiteral("MC.DATUM"),
                                 TZPFilter::RangeConditionText(QStringLiteral("MC.DATUM"), from, to, false),
                                 true);
        }
        // The name is typed by the user: quoted as an SQL string so that an apostrophe stays a letter.
        const QString geraet = EDGeraet->currentText().trimmed();
        // The text was trimmed, so blanks alone count as no device. The typed or chosen name
        // decides here, not the IDRANGE stored with the entry.
        if (!geraet.isEmpty())
            Filter->SetCondition(QStringLiteral("AN.NAME"),
                                 QStringLiteral("(AN.NAME=") + queries::sqlQuoted(geraet) + u')', true);
        switch (CBQuittiert->checkState()) {
        case Qt::Checked:
            Filter->SetCondition(QStringLiteral("MC.Quittiert"), QStringLiteral("(MC.QUITTIERT='J')"), true);
            break;
        case Qt::Unchecked:
            Filter->SetCondition(QStringLiteral("MC.Quittiert"), QStringLiteral("(MC.QUITTIERT='N')"), true);
            break;
        default:
            Filter->RemoveCondition(QStringLiteral("MC.Quittiert"));
            break;
        }
        QStringList stems;
        for (int i = 0; i < LB->count(); ++i)
            if (LB->item(i)->checkState() == Qt::Checked) stems << LB->item(i)->text();
        // Handed over before the filter is activated and the bracket closed, so a list reopened by
        // either step already finds the new stems.
        if (m_module) m_module->Stems = stems;
        Filter->SetActive(true);
    } catch (...) {
        Filter->EndUpdate();
        throw;
    }
    Filter->EndUpdate();
    if (!m_module) return;
    // The stems are kept in the client: the reopened list asks them row by row.
    m_module->SetStems(m_module->Stems);
    // The filter reopens a list that was open; one that was not is opened here.
    if (!m_module->TAMaster->Active()) m_module->TAMaster->Open();
}

void TFOFilterMobileChanges::LoadStems(data::DataSet* DataSet, QListWidget* StemList)
{
    // Without an open data set the method returns before the clear below, and the old entries
    // stay.
    if (!DataSet || !StemList || !DataSet->Active()) return;
    QStringList stems;
    // The loop moves the current row of the set itself, so the position is saved here and restored
    // afterwards if the bookmark is still valid.
    const auto current = DataSet->GetBookmark();
    for (DataSet->First(); !DataSet->Eof(); DataSet->Next()) {
        const QString stem = TDMMobileChanges::MsgStamm(NamedText(DataSet, "MSG"));
        // Keeps the order of first appearance: rows with the stems A, B, A give the entries A, B.
        if (!stems.contains(stem)) stems << stem;
    }
    if (DataSet->BookmarkValid(current)) DataSet->GotoBookmark(current);
    StemList->clear();
    for (const QString& stem : stems) {
        auto* item = new QListWidgetItem(stem, StemList);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        // A list item shows a check box only once it has a check state, so Unchecked has to be set
        // explicitly.
        item->setCheckState(Qt::Unchecked);
    }
}

// Accepting and rejecting both end here, and the result is not looked at, so the settings take
// effect either way. ApplyFilter has to run before the clear because it reads the ticks from LB.
void TFOFilterMobileChanges::done(int result)
{
    if (m_module) ApplyFilter(m_module->FLTMaster);
    LB->clear();
    QDialog::done(result);
}
