// A window of bit buttons of every kind, a page control with an active and a highlighted tab and a
// sizeable panel with its grip, saved as build/screenshots/zp-buttons.png.
#include "ZPControlTestSupport.h"
#include "platform/core/BuildPaths.h"

#include "components/controls/ZPButton.h"
#include "components/controls/ZPDragButton.h"
#include "components/controls/ZPPageControl.h"

#include <QDir>
#include <QGridLayout>
#include <QLabel>

namespace {

// Lays out the sample controls in a grid five columns wide: two rows of kind buttons, a row with
// the drag and delete buttons, then the page control beside the panel. The constructor puts some
// of them into special states (latched, disabled, inactive, highlighted) so that one picture shows
// these looks together. The test finds the controls through the public members, whose widgets
// belong to the form as its children, and reads pixels at their positions.
class ButtonsForm : public QWidget
{
public:
    ButtonsForm()
    {
        setWindowTitle(QStringLiteral("Schaltflächen und Seiten"));
        auto* grid = new QGridLayout(this);
        const struct
        {
            TZPBitBtnKind kind;
            const char* caption;
        } kinds[] = {
            {TZPBitBtnKind::bkOK, "OK"},
            {TZPBitBtnKind::bkCancel, "Abbrechen"},
            {TZPBitBtnKind::bkHelp, "Hilfe"},
            {TZPBitBtnKind::bkYes, "Ja"},
            {TZPBitBtnKind::bkNo, "Nein"},
            {TZPBitBtnKind::bkClose, "Schließen"},
            {TZPBitBtnKind::bkAbort, "Abbruch"},
            {TZPBitBtnKind::bkRetry, "Wiederholen"},
            {TZPBitBtnKind::bkIgnore, "Ignorieren"},
            {TZPBitBtnKind::bkAll, "Alle"},
        };
        int i = 0;
        for (const auto& k : kinds) {
            auto* b = new TZPBitBtn;
            // The kind has to come before the caption, since setting it clears the text.
            b->SetKind(k.kind);
            b->setText(QString::fromUtf8(k.caption));
            b->SetColor(QColor(255, 251, 240));
            b->setFixedSize(100, 26);
            // Ten buttons fill rows 0 and 1; index 7, for example, lands in row 1, column 2. The
            // later rows rely on this and start at 2.
            grid->addWidget(b, i / 5, i % 5);
            buttons << b;
            ++i;
        }
        // The indexes follow the table above: 3 is the Yes button and 9 the All button. Reordering
        // the table changes which ones are latched and disabled, and the test reads 3 and 4.
        buttons[3]->SetGroupIndex(1);
        buttons[3]->SetDown(true);
        buttons[9]->setEnabled(false);

        auto* remarkRow = new QWidget;
        auto* row = new QHBoxLayout(remarkRow);
        row->setContentsMargins(0, 0, 0, 0);
        auto* drag = new TZPDragButton;
        drag->setObjectName(QStringLiteral("DragBemerkung"));
        drag->setToolTip(QStringLiteral("Bemerkung zum Datensatz ziehen"));
        row->addWidget(drag);
        auto* del = new TZPDeleteButton;
        row->addWidget(del);
        auto* inactive = new TZPDeleteButton;
        inactive->SetActive(false);
        row->addWidget(inactive);
        row->addStretch(1);
        grid->addWidget(remarkRow, 2, 0, 1, 5);

        pages = new TZPPageControl;
        pages->SetOwnerDraw(true);
        pages->SetTabColor(QColor(255, 251, 225));
        pages->SetTabColorActive(QColor(135, 206, 235));
        pages->SetTabFontColorActive(Qt::red);
        pages->SetTabFontColorHighlighted(Qt::blue);
        pages->SetFontStyleHighlighted(fsBold);
        for (const char* caption : {"Objekt", "Anlagen", "Mängel", "Termine"}) {
            auto* page = new TTabSheet;
            auto* label = new QLabel(QStringLiteral("Seite ") + QString::fromUtf8(caption), page);
            label->move(10, 10);
            pages->addTab(page, QString::fromUtf8(caption));
        }
        // The cast holds because every page added above is a TTabSheet. Page 2 is highlighted
        // while page 0 stays current, so the two looks fall on different tabs.
        static_cast<TTabSheet*>(pages->widget(2))->SetHighlighted(true);
        pages->setFixedHeight(110);
        grid->addWidget(pages, 3, 0, 1, 3);

        panel = new TZPSizeablePanel;
        auto* text = new QLabel(QStringLiteral("Größe ziehen"), panel);
        text->move(8, 8);
        panel->setFixedSize(200, 110);
        grid->addWidget(panel, 3, 3, 1, 2);
        // Comes last, because the size hint covers only what is already in the grid.
        resize(sizeHint());
    }

    QList<TZPBitBtn*> buttons;
    TZPPageControl* pages = nullptr;
    TZPSizeablePanel* panel = nullptr;
};

} // namespace

TEST(ZPButtonsScreenshotTest, ButtonsPagesAndPanel)
{
    ButtonsForm form;
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
    const QPixmap shot = form.grab();
    const QString folder = ruvexa::BuildBinaryDir() + QStringLiteral("/screenshots");
    // mkpath creates missing parent folders too and succeeds when the folder already exists, so
    // repeated runs work.
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(shot.save(folder + QStringLiteral("/zp-buttons.png")));

    const QImage image = shot.toImage();
    // Turns a point inside a control into a point of the whole picture, so the checks do not
    // depend on where the layout puts things.
    auto at = [&](const QWidget* w, QPoint p) { return image.pixelColor(w->mapTo(&form, p)); };
    // The latched button shows ColorDown, the others their face colour.
    EXPECT_EQ(at(form.buttons[3], QPoint(4, 4)), zpcolors::Green());
    // The form never sets a down colour, so the green checked above is the one a button starts
    // with. Button 4 is neither latched nor disabled and shows the plain face.
    EXPECT_EQ(at(form.buttons[4], QPoint(4, 4)), QColor(255, 251, 240));
    // The active tab in sky blue.
    QTabBar* bar = form.pages->tabBar();
    EXPECT_EQ(at(bar, bar->tabRect(0).topLeft() + QPoint(3, 3)), QColor(135, 206, 235));
    // Tab 1 is neither current nor highlighted, so it shows the ordinary tab colour. The point
    // close to the tab's corner keeps clear of its caption.
    EXPECT_EQ(at(bar, bar->tabRect(1).topLeft() + QPoint(3, 3)), QColor(255, 251, 225));
}
