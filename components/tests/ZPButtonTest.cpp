// The bit button: kinds, latching groups, glyph cells and their shared images, the layout of glyph and
// caption, what a click does in a window, and the faces it paints.
#include "ZPControlTestSupport.h"

#include "components/controls/ZPButton.h"

#include <QDialog>
#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QSet>

using namespace zptest;

namespace {

// A glyph strip whose cells are filled with one colour each, with the see-through colour in the
// bottom-left corner of every cell.
QImage CellStrip(int width, int height, const QList<QColor>& cellColours)
{
    // RGB32 carries no alpha, so a see-through pixel can only be told by its colour. The image
    // starts uninitialised, and the fills below must cover all of it.
    QImage image(width, height, QImage::Format_RGB32);
    const int cells = int(cellColours.size());
    // The cell count has to divide the width, as in 60 / 3 = 20; a remainder would leave unfilled
    // columns at the right. An empty colour list would divide by zero.
    const int cellWidth = width / cells;
    for (int i = 0; i < cells; ++i) {
        QPainter p(&image);
        p.fillRect(i * cellWidth, 0, cellWidth, height, cellColours[i]);
    }
    // The corners are set after the fills, which would otherwise paint over them. A 60 x 20 strip
    // of three cells gets them at (0, 19), (20, 19) and (40, 19).
    for (int i = 0; i < cells; ++i)
        image.setPixelColor(i * cellWidth, height - 1, zpcolors::Olive());
    return image;
}

// Samples a cell well away from its see-through corner. A null image gives an invalid QColor, so a
// missing state image shows up as a failed comparison and not as a crash.
QColor CentreOf(const QPixmap* image)
{
    return image ? image->toImage().pixelColor(image->width() / 2, image->height() / 2) : QColor();
}

// Collects the distinct colours inside an area that must lie within the image. The alpha byte is
// masked off, so callers have to mask the rgb() value they look for in the same way. An empty area
// gives an empty set.
QSet<QRgb> Colours(const QImage& image, const QRect& area)
{
    QSet<QRgb> result;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            result.insert(image.pixel(x, y) & 0xffffff);
    return result;
}

// Text drawn in black (anti-aliased, so not every pixel is pure black).
bool HasDark(const QSet<QRgb>& colours)
{
    // The bound is strict: the glyph green (0, 128, 0) has a grey value of exactly 64 and does not
    // count as dark, so a green glyph cannot pass for black text.
    for (QRgb c : colours)
        if (qGray(c) < 64) return true;
    return false;
}

} // namespace

// Latching is expected to work among buttons that share both the parent and the group index. One
// button differs in the index and another in the parent, and both are down before the first click,
// so a release that reaches too far shows at the end.
TEST(TZPBitBtn, GroupOneLatchesOneButtonAtATime)
{
    QWidget form;
    TZPBitBtn* b[3];
    for (auto*& button : b) {
        button = new TZPBitBtn(&form);
        button->SetGroupIndex(1);
    }
    auto* otherGroup = new TZPBitBtn(&form);
    otherGroup->SetGroupIndex(2);
    otherGroup->SetDown(true);
    QWidget otherForm;
    auto* elsewhere = new TZPBitBtn(&otherForm);
    elsewhere->SetGroupIndex(1);
    elsewhere->SetDown(true);

    // The steps build on each other, each starting from the state the one before left. The second
    // click on button 1 releases it, so a group may have no button down at all.
    const struct
    {
        int clicked;
        bool down[3];
    } steps[] = {{0, {true, false, false}},
                 {1, {false, true, false}},
                 {1, {false, false, false}},
                 {2, {false, false, true}}};
    for (const auto& step : steps) {
        SCOPED_TRACE(step.clicked);
        b[step.clicked]->click();
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(b[i]->Down(), step.down[i]) << "button " << i;
    }
    EXPECT_TRUE(otherGroup->Down());
    EXPECT_TRUE(elsewhere->Down());

    // Without a group a click latches nothing.
    auto* plain = new TZPBitBtn(&form);
    plain->click();
    EXPECT_FALSE(plain->Down());
}

