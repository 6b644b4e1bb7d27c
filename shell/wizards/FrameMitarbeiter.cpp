/*
 * Lets the user pick an employee by code and shows the matching name. Moves of the list, leaving
 * the edit and SetMitarbeiter all end in the virtual MitarbeiterChanged, which updates the label
 * and reports through OnChange and then Changed. The derived frame overrides that step to keep the
 * edit and its "Alle" box from contradicting each other, then goes on to the base step. Flags mark
 * changes the code makes itself, so that they are not taken for the user's.
 */
#include "shell/wizards/FrameMitarbeiter.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSource.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>

namespace {

// Returns an empty text for a missing, closed or empty data set and for an unknown field, so
// callers can compare the result without checks of their own.
QString feldText(data::DataSet* ds, const char* name)
{
    data::Field* f =
        ds && ds->Active() && !ds->IsEmpty() ? ds->FindField(QString::fromLatin1(name)) : nullptr;
    return f ? f->AsString() : QString();
}

} // namespace

TFRMitarbeiter::TFRMitarbeiter(QWidget* parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("FRMitarbeiter"));
    m_source = new TZPDataSource(this);
    m_source->setObjectName(QStringLiteral("SRMitarbeiter"));
    m_edit = new TZPLookupEdit(this);
    m_edit->setObjectName(QStringLiteral("EDMitarbeiter"));
    m_edit->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    m_edit->SetColumnStrings({QStringLiteral("BEZEICHNUNG;30"), QStringLiteral("TITELNAME;200")});
    m_edit->SetTrackLookup(true);
    m_edit->SetLookupSource(m_source);
    m_edit->setFixedWidth(60);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("LBName"));
    m_name->setMinimumWidth(120);
    m_zeile = new QHBoxLayout(this);
    m_zeile->setContentsMargins(0, 0, 0, 0);
    m_zeile->addWidget(m_edit);
    m_zeile->addWidget(m_name, 1);

    // The list moved (also by typing in the edit), or it was opened.
    connect(m_source, &data::DataSource::dataChanged, this, [this](data::Field* field) {
        // A null field stands for a change of the row or the whole list; an edit of one single
        // field is not a new choice.
        if (!field && !m_setzen) MitarbeiterChanged();
    });
    connect(m_source, &data::DataSource::stateChanged, this, [this] {
        if (m_source->DataSet() && m_source->DataSet()->Active() && !m_setzen) MitarbeiterChanged();
    });
    m_edit->OnExit = [this](QObject*) { MitarbeiterChanged(); };
}

TFRMitarbeiter::~TFRMitarbeiter()
{
    // The hook and the connections capture this, while the edit and the source are children that
    // outlive this destructor body. Cutting both here keeps late events from reaching a
    // half-destroyed frame.
    m_edit->OnExit = nullptr;
    disconnect(m_source, nullptr, this, nullptr);
}

QString TFRMitarbeiter::GetMitarbeiter()
{
    return m_edit->Text().trimmed();
}

data::DataSource* TFRMitarbeiter::SRMitarbeiter()
{
    return m_source;
}

void TFRMitarbeiter::SetMitarbeiter(const QString& Code)
{
    // Saved before the list moves, because the tracking lookup may change the text as soon as
    // Locate finds a row.
    const QString vorher = m_edit->Text();
    const QString code = Code.trimmed();
    data::DataSet* ds = m_source->DataSet();
    // Opening and locating can each raise source signals. The flag holds them back, so that the
    // call at the end makes the report.
    m_setzen = true;
    bool angenommen = code.isEmpty();
    if (!angenommen && ds) {
        try {
            if (!ds->Active()) ds->Open();
            // The search ignores case: "ab" finds the row "AB", and the edit then shows "AB".
            // Without a data set a code that is not empty is refused like an unknown one.
            angenommen = ds->Locate(QStringLiteral("BEZEICHNUNG"), code, data::loCaseInsensitive);
        } catch (const std::exception&) {
            // A list that cannot be read holds no employee: the previous text stays.
            angenommen = false;
        }
    }
    m_setzen = false;
    // The stored designation replaces the typed one.
    m_edit->SetText(angenommen ? (code.isEmpty() ? QString() : feldText(ds, "BEZEICHNUNG")) : vorher);
    MitarbeiterChanged();
}

void TFRMitarbeiter::MitarbeiterChanged()
{
    data::DataSet* ds = m_source->DataSet();
    const QString code = GetMitarbeiter();
    // The current row may belong to another employee than the text, for instance while a code is
    // half typed. The name is shown only if both agree, otherwise the label is emptied.
    const bool passt = !code.isEmpty() && feldText(ds, "BEZEICHNUNG").compare(code, Qt::CaseInsensitive) == 0;
    m_name->setText(passt ? feldText(ds, "NAME1") : QString());
    if (OnChange) OnChange(this);
    emit Changed();
}

// ---- TFRMitarbeiterAlle

TFRMitarbeiterAlle::TFRMitarbeiterAlle(QWidget* parent) : TFRMitarbeiter(parent)
{
    setObjectName(QStringLiteral("FRMitarbeiterAlle"));
    m_alle = new QCheckBox(QStringLiteral("Alle"), this);
    m_alle->setObjectName(QStringLiteral("CBAlle"));
    m_alle->setChecked(true);
    Zeile()->addWidget(m_alle);
    connect(m_alle, &QCheckBox::toggled, this, [this](bool an) {
        if (!an) return;
        // One report for the cleared choice, not one for the edit and one for the box.
        m_leeren = true;
        EDMitarbeiter()->SetText(QString());
        m_leeren = false;
        TFRMitarbeiter::MitarbeiterChanged();
    });
}

TFRMitarbeiterAlle::~TFRMitarbeiterAlle() = default;

void TFRMitarbeiterAlle::SetMitarbeiter(const QString& Code)
{
    // The base method calls the virtual MitarbeiterChanged, which needs this mark to accept a code
    // set by the program while the edit has no focus.
    m_gewaehlt = true;
    TFRMitarbeiter::SetMitarbeiter(Code);
    m_gewaehlt = false;
}

void TFRMitarbeiterAlle::MitarbeiterChanged()
{
    if (m_leeren) return;
    if (!GetMitarbeiter().isEmpty() && m_alle->isChecked()) {
        // Focus or an open list shows that the user is choosing, and m_gewaehlt that the program
        // is. Then "Alle" gives way, with its signals blocked so that the toggle is not announced
        // separately.
        if (m_gewaehlt || EDMitarbeiter()->HasFocus() || EDMitarbeiter()->DroppedDown()) {
            const QSignalBlocker block(m_alle);
            m_alle->setChecked(false);
        } else {
            // The list moved by itself and the lookup copied its row into the edit. The text is
            // taken out again, and m_leeren ends a nested call that SetText may cause.
            m_leeren = true;
            EDMitarbeiter()->SetText(QString());
            m_leeren = false;
        }
    }
    TFRMitarbeiter::MitarbeiterChanged();
}

void RegisterMitarbeiterFrame()
{
    RegisterShellPart<IMitarbeiterFrame>(QStringLiteral("TFRMitarbeiter"),
                                         [](QWidget* parent) { return new TFRMitarbeiter(parent); });
}
