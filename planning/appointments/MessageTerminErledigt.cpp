/*
 * Shows the record of one sweep with its signature and lets the user edit notes, delete the entry,
 * ask for a further appointment or move the signature to another object. Data arrives either as
 * single values, as a dataset row that is broken down into those values, or as ready-made plan
 * texts without a signature. Most buttons merely close the dialog with their modal result, and the
 * caller acts on it. Redirecting is different: it runs inside the dialog through m_termine and
 * needs the object and record id from SetObjekt.
 */
#include "planning/appointments/MessageTerminErledigt.h"

#include "components/controls/ZPButton.h"
#include "components/edits/ZPDBMemo.h"
#include "components/lookups/ZPLookupComponents.h"
#include "customers/objects/DialogChangeObjekt.h"
#include "customers/persons/NeighbourSeams.h"
#include "foundation/errors/MessageDlg.h"
#include "foundation/modules/TDMErrorHandling.h"
#include "foundation/sms/UnitSignature.h"
#include "foundation/texts/TextHelpers.h"
#include "planning/appointments/DatenTermine.h"
#include "planning/appointments/TerminCodes.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QApplication>
#include <QBuffer>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

// A missing row and a missing column both give an empty text, so callers that must tell a missing
// column from an empty one call FindField themselves.
QString feld(data::DataSet* Zeile, const char* Name)
{
    data::Field* f = Zeile ? Zeile->FindField(QString::fromLatin1(Name)) : nullptr;
    return f ? f->AsString() : QString();
}

QLabel* wertLabel(QWidget* Parent, const char* Name)
{
    auto* l = new QLabel(Parent);
    l->setObjectName(QString::fromLatin1(Name));
    l->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return l;
}

} // namespace

