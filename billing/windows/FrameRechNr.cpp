#include "billing/windows/FrameRechNr.h"

#include "foundation/data/NamedFields.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/DataSource.h"
#include "platform/data/Field.h"
#include "platform/firebird/FibDataSet.h"
#include "shell/interfaces/ClassRegistry.h"

#include <QEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>

namespace {

QLineEdit* rnEdit(QWidget* Parent, const char* Name, int Breite, const char* Hint)
{
    auto* e = new QLineEdit(Parent);
    e->setObjectName(QString::fromLatin1(Name));
    e->setValidator(new QIntValidator(0, 999999999, e));
    e->setFixedWidth(Breite);
    e->setToolTip(QString::fromUtf8(Hint));
    return e;
}

} // namespace

TFRRechNr::TFRRechNr(QWidget* owner, const QString& name) : TFRBasis(owner, name)
{
    SRRechnung = new TZPDataSource(this);
    SRRechnung->setObjectName(QStringLiteral("SRRechnung"));
    auto* reihe = new QHBoxLayout(this);
    reihe->setContentsMargins(0, 0, 0, 0);
    reihe->setSpacing(2);
    EDJahr = rnEdit(this, "EDJahr", 48, "Jahr");
    EDFirma = rnEdit(this, "EDFirma", 28, "Firma");
    EDRechNr = rnEdit(this, "EDRechNr", 64, "Rechnungsnummer");
    for (QLineEdit* e : {EDJahr, EDFirma, EDRechNr}) {
        reihe->addWidget(e);
        e->installEventFilter(this);
    }
    connect(EDRechNr, &QLineEdit::returnPressed, this, [this] { FindRechnung(); });
    m_link = std::make_unique<data::FieldDataLink>();
    m_link->OnDataChange = [this] {
        if (m_folgen) ZeigeZeile();
    };
    m_link->SetDataSource(SRRechnung);
}

TFRRechNr::~TFRRechNr()
{
    m_link->SetDataSource(nullptr);
}

data::DataSource* TFRRechNr::Quelle() const
{
    return m_quelle ? m_quelle.data() : SRRechnung;
}

void TFRRechNr::SetQuelle(data::DataSource* Quelle)
{
    m_quelle = Quelle;
    m_link->SetDataSource(this->Quelle());
}

bool TFRRechNr::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::FocusOut)
        if (auto* e = qobject_cast<QLineEdit*>(watched))
            verlassen(e, static_cast<QFocusEvent*>(event)->reason());
    return TFRBasis::eventFilter(watched, event);
}

void TFRRechNr::verlassen(QLineEdit* Edit, Qt::FocusReason Grund)
{
    if (OnVerlassen)
        OnVerlassen(Edit, Grund);
    else
        FindRechnung();
}

void TFRRechNr::ZeigeZeile()
{
    data::DataSet* ds = Quelle()->DataSet();
    if (!ds || !ds->Active()) return;
    for (QLineEdit* e : {EDJahr, EDFirma, EDRechNr})
        if (e->hasFocus()) return;
    if (ds->IsEmpty()) return;
    EDJahr->setText(NamedText(ds, "JAHR"));
    EDFirma->setText(NamedText(ds, "FIRMA"));
    EDRechNr->setText(NamedText(ds, "RECHNR"));
}

bool TFRRechNr::FindRechnung()
{
    auto* ds = dynamic_cast<fb::FibDataSet*>(Quelle()->DataSet());
    if (!ds) return false;
    const int jahr = EDJahr->text().toInt();
    const int firma = EDFirma->text().toInt();
    const int nummer = EDRechNr->text().toInt();
    if (jahr <= 0 || firma <= 0 || nummer <= 0) return false;
    if (ds->FindParam(QStringLiteral("RECHNR"))) {
        ds->Close();
        ds->ParamByName(QStringLiteral("JAHR")).SetValue(jahr);
        ds->ParamByName(QStringLiteral("FIRMA")).SetValue(firma);
        ds->ParamByName(QStringLiteral("RECHNR")).SetValue(nummer);
        ds->Open();
        return !ds->IsEmpty();
    }
    if (!ds->Active()) return false;
    return ds->Locate(QStringLiteral("JAHR;FIRMA;RECHNR"), QVariantList{jahr, firma, nummer});
}

TFRRechNrAuswahl::TFRRechNrAuswahl(QWidget* owner) : TFRRechNr(owner, QStringLiteral("FRRechNrAuswahl"))
{
    m_folgen = false;
    LblName = new QLabel(this);
    LblName->setObjectName(QStringLiteral("LblName"));
    LblName->setMinimumWidth(160);
    layout()->addWidget(LblName);
}

bool TFRRechNrAuswahl::FindRechnung()
{
    const bool gefunden = TFRRechNr::FindRechnung();
    if (!gefunden) {
        LblName->setText(QStringLiteral("Rechnung nicht gefunden!"));
        return false;
    }
    data::DataSet* ds = Quelle()->DataSet();
    const data::Field* name = ds->FindField(QStringLiteral("KUNDETITELNAME"));
    LblName->setText(name ? name->AsString() : QString());
    return true;
}

QString TFRRechNrAuswahl::Jahr()
{
    return EDJahr->text();
}

QString TFRRechNrAuswahl::Firma()
{
    return EDFirma->text();
}

QString TFRRechNrAuswahl::RechNr()
{
    return EDRechNr->text();
}

void TFRRechNrAuswahl::SetSourceActive(bool Active)
{
    if (auto* zp = qobject_cast<TZPDataSource*>(Quelle()))
        zp->SetActive(Active);
    else
        Quelle()->SetEnabled(Active);
}

void RegisterRechNrFrame()
{
    ClassRegistry<TRechNrFrameCreator>::Register(
        QStringLiteral("TFRRechNrAuswahl"),
        [](QWidget* Parent) -> IRechNrFrame* { return new TFRRechNrAuswahl(Parent); });
}