// The expected count is width / height when that divides evenly and is below 5: 60 / 20 gives 3,
// while 100 / 20 = 5 and the uneven 30 / 20 both fall back to 1. Cells are read in the order up,
// disabled, down, and a missing down cell falls back to the up look.
TEST(TZPBitBtn, GlyphWidthGivesTheCellCountAndEachStateItsCell)
{
    const QColor up(200, 0, 0), disabled(0, 0, 200), down(240, 240, 0), back(255, 255, 255);
    const struct
    {
        const char* name;
        int width, height;
        QList<QColor> cells;
        int numGlyphs;
        QColor upLook, disabledLook, downLook;
    } cases[] = {
        {"60 x 20: three cells", 60, 20, {up, disabled, down}, 3, up, disabled, down},
        {"40 x 20: two cells, down shows up", 40, 20, {up, disabled}, 2, up, disabled, up},
        {"80 x 20: four cells", 80, 20, {up, disabled, down, Qt::black}, 4, up, disabled, down},
        // The ratio 5 is not below 5; the disabled look is then embossed in the shadow colour.
        {"100 x 20: one cell", 100, 20, {up}, 1, up, zpcolors::BtnShadow(), up},
        {"30 x 20: no whole multiple, one cell", 30, 20, {up}, 1, up, zpcolors::BtnShadow(), up},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TButtonGlyph glyph;
        glyph.SetGlyph(CellStrip(c.width, c.height, c.cells));
        EXPECT_EQ(glyph.NumGlyphs(), c.numGlyphs);
        // Nothing sets this colour by hand; it has to come from the corner pixel that CellStrip
        // puts into the strip.
        EXPECT_EQ(glyph.TransparentColor(), zpcolors::Olive());
        EXPECT_EQ(CentreOf(glyph.StateImage(TButtonState::bsUp, back)), c.upLook);
        EXPECT_EQ(CentreOf(glyph.StateImage(TButtonState::bsDisabled, back)), c.disabledLook);
        EXPECT_EQ(CentreOf(glyph.StateImage(TButtonState::bsDown, back)), c.downLook);
        // The see-through corner shows the background.
        EXPECT_EQ(glyph.StateImage(TButtonState::bsUp, back)->toImage().pixelColor(0, c.height - 1), back);
    }

    TButtonGlyph glyph;
    glyph.SetGlyph(CellStrip(60, 20, {up, disabled, down}));
    // A count set by hand is clamped to 1 to 4 and not rejected: 9 becomes 4 and 0 becomes 1,
    // although the strip itself has three cells.
    glyph.SetNumGlyphs(9);
    EXPECT_EQ(glyph.NumGlyphs(), 4);
    glyph.SetNumGlyphs(0);
    EXPECT_EQ(glyph.NumGlyphs(), 1);
}