TMSTerminErledigt::TMSTerminErledigt(QWidget* parent) : TMSVater(parent)
{
    setObjectName(QStringLiteral("MSTerminErledigt"));
    setWindowTitle(QStringLiteral("Daten der Kehrung"));
    LBDatum = wertLabel(this, "LBDatum");
    LBGeplant = wertLabel(this, "LBGeplant");
    LBStatus = wertLabel(this, "LBStatus");
    LBBemerkung = wertLabel(this, "LBBemerkung");
    LBBemerkung->setWordWrap(true);
    LBPlandatum = wertLabel(this, "LBPlandatum");
    LBDurchgefuehrt = wertLabel(this, "LBDurchgefuehrt");
    LBParteiTitel = new QLabel(QStringLiteral("Partei:"), this);
    LBPartei = wertLabel(this, "LBPartei");
    METext = new TZPMemo(this);
    METext->setObjectName(QStringLiteral("METext"));
    METext->setFixedHeight(50);
    MEUText = new TZPMemo(this);
    MEUText->setObjectName(QStringLiteral("MEUText"));
    MEUText->setFixedHeight(50);
    ImUnterschrift = new QLabel(this);
    ImUnterschrift->setObjectName(QStringLiteral("ImUnterschrift"));
    ImUnterschrift->setScaledContents(true);
    ImUnterschrift->setFixedSize(320, 120);
    ImUnterschrift->setFrameShape(QFrame::Box);
    // A child of the picture label with the same size, so it covers the whole picture and
    // disappears with it when ShowPlanErledigung hides the label.
    PAUngueltig = new QLabel(QStringLiteral("Unterschrift ist ungültig !"), ImUnterschrift);
    PAUngueltig->setObjectName(QStringLiteral("PAUngueltig"));
    PAUngueltig->setAlignment(Qt::AlignCenter);
    PAUngueltig->setAutoFillBackground(true);
    PAUngueltig->setGeometry(0, 0, 320, 120);
    PAUngueltig->hide();
    BtnUmleiten = AddButton("BtnUmleiten", QStringLiteral("Umleiten"), TZPBitBtnKind::bkCustom);
    BtnUmleiten->setToolTip(
        QStringLiteral("Diese Unterschrift auf anderes Objekt umleiten. (Wenn versehentlich "
                       "für falsches Objekt angelegt)"));
    // Stays off until SetTermineModule supplies the module that carries out the redirection.
    BtnUmleiten->setEnabled(false);
    BtnLoeschen = AddButton("BtnLoeschen", QStringLiteral("Löschen"), TZPBitBtnKind::bkCustom);
    BtnLoeschen->SetModalResult(mrNo);
    BtnLoeschen->setToolTip(QStringLiteral("Termin löschen"));
    BtnOK = AddButton("BtnOK", QStringLiteral("OK"), TZPBitBtnKind::bkOK);
    BtnOK->SetDefault(false);
    BtnNachtermin = AddButton("BtnNachtermin", QStringLiteral("Nachtermin"), TZPBitBtnKind::bkCustom);
    BtnNachtermin->SetModalResult(mrYes);
    BtnNachtermin->SetDefault(true);
    BtnNachtermin->setToolTip(QStringLiteral("Nachkehrtermin eintragen"));
    // Hidden until SetNachterminButton or SetTerminStatus shows it.
    BtnNachtermin->hide();

    auto* grid = new QGridLayout;
    int row = 0;
    // Counts row up by reference, so the order of the calls is the order on screen. The captions
    // made here are not kept, which is why the "Partei" pair is added by hand below: its caption
    // must be hidden and shown later.
    auto zeile = [&](const QString& titel, QLabel* wert) {
        grid->addWidget(new QLabel(titel, this), row, 0);
        grid->addWidget(wert, row++, 1);
    };
    zeile(QStringLiteral("Datum der Kehrung: "), LBDatum);
    zeile(QStringLiteral("Geplant für:"), LBGeplant);
    zeile(QStringLiteral("Status:"), LBStatus);
    grid->addWidget(LBBemerkung, row++, 0, 1, 2);
    zeile(QStringLiteral("Plandatum:"), LBPlandatum);
    zeile(QStringLiteral("Durchgeführt von:"), LBDurchgefuehrt);
    grid->addWidget(LBParteiTitel, row, 0);
    grid->addWidget(LBPartei, row++, 1);
    grid->setColumnStretch(1, 1);
    LBParteiTitel->hide();
    LBPartei->hide();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(METext);
    auto* bild = new QHBoxLayout;
    bild->addWidget(ImUnterschrift);
    bild->addWidget(BtnUmleiten, 0, Qt::AlignBottom);
    bild->addStretch(1);
    layout->addLayout(bild);
    layout->addWidget(MEUText);
    auto* knoepfe = new QHBoxLayout;
    for (TZPBitBtn* b : {BtnLoeschen, BtnOK, BtnNachtermin})
        knoepfe->addWidget(b);
    knoepfe->addStretch(1);
    layout->addLayout(knoepfe);
    connect(BtnUmleiten, &QPushButton::clicked, this, [this] { BtnUmleitenClick(); });

    // Held as a function object so that the choice can be replaced from outside. The parameter
    // carries the present object in and the chosen one out; false means cancelled or nothing
    // chosen, and the caller must then not use the text.
    ObjektWaehlen = [this](QString& Objekt) {
        TDlgChangeObjekt dialog(this);
        dialog.SetObjekt(Objekt);
        if (dialog.exec() != mrOk) return false;
        Objekt = dialog.CBObjekt->Text().trimmed();
        return !Objekt.isEmpty();
    };
}

TMSTerminErledigt::~TMSTerminErledigt() = default;

void TMSTerminErledigt::ShowErledigung(const QVariant& Unterschrift, const QString& Mitarbeiter,
                                       const QDateTime& Datum, const QString& DurchgefuehrtVon,
                                       const QString& Status, const QString& Bemerkung)
{
    // The day is filled up to two digits, so day 5 appears as "05."; an invalid date leaves the
    // label empty.
    LBDatum->setText(Datum.isValid() ? QStringLiteral("%1. %2 %3  %4")
                                           .arg(Datum.date().day(), 2, 10, QLatin1Char('0'))
                                           .arg(GetMonthName(Datum.date().month(), false))
                                           .arg(Datum.date().year())
                                           .arg(Datum.time().toString(QStringLiteral("hh:mm")))
                                     : QString());
    LBGeplant->setText(Mitarbeiter);
    LBDurchgefuehrt->setText(DurchgefuehrtVon);
    LBStatus->setText(Status);
    LBBemerkung->setText(Bemerkung);
    // The date is passed on because the signature is decrypted with it.
    unterschriftZeigen(Unterschrift, Datum);
}

