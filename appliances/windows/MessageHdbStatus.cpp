/*
 * Shows an appliance's transfer status for the heating database and lets the user change the
 * status and the numbers. A table turns the stored code into text and colours, and showRow fills
 * the controls from the current row of the master dataset. The status buttons go through
 * setStatus, which posts at once and then refreshes the display. Edited numbers wait until
 * OkClick, which uses the visibility of the edits to decide what to write.
 */
#include "appliances/windows/MessageHdbStatus.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPMaskEdit.h"
#include "foundation/errors/MessageDlg.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

// One status code with its look. An invalid QColor means no colour of its own, and setBackground
// then removes the colouring.
struct HdbStatusRow
{
    const char* status;
    const char* text;
    QColor panel;
    QColor button;
};

const QColor kYellow(255, 255, 0);

// Searched by code, so the order of the rows is free. Codes 0 and 7 look exactly alike; only the
// stored value tells them apart.
const HdbStatusRow kHdbStatus[] = {
    {"0", "Keine Übertragung", QColor(), QColor()},
    {"1", "Zur Synchronisation vorbereitet", kYellow, kYellow},
    {"2", "Fehler bei der Synchronisation", QColor(255, 0, 0), QColor(255, 0, 0)},
    {"3", "Synchronisation erfolgreich", QColor(0, 255, 0), QColor(0, 255, 0)},
    {"4", "Vorbereitet / Kein Adresscheck", kYellow, kYellow},
    // The transfer's own states colour only the button.
    {"5", "Keine Übertragung", QColor(), kYellow},
    {"6", "Keine Übertragung", QColor(), QColor(0, 0, 255)},
    {"7", "Keine Übertragung", QColor(), QColor()},
};

// An invalid colour clears the style sheet, so a colour from an earlier status does not remain.
// For kYellow the sheet reads "background-color: #ffff00;".
void setBackground(QWidget* w, const QColor& colour)
{
    w->setAutoFillBackground(colour.isValid());
    w->setStyleSheet(colour.isValid() ? QStringLiteral("background-color: %1;").arg(colour.name()) : QString());
}