// Checks the size the button asks for against what it then paints. The layout sizes the button
// from its own hint, and the painted rectangles must fit inside that size without glyph and
// caption overlapping.
TEST(TZPBitBtn, ALaidOutButtonShowsItsWholeCaptionBesideItsGlyph)
{
    const struct
    {
        const char* caption;
        bool glyph;
        TButtonLayout layout;
        bool standardSize;
    } cases[] = {
        {"OK", false, TButtonLayout::blGlyphLeft, true},
        {"&Formular bearbeiten und drucken", true, TButtonLayout::blGlyphLeft, false},
        {"Termine übernehmen", true, TButtonLayout::blGlyphRight, false},
        {"Alle Objekte der Route neu einteilen", true, TButtonLayout::blGlyphTop, false},
        {"Rechnungsvorschau", false, TButtonLayout::blGlyphLeft, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        QWidget form;
        auto* row = new QHBoxLayout(&form);
        auto* button = new TZPBitBtn(&form);
        row->addWidget(button);
        // The stretch takes up spare width, so the button is not widened beyond its hint, which
        // could hide a hint that is too small.
        row->addStretch();
        button->setText(QString::fromUtf8(c.caption));
        // At 32 x 16 the strip splits into two cells of 16 x 16, so the glyph takes the room of
        // one cell and not of the whole strip.
        if (c.glyph) button->SetGlyph(CellStrip(32, 16, {Qt::red, Qt::blue}));
        button->SetLayout(c.layout);
        form.adjustSize();
        if (c.standardSize) {
            EXPECT_EQ(button->size(), QSize(75, 25)) << "a short caption keeps the usual size";
        }
        // The grab makes the button paint, and the text and glyph rectangles are read only after
        // it because they describe the last painting.
        const QImage face = button->grab().toImage();
        EXPECT_TRUE(button->rect().contains(button->LastTextRect()))
            << button->width() << " wide for the caption at " << button->LastTextRect().x() << " to "
            << button->LastTextRect().right();
        if (c.glyph) {
            EXPECT_TRUE(button->rect().contains(button->LastGlyphRect()));
            EXPECT_FALSE(button->LastGlyphRect().intersects(button->LastTextRect()));
        }
        EXPECT_TRUE(HasDark(Colours(face, button->LastTextRect())));
    }
}

// Follows the images of two buttons whose cells are both 17 x 17: 34 / 17 gives a two cells, and b
// has one. They meet in one list, and changing a button's colours must release that button's
// images and leave the other's alone.
TEST(TZPBitBtn, GlyphImagesAreSharedPerCellSizeAndReleasedOnAChange)
{
    TZPBitBtn a, b;
    a.SetGlyph(CellStrip(34, 17, {Qt::red, Qt::blue}));
    b.SetGlyph(CellStrip(17, 17, {Qt::green}));
    // Images are built on request, so these three calls account for the count of 3 below: up and
    // disabled for a, up for b.
    a.ButtonGlyph().StateImage(TButtonState::bsUp, a.Color());
    a.ButtonGlyph().StateImage(TButtonState::bsDisabled, a.Color());
    b.ButtonGlyph().StateImage(TButtonState::bsUp, b.Color());
    // This pointer is used only while an image is left in the list. After the two colour changes
    // at the end the list is gone from the cache and must not be touched.
    TGlyphList* list = a.ButtonGlyph().List();
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(b.ButtonGlyph().List(), list);
    EXPECT_EQ(list->Count(), 3);
    // Built once: asking again gives the same slot.
    const int slot = a.ButtonGlyph().ImageIndex(TButtonState::bsUp);
    // A different background still gives the image already built, so the background is not part of
    // the lookup. That is why a colour change has to release the images.
    a.ButtonGlyph().StateImage(TButtonState::bsUp, Qt::black);
    EXPECT_EQ(a.ButtonGlyph().ImageIndex(TButtonState::bsUp), slot);
    EXPECT_EQ(list->Count(), 3);

    // The cache is shared, so the test compares with the count at this point and does not assume
    // that no other lists exist.
    const int listsBefore = TGlyphCache::Instance()->ListCount();
    a.SetColor(QColor(1, 2, 3)); // releases a's two images
    // An index of -1 means that no image is held for that state.
    EXPECT_EQ(a.ButtonGlyph().ImageIndex(TButtonState::bsUp), -1);
    EXPECT_EQ(a.ButtonGlyph().ImageIndex(TButtonState::bsDisabled), -1);
    EXPECT_EQ(list->Count(), 1);
    // The freed slot is taken again first.
    a.ButtonGlyph().StateImage(TButtonState::bsUp, a.Color());
    EXPECT_LT(a.ButtonGlyph().ImageIndex(TButtonState::bsUp), 3);
    EXPECT_EQ(list->Count(), 2);
    // The hot and down colours release images just as the face colour does. This call drops a's
    // rebuilt image and the next one b's only image, taking the list from 2 to 0.
    a.SetColorHot(Qt::yellow);
    b.SetColorDown(Qt::yellow);
    // The last image gone, the list of that size leaves the cache.
    EXPECT_EQ(TGlyphCache::Instance()->ListCount(), listsBefore - 1);
}

// Choosing a kind sets modal result, default, cancel and glyph together and empties the caption.
// Changing one of those values afterwards makes the button read as custom.
TEST(TZPBitBtn, KindsSetResultDefaultCancelAndGlyph)
{
    const struct
    {
        TZPBitBtnKind kind;
        int modalResult;
        bool isDefault, isCancel;
    } cases[] = {
        {TZPBitBtnKind::bkOK, 1, true, false},      {TZPBitBtnKind::bkCancel, 2, false, true},
        {TZPBitBtnKind::bkHelp, 0, false, false},   {TZPBitBtnKind::bkYes, 6, true, false},
        {TZPBitBtnKind::bkNo, 7, false, true},      {TZPBitBtnKind::bkClose, 0, false, false},
        {TZPBitBtnKind::bkAbort, 3, false, false},  {TZPBitBtnKind::bkRetry, 4, false, false},
        {TZPBitBtnKind::bkIgnore, 5, false, false}, {TZPBitBtnKind::bkAll, 8, false, false},
    };
    QWidget form;
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.kind));
        auto* b = new TZPBitBtn(&form);
        b->setText(s("Weiter"));
        // Starts from the opposite of the expected value, so the check passes only if SetKind
        // really writes the flag, to false as well as to true. The caption above serves the same
        // end for the empty text.
        b->SetDefault(!c.isDefault);
        b->SetKind(c.kind);
        EXPECT_EQ(b->Kind(), c.kind);
        EXPECT_EQ(b->ModalResult(), c.modalResult);
        EXPECT_EQ(b->Default(), c.isDefault);
        EXPECT_EQ(b->Cancel(), c.isCancel);
        // The 36 x 18 strip holds two 18 x 18 cells, one for up and one for disabled.
        EXPECT_EQ(b->NumGlyphs(), 2);
        EXPECT_EQ(b->Glyph().size(), QSize(36, 18));
        EXPECT_TRUE(b->text().isEmpty());
    }

    const struct
    {
        const char* name;
        TZPBitBtnKind kind;
        // Each change moves one value away from what the kind had set, such as the modal result of
        // OK from 1 to 2.
        std::function<void(TZPBitBtn&)> change;
    } custom[] = {
        {"another modal result", TZPBitBtnKind::bkOK, [](TZPBitBtn& b) { b.SetModalResult(2); }},
        {"no longer default", TZPBitBtnKind::bkYes, [](TZPBitBtn& b) { b.SetDefault(false); }},
        {"cancel on a retry button", TZPBitBtnKind::bkRetry, [](TZPBitBtn& b) { b.SetCancel(true); }},
        {"a glyph by hand", TZPBitBtnKind::bkCancel,
         [](TZPBitBtn& b) { b.SetGlyph(CellStrip(16, 16, {Qt::red})); }},
    };
    for (const auto& c : custom) {
        SCOPED_TRACE(c.name);
        TZPBitBtn b(&form);
        b.SetKind(c.kind);
        c.change(b);
        EXPECT_EQ(b.Kind(), TZPBitBtnKind::bkCustom);
    }
    // Once read as custom it stays custom, even when the values match the kind again.
    TZPBitBtn b(&form);
    b.SetKind(TZPBitBtnKind::bkOK);
    b.SetModalResult(2);
    // This read belongs to the sequence: the value goes from 1 to 2 and back to 1, and the kind is
    // read as custom in between.
    EXPECT_EQ(b.Kind(), TZPBitBtnKind::bkCustom);
    b.SetModalResult(1);
    EXPECT_EQ(b.Kind(), TZPBitBtnKind::bkCustom);
}

