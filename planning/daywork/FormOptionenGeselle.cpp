/*
 * Builds the options dialog for the recording window: a colour choice for each of three outcomes,
 * two boxes for a sweep attempt and five further boxes. The dialog neither loads nor stores the
 * options; presetting and reading the controls is left to its user. The tariff of an attempt has
 * no field of its own: it lives in the box's caption, written by CaptionMitTarif and read back by
 * TarifAusCaption. Ticking an attempt box gets the tariff from TarifDialog, or from the current
 * row of SRTarif during presetting.
 */
#include "planning/daywork/FormOptionenGeselle.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/windows/FrameSelectColor.h"
#include "tariffs/master/TarifAuswahl.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QVBoxLayout>

namespace {

// Plain caption of both attempt boxes and the start of the caption with a tariff. It must stay
// free of "(", because TarifAusCaption takes the first one it finds.
const QString kVersuch = QStringLiteral("Kehrversuch eintragen");

QCheckBox* Box(const char* Name, const QString& Text, const QString& Hint, QWidget* Parent)
{
    auto* box = new QCheckBox(Text, Parent);
    box->setObjectName(QString::fromLatin1(Name));
    box->setToolTip(Hint);
    return box;
}

TFRSelectLeistungColor* Farbe(const char* Name, QWidget* Parent)
{
    auto* frame = new TFRSelectLeistungColor(Parent);
    frame->setObjectName(QString::fromLatin1(Name));
    frame->setMinimumSize(255, 25);
    return frame;
}

} // namespace

TFOOptionenGeselle::TFOOptionenGeselle(QWidget* owner) : QDialog(owner)
{
    setObjectName(QStringLiteral("FOOptionenGeselle"));
    setWindowTitle(QStringLiteral("VexaGeselle - Optionen"));
    // Single border: a fixed size, no resizing.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowCloseButtonHint);
    // Starts without a dataset. Until an open one with rows is attached, AktuellerTarif returns an
    // empty text.
    SRTarif = new TZPDataSource(this);
    SRTarif->setObjectName(QStringLiteral("SRTarif"));

    auto* layout = new QVBoxLayout(this);
    auto* erledigt = new QGroupBox(QStringLiteral("Bei Klick auf \"Erledigt\"  "), this);
    erledigt->setObjectName(QStringLiteral("GBErledigt"));
    auto* e = new QVBoxLayout(erledigt);
    e->addWidget(
        new QLabel(QStringLiteral("Neue Farbe für Kehrungen, die nicht durchgeführt wurden:"), erledigt));
    FRColorErledigt = Farbe("FRColorErledigt", erledigt);
    e->addWidget(FRColorErledigt);

    auto* nicht = new QGroupBox(QStringLiteral("Bei Klick auf \"Nicht Erledigt\"  "), this);
    nicht->setObjectName(QStringLiteral("GBNichtErledigt"));
    auto* n = new QVBoxLayout(nicht);
    n->addWidget(new QLabel(QStringLiteral("Neue Farbe:"), nicht));
    FRColorNichtErledigt = Farbe("FRColorNichtErledigt", nicht);
    n->addWidget(FRColorNichtErledigt);
    CBExtraNichtErledigt = Box(
        "CBExtraNichtErledigt", kVersuch,
        QStringLiteral("Legt eine zusätzliche Leistung (zB: Extrafahrt) bei \"nicht erledigter\" Kehrung an"),
        nicht);
    n->addWidget(CBExtraNichtErledigt);

    auto* verweigert = new QGroupBox(QStringLiteral("Bei Klick auf \"Verweigert\"  "), this);
    verweigert->setObjectName(QStringLiteral("GBVerweigert"));
    auto* v = new QVBoxLayout(verweigert);
    v->addWidget(new QLabel(QStringLiteral("Neue Farbe:"), verweigert));
    FRColorVerweigert = Farbe("FRColorVerweigert", verweigert);
    v->addWidget(FRColorVerweigert);
    CBExtraVerweigert =
        Box("CBExtraVerweigert", kVersuch,
            QStringLiteral("Legt eine zusätzliche Leistung (zB: Extrafahrt) bei \"verweigerter\" Kehrung an"),
            verweigert);
    v->addWidget(CBExtraVerweigert);

    auto* anzeige = new QGroupBox(QStringLiteral("Anzeige"), this);
    anzeige->setObjectName(QStringLiteral("GBAnzeige"));
    auto* a = new QVBoxLayout(anzeige);
    CBLeistungen = Box("CBLeistungen", QStringLiteral("Leistungen verbergen (nicht anzeigen)"), {}, anzeige);
    CBSonderarbeiten =
        Box("CBSonderarbeiten", QStringLiteral("Sonderarbeiten verbergen (nicht anzeigen)"), {}, anzeige);
    CBNachkehrtermin = Box("CBNachkehrtermin", QStringLiteral("Nachkehrtermine eintragen"), {}, anzeige);
    CBLockMonat = Box(
        "CBLockMonat", QStringLiteral("Monatskehrungen sperren"),
        QStringLiteral("Sperrt Änderungen an den monatlichen Kehrungen, Nur Kästchen \"OK\" ist erlaubt."),
        anzeige);
    CBOhneTermin =
        Box("CBOhneTermin", QStringLiteral("Leistungen ohne Kehrtermin miteintragen"),
            QStringLiteral("Setzt das Kästchen OK für alle Leistungen vor, die im gleichen Monat, jedoch "
                           "ohne Kehrtermine sind."),
            anzeige);
    for (QCheckBox* box : {CBLeistungen, CBSonderarbeiten, CBNachkehrtermin, CBLockMonat, CBOhneTermin})
        a->addWidget(box);

    BtnOK = new QPushButton(QStringLiteral("OK "), this);
    BtnOK->setObjectName(QStringLiteral("BtnOK"));
    BtnOK->setDefault(true);
    layout->addWidget(erledigt);
    layout->addWidget(nicht);
    layout->addWidget(verweigert);
    layout->addWidget(anzeige);
    layout->addWidget(BtnOK, 0, Qt::AlignRight);
    // Ties the dialog to its layout's size hint, so it follows the attempt boxes when a tariff
    // makes their captions longer or shorter.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    // The result of exec is not looked at: however the picker is closed, the tariff it then shows
    // is taken, trimmed.
    TarifDialog = [](TFOOptionenGeselle& Owner) {
        TFOAuswahlTarif picker(&Owner);
        picker.SetTarifListe(Owner.SRTarif);
        picker.exec();
        return picker.CBTarif->Text().trimmed();
    };
    connect(BtnOK, &QPushButton::clicked, this, &QDialog::accept);
    // toggled also fires when code changes the tick, so presetting has to run between
    // BeginVoreinstellung and EndVoreinstellung, or the picker would open. Setting a box to the
    // state it already has fires nothing and leaves its caption alone.
    for (QCheckBox* box : {CBExtraNichtErledigt, CBExtraVerweigert})
        connect(box, &QCheckBox::toggled, this, [this, box] { CBExtraNichtErledigtClick(box); });
}

