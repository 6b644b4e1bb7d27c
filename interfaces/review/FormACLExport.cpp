/*
 * Lets the user choose a firm, a range of years and the kind of year to go by, then runs the
 * export in a separate data module. InitControls creates that module once and bindModule ties it
 * to the window: its firm list feeds the lookup edit, and its progress callback feeds the label
 * and the bar. The button hands the choices to the module, and exceptions end as a message in the
 * window. Because the callback points back into the window, the destructor detaches it first.
 */
#include "interfaces/review/FormACLExport.h"

#include "components/lookups/ZPLookupComponents.h"
#include "foundation/data/ZPDataSet.h"
#include "foundation/data/ZPDataSource.h"
#include "reports/journal/DatenFRRechnungExport.h"
#include "shell/interfaces/WindowFactory.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

constexpr int kErstesJahr = 1998;
constexpr int kLetztesJahr = 2100;
constexpr int kStartJahr = 2007;

// Both year edits come from here, so they share the range 1998 to 2100 and start at the same year,
// 2007, which makes a valid range from the outset.
QSpinBox* jahrEdit(QWidget* parent, const char* name)
{
    auto* edit = new QSpinBox(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setRange(kErstesJahr, kLetztesJahr);
    edit->setValue(kStartJahr);
    // a year, not an amount: no thousands separator
    edit->setGroupSeparatorShown(false);
    edit->setMinimumWidth(90);
    return edit;
}

} // namespace

TFOACLExport::TFOACLExport(QWidget* owner) : TFOBasisMain(owner, QStringLiteral("FOACLExport"))
{
    setWindowTitle(QStringLiteral("ACL Datenexport"));
    SRFirma = new TZPDataSource(this);
    SRFirma->setObjectName(QStringLiteral("SRFirma"));
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    EDFirma = new TZPLookupEdit(this);
    EDFirma->setObjectName(QStringLiteral("EDFirma"));
    EDFirma->setMinimumWidth(160);
    form->addRow(QStringLiteral("Firma: "), EDFirma);
    EDVonJahr = jahrEdit(this, "EDVonJahr");
    form->addRow(QStringLiteral("Von Jahr:"), EDVonJahr);
    EDBisJahr = jahrEdit(this, "EDBisJahr");
    form->addRow(QStringLiteral("Bis Jahr:"), EDBisJahr);
    layout->addLayout(form);
    RBDatum = new QRadioButton(QStringLiteral("Nach Rechnungsdatum"), this);
    RBDatum->setObjectName(QStringLiteral("RBDatum"));
    RBJahr = new QRadioButton(QStringLiteral("Nach Abrechnungsjahr"), this);
    RBJahr->setObjectName(QStringLiteral("RBJahr"));
    // Radio buttons with the same parent exclude each other, so one check here is enough and
    // ZPBitBtn1Click needs to ask RBDatum only.
    RBDatum->setChecked(true);
    layout->addWidget(RBDatum);
    layout->addWidget(RBJahr);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    ZPBitBtn1 = new QPushButton(QStringLiteral("Durchführen"), this);
    ZPBitBtn1->setObjectName(QStringLiteral("ZPBitBtn1"));
    row->addWidget(ZPBitBtn1);
    layout->addLayout(row);
    LblMess = new QLabel(this);
    LblMess->setObjectName(QStringLiteral("LblMess"));
    layout->addWidget(LblMess);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setRange(0, 100);
    ProgressBar->setValue(0);
    layout->addWidget(ProgressBar);
    layout->addStretch(1);
    connect(EDVonJahr, &QSpinBox::valueChanged, this, [this] { EDVonJahrChange(); });
    connect(ZPBitBtn1, &QPushButton::clicked, this, [this] { ZPBitBtn1Click(); });
    resize(380, 300);
}

TFOACLExport::~TFOACLExport()
{
    // the module outlives nothing of the window: its callback goes first
    if (m_dm) m_dm->OnProgress = nullptr;
}

void TFOACLExport::InitControls()
{
    TFOBasisMain::InitControls();
    // A repeated call keeps the existing module, so the bindings and the callback are set up only
    // once.
    if (m_dm) return;
    // The export module is no window module: the window owns it and frees it with itself.
    m_dm = ::CreateDataModule<TDMFRRechnungExport>(this);
    bindModule();
}

void TFOACLExport::bindModule()
{
    SRFirma->SetDataSet(m_dm->TAAuswFirma);
    // A firm list that fails to open is reported, but the binding goes on, so the window still
    // gets its lookup source and its progress callback.
    try {
        if (!m_dm->TAAuswFirma->Active()) m_dm->TAAuswFirma->Open();
    } catch (const std::exception& e) {
        ShowError(e);
    }
    EDFirma->SetLookupSource(SRFirma);
    EDFirma->SetLookupField(QStringLiteral("BEZEICHNUNG"));
    m_dm->OnProgress = [this](const QString& Text, int Position) { ShowProgress(Text, Position); };
}

void TFOACLExport::EDVonJahrChange()
{
    // Only the end year is moved, and only upwards: with 2007 to 2007, a start of 2010 gives 2010
    // to 2010, and going back to 2008 then leaves 2008 to 2010.
    if (EDBisJahr->value() < EDVonJahr->value()) EDBisJahr->setValue(EDVonJahr->value());
}

void TFOACLExport::ZPBitBtn1Click()
{
    if (!m_dm) return;
    try {
        // The end year is passed before the start year. Both are plain integers, so swapping them
        // would still compile.
        m_dm->ExportRechnungen(EDFirma->Text().trimmed(), RBDatum->isChecked(), EDBisJahr->value(),
                               EDVonJahr->value());
    } catch (const std::exception& e) {
        ShowError(e);
    }
}

void TFOACLExport::ShowProgress(const QString& Text, int Position)
{
    // setText only schedules a paint, which would wait while a long export keeps the event loop
    // busy; repaint draws the label at once. The comparison saves that work when only the position
    // has changed.
    if (Text != LblMess->text()) {
        LblMess->setText(Text);
        LblMess->repaint();
    }
    ProgressBar->setValue(Position);
}

void RegisterTFOACLExport()
{
    RegisterWindowClass(QStringLiteral("TFOACLExport"),
                        [](QWidget* owner) -> QWidget* { return TFOVater::CreateForm<TFOACLExport>(owner); });
}