TEST(TZPBitBtn, AClickEndsTheDialogClosesTheFormOrCallsHelp)
{
    const struct
    {
        const char* name;
        TZPBitBtnKind kind;
        int modalResult;
        int expectedResult;
    } cases[] = {
        {"OK", TZPBitBtnKind::bkOK, 0, 1},           {"Cancel", TZPBitBtnKind::bkCancel, 0, 2},
        {"Yes", TZPBitBtnKind::bkYes, 0, 6},         {"All", TZPBitBtnKind::bkAll, 0, 8},
        {"custom 5", TZPBitBtnKind::bkCustom, 5, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QDialog dialog;
        auto* b = new TZPBitBtn(&dialog);
        b->SetKind(c.kind);
        // A 0 in the table keeps the result that the kind brought along; only the custom row sets
        // its own, 5.
        if (c.modalResult) b->SetModalResult(c.modalResult);
        dialog.setResult(-1);
        // open() returns at once, unlike exec(), so the click can be sent from here while the
        // dialog is showing.
        dialog.open();
        b->click();
        EXPECT_EQ(dialog.result(), c.expectedResult);
        EXPECT_FALSE(dialog.isVisible());
    }

    // Escape clicks the dialog's Cancel button, so it ends with that result.
    {
        // QDialog's own answer to Escape is a reject with result 0. The expected 2 therefore
        // proves that the key went through the Cancel button.
        QDialog dialog;
        auto* cancel = new TZPBitBtn(&dialog);
        cancel->SetKind(TZPBitBtnKind::bkCancel);
        dialog.show();
        dialog.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        QTest::keyClick(&dialog, Qt::Key_Escape);
        EXPECT_EQ(dialog.result(), 2);
    }

    // The close kind closes the form that holds it.
    {
        QWidget form;
        auto* close = new TZPBitBtn(&form);
        close->SetKind(TZPBitBtnKind::bkClose);
        form.show();
        close->click();
        EXPECT_FALSE(form.isVisible());
    }

    // Help: the nearest help context up the parent chain goes to the shell's hook.
    QList<int> contexts;
    // The hook is static and captures a local list by reference, so it has to be cleared before
    // this test returns.
    TZPBitBtn::SetHelpHook([&](int context, QWidget*) { contexts << context; });
    {
        QWidget form;
        // The context sits on the form and not on the panel, so the search has to climb two levels
        // from the button.
        form.setProperty("HelpContext", 77);
        auto* panel = new QWidget(&form);
        auto* help = new TZPBitBtn(panel);
        help->SetKind(TZPBitBtnKind::bkHelp);
        int clicks = 0;
        QObject::connect(help, &QPushButton::clicked, [&] { ++clicks; });
        help->click();
        EXPECT_EQ(contexts, QList<int>{77});
        EXPECT_EQ(clicks, 1);
        // A context of 0 counts as none: the list stays at one entry, while the click still goes
        // out and raises the counter to 2.
        form.setProperty("HelpContext", 0);
        help->click(); // no context anywhere: a normal click
        EXPECT_EQ(contexts, QList<int>{77});
        EXPECT_EQ(clicks, 2);
    }
    TZPBitBtn::SetHelpHook({});
}

// Checks the placement arithmetic without a widget. Along the layout direction margin and spacing
// decide; across it both parts are centred, with the caption rounded up: (30 - 16) / 2 = 7 for the
// glyph, (30 - 13 + 1) / 2 = 9 for the text.
TEST(CalcButtonLayout, MarginSpacingAndLayoutPlaceGlyphAndCaption)
{
    const QSize glyph(16, 16), text(40, 13);
    // The centred block is 16 + 4 + 40 = 60 wide, so it starts at (100 - 60) / 2 = 20 and the text
    // at 40. Glyph right counts from the far edge: 100 - 5 - 16 = 79, then 79 - 4 - 40 = 35 for
    // the text.
    const struct
    {
        const char* name;
        QRect client;
        QSize glyph, text;
        TButtonLayout layout;
        // A margin of -1 centres the block. With spacing -1 as well, the free 44 pixels split into
        // three gaps of 14. With margin 5 and spacing -1, the text is centred in the 79 pixels
        // behind the glyph: 21 + 19 = 40.
        int margin, spacing;
        // Positions include the client offset. The inset case starts at 2 + (96 - 60) / 2 = 20,
        // the same place as in the full rectangle.
        QPoint glyphAt;
        QRect textAt;
    } cases[] = {
        {"centred block",
         {0, 0, 100, 30},
         glyph,
         text,
         TButtonLayout::blGlyphLeft,
         -1,
         4,
         {20, 7},
         {40, 9, 40, 13}},
        {"three equal gaps",
         {0, 0, 100, 30},
         glyph,
         text,
         TButtonLayout::blGlyphLeft,
         -1,
         -1,
         {14, 7},
         {44, 9, 40, 13}},
        {"caption centred after the glyph",
         {0, 0, 100, 30},
         glyph,
         text,
         TButtonLayout::blGlyphLeft,
         5,
         -1,
         {5, 7},
         {40, 9, 40, 13}},
        {"glyph at the margin",
         {0, 0, 100, 30},
         glyph,
         text,
         TButtonLayout::blGlyphLeft,
         5,
         4,
         {5, 7},
         {25, 9, 40, 13}},
        {"glyph right",
         {0, 0, 100, 30},
         glyph,
         text,
         TButtonLayout::blGlyphRight,
         5,
         4,
         {79, 7},
         {35, 9, 40, 13}},
        {"glyph top",
         {0, 0, 100, 60},
         glyph,
         text,
         TButtonLayout::blGlyphTop,
         2,
         3,
         {42, 2},
         {30, 21, 40, 13}},
        {"glyph bottom",
         {0, 0, 100, 60},
         glyph,
         text,
         TButtonLayout::blGlyphBottom,
         2,
         3,
         {42, 42},
         {30, 26, 40, 13}},
        {"without a caption the spacing counts 0",
         {0, 0, 100, 30},
         glyph,
         {},
         TButtonLayout::blGlyphLeft,
         -1,
         4,
         {42, 7},
         {58, 15, 0, 0}},
        {"without a glyph",
         {0, 0, 100, 30},
         {},
         text,
         TButtonLayout::blGlyphLeft,
         -1,
         4,
         {30, 15},
         {30, 9, 40, 13}},
        {"content rectangle inset",
         {2, 2, 96, 26},
         glyph,
         text,
         TButtonLayout::blGlyphLeft,
         -1,
         4,
         {20, 7},
         {40, 9, 40, 13}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TButtonLayoutResult r =
            CalcButtonLayout(c.client, c.glyph, c.text, c.layout, c.margin, c.spacing);
        EXPECT_EQ(r.glyphPos, c.glyphAt);
        EXPECT_EQ(r.textBounds, c.textAt);
    }
}

// -1 is a valid margin, the one for centring. Anything lower leaves the old value in place and is
// not clamped to -1.
TEST(TZPBitBtn, MarginBelowMinusOneIsIgnored)
{
    TZPBitBtn b;
    b.SetMargin(3);
    b.SetMargin(-2);
    EXPECT_EQ(b.Margin(), 3);
    b.SetMargin(-1);
    EXPECT_EQ(b.Margin(), -1);
}

TEST(TZPBitBtn, PaintsNormalHotDownAndDisabledFaces)
{
    QWidget form;
    auto* b = new TZPBitBtn(&form);
    b->setGeometry(10, 10, 90, 26);
    b->SetKind(TZPBitBtnKind::bkOK);
    // The caption comes after the kind because SetKind empties it.
    b->setText(s("OK"));
    const QColor normal(255, 251, 240), hot(192, 220, 192), down(0, 128, 0);
    b->SetColor(normal);
    b->SetColorHot(hot);
    b->SetColorDown(down);
    // The line edit is there to hold the focus, as a focused button would not show the plain
    // frameless face checked first.
    auto* other = new QLineEdit(&form);
    other->setGeometry(10, 50, 90, 20);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    other->setFocus();
    ASSERT_FALSE(b->hasFocus());

    // Normal: the face in Color up to the edge, the green glyph and a dark caption on it.
    QImage face = b->grab().toImage();
    EXPECT_EQ(face.pixelColor(0, 0), normal);
    EXPECT_EQ(face.pixelColor(3, 3), normal);
    // Kept as the reference for the pressed and latched faces, which are compared with this
    // position.
    const QRect glyphUp = b->LastGlyphRect();
    EXPECT_TRUE(Colours(face, glyphUp).contains(QColor(0, 128, 0).rgb() & 0xffffff));
    const QRect textUp = b->LastTextRect();
    EXPECT_TRUE(HasDark(Colours(face, textUp))); // the caption in the text colour

    // Hot (the mouse over it): a frame, the face in ColorHot.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), b->mapToGlobal(QPointF(5, 5)));
    // Sent directly, so the result does not depend on where the real mouse pointer is. The
    // matching leave event below ends the hot look before the next face is checked.
    QApplication::sendEvent(b, &enter);
    face = b->grab().toImage();
    EXPECT_EQ(face.pixelColor(0, 0), zpcolors::WindowFrame());
    EXPECT_EQ(face.pixelColor(3, 3), hot);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(b, &leave);

    // Pressed (which focuses it): the frame, ColorDown with a shadow outline, the content one pixel
    // right and down.
    QTest::mousePress(b, Qt::LeftButton, {}, QPoint(5, 5));
    // The button is still held at this point; the release follows only after the pressed face has
    // been grabbed and checked.
    ASSERT_TRUE(b->hasFocus());
    face = b->grab().toImage();
    EXPECT_EQ(face.pixelColor(0, 0), zpcolors::WindowFrame());
    EXPECT_EQ(face.pixelColor(1, 1), zpcolors::BtnShadow());
    EXPECT_EQ(face.pixelColor(3, 3), down);
    EXPECT_EQ(b->LastGlyphRect(), glyphUp.translated(1, 1));
    QTest::mouseRelease(b, Qt::LeftButton, {}, QPoint(5, 5));

    // Down (latched) without the mouse and the focus: ColorDown, content in place.
    other->setFocus();
    // SetDown latches even though this button has no group index, whereas a click without a group
    // does not.
    b->SetDown(true);
    face = b->grab().toImage();
    EXPECT_EQ(face.pixelColor(3, 3), down);
    EXPECT_EQ(b->LastGlyphRect(), glyphUp);
    b->SetDown(false);

    // Disabled: the glyph's disabled cell (grey in the shadow colour) and the caption in grey over a
    // white copy.
    b->setEnabled(false);
    face = b->grab().toImage();
    EXPECT_EQ(face.pixelColor(3, 3), normal);
    const QSet<QRgb> glyphColours = Colours(face, b->LastGlyphRect());
    EXPECT_TRUE(glyphColours.contains(zpcolors::BtnShadow().rgb() & 0xffffff));
    EXPECT_FALSE(glyphColours.contains(QColor(0, 128, 0).rgb() & 0xffffff));
    // The area grows by one pixel to the right and down to take in the offset white copy. The face
    // is (255, 251, 240), so pure white can only come from that copy.
    const QSet<QRgb> textColours = Colours(face, b->LastTextRect().adjusted(0, 0, 1, 1));
    EXPECT_TRUE(textColours.contains(zpcolors::GrayText().rgb() & 0xffffff));
    EXPECT_TRUE(textColours.contains(0xffffff));
    EXPECT_FALSE(HasDark(textColours));
}