TFOOptionenGeselle::~TFOOptionenGeselle() = default;

QString TFOOptionenGeselle::CaptionMitTarif(const QString& Tarif)
{
    // Tariff "1.2" gives "Kehrversuch eintragen (1.2)". An empty tariff gives "()" at the end,
    // which TarifAusCaption reads back as empty.
    return kVersuch + QStringLiteral(" (") + Tarif + u')';
}

QString TFOOptionenGeselle::TarifAusCaption(const QString& Caption)
{
    const qsizetype auf = Caption.indexOf(u'(');
    // In "Kehrversuch eintragen (1.2)" the brackets stand at 22 and 26, so mid(23, 3) returns
    // "1.2". Without "(" this search starts at 0, and the check below still returns empty.
    const qsizetype zu = Caption.indexOf(u')', auf + 1);
    if (auf < 0 || zu < 0) return {};
    return Caption.mid(auf + 1, zu - auf - 1);
}

// Serves both attempt boxes, told apart by Sender. Unticking drops the tariff, since the caption
// is the one place that holds it.
void TFOOptionenGeselle::CBExtraNichtErledigtClick(QCheckBox* Sender)
{
    if (!Sender->isChecked()) {
        Sender->setText(kVersuch);
        return;
    }
    // While presetting, the tariff list stands on the stored tariff: the caption takes it unasked.
    const QString tarif = m_voreinstellung > 0 ? AktuellerTarif()
                          : TarifDialog        ? TarifDialog(*this)
                                               : QString();
    Sender->setText(CaptionMitTarif(tarif));
}

QString TFOOptionenGeselle::AktuellerTarif() const
{
    // A missing, closed or empty list and a list without TARIFNR all end in an empty text, so
    // presetting works before the tariffs are loaded.
    data::DataSet* liste = SRTarif->DataSet();
    if (!liste || !liste->Active() || liste->IsEmpty()) return {};
    data::Field* nummer = liste->FindField(QStringLiteral("TARIFNR"));
    return nummer ? nummer->AsString().trimmed() : QString();
}

void TFOOptionenGeselle::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window; centring then would undo a move by the user.
    if (event->spontaneous()) return;
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        const QRect frame = frameGeometry();
        // The frame, not the client area, is centred. On an available area of 1920 x 1040 at 0,0
        // the centre is 959,519, so a frame of 400 x 600 moves to 759,219.
        move(screen->availableGeometry().center() - QPoint(frame.width() / 2, frame.height() / 2));
    }
}
