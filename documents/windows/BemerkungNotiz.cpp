/*
 * Extends the note window with the person responsible, six note types and two yes/no marks, placed
 * on the panel that the base leaves empty. The constructor only builds the controls and names
 * their fields. DataModuleChanged then points two data sources of the window at the datasets of
 * the bound module, one for the notes and one for the lookup list. FormShow opens both datasets
 * before the base fills the counter and sets the focus.
 */
#include "documents/windows/BemerkungNotiz.h"

#include "components/edits/ZPCheckComponents.h"
#include "components/edits/ZPDateEdit.h"
#include "components/lookups/ZPLookupComponents.h"
#include "documents/modules/DatenNotizBasis.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "shell/interfaces/WindowFactory.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

namespace {

const QString kSchlummernHint = QStringLiteral(
    "Die Notiz wird erst ab dem hier eingegebenen Datum relevant.  Wird kein Datum eingegeben, so ist die "
    "Notiz IMMER relevant bzw. zu bearbeiten");

} // namespace

TBEMNotiz::TBEMNotiz(QWidget* owner) : TBEMBasis(owner, QStringLiteral("BEMNotiz"))
{
    setWindowTitle(QStringLiteral("Notiz anfügen"));
    SRMaster = new TZPDataSource(this);
    SRMaster->setObjectName(QStringLiteral("SRMaster"));
    SREingabe = new TZPDataSource(this);
    SREingabe->setObjectName(QStringLiteral("SREingabe"));

    // The date of the base is the snooze date here.
    LblWarnung->setText(QStringLiteral("Schlummern bis:"));
    LblWarnung->setToolTip(kSchlummernHint);
    DBDatum->setToolTip(kSchlummernHint);

    auto* grid = new QGridLayout(Zusatz());
    grid->setContentsMargins(0, 0, 0, 0);
    LblZustaendig = new QLabel(QStringLiteral("Zuständig:"), Zusatz());
    LblZustaendig->setObjectName(QStringLiteral("LblZustaendig"));
    DBZustaendig = new TZPDBEingabeCombo(Zusatz());
    DBZustaendig->setObjectName(QStringLiteral("DBZustaendig"));
    DBZustaendig->SetDataField(QStringLiteral("ZUSTAENDIG"));
    DBZustaendig->SetEingabeKennung(QStringLiteral("2"));
    DBZustaendig->SetLookupField(QStringLiteral("WERT"));
    DBZustaendig->SetAutoInsert(true);
    LblZustaendig->setBuddy(DBZustaendig);
    grid->addWidget(LblZustaendig, 0, 0);
    grid->addWidget(DBZustaendig, 0, 1, 1, 3);

    static const char* const typen[] = {"Privat", "Notiz", "Termin", "Beschwerde", "Verrechnung", "Lob"};
    // The position in the list fixes the stored code, so reordering the names would change what
    // existing notes mean. For i = 4, "Verrechnung", the button is named DBTyp5, stores 200005 and
    // sits in row 1 + 4 / 3 = 2, column 4 % 3 = 1. The bound 6 has to match both the name list and
    // DBTyp.
    for (int i = 0; i < 6; ++i) {
        auto* typ = new TZPDBRadioButton(Zusatz());
        typ->setObjectName(QStringLiteral("DBTyp%1").arg(i + 1));
        typ->setText(QString::fromLatin1(typen[i]));
        typ->SetDataField(QStringLiteral("TYP"));
        typ->SetAssignedValue(QString::number(200001 + i));
        grid->addWidget(typ, 1 + i / 3, i % 3);
        DBTyp[i] = typ;
    }

    DBQuittiert = new TZPDBCheckBox(Zusatz());
    DBQuittiert->setObjectName(QStringLiteral("DBQuittiert"));
    DBQuittiert->setText(QStringLiteral(" Quittiert"));
    DBMobile = new TZPDBCheckBox(Zusatz());
    DBMobile->setObjectName(QStringLiteral("DBMobile"));
    DBMobile->setText(QStringLiteral("Mobile "));
    DBMobile->setToolTip(QStringLiteral("Notiz ist auf den Handys sichtbar"));
    // Both marks are stored as the letters "J" and "N", so the two boxes share this setup and
    // differ only in their field.
    for (TZPDBCheckBox* box : {DBQuittiert, DBMobile}) {
        box->SetValueChecked(QStringLiteral("J"));
        box->SetValueUnchecked(QStringLiteral("N"));
    }
    DBQuittiert->SetDataField(QStringLiteral("QUITTIERT"));
    DBMobile->SetDataField(QStringLiteral("MOBILE"));
    // Column 3 is free beside the three columns of type buttons, so the marks line up with the two
    // rows of types.
    grid->addWidget(DBQuittiert, 1, 3);
    grid->addWidget(DBMobile, 2, 3);
    resize(520, 400);
}

TBEMNotiz::~TBEMNotiz() = default;

void TBEMNotiz::DataModuleChanged()
{
    TBEMBasis::DataModuleChanged();
    TDMNotizBasis* notiz = Notiz();
    // The date and memo of the base use the module's own source, the controls here use the
    // window's. Both are meant to lead to the same TAMaster, so one move or post concerns all
    // fields of the note. Without a module the sources stay in place and merely lose their
    // dataset.
    SRMaster->SetDataSet(notiz ? notiz->TAMaster : nullptr);
    SREingabe->SetDataSet(notiz ? notiz->TAEingabe : nullptr);
    DBZustaendig->SetDataSource(SRMaster);
    DBZustaendig->SetLookupSource(SREingabe);
    for (TZPDBRadioButton* typ : DBTyp)
        typ->SetDataSource(SRMaster);
    DBQuittiert->SetDataSource(SRMaster);
    DBMobile->SetDataSource(SRMaster);
}

void TBEMNotiz::FormShow()
{
    if (TDMNotizBasis* notiz = Notiz()) {
        // Both datasets have to be open before the base's FormShow, since ShowCounter leaves the
        // label blank while TAMaster is closed. After AddNote the notes are already open and the
        // new record is left untouched.
        if (!notiz->TAEingabe->Active()) notiz->TAEingabe->Open();
        if (!notiz->TAMaster->Active()) notiz->TAMaster->Open();
    }
    TBEMBasis::FormShow();
}

void RegisterTBEMNotiz()
{
    // What is registered is a function that makes the window; nothing is built at this point.
    RegisterWindowClass(QStringLiteral("TBEMNotiz"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TBEMNotiz>(owner); });
}