// Clears warning and picture first, so that nothing of a previously shown record remains. A record
// without a signature ends there with an empty frame, while one that cannot be decrypted gets the
// warning over the picture.
void TMSTerminErledigt::unterschriftZeigen(const QVariant& Unterschrift, const QDateTime& Datum)
{
    PAUngueltig->hide();
    ImUnterschrift->clear();
    if (Unterschrift.isNull() || Unterschrift.toByteArray().isEmpty()) return;
    QBuffer quelle;
    quelle.setData(Unterschrift.toByteArray());
    quelle.open(QIODevice::ReadOnly);
    QBuffer bild;
    bool entschluesselt = false;
    try {
        // The date enters the decryption as text down to the second, such as "05.03.2024
        // 14:30:00". A date whose time was rounded or cut off gives a different text, so it must
        // be passed on unchanged.
        TSignature crypt(nullptr, Datum.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss")));
        entschluesselt = crypt.DecryptUnzip(quelle, bild);
    } catch (const std::exception&) {
        // Without the installation's salt nothing decrypts: the picture counts as invalid.
        entschluesselt = false;
    }
    if (!entschluesselt) {
        PAUngueltig->show();
        // Brings the warning to the front of its siblings inside the picture label.
        PAUngueltig->raise();
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A picture that no reader knows stays empty; the record is still shown.
    const QImage image = QImage::fromData(bild.data());
    QApplication::restoreOverrideCursor();
    if (!image.isNull()) ImUnterschrift->setPixmap(QPixmap::fromImage(image));
}

// Describes the current row of the dataset, or hides caption and value when there is none. A
// column "Anzeige" is taken as it is. Otherwise the text is put together from the columns present:
// 2, 3, 14 and "Lager" give "2/3/14 (Lager)". The separators depend on the column being there, not
// on its content, so an empty floor gives "2//14 (Lager)".
void TMSTerminErledigt::ShowPartei(data::DataSet* Partei)
{
    LBPartei->clear();
    LBPartei->hide();
    LBParteiTitel->hide();
    if (!Partei) return;
    QString text;
    if (Partei->FindField(QStringLiteral("Anzeige"))) {
        text = feld(Partei, "Anzeige");
    } else {
        if (Partei->FindField(QStringLiteral("STIEGE"))) text += feld(Partei, "STIEGE");
        if (Partei->FindField(QStringLiteral("GESCHOSS"))) text += u'/' + feld(Partei, "GESCHOSS");
        if (Partei->FindField(QStringLiteral("WGSNR"))) text += u'/' + feld(Partei, "WGSNR");
        if (Partei->FindField(QStringLiteral("BezeichnungPartei")))
            text += QStringLiteral(" (") + feld(Partei, "BezeichnungPartei") + u')';
    }
    LBPartei->setText(text);
    LBPartei->show();
    LBParteiTitel->show();
}

// The pointer is stored without taking ownership, so the module must outlive its use in this
// dialog. Passing null switches redirecting off again.
void TMSTerminErledigt::SetTermineModule(TDMTermine* Termine)
{
    m_termine = Termine;
    BtnUmleiten->setEnabled(Termine != nullptr);
}

void TMSTerminErledigt::BtnUmleitenClick()
{
    if (!m_termine) return;
    // The choice works on a copy, so cancelling or a failed change leaves m_objekt as it was and
    // the next attempt starts from the same object.
    QString objekt = m_objekt;
    if (!ObjektWaehlen || !ObjektWaehlen(objekt)) return;
    try {
        m_termine->ExecChangeErledigung(m_erledigtID, objekt);
    } catch (const std::exception& e) {
        MessageDlg(ErrorTextForClerk(e), TMsgDlgType::Error, mbOK);
        // After a failure the dialog stays open with its content, and the user can try again or
        // leave by another button.
        return;
    }
    // Closes with a result of its own, by which the caller can tell a redirected signature from
    // the other ways out.
    done(mrTerminRetry);
}

void TMSTerminErledigt::SetTermine(ITermine* Termine)
{
    // The cast gives null for a null pointer and for an ITermine that is no TDMTermine; in both
    // cases "Umleiten" is disabled.
    SetTermineModule(dynamic_cast<TDMTermine*>(Termine));
}

// Sets the visibility as SetTerminStatus does, so whichever of the two is called last decides.
void TMSTerminErledigt::SetNachterminButton(const QString& Caption, const QString& Hint, bool Visible)
{
    BtnNachtermin->setText(Caption);
    BtnNachtermin->setToolTip(Hint);
    BtnNachtermin->setVisible(Visible);
}

void TMSTerminErledigt::SetDeleteButton(const QString& Caption, const QString& Hint)
{
    BtnLoeschen->setText(Caption);
    BtnLoeschen->setToolTip(Hint);
}

// Offers the further appointment unless the status is Bearbstatus::Erledigt; an unknown status,
// given as null, counts as not done.
void TMSTerminErledigt::SetTerminStatus(const QVariant& StatusID)
{
    BtnNachtermin->setVisible(StatusID.isNull() || StatusID.toInt() != Bearbstatus::Erledigt);
}

// Remembered for BtnUmleitenClick alone and not displayed; it has to be called before the user can
// redirect.
void TMSTerminErledigt::SetObjekt(const QString& Objekt, const QVariant& ErledigtID)
{
    m_objekt = Objekt;
    m_erledigtID = ErledigtID;
}

void TMSTerminErledigt::SetUText(const QString& Text)
{
    MEUText->setPlainText(Text);
}

void TMSTerminErledigt::SetText(const QString& Text, bool Editierbar)
{
    METext->setPlainText(Text);
    METext->setReadOnly(!Editierbar);
}

void TMSTerminErledigt::SetPartei(const QVariant& Partei)
{
    // The variant must hold exactly a data::DataSet pointer. With any other content value() gives
    // null, and ShowPartei hides the line.
    ShowPartei(Partei.value<data::DataSet*>());
}

// Takes dates as finished texts, unlike ShowErledigung, which formats them. Picture and "Umleiten"
// are hidden here and no other method shows them again, so a dialog used this way stays without a
// signature.
void TMSTerminErledigt::ShowPlanErledigung(const QString& Plan, const QString& Kehrung,
                                           const QString& Mitarbeiter, const QString& DurchgefuehrtVon,
                                           const QString& Status, const QString& Bemerkung)
{
    LBPlandatum->setText(Plan);
    LBDatum->setText(Kehrung);
    LBGeplant->setText(Mitarbeiter);
    LBDurchgefuehrt->setText(DurchgefuehrtVon);
    LBStatus->setText(Status);
    LBBemerkung->setText(Bemerkung);
    ImUnterschrift->hide();
    BtnUmleiten->hide();
}

// Reads the row by column names and accepts several layouts: KEHRDATUM goes before DATUM, STATUS
// before BEZ, and without a column DURCHGEFUEHRTVON the planned employee counts as the one who did
// the work. A column that exists but is empty is used as empty. A null, closed or empty dataset
// leaves the display unchanged.
void TMSTerminErledigt::ShowErledigung(data::DataSet* Zeile)
{
    if (!Zeile || !Zeile->Active() || Zeile->IsEmpty()) return;
    data::Field* unterschrift = Zeile->FindField(QStringLiteral("UNTERSCHRIFT"));
    data::Field* datum = Zeile->FindField(QStringLiteral("KEHRDATUM"));
    if (!datum) datum = Zeile->FindField(QStringLiteral("DATUM"));
    const QString status =
        Zeile->FindField(QStringLiteral("STATUS")) ? feld(Zeile, "STATUS") : feld(Zeile, "BEZ");
    const QString mitarbeiter = feld(Zeile, "MITARBEITER");
    const QString durch =
        Zeile->FindField(QStringLiteral("DURCHGEFUEHRTVON")) ? feld(Zeile, "DURCHGEFUEHRTVON") : mitarbeiter;
    ShowErledigung(unterschrift ? unterschrift->Value() : QVariant(), mitarbeiter,
                   datum ? datum->AsDateTime() : QDateTime(), durch, status, feld(Zeile, "BEMERKUNG"));
}

// Returns mrNo for deleting, mrYes for a further appointment, mrTerminRetry after a redirection,
// mrOk for OK, or the cancel result. Edited notes are not saved here: the caller fetches them with
// Text and UText.
int TMSTerminErledigt::Execute()
{
    return exec();
}

QString TMSTerminErledigt::Text() const
{
    return METext->toPlainText();
}

QString TMSTerminErledigt::UText() const
{
    return MEUText->toPlainText();
}

void RegisterTMSTerminErledigt()
{
    // The factory hands out the interface pointer to a new dialog; its QWidget parent, when given,
    // deletes it at the latest.
    RegisterNeighbour<ITerminErledigtDialog>(
        QStringLiteral("TMSTerminErledigt"),
        [](QWidget* parent) -> ITerminErledigtDialog* { return new TMSTerminErledigt(parent); });
}
