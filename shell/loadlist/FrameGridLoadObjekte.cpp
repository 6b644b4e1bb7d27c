/*
 * Puts previous, next and refresh buttons on the serial-letter grid and colours its text by the
 * GEKEHRT field. The two arrows move the data set and repaint the grid, whose paint callback reads
 * the state and has GekehrtFarbe turn it into a colour. The refresh button is only created here;
 * the window holding the frame connects it. Registering the frame under its class name lets
 * windows create it through ILoadObjekteFrame.
 */
#include "shell/loadlist/FrameGridLoadObjekte.h"

#include "components/controls/ZPButton.h"
#include "components/grids/ZPDBGrid.h"
#include "platform/data/DataSet.h"
#include "platform/data/Field.h"
#include "shell/windows/FormBasis.h"

#include <QHBoxLayout>

TFRGridLoadObjekte::TFRGridLoadObjekte(QWidget* parent) : TFRGridSerienbrief(parent)
{
    setObjectName(QStringLiteral("FRGridLoadObjekte"));
    auto* toolBar = findChild<QWidget*>(QStringLiteral("PanelTools"));
    // Without the tool panel the buttons become children of the frame itself. They then exist and
    // work for callers, but no layout places them.
    QWidget* host = toolBar ? toolBar : this;
    m_btnBack = ThemeGlyphButton("BtnBack", "Vorheriges Objekt aus Liste anzeigen (Taste \"F3\")",
                                 "go-previous", host);
    m_btnNext =
        ThemeGlyphButton("BtnNext", "Nächstes Objekt aus Liste anzeigen (Taste \"F4\")", "go-next", host);
    m_btnAktualisieren = new TZPBitBtn(host);
    m_btnAktualisieren->setObjectName(QStringLiteral("BtnAktualisieren"));
    m_btnAktualisieren->setText(QStringLiteral("Aktualisieren"));
    m_btnAktualisieren->setToolTip(QStringLiteral("Aktualisiert die Preisanzeige"));
    if (auto* bar = toolBar ? qobject_cast<QHBoxLayout*>(toolBar->layout()) : nullptr) {
        // Both go in at index 0, so the one inserted last stands first: back is left of next.
        bar->insertWidget(0, m_btnNext);
        bar->insertWidget(0, m_btnBack);
        bar->insertWidget(bar->count() - 1, m_btnAktualisieren);
    }
    connect(m_btnBack, &QAbstractButton::clicked, this, [this] { BtnBackClick(); });
    connect(m_btnNext, &QAbstractButton::clicked, this, [this] { BtnNextClick(); });
    if (TZPXDBGrid* grid = GridMaster())
        grid->OnPaintColumnCell = [this](int column, QColor& background, QColor& font) {
            GridMasterPaintColumnCell(column, background, font);
        };
}

TFRGridLoadObjekte::~TFRGridLoadObjekte()
{
    // The callback holds this. The grid may live on while the base classes are taken down, and it
    // must not call into a part that is already gone.
    if (TZPXDBGrid* grid = GridMaster()) grid->OnPaintColumnCell = nullptr;
}

void TFRGridLoadObjekte::BtnNextClick()
{
    if (data::DataSet* ds = DataSet(); ds && ds->Active()) ds->Next();
    // Repaints the whole visible area, not just the two rows concerned, and does so even when
    // there is no open data set to move.
    if (TZPXDBGrid* grid = GridMaster()) grid->viewport()->update();
}

void TFRGridLoadObjekte::BtnBackClick()
{
    if (data::DataSet* ds = DataSet(); ds && ds->Active()) ds->Prior();
    if (TZPXDBGrid* grid = GridMaster()) grid->viewport()->update();
}

QColor ActiveCaptionColor()
{
    return QColor(0, 0, 128);
}

QColor InactiveCaptionColor()
{
    return QColor(128, 128, 128);
}

QColor TFRGridLoadObjekte::GekehrtFarbe(int Gekehrt)
{
    switch (Gekehrt) {
    case 1:
        return InactiveCaptionColor();
    case 2:
        return ActiveCaptionColor();
    case 3:
        return QColor(Qt::red);
    case 4:
        return QColor(0x80, 0, 0);
    case 5:
        return QColor(Qt::blue);
    // State 0 and any number outside 1 to 5 end here with an invalid colour, which the paint
    // handler tests with isValid.
    default:
        return {};
    }
}

// The state comes from the data set's current record, not from an argument, so the grid must call
// this while that record is the row being painted. Column is ignored: every cell of a row gets the
// same text colour. Font is left as passed in when the data set is closed or the field is missing
// or null.
void TFRGridLoadObjekte::GridMasterPaintColumnCell(int /*Column*/, QColor& /*Background*/, QColor& Font)
{
    data::DataSet* ds = DataSet();
    if (!ds || !ds->Active()) return;
    data::Field* gekehrt = ds->FindField(QStringLiteral("GEKEHRT"));
    if (!gekehrt || gekehrt->IsNull()) return;
    const QColor farbe = GekehrtFarbe(gekehrt->AsInteger());
    if (farbe.isValid()) Font = farbe;
}

void RegisterLoadObjekteGrid()
{
    // The name is the key for creating the frame, so registering and unregistering must use the
    // same spelling.
    RegisterShellPart<ILoadObjekteFrame>(
        QStringLiteral("TFRGridLoadObjekte"),
        [](QWidget* parent) -> ILoadObjekteFrame* { return new TFRGridLoadObjekte(parent); });
}

void UnregisterLoadObjekteGrid()
{
    // Registers the same name again, this time with an empty function in place of the factory.
    RegisterShellPart<ILoadObjekteFrame>(QStringLiteral("TFRGridLoadObjekte"), {});
}