// The status panel answers a click like the appliance-number button.
class ClickFilter : public QObject
{
public:
    // The parent owns the filter. The callback is run directly, so whatever it captures must live
    // as long as the watched widget.
    ClickFilter(QObject* parent, std::function<void()> onClick) : QObject(parent), m_onClick(std::move(onClick)) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Reacts to the release of any mouse button. The event is then passed on to the base class
        // and not swallowed, so the widget still handles it.
        if (event->type() == QEvent::MouseButtonRelease) m_onClick();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

// Compares the whole text, so an empty or unknown code matches no row and yields a default look.
THdbStatusLook HdbStatusLook(const QString& Status)
{
    for (const HdbStatusRow& row : kHdbStatus)
        if (Status == QLatin1String(row.status)) return {QString::fromUtf8(row.text), row.panel, row.button};
    return {};
}

// The mask for Land, with two groups of four characters for 1 and of five for 2. An empty result
// means that there is no mask, and AnlNrAendern then opens the plain edit.
QString HdbAnlNrMask(int Land)
{
    if (Land == 1) return QStringLiteral(">cccc-cccc;1;_");
    if (Land == 2) return QStringLiteral(">ccccc-ccccc;1;_");
    return QString();
}

// Master is kept as a plain pointer, is not deleted here and may be null; the display then stays
// empty and nothing is written. ResetGis may be empty as well and is checked before the call.
TMSHdbStatus::TMSHdbStatus(data::DataSet* Master, int Land, std::function<void()> ResetGis, QWidget* parent)
    : TMSDialog(parent), m_master(Master), m_land(Land), m_resetGis(std::move(ResetGis)),
      m_pnStatus(new QLabel(this)), m_lblDatum(new QLabel(this)), m_dbErrMess(new QPlainTextEdit(this)),
      m_edAnlNr(new QLineEdit(this)), m_edAnlNrMask(new TZPMaskEdit(this)), m_edBetrieb(new QLineEdit(this)),
      m_cbAdresse(new QCheckBox(QStringLiteral("Weitere Feuerstätte mit gleicher Brennstoffart vorhanden!"), this))
{
    setObjectName(QStringLiteral("MSHdbStatus"));
    setWindowTitle(QStringLiteral("Status Heizungsdatenbank"));
    m_pnStatus->setObjectName(QStringLiteral("PNStatus"));
    m_pnStatus->setAlignment(Qt::AlignCenter);
    m_pnStatus->setMinimumHeight(30);
    m_pnStatus->setFrameShape(QFrame::Panel);
    // QLabel has no clicked signal, so a filter supplies one. As a child of the panel it is
    // deleted together with it.
    m_pnStatus->installEventFilter(new ClickFilter(m_pnStatus, [this] { StatusClick(); }));
    m_lblDatum->setObjectName(QStringLiteral("LblDatum"));
    m_dbErrMess->setObjectName(QStringLiteral("DBErrMess"));
    m_dbErrMess->setReadOnly(true);
    m_dbErrMess->setMaximumHeight(60);
    m_btnHdbAnlNr = AddButton("BtnHdbAnlNr", QString(), TZPBitBtnKind::bkCustom);
    m_edAnlNr->setObjectName(QStringLiteral("EDAnlNr"));
    m_edAnlNr->setToolTip(QStringLiteral("Anlagennummer"));
    m_edAnlNrMask->setObjectName(QStringLiteral("EDAnlNrMask"));
    m_edAnlNrMask->setToolTip(QStringLiteral("Anlagennummer"));
    if (!HdbAnlNrMask(Land).isEmpty()) m_edAnlNrMask->SetEditMask(HdbAnlNrMask(Land));
    m_edAnlNrMask->hide();
    m_edBetrieb->setObjectName(QStringLiteral("EDBetrieb"));
    m_edBetrieb->setToolTip(QStringLiteral("Betriebsnummer"));
    m_cbAdresse->setObjectName(QStringLiteral("CBAdresse"));
    m_cbAdresse->setToolTip(QStringLiteral("Bei mehreren Feuerstätten mit gleicher Brennstoffart in einer Wohnung muss "
                                           "das Feld angehakt werden, da die Heizungsdatenbank sonst nur eine "
                                           "Feuerstätte je Wohneinheit zulässt."));
    m_btnNichtSync = AddButton("BtnNichtSync", QStringLiteral("Anlage nicht synchronisieren"), TZPBitBtnKind::bkCustom);
    m_btnFremd = AddButton("BtnFremd", QStringLiteral("Fremdanlage"), TZPBitBtnKind::bkCustom);
    m_btnManuell = AddButton("BtnManuell", QStringLiteral("Anlage wurde manuell übertragen  --> Auf Grün setzen"),
                             TZPBitBtnKind::bkCustom);
    m_btnAnlNr = AddButton("BtnAnlNr", QStringLiteral("Anlagennummer ändern"), TZPBitBtnKind::bkCustom);
    m_btnResetGis = AddButton("BtnResetGis", QStringLiteral("GIS-Check zurücksetzen"), TZPBitBtnKind::bkCustom);

    auto* grid = new QGridLayout;
    grid->addWidget(m_pnStatus, 0, 0, 1, 3);
    grid->addWidget(new QLabel(QStringLiteral("Letzte Synchronisation:"), this), 1, 0);
    grid->addWidget(m_lblDatum, 1, 1, 1, 2);
    grid->addWidget(m_dbErrMess, 2, 0, 1, 3);
    grid->addWidget(m_btnHdbAnlNr, 3, 0, 1, 3);
    grid->addWidget(m_edBetrieb, 4, 0);
    grid->addWidget(m_edAnlNr, 4, 1);
    grid->addWidget(m_edAnlNrMask, 4, 2);
    grid->addWidget(m_cbAdresse, 5, 0, 1, 3);
    grid->addWidget(m_btnNichtSync, 6, 0);
    grid->addWidget(m_btnFremd, 6, 1);
    grid->addWidget(m_btnManuell, 7, 0, 1, 2);
    grid->addWidget(m_btnAnlNr, 8, 0);
    grid->addWidget(m_btnResetGis, 8, 1);
    ContentLayout()->addLayout(grid);

    connect(m_btnHdbAnlNr, &QAbstractButton::clicked, this, [this] { StatusClick(); });
    connect(m_btnNichtSync, &QAbstractButton::clicked, this, [this] { setStatus(QStringLiteral("0")); });
    // Stored as 7 and not as 0, although both show the same text without colour, so that the two
    // choices remain distinguishable in the data.
    connect(m_btnFremd, &QAbstractButton::clicked, this, [this] { setStatus(QStringLiteral("7")); });
    connect(m_btnManuell, &QAbstractButton::clicked, this, [this] { setStatus(QStringLiteral("3")); });
    connect(m_btnAnlNr, &QAbstractButton::clicked, this, [this] { AnlNrAendern(); });
    connect(m_btnResetGis, &QAbstractButton::clicked, this, [this] {
        if (m_resetGis) m_resetGis();
    });
    // OK's steps run before the button's own modal result closes the dialog.
    BtnOK()->SetModalResult(0);
    connect(BtnOK(), &QAbstractButton::clicked, this, [this] {
        OkClick();
        done(mrOk);
    });
    showRow();
}

TMSHdbStatus::~TMSHdbStatus() = default;

// Reads a field of the current row as text. A missing dataset or field gives an empty string,
// which spares the display code its own checks.
QString TMSHdbStatus::field(const char* Name) const
{
    const data::Field* f = m_master ? m_master->FindField(QString::fromLatin1(Name)) : nullptr;
    return f ? f->AsString() : QString();
}

// Puts the dialog back into its closed form on showing: number edits hidden, number button
// visible. OkClick relies on this, because a visible edit counts as opened by the user.
void TMSHdbStatus::showEvent(QShowEvent* event)
{
    TMSDialog::showEvent(event);
    m_edAnlNr->hide();
    m_edBetrieb->hide();
    m_edAnlNrMask->hide();
    m_btnHdbAnlNr->show();
    m_btnHdbAnlNr->setToolTip(QStringLiteral("Klicken, um Anlage neu zu übertragen"));
}

// Fills the controls from the current row. It runs at the end of the constructor and after each
// setStatus, so the plain number edits then hold the stored values again.
void TMSHdbStatus::showRow()
{
    const QString status = field("HDBSTATUS");
    const THdbStatusLook look = HdbStatusLook(status);
    m_pnStatus->setText(look.Text);
    setBackground(m_pnStatus, look.Panel);
    setBackground(m_btnHdbAnlNr, look.Button);
    // Only codes 1 and 4 say anything about the tick; with other codes the box keeps what the user
    // has set.
    if (status == QLatin1String("1")) m_cbAdresse->setChecked(false);
    if (status == QLatin1String("4")) m_cbAdresse->setChecked(true);
    const data::Field* datum = m_master ? m_master->FindField(QStringLiteral("HDBDATUM")) : nullptr;
    m_lblDatum->setText(datum && !datum->IsNull()
                            ? datum->AsDateTime().toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"))
                            : QString());
    m_dbErrMess->setPlainText(field("HDBERRMESS"));
    // Joins both numbers with a dash: "12" and "34" show as "12-34", and two empty fields as a
    // single "-".
    m_btnHdbAnlNr->setText(field("HDBBETRIEB") + QLatin1Char('-') + field("ANLNR"));
    m_edAnlNr->setText(field("ANLNR"));
    m_edBetrieb->setText(field("HDBBETRIEB"));
}

// Writes the code immediately, without waiting for OK. Post stores the whole row, including other
// values still pending in it.
void TMSHdbStatus::setStatus(const QString& Status)
{
    if (!m_master) return;
    // Edit is called only from the browse state; a row already being edited or inserted is
    // continued with its pending values.
    if (m_master->State() == data::DataSetState::Browse) m_master->Edit();
    m_master->FieldByName(QStringLiteral("HDBSTATUS"))->SetAsString(Status);
    m_master->Post();
    showRow();
}

// Shared by the panel and the number button. The tick selects 4 instead of 1, and showRow derives
// the same tick from the code again.
void TMSHdbStatus::StatusClick()
{
    setStatus(m_cbAdresse->isChecked() ? QStringLiteral("4") : QStringLiteral("1"));
}

// Opens the edits in place of the number button. The masked edit is filled here because showRow
// fills only the plain ones. Showing them is also the mark by which OkClick recognises what to
// save.
void TMSHdbStatus::AnlNrAendern()
{
    if (!HdbAnlNrMask(m_land).isEmpty()) {
        m_edAnlNrMask->SetText(field("ANLNR"));
        m_edAnlNrMask->show();
    } else {
        m_edAnlNr->show();
    }
    m_edBetrieb->show();
    m_btnHdbAnlNr->hide();
}

// Collects the pending changes and posts them in one go. It runs before the dialog is closed with
// mrOk.
void TMSHdbStatus::OkClick()
{
    if (!m_master) return;
    if (m_master->State() == data::DataSetState::Browse) m_master->Edit();
    const QString status = field("HDBSTATUS");
    // The tick raises only an empty code or 1 to 4. A finished transfer with code 3, for example,
    // keeps its status even when the box is ticked.
    if (m_cbAdresse->isChecked() && (status.isEmpty() || status == QLatin1String("1")))
        m_master->FieldByName(QStringLiteral("HDBSTATUS"))->SetAsString(QStringLiteral("4"));
    // Only the number edits the user opened write their values.
    if (!m_edBetrieb->isHidden())
        m_master->FieldByName(QStringLiteral("HDBBETRIEB"))->SetAsString(m_edBetrieb->text().trimmed());
    if (!m_edAnlNrMask->isHidden()) {
        // An untouched mask can leave just its dash after trimming. This counts as no number, and
        // the field is set to null instead of storing "-".
        const QString nr = m_edAnlNrMask->Text().trimmed();
        data::Field* anlnr = m_master->FieldByName(QStringLiteral("ANLNR"));
        if (nr.isEmpty() || nr == QLatin1String("-"))
            anlnr->Clear();
        else
            anlnr->SetAsString(nr);
    } else if (!m_edAnlNr->isHidden()) {
        m_master->FieldByName(QStringLiteral("ANLNR"))->SetAsString(m_edAnlNr->text().trimmed());
    }
    m_master->Post();
}
